// Rows exchanged between two company years through dBASE files: the export
// by dates and whole with its marks, the import into the other year and the
// removal of what it brought; a second export refused while the first file
// waits, a failed export leaving neither file nor marks, and every file read
// back by python3-dbfread and dbview with the source rows' values.
#include "admin/rules/RowExchange.h"

#include "admin/rules/DbaseFile.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/data/ExchangeTableList.h"
#include "platform/data/BulkInsert.h"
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

class RowExchange : public test::CompanyYearsFixture
{
protected:
    RowExchange() : CompanyYearsFixture({QStringLiteral("TBLKONDC"), QStringLiteral("TBLPDCCB")}) {}

    void SetUp() override
    {
        CompanyYearsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ExchangeTableList::AddMissing(*m_install->store());
        for (const ExchangeTable& t : ReadExchangeTables(m_install->connection()))
            tables.insert(t.table, t);
        source = std::make_unique<CompanyYearLocator>(m_install->connection(), kCompany, 2006);
        target = std::make_unique<CompanyYearLocator>(m_install->connection(), kCompany, 2007);
        source->bringUpToDate();
        target->bringUpToDate();
        data::BulkInsert h(*source->connection().store(), QStringLiteral("TBLKONDC"),
                           {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "SUDBDCT", "NUMADCT", "TRANSMIT"});
        h.add({"01", "00", "000001", QDate(2006, 3, 1), "Marzo ñandú", 100.5, -3.0, QVariant()});
        h.add({"01", "00", "000002", QDate(2006, 5, 1), "Mayo", 7.0, 0.0, false});
        h.add({"01", "00", "000003", QDate(2006, 3, 15), "Ya enviado", 1.0, 0.0, true});
        h.add({"01", "00", "000004", QVariant(), "Sin fecha", 2.25, 0.0, QVariant()});
        h.finish();
        data::BulkInsert o(*source->connection().store(), QStringLiteral("TBLPDCCB"),
                           {"NUMEPDC", "CDGOCLI", "FECHPDC", "DPZOPDC", "PIVAPDC", "NOTAS"});
        o.add({"000010", "C1", QDate(2006, 2, 2), 30, 16.0, "Entregar en la bodega\nde Medellín, año 2006"});
        o.finish();
    }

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
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString(),
                            q.value(2).toString())
                       .arg(q.value(3).toDouble());
        return out;
    }

    ExchangeExportRun exportRun(const QString& folder, bool byDates)
    {
        ExchangeExportRun run;
        run.folder = folder;
        run.byDates = byDates;
        run.first = QDate(2006, 3, 1);
        run.last = QDate(2006, 3, 31);
        return run;
    }

    QMap<QString, ExchangeTable> tables;
    std::unique_ptr<CompanyYearLocator> source;
    std::unique_ptr<CompanyYearLocator> target;
    QTemporaryDir byDates;
    QTemporaryDir whole;
};

TEST_P(RowExchange, ListComesFromTheTablesThatCarryTheMark)
{
    ASSERT_TRUE(tables.contains(QStringLiteral("TBLKONDC")));
    EXPECT_EQ(tables[QStringLiteral("TBLKONDC")].keyFields, QStringList({"FNTEDCT", "PREFDCT", "CBTEDCT"}));
    EXPECT_EQ(tables[QStringLiteral("TBLKONDC")].dateField, QStringLiteral("FECHDCT"));
    EXPECT_EQ(tables[QStringLiteral("TBLPDCCB")].keyFields, QStringList({"NUMEPDC"}));
    EXPECT_EQ(ExchangeTableList::AddMissing(*m_install->store()), 0) << "a second start adds nothing";
    m_install->store()->executeUpdate(QStringLiteral("DELETE FROM ZAVADITV WHERE TABLA = ?"), {"TBLPDCCB"});
    EXPECT_EQ(ExchangeTableList::AddMissing(*m_install->store()), 1);
}

TEST_P(RowExchange, RoundTripMarksExactlyTheExportedRowsAndRemovalUndoesTheImport)
{
    const ExchangeTable vouchersTable = tables[QStringLiteral("TBLKONDC")];
    // By dates: only March's untransmitted row; the row without a date is
    // outside every range.
    ExchangeOutcome out = ExportTable(source->connection(), vouchersTable, exportRun(byDates.path(), true));
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.rows, 1);
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001+ 000002- 000003+ 000004-"));
    // Again into the same folder: refused while the file holds its rows.
    const QString firstFile = ExchangeFilePath(byDates.path() + u'/', QStringLiteral("TBLKONDC"));
    out = ExportTable(source->connection(), vouchersTable, exportRun(byDates.path(), false));
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(out.message.text.startsWith(QStringLiteral("Ya existe el archivo"))) << out.message.text.toStdString();
    EXPECT_EQ(tools::readWithDbfread(firstFile).value(QStringLiteral("rows")).toArray().size(), 1);
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001+ 000002- 000003+ 000004-"));
    // Whole, elsewhere: what is left untransmitted.
    out = ExportTable(source->connection(), vouchersTable, exportRun(whole.path(), false));
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001+ 000002+ 000003+ 000004+"));

    ExchangeImportRun in;
    in.file = firstFile;
    out = ImportTable(target->connection(), vouchersTable, in);
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.rows, 1);
    out = ImportTable(target->connection(), vouchersTable, in);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.rows, 0) << "a second import appends nothing";
    EXPECT_EQ(out.skipped, 1);
    in.file = ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC"));
    out = ImportTable(target->connection(), vouchersTable, in);
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(vouchers(*target), QStringList({"000001 2006-03-01 Marzo ñandú 100.5", "000002 2006-05-01 Mayo 7",
                                              "000004 - Sin fecha 2.25"}));

    out = DeleteImportedRows(target->connection(), vouchersTable, in);
    ASSERT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.rows, 2);
    EXPECT_EQ(vouchers(*target), QStringList({"000001 2006-03-01 Marzo ñandú 100.5"}));
}

