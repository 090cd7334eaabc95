// The customer master's rules on a real company-year: the third party that
// mirrors a customer, the year's invoices, sales and cost recounted from
// invoices and returns, and the credit line's term and limit checks.
#include "partners/rules/CustomerRules.h"

#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/LockPeer.h"
#include "support/WriteRefusal.h"

#include <gtest/gtest.h>

namespace zav::test::customer_rules_test {
namespace {

class CustomerRulesData : public LedgerFixture
{
protected:
    CustomerRulesData()
    {
        ts.createTables(dictionaryFile(QStringLiteral("company"), QStringLiteral("TBLFACCB")) + QLatin1Char('\n') +
                        dictionaryFile(QStringLiteral("company"), QStringLiteral("TBLDEVCB")));
        ts.insertRows(QStringLiteral("TBLKONTC"),
                      {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR"), QStringLiteral("DIRECCION"),
                       QStringLiteral("TELEFONO"), QStringLiteral("USERTCR"), QStringLiteral("CDGOACT")},
                      {{"800100200", "NOMBRE ANTERIOR", "CALLE VIEJA 1", "1111111", "PEDRO", "0111"},
                       {"900555666", "OTRO TERCERO", "CARRERA 9", "2222222", "PEDRO", ""}});
        thirdParties = ts.openTable(QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    }

    QVariantList thirdParty(const QString& taxId)
    {
        QSqlQuery q = ts.store()->execute(
            QStringLiteral("SELECT BENETCR, DIRECCION, TELEFONO, USERTCR, CDGOACT FROM TBLKONTC WHERE NITBTCR = ?"),
            {taxId});
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    }
    int thirdPartyRows() { return count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTC")); }

    std::unique_ptr<data::Table> thirdParties;
};

// The customer's tax id names its third party: a new one is created, an
// existing one takes the customer's name, address and telephone and keeps
// what the customer does not give (its economic activity).
struct SyncCase
{
    const char* name;
    CustomerThirdParty customer;
    bool created;
    int rowsAfter;
    QVariantList stored; // BENETCR, DIRECCION, TELEFONO, USERTCR, CDGOACT
};

TEST_F(CustomerRulesData, ThirdPartyIsCreatedOrUpdatedByTaxId)
{
    const SyncCase cases[] = {
        {"NewTaxIdCreates",
         {QStringLiteral("71222333"), QStringLiteral("FERRETERIA LA 14"), QStringLiteral("CALLE 14 # 5-20"),
          QStringLiteral("3105551234"), QStringLiteral("ANA")},
         true,
         3,
         {"FERRETERIA LA 14", "CALLE 14 # 5-20", "3105551234", "ANA", ""}},
        {"ExistingTaxIdIsUpdated",
         {QStringLiteral("800100200"), QStringLiteral("DISTRIBUIDORA NUEVA"), QStringLiteral("AV 68 # 1-10"),
          QStringLiteral("6014445566"), QStringLiteral("ANA")},
         false,
         3,
         {"DISTRIBUIDORA NUEVA", "AV 68 # 1-10", "6014445566", "ANA", "0111"}},
        // The tax id as the customer field keeps it (trailing blanks) is the
        // same third party, not a second one.
        {"TrailingBlanksNameTheSameThirdParty",
         {QStringLiteral("900555666   "), QStringLiteral("OTRO TERCERO SAS"), QStringLiteral("CARRERA 9"),
          QStringLiteral("2222222"), QStringLiteral("ANA")},
         false,
         3,
         {"OTRO TERCERO SAS", "CARRERA 9", "2222222", "ANA", ""}},
        // A name longer than the third party's column is cut to it, not refused.
        {"LongNameIsCutToTheColumn",
         {QStringLiteral("71222333"), QStringLiteral("COMERCIALIZADORA INTERNACIONAL DEL"),
          QStringLiteral("CALLE 14 # 5-20"), QStringLiteral("3105551234"), QStringLiteral("ANA")},
         false,
         3,
         {"COMERCIALIZADORA INTERNACIONAL D", "CALLE 14 # 5-20", "3105551234", "ANA", ""}},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ThirdPartySyncResult result = CustomerRules::SyncCustomerThirdParty(*thirdParties, c.customer);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(result.created, c.created);
        EXPECT_FALSE(thirdParties->isEditing());
        EXPECT_EQ(thirdPartyRows(), c.rowsAfter);
        EXPECT_EQ(thirdParty(c.customer.taxId.trimmed()), c.stored);
        EXPECT_EQ(thirdParties->fieldByName(QStringLiteral("NITBTCR"))->asString(), c.customer.taxId.trimmed());
    }
}

TEST_F(CustomerRulesData, ThirdPartyHeldByAnotherUserIsReportedAndLeftAsItWas)
{
    ASSERT_TRUE(thirdParties->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100200")));
    LockPeer peer(ts.engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-row"), ts.path(), QStringLiteral("TBLKONTC"),
                            QString::number(thirdParties->recNo()), QStringLiteral("0")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    const CustomerThirdParty customer{QStringLiteral("800100200"), QStringLiteral("DISTRIBUIDORA NUEVA"),
                                      QStringLiteral("AV 68"), QStringLiteral("6014445566")};
    // The table's own edit-error handler is asked (the window's asks the
    // user to retry or give up); giving up is a failure without a cause.
    int asked = 0;
    thirdParties->onEditError = [&](data::Dataset&, const data::DataError&) {
        ++asked;
        return data::EditErrorAction::Abort;
    };
    ThirdPartySyncResult result = CustomerRules::SyncCustomerThirdParty(*thirdParties, customer);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("No se pudo actualizar el tercero 800100200 del cliente."));
    EXPECT_FALSE(thirdParties->isEditing());

    // Without a handler the lock error itself is the cause.
    thirdParties->onEditError = nullptr;
    result = CustomerRules::SyncCustomerThirdParty(*thirdParties, customer);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("No se pudo actualizar el tercero 800100200 del cliente.\n")))
        << result.error.toStdString();
    EXPECT_FALSE(thirdParties->isEditing());
    EXPECT_EQ(thirdParty(QStringLiteral("800100200")).value(0).toString(), QStringLiteral("NOMBRE ANTERIOR"));

    // Once the other user lets go, the same call goes through.
    peer.kill();
    EXPECT_TRUE(CustomerRules::SyncCustomerThirdParty(*thirdParties, {QStringLiteral("800100200"),
                                                                      QStringLiteral("DISTRIBUIDORA NUEVA"),
                                                                      QStringLiteral("AV 68"), QStringLiteral("1")})
                    .ok);
}

TEST_F(CustomerRulesData, FailedWriteIsReportedWithTheEngineMessageAndStoresNothing)
{
    // The database refuses every new third party.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_third_parties"), QStringLiteral("INSERT"), QStringLiteral("ZAV_T_TBLKONTC"));
    const ThirdPartySyncResult result = CustomerRules::SyncCustomerThirdParty(
        *thirdParties, {QStringLiteral("71222333"), QStringLiteral("FERRETERIA LA 14"), {}, {}});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("No se pudo actualizar el tercero 71222333 del cliente.\n")));
    EXPECT_TRUE(result.error.contains(QStringLiteral("disco lleno"))) << result.error.toStdString();
    EXPECT_FALSE(thirdParties->isEditing());
    EXPECT_EQ(thirdPartyRows(), 2);
}

TEST_F(CustomerRulesData, RefusedSyncsWriteNothing)
{
    // A blank tax id would give a third party nobody can name.
    ThirdPartySyncResult result = CustomerRules::SyncCustomerThirdParty(
        *thirdParties, {QStringLiteral("   "), QStringLiteral("SIN NIT"), {}, {}});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(thirdPartyRows(), 2);

    // The routine that opens its own table reports a folder without it.
    // The server also keeps a view by the table's plain name on it.
    ts.store()->execute(QStringLiteral("DROP TABLE ZAV_T_TBLKONTC") +
                        (ts.engine() == data::Dialect::Engine::Postgres ? QStringLiteral(" CASCADE") : QString()));
    result = CustomerRules::SyncCustomerThirdParty(ts.connection(),
                                                   {QStringLiteral("71222333"), QStringLiteral("X"), {}, {}});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("No se Puede Abrir la Tabla: TBLKONTC\n")))
        << result.error.toStdString();
}

