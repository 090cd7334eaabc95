// Companies and fiscal years on disk: a year's folder with every company-year
// table of the dictionary and the reserved sources, and deletes that remove
// the data before the row and stay out of a year someone works in.
#include "frame/data/FiscalYearSetup.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "support/LockPeer.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace fiscal_year_setup_test {

using namespace zav;
using zav::test::LockPeer;
using zav::test::ScriptedDialogs;
using zav::test::TempStore;

namespace {

// Runs FiscalYearSetup on a temporary store and checks the outcome from outside: by SQL on the
// global store, by looking for folders on disk and by opening the year's folder as a store of its
// own. The fixture leaves one company and no year, so each test first adds 2006 itself. Refusals
// are checked by the false return, by the text the scripted dialogs collected and by the data
// still being there.
int count(data::Store& store, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = store.execute(sql, values);
    // A query without a row gives -1, so a missing record cannot pass for a count of 0.
    return q.next() ? q.value(0).toInt() : -1;
}

// An installation folder with the real dictionary and one company.
class FiscalYearSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::DictionaryInstaller::install(*global.store(),
                                           QDir(zav::test::sourceDir()).filePath(QStringLiteral("data/dictionary")));
        // A fatal failure here keeps the test body from running, so no test starts without its
        // company.
        ASSERT_TRUE(setup.addCompany({{QStringLiteral("CODI_EMPRE"), QStringLiteral("000001")},
                                      {QStringLiteral("EMPRESA"), QStringLiteral("PRUEBAS LTDA")}}));
    }

    FiscalYearDef year2006() const
    {
        FiscalYearDef def;
        def.companyCode = QStringLiteral("000001");
        def.year = 2006;
        def.primaryCode = QStringLiteral("P");
        def.primaryName = QStringLiteral("PESOS");
        def.primarySymbol = QStringLiteral("$");
        return def;
    }

    int yearRows() { return count(*global.store(), QStringLiteral("SELECT COUNT(*) FROM ZavEjerc WHERE YEAR = 2006")); }

    ScriptedDialogs dialogs;
    // Must stay above setup, whose initializer calls global.connection(): members are built in
    // declaration order and destroyed in reverse.
    TempStore global;
    // A user name with a quote: it reaches the sources as a bound value.
    FiscalYearSetup setup{global.connection(), QStringLiteral("O'HARA")};
};

TEST_F(FiscalYearSetupTest, NewYearHoldsEveryDictionaryTableAndTheReservedSourcesWithThirteenCounters)
{
    ASSERT_TRUE(setup.addFiscalYear(year2006()));
    // The path is spelled out by hand so that yearFolder is compared with something it did not
    // compute.
    const QString folder = QDir(global.path()).filePath(QStringLiteral("000001/MVTO2006"));
    EXPECT_EQ(setup.yearFolder(QStringLiteral("000001"), 2006), folder);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(yearRows(), 1);

    auto year = data::Store::open(folder);
    QSqlQuery q = global.store()->execute(QStringLiteral("SELECT DISTINCT MAESTRO FROM ZAVSTRUC"));
    int tables = 0;
    while (q.next()) {
        ++tables;
        EXPECT_TRUE(year->hasTable(q.value(0).toString())) << q.value(0).toString().toStdString();
    }
    // Without a lower bound, an empty dictionary would skip the loop and pass.
    EXPECT_GT(tables, 10);

    EXPECT_EQ(
        count(*year, QStringLiteral("SELECT COUNT(*) FROM TBLPARFT WHERE USERFTE = 'O''HARA' AND TIPOCONS = '2'")), 5);
    // Here count returns the CLASFTE value itself, not a number of rows; a source that is absent
    // would give -1.
    EXPECT_EQ(count(*year, QStringLiteral("SELECT CLASFTE FROM TBLPARFT WHERE CDGOFTE = '21'")), 21);
    EXPECT_EQ(count(*year, QStringLiteral("SELECT CLASFTE FROM TBLPARFT WHERE CDGOFTE = '55'")), 2);
    for (const char* source : {"21", "22", "AI", "CC", "55"}) {
        EXPECT_EQ(
            count(*year,
                  QStringLiteral("SELECT COUNT(DISTINCT MES) FROM TBLFTEHI WHERE CDGOFTE = ? AND MES BETWEEN 1 AND 13"),
                  {QString::fromUtf8(source)}),
            13)
            << source;
    }
    // Five sources with 13 months each make 65 rows. As the loop found 13 distinct months for each
    // source, this total leaves no room for a duplicate or a further source.
    EXPECT_EQ(count(*year, QStringLiteral("SELECT COUNT(*) FROM TBLFTEHI")), 65);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(FiscalYearSetupTest, ExistingYearIsRefusedAndNothingIsSaved)
{
    ASSERT_TRUE(setup.addFiscalYear(year2006()));
    EXPECT_FALSE(setup.addFiscalYear(year2006()));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Periodo Contable ya Existe \r") +
                              setup.yearFolder(QStringLiteral("000001"), 2006)));
    EXPECT_EQ(yearRows(), 1);
}

TEST_F(FiscalYearSetupTest, YearInUseByAnotherProcessIsNotDeletedAndCanBeDeletedOnceFree)
{
    ASSERT_TRUE(setup.addFiscalYear(year2006()));
    const QString folder = setup.yearFolder(QStringLiteral("000001"), 2006);

    LockPeer peer(global.engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-shared"), folder, QStringLiteral("ANA")}));
    // The delete must wait for this line, or it could run before the other process holds the year.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    EXPECT_FALSE(setup.deleteFiscalYear(QStringLiteral("000001"), 2006));
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("en uso por otro usuario")));
    // The refusal has to come before anything is removed, so both a table and the row are looked
    // for.
    EXPECT_TRUE(data::Store::open(folder)->hasTable(QStringLiteral("TBLPARFT")));
    EXPECT_EQ(yearRows(), 1);

    peer.kill();
    // The same call now succeeds, which shows that the peer's hold ended with its process and that
    // the refused attempt left nothing blocking.
    EXPECT_TRUE(setup.deleteFiscalYear(QStringLiteral("000001"), 2006));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(yearRows(), 0);
    EXPECT_TRUE(setup.addFiscalYear(year2006())) << "a deleted year can be created again";
}

TEST_F(FiscalYearSetupTest, CompanyWithYearsIsKeptUntilItsYearsAreDeleted)
{
    ASSERT_TRUE(setup.addFiscalYear(year2006()));
    EXPECT_FALSE(setup.deleteCompany(QStringLiteral("000001")));
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("Empresa posee información de años contables")));

    ASSERT_TRUE(setup.deleteFiscalYear(QStringLiteral("000001"), 2006));
    EXPECT_TRUE(setup.deleteCompany(QStringLiteral("000001")));
    EXPECT_FALSE(QFileInfo::exists(setup.companyFolder(QStringLiteral("000001"))));
    // No filter is needed, since the fixture added the only company.
    EXPECT_EQ(count(*global.store(), QStringLiteral("SELECT COUNT(*) FROM zavempre")), 0);
}

} // namespace

}  // namespace fiscal_year_setup_test
