// The invoice of remissions on the remission rules' company (customer C1,
// zone 02, sources FV by month and FM by hand): the remission "RM 00
// 000001" of C1 dated 5 March delivered 10 of A and 2 of G, and a second one
// dated 20 March delivered 3 of A. What each line bills of its remission
// line, given back by deletes and annulments; the pending lines net of
// returns and of later remissions; the whole-remission fill; the journal of
// the confirmed save, with no stock and no cost, undone by a delete or an
// annulment; and two users billing the last units of one remission line.
#include "sales/rules/RemissionInvoice.h"

#include "frame/posting/DocumentNumbering.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/RemissionInvoiceRows.h"
#include "sales/rules/RemissionRulesFixture.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace remission_invoice_test {

using namespace zav;
using test::RemissionCompany;
using test::RemissionRulesFixture;
using test::addRemission;
namespace rules = RemissionInvoiceRules;

// The joined key of a remission as invoice lines carry it in NUMREMI: source, prefix and number in
// 2, 2 and 6 places.
const QString kFirst = QStringLiteral("RM00000001");
const QString kLater = QStringLiteral("RM00000002");

// Both remissions are in the store before a test body runs, and item A stands on both. A check on
// A therefore has to name the remission or the date it means.
class RemissionInvoiceTest : public RemissionRulesFixture
{
protected:
    RemissionInvoiceTest()
    {
        // The base constructor has already filled the company, so customer C1 and order 100020
        // exist when these rows refer to them.
        addRemission(*this, QStringLiteral("000001"), QDate(2024, 3, 5), {{"A", "0", 10, 0, 0}, {"G", "0", 2, 0, 0}});
        addRemission(*this, QStringLiteral("000002"), QDate(2024, 3, 20), {{"A", "0", 3, 0, 0}});
    }
    // A new invoice of C1 on 10 March billing the first remission.
    std::unique_ptr<RemissionInvoice> invoice(const QString& source = QStringLiteral("FV"),
                                              const QString& number = QStringLiteral("1"))
    {
        auto i = std::make_unique<RemissionInvoice>(&connection());
        i->params = invoicingParameters();
        QVariantMap head = header();
        head[QStringLiteral("FNTEFAC")] = source;
        head[QStringLiteral("CBTEFAC")] = number;
        // At 10 March the remission of 20 March is not offered, so the first pending line belongs
        // to "RM 00 000001".
        const QList<rules::PendingRemissionLine> pending =
            rules::PendingRemissionLines(connection(), QStringLiteral("C1"), QDate(2024, 3, 10));
        // With nothing pending there is no first line to read, and the invoice keeps the plain
        // header of the company.
        if (!pending.isEmpty()) {
            const QVariantMap fromRemission = rules::HeaderValuesOf(pending.first());
            // Values of the remission replace those of the header under the same name. This is how
            // the invoice learns which remission it bills.
            for (auto it = fromRemission.cbegin(); it != fromRemission.cend(); ++it)
                head[it.key()] = it.value();
        }
        i->NewDocument(head);
        return i;
    }
    // A line of the pending item of the first remission, quantity given.
    static QVariantMap billing(const char* item, double quantity)
    {
        // Price, discount, VAT and warehouse repeat those of the remission line. CANSFAC is here
        // the quantity of this one invoice line.
        return {{"CDGOINV", item},         {"SEQUFAC", "0"},     {"NUMREMI", kFirst},  {"CANSFAC", quantity},
                {"VUVTFAC", 40000.0},      {"PDESFAC", 10.0},    {"PIVAFAC", 19.0},    {"CDGOIVA", "01"},
                {"BODEFAC", "01"},         {"GRAVAME", "G"},     {"COSTFAC", 100.0},   {"DESCFAC", "REMITIDO"}};
    }
    // CANSFAC of TBLREMIT is the running total billed over the invoices of a remission line,
    // unlike CANSFAC of TBLFACIT, which belongs to one invoice. Item and number are enough to find
    // the row, because neither remission repeats an item.
    double invoiced(const char* item, const QString& number = QStringLiteral("000001"))
    {
        return amount(QStringLiteral("SELECT CANSFAC FROM TBLREMIT WHERE CBNTE = ? AND CDGOINV = ?"),
                      {number, QString::fromLatin1(item)});
    }
    // What the pending lines offer: remission, item and quantity of each.
    QStringList offered(const QDate& date = QDate(2024, 3, 10))
    {
        // Each entry reads like "RM00000001:A:6", so one string comparison covers remission, item
        // and quantity together.
        QStringList out;
        for (const rules::PendingRemissionLine& l : rules::PendingRemissionLines(connection(), QStringLiteral("C1"), date))
            out << l.remission.joined() + QLatin1Char(':') + l.item + QLatin1Char(':') + QString::number(l.pending);
        return out;
    }
    static std::string told(const SalesOutcome& o) { return o.messages.join('|').toStdString(); }
};

