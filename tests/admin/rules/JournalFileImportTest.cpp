// The journal-line file import on a small company year: every check of the
// validation from one table of fixture files written by python3-dbf, the
// lines written once however often the file is imported, and a run stopped
// inside a voucher completed by the next run without doubling a line.
#include "admin/rules/JournalFileImport.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "support/DbaseTools.h"
#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace journal_file_import_test {

using namespace zav;
using test::companyTables;
using test::TempStore;
namespace tools = zav::test::dbase_tools;

// The order must match that of row(), since values are written by position. OTROCAMPO is an extra
// field: a file that carries it is still imported.
const QString kFieldList = QStringLiteral(
    "CDGOCTA C(20); FECHMVK D; FNTEMVK C(2); PREFMVK C(2); CBTEMVK C(6); DESCMVK C(36); NITBMVK C(20); "
    "CDGOANA C(10); CDGOCCTO C(3); VRDBMVK N(17,2); VRCRMVK N(17,2); FCORMVK D; HORGMVK C(8); USERMVK C(10); "
    "OTROCAMPO C(5)");

// The defaults make a line that passes every check, so a test changes only the field it is about.
// Third party, analysis and centre may stay empty: they are looked up only when filled.
struct Line
{
    QString account = QStringLiteral("110505");
    // A JSON value rather than a string, so that a null can stand for a line without a date.
    QJsonValue date = QStringLiteral("2026-03-10");
    QString number = QStringLiteral("000001");
    QString nit;
    QString analysis;
    QString centre;
    double debit = 100;
    double credit = 0;
    // Tells apart lines of one voucher that are otherwise equal, and gives lines() its order
    // within the voucher.
    QString hour = QStringLiteral("10:00:01");
};

// Fifteen values, one for each field of kFieldList. Source 01 and prefix 00 are fixed, so the
// number alone decides which voucher a line belongs to.
QJsonArray row(const Line& l)
{
    return QJsonArray{l.account, l.date,       QStringLiteral("01"), QStringLiteral("00"), l.number,
                      QStringLiteral("Importada"), l.nit, l.analysis, l.centre, l.debit, l.credit,
                      QStringLiteral("2026-03-10"), l.hour, QStringLiteral("CARGA"), QStringLiteral("x")};
}

