// The inventory invoice on the sales posting rules' company (items A at a
// cost of 100 with 10 units, G costed by account with 4, customer C1 in
// zone 02, the order 100007 of C1): the confirmed save case by case with
// its delete or annulment restoring every table, order lines included;
// billing an order whole; the stock of a line, of the invoice's lines
// together and again at the save; the refusals of a delete.
#include "sales/rules/InventoryInvoice.h"

#include "frame/data/ParametrosFact.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/SalesRulesFixture.h"

#include <QDir>
#include <cmath>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace inventory_invoice_test {

using namespace zav;
using test::SalesRulesFixture;
namespace rules = InventoryInvoiceRules;

// Adds the order side to the sales fixture: lines of the order 100007, a header and lines that
// bill it, and the list of tables whose contents are compared before and after an invoice is
// undone.
class InventoryInvoiceTest : public SalesRulesFixture
{
protected:
    static QStringList everyTable()
    {
        // A table missing from this list could change unnoticed, since the tests compare just the
        // snapshots of what is named here.
        return postedTables() + documentTables() + QStringList{"TBLPDCCB", "TBLPDCIT"};
    }
    // An order line of 100007 for C1 in warehouse 01, due in March.
    void orderLine(const QString& item, const QString& sequence, double ordered, double dispatched,
                   double price = 300)
    {
        // The pending quantity, ordered less dispatched, is written to each balance from SANU04 to
        // SANU12 and to SALDOU, as March movements would leave it: 10 ordered and 4 dispatched
        // give 10 in MDBU03, 4 in MCRU03 and 6 in every balance. The columns must agree, because
        // the tests read several of them back after billing.
        add(QStringLiteral("TBLPDCIT"), {{"NUMEPDC", "100007"},
                                         {"CDGOCLI", "C1"},
                                         {"CDGOINV", item},
                                         {"SEQUPDC", sequence},
                                         {"BODSPDC", "01"},
                                         {"CAPDPDC", ordered},
                                         {"CADSPDC", dispatched},
                                         {"VUNIPDC", price},
                                         {"PIVAPDC", 19.0},
                                         {"MDBU03", ordered},
                                         {"MCRU03", dispatched},
                                         {"SANU04", ordered - dispatched},
                                         {"SANU05", ordered - dispatched},
                                         {"SANU06", ordered - dispatched},
                                         {"SANU07", ordered - dispatched},
                                         {"SANU08", ordered - dispatched},
                                         {"SANU09", ordered - dispatched},
                                         {"SANU10", ordered - dispatched},
                                         {"SANU11", ordered - dispatched},
                                         {"SANU12", ordered - dispatched},
                                         {"SALDOU", ordered - dispatched}});
    }
    QVariantMap orderHeader()
    {
        // The usual header plus the order's number, which makes the invoice's lines count against
        // that order.
        QVariantMap h = header();
        h[QStringLiteral("PEDIPDC")] = QStringLiteral("100007");
        return h;
    }
    static QVariantMap orderedLine(const QString& item, const QString& sequence, double quantity)
    {
        // Price and cost are fixed at 300 and 100, so a caller that needs others overwrites the
        // fields. SEQUFAC has to match the order line's SEQUPDC, as an order can hold the same
        // item more than once.
        QVariantMap l = line(item, quantity, 300, 100);
        l[QStringLiteral("SEQUFAC")] = sequence;
        return l;
    }
    double journalBalance(const QString& number)
    {
        // Debits less credits of one invoice's journal entries, which is zero when the posting
        // balances.
        return amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ?", {number});
    }
    // Joins the messages so that a failed assertion shows why the rules refused.
    std::string told(const SalesOutcome& o) { return o.messages.join('|').toStdString(); }
};

