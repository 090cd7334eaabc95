// The confirmed save of a sales document on a small company, case by case:
// each posted voucher balances, its cost, VAT, customer total and exchange
// factor are right, and deleting or annulling it brings every table it
// touched back to where it was.
#include "sales/rules/SalesDocument.h"

#include "sales/rules/Instalments.h"
#include "sales/rules/SalesRulesFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace sales_posting_test {

using namespace zav;
using test::SalesRulesFixture;
using test::TestInvoice;

// Saves, posts and undoes one invoice per case on a shared small company, comparing the journal
// with amounts worked out by hand. The list of cases feeds a single loop: header, lines, concepts
// and instalments are entered, the document is posted, its voucher is checked by account prefix,
// and then it is deleted or annulled. Snapshots taken before the invoice exists show whether the
// tables came back. As all cases run on the same store, each pass has to clean up what it leaves,
// or the next one starts from other figures.
class SalesPostingTest : public SalesRulesFixture
{
protected:
    // Sum over the document's journal of credit less debit on the accounts
    // whose code begins with prefix.
    double net(const QString& accountPrefix, const QString& number)
    {
        // Credit less debit makes sales, VAT and stock leaving positive, so callers negate the
        // result for the customer and the cost of sales. The prefix gathers sub-accounts: "1435"
        // takes in both 143501 and 143505.
        return amount(QStringLiteral("SELECT SUM(VRCRMVK) - SUM(VRDBMVK) FROM TBLKONTR WHERE CBTEMVK = ? AND "
                                     "CDGOCTA LIKE ?"),
                      {number, QString(accountPrefix + QLatin1Char('%'))});
    }
};

// The defaults describe a plain invoice to C2 without order, rate, concepts or instalments, so a
// case sets only what differs. An expected amount left at 0 is still checked.
struct Case
{
    const char* name = "";
    QString customer = QStringLiteral("C2");
    QString paymentKind = QStringLiteral("02");
    QString order;
    double rate = 0;
    bool noVatCodes = false;
    QList<QVariantMap> lines;
    QStringList concepts;
    int instalments = 0;
    bool services = false;
    bool annul = false;
    // What the voucher must say.
    double cost = 0;      // the stock's value, credited to the inventory account
    double tax = 0;       // consumption tax credited; the cost of sales is cost and tax
    double vat = 0;       // VAT credited
    double customerTotal = 0;
    QString customerAccount = QStringLiteral("1305");
    QString salesAccount = QStringLiteral("413502");
    double sales = 0;
    double withholdings = 0; // debited and credited by the withholdings
    // Lines asked for and lines written, when the case counts them.
    int requests = -1;
    // A value of -1 skips the counts. The loop looks only at requests to decide, so a case must
    // set both.
    int rows = -1;
};