// Each test gets a fresh store with a few known codes and a temporary folder for its files. The
// usual path is file(), then import(), then lines() to see what reached the table.
class JournalFileImport : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // The base's skip returns only from the base's SetUp, so it has to be asked for again
        // here.
        if (IsSkipped())
            return;
        if (!TempStore::engineAvailable(engine()))
            GTEST_SKIP();
        ts = std::make_unique<TempStore>(
            engine(), companyTables({"TBLKONTR", "TBLKONCB", "TBLKONTC", "TBLANACB", "TBLCTOCB"}));
        // The only codes the checks can find: two accounts, one third party, one analysis code and
        // one cost centre. Values such as 999999 or ZZ fail because they are not added here.
        ts->insertRows("TBLKONCB", {"CDGOCTA", "NOMBCTA"}, {{"110505", "CAJA"}, {"413505", "VENTAS"}});
        ts->insertRows("TBLKONTC", {"NITBTCR"}, {{"800100"}});
        ts->insertRows("TBLANACB", {"CDGOANA"}, {{"AN1"}});
        ts->insertRows("TBLCTOCB", {"CDGOCCTO"}, {{"001"}});
    }

    // Any field list other than kFieldList gets the first eleven values of each row, so it must
    // hold just those eleven fields in the same order. The file name matters too, as several
    // messages quote it.
    QString file(const QList<Line>& lines, const QString& fieldList = kFieldList, const QString& name = "MOVS.DBF")
    {
        QJsonArray rows;
        for (const Line& l : lines) {
            QJsonArray r = row(l);
            // A narrower field list takes the leading fields only.
            while (fieldList != kFieldList && r.size() > 11)
                r.removeLast();
            rows.append(r);
        }
        const QString path = dir.filePath(name);
        tools::writeTable(path, fieldList, rows);
        return path;
    }

    // By default the range is the whole of 2026, the session's year. A test that needs a line of
    // another year to be read must widen the range through the first date.
    JournalFileImportOutcome import(const QString& path, const std::function<void(qint64)>& hook = {},
                                    const QDate& first = QDate(2026, 1, 1))
    {
        JournalFileImportRun run;
        run.fileName = path;
        run.first = first;
        run.last = QDate(2026, 12, 31);
        run.sessionYear = 2026;
        // One voucher per transaction, so a failure undoes the voucher in progress and leaves the
        // earlier ones written. The test of the stopped run depends on this.
        run.vouchersPerTransaction = 1;
        run.beforeLineWritten = hook;
        return ImportTransactionFile(ts->connection(), run);
    }

    // Reads the stored lines by voucher number and hour, each as "number account debit/credit user
    // description", for example "000001 110505 100/0 CARGA Importada". The last two show that
    // values of the file itself arrive.
    QStringList lines()
    {
        QStringList out;
        QSqlQuery q = ts->store()->execute(QStringLiteral(
            "SELECT CBTEMVK, CDGOCTA, VRDBMVK, VRCRMVK, USERMVK, DESCMVK FROM TBLKONTR ORDER BY CBTEMVK, HORGMVK"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3/%4 %5 %6")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toString(), q.value(5).toString());
        return out;
    }

    // Removes its folder when the fixture is destroyed, so the files of one test never reach
    // another.
    QTemporaryDir dir;
    std::unique_ptr<TempStore> ts;
};

// Each case puts its bad line second, after a valid one. An empty line table afterwards shows that
// the whole file is checked before the first line is written.
TEST_P(JournalFileImport, EachCheckRefusesTheFileAtItsFirstFailingLineWithNothingWritten)
{
    const QString sinCuenta = QStringLiteral("Hay transacciones con número de cuenta vacío,\rdebe revisarlas antes "
                                             "de efectuar la importación");
    const QString crear = QStringLiteral("\rDebe crearlo y ejecutar nuevamente el procedimiento de importación");
    // Applies one change to a default line, so the line fails the intended check and no other.
    auto with = [](auto change) {
        Line l;
        change(l);
        return l;
    };
    struct Case
    {
        const char* name;
        Line bad;
        QString message;
    };
    const QList<Case> cases = {
        // Lying in no range, the line is named rather than skipped: its
        // voucher would land without it.
        {"no date", with([](Line& l) {
             l.date = QJsonValue();
             l.number = QStringLiteral("000004");
         }),
         QStringLiteral("Comprobante Sin Fecha\rRegistro 2 de MOVS.DBF, comprobante 01-00-000004: ninguna línea se "
                        "importó")},
        {"another year", with([](Line& l) { l.date = QStringLiteral("2025-12-31"); }),
         QStringLiteral("Comprobante Con Fecha incorrecta")},
        {"no account", with([](Line& l) { l.account.clear(); }), sinCuenta},
        {"unknown account", with([](Line& l) { l.account = QStringLiteral("999999"); }),
         QStringLiteral("La cuenta 999999 que está en la tabla MOVS.DBF no existe en el plan de cuentas.\rDebe "
                        "crearla y ejecutar nuevamente el procedimiento de importación")},
        {"unknown third party", with([](Line& l) { l.nit = QStringLiteral("900"); }),
         QStringLiteral("El Tercero 900 que está en la tabla MOVS.DBF no existe en la tabla TblKontc.") + crear},
        {"unknown analysis", with([](Line& l) { l.analysis = QStringLiteral("ZZ"); }),
         QStringLiteral("El código de análisis ZZ que está en la tabla MOVS.DBF no existe en la tabla TblAnacb.") +
             crear},
        {"unknown centre", with([](Line& l) { l.centre = QStringLiteral("999"); }),
         QStringLiteral("El código de Centro de Costo 999 que está en la tabla MOVS.DBF no existe en la tabla "
                        "TblCtocb.") +
             crear},
        {"debit and credit", with([](Line& l) { l.credit = 5; }),
         QStringLiteral("Transacción afecta débito y crédito")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good line first, the bad one, then a line that would fail an
        // earlier check: the first failing line ends the validation.
        Line good;
        // Filled with known codes so that the three lookups are seen to pass on real values, not
        // only on empty ones.
        good.nit = QStringLiteral("800100");
        good.analysis = QStringLiteral("AN1");
        good.centre = QStringLiteral("001");
        Line later;
        // Has no date either, so a validation that went on past the second line would report
        // voucher 000009 instead of the expected message.
        later.number = QStringLiteral("000009");
        later.date = QJsonValue();
        // The range reaches into the year before, so the line of another
        // year is read and refused.
        const JournalFileImportOutcome out = import(file({good, c.bad, later}), {}, QDate(2025, 1, 1));
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.message.text, c.message);
        // No case writes anything, which is also why the table needs no clearing between cases.
        EXPECT_TRUE(lines().isEmpty());
    }
}

TEST_P(JournalFileImport, FileRefusedBeforeAnyLine)
{
    Line outside;
    outside.date = QStringLiteral("2025-06-01"); // another year, but outside the range: not read at all
    // The first eleven fields only: FCORMVK, HORGMVK and USERMVK are absent, and the file is
    // refused for its structure although its line is valid.
    const QString noKeyFields = QStringLiteral(
        "CDGOCTA C(20); FECHMVK D; FNTEMVK C(2); PREFMVK C(2); CBTEMVK C(6); DESCMVK C(36); NITBMVK C(20); "
        "CDGOANA C(10); CDGOCCTO C(3); VRDBMVK N(17,2); VRCRMVK N(17,2)");
    // The extension is judged before existence: MOVS.TXT is never created, yet its message is
    // about the format. The two files that must exist are written while this table is being built,
    // under separate names.
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {dir.filePath(QStringLiteral("MOVS.TXT")), QStringLiteral("Formato de Archivo Errado")},
        {dir.filePath(QStringLiteral("FALTA.DBF")), dir.filePath(QStringLiteral("FALTA.DBF")) +
                                                         QStringLiteral("\rArchivo Inexistente")},
        {file({outside}, kFieldList, QStringLiteral("FUERA.DBF")),
         QStringLiteral("Archivo de transacciones no tiene registros grabados")},
        {file({Line()}, noKeyFields, QStringLiteral("SINCLAVE.DBF")),
         QStringLiteral("Incompatibilidad definición de campos")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The range starts on 1 January 2026, so the line of June 2025 is left out and its file
        // counts as having no records, not as having a wrong date.
        const JournalFileImportOutcome out = import(c.path);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.message.text, c.message);
    }
    EXPECT_TRUE(lines().isEmpty());
}