TEST_F(RemissionInvoiceTest, TheKeyKeepsEachPartInItsPlaces)
{
    // The second key has a short source, no prefix and a short number. Joining must keep the
    // places of the missing characters, and splitting must return the parts without padding.
    for (const rules::RemissionKey& key : {rules::RemissionKey{"RM", "00", "000001"}, rules::RemissionKey{"R", "", "12"}}) {
        EXPECT_EQ(rules::RemissionKey::split(key.joined()), key) << key.joined().toStdString();
        // Ten is the sum of the places: 2 for the source, 2 for the prefix and 6 for the number.
        EXPECT_LE(key.joined().size(), 10);
    }
    EXPECT_EQ(rules::RemissionKey({"RM", "00", "000001"}).joined(), kFirst);
}

TEST_F(RemissionInvoiceTest, ALineBilledOnTwoInvoicesEndsWhollyInvoicedAndDeletesAndAnnulsGiveItBack)
{
    // The first invoice stays unposted throughout. Its 4 units are the share that must survive
    // whatever happens to the second invoice.
    auto first = invoice();
    ASSERT_TRUE(first->SaveInvoiceLine(billing("A", 4), context));
    EXPECT_DOUBLE_EQ(invoiced("A"), 4.0);
    auto second = invoice();
    // The second invoice takes exactly the rest, 10 - 4 = 6, so the limit itself must still be
    // accepted.
    const SalesOutcome six = second->SaveInvoiceLine(billing("A", 6), context);
    ASSERT_TRUE(six) << told(six);
    EXPECT_DOUBLE_EQ(invoiced("A"), 10.0);
    // No longer offered; a unit more is refused and nothing moves.
    EXPECT_EQ(offered(), QStringList{kFirst + QStringLiteral(":G:2")});
    const SalesOutcome more = second->SaveInvoiceLine(billing("A", 1), context);
    EXPECT_EQ(more.messages, QStringList{kRemissionInvoicePendingMessage});
    EXPECT_DOUBLE_EQ(invoiced("A"), 10.0);
    // One row of 4 and one of 6; the refused unit left no row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 2);

    // The second invoice's line deleted: back to the first's 4.
    const QString secondNumber = second->number();
    // DeleteLine takes no key and works on the line the document stands on. The refused save
    // before it must not have moved the document off the line of 6.
    ASSERT_TRUE(second->DeleteLine(context));
    EXPECT_DOUBLE_EQ(invoiced("A"), 4.0);
    // Its header's totals lose the line once.
    EXPECT_EQ(rows("SELECT SUBTFAC, VTDSFAC, VTIVFAC, COSTFAC FROM TBLFACCB WHERE CBTEFAC = ?", {secondNumber}),
              QStringLiteral("0|0|0|0"));
    // 10 remitted less the 4 of the first invoice leaves 6 to offer again.
    EXPECT_EQ(offered().value(0), kFirst + QStringLiteral(":A:6"));

    // An annulment gives back what its invoice billed and keeps the other's
    // share, posted or not; a delete of an unposted invoice the same.
    ASSERT_TRUE(second->SaveInvoiceLine(billing("A", 5), context));
    // With this line the second invoice holds 5 of A and 2 of G, so the remission stands at 9 of A
    // and 2 of G before posting.
    ASSERT_TRUE(second->SaveInvoiceLine(billing("G", 2), context));
    const SalesOutcome posted = second->PostInvoice(context);
    ASSERT_TRUE(posted) << told(posted);
    EXPECT_DOUBLE_EQ(invoiced("A"), 9.0);
    // Debits and credits must agree to within half a cent, since the amounts are summed as
    // floating point.
    EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR"), 0, 0.005);
    const SalesOutcome annulled = second->Annul(context);
    ASSERT_TRUE(annulled) << told(annulled);
    // 9 less the 5 of the annulled invoice. Resetting the remission line to zero would lose the 4
    // that the first invoice still bills.
    EXPECT_DOUBLE_EQ(invoiced("A"), 4.0);
    EXPECT_DOUBLE_EQ(invoiced("G"), 0.0);
    ASSERT_TRUE(first->Delete(context));
    EXPECT_DOUBLE_EQ(invoiced("A"), 0.0);
    // Counts amounts and not rows, so journal rows that stay after the annulment are accepted as
    // long as both their sides are zero.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTR WHERE VRDBMVK <> 0 OR VRCRMVK <> 0").toInt(), 0);
}