// Each block has its own Case, so no setting leaks into the next. Expected amounts are literals or
// sums written out here, not results taken from the posting code.
QList<Case> cases()
{
    using F = SalesRulesFixture;
    QList<Case> list;
    {
        Case c;
        c.name = "contado a caja";
        c.paymentKind = QStringLiteral("01");
        c.lines = {F::line("A", 2, 300, 100)};
        // 2 x 300 = 600 of sales, 19 % VAT is 114, together 714. The cost is 2 x 100, and the
        // total is looked for on 110505 instead of 1305.
        c.cost = 200, c.vat = 114, c.customerTotal = 714, c.customerAccount = QStringLiteral("110505"), c.sales = 600;
        list << c;
    }
    {
        Case c;
        c.name = "credito con pedido de marzo, anulada";
        c.order = QStringLiteral("100007");
        c.lines = {F::line("A", 3, 300, 100)};
        c.annul = true;
        c.cost = 300, c.vat = 171, c.customerTotal = 1071, c.sales = 900;
        list << c;
    }
    {
        Case c;
        c.name = "tres cuotas";
        c.paymentKind = QStringLiteral("03");
        c.lines = {F::line("A", 3, 1000, 100)};
        c.instalments = 3;
        // 3 x 1000 plus VAT 570 is 3570, which the loop splits into three instalments of 1190.
        c.cost = 300, c.vat = 570, c.customerTotal = 3570, c.sales = 3000;
        list << c;
    }
    {
        Case c;
        c.name = "TRM 3800";
        c.rate = 3800;
        c.lines = {F::line("A", 1, 10, 100)};
        // Price and VAT are converted: 10 + 1.9 = 11.9, times 3800 is 45220. The cost stays at
        // 100, because stock amounts take no rate.
        c.cost = 100, c.vat = 1.9 * 3800, c.customerTotal = 11.9 * 3800, c.sales = 10 * 3800;
        list << c;
    }
    {
        Case c;
        c.name = "dos cuentas de IVA, anulada";
        c.lines = {F::line("A", 1, 1000, 100), F::line("G", 1, 1000, 250, 5, QStringLiteral("02"))};
        c.annul = true;
        // VAT is 190 on A at 19 % and 50 on G at 5 %. The check adds up every account under 2408,
        // so it sees 240 wherever each part goes. The cost is 100 + 250.
        c.cost = 350, c.vat = 240, c.customerTotal = 2240, c.sales = 2000;
        list << c;
    }
    {
        Case c;
        c.name = "sin codigos de IVA";
        // The loop empties the table of VAT codes for this case, yet the line's VAT of 190 must
        // still reach an account under 2408.
        c.noVatCodes = true;
        c.lines = {F::line("A", 1, 1000, 100)};
        c.cost = 100, c.vat = 190, c.customerTotal = 1190, c.sales = 1000;
        list << c;
    }
    {
        Case c;
        c.name = "costo cero";
        c.lines = {F::line("B", 2, 100, 0)};
        c.cost = 0, c.vat = 38, c.customerTotal = 238, c.sales = 200;
        // No stock credit and no cost of sales are written, yet both count.
        c.requests = 5, c.rows = 3;
        list << c;
    }
    {
        Case c;
        c.name = "toda la existencia, anulada";
        // Ten units at a line cost of 90: the whole remaining value goes.
        c.lines = {F::line("A", 10, 200, 90)};
        c.annul = true;
        // The line's own cost would give 10 x 90 = 900, but emptying the stock must take out the
        // whole 1000, or value would remain with no units.
        c.cost = 1000, c.vat = 380, c.customerTotal = 2380, c.sales = 2000;
        list << c;
    }
    {
        Case c;
        c.name = "impuesto al consumo 500 x 3";
        c.lines = {F::line("C", 3, 5000, 2000)};
        // The consumption tax is inside the price: VAT is 19 % of 15000 = 2850 and the customer
        // owes 17850, with no 1500 on top. The cost of sales is debited 6000 + 1500 = 7500,
        // against 6000 of stock and 1500 of tax.
        c.cost = 6000, c.tax = 1500, c.vat = 2850, c.customerTotal = 17850, c.sales = 15000;
        list << c;
    }
    {
        Case c;
        c.name = "conceptos debito y credito con y sin IVA, anulada";
        c.lines = {F::line("A", 1, 10000, 100)};
        c.concepts = {QStringLiteral("FL"), QStringLiteral("SE"), QStringLiteral("DC"), QStringLiteral("DS")};
        c.annul = true;
        // Freight 10 % of 10,000 with its VAT 190; insurance 5 % of 11,000
        // (the base grows by the freight, which bears VAT); the special
        // discount 10 % of 11,000 with its VAT counted negative; prompt
        // payment 2 % of 12,100 (the base grows by the discount too).
        c.cost = 100;
        c.vat = 1900 + 190 - 209;
        c.sales = 10000;
        // The VAT comes to 1881 and the customer's total to 12089. Sales stay at 10000, since the
        // concepts are not expected on the sales account.
        c.customerTotal = 10000 + 1000 + 550 - 1100 - 242 + 1900 + 190 - 209;
        list << c;
    }
    {
        Case c;
        c.name = "retenciones por encima del minimo";
        c.customer = QStringLiteral("C1");
        c.lines = {F::line("A", 10, 200000, 100)};
        c.cost = 1000, c.vat = 380000, c.customerTotal = 2380000, c.sales = 2000000;
        // The three add up to 85000. The customer's total keeps the full 2000000 + 380000, because
        // the withholdings are both debited and credited.
        c.withholdings = 8000 + 57000 + 20000;
        list << c;
    }
    {
        // Annulled, the invoice withholds nothing any more.
        Case c;
        c.name = "retenciones por encima del minimo, anulada";
        c.customer = QStringLiteral("C1");
        c.lines = {F::line("A", 10, 200000, 100)};
        c.annul = true;
        c.cost = 1000, c.vat = 380000, c.customerTotal = 2380000, c.sales = 2000000;
        c.withholdings = 8000 + 57000 + 20000;
        list << c;
    }
    {
        Case c;
        c.name = "retenciones por debajo del minimo, anulada";
        c.customer = QStringLiteral("C1");
        c.lines = {F::line("A", 2, 5000, 100)};
        c.annul = true;
        // The withholdings stay at the default 0, which is checked too: C1 is the customer
        // withheld from above, but a sale of 10000 is under the minimum.
        c.cost = 200, c.vat = 1900, c.customerTotal = 11900, c.sales = 10000;
        list << c;
    }
    {
        Case c;
        c.name = "cliente sin retenciones";
        // The same line as in the withholding case, sold to C2, so the difference in result comes
        // from the customer alone.
        c.lines = {F::line("A", 10, 200000, 100)};
        c.cost = 1000, c.vat = 380000, c.customerTotal = 2380000, c.sales = 2000000;
        list << c;
    }
    {
        Case c;
        c.name = "servicios con una linea negativa";
        c.services = true;
        QVariantMap first = F::line("4155", 2, 1000, 0);
        QVariantMap negative = F::line("4155", 1, -300, 0);
        c.lines = {first, negative};
        // 2 x 1000 - 300 = 1700, VAT 323, total 2023. The negative line lowers both the income and
        // the VAT. For services the loop compares account 4155 with 1700 directly.
        c.vat = 323, c.customerTotal = 2023, c.sales = 0;
        c.salesAccount = QStringLiteral("4155");
        list << c;
    }
    return list;
}

