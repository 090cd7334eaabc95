// Purchase orders on a small company-year: supplier P1, items A1 (with its
// stock row in warehouse 01) and B2 (bar code 7701234, VAT code 05 at 19 %),
// warehouse 01, the purchase-order counter of series 1 at 11; the session
// in April 2024. Numbering and its give-back, the checks of lines and
// dates, the header's totals, the units on order by month, the balances a
// window leaves as it closes, the reorder suggestions, and two processes
// saving orders at once.
#include "purchasing/rules/PurchaseOrders.h"

#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include "frame/core/SilentAbort.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <gtest/gtest.h>

namespace purchase_orders_test {

using namespace zav;
using namespace zav::PurchaseOrders;
using test::companyTables;

namespace {

// Shared by the fixture and by the missing-counter test, which needs the same tables but different
// counter rows.
QString orderTables()
{
    return companyTables(
        {"TBLFTEHI", "TBLOCPCB", "TBLOCPIT", "TBLINVHB", "TBLINVCB", "TBLPARWH", "TBLPAIVA2", "TBLPARMX"});
}

// The session most tests work in. Its month decides where closing balances begin, its year which
// required dates count, and its period which order dates are accepted; a test that needs another
// month changes its own copy.
PostingContext april()
{
    PostingContext c;
    c.month = QStringLiteral("04");
    c.year = QStringLiteral("2024");
    c.user = QStringLiteral("ANA");
    c.valueDecimals = 2;
    c.quantityDecimals = 2;
    c.periodStart = QDate(2024, 4, 1);
    c.periodEnd = QDate(2024, 4, 30);
    return c;
}

// With the default counter of 11 the next order of series 1 is 100012, the number most tests use.
void fillCompany(test::TempStore& ts, double counter = 11)
{
    // The counter row is the one with both CDGOFTE 22 and MES 13; the missing-counter test shows
    // that matching just one of them is not enough.
    ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")},
                  {{"22", 13, counter}});
    ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                  {{"01", "PRINCIPAL"}});
    ts.insertRows(QStringLiteral("TBLPAIVA2"), {QStringLiteral("CDGOIVA"), QStringLiteral("PORCIVA")}, {{"05", 19.0}});
    // A1 has its own VAT percentage and no VAT code; B2 has both, 10 and code 05, to show which
    // wins. G is a general item, which an order line refuses. POPVMIN is the reorder suggestion: 5
    // for A1, none for B2, 8 for C3 of the other supplier.
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                   QStringLiteral("PLUPMIN"), QStringLiteral("VUCLMIN"), QStringLiteral("PIVAMIN"),
                   QStringLiteral("CDGOIVA2"), QStringLiteral("PROVMIN"), QStringLiteral("POPVMIN")},
                  {{"A1", "TORNILLO", "D", "", 250.0, 16.0, "", "P1", 5.0},
                   {"B2", "TUERCA", "D", "7701234", 0.0, 10.0, "05", "P1", 0.0},
                   {"C3", "ARANDELA", "D", "", 0.0, 0.0, "", "P2", 8.0},
                   {"G", "FERRETERIA", "G", "", 0.0, 0.0, "", "", 0.0}});
    // The single stock row, which the tests rely on: onOrder reads the first row, and the row
    // counts start from one.
    ts.insertRows(QStringLiteral("TBLINVHB"), {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")}, {{"A1", "01"}});
}

class PurchaseOrdersTest : public ::testing::Test
{
protected:
    PurchaseOrdersTest() { fillCompany(ts); }

    // Takes a number in a unit of work of its own, so the next call starts from the counter as
    // this one left it.
    QString take()
    {
        QString number;
        data::UnitOfWork::run(*ts.store(), [&] {
            auto counters = ts.openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
            number = TakeNextOrderNumber(*counters, 1);
        });
        return number;
    }
    // The give-back also runs in its own unit of work, on a freshly opened counter table.
    void release(const QString& order)
    {
        data::UnitOfWork::run(*ts.store(), [&] {
            auto counters = ts.openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
            ReleaseOrderNumber(*counters, order);
        });
    }
    // Opens the table anew, so it reads what was stored; the first row is enough because the
    // fixture inserts just one.
    double counter()
    {
        auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
        counters->first();
        return counters->fieldByName(QStringLiteral("ULTFTE1"))->asFloat();
    }
    // ORDEN01 .. ORDEN12 of A1 in warehouse 01.
    QList<double> onOrder()
    {
        // Reads the first row, so it suits tests where A1 in warehouse 01 is the row in question;
        // another warehouse has to be looked up by key.
        auto stock = ts.openTable(QStringLiteral("TBLINVHB"));
        stock->first();
        QList<double> months;
        // The month is padded to two digits: 4 gives ORDEN04.
        for (int m = 1; m <= 12; ++m)
            months << stock->fieldByName(QStringLiteral("ORDEN%1").arg(m, 2, 10, QLatin1Char('0')))->asFloat();
        return months;
    }
    // The expected picture of a year: months(4, 10) is three zeros followed by nine tens, since
    // units on order stay in every month from the required one to December.
    static QList<double> months(int from, double units)
    {
        QList<double> m;
        for (int i = 1; i <= 12; ++i)
            m << (i >= from ? units : 0.0);
        return m;
    }
    // Negative units take off what was put on order. The session is April 2024, whatever the
    // required date.
    void move(const QDate& required, double units, const QString& warehouse = QStringLiteral("01"))
    {
        data::UnitOfWork::run(*ts.store(), [&] {
            MoveOnOrder(ts.connection(), QStringLiteral("A1"), warehouse, required, april(), units);
        });
    }
    // Rows must follow this column order: order, item, sequence, units ordered, unit value,
    // discount %, VAT %, units received, delivery warehouse and required date. This writes the
    // lines alone: it does not touch the units on order in stock, nor does it set the lines'
    // balances.
    void insertLines(const QList<QVariantList>& rows)
    {
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUOCP"),
                       QStringLiteral("CAPDOCP"), QStringLiteral("VUNIOCP"), QStringLiteral("PODSOCP"),
                       QStringLiteral("PIVAOCP"), QStringLiteral("CADSOCP"), QStringLiteral("BODEGENT"),
                       QStringLiteral("FLLEOCP")},
                      rows);
    }

    test::TempStore ts{orderTables()};
    // Collects the texts of dialogs, so a test can also check that none was shown.
    test::ScriptedDialogs dialogs;
};