TEST_F(InventoryInvoiceTest, EachSaveBalancesAndDeleteOrAnnulRestoresEveryTableOrderLinesIncluded)
{
    // Order bills lines of the stored order 100007. OwnOrder starts from a plain header and has
    // the invoice write an order for itself.
    enum Mode
    {
        Order,
        OwnOrder,
    };
    const struct
    {
        const char* name;
        Mode mode;
        // Zero keeps the invoice in pesos.
        double rate;         // TRM of a dollar invoice
        double planOffBy;    // an instalment plan of three, off by this much (-2: none, -1: three
                             // unrounded thirds, which would post a cent short)
        bool annul;
        // False where the instalments miss the total by a cent or so: the post must then refuse
        // and leave the tables alone. A difference of 0.000001 still passes.
        bool saved;          // the save goes through
    } cases[] = {
        {"pedido, borrada", Order, 0, -2, false, true},
        {"pedido, anulada", Order, 0, -2, true, true},
        {"pedido propio, borrada", OwnOrder, 0, -2, false, true},
        {"pedido propio, anulada", OwnOrder, 0, -2, true, true},
        {"cuotas un centavo de diferencia", OwnOrder, 0, 0.01, false, false},
        {"cuotas con diferencia menor a 0.00001", OwnOrder, 0, 0.000001, false, true},
        {"tercios sin redondear", OwnOrder, 0, -1, false, false},
        {"dolares a TRM 3800", Order, 3800, -2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order lines are added anew in each round and would pile up without this.
        clear(QStringLiteral("TBLPDCIT"));
        orderLine("A", "0", 10, 4);
        orderLine("G", "0", 2, 0, 1000);
        const std::string before = snapshot(everyTable());
        // Leaves out the document tables, where an annulled invoice still keeps its rows at the
        // moment this snapshot is compared. The wider one is compared after those rows are
        // cleared.
        const std::string touchedBefore = snapshot(postedTables() + QStringList{"TBLPDCCB", "TBLPDCIT"});

        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        QVariantMap head = c.mode == Order ? orderHeader() : header();
        // -2 is the mark for no plan, so the unrounded thirds at -1 do count as a plan here and
        // below.
        if (c.planOffBy > -2)
            head[QStringLiteral("TIPOLIN")] = QStringLiteral("03");
        if (c.rate > 0) {
            head[QStringLiteral("MONEFAC")] = QStringLiteral("D");
            head[QStringLiteral("TRM")] = c.rate;
        }
        // The series starts at 1, and the first order the invoice makes for itself is 100001, as
        // checked further down.
        invoice.autoOrder = c.mode == OwnOrder;
        invoice.ordersSeries = 1;
        invoice.NewDocument(head);
        // Six of A is exactly what the order has pending, 10 - 4, so billing it closes the order
        // line.
        QVariantMap first = c.mode == Order ? orderedLine("A", "0", 6) : line("A", 6, 300, 100);
        // In a dollar invoice this field holds the price in dollars, 1 here and 2 for G, and the
        // posting has to multiply it by the rate.
        first[QStringLiteral("VUVTFAC")] = c.rate > 0 ? 1.0 : 300.0;
        const SalesOutcome firstSaved = invoice.SaveInvoiceLine(first, context);
        ASSERT_TRUE(firstSaved) << told(firstSaved);
        QVariantMap second = c.mode == Order ? orderedLine("G", "0", 2) : line("G", 2, 1000, 250);
        second[QStringLiteral("VUVTFAC")] = c.rate > 0 ? 2.0 : 1000.0;
        // Set for both modes, because orderedLine puts a cost of 100 on whatever item it is given.
        second[QStringLiteral("COSTFAC")] = 250.0;
        const SalesOutcome secondSaved = invoice.SaveInvoiceLine(second, context);
        ASSERT_TRUE(secondSaved) << told(secondSaved);
        const QString number = invoice.number();
        if (c.mode == Order) {
            // The order line carries what the invoice bills, from March on.
            EXPECT_EQ(rows("SELECT CADSPDC, MCRU03, SANU04, SALDOU, ISATPDC FROM TBLPDCIT WHERE CDGOINV = 'A'"),
                      QStringLiteral("10|10|0|0|0"));
        } else {
            EXPECT_EQ(value("SELECT PEDIPDC FROM TBLFACCB").toString(), QStringLiteral("100001"));
        }
        if (c.planOffBy > -2) {
            // Three instalments of the total, the last one off by planOffBy.
            const double total = invoice.DocumentTotal();
            Instalments::AddForm form;
            form.count = form.total = 3;
            form.first = 1;
            form.firstDue = QDate(2024, 3, 10);
            form.lapseDays = 30;
            form.lapseChosen = true;
            form.documentDate = QDate(2024, 3, 10);
            form.documentTotal = total;
            form.value = total / 3;
            // The point given here as separator is also what QString::number writes below, so the
            // cells are read alike whichever way they were filled.
            for (const QStringList& row : Instalments::InstalmentSeries(form, "FV", "03", number, '.')) {
                invoice.instalments.AddInstalmentRow();
                invoice.instalments.SetInstalmentRow(row, invoice.instalments.currentRow());
            }
            // Each instalment in cents but the last, which completes the
            // total; unrounded rows would post a cent short.
            const int last = invoice.instalments.rowCount() - 1;
            // Rounded down, so the last instalment takes up the remainder and is never the smaller
            // one: a total of 100 gives 33.33, 33.33 and 33.34.
            const double share = std::floor(total / 3 * 100) / 100;
            // With planOffBy at -1 nothing is rewritten and the series' unrounded thirds stay in
            // the grid.
            for (int r = last - 2; r < last && c.planOffBy >= 0; ++r)
                invoice.instalments.setCell(r, Instalments::Value, QString::number(share, 'f', 2));
            // Six decimals, because with two the difference of 0.000001 would vanish before the
            // rules see it.
            if (c.planOffBy >= 0)
                invoice.instalments.setCell(last, Instalments::Value,
                                            QString::number(total - 2 * share + c.planOffBy, 'f', 6));
        }
        // Taken with the lines saved and the invoice not yet posted, the state a refused post has
        // to leave as it is.
        const std::string unposted = snapshot(everyTable());
        const SalesOutcome posted = invoice.PostInvoice(context);
        if (!c.saved) {
            EXPECT_EQ(posted.messages, QStringList{kInstalmentsDifferMessage});
            EXPECT_EQ(snapshot(everyTable()), unposted);
            // An invoice that was never posted goes entirely: its lines, its header and the order
            // it made for itself. That is why the full snapshot matches here with no cleaning
            // first, unlike after a posted one.
            ASSERT_TRUE(invoice.Delete(context));
            EXPECT_EQ(snapshot(everyTable()), before);
            continue;
        }
        ASSERT_TRUE(posted) << told(posted);
        // Half a cent of tolerance absorbs binary fractions and still catches a posting that is
        // one cent out.
        EXPECT_NEAR(journalBalance(number), 0, 0.005);
        if (c.rate > 0) {
            // 6 units at 1 dollar and 2 at 2 dollars are 10 dollars, so the sales accounts must be
            // credited with 38,000 pesos at 3800.
            EXPECT_NEAR(amount("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ? AND CDGOCTA LIKE '4135%'", {number}),
                        (6 + 4) * 3800.0, 0.005);
        }
        // Each instalment becomes a receivable document of its own under the invoice's number.
        if (c.planOffBy > -2)
            EXPECT_EQ(value("SELECT COUNT(*) FROM TBLCLIFC WHERE NUDOMFC = ?", {number}).toInt(), 3);
        // A saved invoice's lines no longer come and go singly.
        EXPECT_EQ(invoice.DeleteLine(context).messages, QStringList{kDocumentClosedMessage});

        const SalesOutcome undone = c.annul ? invoice.Annul(context) : invoice.Delete(context);
        ASSERT_TRUE(undone) << told(undone);
        if (c.mode == OwnOrder) {
            // Posted, the invoice's own order is an order like any other: it
            // stays, pending again, with its number.
            EXPECT_EQ(rows("SELECT CAPDPDC, CADSPDC, SALDOU, ISATPDC FROM TBLPDCIT WHERE NUMEPDC = '100001' "
                           "ORDER BY CDGOINV"),
                      QStringLiteral("6|0|6|,2|0|2|"));
            // The orders' last number is kept in the row of month 13, whatever month the invoice
            // is in, while the invoice's own counter further down is in the row of its month, 3.
            EXPECT_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13"), 1);
            // The order that stayed is removed by hand and its counter put back. Otherwise the
            // comparisons below would find it, and the next round's order would not be 100001.
            for (const char* t : {"TBLPDCCB", "TBLPDCIT"})
                execute(QStringLiteral("DELETE FROM ") + physical(QString::fromLatin1(t)) +
                        QStringLiteral(" WHERE NUMEPDC = '100001'"));
            execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLFTEHI")) +
                    QStringLiteral(" SET ULTFTE1 = 0 WHERE CDGOFTE = '21'"));
        }
        // Stock, receivables and order lines are back before any of the invoice's remaining rows
        // are cleared, so the undo itself did it.
        EXPECT_EQ(snapshot(postedTables() + QStringList{"TBLPDCCB", "TBLPDCIT"}), touchedBefore);
        if (c.annul) {
            // The annulled document's own rows stay, at zero.
            EXPECT_EQ(value("SELECT DETFAC FROM TBLFACCB WHERE CBTEFAC = ?", {number}).toString(), kAnnulledMark);
            // Cleared by hand, since an annulment leaves these rows and the full comparison below
            // expects the tables as they were at the start.
            for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD"})
                clear(QString::fromLatin1(t));
        }
        // Posted, the invoice was issued: deleted or annulled, its number
        // stays taken.
        EXPECT_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3"), 1);
        // Sets back the counter that the undo rightly left raised, so that the full snapshot can
        // match and the next round starts from the same number.
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLFTEHI")) +
                QStringLiteral(" SET ULTFTE1 = 0"));
        EXPECT_EQ(snapshot(everyTable()), before);
    }
}

