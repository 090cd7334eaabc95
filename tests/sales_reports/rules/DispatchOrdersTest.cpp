// Dispatch orders on the real layouts of their tables: the customer's
// invoices still to dispatch, putting an invoice on an order and taking it
// off (each one unit of work: a failure inside leaves every table as it
// was), deleting an order, and the order numbers two users take at once.
#include "sales_reports/rules/Dispatch.h"

#include "frame/core/RuleError.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/WriteRefusal.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace dispatch_orders_test {

using namespace zav;
using Dispatch::InvoiceKey;

namespace {

// Exercises dispatch orders against a store seeded with one carrier, one order and six invoices.
// The tests call the Dispatch functions with the shared header table, whose current record is the
// order being changed, and then read the stored rows back through SQL as compact text. Adding an
// invoice touches its order line, its marks, its packages and the order's totals, so the failure
// test compares all of these at once. Numbering is tested apart: first alone, then with two child
// processes that receive the store's folder and engine through environment variables.
const char* const kCarrier = "800111222";
const char* const kOrder = "100001";

// Shared by the fixture and the concurrency test. The fixture leaves TBLGUIACB and TBLFTEHI empty,
// and the guide and numbering tests count on that for their first checks before they insert rows.
QString dispatchTables()
{
    return test::companyTables({"TBLTRASP", "TBLTFTRA", "TBLFACCB", "TBLFACIT", "TBLINVCB", "TBLEMPDES", "TBLPARTRA",
                                "TBLDESPCB", "TBLDESPIT", "TBLGUIACB", "TBLFTEHI"});
}

// GoogleTest builds a new fixture for each test, so each one starts from the same seeded store and
// may change it freely.
class DispatchOrdersTest : public ::testing::Test
{
protected:
    DispatchOrdersTest()
    {
        auto s = [](const char* t) { return QString::fromUtf8(t); };
        auto fields = [](std::initializer_list<const char*> names) {
            QStringList out;
            for (const char* n : names)
                out << QString::fromLatin1(n);
            return out;
        };
        // The limits apply to the order's total weight: under 50 kg the freight is billed as 50,
        // and over 60 kg AddInvoice reports overMaxWeight. SEGACAR is false, so the insured value
        // goes to the order's AFORO.
        ts.insertRows(s("TBLTRASP"), fields({"CODITRA", "NOMBTRA", "CANTMIN", "CANTMAX", "SEGACAR"}),
                      {{s(kCarrier), s("TRANSPORTES RAPIDOS"), 50.0, 60.0, false}});
        // Two weight bands with their price per kilo: 500 up to 40 kg, then 400 up to 1000 kg. The
        // first limit is inclusive, as an invoice of exactly 40 kg is charged 500.
        ts.insertRows(s("TBLTFTRA"), fields({"CODITRA", "DEPTO", "CITYTRA", "DESCTF1", "VLRTF1", "DESCTF2", "VLRTF2"}),
                      {{s(kCarrier), s("105"), s("05001"), s("40"), 500.0, s("1000"), 400.0}});
        // Units per package, by which the invoiced quantity is divided: 12 of item A to a CJ, 4 of
        // item C to a BL.
        ts.insertRows(s("TBLINVCB"), fields({"CDGOINV", "UDORMIN", "UXEPMIN"}),
                      {{s("A"), s("CJ"), 12.0}, {s("C"), s("BL"), 4.0}});
        // The first two invoices can be dispatched. Each of the other four fails one condition:
        // two spellings of the annulled mark, one already on order 100000, and one of another
        // customer.
        ts.insertRows(s("TBLFACCB"), fields({"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "PESO", "SUBTFAC", "FMENPDC",
                                             "DETFAC", "ULUSPDC"}),
                      {{s("FV"), s("01"), s("000101"), s("C1"), 40.0, 100000.0, QVariant(), QVariant(), QVariant()},
                       {s("FV"), s("01"), s("000102"), s("C1"), 30.0, 50000.0, QVariant(), QVariant(), QVariant()},
                       {s("FV"), s("01"), s("000103"), s("C1"), 5.0, 9000.0, QVariant(), s("Anulado"), QVariant()},
                       {s("FV"), s("01"), s("000104"), s("C1"), 5.0, 9000.0, QVariant(), s("*** ANULADO ***"),
                        QVariant()},
                       {s("FV"), s("01"), s("000105"), s("C1"), 5.0, 9000.0, s("1"), QVariant(), s("100000")},
                       {s("FV"), s("01"), s("000106"), s("C2"), 5.0, 9000.0, QVariant(), QVariant(), QVariant()}});
        ts.insertRows(s("TBLFACIT"), fields({"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "CANSFAC"}),
                      {{s("FV"), s("01"), s("000101"), s("A"), 18.0},
                       {s("FV"), s("01"), s("000101"), s("C"), 2.0},
                       {s("FV"), s("01"), s("000102"), s("A"), 24.0}});
        // The insurance terms: 80 percent of the invoice's value is insured, at 5 per thousand.
        ts.insertRows(s("TBLPARTRA"), fields({"SEGURO", "PORCENTA"}), {{5.0, 80.0}});
        ts.insertRows(s("TBLDESPCB"), fields({"DESPACHO", "CDGOCLI", "CDGOCTY", "DEPTO", "CDGOTRP", "CDTARIFA"}),
                      {{s(kOrder), s("C1"), s("05001"), s("105"), s(kCarrier), s("3.00")}});
        // The rules work on the header's current record, so the cursor must stand on the seeded
        // order before a test calls them.
        headers = ts.openTable(s("TBLDESPCB"), s("FNTEDES"));
        headers->first();
    }

    // Joins columns with a bar and rows with a semicolon. Doubles go through QString::number,
    // which drops trailing zeros, so 40.0 reads as 40 on whichever column it is stored; an empty
    // text field leaves nothing between its bars.
    QString rows(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql);
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.value(i).typeId() == QMetaType::Double ? QString::number(q.value(i).toDouble())
                                                                   : q.value(i).toString());
            out << cols.join(u'|');
        }
        return out.join(u';');
    }
    // Every table an addition writes, as stored.
    QString everything()
    {
        return rows(QStringLiteral("SELECT * FROM TBLDESPIT ORDER BY CBTEFAC")) + QLatin1Char('#') +
               rows(QStringLiteral("SELECT CBTEFAC, FMENPDC, ULUSPDC, GUIA FROM TBLFACCB ORDER BY CBTEFAC")) +
               QLatin1Char('#') + rows(QStringLiteral("SELECT * FROM TBLEMPDES ORDER BY CBTEFAC, EMPAQUE")) +
               QLatin1Char('#') + rows(QStringLiteral("SELECT BULTOS, PESO, FLETE, AFORO, CDTARIFA FROM TBLDESPCB"));
    }

