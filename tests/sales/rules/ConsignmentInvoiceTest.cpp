// The consignment invoice on the consignment company of
// ConsignmentRulesFixture.h: what each stored line charges to its
// consignment line and a delete gives back; the pending lines offered; the
// goods out of the consigned stock at the confirmed save, one cost for the
// journal and the histories, undone by a delete or an annulment; the
// closing period; and two users billing the last units of one line.
#include "sales/rules/ConsignmentInvoice.h"

#include "frame/posting/DocumentNumbering.h"
#include "sales/rules/ConsignmentRulesFixture.h"
#include "sales/rules/InventoryInvoice.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace consignment_invoice_test {

using namespace zav;
using test::ConsignmentCompany;
using test::ConsignmentRulesFixture;
namespace rules = ConsignmentInvoiceRules;

// Each helper reads the store at the moment it is called, so the order of calls in a test matters:
// billing and offered show what earlier lines have left pending. The usual pattern takes a
// snapshot of the tables, bills through invoice and billing, then compares against literal rows or
// the snapshot.
class ConsignmentInvoiceTest : public ConsignmentRulesFixture
{
protected:
    std::unique_ptr<ConsignmentInvoice> invoice(const QString& source = QStringLiteral("FV"),
                                                const QString& number = QStringLiteral("1"))
    {
        // Nothing reaches TBLFACCB here: a test whose first line is refused still counts no
        // header. Two invoices built with the default arguments can therefore live side by side in
        // one test.
        auto i = std::make_unique<ConsignmentInvoice>(&connection());
        i->params = invoicingParameters();
        i->NewDocument(ConsignmentCompany::consignmentHeader(source, number));
        return i;
    }
    // The invoice line of a pending line, quantity given (its whole
    // pending quantity when none).
    QVariantMap billing(const char* item, const char* sequence, double quantity = -1)
    {
        // Item and sequence are enough to single out a line, as the fixture consigns A 0, A 1 and
        // G 0 once each.
        const rules::FoundPendingLine found = rules::FindPendingLine(
            connection(), QStringLiteral("C1"), {}, QString::fromLatin1(item), QString::fromLatin1(sequence));
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function
        // returning void. When the line is missing the failure is recorded and the helper still
        // returns values.
        EXPECT_TRUE(found.found) << item << sequence;
        QVariantMap values = rules::LineValuesOf(found.line, context.valueDecimals);
        // Only a negative quantity means the whole pending balance. Zero is written as it is,
        // which the "no units" case relies on.
        if (quantity >= 0)
            values[QStringLiteral("CANSFAC")] = quantity;
        return values;
    }
    // What the pending lines offer: exit, item, sequence, units and value.
    QStringList offered()
    {
        QStringList out;
        // Tests read this list by position as well as whole, so its order counts: A 0, A 1, then G
        // 0. The three texts fill %1 to %3 in one call, leaving %4 and %5 to the two numbers.
        for (const rules::PendingConsignmentLine& l : rules::PendingConsignmentLines(connection(), QStringLiteral("C1")))
            out << QStringLiteral("%1:%2:%3:%4:%5").arg(l.exit, l.item, l.sequence).arg(l.pending).arg(l.pendingValue);
        return out;
    }
    // The consignment line's units and value pending, invoiced units and
    // March's units and value out.
    QString consignmentLine(const char* item, const char* sequence)
    {
        // The CONSIGNADO condition keeps out order 100007, which also has A with sequence 0 but
        // leaves ULUSPDC unset. SANU04 and SANV12 sample the months after March, units at the near
        // end and value at the far end, to show that a charge is carried forward.
        return rows(QStringLiteral("SELECT SALDOU, SALDOV, CADSPDC, MCRU03, MCRV03, SANU04, SANV12 FROM TBLPDCIT "
                                   "WHERE CDGOINV = ? AND SEQUPDC = ? AND ULUSPDC = 'CONSIGNADO'"),
                    {QString::fromLatin1(item), QString::fromLatin1(sequence)});
    }
    static std::string told(const SalesOutcome& o) { return o.messages.join('|').toStdString(); }
    // The consignment lines and the stock tables, without the invoice's own. Tests that expect no
    // invoice to remain have to count TBLFACCB and TBLFACIT separately.
    static QStringList consignedTables() { return {"TBLPDCIT", "TBLINVMC", "TBLINVHI", "TBLINVCB", "TBLINVHB"}; }
};