// Three order lines take three ways: A has 6 pending and 10 in stock and is billed, G has 5
// pending against 4 in stock and is skipped, B is marked as attended and is not looked at.
TEST_F(InventoryInvoiceTest, BillingAnOrderWholeTakesWhatIsPendingAndLeavesAShortLineAlone)
{
    // A: 10 ordered, 4 dispatched; G: 6 ordered, only 4 in stock; B of 2
    // already attended.
    orderLine("A", "0", 10, 4);
    orderLine("G", "0", 6, 1, 1000);
    orderLine("B", "0", 2, 0);
    // B has 2 ordered and none dispatched, so by quantity it would still be pending. The mark
    // alone keeps it out of the invoice.
    execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLPDCIT")) +
            QStringLiteral(" SET ISATPDC = '1' WHERE CDGOINV = 'B'"));
    // G is the one shortage. B must not be reported, marked as it is, though it still shows a
    // quantity to deliver.
    EXPECT_EQ(rules::OrderShortages(connection(), QStringLiteral("100007"), context).size(), 1);
    EXPECT_EQ(rules::OrderShortages(connection(), QStringLiteral("100007"), context).value(0).item, QStringLiteral("G"));

    InventoryInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(orderHeader());
    const SalesOutcome billed = invoice.BillWholeOrder(context);
    // Billing succeeds even though G was left out, so a caller who wants to tell the user has to
    // ask for the shortages separately.
    ASSERT_TRUE(billed) << told(billed);
    // What is billed is the pending 6, not the 10 ordered.
    EXPECT_EQ(rows("SELECT CDGOINV, CANSFAC FROM TBLFACIT" + inWrittenOrder(), {}, ":"), QStringLiteral("A:6"));
    // A goes from 4 to 10 dispatched, while B and G keep the 0 and 1 they had.
    EXPECT_EQ(rows("SELECT CDGOINV, CADSPDC FROM TBLPDCIT ORDER BY CDGOINV", {}, ":"),
              QStringLiteral("A:10,B:0,G:1"));
}