TEST_F(PurchaseOrdersTest, NumberFollowsTheSeriesCounterAndOnlyTheLastIsGivenBack)
{
    // The number is the series digit followed by the counter in five digits: series 1 and counter
    // 12 give 100012.
    EXPECT_EQ(take(), QStringLiteral("100012"));
    EXPECT_EQ(counter(), 12);
    EXPECT_EQ(take(), QStringLiteral("100013"));
    // An older order leaves the counter; the last one gives its number back.
    release(QStringLiteral("100012"));
    // The counter stands at 13, so giving back 100012 would have led to 100013 being handed out
    // twice.
    EXPECT_EQ(counter(), 13);
    release(QStringLiteral("100013"));
    EXPECT_EQ(counter(), 12);
    // The same order that was refused a moment ago is now the last one, so its number goes back
    // and the counter is at its starting 11.
    release(QStringLiteral("100012"));
    EXPECT_EQ(counter(), 11);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Uses its own store and not the fixture, whose rows include the very counter that has to be
// absent here.
TEST(PurchaseOrderCounter, MissingCounterRowIsToldAndWritesNothing)
{
    test::TempStore ts(orderTables());
    // Two near misses: the right CDGOFTE with another MES, and the right MES with another CDGOFTE.
    // Neither may be taken for the counter.
    ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")},
                  {{"22", 4, 11.0}, {"21", 13, 11.0}});
    test::ScriptedDialogs dialogs;
    // A marker that any returned value, even an empty one, would overwrite; if it is still there,
    // the call ended without returning.
    QString number = QStringLiteral("?");
    // The refusal is caught outside the unit of work, so it has to pass through it, as it would
    // from a real save.
    const QStringList refusal = test::Refusal([&] {
        data::UnitOfWork::run(*ts.store(), [&] {
            auto counters = ts.openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
            number = TakeNextOrderNumber(*counters, 1);
        });
    });
    EXPECT_EQ(number, QStringLiteral("?"));
    EXPECT_EQ(refusal, QStringList{kMissingCounterMessage});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
    // Both rows are checked, so a counter raised on the wrong one would show.
    for (counters->first(); !counters->eof(); counters->next())
        EXPECT_EQ(counters->fieldByName(QStringLiteral("ULTFTE1"))->asFloat(), 11);
}