TEST_P(RowExchange, ExchangeFilesReadBackInIndependentReadersWithTheSourceValues)
{
    for (const QString& name : {QStringLiteral("TBLKONDC"), QStringLiteral("TBLPDCCB")}) {
        const ExchangeOutcome out = ExportTable(source->connection(), tables[name], exportRun(whole.path(), false));
        ASSERT_TRUE(out.done) << out.message.text.toStdString();
    }
    const auto schema = source->connection().store()->schema(QStringLiteral("TBLKONDC"));
    const QStringList columns = tools::dbviewColumns(ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC")));
    ASSERT_EQ(columns.size(), schema->def.fields.size());
    EXPECT_EQ(columns[0], QStringLiteral("FNTEDCT C 2 0"));
    EXPECT_EQ(columns[3], QStringLiteral("FECHDCT D 8 0"));
    EXPECT_EQ(columns[7], QStringLiteral("SUDBDCT F 20 6"));
    EXPECT_EQ(columns.last(), QStringLiteral("TRANSMIT L 1 0"));

    const QJsonObject v = tools::readWithDbfread(ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC")));
    const QJsonArray fields = v.value(QStringLiteral("fields")).toArray();
    for (int i = 0; i < schema->def.fields.size(); ++i)
        EXPECT_EQ(fields[i].toArray()[0].toString(), schema->def.fields[i].name);
    const QJsonArray rows = v.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 3); // every untransmitted row, the one without date included
    const QJsonArray first = rows[0].toArray();
    EXPECT_EQ(first[0].toString(), QStringLiteral("01"));
    EXPECT_EQ(first[2].toString(), QStringLiteral("000001"));
    EXPECT_EQ(first[3].toString(), QStringLiteral("2006-03-01"));
    EXPECT_EQ(first[4].toString(), QStringLiteral("Marzo ñandú"));
    EXPECT_DOUBLE_EQ(first[7].toDouble(), 100.5);
    EXPECT_DOUBLE_EQ(first[11].toDouble(), -3.0);
    EXPECT_TRUE(first.last().isNull()) << "exported before it was marked";
    EXPECT_FALSE(rows[1].toArray().last().toBool());
    EXPECT_TRUE(rows[2].toArray()[3].isNull()) << "an empty date stays empty";

    const QJsonObject orders = tools::readWithDbfread(ExchangeFilePath(whole.path(), QStringLiteral("TBLPDCCB")));
    const QJsonArray order = orders.value(QStringLiteral("rows")).toArray()[0].toArray();
    const auto orderSchema = source->connection().store()->schema(QStringLiteral("TBLPDCCB"));
    EXPECT_EQ(order[orderSchema->def.fieldIndex(QStringLiteral("NOTAS"))].toString(),
              QStringLiteral("Entregar en la bodega\nde Medellín, año 2006"));
    EXPECT_EQ(order[orderSchema->def.fieldIndex(QStringLiteral("DPZOPDC"))].toInt(), 30);
    EXPECT_TRUE(order[orderSchema->def.fieldIndex(QStringLiteral("FLLEPDC"))].isNull());
    EXPECT_EQ(order[orderSchema->def.fieldIndex(QStringLiteral("FECHPDC"))].toString(), QStringLiteral("2006-02-02"));
}

TEST_P(RowExchange, FailedExportLeavesNeitherFileNorMarks)
{
    ExchangeExportRun run = exportRun(whole.path(), false);
    run.beforeMarksCommit = [] { throw data::DataError(QStringLiteral("corte de luz")); };
    const ExchangeOutcome out = ExportTable(source->connection(), tables[QStringLiteral("TBLKONDC")], run);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.message.text, QStringLiteral("corte de luz"));
    EXPECT_TRUE(QDir(whole.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(transmitted(*source), QStringLiteral("000001- 000002- 000003+ 000004-"));
}

TEST_P(RowExchange, TableWithoutKeyFieldsIsRefusedForImportAndRemoval)
{
    ExchangeTable keyless = tables[QStringLiteral("TBLKONDC")];
    keyless.keyFields.clear();
    ASSERT_TRUE(ExportTable(source->connection(), keyless, exportRun(whole.path(), false)).done);
    ExchangeImportRun in;
    in.file = ExchangeFilePath(whole.path(), QStringLiteral("TBLKONDC"));
    for (const ExchangeOutcome& out : {ImportTable(target->connection(), keyless, in),
                                       DeleteImportedRows(target->connection(), keyless, in)}) {
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.message.text, QStringLiteral("La tabla TBLKONDC no tiene campos clave definidos (FIELDSKEY): "
                                                   "no se puede importar ni eliminar sin ellos"));
    }
    EXPECT_TRUE(vouchers(*target).isEmpty());
}

ZAV_INSTANTIATE_ENGINE_SUITE(RowExchange);

} // namespace row_exchange_test