TEST_F(ConsignmentInvoiceTest, ThePendingLinesAreTheCustomersConsignmentLinesOfEveryExitAtTheirUnitCost)
{
    // Order 100007 also belongs to C1 and has 2 units in SALDOU, yet must not appear here.
    EXPECT_EQ(offered(), (QStringList{"SC03000001:A:0:4:400", "SC03000001:A:1:3:1000", "SC03000002:G:0:2:500"}));
    const rules::FoundPendingLine third =
        rules::FindPendingLine(connection(), QStringLiteral("C1"), {}, QStringLiteral("A"), QStringLiteral("1"));
    ASSERT_TRUE(third.found);
    // 1,000 over 3 units is 333.333..., rounded to the two decimals asked for.
    EXPECT_DOUBLE_EQ(third.line.unitCost(2), 333.33);
    const QVariantMap line = rules::LineValuesOf(third.line, 2);
    EXPECT_EQ(line.value("NPEDFAC").toString(), QStringLiteral("100030"));
    EXPECT_EQ(line.value("SEQUFAC").toString(), QStringLiteral("1"));
    // The fixture writes VUNIPDC 1000 and PODSPDC 10 on each consigned line, the price and
    // discount figures expected here.
    EXPECT_DOUBLE_EQ(line.value("VUVTFAC").toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(line.value("PDESFAC").toDouble(), 10.0);
    EXPECT_EQ(line.value("DESCFAC").toString(), QStringLiteral("ARTICULO A"));
    // A customer without consignments gets an empty list.
    EXPECT_TRUE(rules::PendingConsignmentLines(connection(), QStringLiteral("C2")).isEmpty());
}

TEST_F(ConsignmentInvoiceTest, AWholeLineTakesItsBalanceToZeroAndItsDeleteBeforeTheSaveGivesEveryColumnBack)
{
    const std::string before = snapshot(consignedTables());
    auto bill = invoice();
    // The consignment line is charged as soon as the invoice line is saved, without waiting for
    // PostInvoice. That is what keeps a second invoice from being offered the same units.
    const SalesOutcome saved = bill->SaveInvoiceLine(billing("A", "1"), context);
    ASSERT_TRUE(saved) << told(saved);
    // 3 units worth 1,000: the last cent goes with them, though 3 x 333.33
    // is 999.99; March's columns take the move and every later month follows.
    EXPECT_EQ(consignmentLine("A", "1"), QStringLiteral("0|0|3|3|1000|0|0"));
    EXPECT_EQ(offered(), (QStringList{"SC03000001:A:0:4:400", "SC03000002:G:0:2:500"}));
    // The invoice carries 3 x 333.33 = 999.99 as its cost, while the consignment line above gave
    // up its full 1,000. The two figures differ by the cent on purpose of the check, so they
    // should not be compared with each other.
    EXPECT_NEAR(amount("SELECT COSTFAC FROM TBLFACCB"), 999.99, 0.005);
    // Nothing of stock moves before the save.
    EXPECT_DOUBLE_EQ(amount("SELECT SALDOU FROM TBLINVMC WHERE CDGOINV = 'A'"), 7.0);

    ASSERT_TRUE(bill->DeleteLine(context));
    EXPECT_EQ(snapshot(consignedTables()), before);
    // The line returns to its former place in the list, with the same units and the odd cent back
    // in its value.
    EXPECT_EQ(offered().value(1), QStringLiteral("SC03000001:A:1:3:1000"));
    EXPECT_DOUBLE_EQ(amount("SELECT COSTFAC FROM TBLFACCB"), 0.0);

    // The numbered invoice deleted whole, never saved with its postings:
    // its charges go back, its number too, and the stock stays alone.
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "0", 2), context));
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("G", "0"), context));
    // Half of the 4 units worth 400 is billed: 2 units and 200 stay in the balance and in the
    // later months, and 2 units and 200 stand as March's issue.
    EXPECT_EQ(consignmentLine("A", "0"), QStringLiteral("2|200|2|2|200|2|200"));
    const SalesOutcome deleted = bill->Delete(context);
    ASSERT_TRUE(deleted) << told(deleted);
    EXPECT_EQ(snapshot(consignedTables()), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACCB").toInt() + value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 0);
    // With the March counter of FV back at 0, the deleted invoice leaves no gap in the numbering.
    EXPECT_EQ(value("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3").toInt(), 0);
}