// The sequence is kept per order and item and has a single digit, so an item fits nine times in an
// order.
TEST_F(PurchaseOrdersTest, LineSequenceRunsFromOneToNineThenRefuses)
{
    EXPECT_EQ(NextOrderLineSequence(ts.connection(), QStringLiteral("100012"), QStringLiteral("A1")),
              QStringLiteral("1"));
    QList<QVariantList> rows;
    // Sequences 1 to 8 are taken, which leaves exactly one free.
    for (int s = 1; s <= 8; ++s)
        rows << QVariantList{"100012", "A1", QString::number(s), 1.0, 1.0, 0.0, 0.0, 0.0, "01", QDate(2024, 4, 20)};
    insertLines(rows);
    EXPECT_EQ(NextOrderLineSequence(ts.connection(), QStringLiteral("100012"), QStringLiteral("A1")),
              QStringLiteral("9"));
    // B2 has no lines in this order, so the eight of A1 do not count for it.
    EXPECT_EQ(NextOrderLineSequence(ts.connection(), QStringLiteral("100012"), QStringLiteral("B2")),
              QStringLiteral("1"));
    insertLines({{"100012", "A1", "9", 1.0, 1.0, 0.0, 0.0, 0.0, "01", QDate(2024, 4, 20)}});
    // With 9 taken the answer is an empty text, not "10"; a caller has to test for it before using
    // the sequence.
    EXPECT_TRUE(NextOrderLineSequence(ts.connection(), QStringLiteral("100012"), QStringLiteral("A1")).isEmpty());
    EXPECT_FALSE(LineSequenceFullMessage().isEmpty());
}

