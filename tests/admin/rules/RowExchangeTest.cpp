// Rows exchanged between two company years through dBASE files: the export
// by dates and whole with its marks, the import into the other year and the
// removal of what it brought (and of nothing the year had of its own); a
// second export refused while the first file waits, a failed export leaving neither file nor marks, and every file read
// back by python3-dbfread and dbview with the source rows' values.
#include "admin/rules/RowExchange.h"

#include "admin/rules/DbaseFile.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/data/ExchangeTableList.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Dialect.h"
#include "platform/data/FieldType.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "support/CompanyYearsFixture.h"
#include "support/DbaseTools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace row_exchange_test {

using namespace zav;
namespace tools = zav::test::dbase_tools;

// Two years of one company, 2006 as the source and 2007 as the target. SetUp fills only the
// source, so whatever a test finds in the target came from an import or from the test itself.
class RowExchange : public test::CompanyYearsFixture
{
protected:
    RowExchange()
        : CompanyYearsFixture({QStringLiteral("TBLKONDC"), QStringLiteral("TBLPDCCB"), QStringLiteral("TBLADITV")})
    {
    }

    void SetUp() override
    {
        CompanyYearsFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the code below would go on with an installation that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The list must be completed before it is read, or the map could lack the tables the tests
        // look up.
        ExchangeTableList::AddMissing(*m_install->store());
        for (const ExchangeTable& t : ReadExchangeTables(m_install->connection()))
            tables.insert(t.table, t);
        source = std::make_unique<CompanyYearLocator>(m_install->connection(), kCompany, 2006);
        target = std::make_unique<CompanyYearLocator>(m_install->connection(), kCompany, 2007);
        // Both years are brought up to date before the first row is written or read.
        source->bringUpToDate();
        target->bringUpToDate();
        // Four vouchers, one for each case. 000001 is in March and unmarked, 000002 is outside
        // March, 000003 is in March but already sent, 000004 has no date. TRANSMIT is empty in two
        // and false in one, and both count as not sent.
        data::BulkInsert h(*source->connection().store(), QStringLiteral("TBLKONDC"),
                           {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "SUDBDCT", "NUMADCT", "TRANSMIT"});
        h.add({"01", "00", "000001", QDate(2006, 3, 1), "Marzo ñandú", 100.5, -3.0, QVariant()});
        h.add({"01", "00", "000002", QDate(2006, 5, 1), "Mayo", 7.0, 0.0, false});
        h.add({"01", "00", "000003", QDate(2006, 3, 15), "Ya enviado", 1.0, 0.0, true});
        h.add({"01", "00", "000004", QVariant(), "Sin fecha", 2.25, 0.0, QVariant()});
        h.finish();
        data::BulkInsert o(*source->connection().store(), QStringLiteral("TBLPDCCB"),
                           {"NUMEPDC", "CDGOCLI", "FECHPDC", "DPZOPDC", "PIVAPDC", "NOTAS"});
        // The note has a line break and accented letters, so the memo text is tested across lines
        // and character sets.
        o.add({"000010", "C1", QDate(2006, 2, 2), 30, 16.0, "Entregar en la bodega\nde Medellín, año 2006"});
        o.finish();
    }

