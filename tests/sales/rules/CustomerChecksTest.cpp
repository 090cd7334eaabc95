// What a sales document asks about its customer: the credit line's limit
// against the balance in that line, the overdue balance of a customer on
// hold or marked not to be sold to, the balance column of the session month,
// and authorisation numbers that are spent once, by one document only; the
// credit line an invoice's line is saved against through the rules.
#include "sales/rules/CustomerChecks.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesRulesFixture.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QProcessEnvironment>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <iostream>

namespace customer_checks_test {

using namespace zav;
using namespace zav::sales;

QString checksDictionary()
{
    // The four tables hold the customers, their credit lines, their open documents and the
    // authorisations. A check that reads a table left out of the dictionary meets a failed read,
    // which a later test brings about on purpose with a store of TBLCLICB alone.
    return test::companyTables({"TBLCLICB", "TBLCLILC", "TBLCLIFC", "TBLAUTORIZ"});
}

// The day is fixed so that due dates can be placed around it. The peer process further down uses
// the same constant, so it looks for its numbers under the day the parent stored them with.
const QDate kToday(2024, 3, 15);

// Each test gets a store of its own on the engine it is parameterised with, so the rows of one
// test cannot count in the balances of another. The helpers write rows straight into the tables,
// without going through the rules under test.
class CustomerChecks : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself. Without the return a
        // store would be made for a skipped engine; with it store stays null, which the reset in
        // TearDown accepts.
        if (IsSkipped())
            return;
        store = std::make_unique<test::TempStore>(engine(), checksDictionary());
    }
    void TearDown() override
    {
        // The store goes before the base class tears down, the reverse of the order in which SetUp
        // built them.
        store.reset();
        test::StoreEngineTest::TearDown();
    }
    data::Connection* connection() { return &store->connection(); }

    void customer(const QString& code, bool limitApplies, bool onHold = false, bool doNotSell = false)
    {
        // VAL_CUPO decides whether the credit limit is applied, HOLD whether an overdue balance
        // brings a message, and NOVTMCL whether the sale is refused.
        store->insertRows(QStringLiteral("TBLCLICB"), {"CDGOCLI", "NOMBCLI", "VAL_CUPO", "HOLD", "NOVTMCL"},
                          {QVariantList{code, QString(QStringLiteral("CLIENTE ") + code), limitApplies, onHold, doNotSell}});
    }
    // An open document whose balance at the end of March (SAN04), of the
    // year (SALDO) and of the closing period (CLOSE) differ, so the column
    // read shows.
    void openDocument(const QString& customer, const QString& account, const QString& paymentForm,
                      const QDate& due, double endOfMarch, double endOfYear = 0, double closing = 0)
    {
        // The counter is static, so every document gets a different NUDOMFC, also across the tests
        // of one run, and callers need not number them.
        static int number = 0;
        // SAN12 takes the same amount as SAN04, so a read for month 11 finds the March figure. A
        // test that must tell those two columns apart needs a further argument here.
        store->insertRows(QStringLiteral("TBLCLIFC"),
                          {"CDGOCLI", "CODKMFC", "FMPGMFC", "VCTOMFC", "NUDOMFC", "SAN04", "SAN12", "SALDO", "CLOSE"},
                          {QVariantList{customer, account, paymentForm, due, QString::number(++number), endOfMarch,
                                        endOfMarch, endOfYear, closing}});
    }
    void authorization(const QString& customer, const QDate& date, const QString& number,
                       const QString& used = QString())
    {
        // The argument used goes to CAC: left out, the number is pending; with "*" it counts as
        // spent already. USUARIO, TIPO and HORA are the same in every row, so the tests tell rows
        // apart by customer, day, number and CAC.
        store->insertRows(QStringLiteral("TBLAUTORIZ"), {"USUARIO", "CLIENTE", "FECHA", "TIPO", "HORA", "CAC", "NUMERO"},
                          {QVariantList{QStringLiteral("JEFE"), customer, date, QStringLiteral("01"),
                                        QStringLiteral("101500"), used, number}});
    }

    std::unique_ptr<test::TempStore> store;
};