TEST_F(PurchaseOrdersTest, TwoLinesWithDiscountAndVatGiveTheHeaderTotals)
{
    // Each line of 100012 is 3 x 100 = 300, less 10 % is 270, with VAT of 51.30. The line of
    // 100013 would add 700 if the totals were not limited to one order.
    insertLines({{"100012", "A1", "1", 3.0, 100.0, 10.0, 19.0, 0.0, "01", QDate(2024, 4, 20)},
                 {"100012", "A1", "2", 3.0, 100.0, 10.0, 19.0, 0.0, "01", QDate(2024, 4, 20)},
                 {"100013", "A1", "1", 7.0, 100.0, 0.0, 19.0, 0.0, "01", QDate(2024, 4, 20)}});
    const OrderTotals t = ComputeTotals(ts.connection(), QStringLiteral("100012"), 2);
    // Merchandise is net of the discount, 2 x 270 and not 600, so the total is merchandise plus
    // VAT, 540 + 102.60, without subtracting the 60 again.
    EXPECT_DOUBLE_EQ(t.merchandise, 540.00);
    EXPECT_DOUBLE_EQ(t.discount, 60.00);
    EXPECT_DOUBLE_EQ(t.vat, 102.60);
    EXPECT_DOUBLE_EQ(t.total(), 642.60);

    ts.insertRows(QStringLiteral("TBLOCPCB"), {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOPRV")},
                  {{"100012", "P1"}});
    data::UnitOfWork::run(*ts.store(), [&] {
        auto headers = ts.openTable(QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"));
        ASSERT_TRUE(headers->findKey({QStringLiteral("100012")}));
        // The header has only been found, not put in edit, so WriteTotals sees to the edit and the
        // post itself.
        WriteTotals(*headers, t, april());
    });
    // A second table object, so the figures come from the store and not from the record just
    // written.
    auto headers = ts.openTable(QStringLiteral("TBLOCPCB"));
    headers->first();
    // VLR_BRUTO receives the merchandise already net of the discount.
    EXPECT_DOUBLE_EQ(headers->fieldByName(QStringLiteral("VLR_BRUTO"))->asFloat(), 540.00);
    EXPECT_DOUBLE_EQ(headers->fieldByName(QStringLiteral("VLR_IVA"))->asFloat(), 102.60);
    EXPECT_DOUBLE_EQ(headers->fieldByName(QStringLiteral("VLR_DSCTO"))->asFloat(), 60.00);
}

TEST_F(PurchaseOrdersTest, UnitsOnOrderMoveFromTheRequiredMonthToDecember)
{
    // Ordered 15 March, required 20 April: months 04 to 12.
    move(QDate(2024, 4, 20), 10);
    EXPECT_EQ(onOrder(), months(4, 10));
    // The line changed from 10 to 12 units.
    move(QDate(2024, 4, 20), 12 - 10);
    EXPECT_EQ(onOrder(), months(4, 12));
    // The line deleted.
    move(QDate(2024, 4, 20), -12);
    EXPECT_EQ(onOrder(), months(4, 0));
    // Required next year: nothing.
    move(QDate(2025, 1, 20), 10);
    EXPECT_EQ(onOrder(), months(1, 0));
    // Units taken off a warehouse without the item's stock row were never
    // on it; units put on order there make the row, as an entry does, so
    // the receipt that takes them off finds them.
    move(QDate(2024, 4, 20), -10, QStringLiteral("03"));
    // Still one row: taking units off warehouse 03 did not create a row with a negative balance.
    EXPECT_EQ(ts.openTable(QStringLiteral("TBLINVHB"))->recordCount(), 1);
    move(QDate(2024, 6, 20), 10, QStringLiteral("02"));
    auto stock = ts.openTable(QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
    // The index covers item and warehouse together, so both are needed to reach the new row.
    ASSERT_TRUE(stock->findKey({QStringLiteral("A1"), QStringLiteral("02")}));
    // The new row begins at the required month, June: May stays at zero, and June to December
    // carry the 10.
    EXPECT_EQ(stock->fieldByName(QStringLiteral("ORDEN05"))->asFloat(), 0);
    EXPECT_EQ(stock->fieldByName(QStringLiteral("ORDEN06"))->asFloat(), 10);
    EXPECT_EQ(stock->fieldByName(QStringLiteral("ORDEN12"))->asFloat(), 10);
    EXPECT_EQ(stock->recordCount(), 2);
}

TEST_F(PurchaseOrdersTest, TheHeadersRepresentativeZoneAndCreditLineAreRowsOfTheirLists)
{
    // The three lists share one table and differ by TIPOPMX, so a code counts only within its own
    // list.
    ts.insertRows(QStringLiteral("TBLPARMX"),
                  {QStringLiteral("TIPOPMX"), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX")},
                  {{"06", "R1", "ANA COMPRAS"}, {"08", "Z1", "NORTE"}, {"09", "L1", "CONTADO"}});
    // The cases below pick an entry by position, so they depend on this order: representative,
    // zone, credit line.
    const QList<ListedCode>& listed = HeaderListedCodes();
    ASSERT_EQ(listed.size(), 3);
    const struct
    {
        int listed;
        const char* code;
        bool refused;
    } cases[] = {
        {0, "R1", false}, {1, "Z1", false}, {2, "L1", false}, {0, "", false},
        // A code of another list, or of none.
        {1, "R1", true},  {2, "ZZ", true},  {0, "ZZ", true},
    };
    for (const auto& c : cases) {
        const ListedCode& code = listed[c.listed];
        SCOPED_TRACE(QString(code.caption + u' ' + QString::fromLatin1(c.code)).toStdString());
        const QString error = ListedCodeError(ts.connection(), code, QString::fromLatin1(c.code));
        EXPECT_EQ(!error.isEmpty(), c.refused);
        // The message must name both the code typed and the field's caption, so the user can tell
        // which of the three is wrong.
        if (c.refused) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.code))) << error.toStdString();
            EXPECT_TRUE(error.contains(code.caption)) << error.toStdString();
        }
    }
    EXPECT_EQ(QStringList({listed[0].field, listed[1].field, listed[2].field}),
              QStringList({"CDGORPC", "ZONAOCP", "CLINOCP"}));
}