TEST_F(RemissionInvoiceTest, PendingLinesAreNetOfReturnsAndOfRemissionsDatedAfterTheInvoice)
{
    // 3 of the 10 of A came back.
    execute(QStringLiteral("UPDATE TBLREMIT SET BACKFAC = 3 WHERE CBNTE = '000001' AND CDGOINV = 'A'"));
    // 10 remitted less 3 returned gives 7 of A. G has no return and keeps its 2.
    EXPECT_EQ(offered(), (QStringList{kFirst + QStringLiteral(":A:7"), kFirst + QStringLiteral(":G:2")}));
    // The remission of 20 March only for an invoice of that date or later.
    EXPECT_EQ(offered(QDate(2024, 3, 20)).value(2), kLater + QStringLiteral(":A:3"));

    auto whole = invoice();
    // The call names no remission; it is the one the invoice helper put in the header.
    const SalesOutcome billed = whole->BillWholeRemission(context);
    ASSERT_TRUE(billed) << told(billed);
    EXPECT_EQ(rows("SELECT CDGOINV, CANSFAC, NUMREMI FROM TBLFACIT" + inWrittenOrder(), {}, ":"),
              QStringLiteral("A:7:RM00000001,G:2:RM00000001"));
    // 7 billed and 3 returned use up the 10 remitted, which is why nothing is offered afterwards.
    EXPECT_DOUBLE_EQ(invoiced("A"), 7.0);
    EXPECT_TRUE(offered().isEmpty());
}