TEST_P(CustomerChecks, TheCreditLineRefusesWhatPassesItsLimit)
{
    customer(QStringLiteral("C1"), true);
    customer(QStringLiteral("C2"), false);
    store->insertRows(QStringLiteral("TBLCLILC"), {"CDGOCLI", "CDGOLIN", "VRCPMLC"},
                      {QVariantList{QStringLiteral("C1"), QStringLiteral("02"), 1000000.0}});
    // The balance in the line: only the customer's documents of that account
    // and payment form count.
    openDocument(QStringLiteral("C1"), QStringLiteral("1305"), QStringLiteral("02"), kToday, 500000);
    // This document falls due in thirty days and still counts: the credit balance takes what is
    // owed whether or not it is due, so 500000 + 300000 gives 800000.
    openDocument(QStringLiteral("C1"), QStringLiteral("1305"), QStringLiteral("02"), kToday.addDays(30), 300000);
    // This row and the next two each differ from the counted ones in one key: the account, the
    // payment form, then the customer. A filter that was dropped would add 999 to the balance.
    openDocument(QStringLiteral("C1"), QStringLiteral("1310"), QStringLiteral("02"), kToday, 999);
    openDocument(QStringLiteral("C1"), QStringLiteral("1305"), QStringLiteral("03"), kToday, 999);
    openDocument(QStringLiteral("C2"), QStringLiteral("1305"), QStringLiteral("02"), kToday, 999);
    const CustomerBalance balance =
        CustomerCreditBalance(connection(), QStringLiteral("C1"), QStringLiteral("1305"), QStringLiteral("02"), 3);
    EXPECT_TRUE(balance.error.isEmpty()) << balance.error.toStdString();
    EXPECT_DOUBLE_EQ(balance.value, 800000);

    // The check formats amounts through the function it is given. Without decimals or separators
    // the expected text can hold a bare 200000.
    const auto plain = [](double v) { return QString::number(v, 'f', 0); };
    struct Case
    {
        const char* name;
        const char* customer;
        const char* line;
        double document;
        bool accepted;
        QString message;
    };
    // The check gets the balance with the document already in it. 800000 + 300000 passes 1000000
    // and is refused, and the message tells what was left before the document, 1000000 - 800000 =
    // 200000. 800000 + 200000 equals the limit and is accepted. A missing credit line refuses even
    // a document of 1, but only for a customer whose limit applies; a customer without a row is
    // accepted.
    const Case cases[] = {
        {"over the limit", "C1", "02", 300000, false,
         QString::fromUtf8("El sistema ha validado el cupo del cliente para la línea 02\r\n"
                           "El cupo actual del cliente es de :  200000")},
        {"up to the limit", "C1", "02", 200000, true, {}},
        {"no credit-line row", "C1", "05", 1, false,
         QString::fromUtf8("Cliente sin cupo asignado para la línea de crédito 05")},
        {"limit not applied", "C2", "09", 5000000, true, {}},
        {"unknown customer", "C9", "02", 5000000, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CustomerCheck check = CheckCreditLine(connection(), QString::fromLatin1(c.customer),
                                                    QString::fromLatin1(c.line), c.document + balance.value,
                                                    c.document, plain);
        EXPECT_EQ(check.accepted, c.accepted);
        // An accepted case must give no message: joining an empty list yields an empty text, which
        // equals the default message of the case.
        EXPECT_EQ(check.messages.join(u'|'), c.message);
    }
}

TEST_P(CustomerChecks, TheOverdueCheckTellsAndRefusesByTheCustomersFlags)
{
    // H0 and H1 are on hold, N1 is on hold and not to be sold to, and N0 is only not to be sold
    // to. The second argument stays false, since the limit plays no part here.
    customer(QStringLiteral("H0"), false, true);
    customer(QStringLiteral("H1"), false, true);
    customer(QStringLiteral("N1"), false, true, true);
    customer(QStringLiteral("N0"), false, false, true);
    // Due today and earlier count, in every account; due tomorrow does not.
    openDocument(QStringLiteral("H0"), QStringLiteral("1305"), QStringLiteral("02"), kToday.addDays(1), 700);
    openDocument(QStringLiteral("H1"), QStringLiteral("1305"), QStringLiteral("02"), kToday, 700);
    openDocument(QStringLiteral("H1"), QStringLiteral("1310"), QStringLiteral("03"), kToday.addDays(-40), 300);
    openDocument(QStringLiteral("H1"), QStringLiteral("1305"), QStringLiteral("02"), kToday.addDays(1), 5000);
    openDocument(QStringLiteral("N1"), QStringLiteral("1305"), QStringLiteral("02"), kToday, 10);
    // 700 due today and 300 due forty days ago make 1000. The 5000 due tomorrow stays out.
    EXPECT_DOUBLE_EQ(OverdueBalance(connection(), QStringLiteral("H1"), kToday, 3).value, 1000);

    struct Case
    {
        const char* customer;
        bool accepted;
        QStringList messages;
    };
    // Being on hold with an overdue balance gives a message but lets the sale through (H1); on
    // hold with nothing due says nothing (H0). The refusal comes from the other flag, with an
    // overdue balance (N1) or without one (N0). The messages are compared in order, the overdue
    // one first. XX has no customer row and passes.
    const Case cases[] = {
        {"H0", true, {}},
        {"H1", true, {kOverdueMessage}},
        {"N1", false, {kOverdueMessage, kDoNotSellMessage}},
        {"N0", false, {kDoNotSellMessage}},
        {"XX", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        const QString code = QString::fromLatin1(c.customer);
        const double overdue = OverdueBalance(connection(), code, kToday, 3).value;
        const CustomerCheck check = CheckOverdueCustomer(ReadCustomerHoldFlags(connection(), code), overdue);
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_EQ(check.messages, c.messages);
    }
}

TEST_P(CustomerChecks, TheBalancesReadTheSessionMonthsColumnAndAFailedReadCountsAsZero)
{
    // A month's closing balance is the opening balance of the next, so month n reads the column of
    // n + 1. December has no next column and reads SALDO, and month 13 does the same.
    EXPECT_EQ(CustomerBalanceColumn(1), QStringLiteral("SAN02"));
    EXPECT_EQ(CustomerBalanceColumn(11), QStringLiteral("SAN12"));
    EXPECT_EQ(CustomerBalanceColumn(12), QStringLiteral("SALDO"));
    EXPECT_EQ(CustomerBalanceColumn(13), QStringLiteral("SALDO"));

    // The 40 goes to CLOSE, which no case expects: month 13 must give the 250 of SALDO. The
    // document is due today, so it counts in the overdue balance as well and one table of figures
    // serves both functions.
    openDocument(QStringLiteral("C1"), QStringLiteral("1305"), QStringLiteral("02"), kToday, 100, 250, 40);
    const struct
    {
        int month;
        double balance;
    } months[] = {{3, 100}, {11, 100}, {12, 250}, {13, 250}};
    for (const auto& m : months) {
        SCOPED_TRACE(m.month);
        EXPECT_DOUBLE_EQ(
            CustomerCreditBalance(connection(), QStringLiteral("C1"), QStringLiteral("1305"), QStringLiteral("02"),
                                  m.month)
                .value,
            m.balance);
        EXPECT_DOUBLE_EQ(OverdueBalance(connection(), QStringLiteral("C1"), kToday, m.month).value, m.balance);
    }

    // A year without the open documents' table: the read fails, counts as 0
    // and brings the text to show.
    test::TempStore bare(engine(), test::companyTables({"TBLCLICB"}));
    // The value alone cannot tell a failed read from a customer who owes nothing, since both are
    // 0. A caller has to look at error too.
    const CustomerBalance failed = CustomerCreditBalance(&bare.connection(), QStringLiteral("C1"),
                                                         QStringLiteral("1305"), QStringLiteral("02"), 3);
    EXPECT_DOUBLE_EQ(failed.value, 0);
    EXPECT_TRUE(failed.error.startsWith(kBalanceErrorPrefix)) << failed.error.toStdString();
    const CustomerBalance overdue = OverdueBalance(&bare.connection(), QStringLiteral("C1"), kToday, 3);
    EXPECT_DOUBLE_EQ(overdue.value, 0);
    EXPECT_FALSE(overdue.error.isEmpty());
}

TEST_P(CustomerChecks, AnAuthorisationNumberIsSpentOnceForItsCustomerAndDay)
{
    // One number is pending for C1, one of his is already used, and one is pending for C2. Each
    // refused case below misses a pending number by one condition.
    authorization(QStringLiteral("C1"), kToday, QStringLiteral("A17"));
    authorization(QStringLiteral("C1"), kToday, QStringLiteral("55"), QStringLiteral("*"));
    authorization(QStringLiteral("C2"), kToday, QStringLiteral("88"));
    EXPECT_TRUE(HasPendingAuthorization(connection(), QStringLiteral("C1"), kToday));
    EXPECT_FALSE(HasPendingAuthorization(connection(), QStringLiteral("C1"), kToday.addDays(1)));

    struct Case
    {
        const char* name;
        const char* customer;
        QDate date;
        const char* number;
        bool spent;
    };
    // The order matters, since the cases share one store. The mismatches come first and must leave
    // A17 pending; then A17 is spent, and the same call repeated must fail.
    const Case cases[] = {
        {"other customer's number", "C1", kToday, "88", false},
        {"another day", "C1", kToday.addDays(-1), "A17", false},
        {"case differs", "C1", kToday, "a17", false},
        {"already used", "C1", kToday, "55", false},
        {"empty", "C1", kToday, "", false},
        {"pending", "C1", kToday, "A17", true},
        {"spent already", "C1", kToday, "A17", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpendAuthorization(connection(), QString::fromLatin1(c.customer), c.date,
                                     QString::fromLatin1(c.number)),
                  c.spent);
    }
    // A17 is now spent and 55 was used from the start, so C1 has nothing pending although his rows
    // are still looked up by the same day.
    EXPECT_FALSE(HasPendingAuthorization(connection(), QStringLiteral("C1"), kToday));
    // The other customer's number was left pending.
    EXPECT_TRUE(SpendAuthorization(connection(), QStringLiteral("C2"), kToday, QStringLiteral("88")));
}

// --- Two documents spending the same numbers at once ----------------------------------

constexpr int kNumbers = 40;
// These two variables carry the store's folder and engine from the test to its child processes.
// Both sides use the same constants, so the names cannot drift apart.
const char* const kFolderVariable = "ZAV_AUTHORIZATION_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_AUTHORIZATION_PEER_ENGINE";

// Run only as a child of the test below: tries to spend every number and
// prints those it spent.
TEST(CustomerChecksPeer, DISABLED_SpendsTheNumbers)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // The DISABLED_ prefix keeps this out of an ordinary run. If disabled tests are run by hand
    // the folder is not set, and the test skips instead of opening a store without a path.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The engine has to be chosen before the connection is given its path; a child starts as a new
    // process and does not inherit the parent's choice.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection connection;
    connection.setConnectPath(folder);
    // Both children walk the numbers in the same order, which makes them meet on the same rows.
    // Each success is printed on a line of its own, the form the parent looks for.
    for (int n = 1; n <= kNumbers; ++n)
        if (SpendAuthorization(&connection, QStringLiteral("C1"), kToday, QString::number(n)))
            std::cout << "SPENT " << n << std::endl;
}

TEST_P(CustomerChecks, OfTwoDocumentsSpendingOneNumberAtOnceOnlyOneGetsIt)
{
    for (int n = 1; n <= kNumbers; ++n)
        authorization(QStringLiteral("C1"), kToday, QString::number(n));
    // Two copies run against the one store. They get identical variables, so nothing but the
    // spending itself decides who gets a number.
    const QStringList printed = test::RunPeerCopies(
        QStringLiteral("CustomerChecksPeer.DISABLED_SpendsTheNumbers"), 2,
        [&](int) -> QList<std::pair<QString, QString>> {
            return {{QLatin1String(kFolderVariable), store->path()},
                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
        });
    // The outputs of both children are added up per number. The test runner's own lines lack the
    // prefix and are passed over; "SPENT 7" loses its six leading characters and counts for 7.
    QMap<int, int> spentBy;
    for (const QString& out : printed)
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(QLatin1String("SPENT ")))
                ++spentBy[line.mid(6).trimmed().toInt()];
    // A number missing from the map reads as 0, so this fails for a number nobody got as well as
    // for one that both got.
    for (int n = 1; n <= kNumbers; ++n)
        EXPECT_EQ(spentBy.value(n), 1) << "number " << n;
    EXPECT_FALSE(HasPendingAuthorization(connection(), QStringLiteral("C1"), kToday));
}

ZAV_INSTANTIATE_ENGINE_SUITE(CustomerChecks);

// The customer's credit line as an invoice's line is saved through the
// rules (what the window and a run driving the rules both go through):
// customer C1 controls his credit (VAL_CUPO), line 01 of 5.000.000 on which
// he owes 708.300, line 09 cash; C2 does not control it.
class CreditLineRefusalTest : public ::testing::Test, public test::SalesCompany
{
protected:
    // The members ts and context are built before this body runs, so the store is ready here. The
    // rules read the global gParams, so it is saved first and changed afterwards; the destructor
    // puts it back for the tests that follow.
    CreditLineRefusalTest()
    {
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        m_company = &ts.connection();
        addCompany();
        data::Table customers(&ts.connection());
        customers.setTableName(QStringLiteral("TBLCLICB"));
        customers.open();
        // C1 already stands in the company's data, so his row is found and edited instead of added
        // a second time.
        customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C1"));
        customers.edit();
        customers.fieldByName(QStringLiteral("VAL_CUPO"))->setValue(true);
        customers.post();
        add(QStringLiteral("TBLCLILC"),
            {{"CDGOCLI", "C1"}, {"CDGOLIN", "01"}, {"TIPLMLC", "02"}, {"VRCPMLC", 5000000.0}, {"PZMDMLC", 30}});
        // The cash line has a limit of 0. A purchase of 4.500.000 on it must still pass, which
        // shows that the limit is not applied to a line of this type.
        add(QStringLiteral("TBLCLILC"),
            {{"CDGOCLI", "C1"}, {"CDGOLIN", "09"}, {"TIPLMLC", "01"}, {"VRCPMLC", 0.0}, {"PZMDMLC", 0}});
        // What C1 owes on line 01 at the end of March, and on another line.
        add(QStringLiteral("TBLCLIFC"), {{"CDGOCLI", "C1"}, {"CODKMFC", "1305"}, {"FMPGMFC", "01"},
                                          {"TIDOMFC", "FV"}, {"NUDOMFC", "000050"}, {"SAN04", 708300.0},
                                          {"SALDO", 708300.0}});
        // These 9.000.000 on payment form 04 would pass the limit by themselves, so a balance that
        // mixed the lines would refuse the first case of the test.
        add(QStringLiteral("TBLCLIFC"), {{"CDGOCLI", "C1"}, {"CODKMFC", "1305"}, {"FMPGMFC", "04"},
                                          {"TIDOMFC", "FV"}, {"NUDOMFC", "000051"}, {"SAN04", 9000000.0},
                                          {"SALDO", 9000000.0}});
    }
    ~CreditLineRefusalTest() override { gParams = saved; }

    Parametros saved;
    test::TempStore ts{test::salesRulesDictionary() + test::companyTables({"TBLCLILC"})};
    PostingContext context = marchContext();
};

TEST_F(CreditLineRefusalTest, ACustomerWhoControlsCreditBuysOnlyOnHisLinesAndWithinTheirLimit)
{
    // What is left is 5.000.000 - 708.300 = 4.291.700. It is written with two decimals, as
    // gParams.ValueDecimals asks.
    const QString limitMessage = QString::fromUtf8("El sistema ha validado el cupo del cliente para la línea 01") +
                                 QStringLiteral("\r\nEl cupo actual del cliente es de :  4291700.00");
    const QString noLine = QString::fromUtf8("Cliente sin cupo asignado para la línea de crédito ");
    const struct
    {
        const char* name;
        const char* customer;
        const char* paymentForm;
        const char* kind;   // TIPOLIN
        double price;       // one of A at 19 % VAT
        QString refusal;    // empty: the line is saved
    } cases[] = {
        // 3.606.470 with its VAT: within 5.000.000 less the 708.300 owed.
        {"within the limit", "C1", "01", "02", 3030647.06, {}},
        // 4.500.000 with its VAT: more than the 4.291.700 left.
        {"above what is left of the limit", "C1", "01", "02", 3781512.61, limitMessage},
        {"without a payment form", "C1", "", "", 300.0, noLine},
        {"on a line he has not", "C1", "07", "02", 300.0, noLine + QStringLiteral("07")},
        {"on his cash line", "C1", "09", "01", 3781512.61, {}},
        {"a customer who does not control credit, without a payment form", "C2", "", "", 3781512.61, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Header and lines of the previous case are removed, so that the count at the end speaks
        // of this case alone. The statement goes straight to the store and needs the table's
        // physical name.
        for (const char* t : {"TBLFACIT", "TBLFACCB"})
            ts.store()->execute(QStringLiteral("DELETE FROM ") + ts.store()->schema(QString::fromLatin1(t))->physical);
        InventoryInvoice invoice(&ts.connection());
        invoice.params = invoicingParameters();
        QVariantMap h = header(QString::fromLatin1(c.customer), QString::fromLatin1(c.kind));
        // The payment form of the case replaces the one in the header before the document is
        // opened. An empty one must be refused for C1 and ignored for C2.
        h[QStringLiteral("CDGOLIN")] = QString::fromLatin1(c.paymentForm);
        invoice.NewDocument(h);
        const SalesOutcome saved = invoice.SaveInvoiceLine(line("A", 1, c.price, 100), context);
        EXPECT_EQ(saved.messages, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        // The messages alone would not show a line stored in spite of a refusal, so the rows are
        // counted as well.
        QSqlQuery lines = ts.store()->execute(QStringLiteral("SELECT COUNT(*) FROM ") +
                                              ts.store()->schema(QStringLiteral("TBLFACIT"))->physical);
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.value(0).toInt(), c.refusal.isEmpty() ? 1 : 0);
    }
}

} // namespace customer_checks_test