TEST_F(PurchaseOrdersTest, ChangedRequiredDateMovesTheLinesUnitsToTheNewMonths)
{
    // A second order for the same item, warehouse and date, to show that just the 10 units of
    // 100012 move and the 3 of 100013 stay.
    insertLines({{"100012", "A1", "1", 10.0, 100.0, 0.0, 0.0, 0.0, "01", QDate(2024, 4, 20)},
                 {"100013", "A1", "1", 3.0, 100.0, 0.0, 0.0, 0.0, "01", QDate(2024, 4, 20)}});
    // The lines were inserted directly, so their 10 + 3 units are put on order here; without it
    // the change of date would take off units that were not there.
    move(QDate(2024, 4, 20), 13);
    data::UnitOfWork::run(*ts.store(), [&] {
        MoveRequiredDate(ts.connection(), QStringLiteral("100012"), QDate(2024, 6, 15), april());
    });
    // The 10 units leave April to December and return from June: 3 in April and May, 3 + 10 = 13
    // from June on. The list counts from zero, hence m - 1.
    QList<double> expected = months(4, 3);
    for (int m = 6; m <= 12; ++m)
        expected[m - 1] = 13;
    EXPECT_EQ(onOrder(), expected);
    // The lines themselves must carry the new date too, since the next change of date takes the
    // units off starting from the month stored there.
    auto lines = ts.openTable(QStringLiteral("TBLOCPIT"), QStringLiteral("ORDENUM"));
    for (lines->first(); !lines->eof(); lines->next())
        EXPECT_EQ(lines->fieldByName(QStringLiteral("FLLEOCP"))->asDate(),
                  lines->fieldByName(QStringLiteral("NUMEOCP"))->asString() == QLatin1String("100012")
                      ? QDate(2024, 6, 15)
                      : QDate(2024, 4, 20));
    // Into the next year: the units leave this year's months.
    data::UnitOfWork::run(*ts.store(), [&] {
        // The units come off from June, the date left by the first move, and are not put back,
        // because 2025 lies outside the session's year. What remains is the 3 of the other order.
        MoveRequiredDate(ts.connection(), QStringLiteral("100012"), QDate(2025, 2, 1), april());
    });
    EXPECT_EQ(onOrder(), months(4, 3));
}

TEST_F(PurchaseOrdersTest, LineAndDateChecks)
{
    // 10 ordered, 4 received.
    EXPECT_EQ(QuantityError(4, 4), QString());
    EXPECT_EQ(QuantityError(3, 4), kBelowReceivedMessage);
    EXPECT_EQ(QuantityError(0, 0), kQuantityMessage);
    // One received unit is enough in principle to block the deletion; a line with none can go.
    EXPECT_EQ(LineDeleteError(4), kReceivedLineMessage);
    EXPECT_EQ(LineDeleteError(0), QString());
    EXPECT_EQ(UnitValueError(0), kUnitValueFieldMessage);

    struct SaveCase
    {
        const char* warehouse;
        double unitValue;
        QString message;
    };
    // Warehouse 09 is not in TBLPARWH, and an empty one is refused with the same message. The
    // third case has a good warehouse, so the unit value alone causes its refusal.
    const SaveCase saves[] = {{"09", 10, kWarehouseMissingMessage},
                              {"", 10, kWarehouseMissingMessage},
                              {"01", 0, kUnitValueMessage},
                              {"01", 10, QString()}};
    for (const SaveCase& c : saves)
        EXPECT_EQ(LineSaveError(ts.connection(), QString::fromLatin1(c.warehouse), c.unitValue), c.message)
            << c.warehouse;

    // Past what the books carry to the cent: the units, the unit value, the
    // line's value, or its value with VAT.
    struct AmountCase
    {
        double units, unitValue, vat;
        bool refused;
    };
    // The first case has both factors in range but a product of some 2.5e13. In the fourth, 9.5e12
    // x 1 is under 1e13 and it is the VAT that carries it over: even less 10 % it reaches about
    // 1.017e13. The fifth, close to 1e11, is large but still accepted.
    const AmountCase amounts[] = {{99999999999.0, 250, 0, true},
                                  {1e13, 1, 0, true},
                                  {1, 1e13, 0, true},
                                  {9.5e12, 1, 19, true},
                                  {99999999.0, 1000, 19, false},
                                  {5, 250, 19, false}};
    for (const AmountCase& c : amounts)
        EXPECT_EQ(LineAmountError(c.units, c.unitValue, 10, c.vat),
                  c.refused ? kLineAmountTooLargeText : QString())
            << c.units << " x " << c.unitValue;

    // The required date may equal the order's date but not precede it, and a confirmation before
    // the order is refused as well. The order's own date must fall within the session's period,
    // whose last day still counts.
    const QDate order(2024, 4, 15);
    EXPECT_EQ(RequiredDateError(order, QDate(2024, 4, 14)), kRequiredDateMessage);
    EXPECT_EQ(RequiredDateError(order, order), QString());
    EXPECT_EQ(ConfirmationDateError(order, QDate(2024, 4, 1)), kConfirmationDateMessage);
    EXPECT_EQ(OrderDateError(QDate(2024, 5, 1), april()), kOrderDateMessage);
    EXPECT_EQ(OrderDateError(QDate(2024, 4, 30), april()), QString());
    // On the month's last day a new order is dated on its first.
    EXPECT_EQ(DefaultOrderDate(QDate(2024, 4, 30), april()), QDate(2024, 4, 1));
    // Any other day inside the month is kept as it is.
    EXPECT_EQ(DefaultOrderDate(QDate(2024, 4, 12), april()), QDate(2024, 4, 12));
}