TEST_F(ConsignmentInvoiceTest, ALineTakesNoMoreThanItsConsignmentLineHasPendingAndNoNumberBelowOne)
{
    // A seq 0 has 4 units pending, so 5 is one too many, while the quantity of 1 in the two number
    // cases is acceptable and leaves the number as the reason to refuse. "000000" shows that
    // leading zeros do not hide a zero.
    const struct
    {
        const char* name;
        const char* source;
        const char* number;
        double quantity;
        QString refusal;
    } cases[] = {
        {"above the pending units", "FV", "1", 5, kConsignmentInvoicePendingMessage},
        {"number 0 by hand", "FM", "0", 1, kNumberNotPositiveMessage},
        {"number 000000 by hand", "FM", "000000", 1, kNumberNotPositiveMessage},
        {"no units", "FV", "1", 0, kQuantityNotPositiveMessage},
    };
    const std::string before = snapshot(consignedTables());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bill = invoice(QString::fromLatin1(c.source), QString::fromLatin1(c.number));
        const SalesOutcome saved = bill->SaveInvoiceLine(billing("A", "0", c.quantity), context);
        EXPECT_FALSE(saved);
        // The refusal only has to be among the messages; others may come with it.
        EXPECT_TRUE(saved.messages.contains(c.refusal)) << told(saved);
        // A refused first line must leave no header behind either.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACCB").toInt() + value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 0);
        EXPECT_EQ(snapshot(consignedTables()), before);
    }
    // Another invoice took 3 of the 4 since the line was offered: the 4
    // offered are refused, the 1 left taken.
    auto first = invoice();
    ASSERT_TRUE(first->SaveInvoiceLine(billing("A", "0", 3), context));
    // By now the store shows 1 unit pending, so the quantity is overwritten below: 4 stands for
    // what a user saw before the first invoice, 1 for what is left.
    const QVariantMap stale = billing("A", "0");
    auto second = invoice();
    QVariantMap four = stale;
    four[QStringLiteral("CANSFAC")] = 4.0;
    EXPECT_EQ(second->SaveInvoiceLine(four, context).messages, QStringList{kConsignmentInvoicePendingMessage});
    QVariantMap one = stale;
    one[QStringLiteral("CANSFAC")] = 1.0;
    // The same document goes on after its refusal, so a rejected line must not spoil the invoice
    // in memory.
    ASSERT_TRUE(second->SaveInvoiceLine(one, context));
    EXPECT_EQ(consignmentLine("A", "0"), QStringLiteral("0|0|4|4|400|0|0"));
}

TEST_F(ConsignmentInvoiceTest, OneConsignmentLineBilledOnSeveralLinesWithinWhatItHasPending)
{
    // The unit it still has pending is offered to the invoice that billed
    // the others, and a second line takes it; no more than that.
    auto bill = invoice();
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "0", 3), context));
    // Units charged by a saved line are already out of the offer, even for the same invoice: 4 - 3
    // leaves 1 unit worth 100.
    EXPECT_EQ(offered().value(0), QStringLiteral("SC03000001:A:0:1:100"));
    const SalesOutcome beyond = bill->SaveInvoiceLine(billing("A", "0", 2), context);
    EXPECT_EQ(beyond.messages, QStringList{kConsignmentInvoicePendingMessage});
    const SalesOutcome rest = bill->SaveInvoiceLine(billing("A", "0", 1), context);
    ASSERT_TRUE(rest) << told(rest);
    EXPECT_EQ(consignmentLine("A", "0"), QStringLiteral("0|0|4|4|400|0|0"));
    // Two rows share order and sequence, so that pair does not identify a row of TBLFACIT.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT WHERE NPEDFAC = '100030' AND SEQUFAC = '0'").toInt(), 2);
}