TEST_F(InventoryInvoiceTest, BillingAnOrderWholeStopsAtTheInvoicesLineLimit)
{
    // Three lines of one unit each, well within the 10 in stock, so that nothing but the line
    // limit can stop the billing.
    for (const char* seq : {"0", "1", "2"})
        orderLine("A", QString::fromLatin1(seq), 1, 0);
    const struct
    {
        // The first file says nothing of a limit and the three lines are billed. The second sets
        // NUMERO to 2 and the third line stays out.
        const char* file; // PARAMFA.INI
        int lines;
    } cases[] = {{"[CUENTAS]\nCOSTOS=0\n", 3}, {"[LNS_FACTURA]\nNUMERO=2\n", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        clear(QStringLiteral("TBLFACIT"));
        clear(QStringLiteral("TBLFACCB"));
        // The previous round dispatched these lines. With the quantity back at 0 they are pending
        // again for the next limit.
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLPDCIT")) + QStringLiteral(" SET CADSPDC = 0"));
        // A new folder for each case, removed with its file at the end of the round, so no
        // parameter carries over.
        QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(QStringLiteral("PARAMFA.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        // Closed before it is read, so that the text written is on disk when the parameters are
        // loaded.
        file.close();
        InventoryInvoice invoice(&connection());
        ASSERT_TRUE(ReadInvoicingParameters(invoice.params, folder.path()));
        invoice.NewDocument(orderHeader());
        // Reaching the limit is no failure: the outcome is good and the lines that fit are kept.
        ASSERT_TRUE(invoice.BillWholeOrder(context));
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), c.lines);
        EXPECT_EQ(LineLimitMessage(2), QString::fromUtf8("No se pueden insertar más de [2] items por factura."));
    }
}

TEST_F(InventoryInvoiceTest, TheStockOfALineCountsTheInvoicesLinesAndIsCheckedAgainAtTheSave)
{
    // N exists as an item but is given no stock row in any warehouse, which must count as nothing
    // in stock and not as an item free of the check.
    add(QStringLiteral("TBLINVCB"), {{"CDGOINV", "N"}, {"DESCMIN", "SIN BODEGA"}, {"TIPOMIN", "D"}, {"CMGEMIN", "G"},
                                      {"CDGOIVA", "01"}});
    // A has 10 units. 6 and then 5 make 11, so the second line is refused although 5 alone would
    // pass, as the third case shows. With negative stock allowed the same two lines are both
    // saved.
    const struct
    {
        const char* name;
        QList<QVariantMap> lines;
        bool negative; // FACT_NEG
        int saved;     // lines saved before the refusal, -1: none refused
    } cases[] = {
        {"dos lineas de A sobre la existencia", {line("A", 6, 300, 100), line("A", 5, 300, 100)}, false, 1},
        // The first line, which writes the header and takes the number, is
        // checked as the others are.
        {"la primera linea sobre la existencia", {line("A", 11, 300, 100)}, false, 0},
        {"la misma cantidad sola pasa", {line("A", 5, 300, 100)}, false, -1},
        {"articulo sin existencia en la bodega", {line("N", 1, 300, 100)}, false, 0},
        {"con existencias negativas", {line("A", 6, 300, 100), line("A", 5, 300, 100)}, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"TBLFACIT", "TBLFACCB"})
            clear(QString::fromLatin1(t));
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.params.AllowNegativeStock = c.negative;
        invoice.NewDocument(header());
        int saved = 0;
        QStringList refusal;
        for (const QVariantMap& l : c.lines) {
            const SalesOutcome o = invoice.SaveInvoiceLine(l, context);
            // The first refusal ends the case, so saved counts the lines that came before it.
            if (!o.done) {
                refusal = o.messages;
                break;
            }
            ++saved;
        }
        EXPECT_EQ(refusal, c.saved < 0 ? QStringList{} : QStringList{kInvoiceStockShortMessage});
        // With no refusal expected, the number of stored lines is the number given.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), c.saved < 0 ? c.lines.size() : c.saved);
        // The header is written along with the first good line, so a refused first line must leave
        // no header behind.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACCB").toInt(), c.saved == 0 ? 0 : 1);
    }

    // Another sale takes seven of A between the line and the save: the save
    // refuses with the item and writes nothing.
    for (const char* t : {"TBLFACIT", "TBLFACCB"})
        clear(QString::fromLatin1(t));
    InventoryInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(header());
    ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", 6, 300, 100), context));
    // SANU04 is the balance after March, the session's month. Changing this column alone is enough
    // for the save to refuse, as 3 are left and the line needs 6.
    execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLINVHB")) +
            QStringLiteral(" SET SANU04 = 3 WHERE CDGOINV = 'A'"));
    const std::string before = snapshot(everyTable());
    // At the line the message stands alone, as the user is on that item. At the save it names the
    // item, since any line may be the short one.
    EXPECT_EQ(invoice.PostInvoice(context).messages, QStringList{kInvoiceStockShortMessage + QStringLiteral(": A")});
    EXPECT_EQ(snapshot(everyTable()), before);
    // The invoice stays open after the refusal, so its lines can still be changed.
    EXPECT_FALSE(invoice.IsPosted());
}

