// On the demo installation, as the demo command makes it: the ledger's
// master windows refuse to delete a row that movements or histories carry,
// keep its code read-only meanwhile, and delete it once nothing carries it.
// An older demo, made before the relations were written, gets them back.
#include "frame/admin/TfmDepartamento.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/session/DemoInstallation.h"
#include "ledger/masters/TfmAuxiliares.h"
#include "ledger/masters/TfmCCosto.h"
#include "ledger/masters/TfmDctosValidos.h"
#include "ledger/masters/TfmMaestroSaldos.h"
#include "ledger/masters/TfmPuc.h"
#include "ledger/masters/TfmTerceros.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBNavigator.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace reference_protection_windows_test {

using namespace zav;
using zav::data::DatasetState;
using zav::ui::DBNavigator;

namespace {

const QString kDataDir = zav::test::sourcePath(QStringLiteral("data"));
const QString kRefused = QStringLiteral("No puede borrar el registro porque es referenciado en otra tabla");
// Passed to ensure and to yearFolder alike: the demo has to be made for the same year whose folder
// the fixture then opens.
constexpr int kYear = 2024;

// A row to write or to take away. Names and values pair up by position, and remove() uses the
// whole list as its condition, so the values given must be enough to tell the row from those the
// demo has itself.
struct Row
{
    const char* table;
    QStringList fields;
    QVariantList values;
};

// One pass of the movements test: which window to open, which master row to stand on and what
// carries it. An empty children list means the demo's own rows already carry the code, and the
// pass then ends after the refusal.
struct WindowCase
{
    const char* name;
    // A factory and not a window, so that the table of cases builds nothing: a window is made only
    // when its turn comes, after the rows of its case are written.
    std::function<std::unique_ptr<TfmMaestroSimple>()> open;
    const char* masterTable;
    const char* keyField;
    const char* code;
    QList<Row> own;      // the master row, when the demo has none
    QList<Row> children; // rows that carry the code
};

// Gives the different window classes one signature, so that the cases can name window<TfmPuc> or
// window<TfmCCosto> as plain functions and the test can hold what they return by its base class.
template <class T> std::unique_ptr<TfmMaestroSimple> window()
{
    return std::make_unique<T>();
}

// Each test gets its own demo in its own temporary folder, since googletest builds the fixture
// anew per test. Tests may therefore delete master rows and relations freely. The globals changed
// here outlive the fixture and are put back by the destructor.
class DemoReferences : public ::testing::Test
{
protected:
    DemoReferences()
    {
        // Taken before anything below writes to gParams, so the destructor returns the values the
        // test found.
        saved = gParams;
        // Must come before ensure(), which makes the demo under these limits; the destructor
        // resets them for the tests that follow.
        setPasswordHashLimits({1, 0});
        QString error;
        // A constructor cannot use the ASSERT macros, which return from the function, so the
        // outcome is kept in demoMade and each test asserts it first. Without that, a test would
        // go on with windows over an installation that was not made.
        demoMade = DemoInstallation::ensure(dir.path(), kDataDir, kYear, nullptr, &error);
        EXPECT_TRUE(demoMade) << error.toStdString();
        // A connection of its own, used just to ask where the company's folder for the year lies.
        // The connections of dm are pointed at their folders afterwards.
        data::Connection global;
        global.setConnectPath(installDir());
        yearFolder =
            FiscalYearSetup(global, QStringLiteral("OVERSEE")).yearFolder(DemoInstallation::CompanyCode, kYear);
        // Two folders from here on: the global connection reads the installation and the local one
        // the company's year. Each is disconnected before its path changes. installation() and
        // year() hand out the stores of these two, so a count on the wrong one looks in another
        // place.
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(installDir());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
        gParams.UserName = DemoInstallation::UserName;
        gParams.OptionLevel = QLatin1Char('0');
        // The same prefix the table names in the cases are written with, such as TBLKONTR.
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
    }
    ~DemoReferences() override
    {
        gParams = saved;
        resetPasswordHashLimits();
    }