TEST_F(PurchaseOrdersTest, ItemFoundByCodeOrBarCodeWithItsVatRate)
{
    struct Case
    {
        const char* typed;
        QString code;
        double vat;
        QString error;
    };
    // A1 has no VAT code and keeps its own 16; B2, found here by its bar code, takes the 19 of
    // code 05 and not the 10 on the item. The code returned is the item's, not the one typed. An
    // unknown code and a general item give an empty item, each with its own message.
    const Case cases[] = {{"A1", QStringLiteral("A1"), 16, QString()},
                          {"7701234", QStringLiteral("B2"), 19, QString()},
                          {"ZZ", QString(), 0, kItemMissingMessage},
                          {"G", QString(), 0, kGeneralItemMessage}};
    for (const Case& c : cases) {
        // Declared anew for each case, so an accepted item must leave it empty and cannot inherit
        // an earlier text.
        QString error;
        const OrderItem item = FindOrderItem(ts.connection(), QString::fromLatin1(c.typed), &error);
        EXPECT_EQ(item.code, c.code) << c.typed;
        EXPECT_EQ(item.vatPercent, c.vat) << c.typed;
        EXPECT_EQ(error, c.error) << c.typed;
    }
}

TEST_F(PurchaseOrdersTest, ClosingWindowLeavesUnreceivedLinesPendingInFull)
{
    // A1 has nothing received; B2 has 4 of its 10, and that difference decides which line is
    // initialised.
    insertLines({{"100012", "A1", "1", 10.0, 100.0, 10.0, 19.0, 0.0, "01", QDate(2024, 4, 20)},
                 {"100012", "B2", "1", 10.0, 50.0, 0.0, 19.0, 4.0, "01", QDate(2024, 4, 20)}});
    // The received line's balances as its receipt left them.
    {
        auto lines = ts.openTable(QStringLiteral("TBLOCPIT"), QStringLiteral("ORDENUM"));
        // The key is order, item and sequence, since one item can appear several times in an
        // order.
        ASSERT_TRUE(lines->findKey({QStringLiteral("100012"), QStringLiteral("B2"), QStringLiteral("1")}));
        data::UnitOfWork::run(*ts.store(), [&] {
            lines->edit();
            // 6 units pending at 50 make 300. SANU04 is left alone, so a rewrite of this line
            // would show up there as well.
            lines->fieldByName(QStringLiteral("SANU05"))->setAsFloat(6);
            lines->fieldByName(QStringLiteral("SALDOU"))->setAsFloat(6);
            lines->fieldByName(QStringLiteral("SALDOV"))->setAsFloat(300);
            lines->post();
        });
    }
    data::UnitOfWork::run(*ts.store(), [&] {
        // The order is listed twice on purpose: a repeated number must leave the same balances as
        // a single one.
        InitialiseBalances(ts.connection(), {QStringLiteral("100012"), QStringLiteral("100012")}, april(), 2);
    });
    auto lines = ts.openTable(QStringLiteral("TBLOCPIT"), QStringLiteral("ORDENUM"));
    ASSERT_TRUE(lines->findKey({QStringLiteral("100012"), QStringLiteral("A1"), QStringLiteral("1")}));
    // Reads from whichever line the table stands on, so after the next findKey the same call gives
    // the values of B2.
    auto f = [&](const QString& name) { return lines->fieldByName(name)->asFloat(); };
    // Months before the session's stay at zero; the balance runs from April to December and into
    // the year-end fields.
    EXPECT_EQ(f(QStringLiteral("SANU03")), 0);
    EXPECT_EQ(f(QStringLiteral("SANV03")), 0);
    for (const char* m : {"04", "09", "12"}) {
        EXPECT_EQ(f(QStringLiteral("SANU") + QLatin1String(m)), 10) << m;
        // The value is net of the discount and leaves out the VAT: 10 x 100 less 10 % is 900.
        EXPECT_DOUBLE_EQ(f(QStringLiteral("SANV") + QLatin1String(m)), 900) << m;
    }
    EXPECT_EQ(f(QStringLiteral("SALDOU")), 10);
    EXPECT_DOUBLE_EQ(f(QStringLiteral("SALDOV")), 900);

    ASSERT_TRUE(lines->findKey({QStringLiteral("100012"), QStringLiteral("B2"), QStringLiteral("1")}));
    // Zero here and 6 in May show that the received line was skipped; filling it would have put 10
    // units in both and undone the receipt.
    EXPECT_EQ(f(QStringLiteral("SANU04")), 0);
    EXPECT_EQ(f(QStringLiteral("SANU05")), 6);
    EXPECT_EQ(f(QStringLiteral("SALDOU")), 6);
    EXPECT_EQ(f(QStringLiteral("SALDOV")), 300);
}