    // One word for each voucher, such as "000001+ 000002-". An empty TRANSMIT reads as false, so
    // it shows "-" just like a stored false.
    QString transmitted(CompanyYearLocator& year)
    {
        QStringList out;
        QSqlQuery q = year.connection().store()->execute(
            QStringLiteral("SELECT CBTEDCT, TRANSMIT FROM TBLKONDC ORDER BY CBTEDCT"));
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toBool() ? QStringLiteral("+") : QStringLiteral("-"));
        return out.join(u' ');
    }

    QStringList vouchers(CompanyYearLocator& year)
    {
        QStringList out;
        QSqlQuery q = year.connection().store()->execute(
            QStringLiteral("SELECT CBTEDCT, FECHDCT, DESCDCT, SUDBDCT FROM TBLKONDC ORDER BY CBTEDCT"));
        // The three texts are filled in by one call and the number by a second, which takes the
        // remaining %4. The number is printed in its shortest form: 7.0 gives "000002 2006-05-01
        // Mayo 7". An empty date becomes "-".
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString(),
                            q.value(2).toString())
                       .arg(q.value(3).toDouble());
        return out;
    }

    ExchangeExportRun exportRun(const QString& folder, bool byDates)
    {
        // The March range is set in either case, but it limits the export only when byDates is
        // true; a whole export also takes the May row and the one without a date.
        ExchangeExportRun run;
        run.folder = folder;
        run.byDates = byDates;
        run.first = QDate(2006, 3, 1);
        run.last = QDate(2006, 3, 31);
        return run;
    }

    // The source rows of a table as the program reads them, in file order,
    // TRANSMIT left out (the file holds the rows as they were before marking).
    QList<QVariantList> sourceRows(const QString& table, const QString& where)
    {
        auto store = source->connection().store();
        const auto schema = store->schema(table);
        QList<QVariantList> out;
        // The columns are named in schema order, so position i in a row belongs to field i of the
        // definition. The condition is appended as it stands, which lets a caller add an ORDER BY
        // to it.
        store->executeRows(QStringLiteral("SELECT ") + schema->columns.join(u',') + QStringLiteral(" FROM ") +
                               schema->view + QStringLiteral(" WHERE ") + where,
                           {}, [&](const QSqlQuery& q) {
                               QVariantList row;
                               // Stored values differ between the engines; the dialect turns them
                               // into values of the field's type before they are compared.
                               for (int i = 0; i < schema->def.fields.size(); ++i)
                                   row << store->dialect().fromStoredValue(q.value(i), schema->def.fields[i].type);
                               out << row;
                           });
        return out;
    }

    // Every column of every row of the file, as dbview and python3-dbfread
    // read them, against the source: its name, dBASE type and width, value.
    void expectFileHoldsSourceRows(const QString& table, const QString& where)
    {
        // dbview supplies the column descriptions and dbfread the names and values. The file is
        // looked for in the "whole" folder, so a test has to export there first.
        const auto schema = source->connection().store()->schema(table);
        const QString path = ExchangeFilePath(whole.path(), table);
        const QStringList columns = tools::dbviewColumns(path);
        const QJsonObject file = tools::readWithDbfread(path);
        const QJsonArray fields = file.value(QStringLiteral("fields")).toArray();
        const QJsonArray rows = file.value(QStringLiteral("rows")).toArray();
        const QList<QVariantList> expected = sourceRows(table, where);
        // These checks guard the indexing below. ASSERT leaves only this helper, and the calling
        // test goes on.
        ASSERT_EQ(columns.size(), schema->def.fields.size());
        ASSERT_EQ(fields.size(), schema->def.fields.size());
        ASSERT_EQ(rows.size(), expected.size());
        for (int i = 0; i < schema->def.fields.size(); ++i) {
            const data::FieldDef& f = schema->def.fields[i];
            // The expected description is type, width and decimals. A character field of length 20
            // gives "C 20 0" and a numeric one of 12 with 2 decimals gives "N 12 2"; the other
            // types have a fixed width whatever the field declares. For a type not listed here the
            // shape stays empty and the comparison fails.
            QString shape;
            switch (f.type) {
            case data::FieldType::Character:
                shape = QStringLiteral("C %1 0").arg(f.length);
                break;
            case data::FieldType::Numeric:
                shape = QStringLiteral("N %1 %2").arg(f.length).arg(f.decimals);
                break;
            case data::FieldType::Integer:
                shape = QStringLiteral("N 11 0");
                break;
            case data::FieldType::Short:
                shape = QStringLiteral("N 6 0");
                break;
            case data::FieldType::Double:
                shape = QStringLiteral("F 20 6");
                break;
            case data::FieldType::Date:
                shape = QStringLiteral("D 8 0");
                break;
            case data::FieldType::Logical:
                shape = QStringLiteral("L 1 0");
                break;
            case data::FieldType::Memo:
                shape = QStringLiteral("M 10 0");
                break;
            case data::FieldType::Timestamp:
                shape = QStringLiteral("C 19 0");
                break;
            }
            // Adds the field's name to each failure message of this round of the loop.
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_EQ(columns[i], f.name + u' ' + shape);
            EXPECT_EQ(fields[i].toArray()[0].toString(), f.name);
            // Only the values are left out; the column's name and shape have been checked by now.
            if (f.name == QLatin1String("TRANSMIT"))
                continue;
            for (int r = 0; r < rows.size(); ++r) {
                const QJsonValue got = rows[r].toArray()[i];
                const QVariant want = expected[r][i];
                switch (f.type) {
                case data::FieldType::Character:
                case data::FieldType::Memo:
                    EXPECT_EQ(got.toString(), want.toString()) << "row " << r;
                    break;
                case data::FieldType::Date:
                    // An empty date is null in the file and an invalid date in the source. Both
                    // become an empty text here, so they match.
                    EXPECT_EQ(got.isNull() ? QString() : got.toString(), want.toDate().toString(Qt::ISODate))
                        << "row " << r;
                    break;
                case data::FieldType::Logical:
                    // Null and false both give false from toBool(), so emptiness has to be
                    // compared separately.
                    EXPECT_EQ(got.isNull(), want.isNull()) << "row " << r;
                    EXPECT_EQ(got.toBool(), want.toBool()) << "row " << r;
                    break;
                default:
                    // Allows for the last bits of rounding, since the number has passed through
                    // decimal text in the file. An empty value counts as 0 on both sides.
                    EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << "row " << r;
                    break;
                }
            }
        }
    }

    QMap<QString, ExchangeTable> tables;
    std::unique_ptr<CompanyYearLocator> source;
    std::unique_ptr<CompanyYearLocator> target;
    // Two folders, because an export is refused where a file for the same table is waiting. Both
    // are deleted with the fixture.
    QTemporaryDir byDates;
    QTemporaryDir whole;
};