// The refused amounts are the danger here: 100 units at 1,000 left in the running figures would
// swell the posted totals and lift the invoice over the withholding bases.
TEST_F(InventoryInvoiceTest, ARefusedLineLeavesNothingInTheFiguresTheSavePosts)
{
    // A × 2 at 1,000 saved, then a line refused: the save posts the
    // invoice as stored, 2,000 + 19 % VAT, below every withholding's base.
    const struct
    {
        const char* name;
        QVariantMap refused;
        QString refusal;
    } cases[] = {
        {"existencia", line("A", 100, 1000, 100), kInvoiceStockShortMessage},
        {"precio cero", line("A", 1, 0, 100), kPriceNotPositiveMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sums below are taken over whole tables, so the rows of the previous round have to go
        // first.
        for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLCLIFC"})
            clear(QString::fromLatin1(t));
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument(header());
        ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", 2, 1000, 100), context));
        EXPECT_EQ(invoice.SaveInvoiceLine(c.refused, context).messages, QStringList{c.refusal});
        // 2 × 1,000 and 19 % of it, 380. The refused line adds nothing.
        EXPECT_EQ(invoice.DocumentTotal(), 2380);
        const SalesOutcome posted = invoice.PostInvoice(context);
        ASSERT_TRUE(posted) << told(posted);
        EXPECT_EQ(rows("SELECT SUBTFAC, VTIVFAC FROM TBLFACCB"), QStringLiteral("2000|380"));
        // 2,380 receivable and 200 of cost on the debit side, against 2,000 of sales, 380 of tax
        // and 200 out of stock on the credit side.
        EXPECT_EQ(rows("SELECT SUM(VRDBMVK), SUM(VRCRMVK) FROM TBLKONTR"), QStringLiteral("2580|2580"));
        // One row, the receivable. A withholding taken by mistake would show as a second one under
        // 1355.
        EXPECT_EQ(rows("SELECT CDGOCTA, VRDBMVK FROM TBLKONTR WHERE CDGOCTA LIKE '1305%' OR CDGOCTA LIKE '1355%'"),
                  QStringLiteral("1305|2380"));
        // The receivable document agrees with the journal's 1305.
        EXPECT_EQ(amount("SELECT SUM(VALOMFC) FROM TBLCLIFC"), 2380);
    }
}

// Two lines of one item and warehouse (A × 3 and × 2 at a unit cost of
// 100 from 10 units worth 1,000; then × 4 and × 6, the last taking what
// remains): a delete or an annulment brings each line back at the cost it
// left with, and every stock figure is as before.
TEST_F(InventoryInvoiceTest, TwoLinesOfOneItemComeBackEachAtTheCostItLeftWith)
{
    // 3 and 2 leave 5 units worth 500. 4 and 6 leave none, so when the lines come back there is no
    // remaining stock to take a unit cost from, and each line must bring its own.
    const struct
    {
        const char* name;
        double first, second;
        bool annul;
    } cases[] = {
        {"3 y 2, borrada", 3, 2, false},
        {"3 y 2, anulada", 3, 2, true},
        {"4 y 6, borrada", 4, 6, false},
        {"4 y 6, anulada", 4, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh in each round, so a round is compared with its own start.
        const std::string before = snapshot(postedTables());
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument(header(QStringLiteral("C2")));
        ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", c.first, 1000, 100), context));
        ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", c.second, 1000, 100), context));
        const SalesOutcome posted = invoice.PostInvoice(context);
        ASSERT_TRUE(posted) << told(posted);
        const SalesOutcome undone = c.annul ? invoice.Annul(context) : invoice.Delete(context);
        ASSERT_TRUE(undone) << told(undone);
        EXPECT_EQ(snapshot(postedTables()), before);
        // Units, value and the month's outgoing value are spelled out too, so that a failure shows
        // which figure is off.
        EXPECT_EQ(rows("SELECT SALDOU, SALDOV, MCRV03 FROM TBLINVHB WHERE CDGOINV = 'A'"),
                  QStringLiteral("10|1000|0"));
        // The snapshot above already matched without this. It removes the annulled invoice's own
        // rows before the next round.
        for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT"})
            clear(QString::fromLatin1(t));
    }
}

TEST_F(InventoryInvoiceTest, DeleteAndAnnulAreRefusedWhileReturnsOrPaymentsHangOnTheInvoice)
{
    const struct
    {
        const char* name;
        const char* table;
        // The text of an SQL SET clause. It runs without a condition, which works because the
        // invoice just posted is the only one in the table.
        const char* set; // what another document wrote
    } cases[] = {
        {"devolucion", "TBLFACIT", "BACKFAC = 1"},
        {"recibo aplicado", "TBLCLIFC", "MCR03 = 100, ORFTMFC = 'RC', ORDCMFC = '000001'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument(header());
        ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", 1, 300, 100), context));
        const SalesOutcome posted = invoice.PostInvoice(context);
        ASSERT_TRUE(posted) << told(posted);
        // Writes straight to the table what a return or a receipt would have left, with no need to
        // post one.
        execute(QStringLiteral("UPDATE ") + physical(QString::fromLatin1(c.table)) + QStringLiteral(" SET ") +
                QString::fromLatin1(c.set));
        const std::string before = snapshot(everyTable());
        // The message depends on where the other document shows: on the invoice's lines for a
        // return, on its receivable for a payment.
        const QString expected = QLatin1String(c.table) == QLatin1String("TBLFACIT") ? kInvoiceReturnsMessage
                                                                                    : kInvoicePaymentsMessage;
        // Delete and annulment share the check and the message, and a refusal must come before
        // anything is written.
        EXPECT_EQ(invoice.Delete(context).messages, QStringList{expected});
        EXPECT_EQ(invoice.Annul(context).messages, QStringList{expected});
        EXPECT_EQ(snapshot(everyTable()), before);
        // The invoice can't be taken back through the rules now, so its rows are cleared directly.
        // The unit it sold stays out of stock, which leaves enough for the next round.
        for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLCLIFC"})
            clear(QString::fromLatin1(t));
    }
}

TEST_F(InventoryInvoiceTest, DeletingALineOfTheNewInvoiceGivesItsOrderLineBackAndTouchesNoStock)
{
    orderLine("A", "0", 10, 4);
    InventoryInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    // Taken with the order line in place and before the new document, so the last comparison
    // covers the invoice's whole life.
    const std::string before = snapshot(everyTable());
    invoice.NewDocument(orderHeader());
    ASSERT_TRUE(invoice.SaveInvoiceLine(orderedLine("A", "0", 2), context));
    // 4 dispatched before and 2 on this line: the order counts the units as soon as the line is
    // saved, not at the posting.
    EXPECT_EQ(amount("SELECT CADSPDC FROM TBLPDCIT"), 6);
    // Taken with the line already saved, so the comparison below shows the effect of deleting it
    // and nothing else.
    const std::string stock = snapshot({"TBLINVHB", "TBLINVHI"});
    ASSERT_TRUE(invoice.DeleteLine(context));
    EXPECT_EQ(amount("SELECT CADSPDC FROM TBLPDCIT"), 4);
    EXPECT_EQ(snapshot({"TBLINVHB", "TBLINVHI"}), stock);
    // An invoice left without lines can still be deleted, and that removes its header as well.
    ASSERT_TRUE(invoice.Delete(context));
    EXPECT_EQ(snapshot(everyTable()), before);
}

// The line cases reach the tables, while the price, date, plan and serial checks further down are
// plain functions called with values alone.
TEST_F(InventoryInvoiceTest, LineChecksDatesPlansAndTheSerialList)
{
    // The line's own checks, first refusal first.
    const struct
    {
        const char* name;
        QVariantMap line;
        QString refusal;
    } lines[] = {
        {"cantidad cero", line("A", 0, 300, 100), kQuantityNotPositiveMessage},
        {"precio cero", line("A", 1, 0, 100), kPriceNotPositiveMessage},
        {"costo cero", line("B", 1, 300, 0), kCostNotPositiveMessage},
        {"bodega sin cuentas", [] {
             // The ordinary line moved to warehouse 09, which has no accounts. The expected
             // message has two blanks because the missing account's code would stand between them.
             QVariantMap l = line("A", 1, 300, 100);
             l[QStringLiteral("BODEFAC")] = QStringLiteral("09");
             return l;
         }(), QStringLiteral("Cuenta de inventario  Inexistente")},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.name);
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument(header());
        // Each case is the first line of a new invoice, so a refusal must also keep the header
        // from being written.
        EXPECT_EQ(invoice.SaveInvoiceLine(c.line, context).messages, QStringList{c.refusal});
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACCB").toInt(), 0);
    }
    // A price equal to the cost is already refused. In dollars the price is converted first: 0.03
    // at 3800 is 114, above the cost of 100.
    EXPECT_EQ(rules::PriceRefusal(100, 0, 100), kBelowCostMessage);
    EXPECT_EQ(rules::PriceRefusal(0.03, 3800, 100), QString());

    // The default date and the session month; the closing period is December's.
    PostingContext c = context;
    // The day comes from today's date, the month and year from the session: the 31st of January
    // 2026 gives 31 March 2024.
    EXPECT_EQ(rules::DefaultInvoiceDate(QDate(2026, 1, 31), c), QDate(2024, 3, 31));
    c.month = QStringLiteral("02");
    // February 2024 has no 31st, so the day is cut to the month's last, the 29th.
    EXPECT_EQ(rules::DefaultInvoiceDate(QDate(2026, 1, 31), c), QDate(2024, 2, 29));
    c.month = QStringLiteral("13");
    EXPECT_EQ(rules::DefaultInvoiceDate(QDate(2026, 1, 15), c), QDate(2024, 12, 15));
    EXPECT_TRUE(rules::DateInSessionMonth(QDate(2024, 12, 31), c));
    EXPECT_FALSE(rules::DateInSessionMonth(QDate(2024, 3, 10), c));
    // The month matches and the year doesn't, so the date is refused: the year counts as well.
    EXPECT_FALSE(rules::DateInSessionMonth(QDate(2023, 3, 10), context));

    // The same tolerance as in the save: a cent apart is refused, a millionth passes.
    EXPECT_EQ(rules::InstalmentsRefusal(100.01, 100, 2), kInstalmentsDifferMessage);
    EXPECT_EQ(rules::InstalmentsRefusal(100.000001, 100, 2), QString());

    // Serials wrap before passing 80 characters; each item has its title.
    QList<rules::InvoiceSerial> serials;
    // Each serial has 10 characters, 11 with its comma. Seven of them take 76 and an eighth would
    // make 87, so the nine are split into seven and two.
    for (int i = 0; i < 9; ++i)
        serials << rules::InvoiceSerial{"A", "ARTICULO A", QStringLiteral("SERIE%1").arg(i, 5, 10, QLatin1Char('0'))};
    serials << rules::InvoiceSerial{"G", "ARTICULO GLOBAL", "X1"};
    const QStringList list = rules::SerialListLines(serials);
    // A title and two lines for A, then a title and one line for G.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0], QStringLiteral("A ARTICULO A"));
    EXPECT_EQ(list[1].size(), 7 * 11 - 1);
    EXPECT_EQ(list[2], QStringLiteral("SERIE00007,SERIE00008"));
    EXPECT_EQ(list[3], QStringLiteral("G ARTICULO GLOBAL"));
    EXPECT_EQ(list[4], QStringLiteral("X1"));
}

TEST_F(InventoryInvoiceTest, AStoredHeaderEditedRewritesItsLinesAndReceivableDocuments)
{
    InventoryInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(orderHeader());
    // The order line has to be there before the invoice line that bills it is saved. The header
    // may come earlier, as it does here.
    orderLine("A", "0", 10, 0);
    ASSERT_TRUE(invoice.SaveInvoiceLine(orderedLine("A", "0", 1), context));
    ASSERT_TRUE(invoice.PostInvoice(context));
    // The invoice's own table, by reference: what is posted on it is what the rewrite reads.
    data::Table& head = invoice.header();
    head.edit();
    head.fieldByName(QStringLiteral("CDGORPV"))->setAsString(QStringLiteral("V9"));
    head.fieldByName(QStringLiteral("ZONAFAC"))->setAsString(QStringLiteral("01"));
    head.post();
    // Posting the header changes the header alone. This call carries it on to the lines and
    // receivables, which keep copies of the seller, the order and the zone.
    rules::RewriteFromHeader(invoice, context);
    // The seller is the new one, and the order number still agrees with the header's.
    EXPECT_EQ(value("SELECT CDGORPV || '|' || NPEDFAC FROM TBLFACIT").toString(), QStringLiteral("V9|100007"));
    // MEDCMFC takes the header's zone, so the new 01 replaces the customer's 02.
    EXPECT_EQ(value("SELECT VENDMFC || '|' || MEDCMFC FROM TBLCLIFC").toString(), QStringLiteral("V9|01"));
}

TEST_F(InventoryInvoiceTest, AnOwnOrderInvoiceDeletedInALaterSessionLeavesItsOrderPendingAgain)
{
    // Taken before the sale, to show at the end that the later delete undoes postings it did not
    // make itself.
    const std::string posted = snapshot(postedTables());
    QString number;
    {
        // The scope ends this invoice object, so nothing it held in memory can help the delete
        // that follows. The number is all that is carried out.
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.autoOrder = true;
        invoice.ordersSeries = 1;
        invoice.NewDocument(header());
        ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", 5, 300, 100), context));
        ASSERT_TRUE(invoice.PostInvoice(context));
        number = invoice.number();
    }
    // Another session finds the stored invoice, not one of its own orders:
    // the order stays and its line is pending again, as if never billed.
    InventoryInvoice later(&connection());
    later.params = invoicingParameters();
    // Found by type, prefix and number, the invoice has to get all it needs for the delete from
    // the stored rows.
    ASSERT_TRUE(later.Open(QStringLiteral("FV"), QStringLiteral("03"), number));
    const SalesOutcome deleted = later.Delete(context);
    ASSERT_TRUE(deleted) << told(deleted);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = '100001'").toInt(), 1);
    // 5 ordered, none dispatched, and 5 pending again both after March and in the closing balance.
    EXPECT_EQ(rows("SELECT CAPDPDC, CADSPDC, MCRU03, SANU04, SALDOU, ISATPDC FROM TBLPDCIT WHERE NUMEPDC = '100001'"),
              QStringLiteral("5|0|0|5|5|"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACCB").toInt(), 0);
    // Stock and receivables are back where they stood before the first session's sale.
    EXPECT_EQ(snapshot(postedTables()), posted);
}

TEST_F(InventoryInvoiceTest, AnOwnOrderKeepsItsNumberWithItsTakenBackInvoiceAndLaterOrdersPassStoredNumbers)
{
    // Annulled or deleted in the session that made it, an invoice's own
    // order stays with its number: the next invoice takes the next one.
    // A number some order holds already is passed over, never refused.
    const struct
    {
        const char* name;
        bool annul;
        // Stored as a header without lines, enough for the number to be taken while the counter
        // knows nothing of it.
        const char* storedOrder; // an order already stored under this number
        const char* nextOrder;
    } cases[] = {
        {"anulada", true, "", "100002"},
        {"borrada", false, "", "100002"},
        {"numero siguiente ya guardado", true, "100002", "100003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"TBLPDCCB", "TBLPDCIT"})
            clear(QString::fromLatin1(t));
        // Each round has to hand out 100001 first, and for that the orders must be gone and their
        // counter back at 0.
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLFTEHI")) +
                QStringLiteral(" SET ULTFTE1 = 0 WHERE CDGOFTE = '21'"));
        if (*c.storedOrder)
            add(QStringLiteral("TBLPDCCB"), {{"NUMEPDC", c.storedOrder}, {"CDGOCLI", "C1"}, {"FNTEDCT", "21"}});
        InventoryInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.autoOrder = true;
        invoice.ordersSeries = 1;
        invoice.NewDocument(header());
        ASSERT_TRUE(invoice.SaveInvoiceLine(line("A", 2, 300, 100), context));
        ASSERT_TRUE(invoice.PostInvoice(context));
        const SalesOutcome undone = c.annul ? invoice.Annul(context) : invoice.Delete(context);
        ASSERT_TRUE(undone) << told(undone);
        // Read without a condition: the order left by the undone invoice is the one order with
        // lines, its 2 units pending again.
        EXPECT_EQ(rows("SELECT NUMEPDC, CAPDPDC, CADSPDC, SALDOU, ISATPDC FROM TBLPDCIT"),
                  QStringLiteral("100001|2|0|2|"));
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = '100001'").toInt(), 1);
        // The counter stays at 1 after the undo. Put back to 0, it would offer 100001 again while
        // that order is still stored.
        EXPECT_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13"), 1);

        // A second invoice in the same session, with the first one already undone, takes the next
        // order number.
        InventoryInvoice next(&connection());
        next.params = invoicingParameters();
        next.autoOrder = true;
        next.ordersSeries = 1;
        next.NewDocument(header());
        const SalesOutcome saved = next.SaveInvoiceLine(line("A", 1, 300, 100), context);
        ASSERT_TRUE(saved) << told(saved);
        // The counter leads to 100002. Where that number is already stored the search goes on to
        // 100003 and the line is saved all the same.
        EXPECT_EQ(next.HeaderValue(QStringLiteral("PEDIPDC")).toString().trimmed(), QString::fromLatin1(c.nextOrder));
        ASSERT_TRUE(next.PostInvoice(context));
        // The new order has its line under the number the header shows.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = ?", {QString::fromLatin1(c.nextOrder)}).toInt(),
                  1);
        // Gives the unit back to stock, so the next round starts with the same quantity of A.
        ASSERT_TRUE(next.Annul(context));
    }
}

} // namespace inventory_invoice_test