    static InvoiceKey invoice(const char* number) { return {QStringLiteral("FV"), QStringLiteral("01"), QString::fromLatin1(number)}; }

    // Declared before the header table and therefore destroyed after it: the table must be gone
    // before its store is.
    test::TempStore ts{dispatchTables()};
    std::unique_ptr<data::Table> headers;
};

} // namespace

TEST_F(DispatchOrdersTest, OnlyTheCustomersLiveUndispatchedInvoicesAreOffered)
{
    const QList<Dispatch::PendingInvoice> pending = Dispatch::PendingInvoices(ts.connection(), QStringLiteral("C1"));
    QStringList offered;
    for (const auto& p : pending)
        offered << QStringLiteral("%1:%2:%3").arg(p.key.number, QString::number(p.weight), QString::number(p.packages));
    // 000101: 18/12 + 2/4 packages; annulled (either mark), dispatched and
    // other customers' invoices left out.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("000101:40:2"), QStringLiteral("000102:30:2")}));
}

TEST_F(DispatchOrdersTest, AddingTakingOffAndAddingAgainLeavesOneAdditionsPackagesAndTotals)
{
    auto& c = ts.connection();
    // The result tells whether the order now exceeds the carrier's maximum. It is a warning and
    // not a refusal: the addition further down that passes 60 kg is stored all the same.
    EXPECT_FALSE(Dispatch::AddInvoice(c, *headers, invoice("000101"), 2).overMaxWeight);
    // 40 kg at the first band's 500; insured 100000 × 80% × 5‰.
    EXPECT_EQ(rows(QStringLiteral("SELECT DESPACHO, CBTEFAC, VLRFACTUR, PESO, BULTOS, FACTOR, FLETE, SEGURO, CDGOTRA "
                                  "FROM TBLDESPIT")),
              QStringLiteral("100001|000101|100000|40|2|500|20000|400|800111222"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FMENPDC, ULUSPDC FROM TBLFACCB WHERE CBTEFAC = '000101'")),
              QStringLiteral("1|100001"));
    EXPECT_EQ(rows(QStringLiteral("SELECT EMPAQUE, CANTIDAD, DESPACHO FROM TBLEMPDES ORDER BY EMPAQUE")),
              QStringLiteral("BL|0.5|100001;CJ|1.5|100001"));
    // Below the minimum of 50 kg: the minimum is billed; the carrier does
    // not insure, so the order carries the insured value.
    EXPECT_EQ(rows(QStringLiteral("SELECT BULTOS, PESO, FLETE, AFORO, CDTARIFA FROM TBLDESPCB")),
              QStringLiteral("2|40|25000|400|25.00"));

    // A second invoice takes the order over the carrier's maximum of 60 kg.
    EXPECT_TRUE(Dispatch::AddInvoice(c, *headers, invoice("000102"), 2).overMaxWeight);
    // The order's 70 kg fall in the second band, and 70 × 400 gives 28000. The freight is worked
    // out again from the total weight, not added up from the lines.
    EXPECT_EQ(rows(QStringLiteral("SELECT BULTOS, PESO, FLETE FROM TBLDESPCB")), QStringLiteral("4|70|28000"));
    // The invoice is marked as dispatched by now, so a second addition must be refused before its
    // weight and packages are counted twice.
    EXPECT_THROW(Dispatch::AddInvoice(c, *headers, invoice("000102"), 2), RuleError) << "already on an order";

    Dispatch::RemoveInvoice(c, *headers, invoice("000101"), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT CBTEFAC FROM TBLDESPIT")), QStringLiteral("000102"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FMENPDC, ULUSPDC, GUIA FROM TBLFACCB WHERE CBTEFAC = '000101'")),
              QStringLiteral("||"));
    // The package rows stay after the removal with their order number emptied. The next addition
    // has to reuse or replace them.
    EXPECT_EQ(rows(QStringLiteral("SELECT EMPAQUE, DESPACHO FROM TBLEMPDES WHERE CBTEFAC = '000101' ORDER BY EMPAQUE")),
              QStringLiteral("BL|;CJ|"));
    EXPECT_EQ(rows(QStringLiteral("SELECT BULTOS, PESO FROM TBLDESPCB")), QStringLiteral("2|30"));

    // Repeating the addition must bring back 0.5 and 1.5 packages. Counting on top of the rows
    // left behind would give 1 and 3.
    Dispatch::AddInvoice(c, *headers, invoice("000101"), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT EMPAQUE, CANTIDAD, DESPACHO FROM TBLEMPDES WHERE CBTEFAC = '000101' "
                                  "ORDER BY EMPAQUE")),
              QStringLiteral("BL|0.5|100001;CJ|1.5|100001"))
        << "added again: the counts of one addition";
    EXPECT_EQ(rows(QStringLiteral("SELECT BULTOS, PESO FROM TBLDESPCB")), QStringLiteral("4|70"));
}

