// The customer receipt's own rules on the company-year tables of the real
// dictionary, on both engines: the value a payment line is saved with, the
// account and cost centre it takes from its document, the cost centre
// created when the books lack it, and the cost centre of a line written onto
// that line's own document only.
#include "partners/rules/CustomerReceiptRules.h"

#include "frame/core/Parametros.h"
#include "platform/data/Connection.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace customer_receipt_rules_test {

using namespace zav;

namespace {

// Covers how a receipt line gets its amounts, its account and its cost centre. The amounts test is
// plain arithmetic; the rest run on each engine the suite is instantiated for, over a fixture that
// seeds three documents of customer C001. Lookups go from customer, type, prefix and number to the
// document, while the cost centre write starts from the line's text. Results are then read back
// through the ledger helper, to show both what changed and what did not.
TEST(CustomerPaymentValue, ARefundBecomesADebitAndBothAmountsKeepTheCredit)
{
    const struct
    {
        const char* what;
        double debit, credit;
        double savedDebit, savedCredit;
    } cases[] = {
        {"a payment", 0, 580, 0, 580},
        {"above any balance: no range check", 0, 99999, 0, 99999},
        {"a negative payment is a refund", 0, -200, 200, 0},
        {"both above zero keep the credit", 50, 580, 0, 580},
        {"a debit picked from a credit note", 580, 0, 580, 0},
    };
    // A credit of -200 comes back as a debit of 200 with no credit, while 50 and 580 together lose
    // the 50.
    for (const auto& c : cases) {
        const LineAmounts saved = CustomerPaymentAmounts(c.debit, c.credit);
        EXPECT_EQ(saved.debit, c.savedDebit) << c.what;
        EXPECT_EQ(saved.credit, c.savedCredit) << c.what;
    }
}

class CustomerReceiptRulesTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // A skip raised in the base SetUp does not stop this override, so it has to return by
        // itself. The store then stays null, which TearDown relies on.
        if (IsSkipped())
            return;
        // The parameters are global to the process, so they are kept here and put back in
        // TearDown; otherwise the user name would carry over into later tests.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        store = std::make_unique<test::TempStore>(
            engine(), test::companyTables({"TBLKONCB", "TBLKONTC", "TBLANACB", "TBLCTOCB", "TBLCLICB", "TBLPRVCB",
                                           "TBLPARFT", "TBLFTEHI", "TBLCLIFC"}));
        connection = &store->connection();
        ledger = std::make_unique<test::VoucherLedger>(connection);
        ledger->addLedger();
        // Two documents alike except for their number, both with centre 009, so a write that
        // reaches the wrong one can be seen.
        for (const char* number : {"000200", "000201"})
            ledger->add("TBLCLIFC", {{"CDGOCLI", "C001"},
                                     {"TIDOMFC", "FA"},
                                     {"PREFMFC", "03"},
                                     {"NUDOMFC", number},
                                     {"VCTOMFC", QDate(2006, 4, 30)},
                                     {"CODKMFC", "1310"},
                                     {"ENTIMFC", "009"}});
        // This one is seeded without account or centre, to exercise the fallback to the customer's
        // account.
        ledger->add("TBLCLIFC", {{"CDGOCLI", "C001"},
                                 {"TIDOMFC", "FA"},
                                 {"PREFMFC", "03"},
                                 {"NUDOMFC", "000300"},
                                 {"VCTOMFC", QDate(2006, 4, 30)}});
    }
    void TearDown() override
    {
        // After a skip nothing was saved, and restoring would overwrite the global parameters with
        // a default copy.
        if (store) {
            // The ledger holds a pointer to the store's connection, so it is released first.
            ledger.reset();
            store.reset();
            gParams = saved;
        }
        StoreEngineTest::TearDown();
    }
    // Finds the document by customer and number alone, which is enough because the seeded numbers
    // are all different. Trimming keeps any column padding out of the comparison.
    QString centreOf(const char* number)
    {
        return ledger
            ->read("TBLCLIFC", QStringLiteral("CDGOCLI;NUDOMFC"), QVariantList{QStringLiteral("C001"), number},
                   "ENTIMFC")
            .toString()
            .trimmed();
    }

    Parametros saved;
    std::unique_ptr<test::TempStore> store;
    // Not owned: it points into the store and is valid only while the store lives.
    data::Connection* connection = nullptr;
    std::unique_ptr<test::VoucherLedger> ledger;
};