TEST_P(RowExchange, ListComesFromTheTablesThatCarryTheMark)
{
    // Must come before the lookups: operator[] on a missing key would insert an empty entry, and
    // the checks below would then fail without saying why.
    ASSERT_TRUE(tables.contains(QStringLiteral("TBLKONDC")));
    EXPECT_EQ(tables[QStringLiteral("TBLKONDC")].keyFields, QStringList({"FNTEDCT", "PREFDCT", "CBTEDCT"}));
    EXPECT_EQ(tables[QStringLiteral("TBLKONDC")].dateField, QStringLiteral("FECHDCT"));
    EXPECT_EQ(tables[QStringLiteral("TBLPDCCB")].keyFields, QStringList({"NUMEPDC"}));
    EXPECT_EQ(ExchangeTableList::AddMissing(*m_install->store()), 0) << "a second start adds nothing";
    m_install->store()->executeUpdate(QStringLiteral("DELETE FROM ZAVADITV WHERE TABLA = ?"), {"TBLPDCCB"});
    // The result is the number of entries added, so the one deleted row gives 1 and a complete
    // list gives 0.
    EXPECT_EQ(ExchangeTableList::AddMissing(*m_install->store()), 1);
}

TEST_P(RowExchange, RoundTripMarksExactlyTheExportedRowsAndRemovalUndoesTheImport)
{
    const ExchangeTable vouchersTable = tables[QStringLiteral("TBLKONDC")];
    // By dates: only March's untransmitted row; the row without a date is
    // outside every range.
    ExchangeOutcome out = ExportTable(source->connection(), vouchersTable, exportRun(byDates.path(), true));
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    // The row is 000001, dated on the first day of the range, so the range includes its start.
    // 000003 is also in March but was already marked.
    EXPECT_EQ(out.rows, 1);
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001+ 000002- 000003+ 000004-"));
    // Again into the same folder: refused while the file holds its rows.
    const QString firstFile = ExchangeFilePath(byDates.path() + u'/', QStringLiteral("TBLKONDC"));
    // A whole export this time, with 000002 and 000004 still to send. The refusal therefore comes
    // from the waiting file and not from a lack of rows.
    out = ExportTable(source->connection(), vouchersTable, exportRun(byDates.path(), false));
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(out.message.text.startsWith(QStringLiteral("Ya existe el archivo"))) << out.message.text.toStdString();
    // The refused export must not have changed the waiting file or marked any row.
    EXPECT_EQ(tools::readWithDbfread(firstFile).value(QStringLiteral("rows")).toArray().size(), 1);
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001+ 000002- 000003+ 000004-"));
    // Whole, elsewhere: what is left untransmitted.
    out = ExportTable(source->connection(), vouchersTable, exportRun(whole.path(), false));
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    // 000002 and 000004; the rows marked before are not sent again.
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001+ 000002+ 000003+ 000004+"));

    ExchangeImportRun in;
    in.file = firstFile;
    out = ImportTable(target->connection(), vouchersTable, in);
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.rows, 1);
    out = ImportTable(target->connection(), vouchersTable, in);
    EXPECT_TRUE(out.done);
    // The row is found by its key and counted as skipped, and the import still ends as done.
    EXPECT_EQ(out.rows, 0) << "a second import appends nothing";
    EXPECT_EQ(out.skipped, 1);
    in.file = ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC"));
    out = ImportTable(target->connection(), vouchersTable, in);
    EXPECT_EQ(out.rows, 2);
    // 000003 is missing because it was marked from the start and so went into neither file.
    EXPECT_EQ(vouchers(*target), QStringList({"000001 2006-03-01 Marzo ñandú 100.5", "000002 2006-05-01 Mayo 7",
                                              "000004 - Sin fecha 2.25"}));

    // The run still names the second file, so only its two rows go. 000001 came with the first
    // file and stays.
    out = DeleteImportedRows(target->connection(), vouchersTable, in);
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(vouchers(*target), QStringList({"000001 2006-03-01 Marzo ñandú 100.5"}));
}

