// The service invoice's posting on the sales core, one table of cases: each
// line's value goes to its concept's income account, its discount to the
// discount account of its class, its VAT to its code's account; the
// withholdings follow the service switches; every voucher balances, and a
// delete or an annulment after the post restores every table it touched.
#include "sales/rules/ServiceInvoice.h"

#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesRulesFixture.h"

namespace service_invoice_test {

using namespace zav;

namespace {

// Adds to the shared sales fixture what service invoices need: the three discount accounts, a VAT
// code, and helpers that build a line and read an account's balance back from the voucher.
class ServiceInvoiceTest : public test::SalesRulesFixture
{
protected:
    ServiceInvoiceTest()
    {
        account(QStringLiteral("417501"), QStringLiteral("DESCUENTO GRAVADO"));
        account(QStringLiteral("417502"), QStringLiteral("DESCUENTO EXENTO"));
        account(QStringLiteral("417503"), QStringLiteral("DESCUENTO EXCLUIDO"));
        // Lines in these tests that carry code 03 post their VAT to 240810, which the checks find
        // through the prefix 2408.
        add(QStringLiteral("TBLPAIVA"), {{"CDGOIVA", "03"}, {"NOMBIVA", "IVA 16"}, {"CTAIVA", "240810"}, {"PORCIVA", 16.0}});
    }
    // Service and inventory switches are set as two independent groups, so a test can show that
    // the inventory group alone has no effect on a service invoice.
    static ParametrosFact parameters(bool onServices, bool onInventory)
    {
        ParametrosFact p = invoicingParameters();
        // These must be the accounts opened in the constructor, in the same order of taxed, exempt
        // and excluded.
        p.GeneralDiscountAccount = QStringLiteral("417501");
        p.ExemptDiscountAccount = QStringLiteral("417502");
        p.ExcludedDiscountAccount = QStringLiteral("417503");
        // Walks over pointers to members, so the three service switches receive one value. A new
        // service switch has to be added to this list to take part in the tests.
        for (bool ParametrosFact::*flag : {&ParametrosFact::SelfWithholdingOnServices,
                                           &ParametrosFact::VatWithholdingOnServices,
                                           &ParametrosFact::IcaWithholdingOnServices})
            p.*flag = onServices;
        for (bool ParametrosFact::*flag : {&ParametrosFact::SelfWithholdingOnInventory,
                                           &ParametrosFact::VatWithholdingOnInventory,
                                           &ParametrosFact::IcaWithholdingOnInventory})
            p.*flag = onInventory;
        return p;
    }
    // A service line as the picker fills it, with its figures.
    static QVariantMap serviceLine(const char* taxClass, double quantity, double unitValue, double discount,
                                   const char* vatCode, double vat)
    {
        // The figures come from the production calculation, rounded to two decimals, so a line
        // enters the document with amounts consistent with its quantity, price and percentages.
        const ServiceInvoice::LineFigures f = ServiceInvoice::FiguresOf(quantity, unitValue, discount, vat, 2);
        return {{"CDGOINV", "4155"},   {"DESCFAC", "ASESORIA"}, {"CANSFAC", quantity}, {"VUVTFAC", unitValue},
                {"PDESFAC", discount}, {"PIVAFAC", vat},        {"CDGOIVA", vatCode},  {"GRAVAME", taxClass},
                {"VTVTFAC", f.subtotal}, {"VTDSFAC", f.discount}, {"VTIVFAC", f.vat}};
    }
    // Credits minus debits of one voucher over the accounts that start with the prefix. A credit
    // balance is positive, so callers that expect a debit negate the result.
    double net(const QString& accountPrefix, const QString& number)
    {
        // With no matching row the sums are null. COALESCE turns that into 0, so an account the
        // voucher never touched compares as zero.
        return amount(QStringLiteral("SELECT COALESCE(SUM(VRCRMVK) - SUM(VRDBMVK), 0) FROM TBLKONTR "
                                     "WHERE CBTEMVK = ? AND CDGOCTA LIKE ?"),
                      QVariantList{QVariant(number), QVariant(accountPrefix + QLatin1Char('%'))});
    }
};

} // namespace

TEST(ServiceLineFigures, TheLineOfTheExampleAndTheDiscountAccountOfEachClass)
{
    // Two units at 100000 make 200000, and 10 % off is 20000. The VAT is 16 % of the remaining
    // 180000, which is 28800, and the total is 180000 plus 28800, or 208800.
    const ServiceInvoice::LineFigures f = ServiceInvoice::FiguresOf(2, 100000, 10, 16, 2);
    EXPECT_DOUBLE_EQ(f.subtotal, 200000);
    EXPECT_DOUBLE_EQ(f.discount, 20000);
    EXPECT_DOUBLE_EQ(f.vat, 28800);
    EXPECT_DOUBLE_EQ(f.total, 208800);
    // Each figure rounded before the next is taken from it.
    const ServiceInvoice::LineFigures r = ServiceInvoice::FiguresOf(3, 33.33, 3.3, 19, 2);
    // 3 times 33.33 is 99.99. Its 3.3 % is 3.29967, rounded to 3.30, and 19 % of the remaining
    // 96.69 is 18.3711, rounded to 18.37. The tolerance allows for binary fractions, not for a
    // different cent.
    EXPECT_NEAR(r.subtotal, 99.99, 1e-9);
    EXPECT_NEAR(r.discount, 3.30, 1e-9);
    EXPECT_NEAR(r.vat, 18.37, 1e-9);

    ParametrosFact p;
    p.GeneralDiscountAccount = QStringLiteral("417501");
    p.ExemptDiscountAccount = QStringLiteral("417502");
    p.ExcludedDiscountAccount = QStringLiteral("417503");
    // A line without a class shares the account of the excluded class.
    const std::pair<const char*, const char*> cases[] = {
        {"G", "417501"}, {"E", "417502"}, {"X", "417503"}, {"", "417503"}};
    for (auto [taxClass, account] : cases)
        EXPECT_EQ(ServiceInvoice::DiscountAccount(QString::fromLatin1(taxClass), p), QLatin1String(account))
            << taxClass;
}

TEST(ServiceInvoiceDates, TheDefaultDateAndTheSessionMonth)
{
    const QDate start(2024, 3, 1), end(2024, 3, 31);
    // Today is proposed from the first day of the period up to the day before its end. The last
    // day itself, like any date outside the period, gives the first day.
    const std::pair<QDate, QDate> defaults[] = {{QDate(2024, 3, 15), QDate(2024, 3, 15)},
                                                {start, start},
                                                {end, start},
                                                {QDate(2024, 4, 2), start},
                                                {QDate(2024, 2, 20), start}};
    for (auto [today, proposed] : defaults)
        EXPECT_EQ(ServiceInvoice::DefaultDate(today, start, end), proposed) << today.toString().toStdString();
    // Both year and month must match: 10 March 2023 fails on the year alone, and a null date
    // belongs to no month.
    EXPECT_TRUE(ServiceInvoice::DateInSessionMonth(QDate(2024, 3, 31), 2024, 3));
    EXPECT_FALSE(ServiceInvoice::DateInSessionMonth(QDate(2024, 4, 1), 2024, 3));
    EXPECT_FALSE(ServiceInvoice::DateInSessionMonth(QDate(2023, 3, 10), 2024, 3));
    EXPECT_FALSE(ServiceInvoice::DateInSessionMonth(QDate(), 2024, 3));
}

TEST_F(ServiceInvoiceTest, EachInvoicePostsToItsAccountsBalancesAndLeavesNothingWhenUndone)
{
    // Income is the gross value of the lines, since discounts are debited to their own accounts
    // and not netted. In the exempt and excluded case, 50000 plus 30000 gives 80000 of income,
    // with 10 % and 20 % debited apart as 5000 and 6000.
    const struct Case
    {
        const char* name;
        QList<QVariantMap> lines;
        bool onServices;
        bool onInventory;
        const char* customer;
        const char* paymentKind;
        double income;    // net credit to 4155
        // The positions follow the account list used in the checks below, so the two must keep the
        // same order.
        double discounts[3]; // debits to 417501, 417502, 417503
        double vat;       // net credit to 2408
        double withheld;  // debits to the withholding accounts (1355)
    } cases[] = {
        {"a taxed line of the example", {serviceLine("G", 2, 100000, 10, "03", 16)}, false, false, "C1", "02",
         200000, {20000, 0, 0}, 28800, 0},
        {"exempt and excluded lines carry no VAT and take their discount accounts",
         {serviceLine("E", 1, 50000, 10, "", 0), serviceLine("X", 1, 30000, 20, "", 0)}, false, false, "C1", "02",
         80000, {0, 5000, 6000}, 0, 0},
        {"a line of negative value posts a debit", {serviceLine("G", 1, 100000, 0, "03", 16),
                                                   serviceLine("E", -1, 20000, 0, "", 0)},
         false, false, "C1", "02", 80000, {0, 0, 0}, 16000, 0},
        {"the service switches on withhold", {serviceLine("G", 2, 100000, 10, "03", 16)}, true, false, "C1", "02",
         // The self-withholding only: the VAT is below the VAT withholding's base.
         200000, {20000, 0, 0}, 28800, 800},
        {"the inventory switches alone withhold nothing", {serviceLine("G", 2, 100000, 10, "03", 16)}, false, true,
         "C1", "02", 200000, {20000, 0, 0}, 28800, 0},
        {"a cash sale", {serviceLine("E", 1, 50000, 0, "", 0)}, false, false, "C2", "01", 50000, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        // Every case runs twice on the same tables, once per way of undoing it. Each run must
        // therefore leave the tables ready for the next one.
        for (bool annul : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (annul ? " (annulled)" : " (deleted)"));
            // Two snapshots are needed because the two ways of undoing differ: both restore the
            // posted tables, but an annulled document keeps its own rows.
            const std::string before = snapshot(postedTables());
            const std::string documentsBefore = snapshot(documentTables());
            ServiceInvoiceDocument invoice(&connection());
            // The parameters are set before the document is opened, and the same object later
            // yields the posting switches, so the document and its posting work from the same
            // settings.
            invoice.params = parameters(c.onServices, c.onInventory);
            invoice.NewDocument(header(QString::fromLatin1(c.customer), QString::fromLatin1(c.paymentKind)));
            for (const QVariantMap& l : c.lines) {
                const SalesOutcome saved = invoice.SaveLine(l, context);
                // The assertion leaves the whole test on failure, so no figures are checked for an
                // invoice that lacks a line.
                ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
            }
            const QString number = invoice.number();
            const SalesOutcome posted =
                invoice.PostDocument(ServiceInvoice::PostingSwitches(QStringLiteral("02"), invoice.params), context);
            ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();

            // The tolerance of half a cent absorbs floating-point noise yet still catches a
            // difference of one cent.
            EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ?", {number}), 0,
                        0.005);
            // For the line of negative value, the credit of 100000 and the debit of 20000 leave a
            // net 80000 here.
            EXPECT_NEAR(net("4155", number), c.income, 0.005);
            const char* discountAccounts[] = {"417501", "417502", "417503"};
            // Accounts a case does not use are checked too, against 0, so a discount sent to the
            // wrong class fails twice: missing in one account and unexpected in another.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(-net(QString::fromLatin1(discountAccounts[i]), number), c.discounts[i], 0.005)
                    << discountAccounts[i];
            EXPECT_NEAR(net("2408", number), c.vat, 0.005);
            // Withholdings are debits, hence the sign. Where the case expects 0, this also shows
            // that the inventory switches did not leak into a service invoice.
            EXPECT_NEAR(-net("1355", number), c.withheld, 0.005);
            // No stock and no cost.
            EXPECT_NEAR(net("6135", number), 0, 0.005);
            EXPECT_NEAR(net("1435", number), 0, 0.005);

            if (annul) {
                const SalesOutcome annulled = invoice.AnnulDocument(context);
                ASSERT_TRUE(annulled) << annulled.messages.join('|').toStdString();
                EXPECT_EQ(snapshot(postedTables()), before);
                // The annulled document stays for the record: cleared for the next case.
                for (const QString& t : documentTables())
                    if (t != QLatin1String("TBLFTEHI"))
                        clear(t);
            } else {
                const SalesOutcome deleted = invoice.DeleteDocument(context);
                ASSERT_TRUE(deleted) << deleted.messages.join('|').toStdString();
                EXPECT_EQ(snapshot(postedTables()), before);
                // Posted, the invoice was issued: deleted, it leaves its
                // number taken and nothing else.
                EXPECT_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3"),
                          number.mid(1).toDouble());
                // One invoice was numbered in this run, so stepping the counter back by one must
                // make the document tables equal to the first snapshot. Any other leftover row
                // shows up as a difference.
                execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLFTEHI")) +
                        QStringLiteral(" SET ULTFTE1 = ULTFTE1 - 1 WHERE CDGOFTE = 'FV' AND MES = 3"));
                EXPECT_EQ(snapshot(documentTables()), documentsBefore);
            }
        }
    }
}