    // ensure() is given the temporary folder itself; the installation it makes is in "data"
    // beneath it.
    QString installDir() const { return QDir(dir.path()).filePath(QStringLiteral("data")); }
    data::Store& year() { return *dm.AdsLocal()->store(); }
    data::Store& installation() { return *dm.AdsGlobal()->store(); }
    // Written through the data engine, as the program writes rows.
    void add(const Row& row)
    {
        data::Table t(dm.AdsLocal());
        t.setTableName(QString::fromLatin1(row.table));
        t.open();
        t.insert();
        // The loop runs over the names, so a Row with fewer values than fields reads past its
        // list. Fields not named are not set here.
        for (qsizetype i = 0; i < row.fields.size(); ++i)
            t.fieldByName(row.fields.at(i))->setValue(row.values.at(i));
        t.post();
    }
    void remove(const Row& row)
    {
        // The join puts " = ? AND " between the names and the pattern closes the last one: a line
        // with CDGOCTA and CDGOANA gives "DELETE FROM TBLKONTR WHERE CDGOCTA = ? AND CDGOANA = ?".
        // It runs on the store without a Table, and every row that matches goes, not just one.
        year().executeUpdate(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                 .arg(QString::fromLatin1(row.table), row.fields.join(QStringLiteral(" = ? AND "))),
                             row.values);
    }
    // Returns -1 when the query yields no row, so that a count which did not work is not taken for
    // the 0 expected after a deletion.
    int count(data::Store& store, const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = store.execute(sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    }

    Parametros saved;
    // Members are built in this order and before the constructor's body: the number and date
    // formats and the scripted dialogs are in place before dm exists and before the demo is made.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    QTemporaryDir dir;
    bool demoMade = false;
    QString yearFolder;
};

} // namespace

// Runs each window through the same steps: Delete is refused, Edit opens with the code locked, the
// carrying rows go, Edit opens with the code free, and Delete works.
TEST_F(DemoReferences, MasterWithMovementsIsKeptUntilTheyAreGone)
{
    ASSERT_TRUE(demoMade);
    const QStringList line{QStringLiteral("FNTEMVK"), QStringLiteral("CBTEMVK")};
    // The carrying column often has another name than the key: NITBTCR is NITBMVK on a line and
    // NITBCTA in TBLKONTH, and CDGOCCTO is CDGOCTO in TBLCTOHI. Order counts too, as the cases
    // share one installation: the first ends by deleting account 110510, so 1105 has to be kept by
    // its other sub-accounts, and later lines still name 110510 although its master row is gone.
    const WindowCase cases[] = {
        {"account with a line and a December balance",
         window<TfmPuc>,
         "TBLKONCB",
         "CDGOCTA",
         "110510",
         {},
         {{"TBLKONTR", {"CDGOCTA", "FNTEMVK", "CBTEMVK", "VRDBMVK"}, {"110510", "01", "000001", 1500000.0}},
          {"TBLKONHI", {"CDGOCTA", "SALDO"}, {"110510", 1500000.0}}}},
        {"group account with its sub-accounts", window<TfmPuc>, "TBLKONCB", "CDGOCTA", "1105", {}, {}},
        {"cost centre on a line and in its history",
         window<TfmCCosto>,
         "TBLCTOCB",
         "CDGOCCTO",
         "001",
         {},
         {{"TBLKONTR", {"CDGOCTA", "CDGOCCTO"}, {"110510", "001"}},
          {"TBLCTOHI", {"CDGOCTA", "CDGOCTO", "SALDO"}, {"110510", "001", 1500000.0}}}},
        {"third party on a line and in its history",
         window<TfmTerceros>,
         "TBLKONTC",
         "NITBTCR",
         "900555111",
         {},
         {{"TBLKONTR", {"CDGOCTA", "NITBMVK"}, {"110510", "900555111"}},
          {"TBLKONTH", {"CDGOCTA", "NITBCTA", "SALDO"}, {"110510", "900555111", 200.0}}}},
        {"analysis code on a line",
         window<TfmAuxiliares>,
         "TBLANACB",
         "CDGOANA",
         "P1",
         {{"TBLANACB", {"CDGOANA", "DESCANA"}, {"P1", "PROYECTO NORTE"}}},
         {{"TBLKONTR", {"CDGOCTA", "CDGOANA"}, {"110510", "P1"}}}},
        {"document source of a voucher",
         window<TfmDctosValidos>,
         "TBLPARFT",
         "CDGOFTE",
         "01",
         {},
         {{"TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT"}, {"01", "", "000001"}},
          {"TBLKONTR", {"CDGOCTA", "FNTEMVK", "CBTEMVK"}, {"110510", "01", "000001"}}}},
        {"department of a third party",
         window<TfmDepartamento>,
         "TBLDEPTO",
         "DEPTO",
         "08",
         {{"TBLDEPTO", {"DEPTO", "NOMBRE"}, {"08", "ATLANTICO"}}},
         {{"TBLKONTC", {"NITBTCR", "BENETCR", "DPTO"}, {"800111222", "COMERCIAL DEL NORTE", "08"}}}},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The master row first, then the rows that carry it, and both before the window opens its
        // tables.
        for (const Row& r : c.own)
            add(r);
        for (const Row& r : c.children)
            add(r);
        const QString table = QString::fromLatin1(c.masterTable);
        const QString key = QString::fromLatin1(c.keyField);
        const QString code = QString::fromLatin1(c.code);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, key);