TEST_F(DispatchOrdersTest, AFailureInsideAnAdditionOrARemovalLeavesEveryTableAsBefore)
{
    auto& c = ts.connection();
    // Put on the order before writes are refused, so that the snapshot holds a real line and
    // totals, and the second half has an invoice to take off.
    Dispatch::AddInvoice(c, *headers, invoice("000102"), 2);
    const QString before = everything();
    const QString packages = ts.store()->schema(QStringLiteral("TBLEMPDES"))->physical;
    // Refuses the insertion of package rows, one of several writes an addition makes, so whatever
    // was written before it has to be undone. The refusal is set on the table's physical name,
    // taken from the schema.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_packages"), QStringLiteral("INSERT"), packages);
    EXPECT_ANY_THROW(Dispatch::AddInvoice(c, *headers, invoice("000101"), 2));
    EXPECT_EQ(everything(), before);
    // Undoing the stored rows is not enough: a header left in edit mode would carry the half-made
    // change into the next call.
    EXPECT_FALSE(headers->isEditing());
    // The refusal must be lifted before the removal is tried, so that its failure comes from the
    // refused totals alone.
    test::AllowWrites(*ts.store(), QStringLiteral("refuse_packages"), packages);

    const QString header = ts.store()->schema(QStringLiteral("TBLDESPCB"))->physical;
    // This time the refused write is the update of the order's header, which carries the totals.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_totals"), QStringLiteral("UPDATE"), header);
    EXPECT_ANY_THROW(Dispatch::RemoveInvoice(c, *headers, invoice("000102"), 2));
    EXPECT_EQ(everything(), before);
    test::AllowWrites(*ts.store(), QStringLiteral("refuse_totals"), header);
}