// Month 13 has no monthly column of its own, so the pending balance goes to SALDOU and SALDOV
// alone, and December keeps its zero even though the line is required in that month.
TEST_F(PurchaseOrdersTest, ClosingPeriodWritesOnlyTheYearEndBalance)
{
    insertLines({{"100012", "A1", "1", 10.0, 100.0, 0.0, 0.0, 0.0, "01", QDate(2024, 12, 20)}});
    PostingContext closing = april();
    closing.month = QStringLiteral("13");
    data::UnitOfWork::run(*ts.store(),
                          [&] { InitialiseBalances(ts.connection(), {QStringLiteral("100012")}, closing, 2); });
    auto lines = ts.openTable(QStringLiteral("TBLOCPIT"));
    lines->first();
    EXPECT_EQ(lines->fieldByName(QStringLiteral("SANU12"))->asFloat(), 0);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("SALDOU"))->asFloat(), 10);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("SALDOV"))->asFloat(), 1000);
}

TEST_F(PurchaseOrdersTest, ReorderSuggestionsOfTheSupplierAndTheirClearing)
{
    const QList<ReorderSuggestion> s = ReorderSuggestions(ts.connection(), QStringLiteral("P1"));
    // B2 is also bought from P1, but its suggestion is zero and so it is left out; C3 belongs to
    // P2.
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].item, QStringLiteral("A1"));
    EXPECT_EQ(s[0].units, 5);
    // Clearing goes by item, so the suggestion of P2 must survive it, as the last check shows.
    data::UnitOfWork::run(*ts.store(), [&] { ClearReorderSuggestion(ts.connection(), QStringLiteral("A1"), april()); });
    EXPECT_TRUE(ReorderSuggestions(ts.connection(), QStringLiteral("P1")).isEmpty());
    EXPECT_EQ(ReorderSuggestions(ts.connection(), QStringLiteral("P2")).size(), 1);
}

// --- Two processes saving orders at once -------------------------------------