TEST_F(CustomerRulesData, ConnectionSyncCreatesTheThirdParty)
{
    const ThirdPartySyncResult result =
        CustomerRules::SyncCustomerThirdParty(local(), {QStringLiteral("71222333"), QStringLiteral("FERRETERIA LA 14"),
                                                        QStringLiteral("CALLE 14"), QStringLiteral("3105551234")});
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.created);
    EXPECT_EQ(thirdParty(QStringLiteral("71222333")).value(0).toString(), QStringLiteral("FERRETERIA LA 14"));
}

// Invoices and returns of 2006 and of the years around it: only the year's
// own count, with the first and last day included.
TEST_F(CustomerRulesData, AnnualSalesAreTheYearsInvoicesLessItsReturns)
{
    ts.insertRows(QStringLiteral("TBLFACCB"),
                  {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                   QStringLiteral("CDGOCLI"), QStringLiteral("FECHFAC"), QStringLiteral("SUBTFAC"),
                   QStringLiteral("COSTFAC")},
                  {{"46", "01", "100001", "C001", QDate(2006, 1, 1), 1000.0, 600.0},
                   {"46", "12", "100002", "C001", QDate(2006, 12, 31), 500.5, 300.25},
                   {"46", "12", "100003", "C001", QDate(2005, 12, 31), 9999.0, 9999.0},
                   {"46", "01", "100004", "C001", QDate(2007, 1, 1), 8888.0, 8888.0},
                   {"46", "06", "100005", "C003", QDate(2006, 6, 15), 200.0, 120.0}});
    ts.insertRows(QStringLiteral("TBLDEVCB"),
                  {QStringLiteral("FUENTE"), QStringLiteral("PREFIJO"), QStringLiteral("CBNTE"),
                   QStringLiteral("CDGOCLI"), QStringLiteral("FECHA"), QStringLiteral("SUBTOTAL"),
                   QStringLiteral("COSTO")},
                  {{"47", "03", "000001", "C001", QDate(2006, 3, 10), 100.0, 60.0},
                   {"47", "04", "000002", "C002", QDate(2006, 4, 1), 300.0, 180.0},
                   {"47", "05", "000003", "C002", QDate(2006, 5, 1), 50.0, 30.0},
                   {"47", "01", "000004", "C003", QDate(2007, 1, 1), 200.0, 120.0}});

    const QHash<QString, AnnualSales> counted = CustomerRules::CountAnnualSales(local(), 2006);
    struct Expected
    {
        const char* customer;
        AnnualSales figures;
    };
    const Expected expected[] = {
        {"C001", {2, 1400.5, 840.25}},
        {"C002", {0, -350.0, -210.0}}, // returns only
        {"C003", {1, 200.0, 120.0}},   // its return belongs to the next year
        {"C004", {0, 0.0, 0.0}},       // nothing in the year
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.customer);
        const AnnualSales got = CustomerRules::AnnualSalesOf(counted, QString::fromLatin1(e.customer));
        EXPECT_EQ(got.invoices, e.figures.invoices);
        EXPECT_DOUBLE_EQ(got.sales, e.figures.sales);
        EXPECT_DOUBLE_EQ(got.cost, e.figures.cost);
    }
    EXPECT_EQ(counted.size(), 3);

    // An empty year counts nothing.
    EXPECT_TRUE(CustomerRules::CountAnnualSales(local(), 2004).isEmpty());
}