        std::unique_ptr<TfmMaestroSimple> form = c.open();
        ASSERT_TRUE(form->Create());
        form->show();
        // Delete and Edit act on the current row, so a failed locate must end the test here; going
        // on would try them on some other record.
        ASSERT_TRUE(form->tblMaestro->locate(key, code));
        // Drops what opening the window may have shown, so that the list compared below belongs to
        // the Delete alone.
        dialogs.clear();
        form->DBNavigator1->btnClick(DBNavigator::Delete);
        // The whole list is compared: a second dialog would fail this as much as a missing
        // refusal.
        EXPECT_EQ(dialogs.texts(), QStringList{kRefused});
        EXPECT_EQ(count(year(), sql, {code}), 1);
        // A carried row can still be edited; just its key is locked. The state is asserted first,
        // because the read-only flag is of interest only while the row is really in Edit.
        form->DBNavigator1->btnClick(DBNavigator::Edit);
        ASSERT_EQ(form->tblMaestro->state(), DatasetState::Edit);
        EXPECT_TRUE(form->tblMaestro->fieldByName(key)->readOnly());
        form->DBNavigator1->btnClick(DBNavigator::Cancel);
        if (c.children.isEmpty())
            continue; // kept by rows of the demo itself

        // The window stays open while the rows go, so the next Edit and Delete must look for
        // references again and not keep their earlier answer.
        for (const Row& r : c.children)
            remove(r);
        dialogs.clear();
        form->DBNavigator1->btnClick(DBNavigator::Edit);
        EXPECT_FALSE(form->tblMaestro->fieldByName(key)->readOnly());
        // Leaves Edit before Delete is pressed, so the deletion starts from a row with nothing
        // pending.
        form->DBNavigator1->btnClick(DBNavigator::Cancel);
        form->DBNavigator1->btnClick(DBNavigator::Delete);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(count(year(), sql, {code}), 0);
    }
}