TEST_P(RowExchange, RemovalTakesOffOnlyTheRowsTheImportAddedNeverTheYearsOwnUnderTheSameKey)
{
    const ExchangeTable vouchersTable = tables[QStringLiteral("TBLKONDC")];
    ASSERT_TRUE(ExportTable(source->connection(), vouchersTable, exportRun(whole.path(), false)).done);
    // The year keeps a voucher of its own under the key of one in the file.
    data::BulkInsert own(*target->connection().store(), QStringLiteral("TBLKONDC"),
                         {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "SUDBDCT"});
    // Same key as the file's 000002 but another date, description and amount, so the listing shows
    // which of the two rows is in the table.
    own.add({"01", "00", "000002", QDate(2007, 2, 1), "Propio", 9.0});
    own.finish();
    ExchangeImportRun in;
    in.file = ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC"));
    ExchangeOutcome out = ImportTable(target->connection(), vouchersTable, in);
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    // 000001 and 000004 are added; 000002 is skipped and the year's own row is not overwritten.
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(out.skipped, 1);

    // Undone twice: the second finds nothing of the import's left.
    for (const int deleted : {2, 0}) {
        out = DeleteImportedRows(target->connection(), vouchersTable, in);
        ASSERT_TRUE(out.done) << out.message.text.toStdString();
        // The own row matches a key in the file but is never deleted, so a matching key alone is
        // not enough for removal. It counts as skipped both times.
        EXPECT_EQ(out.rows, deleted);
        EXPECT_EQ(out.skipped, 1);
        EXPECT_EQ(vouchers(*target), QStringList{"000002 2007-02-01 Propio 9"});
    }
}

