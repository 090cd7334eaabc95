// Another company-year reached through its locator: the folder the
// companies window gives it, a year made by an earlier program brought up to
// the installation's dictionary before its connection is handed out (as the
// session does for its own year), and a year with no folder refused.
#include "frame/data/CompanyYearLocator.h"

#include "frame/data/FiscalYearSetup.h"
#include "frame/data/InstallationUpdate.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "support/OlderProgramData.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <gtest/gtest.h>

namespace company_year_locator_test {

using namespace zav;

class CompanyYearLocatorTest : public test::StoreEngineTest
{
};

TEST_P(CompanyYearLocatorTest, AnOlderYearIsBroughtUpBeforeItsConnectionIsHandedOut)
{
    // The statements' tables came after the year was made.
    test::OlderProgramData older;
    ASSERT_TRUE(older.ok()) << older.error().toStdString();
    ASSERT_TRUE(older.removeTable(QStringLiteral("company"), QStringLiteral("TBLBALAN")));
    test::TestInstallation inst(QStringLiteral("CLAVE"), older.path());
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    ASSERT_TRUE(inst.addCompanyYear(QStringLiteral("000002"), 2023));
    const QString folder =
        FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("000002"), 2023);
    ASSERT_FALSE(data::Store::open(folder)->hasTable(QStringLiteral("TBLBALAN")));
    InstallationUpdate::Run(*inst.global().store(), test::sourcePath(QStringLiteral("data")), 5000);

    CompanyYearLocator other(inst.global(), QStringLiteral("000002"), 2023);
    EXPECT_EQ(QDir(other.folder()).absolutePath(), QDir(folder).absolutePath());
    ASSERT_TRUE(other.exists());
    data::Connection& year = other.connection();
    year.store()->reloadCatalog();
    EXPECT_TRUE(year.store()->hasTable(QStringLiteral("TBLBALAN")));
    EXPECT_EQ(QDir(year.path()).absolutePath(), QDir(folder).absolutePath());

    // A year the company does not have.
    CompanyYearLocator missing(inst.global(), QStringLiteral("000002"), 2022);
    EXPECT_FALSE(missing.exists());
    EXPECT_THROW(missing.connection(), data::DataError);
}

ZAV_INSTANTIATE_ENGINE_SUITE(CompanyYearLocatorTest);

} // namespace company_year_locator_test
