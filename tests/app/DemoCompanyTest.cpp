// The demo as the demo command makes it, on either engine: every row of its
// data is loaded, its settings files are in place, and its openings agree
// as the opening-balances window leaves them: each stock account's ledger
// opening is what its items hold by account and by warehouse, the ledger
// openings balance, the items have their unit costs and their price lists
// their sale values; and the certificates find what they need: a supplier
// whose ICA was withheld is certified with its activity and rate.
#include "app/demo/DemoCompany.h"
#include "frame/data/CsvTableLoader.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/core/PasswordHash.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "purchasing/rules/PurchaseCertificates.h"
#include "purchasing/rules/PurchasingParameters.h"
#include "support/LocaleFixture.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace demo_company_test {

using namespace zav;

namespace {

class DemoCompanyMade : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        setPasswordHashLimits({1, 0});
        DemoInstallation::Result made;
        QString error;
        ASSERT_TRUE(DemoCompany::Ensure(m_dir.path(), m_data, m_year, test::TempStore::settingsOf(engine()), &made,
                                        &error))
            << error.toStdString();
        data::Connection global;
        global.setConnectPath(installDir());
        m_yearFolder = FiscalYearSetup(global, QStringLiteral("OVERSEE")).yearFolder(DemoInstallation::CompanyCode, m_year);
        m_connection.setConnectPath(m_yearFolder);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            m_connection.disconnect();
            test::TempStore::dropServerSchemasBelow(m_dir.path());
            resetPasswordHashLimits();
        }
        test::StoreEngineTest::TearDown();
    }

    QString installDir() const { return QDir(m_dir.path()).filePath(QStringLiteral("data")); }
    data::Store& year() { return *m_connection.store(); }
    double number(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = year().execute(sql, values);
        return q.next() ? q.value(0).toDouble() : -1;
    }

    test::LocaleFixture m_locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    const QString m_data = test::sourcePath(QStringLiteral("data"));
    const int m_year = QDate::currentDate().year();
    QTemporaryDir m_dir;
    QString m_yearFolder;
    data::Connection m_connection;
};

} // namespace

TEST_P(DemoCompanyMade, CarriesItsDataWholeAndOpeningsThatAgree)
{
    // Every row of the demo's files, besides the rows a new year starts with.
    const QDir demo(QDir(m_data).filePath(QStringLiteral("demo")));
    for (const QString& file : demo.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        const QString table = QFileInfo(file).completeBaseName();
        const qsizetype rows = CsvTableLoader::read(year(), table, demo.filePath(file)).rows.size();
        EXPECT_GE(number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), rows) << table.toStdString();
    }
    for (const char* settings : {"PARAMFA.INI", "PARORDC.INI"})
        EXPECT_TRUE(QFileInfo::exists(QDir(m_yearFolder).filePath(QLatin1String(settings)))) << settings;
    EXPECT_TRUE(QFileInfo::exists(QDir(installDir()).filePath(QStringLiteral("KVO_CFG.INI"))));

    // The openings balance, and each stock account's is what its items hold.
    EXPECT_NEAR(number(QStringLiteral("SELECT SUM(SAN01) FROM TBLKONHI")), 0, 0.005);
    QSqlQuery accounts = year().execute(QStringLiteral("SELECT CDGOCTA, SAN01 FROM TBLKONHI WHERE CDGOCTA IN "
                                                       "(SELECT CDGOCTA FROM TBLPARWH)"));
    int stockAccounts = 0;
    while (accounts.next()) {
        ++stockAccounts;
        const QString account = accounts.value(0).toString().trimmed();
        SCOPED_TRACE(account.toStdString());
        const double opening = accounts.value(1).toDouble();
        EXPECT_GT(opening, 0);
        EXPECT_NEAR(number(QStringLiteral("SELECT SUM(SANV01) FROM TBLINVHI WHERE CDGOCTA = ?"), {account}), opening,
                    0.005);
        EXPECT_NEAR(number(QStringLiteral("SELECT SUM(H.SANV01) FROM TBLINVHB H, TBLPARWH W WHERE H.BDGAMIN = "
                                          "W.CDGOWHS AND W.CDGOCTA = ?"),
                           {account}),
                    opening, 0.005);
        EXPECT_NEAR(number(QStringLiteral("SELECT SUM(SALDOV) FROM TBLINVHI WHERE CDGOCTA = ?"), {account}), opening,
                    0.005);
    }
    EXPECT_EQ(stockAccounts, 2) << "both warehouses hold stock";
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB WHERE SANU01 > 0 AND NOT (VUCOSTO01 > 0)")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM TBLINVLP WHERE NOT (VLRVTA01 > 0)")), 0);
}

TEST_P(DemoCompanyMade, CertifiesTheIcaWithheldFromItsSuppliers)
{
    // Every supplier the ICA is withheld from has an activity with its rate.
    QSqlQuery subject = year().execute(QStringLiteral("SELECT P.CDGOPRV, A.PORCICA FROM TBLPRVCB P LEFT JOIN "
                                                      "TBLKONTC T ON T.NITBTCR = P.NUIDMPR LEFT JOIN TBLACTEC A ON "
                                                      "A.CDGOACT = T.CDGOACT WHERE P.RTE_ICA = ?"),
                                       {true});
    int suppliers = 0;
    while (subject.next()) {
        ++suppliers;
        EXPECT_GT(subject.value(1).toDouble(), 0) << subject.value(0).toString().toStdString();
    }
    EXPECT_GT(suppliers, 0);

    // The ICA a receipt withheld from P002 (NIT 860045123), at its 0,966 %.
    const std::optional<ParametrosOrdc> parameters = PurchasingParameters::ReadFile(m_yearFolder);
    ASSERT_TRUE(parameters);
    const QString account = parameters->IcaWithheld.creditAccount.trimmed();
    const QDate day(m_year, 12, 5);
    {
        data::BulkInsert line(year(), QStringLiteral("TBLKONTR"),
                              {QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"),
                               QStringLiteral("CDGOCTA"), QStringLiteral("NITBMVK"), QStringLiteral("FECHMVK"),
                               QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK"), QStringLiteral("ORITMVK")});
        line.add({QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("500001"), account,
                  QStringLiteral("860045123"), day, 0.0, 9759.11, QStringLiteral("11")});
        line.finish();
    }
    data::Connection global;
    global.setConnectPath(installDir());
    const std::optional<PurchaseCertificates::Certificate> certificate = PurchaseCertificates::IcaCertificate(
        m_connection, &global, {QStringLiteral("860045123"), QDate(m_year, 1, 1), QDate(m_year, 12, 31)}, account);
    ASSERT_TRUE(certificate);
    EXPECT_TRUE(certificate->printed) << certificate->missing.toStdString();
    EXPECT_TRUE(certificate->warnings.isEmpty()) << certificate->warnings.join(u'\n').toStdString();
    EXPECT_FALSE(certificate->activityName.isEmpty());
    EXPECT_DOUBLE_EQ(certificate->activityRate, 0.966);
    ASSERT_EQ(certificate->lines.size(), 1);
    EXPECT_NEAR(certificate->lines[0].withheld, 9759.11, 0.005);
    EXPECT_NEAR(certificate->lines[0].base, 1010259.83, 0.005);
}

ZAV_INSTANTIATE_ENGINE_SUITE(DemoCompanyMade);

} // namespace demo_company_test