TEST(CustomerCreditLine, TermUpToTheKindsMaximumIsAccepted)
{
    struct TermCase
    {
        int term, maximum;
        const char* error;
    };
    const TermCase cases[] = {
        {30, 30, ""},
        {31, 30, "No se  puede otorgar un plazo mayor a 30 dias"},
        {0, 30, ""},
        {0, 0, ""},
        {1, 0, "No se  puede otorgar un plazo mayor a 0 dias"},
        {-1, 30, "El plazo no puede ser negativo"},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.term << " of " << c.maximum);
        EXPECT_EQ(CustomerRules::CreditTermError(c.term, c.maximum).toStdString(), c.error);
    }
}

TEST(CustomerCreditLine, GivenLimitMustBeAboveZeroAtTheCompanysDecimals)
{
    const char* refused = "El monto debe ser mayor que cero";
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant(0.0), refused},   {QVariant(-5.0), refused},
        {QVariant(0.004), refused}, // stored as 0.00
        {QVariant(0.01), ""},       {QVariant(1500000.0), ""},
        {QVariant(), ""}, // empty: the required-field check refuses it
        {QVariant(QString()), ""},
    };
    for (const auto& [limit, error] : cases) {
        SCOPED_TRACE(limit.toString().toStdString());
        EXPECT_EQ(CustomerRules::CreditLimitError(limit, 2).toStdString(), error);
    }
}

} // namespace
} // namespace zav::test