TEST_F(ConsignmentInvoiceTest, ConsignmentLineBilledOnSeveralLinesComesBackWholeByDeleteOrAnnul)
{
    QStringList touched = postedTables();
    touched << "TBLINVMC" << "TBLPDCIT" << "TBLPDCCB";
    // Both passes run on one store. The annulment pass starts from what the delete pass restored,
    // so anything left behind by the delete would show there too.
    for (const bool annul : {false, true}) {
        SCOPED_TRACE(annul ? "anulada" : "borrada");
        const std::string before = snapshot(touched);
        auto bill = invoice();
        // Billing A seq 0 first takes 4 units worth 400 out of the 7 worth 1,400, which leaves
        // exactly the 3 units worth 1,000 for the loop.
        ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "0"), context));
        // The 3 units worth 1,000 one by one: the last takes every consigned
        // unit of A left, so the three stock rows hold 333.33, 333.33 and
        // 333.34, which no even share of 1,000 gives back.
        for (int i = 0; i < 3; ++i) {
            // billing is called anew on each turn, so every line is built from the balance the
            // previous one left.
            const SalesOutcome saved = bill->SaveInvoiceLine(billing("A", "1", 1), context);
            ASSERT_TRUE(saved) << told(saved);
        }
        const SalesOutcome posted = bill->PostInvoice(context);
        ASSERT_TRUE(posted) << told(posted);
        EXPECT_EQ(rows("SELECT SALDOU, SALDOV FROM TBLINVMC WHERE CDGOINV = 'A'"), QStringLiteral("0|0"));
        const SalesOutcome undone = annul ? bill->Annul(context) : bill->Delete(context);
        ASSERT_TRUE(undone) << told(undone);
        // An undo that shared 1,000 evenly, or recomputed each cost from the current average,
        // could miss by a cent; the comparison is with the exact starting rows.
        EXPECT_EQ(snapshot(touched), before);
        if (annul) {
            for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD"})
                clear(QString::fromLatin1(t));
        }
    }
}

TEST_F(ConsignmentInvoiceTest, TheSaveTakesTheGoodsOutOfTheConsignedStockAndDeleteOrAnnulRestoreEveryTouchedTable)
{
    QStringList touched = postedTables();
    touched << "TBLINVMC" << "TBLPDCIT" << "TBLPDCCB";
    for (const bool annul : {false, true}) {
        SCOPED_TRACE(annul ? "anulada" : "borrada");
        const std::string before = snapshot(touched);
        auto bill = invoice();
        ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "0", 2), context));
        ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "1"), context));
        // A line of the other exit keeps its own order and sequence.
        ASSERT_TRUE(bill->SaveInvoiceLine(billing("G", "0"), context));
        // The header names exit SC03000001 and order 100030, but the G line must keep 100031, the
        // order its charge has to be given back to.
        EXPECT_EQ(rows("SELECT CDGOINV, NPEDFAC, SEQUFAC FROM TBLFACIT" + inWrittenOrder(), {}, ":"),
                  QStringLiteral("A:100030:0,A:100030:1,G:100031:0"));
        EXPECT_EQ(consignmentLine("G", "0"), QStringLiteral("0|0|2|2|500|0|0"));
        const SalesOutcome posted = bill->PostInvoice(context);
        ASSERT_TRUE(posted) << told(posted);
        const QString number = bill->number();
        // Debits and credits of the invoice must balance to within half a cent.
        EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ?", {number}), 0, 0.005);
        // A: 2 at 100, then 3 of the 5 left at 333.33 (999.99); G takes
        // every consigned unit of its warehouse: their whole 500. Journal
        // and histories take the same cost.
        EXPECT_NEAR(amount("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '143520' AND CBTEMVK = ?", {number}),
                    1199.99, 0.005);
        EXPECT_NEAR(amount("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '143525' AND CBTEMVK = ?", {number}),
                    500, 0.005);
        // The cost of sales is the sum of the two stock credits: 1,199.99 + 500 = 1,699.99.
        EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) FROM TBLKONTR WHERE CDGOCTA = '6135' AND CBTEMVK = ?", {number}),
                    1699.99, 0.005);
        // The journal row carries the order and sequence of its consignment line, here G's own and
        // not those of the header.
        EXPECT_EQ(value("SELECT NPEDMVI || ':' || NUCJMVK FROM TBLKONTR WHERE CDGOCTA = '143525'").toString(),
                  QStringLiteral("100031:0"));
        // 7 units worth 1,400 less 5 worth 1,199.99 leave 2 worth 200.01, and April opens with
        // that same value. The consignment lines gave up 200 + 1,000 = 1,200, a cent more than the
        // stock did.
        EXPECT_EQ(rows("SELECT SALDOU, SALDOV, MCRU03, MCRV03, UNDVEN03, SANV04 FROM TBLINVMC WHERE CDGOINV = 'A'"),
                  QStringLiteral("2|200.01|5|1199.99|5|200.01"));
        EXPECT_EQ(rows("SELECT SALDOU, SALDOV FROM TBLINVHI WHERE CDGOCTA = '143520' AND CDGOINV = 'A'"),
                  QStringLiteral("2|200.01"));
        EXPECT_EQ(rows("SELECT SALDOU, SALDOV FROM TBLINVMC WHERE CDGOINV = 'G'"), QStringLiteral("0|0"));
        // The warehouse's own stock stays as it was.
        EXPECT_EQ(rows("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'A'"), QStringLiteral("10|1000"));
        EXPECT_DOUBLE_EQ(amount("SELECT UVHIMIN3 FROM TBLINVCB WHERE CDGOINV = 'A'"), 5.0);
        EXPECT_NEAR(amount("SELECT CSHIMIN3 FROM TBLINVCB WHERE CDGOINV = 'A'"), 1199.99, 0.005);
        // The default header sells on credit, so the save opens one receivable document.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLCLIFC WHERE NUDOMFC = ?", {number}).toInt(), 1);

        const SalesOutcome undone = annul ? bill->Annul(context) : bill->Delete(context);
        ASSERT_TRUE(undone) << told(undone);
        EXPECT_EQ(snapshot(touched), before);
        if (annul) {
            // An annulled invoice keeps its header, marked in DETFAC, where a deleted one leaves
            // no row.
            EXPECT_EQ(value("SELECT DETFAC FROM TBLFACCB WHERE CBTEFAC = ?", {number}).toString(), kAnnulledMark);
            // Debits and credits are added, not subtracted: entries still standing would balance
            // to a zero difference but not to a zero sum.
            EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) + SUM(VRCRMVK) FROM TBLKONTR"), 0, 0.005);
            for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD"})
                clear(QString::fromLatin1(t));
        }
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 0);
    }
}