constexpr int kOrdersPerPeer = 100;
// The parent test passes the store's folder and engine to its child processes through these two
// variables; both sides must use the same names.
const char* const kFolderVariable = "ZAV_PURCHASE_ORDER_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_PURCHASE_ORDER_PEER_ENGINE";

// Run only as a child of the test below: saves its orders, each header
// numbered and written in one unit of work.
TEST(PurchaseOrderConcurrencyTest, DISABLED_PeerSavesItsOrders)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // Without a folder there is no store to work on, so a run that includes disabled tests skips
    // this one instead of failing.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The engine has to be chosen before the connection is made, so that the child works on the
    // same kind of store as its parent.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    connection.setConnectPath(folder);
    // Both tables share one connection, so the counter and the header it numbers fall within the
    // same unit of work.
    data::Table counters(&connection), headers(&connection);
    counters.setTableName(QStringLiteral("TBLFTEHI"));
    counters.setIndexName(QStringLiteral("CDGOFTE"));
    headers.setTableName(QStringLiteral("TBLOCPCB"));
    auto store = connection.store();
    data::UnitOfWork::run(*store, [&] {
        counters.open();
        headers.open();
    });
    for (int i = 0; i < kOrdersPerPeer; ++i) {
        // One unit of work per order, so the two processes can alternate between orders; a single
        // one around the loop would not put them in competition for each number.
        data::UnitOfWork::run(*store, [&] {
            const QString number = TakeNextOrderNumber(counters, 1);
            ASSERT_FALSE(number.isEmpty()) << dialogs.texts().join('|').toStdString();
            headers.append();
            headers.fieldByName(QStringLiteral("NUMEOCP"))->setAsString(number);
            headers.fieldByName(QStringLiteral("CDGOPRV"))->setAsString(QStringLiteral("P1"));
            try {
                headers.post();
            } catch (...) {
                // Leaves the insert state before passing the error on, so the table is not left
                // with a half-made record; the rethrow lets the unit of work end as failed.
                headers.cancel();
                throw;
            }
        });
    }
}

// Takes the store engine as its parameter, so the same test runs once for each engine it is
// instantiated with.
class PurchaseOrderConcurrency : public test::StoreEngineTest
{
};

TEST_P(PurchaseOrderConcurrency, TwoProcessesSavingOrdersGetDistinctConsecutiveNumbers)
{
    test::TempStore store(engine(), companyTables({"TBLFTEHI", "TBLOCPCB"}));
    // ULTFTE1 is left out, so the counter starts without a value, which must count as zero: the
    // first order is then 100001.
    store.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES")}, {{"22", 13}});
    // Both copies get the same folder and engine, so the process index is ignored; sharing one
    // store is what makes them compete for the counter.
    test::RunPeerCopies(QStringLiteral("PurchaseOrderConcurrencyTest.DISABLED_PeerSavesItsOrders"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });
    auto headers = store.openTable(QStringLiteral("TBLOCPCB"));
    QStringList numbers;
    for (headers->first(); !headers->eof(); headers->next())
        numbers << headers->fieldByName(QStringLiteral("NUMEOCP"))->asString();
    // The rows are a mix of both processes' orders. All numbers have six digits, so sorting them
    // as text is sorting them by value.
    numbers.sort();
    QStringList expected;
    // The full run from 100001 to 100200. Comparing whole lists finds a repeated number, a gap and
    // a lost header alike.
    for (int n = 1; n <= 2 * kOrdersPerPeer; ++n)
        expected << QStringLiteral("1%1").arg(n, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);
    auto counters = store.openTable(QStringLiteral("TBLFTEHI"));
    counters->first();
    // The counter must agree with the headers: 2 x 100 orders leave it at 200, so no increase was
    // lost between the processes.
    EXPECT_EQ(counters->fieldByName(QStringLiteral("ULTFTE1"))->asFloat(), 2 * kOrdersPerPeer);
}

// A parameterised test has no cases until its suite is instantiated; without this line the
// concurrency test would not run.
ZAV_INSTANTIATE_ENGINE_SUITE(PurchaseOrderConcurrency);

} // namespace

} // namespace purchase_orders_test
