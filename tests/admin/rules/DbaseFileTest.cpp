// The dBASE tables the program writes, read back by two independent readers
// (python3-dbfread and dbview), and the tables an independent writer
// (python3-dbf) makes, read by the program: names, types, widths and values
// of every kind, memo text and the code page included.
#include "admin/rules/DbaseFile.h"
#include "admin/rules/DbaseWriter.h"

#include "support/DbaseTools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dbase_file_test {

using namespace zav;
namespace tools = zav::test::dbase_tools;

// One field of each type these tests cover. The order matters: sampleRows() gives its values by
// position, and the dbview test repeats names, types, lengths and decimals as text, so a field
// added or moved here has to change in both places.
const QList<DbaseField> kFields = {{QStringLiteral("NOMBRE"), 'C', 20, 0}, {QStringLiteral("VALOR"), 'N', 14, 2},
                                   {QStringLiteral("FACTOR"), 'F', 20, 6},  {QStringLiteral("FECHA"), 'D', 8, 0},
                                   {QStringLiteral("ACTIVO"), 'L', 1, 0},   {QStringLiteral("NOTAS"), 'M', 10, 0}};

// Holds a line break, accented letters and the euro sign. Windows-1252 has the euro and Latin-1
// does not, so a memo stored in the wrong one of the two would not come back equal.
const QString kMemo = QStringLiteral("Línea uno con año y ñandú\nlínea dos: €");

// The first row fills each field. The second sets 0.0 and false, which are values, beside an empty
// date and memo, which are not. The third leaves nearly everything unknown and carries a memo of
// 1500 characters.
std::vector<QVariantList> sampleRows()
{
    return {{QStringLiteral("Peña Álvarez"), -1234.5, 0.125, QDate(2026, 12, 15), true, kMemo},
            {QStringLiteral("B"), 0.0, 3.0, QVariant(), false, QVariant()},
            {QVariant(), QVariant(), QVariant(), QDate(2026, 1, 2), QVariant(), QString(1500, u'x')}};
}

// Returns a value, so it can't use the ASSERT macros, which return nothing; it checks with EXPECT
// and leaves by hand when no writer was made. The path comes back either way, and the caller's
// reader then fails on it.
QString written(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("TABLA.DBF"));
    QString error;
    auto w = DbaseWriter::create(path, kFields, &error);
    EXPECT_TRUE(w) << error.toStdString();
    if (!w)
        return path;
    for (const QVariantList& row : sampleRows())
        EXPECT_TRUE(w->append(row, &error)) << error.toStdString();
    EXPECT_TRUE(w->publish(&error)) << error.toStdString();
    return path;
}