TEST_F(ConsignmentInvoiceTest, ReturnsOrPaymentsKeepTheInvoiceAndItsCharges)
{
    auto bill = invoice();
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "0", 2), context));
    // The invoice is posted first because the second case needs its row in TBLCLIFC. The snapshot
    // that follows already includes the charges and the stock issue, which the refusals must leave
    // in place.
    ASSERT_TRUE(bill->PostInvoice(context));
    const std::string before = snapshot(consignedTables());
    for (const auto& [change, refusal] :
         {std::pair{"UPDATE TBLFACIT SET BACKFAC = 1", kInvoiceReturnsMessage},
          std::pair{"UPDATE TBLFACIT SET BACKFAC = 0; UPDATE TBLCLIFC SET MCR03 = 1000", kInvoicePaymentsMessage}}) {
        SCOPED_TRACE(change);
        // The second case sets BACKFAC back to 0 before adding the payment, so each refusal has a
        // single cause. The statements are run one at a time.
        for (const QString& statement : QString::fromLatin1(change).split(QStringLiteral("; ")))
            execute(statement);
        EXPECT_EQ(bill->Annul(context).messages, QStringList{refusal});
        EXPECT_EQ(bill->Delete(context).messages, QStringList{refusal});
        EXPECT_EQ(snapshot(consignedTables()), before);
    }
}

TEST_F(ConsignmentInvoiceTest, InTheClosingPeriodNoMonthOrBalanceColumnMoves)
{
    // Month 13 is the closing period, set before any line is saved because SaveInvoiceLine and
    // PostInvoice both receive this context.
    context.month = QStringLiteral("13");
    const std::string before = snapshot({"TBLINVMC", "TBLINVHI", "TBLINVHB"});
    const auto monthsAndBalances = [this] {
        // CADSPDC is not among these columns, so the comparison speaks only of balances and
        // December's figures.
        return rows(QStringLiteral("SELECT SALDOU, SALDOV, MCRU12, SANU12 FROM TBLPDCIT") + inWrittenOrder());
    };
    const QString lines = monthsAndBalances();
    // Paid in cash: no receivable document, which the closing period refuses.
    auto bill = std::make_unique<ConsignmentInvoice>(&connection());
    // The document is built by hand instead of through invoice(), since TIPOLIN has to be changed
    // in the header before NewDocument takes it.
    bill->params = invoicingParameters();
    QVariantMap head = ConsignmentCompany::consignmentHeader();
    head[QStringLiteral("TIPOLIN")] = QStringLiteral("01");
    bill->NewDocument(head);
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", "1"), context));
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("G", "0", 1), context));
    const SalesOutcome posted = bill->PostInvoice(context);
    ASSERT_TRUE(posted) << told(posted);
    EXPECT_EQ(monthsAndBalances(), lines);
    EXPECT_EQ(snapshot({"TBLINVMC", "TBLINVHI", "TBLINVHB"}), before);
    ASSERT_TRUE(bill->Annul(context));
    // The annulment must not give back what was never taken; otherwise A seq 1 would rise from 3
    // units to 6.
    EXPECT_EQ(monthsAndBalances(), lines);
    EXPECT_EQ(snapshot({"TBLINVMC", "TBLINVHI", "TBLINVHB"}), before);
}