TEST_F(RemissionInvoiceTest, TheWholeRemissionFillStopsAtALineWhollyReturnedOrNotYetRemitted)
{
    // Each case makes G unbillable in its own way, by quantity (2 - 0 - 2 = 0) or by date (25
    // March against an invoice of 10 March), and leaves A as it was.
    const struct
    {
        const char* name;
        const char* change;
        // Bound to the question marks of the change, in order; empty when the statement has none.
        QVariantList values;
    } cases[] = {
        {"G wholly returned", "UPDATE TBLREMIT SET BACKFAC = 2 WHERE CDGOINV = 'G'", {}},
        {"G remitted after the invoice", "UPDATE TBLREMIT SET FECHREM = ? WHERE CDGOINV = 'G'", {QDate(2024, 3, 25)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the invoice rows by SQL gives nothing back to the remission, so its quantities
        // and dates are reset by hand below.
        execute(QStringLiteral("DELETE FROM TBLFACIT"));
        execute(QStringLiteral("DELETE FROM TBLFACCB"));
        execute(QStringLiteral("UPDATE TBLREMIT SET CANSFAC = 0, BACKFAC = 0, FECHREM = ? WHERE CBNTE = '000001'"),
                {QDate(2024, 3, 5)});
        // Has to come after the reset, which would wipe it, and before the invoice is made, which
        // reads the pending lines. Naming G is enough, because G stands on the first remission
        // alone.
        execute(QString::fromLatin1(c.change), c.values);
        auto whole = invoice();
        const SalesOutcome billed = whole->BillWholeRemission(context);
        // A is billed whole; the fill stops at G with its message.
        EXPECT_EQ(billed.messages, QStringList{kRemissionInvoiceNotPendingMessage});
        // The fill is not undone as a whole: lines saved before the one that stops it stay, on the
        // invoice and in the remission's total.
        EXPECT_EQ(rows("SELECT CDGOINV, CANSFAC FROM TBLFACIT" + inWrittenOrder(), {}, ":"), QStringLiteral("A:10"));
        EXPECT_DOUBLE_EQ(invoiced("A"), 10.0);
        EXPECT_DOUBLE_EQ(invoiced("G"), 0.0);
    }
}

TEST_F(RemissionInvoiceTest, AManualNumberBelowOneIsRefusedWithNothingWritten)
{
    // The second form checks that the number is judged by its value and not by its text.
    for (const char* number : {"0", "000000"}) {
        SCOPED_TRACE(number);
        auto manual = invoice(QStringLiteral("FM"), QString::fromLatin1(number));
        const SalesOutcome saved = manual->SaveInvoiceLine(billing("A", 4), context);
        EXPECT_FALSE(saved);
        // Looks for the message among those told, so others may stand beside it.
        EXPECT_TRUE(saved.messages.contains(kNumberNotPositiveMessage)) << told(saved);
        // Neither count can be negative, so a sum of zero means that both header and lines are
        // missing.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACCB").toInt() + value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 0);
        EXPECT_DOUBLE_EQ(invoiced("A"), 0.0);
    }
    auto manual = invoice(QStringLiteral("FM"), QStringLiteral("77"));
    ASSERT_TRUE(manual->SaveInvoiceLine(billing("A", 4), context));
    // A number typed as 77 is filled up to six places when the invoice is saved.
    EXPECT_EQ(manual->number(), QStringLiteral("000077"));
}

TEST_F(RemissionInvoiceTest, TheSavePostsNoStockNorCostAndDeleteOrAnnulRestoreEveryTouchedTable)
{
    // The invoice and journal tables are left out on purpose: an annulled invoice keeps its
    // header, so those tables need not return to their earlier state.
    const QStringList touched{"TBLKONHI", "TBLKONTH", "TBLCLIHI", "TBLCLIFC", "TBLINVHB", "TBLINVHI",
                              "TBLINVCB", "TBLCLICB", "TBLPDCIT", "TBLREMIT", "TBLREMCB"};
    for (const bool annul : {false, true}) {
        SCOPED_TRACE(annul ? "anulada" : "borrada");
        // Taken anew in each pass and before the invoice exists, so that it holds the remission
        // with nothing billed.
        const std::string before = snapshot(touched);
        auto bill = invoice();
        ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", 10), context));
        ASSERT_TRUE(bill->SaveInvoiceLine(billing("G", 2), context));
        const SalesOutcome freight = bill->SaveConcept(QStringLiteral("FL"), context);
        ASSERT_TRUE(freight) << told(freight);
        const SalesOutcome posted = bill->PostInvoice(context);
        ASSERT_TRUE(posted) << told(posted);
        const QString number = bill->number();
        // 12 units at 40,000 less 10 %: sales, discount, VAT, the freight
        // concept, the self and VAT withholdings (ICA's base is 1,000,000)
        // and the customer; nothing of inventory or cost of sales, and the
        // stock as it was.
        EXPECT_EQ(rows("SELECT DISTINCT CDGOCTA FROM TBLKONTR WHERE CBTEMVK = ? ORDER BY CDGOCTA", {number}),
                  QStringLiteral("1305,135515,135517,236575,236740,240801,413502,4175,4250"));
        EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ?", {number}), 0, 0.005);
        // Sales are credited gross, 12 x 40,000 = 480,000. The discount of 48,000 goes to an
        // account of its own and is not netted here.
        EXPECT_NEAR(amount("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '413502'"), 480000, 0.005);
        // The customer's open document is written once. TBLCLIFC is among the touched tables, so
        // undoing the invoice must take this row away again.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLCLIFC WHERE NUDOMFC = ?", {number}).toInt(), 1);
        EXPECT_DOUBLE_EQ(invoiced("A"), 10.0);

        const SalesOutcome undone = annul ? bill->Annul(context) : bill->Delete(context);
        ASSERT_TRUE(undone) << told(undone);
        EXPECT_EQ(snapshot(touched), before);
        if (annul) {
            EXPECT_EQ(value("SELECT DETFAC FROM TBLFACCB WHERE CBTEFAC = ?", {number}).toString(), kAnnulledMark);
            // The annulled invoice's rows are cleared by hand so that the closing count holds in
            // both passes.
            for (const char* t : {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD"})
                execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        }
        // After a delete this shows that the document removed its own lines; after an annulment
        // the loop above has removed them.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 0);
    }
}

TEST_F(RemissionInvoiceTest, DeleteAndAnnulAreRefusedWhileGoodsCameBackOrAPaymentIsApplied)
{
    auto bill = invoice();
    ASSERT_TRUE(bill->SaveInvoiceLine(billing("A", 4), context));
    ASSERT_TRUE(bill->PostInvoice(context));
    // The second change first sets the return back to 0. Otherwise the invoice would still carry a
    // return, and the payment would not be the one reason left to refuse.
    for (const auto& [change, refusal] :
         {std::pair{"UPDATE TBLFACIT SET BACKFAC = 1", kInvoiceReturnsMessage},
          std::pair{"UPDATE TBLFACIT SET BACKFAC = 0; UPDATE TBLCLIFC SET MCR03 = 1000", kInvoicePaymentsMessage}}) {
        SCOPED_TRACE(change);
        for (const QString& statement : QString::fromLatin1(change).split(QStringLiteral("; ")))
            execute(statement);
        EXPECT_EQ(bill->Delete(context).messages, QStringList{refusal});
        // The refused delete must leave the document usable, since the annulment is tried on the
        // same object.
        EXPECT_EQ(bill->Annul(context).messages, QStringList{refusal});
        // A refusal gives nothing back: the 4 units stay billed on the remission line.
        EXPECT_DOUBLE_EQ(invoiced("A"), 4.0);
    }
}

// --- Two users at once ----------------------------------------------------------------

const char* const kFolderVariable = "ZAV_REMISSION_INVOICE_PEER_FOLDER";
// Carries the engine's name to the child; a value other than "postgres" leaves the default engine
// in place.
const char* const kEngineVariable = "ZAV_REMISSION_INVOICE_PEER_ENGINE";

// Run only as a child of the test below: bills the last 5 units of A.
TEST(RemissionInvoiceConcurrencyTest, DISABLED_PeerBillsTheLastUnits)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // The DISABLED_ prefix keeps this out of ordinary runs. Without the folder there is no store
    // to open, so a run that includes disabled tests skips it.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The engine is chosen before the connection is made, so that the child opens the same kind of
    // store as its parent.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    connection.setConnectPath(folder);
    const PostingContext context = RemissionCompany::marchContext();
    RemissionInvoice bill(&connection);
    QVariantMap head = RemissionCompany::header();
    // The child has no fixture and does not read the pending lines, so it names the remission
    // itself.
    head[QStringLiteral("NUMREMI")] = kFirst;
    bill.NewDocument(head);
    QVariantMap line{{"CDGOINV", "A"},      {"SEQUFAC", "0"},   {"NUMREMI", kFirst}, {"CANSFAC", 5.0},
                     {"VUVTFAC", 40000.0},  {"PIVAFAC", 19.0},  {"CDGOIVA", "01"},   {"BODEFAC", "01"},
                     {"GRAVAME", "G"},      {"COSTFAC", 100.0}, {"DESCFAC", "A"}};
    const SalesOutcome saved = bill.SaveInvoiceLine(line, context);
    // The parent sees the child's result through its output alone and searches it for these words;
    // changing them breaks its counts.
    std::cout << (saved ? "BILLED" : "REFUSED:" + saved.messages.join('|').toStdString()) << std::endl;
}

// Takes the engine as its parameter, so the race below is run on the engines the suite is
// instantiated with.
class RemissionInvoiceConcurrency : public test::StoreEngineTest
{
};

TEST_P(RemissionInvoiceConcurrency, TwoProcessesBillingTheLastUnitsNeverPassWhatTheRemissionLineHolds)
{
    test::TempStore store(engine(), test::remissionDictionary());
    RemissionCompany company(&store.connection());
    // Company and remission must be written before the children start, as they add no master data
    // of their own.
    company.addRemissionCompany();
    // 10 remitted, 3 invoiced, 2 returned: 5 left.
    addRemission(company, QStringLiteral("000001"), QDate(2024, 3, 5), {{"A", "0", 10, 3, 2}});
    // Both copies get the same folder and engine, and each asks for all 5 units. Either can win,
    // but there is nothing left for the other.
    const QStringList outputs =
        test::RunPeerCopies(QStringLiteral("RemissionInvoiceConcurrencyTest.DISABLED_PeerBillsTheLastUnits"), 2,
                            [&](int) -> QList<std::pair<QString, QString>> {
                                return {{QLatin1String(kFolderVariable), store.path()},
                                        {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                            });
    EXPECT_EQ(outputs.filter(QStringLiteral("BILLED")).size(), 1) << outputs.join('\n').toStdString();
    // The loser must be told that the quantity is no longer pending; a failure for another reason,
    // such as a lock error, does not count.
    EXPECT_EQ(outputs.filter(QStringLiteral("REFUSED:") + kRemissionInvoicePendingMessage).size(), 1)
        << outputs.join('\n').toStdString();
    auto lines = store.openTable(QStringLiteral("TBLREMIT"));
    ASSERT_TRUE(lines->locate(QStringLiteral("CDGOINV"), QStringLiteral("A")));
    // 3 billed before plus 5 from the winner. If both had been saved the total would be 13, more
    // than the 10 remitted.
    EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("CANSFAC"))->asFloat(), 8.0);
    EXPECT_EQ(store.openTable(QStringLiteral("TBLFACIT"))->recordCount(), 1);
}

// A TEST_P runs only when its suite is instantiated.
ZAV_INSTANTIATE_ENGINE_SUITE(RemissionInvoiceConcurrency);

} // namespace remission_invoice_test