TEST_P(JournalFileImport, LinesWrittenOnceWithTheFileFieldsTheLineTableHas)
{
    Line a;
    Line b;
    b.account = QStringLiteral("413505");
    b.debit = 0;
    b.credit = 100;
    b.hour = QStringLiteral("10:00:02");
    Line neither; // neither debit nor credit: passes
    neither.debit = 0;
    neither.hour = QStringLiteral("10:00:03");
    Line other;
    other.number = QStringLiteral("000002");
    // A filled third party that does exist, so a looked-up code is also taken through to the
    // writing.
    other.nit = QStringLiteral("800100");
    const QString path = file({a, b, neither, other});
    JournalFileImportOutcome out = import(path);
    EXPECT_TRUE(out.done) << out.message.text.toStdString();
    EXPECT_EQ(out.message.text, QStringLiteral("Proceso Finalizado"));
    EXPECT_EQ(out.inserted, 4);
    // The three lines of 000001 come in the order of their hours, then that of 000002. The list is
    // kept to compare with the table after the second import.
    const QStringList first = lines();
    EXPECT_EQ(first, QStringList({"000001 110505 100/0 CARGA Importada", "000001 413505 0/100 CARGA Importada",
                                  "000001 110505 0/0 CARGA Importada", "000002 110505 100/0 CARGA Importada"}));
    // The same file again still ends as done: its four lines are recognised as present and counted
    // as skipped instead of being written twice.
    out = import(path);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.inserted, 0);
    EXPECT_EQ(out.skipped, 4);
    EXPECT_EQ(lines(), first);
}

TEST_P(JournalFileImport, FailureInsideAVoucherLeavesItOutWholeAndTheNextRunCompletesIt)
{
    QList<Line> file3;
    for (int v = 1; v <= 3; ++v)
        for (int l = 1; l <= 2; ++l) {
            // The two lines of a voucher differ only in their hour, which is enough for both to be
            // kept. Counted from zero, rows 0 and 1 belong to 000001, 2 and 3 to 000002, 4 and 5
            // to 000003.
            Line x;
            x.number = QStringLiteral("00000%1").arg(v);
            x.hour = QStringLiteral("10:00:0%1").arg(l);
            file3 << x;
        }
    const QString path = file(file3);
    // The second line of the second voucher (file row 3) fails.
    JournalFileImportOutcome out = import(path, [](qint64 row) {
        if (row == 3)
            throw data::DataError(QStringLiteral("disco lleno"));
    });
    EXPECT_FALSE(out.done);
    // The error's own text follows a fixed heading after a carriage return, and the import returns
    // it as an outcome instead of letting the exception out.
    EXPECT_EQ(out.message.text, QStringLiteral("Error insertado datos\rdisco lleno"));
    EXPECT_EQ(out.message.icon, MsgIcon::Error);
    // Only 000001 remains. Nothing of 000002 is left, and 000003 was not reached.
    EXPECT_EQ(lines(), QStringList({"000001 110505 100/0 CARGA Importada", "000001 110505 100/0 CARGA Importada"}));
    out = import(path);
    EXPECT_TRUE(out.done);
    // The two lines of 000002 and the two of 000003 are written now, while the two of 000001 are
    // found and skipped. That makes 3 x 2 = 6 lines in the table, none doubled.
    EXPECT_EQ(out.inserted, 4);
    EXPECT_EQ(out.skipped, 2);
    EXPECT_EQ(lines().size(), 6);
}

// Runs the tests above on each engine of the suite; SetUp skips those that are not available.
ZAV_INSTANTIATE_ENGINE_SUITE(JournalFileImport);

} // namespace journal_file_import_test