// --- Two users at once ----------------------------------------------------------------

const char* const kFolderVariable = "ZAV_CONSIGNMENT_INVOICE_PEER_FOLDER";
// The parent passes the store's folder and engine to its child processes through these two
// variables.
const char* const kEngineVariable = "ZAV_CONSIGNMENT_INVOICE_PEER_ENGINE";

// Run only as a child of the test below: bills the last 3 units of A seq 1.
TEST(ConsignmentInvoiceConcurrencyTest, DISABLED_PeerBillsTheLastUnits)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // Without a folder there is no shared store to work on, so a run that includes disabled tests
    // skips this one instead of failing.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    connection.setConnectPath(folder);
    const PostingContext context = test::SalesCompany::marchContext();
    ConsignmentInvoice bill(&connection);
    bill.NewDocument(ConsignmentCompany::consignmentHeader());
    // Each copy was offered all 3 units of the line.
    const QVariantMap line{{"CDGOINV", "A"},     {"SEQUFAC", "1"},       {"NPEDFAC", "100030"}, {"BODEFAC", "01"},
                           {"CANSFAC", 3.0},     {"VUVTFAC", 1000.0},    {"PDESFAC", 10.0},     {"PIVAFAC", 19.0},
                           {"CDGOIVA", "01"},    {"GRAVAME", "G"},       {"COSTFAC", 333.33},   {"DESCFAC", "A"},
                           {"SAL_CONS", ConsignmentCompany::exit1()}};
    // The line is written out rather than read with FindPendingLine: a copy starting late would
    // find nothing pending and never reach the check made at the save.
    const SalesOutcome saved = bill.SaveInvoiceLine(line, context);
    // The parent matches on these words, so they must stay in step with its filters.
    std::cout << (saved ? "BILLED" : "REFUSED:" + saved.messages.join('|').toStdString()) << std::endl;
}

class ConsignmentInvoiceConcurrency : public test::StoreEngineTest
{
};

TEST_P(ConsignmentInvoiceConcurrency, TwoProcessesBillingTheLastUnitsNeverTakeTheBalanceBelowZero)
{
    test::TempStore store(engine(), test::consignmentInvoiceDictionary());
    test::SalesCompany company(&store.connection());
    company.addCompany();
    ConsignmentCompany::addConsignments(company, store.connection());
    // Both copies get the same environment, which is why the copy's index is ignored.
    const QStringList outputs =
        test::RunPeerCopies(QStringLiteral("ConsignmentInvoiceConcurrencyTest.DISABLED_PeerBillsTheLastUnits"), 2,
                            [&](int) -> QList<std::pair<QString, QString>> {
                                return {{QLatin1String(kFolderVariable), store.path()},
                                        {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                            });
    // Either copy may win, but exactly one must.
    EXPECT_EQ(outputs.filter(QStringLiteral("BILLED")).size(), 1) << outputs.join('\n').toStdString();
    // The loser has to be told that the units are gone; a lock or store error would not satisfy
    // this count.
    EXPECT_EQ(outputs.filter(QStringLiteral("REFUSED:") + kConsignmentInvoicePendingMessage).size(), 1)
        << outputs.join('\n').toStdString();
    auto lines = store.openTable(QStringLiteral("TBLPDCIT"));
    ASSERT_TRUE(lines->locate(QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC"), QVariantList{"100030", "A", "1"}));
    // Had both copies billed, the balance would be -3 and CADSPDC 6, with two rows in TBLFACIT.
    EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("SALDOU"))->asFloat(), 0.0);
    EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("SALDOV"))->asFloat(), 0.0);
    EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("CADSPDC"))->asFloat(), 3.0);
    EXPECT_EQ(store.openTable(QStringLiteral("TBLFACIT"))->recordCount(), 1);
}

ZAV_INSTANTIATE_ENGINE_SUITE(ConsignmentInvoiceConcurrency);

} // namespace consignment_invoice_test