TEST_F(SalesPostingTest, EachVoucherBalancesAndDeleteOrAnnulRestoresEveryTable)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        if (c.noVatCodes)
            clear(QStringLiteral("TBLPAIVA"));
        // Taken before the invoice is created. The posted tables must match right after the undo,
        // while the document tables are compared only once the counter is reset and annulled rows
        // are cleared.
        const std::string before = snapshot(postedTables());
        const std::string documentsBefore = snapshot(documentTables());

        TestInvoice invoice(&connection(), [] {
            SalesKind k = SalesKind::Invoice();
            // Set on a copy of the invoice kind. The concepts case depends on it for the -209 of
            // VAT on its discount.
            k.negateDebitConceptVat = true;
            return k;
        }());
        invoice.params = invoicingParameters();
        invoice.stockPosted = !c.services;
        QVariantMap head = header(c.customer, c.paymentKind);
        head[QStringLiteral("PEDIPDC")] = c.order;
        // Without a rate in the case, the header keeps whatever the fixture puts there.
        if (c.rate != 0)
            head[QStringLiteral("TRM")] = c.rate;
        invoice.NewDocument(head);
        for (const QVariantMap& l : c.lines)
            ASSERT_TRUE(invoice.SaveLine(l, context)) << dialogs.texts().join('|').toStdString();
        for (const QString& code : c.concepts) {
            const SalesOutcome saved = invoice.SaveConcept(code, context);
            ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
        }
        // The number is taken with the first saved line, so it can be read only after the lines
        // are in.
        const QString number = invoice.number();
        if (c.instalments > 0) {
            // Equal instalments of the document's total, every 30 days.
            Instalments::AddForm form;
            form.count = form.total = c.instalments;
            form.first = 1;
            form.firstDue = QDate(2024, 3, 10);
            form.lapseDays = 30;
            form.lapseChosen = true;
            form.documentDate = QDate(2024, 3, 10);
            form.documentTotal = c.customerTotal;
            form.value = c.customerTotal / c.instalments;
            // The form is checked first, so the series is built only from values the rules accept.
            ASSERT_TRUE(Instalments::CheckAddForm(form).passed());
            for (const QStringList& row : Instalments::InstalmentSeries(form, "FV", "03", number, '.')) {
                // The new row becomes the current one, and the values are then written into it, so
                // the two calls must keep this order.
                invoice.instalments.AddInstalmentRow();
                invoice.instalments.SetInstalmentRow(row, invoice.instalments.currentRow());
            }
        }

        SalesPostingSwitches switches = SalesPostingSwitches::InventoryInvoice("02", invoice.params);
        if (c.services) {
            // A service invoice moves no stock and has no cost. Its lines post themselves, so the
            // normal sales posting is switched off too.
            switches.postStock = false;
            switches.postServiceLines = true;
            switches.postSales = false;
            switches.postCost = false;
        }
        // March value out less value in, over all items. Posting must raise it by exactly what the
        // 1435 accounts are credited, so it is read before and after.
        const QString stockValueOut = QStringLiteral("SELECT COALESCE(SUM(MCRV03 - MDBV03), 0) FROM TBLINVHI");
        const double stockBefore = amount(stockValueOut);
        const SalesOutcome posted = invoice.PostDocument(switches, context);
        ASSERT_TRUE(posted) << posted.messages.join('|').toStdString() << dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(invoice.IsPosted());

        EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ?", {number}), 0, 0.005);
        EXPECT_NEAR(-net("6135", number), c.cost + c.tax, 0.005);
        EXPECT_NEAR(net("1435", number), c.cost, 0.005);
        EXPECT_NEAR(net("2495", number), c.tax, 0.005);
        // The inventory account moves as the stock it stands for.
        EXPECT_NEAR(amount(stockValueOut) - stockBefore, net("1435", number), 0.005);
        EXPECT_NEAR(net("2408", number), c.vat, 0.005);
        EXPECT_NEAR(-net(c.customerAccount, number), c.customerTotal, 0.01);
        EXPECT_NEAR(net(c.salesAccount, number), c.services ? 1700 : c.sales, 0.005);
        EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) FROM TBLKONTR WHERE CBTEMVK = ? AND CDGOCTA LIKE '1355%'", {number}),
                    c.withholdings, 0.005);
        EXPECT_NEAR(amount("SELECT RTE_FTE + RTE_IVA + RTE_ICA FROM TBLFACCB WHERE CBTEFAC = ?", {number}),
                    c.withholdings, 0.005);
        // The exchange factor: on every converted line, on no stock or cost line.
        const double factor = c.rate != 0 ? c.rate : 0;
        // Counts the lines whose factor differs from the expected one, so 0 means all agree. At a
        // rate of 3800 the customer, sales and VAT lines must each carry 3800; without a rate they
        // carry 0.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = ? AND VLREXP <> ? AND CDGOCTA NOT LIKE "
                        "'1435%' AND CDGOCTA NOT LIKE '6135%' AND CDGOCTA NOT LIKE '2495%'",
                        {number, factor})
                      .toInt(),
                  0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = ? AND VLREXP <> 0 AND (CDGOCTA LIKE "
                        "'1435%' OR CDGOCTA LIKE '6135%')",
                        {number})
                      .toInt(),
                  0);
        if (c.requests >= 0) {
            // The header counts the lines asked for, including those skipped for a zero amount, so
            // it may exceed the rows in the journal: 5 against 3.
            EXPECT_EQ(amount("SELECT NUMADCT FROM TBLKONDC WHERE CBTEDCT = ?", {number}), c.requests);
            EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = ?", {number}).toInt(), c.rows);
        }
        // The voucher header sums the amounts before the rate.
        const double debits = amount("SELECT SUDBDCT FROM TBLKONDC WHERE CBTEDCT = ?", {number});
        // Only factors above 1 divide, which also keeps lines with factor 0 out of the division.
        // In the 3800 case the debits are 45220 / 3800 = 11.9 for the customer plus 100 of cost,
        // so the header says 111.9.
        const double expectedDebits =
            amount("SELECT SUM(CASE WHEN VLREXP > 1 THEN VRDBMVK / VLREXP ELSE VRDBMVK END) FROM TBLKONTR WHERE "
                   "CBTEMVK = ?",
                   {number});
        EXPECT_NEAR(debits, expectedDebits, 0.01);
        if (!c.order.isEmpty()) {
            // The order is due in March: the units it still expects drop from March on.
            EXPECT_EQ(amount("SELECT PEDIDO02 FROM TBLINVHB WHERE CDGOINV = 'A'"), 5);
            // 5 units were expected and the invoice delivers 3, which leaves 2.
            EXPECT_EQ(amount("SELECT PEDIDO03 FROM TBLINVHB WHERE CDGOINV = 'A'"), 2);
            EXPECT_EQ(amount("SELECT PEDIDO12 FROM TBLINVHB WHERE CDGOINV = 'A'"), 2);
        }
        if (c.instalments > 0) {
            EXPECT_EQ(value("SELECT COUNT(*) FROM TBLCLIFC WHERE NUDOMFC = ?", {number}).toInt(), c.instalments);
        }

        const SalesOutcome undone = c.annul ? invoice.AnnulDocument(context) : invoice.DeleteDocument(context);
        ASSERT_TRUE(undone) << undone.messages.join('|').toStdString();
        // Both ways of undoing must pass this, so stock, orders and the other posted tables return
        // even when the annulled document itself stays.
        EXPECT_EQ(snapshot(postedTables()), before);
        if (c.annul) {
            EXPECT_EQ(value("SELECT DETFAC FROM TBLFACCB WHERE CBTEFAC = ?", {number}).toString(), kAnnulledMark);
            EXPECT_EQ(rows("SELECT SUBTFAC, VTIVFAC, RTE_FTE, RTE_IVA, RTE_ICA FROM TBLFACCB WHERE CBTEFAC = ?", {number}),
                      QStringLiteral("0|0|0|0|0"));
            // Absolute values keep a debit and a credit left behind from cancelling out. The next
            // check makes sure that rows remain, so that the zero does not come from an empty
            // journal.
            EXPECT_EQ(amount("SELECT SUM(ABS(VRDBMVK) + ABS(VRCRMVK)) FROM TBLKONTR WHERE CBTEMVK = ?", {number}), 0);
            EXPECT_GT(value("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = ?", {number}).toInt(), 0);
            EXPECT_EQ(value("SELECT BENEDCT FROM TBLKONDC WHERE CBTEDCT = ?", {number}).toString(),
                      kAnnulledVoucherMark);
            // An annulled document is neither annulled nor deleted again.
            EXPECT_FALSE(invoice.AnnulDocument(context));
            EXPECT_FALSE(invoice.DeleteDocument(context));
            // The two refused calls must not have moved anything either, such as returning the
            // stock a second time.
            EXPECT_EQ(snapshot(postedTables()), before);
            // An annulled document keeps its rows, so they are removed by hand before the document
            // tables are compared and the next case begins.
            for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD"})
                clear(QString::fromLatin1(t));
        }
        // Posted, the invoice was issued: annulled or deleted, its number
        // stays taken; deleted, nothing else of it stays.
        EXPECT_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3"), number.mid(1).toDouble());
        // The counter holds the number without its leading series digit: 100001 leaves 1. It is
        // set back to 0 because undoing a posted invoice does not free its number, and the next
        // case should start from the same count.
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLFTEHI")) + QStringLiteral(" SET ULTFTE1 = 0"));
        EXPECT_EQ(snapshot(documentTables()), documentsBefore);
        // The codes go back last, so that the cases after this one find their VAT table filled
        // again.
        if (c.noVatCodes)
            vatCodes();
    }
}

} // namespace sales_posting_test