TEST(DbaseFile, WrittenTableReadsBackInDbfreadWithEveryValueAndMemo)
{
    QTemporaryDir dir;
    const QJsonObject t = tools::readWithDbfread(written(dir.path()));
    EXPECT_EQ(t.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp1252"));
    const QJsonArray fields = t.value(QStringLiteral("fields")).toArray();
    // The sizes are asserted, not just expected, because the loop and the row checks below index
    // by position.
    ASSERT_EQ(fields.size(), kFields.size());
    for (int i = 0; i < kFields.size(); ++i) {
        const QJsonArray f = fields[i].toArray();
        EXPECT_EQ(f[0].toString(), kFields[i].name);
        EXPECT_EQ(f[1].toString(), QString(QLatin1Char(kFields[i].type)));
        EXPECT_EQ(f[2].toInt(), kFields[i].length);
        EXPECT_EQ(f[3].toInt(), kFields[i].decimals);
    }
    const QJsonArray rows = t.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray r0 = rows[0].toArray();
    EXPECT_EQ(r0[0].toString(), QStringLiteral("Peña Álvarez"));
    EXPECT_DOUBLE_EQ(r0[1].toDouble(), -1234.5);
    EXPECT_DOUBLE_EQ(r0[2].toDouble(), 0.125);
    // JSON has no date type, so a date arrives as ISO text.
    EXPECT_EQ(r0[3].toString(), QStringLiteral("2026-12-15"));
    EXPECT_TRUE(r0[4].toBool());
    EXPECT_EQ(r0[5].toString(), kMemo);
    const QJsonArray r1 = rows[1].toArray();
    EXPECT_TRUE(r1[3].isNull()) << "an empty date stays empty";
    EXPECT_FALSE(r1[4].toBool());
    // toBool() gives false for a null as well; isBool() is what tells a stored false from an
    // unknown logical.
    EXPECT_TRUE(r1[4].isBool());
    EXPECT_TRUE(r1[5].toString().isEmpty());
    const QJsonArray r2 = rows[2].toArray();
    EXPECT_TRUE(r2[4].isNull()) << "an unknown logical stays unknown";
    EXPECT_EQ(r2[5].toString(), QString(1500, u'x')) << "a memo over several blocks";
}

TEST(DbaseFile, WrittenTableReadsBackInDbview)
{
    QTemporaryDir dir;
    const QString path = written(dir.path());
    // dbview shows numbers with their stored decimals: -1234.5 in a field of two comes back as
    // -1234.50, and 0.125 in a field of six as 0.125000.
    EXPECT_EQ(tools::dbviewColumns(path),
              QStringList({"NOMBRE C 20 0", "VALOR N 14 2", "FACTOR F 20 6", "FECHA D 8 0", "ACTIVO L 1 0",
                           "NOTAS M 10 0"}));
    const QList<QStringList> rows = tools::dbviewRows(path);
    ASSERT_EQ(rows.size(), 3);
    // The first five columns are compared; the memo, the sixth, is left to the dbfread test.
    EXPECT_EQ(rows[0].mid(0, 5),
              QStringList({QStringLiteral("Peña Álvarez"), "-1234.50", "0.125000", "20261215", "T"}));
    EXPECT_EQ(rows[1].mid(0, 5), QStringList({"B", "0.00", "3.000000", "", "F"}));
}

TEST(DbaseFile, TableOfAnotherWriterReadsWithNamesInAnyCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("otro.dbf"));
    tools::writeTable(path, QStringLiteral("nombre C(20); valor N(14,2); fecha D; activo L; notas M"),
                      QJsonArray{QJsonArray{"Peña", -7.25, "2026-03-04", true, "texto\r\nlargo ñ"},
                                 QJsonArray{"", QJsonValue(), QJsonValue(), QJsonValue(), ""}});
    QString error;
    auto t = DbaseFile::open(path, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->fieldIndex(QStringLiteral("Valor")), 1);
    EXPECT_EQ(t->fieldIndex(QStringLiteral("NOTAS")), 4);
    EXPECT_EQ(t->fieldIndex(QStringLiteral("OTRO")), -1);
    ASSERT_EQ(t->recordCount(), 2);
    QVariantList v;
    // Starts as true, so the check below passes only if read() itself clears it.
    bool deleted = true;
    ASSERT_TRUE(t->read(0, &v, &deleted, &error)) << error.toStdString();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(v, QVariantList({QStringLiteral("Peña"), -7.25, QDate(2026, 3, 4), true,
                               QStringLiteral("texto\r\nlargo ñ")}));
    // The second record was written with empty texts and nulls, and both kinds are expected back
    // as null variants.
    ASSERT_TRUE(t->read(1, &v, &deleted, &error));
    for (const QVariant& x : v)
        EXPECT_TRUE(x.isNull()) << x.toString().toStdString();
}

TEST(DbaseFile, UnpublishedOrRefusedTablesLeaveNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.DBF"));
    QString error;
    {
        // The inner block destroys the writer without publish() before the folder is listed.
        auto w = DbaseWriter::create(path, kFields, &error);
        ASSERT_TRUE(w);
        // 1e20 takes 21 digits and VALOR holds 14 characters, so the row is refused and the error
        // names the field.
        EXPECT_FALSE(w->append({QStringLiteral("x"), 1e20}, &error)) << "a number wider than its field";
        EXPECT_TRUE(error.contains(QStringLiteral("VALOR")));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The name has 14 letters, and a dBASE field name holds ten at most.
    EXPECT_FALSE(DbaseWriter::create(path, {{QStringLiteral("DEMASIADOLARGO"), 'C', 5, 0}}, &error));
    EXPECT_FALSE(DbaseFile::open(path, &error));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no es una tabla");
    junk.close();
    EXPECT_FALSE(DbaseFile::open(path, &error));
    EXPECT_EQ(error, QStringLiteral("El archivo T.DBF no es una tabla dBASE"));
}

} // namespace dbase_file_test