TEST_F(ServiceInvoiceTest, AnInvoiceThatPostsNoFigureIsRefusedAndLeavesNoVoucher)
{
    // The voucher is the invoice's mark of being posted: an invoice whose
    // lines come to nothing, or that has none left, would leave a voucher
    // without lines. Lines that cancel each other out still post theirs.
    const struct Case
    {
        const char* name;
        QList<QVariantMap> lines;
        bool deleteThem;
        // An empty text marks the case that must post. Otherwise this is the one message the
        // refusal must return.
        QString refusal;
    } cases[] = {
        {"a line of no value", {serviceLine("G", 2, 0, 0, "03", 16)}, false, kDocumentWithoutValueMessage},
        {"its only line deleted", {serviceLine("G", 1, 100000, 0, "03", 16)}, true, kInvoiceWithoutLinesMessage},
        {"lines that cancel out", {serviceLine("E", 1, 50000, 0, "", 0), serviceLine("E", -1, 50000, 0, "", 0)},
         false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceInvoiceDocument invoice(&connection());
        invoice.params = parameters(false, false);
        invoice.NewDocument(header(QStringLiteral("C1"), QStringLiteral("02")));
        for (const QVariantMap& l : c.lines)
            ASSERT_TRUE(invoice.SaveLine(l, context));
        // The invoice of this case has a single line, so deleting the current line leaves it empty
        // while the document stays open.
        if (c.deleteThem)
            ASSERT_TRUE(invoice.DeleteLine(context));
        // Taken after the lines are saved, so the comparison below isolates what the refused
        // posting itself might have written.
        const std::string before = snapshot(postedTables());
        const SalesOutcome posted =
            invoice.PostDocument(ServiceInvoice::PostingSwitches(QStringLiteral("02"), invoice.params), context);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
            // The total is zero, but the credit of 50000 and the debit of 50000 are both written,
            // which gives two rows and no others.
            EXPECT_EQ(amount("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = ?", {invoice.number()}), 2);
            // Removes the posted invoice, so that its voucher is not left in the tables when the
            // test goes on.
            ASSERT_TRUE(invoice.DeleteDocument(context));
            continue;
        }
        EXPECT_FALSE(posted.done);
        EXPECT_EQ(posted.messages, QStringList{c.refusal});
        EXPECT_EQ(snapshot(postedTables()), before);
        // The snapshot shows that nothing changed, and this count shows that the table is really
        // empty.
        EXPECT_EQ(amount("SELECT COUNT(*) FROM TBLKONDC", {}), 0);
        // Still open: its lines may be mended, or it deleted.
        EXPECT_TRUE(invoice.documentOpen);
        // The refused document can still be deleted, and doing so clears its rows for the next
        // case.
        ASSERT_TRUE(invoice.DeleteDocument(context));
    }
}