TEST_P(RowExchange, ExchangeFilesReadBackInIndependentReadersWithTheSourceValues)
{
    for (const QString& name : {QStringLiteral("TBLKONDC"), QStringLiteral("TBLPDCCB")}) {
        const ExchangeOutcome out = ExportTable(source->connection(), tables[name], exportRun(whole.path(), false));
        ASSERT_TRUE(out.done) << out.message.text.toStdString();
    }
    // Every untransmitted voucher, the one without a date included.
    expectFileHoldsSourceRows(QStringLiteral("TBLKONDC"), QStringLiteral("CBTEDCT <> '000003' ORDER BY CBTEDCT"));
    // The helper puts a WHERE before this text, so taking all rows needs a condition that is true
    // for each.
    expectFileHoldsSourceRows(QStringLiteral("TBLPDCCB"), QStringLiteral("1 = 1"));
    const QJsonArray rows =
        tools::readWithDbfread(ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC"))).value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 3);
    // Vouchers are read by position: 3 is FECHDCT, 4 is DESCDCT and the last is TRANSMIT.
    EXPECT_EQ(rows[0].toArray()[4].toString(), QStringLiteral("Marzo ñandú"));
    // The helper passes over the values of TRANSMIT, so they are checked here. The file keeps the
    // difference between an empty mark in 000001 and a stored false in 000002.
    EXPECT_TRUE(rows[0].toArray().last().isNull()) << "exported before it was marked";
    EXPECT_FALSE(rows[1].toArray().last().toBool());
    EXPECT_TRUE(rows[2].toArray()[3].isNull()) << "an empty date stays empty";

    const QJsonObject orders = tools::readWithDbfread(ExchangeFilePath(whole.path(), QStringLiteral("TBLPDCCB")));
    const QJsonArray order = orders.value(QStringLiteral("rows")).toArray()[0].toArray();
    const auto orderSchema = source->connection().store()->schema(QStringLiteral("TBLPDCCB"));
    // The order's fields are found by name, so this part does not depend on where they stand in
    // the table.
    EXPECT_EQ(order[orderSchema->def.fieldIndex(QStringLiteral("NOTAS"))].toString(),
              QStringLiteral("Entregar en la bodega\nde Medellín, año 2006"));
    EXPECT_EQ(order[orderSchema->def.fieldIndex(QStringLiteral("DPZOPDC"))].toInt(), 30);
    // The fixture gives this field no value, so it has to come back empty.
    EXPECT_TRUE(order[orderSchema->def.fieldIndex(QStringLiteral("FLLEPDC"))].isNull());
    EXPECT_EQ(order[orderSchema->def.fieldIndex(QStringLiteral("FECHPDC"))].toString(), QStringLiteral("2006-02-02"));
}

TEST_P(RowExchange, FailedExportLeavesNeitherFileNorMarks)
{
    ExchangeExportRun run = exportRun(whole.path(), false);
    // The exception is thrown from inside the export. ExportTable has to catch it and return its
    // text as the message, not let it reach the caller.
    run.beforeMarksCommit = [] { throw data::DataError(QStringLiteral("corte de luz")); };
    const ExchangeOutcome out = ExportTable(source->connection(), tables[QStringLiteral("TBLKONDC")], run);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.message.text, QStringLiteral("corte de luz"));
    // Hidden files are listed too, so a leftover under a hidden name would also fail the test.
    EXPECT_TRUE(QDir(whole.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The same marks as after SetUp: 000003 had its mark before the export.
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001- 000002- 000003+ 000004-"));
}

TEST_P(RowExchange, TableWithoutKeyFieldsIsRefusedForImportAndRemoval)
{
    // A copy, so clearing the keys leaves the fixture's own entry as it was.
    ExchangeTable keyless = tables[QStringLiteral("TBLKONDC")];
    keyless.keyFields.clear();
    // An export works without key fields. It also puts a real file in place, so the refusals below
    // cannot come from a missing one.
    ASSERT_TRUE(ExportTable(source->connection(), keyless, exportRun(whole.path(), false)).done);
    ExchangeImportRun in;
    in.file = ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC"));
    // Both calls are made, import first, before the loop looks at either result.
    for (const ExchangeOutcome& out : {ImportTable(target->connection(), keyless, in),
                                       DeleteImportedRows(target->connection(), keyless, in)}) {
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.message.text, QStringLiteral("La tabla TBLKONDC no tiene campos clave definidos (FIELDSKEY): "
                                                   "no se puede importar ni eliminar sin ellos"));
    }
    // The refusal comes before any row is written.
    EXPECT_TRUE(vouchers(*target).isEmpty());
}

ZAV_INSTANTIATE_ENGINE_SUITE(RowExchange);

} // namespace row_exchange_test