TEST_F(DispatchOrdersTest, DeletingAnOrderFreesItsInvoicesUnlessItIsOnAGuide)
{
    auto& c = ts.connection();
    Dispatch::AddInvoice(c, *headers, invoice("000101"), 2);
    Dispatch::AddInvoice(c, *headers, invoice("000102"), 2);
    // Puts the order on a guide by writing the field directly; no guide row is needed for the
    // refusal.
    headers->edit();
    headers->fieldByName(QStringLiteral("GUIA"))->setAsString(QStringLiteral("000007"));
    headers->post();
    try {
        Dispatch::DeleteOrder(c, *headers);
        // Reached only if the deletion went through. ADD_FAILURE records the failure without
        // throwing, so the handler below does not swallow it.
        ADD_FAILURE() << "an order on a guide was deleted";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("El despacho esta relacionado en una Guía y No puede ser borrada"));
    }
    // Both lines are still there, so the refusal came before anything was deleted.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TBLDESPIT")), QStringLiteral("2"));

    headers->edit();
    headers->fieldByName(QStringLiteral("GUIA"))->clear();
    headers->post();
    Dispatch::DeleteOrder(c, *headers);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TBLDESPCB")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TBLDESPIT")), QStringLiteral("0"));
    QStringList back;
    // Reads through the same query that offers invoices to the user, so the marks on the invoices
    // must have been cleared along with the order's rows.
    for (const auto& p : Dispatch::PendingInvoices(c, QStringLiteral("C1")))
        back << p.key.number;
    EXPECT_EQ(back, (QStringList{QStringLiteral("000101"), QStringLiteral("000102")})) << "back in the customer's list";
}

TEST_F(DispatchOrdersTest, CarriersOfTheDestinationAndTheirOpenGuide)
{
    auto& c = ts.connection();
    const auto carriers = Dispatch::CarriersForDestination(c, QStringLiteral("05001"), QStringLiteral("105"));
    ASSERT_EQ(carriers.size(), 1);
    EXPECT_EQ(carriers.first().caption(), QStringLiteral("800111222-TRANSPORTES RAPIDOS"));
    // The department must match whole: 10 is only the beginning of the stored 105 and finds no
    // carrier.
    EXPECT_TRUE(Dispatch::CarriersForDestination(c, QStringLiteral("05001"), QStringLiteral("10")).isEmpty());
    EXPECT_TRUE(Dispatch::OpenGuideOf(c, QString::fromLatin1(kCarrier)).isEmpty());
    // One closed and one open guide of the same carrier. The closed one must be passed over
    // although its number is lower.
    ts.insertRows(QStringLiteral("TBLGUIACB"), {QStringLiteral("CBTEGUIA"), QStringLiteral("TRANSP"), QStringLiteral("CERRADO")},
                  {{QStringLiteral("000003"), QString::fromLatin1(kCarrier), QStringLiteral("S")},
                   {QStringLiteral("000004"), QString::fromLatin1(kCarrier), QStringLiteral("N")}});
    EXPECT_EQ(Dispatch::OpenGuideOf(c, QString::fromLatin1(kCarrier)), QStringLiteral("000004"));
}

// --- Numbering -------------------------------------------------------------------------