TEST_F(ServiceInvoiceTest, DeleteAndAnnulAreRefusedWhileGoodsCameBackOrAPaymentIsApplied)
{
    ServiceInvoiceDocument invoice(&connection());
    invoice.params = parameters(false, false);
    invoice.NewDocument(header(QStringLiteral("C1"), QStringLiteral("02")));
    ASSERT_TRUE(invoice.SaveLine(serviceLine("G", 1, 100000, 0, "03", 16), context));
    ASSERT_TRUE(invoice.PostDocument(ServiceInvoice::PostingSwitches(QStringLiteral("02"), invoice.params), context));
    const std::string posted = snapshot(postedTables());
    // Each case pairs a statement that creates the obstacle with one that takes it away, so one
    // posted invoice serves for both refusals.
    const struct
    {
        const char* why;
        const char* change;
        const char* undo;
        QString refusal;
    } refusals[] = {
        {"goods returned", "UPDATE TBLFACIT SET BACKFAC = 1", "UPDATE TBLFACIT SET BACKFAC = 0", kInvoiceReturnsMessage},
        {"a payment applied", "UPDATE TBLCLIFC SET MCR03 = 1000", "UPDATE TBLCLIFC SET MCR03 = 0",
         kInvoicePaymentsMessage},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.why);
        // The statement has no WHERE, which works because this invoice is the only one in the
        // test's tables.
        execute(QString::fromLatin1(r.change));
        // The obstacle itself changes a table, so a refusal has to be compared with the state
        // after the change and not with the one after the post.
        const std::string changed = snapshot(postedTables());
        // Both calls run before the loop body, from left to right. The annulment is therefore
        // tried on whatever the refused delete left behind, and the snapshot below covers the two
        // together.
        for (const SalesOutcome& refused : {invoice.Delete(context), invoice.Annul(context)}) {
            EXPECT_FALSE(refused.done);
            EXPECT_EQ(refused.messages, QStringList{r.refusal});
        }
        EXPECT_EQ(snapshot(postedTables()), changed);
        execute(QString::fromLatin1(r.undo));
    }
    // Confirms that the obstacles were fully removed, so the delete that follows starts from the
    // state just after the post.
    EXPECT_EQ(snapshot(postedTables()), posted);
    // The same document object now succeeds, which shows that the earlier refusals came from the
    // obstacles and left the document usable.
    const SalesOutcome deleted = invoice.Delete(context);
    EXPECT_TRUE(deleted) << deleted.messages.join('|').toStdString();
    EXPECT_EQ(amount("SELECT COUNT(*) FROM TBLFACCB", {}), 0);
}

} // namespace service_invoice_test