TEST_P(CustomerReceiptRulesTest, TheLineTakesItsDocumentsAccountElseTheCustomers)
{
    const struct
    {
        const char* what;
        const char* customer;
        const char* number;
        const char* account;
        const char* centre;
    } cases[] = {
        {"the document's own account and centre", "C001", "000200", "1310", "009"},
        {"a document naming no account", "C001", "000300", "1305", ""},
        {"no such document", "C001", "000999", "1305", ""},
        {"another customer's number", "C002", "000200", "1305", ""},
    };
    for (const auto& c : cases) {
        // Type and prefix stay fixed, so only customer and number decide the match. Number 000200
        // exists for C001, and asking for it as C002 must find nothing.
        const CustomerDocumentAccounts doc =
            FindCustomerDocument(*connection, QString::fromLatin1(c.customer), QStringLiteral("FA"),
                                 QStringLiteral("03"), QString::fromLatin1(c.number));
        // A document that is not found still gives a usable result: its account falls back to the
        // 1305 passed in, and its centre is empty.
        EXPECT_EQ(CustomerPaymentAccount(doc, QStringLiteral("1305")), QString::fromLatin1(c.account)) << c.what;
        EXPECT_EQ(doc.costCentre, QString::fromLatin1(c.centre)) << c.what;
    }
}

TEST_P(CustomerReceiptRulesTest, AMissingCostCentreIsCreatedOnceAndALinesCentreGoesOntoItsOwnDocument)
{
    bool created = false;
    data::UnitOfWork::run(*connection->store(),
                          [&] { created = EnsureCostCentre(*connection, QStringLiteral("009")); });
    EXPECT_TRUE(created);
    // The centre is created from a code alone, so it is stored with a placeholder name.
    EXPECT_EQ(ledger->read("TBLCTOCB", QStringLiteral("CDGOCCTO"), QStringLiteral("009"), "NOMBCCTO").toString(),
              QStringLiteral("FALTA NOMBRE"));
    // Repeating the call with the same code must report that nothing was created.
    data::UnitOfWork::run(*connection->store(),
                          [&] { created = EnsureCostCentre(*connection, QStringLiteral("009")); });
    EXPECT_FALSE(created);
    EXPECT_FALSE(EnsureCostCentre(*connection, QStringLiteral("001"))); // already there
    // Centre 001, already present, plus the new 009: neither of the last two calls added a row.
    EXPECT_EQ(ledger->rowCount("TBLCTOCB"), 2);

    bool written = false;
    // The document is identified from the line's text, whose leading parts match the seeded type
    // FA, prefix 03 and number 000201.
    data::UnitOfWork::run(*connection->store(), [&] {
        written =
            WriteDocumentCostCentre(*connection, QStringLiteral("C001"),
                                    QStringLiteral("FA 03 000201 2006.04.30       REF201"), QStringLiteral("001"));
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(centreOf("000201"), QStringLiteral("001"));
    // The twin document shares customer, type, prefix and due date with the one written, yet keeps
    // its 009.
    EXPECT_EQ(centreOf("000200"), QStringLiteral("009"));
    // A text that names no document of the customer writes nothing.
    for (const char* text : {"ABONO SIN DOCUMENTO", "FA 03 000999 2006.04.30       REF999"})
        EXPECT_FALSE(WriteDocumentCostCentre(*connection, QStringLiteral("C001"), QString::fromLatin1(text),
                                             QStringLiteral("002")))
            << text;
    // The text names a real document, but one belonging to C001, so the customer must match as
    // well.
    EXPECT_FALSE(WriteDocumentCostCentre(*connection, QStringLiteral("C002"),
                                         QStringLiteral("FA 03 000200 2006.04.30       REF200"),
                                         QStringLiteral("002")));
    // Centre 002 was offered only in the refused calls, so the document must still hold its seeded
    // value.
    EXPECT_EQ(centreOf("000200"), QStringLiteral("009"));
}

// TEST_P bodies run only once the suite is instantiated with its parameters, here the engines.
ZAV_INSTANTIATE_ENGINE_SUITE(CustomerReceiptRulesTest);

} // namespace

}  // namespace customer_receipt_rules_test