TEST_F(DispatchOrdersTest, OrdersNumberInTheYearlyCounterOfTheirSourceWithTheSeriesDigit)
{
    auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
    // Each number is taken inside a unit of work, the way an order being saved takes it.
    auto take = [&](int series) {
        QString number;
        data::UnitOfWork::run(*ts.store(), [&] { number = Dispatch::TakeDispatchNumber(*counters, series); });
        return number;
    };
    try {
        take(1);
        ADD_FAILURE() << "a number without counter row";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("No Existe histórico de consecutivo para Generar la Orden de Compra"));
    }
    ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1"),
                                               QStringLiteral("ULTFTE2")},
                  {{QStringLiteral("98"), 13, 41.0, 0.0}});
    // The row was inserted after this table was opened, so it is read again before a number is
    // taken.
    counters->refresh();
    // The series picks the counter and leads the number: 41 in ULTFTE1 becomes 42, padded to five
    // digits behind a 1. Series 2 starts from 0 in ULTFTE2 and gives 200001.
    EXPECT_EQ(take(1), QStringLiteral("100042"));
    EXPECT_EQ(take(2), QStringLiteral("200001"));
}

// Two users saving new orders at once.
constexpr int kOrdersPerPeer = 30;
const char* const kFolderVariable = "ZAV_DISPATCH_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_DISPATCH_PEER_ENGINE";

// Run only as a child of the test below: saves its orders, each numbered in
// the unit of work that writes its header.
TEST(DispatchNumberingConcurrencyTest, DISABLED_PeerSavesItsOrders)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // Without the folder there is no shared store to write to, so a run that merely includes
    // disabled tests skips this one.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // Chosen before the connection opens, so that the child works on the same engine as its
    // parent.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    connection.setConnectPath(folder);
    data::Table counters(&connection);
    counters.setTableName(QStringLiteral("TBLFTEHI"));
    counters.open();
    data::Table orders(&connection);
    orders.setTableName(QStringLiteral("TBLDESPCB"));
    orders.open();
    for (int i = 0; i < kOrdersPerPeer; ++i) {
        // Number and header share one unit of work: if the header cannot be saved, the counter
        // goes back too and no number is lost.
        data::UnitOfWork::run(*connection.store(), [&] {
            const QString number = Dispatch::TakeDispatchNumber(counters, 1);
            orders.append();
            orders.fieldByName(QStringLiteral("DESPACHO"))->setAsString(number);
            orders.fieldByName(QStringLiteral("CDGOCLI"))->setAsString(QStringLiteral("C1"));
            try {
                orders.post();
            } catch (...) {
                // Takes the table out of its pending append, then rethrows so that the unit of
                // work learns of the failure and undoes the number.
                orders.cancel();
                throw;
            }
        });
    }
}

// Needs no SetUp of its own: the store is created in the test body, which GoogleTest does not
// enter when the base's SetUp skips an engine.
class DispatchNumberingConcurrency : public test::StoreEngineTest
{
};

TEST_P(DispatchNumberingConcurrency, TwoProcessesSavingNewOrdersGetDistinctConsecutiveNumbers)
{
    test::TempStore store(engine(), dispatchTables());
    store.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")},
                     {{QStringLiteral("98"), 13, 0.0}});
    // Separate processes rather than threads, each with its own connection, as two users would
    // have. Both get the same folder and engine, so they compete for one counter row.
    test::RunPeerCopies(QStringLiteral("DispatchNumberingConcurrencyTest.DISABLED_PeerSavesItsOrders"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });
    auto orders = store.openTable(QStringLiteral("TBLDESPCB"));
    QStringList numbers;
    for (orders->first(); !orders->eof(); orders->next())
        numbers << orders->fieldByName(QStringLiteral("DESPACHO"))->asString();
    numbers.sort();
    QStringList expected;
    // Two peers with 30 orders each must leave 100001 to 100060. The numbers have equal length, so
    // sorting them as text is also numeric order, and comparing whole lists catches a duplicate, a
    // gap or a missing order alike.
    for (int n = 1; n <= 2 * kOrdersPerPeer; ++n)
        expected << QStringLiteral("1%1").arg(n, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);
}

ZAV_INSTANTIATE_ENGINE_SUITE(DispatchNumberingConcurrency);

} // namespace dispatch_orders_test