// The balances page of a master deletes a history row without balances,
// but not while voucher lines post to the account and code it stands for.
TEST_F(DemoReferences, HistoryRowWithLinesIsKeptOnTheBalancesPage)
{
    ASSERT_TRUE(demoMade);
    // Written once for the analysis code case; the third party 900555111 and cost centre 001 of
    // the other cases are expected in the demo.
    add({"TBLANACB", {"CDGOANA", "DESCANA"}, {"P1", "PROYECTO NORTE"}});
    // The history row and the line must name the same account and code, under whatever column
    // names their tables use. In history.fields the account comes first and the code second, since
    // the count below takes them by position.
    struct HistoryCase
    {
        const char* name;
        std::function<std::unique_ptr<TfmMaestroSaldos>()> open;
        const char* keyField;
        const char* code;
        Row history;
        Row line;
    };
    const HistoryCase cases[] = {
        {"third party",
         [] { return std::make_unique<TfmTerceros>(); },
         "NITBTCR",
         "900555111",
         {"TBLKONTH", {"CDGOCTA", "NITBCTA"}, {"110510", "900555111"}},
         {"TBLKONTR", {"CDGOCTA", "NITBMVK"}, {"110510", "900555111"}}},
        {"cost centre",
         [] { return std::make_unique<TfmCCosto>(); },
         "CDGOCCTO",
         "001",
         {"TBLCTOHI", {"CDGOCTA", "CDGOCTO"}, {"110510", "001"}},
         {"TBLKONTR", {"CDGOCTA", "CDGOCCTO"}, {"110510", "001"}}},
        {"analysis code",
         [] { return std::make_unique<TfmAuxiliares>(); },
         "CDGOANA",
         "P1",
         {"TBLANAHI", {"CDGOCTA", "CDGOANA"}, {"110510", "P1"}},
         {"TBLKONTR", {"CDGOCTA", "CDGOANA"}, {"110510", "P1"}}},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        add(c.history);
        add(c.line);
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                .arg(QString::fromLatin1(c.history.table), c.history.fields.at(0), c.history.fields.at(1));
        std::unique_ptr<TfmMaestroSaldos> form = c.open();
        ASSERT_TRUE(form->Create());
        form->show();
        ASSERT_TRUE(form->tblMaestro->locate(QString::fromLatin1(c.keyField), QString::fromLatin1(c.code)));
        // With a single balance row for this code, the current row of tblSaldos can only be the
        // one just added, and deleteRecord() below acts on it.
        ASSERT_EQ(form->tblSaldos->recordCount(), 1);
        dialogs.clear();
        // Called on the table and not through a navigator button, so the refusal reaches the test
        // as an exception besides the message.
        EXPECT_ANY_THROW(form->tblSaldos->deleteRecord());
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cuenta Tiene Transacciones")});
        EXPECT_EQ(count(year(), sql, c.history.values), 1);

        // Only the line goes. The history row stays, and deleting it through the same open window
        // must now pass without a dialog.
        remove(c.line);
        dialogs.clear();
        form->tblSaldos->deleteRecord();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(count(year(), sql, c.history.values), 0);
    }
}

// Makes an older demo out of a new one by taking relations away, then asks for the demo again on
// the same folder.
TEST_F(DemoReferences, OlderDemoGetsItsRelationsBackWhenTheDemoIsAskedFor)
{
    ASSERT_TRUE(demoMade);
    const QString all = QStringLiteral("SELECT COUNT(*) FROM ZavRefer");
    const int seeded = count(installation(), all);
    // Had the demo no relations at all, the final comparison would be 0 against 0 and prove
    // nothing.
    ASSERT_GT(seeded, 0);
    // Rows whose TPADRE is KONCB stay, so ensure() has to complete a table that is partly filled,
    // not just fill an empty one.
    installation().executeUpdate(QStringLiteral("DELETE FROM ZavRefer WHERE TPADRE <> ?"), {QStringLiteral("KONCB")});
    ASSERT_LT(count(installation(), all), seeded);

    DemoInstallation::Result result;
    QString error;
    ASSERT_TRUE(DemoInstallation::ensure(dir.path(), kDataDir, kYear, &result, &error)) << error.toStdString();
    // The installation was found and kept, not made again, so the relations came back into the
    // existing one.
    EXPECT_FALSE(result.created);
    // Equality covers both sides: a lower count means relations still missing, a higher one that
    // those left in place were written twice.
    EXPECT_EQ(count(installation(), all), seeded);
}

}  // namespace reference_protection_windows_test
