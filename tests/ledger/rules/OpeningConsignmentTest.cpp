// Opening goods on consignment: order numbers from the order sources'
// yearly counters, the line amounts and the header totals recomputed from
// the stored lines, the account's room, the consignment account read from
// the line's own item, the stock rows a line adds to and a delete takes
// out, and the cost and price of goods given.
#include "ledger/rules/OpeningConsignment.h"

#include "frame/core/Parametros.h"
#include "frame/posting/CustomerOrderNumbering.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace zav::opening_consignment_test {
namespace {

using namespace OpeningConsignment;
using test::companyTables;

// The order number as the opening window takes it, in series 1: a customer
// order's as every customer order's, a supplier's on the suppliers' counter.
QString takeOrderNumber(data::Table& counters, Side side)
{
    // The two sides keep separate counters but share the series, so one helper lets the numbering
    // tests run the same steps on both.
    return side == Side::Given ? CustomerOrder::TakeOrderNumber(counters, QString(), 1, TablesOf(side).missingCounter)
                               : TakeSupplierOrderNumber(counters, 1);
}

const QString kReceivedAccount = QStringLiteral("14350501"); // warehouse 01's CTAINRC
const QString kGivenAccount = QStringLiteral("14351001");    // warehouse 01's CTAINVC
const QString kGroupReceived = QStringLiteral("14350599");   // group G1's CTAINRC
const QString kOwnStock = QStringLiteral("14350101");        // group G1's CTAINVF

class OpeningConsignmentTest : public ::testing::Test
{
protected:
    OpeningConsignmentTest()
    {
        // The parameters are global to the program. They are copied before being changed and put
        // back in the destructor, so that these settings do not reach other tests in the same run.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.FirstMonth = 1;
        gParams.ValueDecimals = 2;
        gParams.Month = QStringLiteral("03");
        // The two warehouses have different accounts in every column, so an account read from the
        // wrong warehouse or the wrong column cannot match by chance.
        ts.insertRows(
            QStringLiteral("TBLPARWH"),
            {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA"), QStringLiteral("CTAINVC"),
             QStringLiteral("CTAINRC")},
            {{"01", "14350102", kGivenAccount, kReceivedAccount}, {"02", "14350103", "14351002", "14350502"}});
        ts.insertRows(QStringLiteral("TBLPARIN"),
                      {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC"),
                       QStringLiteral("CTAINRC")},
                      {{"G1", kOwnStock, "14351099", kGroupReceived}});
        // GLOBAL is costed company-wide in group G1; LOCAL per warehouse
        // (its group is never read).
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("TIPOMIN"), QStringLiteral("TPCSMIN"),
                       QStringLiteral("CDGOPAR")},
                      {{"GLOBAL", "D", true, "G1"}, {"LOCAL", "D", false, "G1"}, {"NOCOST", "D", true, "G1"}});
    }
    ~OpeningConsignmentTest() override { gParams = saved; }

    // The session's posting context with the fiscal year starting in month.
    static PostingContext fromMonth(int month)
    {
        // The user comes from the session parameters set in the constructor; only the first month
        // is replaced. The tests can therefore start the year in any month and still look for ANA
        // on the rows written.
        PostingContext context = SessionPostingContext();
        context.firstMonth = month;
        return context;
    }

    double read(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0).toDouble() : -999999;
    }
    // SANU/SANV of every month and SALDOU/SALDOV of a stock row, "u/v" each.
    QStringList balances(const QString& table, const QString& keyField, const QString& key, const QString& item)
    {
        QStringList out;
        // The thirteenth round stands for the closing balance pair, so the list holds twelve
        // months and then SALDOU/SALDOV.
        for (int m = 1; m <= 13; ++m) {
            const QString u = m <= 12 ? QStringLiteral("SANU%1").arg(m, 2, 10, QLatin1Char('0')) : "SALDOU";
            const QString v = m <= 12 ? QStringLiteral("SANV%1").arg(m, 2, 10, QLatin1Char('0')) : "SALDOV";
            QSqlQuery q = ts.store()->execute(
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND CDGOINV = ?").arg(u, v, table, keyField),
                {key, item});
            // A dash marks a missing row, which keeps it apart from a row whose balances are
            // "0/0".
            out << (q.next() ? QStringLiteral("%1/%2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble())
                             : QStringLiteral("-"));
        }
        return out;
    }
    // Builds the list that balances() should return when an amount is carried from firstMonth on.
    // With a first month of 3 and "14/1400" it gives two times the earlier text and then eleven
    // times the new one, the closing balance included.
    static QStringList repeated(const QString& before, int firstMonth, const QString& from)
    {
        QStringList out;
        for (int m = 1; m <= 13; ++m)
            out << (m < firstMonth ? before : from);
        return out;
    }
    // Calls that take numbers or write stock and cost rows go through here, so each block runs as
    // one unit of work on the store; plain reads are made directly.
    void inUnit(const std::function<void()>& block) { data::UnitOfWork::run(*ts.store(), block); }

    Parametros saved;
    test::ScriptedDialogs dialogs;
    test::TempStore ts{
        companyTables({"TBLOCPCB", "TBLOCPIT", "TBLPDCCB", "TBLPDCIT", "TBLINVRC", "TBLINVMC", "TBLINVHI", "TBLINVCB",
                       "TBLPARIN", "TBLPARWH", "TBLINVLP", "TBLFTEHI", "TBLCLICB"})};
};

// ---------------------------------------------------------------------------
// Numbering

TEST_F(OpeningConsignmentTest, OrderNumbersComeFromTheOrderSourcesYearlyCounterAndOnlyTheLastGoesBack)
{
    for (Side side : {Side::Received, Side::Given}) {
        const QString source = TablesOf(side).orderSource;
        // Row 13 is the yearly counter and row 5 an ordinary month. Their values are far apart, so
        // a number taken from the wrong row would be 100041.
        ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), "ULTFTE1"},
                      {{source, 5, 40.0}, {source, 13, 11.0}});
        auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
        auto counter = [&](int month) {
            return read(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = ? AND MES = ?"), {source, month});
        };
        QString first, second;
        inUnit([&] { first = takeOrderNumber(*counters, side); });
        inUnit([&] { second = takeOrderNumber(*counters, side); });
        // The number is the series digit followed by the counter's next value in five digits:
        // series 1 and 11 + 1 give 100012.
        EXPECT_EQ(first, QStringLiteral("100012")) << source.toStdString();
        EXPECT_EQ(second, QStringLiteral("100013"));
        EXPECT_EQ(counter(13), 13);
        EXPECT_EQ(counter(5), 40) << "the month's row is not the orders' counter";

        // An older order's delete leaves the counter; the last one's gives it back.
        inUnit([&] { ReleaseOrderNumber(*counters, side, first); });
        EXPECT_EQ(counter(13), 13);
        inUnit([&] { ReleaseOrderNumber(*counters, side, second); });
        // The counter goes back by one only, to 12. The earlier release of 100012 is not made up
        // for, so the next order would be 100013 again.
        EXPECT_EQ(counter(13), 12);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    }
}

TEST_F(OpeningConsignmentTest, AMissingCounterRowShowsItsMessageAndWritesNothing)
{
    const QString message = QStringLiteral("No Existe histórico de consecutivo para Generar la Orden de Compra");
    // Only the month rows exist: the yearly row 13 is missing.
    ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), "ULTFTE1"},
                  {{"22", 1, 5.0}, {"21", 1, 5.0}});
    auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
    // Both sides must refuse with the same text, which is why the helper passes the customer side
    // its message explicitly.
    for (Side side : {Side::Received, Side::Given}) {
        EXPECT_EQ(test::Refusal([&] { inUnit([&] { takeOrderNumber(*counters, side); }); }), QStringList{message});
    }
    // The sum and the row count together show that the month rows were not advanced in place of
    // row 13 and that no counter row was made.
    EXPECT_EQ(read(QStringLiteral("SELECT SUM(ULTFTE1) FROM TBLFTEHI")), 10);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLFTEHI")), 2);
}

// ---------------------------------------------------------------------------
// Amounts and totals

TEST_F(OpeningConsignmentTest, VatIsOnTheValueLessDiscountInTheLineAndInTheRecomputedHeader)
{
    // The arguments are quantity, unit value, discount percentage, VAT percentage and decimals. 2
    // × 100 = 200, less 10% leaves 180, and 16% of 180 is 28.80.
    const LineAmounts a = AmountsOf(2, 100, 10, 16, 2);
    EXPECT_DOUBLE_EQ(a.value, 200);
    EXPECT_DOUBLE_EQ(a.discount, 20);
    EXPECT_DOUBLE_EQ(a.vat, 28.80);

    // Coming back to the header recomputes from the stored lines: the same
    // 28.80, not 32 taken on the gross.
    ts.insertRows(QStringLiteral("TBLOCPIT"),
                  {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUOCP"), "CAPDOCP",
                   "VUNIOCP", "PODSOCP", "PIVAOCP"},
                  {{"100012", "LOCAL", "1", 2.0, 100.0, 10.0, 16.0}, {"100013", "LOCAL", "1", 1.0, 50.0, 0.0, 0.0}});
    // Goods received are recomputed from each line's quantity, unit value and percentages. The
    // line of order 100013 checks that only the requested order is added.
    const DocumentTotals received = RecomputeDocumentTotals(ts.connection(), Side::Received, "100012", 2);
    EXPECT_DOUBLE_EQ(received.gross, 200);
    EXPECT_DOUBLE_EQ(received.discount, 20);
    EXPECT_DOUBLE_EQ(received.vat, 28.80);
    // The total is gross less discount plus VAT: 200 - 20 + 28.80.
    EXPECT_DOUBLE_EQ(received.total(), 208.80);

    const LineAmounts g = AmountsOf(3, 100, 10, 16, 2);
    EXPECT_DOUBLE_EQ(g.value, 300);
    EXPECT_DOUBLE_EQ(g.discount, 30);
    EXPECT_DOUBLE_EQ(g.vat, 43.20);
    ts.insertRows(QStringLiteral("TBLPDCIT"),
                  {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), "VLR_BRUTO", "VLR_DSCTO", "VLR_IVA"},
                  {{"200001", "GLOBAL", 300.0, 30.0, 43.20}, {"200001", "LOCAL", 100.0, 0.0, 16.0}});
    // Goods given already store their amounts on the line, so the header just adds them: 300 +
    // 100, 30 + 0 and 43.20 + 16.
    const DocumentTotals given = RecomputeDocumentTotals(ts.connection(), Side::Given, "200001", 2);
    EXPECT_DOUBLE_EQ(given.gross, 400);
    EXPECT_DOUBLE_EQ(given.discount, 30);
    EXPECT_DOUBLE_EQ(given.vat, 59.20);
}

// A sequence is a single digit counted per order and item. An empty answer means that no further
// line of that item fits in the order, so callers must test for it before saving.
TEST_F(OpeningConsignmentTest, AnItemGetsNineSequencesInAnOrderAndTheTenthIsRefused)
{
    EXPECT_EQ(NextLineSequence(ts.connection(), Side::Received, "100012", "LOCAL"), QStringLiteral("1"));
    for (int s = 1; s <= 9; ++s) {
        ts.insertRows(QStringLiteral("TBLOCPIT"), {QStringLiteral("NUMEOCP"), "CDGOINV", "SEQUOCP"},
                      {{"100012", "LOCAL", QString::number(s)}});
        EXPECT_EQ(NextLineSequence(ts.connection(), Side::Received, "100012", "LOCAL"),
                  s < 9 ? QString::number(s + 1) : QString())
            << s;
    }
    // Another item and another order start again.
    EXPECT_EQ(NextLineSequence(ts.connection(), Side::Received, "100012", "GLOBAL"), QStringLiteral("1"));
    EXPECT_EQ(NextLineSequence(ts.connection(), Side::Received, "100013", "LOCAL"), QStringLiteral("1"));
    ts.insertRows(QStringLiteral("TBLPDCIT"), {QStringLiteral("NUMEPDC"), "CDGOINV", "SEQUPDC"},
                  {{"200001", "LOCAL", "9"}});
    // With only sequence 9 stored the answer is already empty: the next number follows the highest
    // one in use, and gaps below it are not filled.
    EXPECT_EQ(NextLineSequence(ts.connection(), Side::Given, "200001", "LOCAL"), QString());
}

// ---------------------------------------------------------------------------
// Account room and the line's account

TEST_F(OpeningConsignmentTest, TheRoomCheckIsSignedAndExact)
{
    // The second account's 5000 would exceed every limit used here if the total were not
    // restricted to the account asked for.
    ts.insertRows(QStringLiteral("TBLINVHI"), {QStringLiteral("CDGOCTA"), "CDGOINV", "SANV01"},
                  {{kReceivedAccount, "OTHER", 700.0}, {"OTHERACCOUNT", "OTHER", 5000.0}});
    EXPECT_DOUBLE_EQ(AccountTotal(ts.connection(), kReceivedAccount, "SANV01"), 700);
    // 700 already on the account plus 300 for the new line reaches the opening of 1000 exactly,
    // which is allowed. The posting that follows adds those 300, and from then on one more cent is
    // refused.
    EXPECT_TRUE(CheckAccountRoom(700, 5 * 60, 1000));
    inUnit([&] { PostLineStock(ts.connection(), Side::Received, "LOCAL", "01", kReceivedAccount, fromMonth(1), 5, 300); });
    const double total = AccountTotal(ts.connection(), kReceivedAccount, "SANV01");
    EXPECT_DOUBLE_EQ(total, 1000);
    EXPECT_FALSE(CheckAccountRoom(total, 0.01, 1000));
    EXPECT_TRUE(CheckAccountRoom(total, 0, 1000));
    // A credit opening leaves no room for a debit line, whatever its size.
    EXPECT_FALSE(CheckAccountRoom(0, 300, -1000));
    // As doubles, 0.1 + 0.2 is not exactly 0.3. Comparing in currency keeps such a remainder from
    // refusing a line that fits.
    EXPECT_TRUE(CheckAccountRoom(0.1 + 0.2, 0.7, 1.0)) << "sums compared in exact currency";
}

TEST_F(OpeningConsignmentTest, TheLinesAccountIsReadFromItsOwnItemByGroupOrWarehouse)
{
    const QString groupMismatch =
        QStringLiteral("La cuenta del parámetro no coincide con la cuenta actual :") + kReceivedAccount;
    // An empty message means that the account matches. The item decides where the account is read:
    // from its group when costed company-wide, from the warehouse otherwise. The item and the
    // warehouse must both exist first, so GLOBAL in warehouse 99 is refused even though its
    // group's account would match.
    const struct
    {
        Side side;
        const char* item;
        const char* warehouse;
        QString current;
        QString message;
    } cases[] = {
        // Costed company-wide: the group's account, whatever the warehouse's.
        {Side::Received, "GLOBAL", "01", kGroupReceived, {}},
        {Side::Received, "GLOBAL", "01", kReceivedAccount, groupMismatch},
        // Costed per warehouse: the warehouse's account.
        {Side::Received, "LOCAL", "01", kReceivedAccount, {}},
        {Side::Received, "LOCAL", "02", kReceivedAccount,
         QStringLiteral("La cuenta de esta bodega : '14350502\r\nno corresponde con la cuenta actual :") +
             kReceivedAccount},
        {Side::Given, "LOCAL", "01", kGivenAccount, {}},
        {Side::Given, "GLOBAL", "01", QStringLiteral("14351099"), {}},
        // An unknown warehouse has no account to match.
        {Side::Received, "LOCAL", "99", kReceivedAccount, QStringLiteral("La Bodega NO existe")},
        // An unknown item loads no account, whatever its warehouse's.
        {Side::Received, "NOSUCH", "01", kReceivedAccount, QStringLiteral("Artículo Inexistente")},
        {Side::Given, "NOSUCH", "01", kGivenAccount, QStringLiteral("Artículo Inexistente")},
        // Nor does a warehouse there is not, even for an item costed
        // company-wide.
        {Side::Received, "GLOBAL", "99", kGroupReceived, QStringLiteral("La Bodega NO existe")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckLineAccount(ts.connection(), c.side, c.item, c.warehouse, c.current), c.message)
            << c.item << " " << c.warehouse;
}

// ---------------------------------------------------------------------------
// Stock rows

TEST_F(OpeningConsignmentTest, ALineAddsToTheStockRowsFromTheFirstMonthAndItsDeleteTakesItOut)
{
    // Starting in March leaves two months before the opening, which must stay at zero while every
    // later month and the closing balance carry it.
    gParams.FirstMonth = 3;
    for (Side side : {Side::Received, Side::Given}) {
        const QString stock = TablesOf(side).stock;
        // Each side posts to its own account, so the second pass does not add to the account row
        // left by the first.
        const QString account = side == Side::Received ? kReceivedAccount : kGivenAccount;
        // Two lines on the same item, warehouse and account add up: 10 + 4 units and 1000 + 400 in
        // value. A posting that set the row would leave 4/400.
        inUnit([&] {
            PostLineStock(ts.connection(), side, "LOCAL", "01", account, fromMonth(3), 10, 1000);
            PostLineStock(ts.connection(), side, "LOCAL", "01", account, fromMonth(3), 4, 400);
        });
        EXPECT_EQ(balances(stock, "BDGAMIN", "01", "LOCAL"), repeated("0/0", 3, "14/1400")) << stock.toStdString();
        EXPECT_EQ(balances("TBLINVHI", "CDGOCTA", account, "LOCAL"), repeated("0/0", 3, "14/1400"));
        // One row for two postings: the second found the row of the first. The row also carries
        // the session's user.
        EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"user\" = 'ANA'").arg(stock)), 1);

        // Only the second line is taken out, and the first line's 10/1000 must remain in both the
        // warehouse row and the account row.
        inUnit([&] { UnpostLineStock(ts.connection(), side, "LOCAL", "01", account, fromMonth(3), 4, 400); });
        EXPECT_EQ(balances(stock, "BDGAMIN", "01", "LOCAL"), repeated("0/0", 3, "10/1000"));
        EXPECT_EQ(balances("TBLINVHI", "CDGOCTA", account, "LOCAL"), repeated("0/0", 3, "10/1000"));
    }
    // A delete whose rows are gone changes nothing and does not fail.
    inUnit([&] { UnpostLineStock(ts.connection(), Side::Received, "GLOBAL", "02", "NONE", fromMonth(3), 1, 1); });
    // The missing row was not created with negative balances either.
    EXPECT_EQ(read("SELECT COUNT(*) FROM TBLINVRC WHERE CDGOINV = 'GLOBAL'"), 0);
}

// The line's own balances are set, while the stock rows are added to. Saving a line twice must
// therefore leave 2 units and 200, not 4 and 400.
TEST_F(OpeningConsignmentTest, TheLineOwnOpeningIsSetSoASecondSaveWritesTheSame)
{
    auto lines = ts.openTable(QStringLiteral("TBLOCPIT"));
    // The row exists only in the table's edit buffer, which is enough for reading the fields back.
    // The cancel at the end drops it without storing anything.
    lines->append();
    SetLineOpening(*lines, fromMonth(3), 2, 200);
    SetLineOpening(*lines, fromMonth(3), 2, 200);
    EXPECT_EQ(lines->fieldByName("SANU02")->asFloat(), 0);
    EXPECT_EQ(lines->fieldByName("SANU03")->asFloat(), 2);
    EXPECT_EQ(lines->fieldByName("SANV12")->asFloat(), 200);
    EXPECT_EQ(lines->fieldByName("SALDOU")->asFloat(), 2);
    EXPECT_EQ(lines->fieldByName("SALDOV")->asFloat(), 200);
    lines->cancel();
}

// ---------------------------------------------------------------------------
// Goods given: cost and price

TEST_F(OpeningConsignmentTest, TheItemsCostIsReadWithoutWritingAndThePanelsCostIsWritten)
{
    ts.insertRows(QStringLiteral("TBLINVHI"), {QStringLiteral("CDGOCTA"), "CDGOINV", "VUCS01"},
                  {{kOwnStock, "GLOBAL", 60.0}});
    // The lookup goes from the item to its group, from the group to the own-stock account, and
    // from there to the cost of the month asked for.
    const ItemCost priced = ItemCostOf(ts.connection(), "GLOBAL", 1);
    EXPECT_TRUE(priced.known);
    EXPECT_EQ(priced.ownAccount, kOwnStock);
    EXPECT_DOUBLE_EQ(priced.unitCost, 60);
    EXPECT_DOUBLE_EQ(3 * priced.unitCost, 180);

    // Showing an item without an own-stock row writes nothing.
    const ItemCost missing = ItemCostOf(ts.connection(), "NOCOST", 1);
    // Known and rowExists answer different questions. NOCOST has a group and so an own-stock
    // account, which makes it known, but there is no row on that account yet and its cost reads as
    // zero.
    EXPECT_TRUE(missing.known);
    EXPECT_FALSE(missing.rowExists);
    EXPECT_DOUBLE_EQ(missing.unitCost, 0);
    EXPECT_EQ(NoCostMessage("NOCOST"), QStringLiteral(" El articulo NOCOST no tiene costo"));
    EXPECT_EQ(read("SELECT COUNT(*) FROM TBLINVHI"), 1);

    // The line save makes the row with zero balances; the panel sets its cost.
    inUnit([&] { WriteOwnStockCost(ts.connection(), "NOCOST", fromMonth(1), std::nullopt); });
    // Without a cost the save still makes the missing row, with cost zero. The next call finds
    // that row and sets 75.5 on it, so the count at the end is 2: GLOBAL's row and this one.
    EXPECT_EQ(
        read("SELECT COUNT(*) FROM TBLINVHI WHERE CDGOCTA = ? AND CDGOINV = 'NOCOST' AND VUCS01 = 0", {kOwnStock}), 1);
    inUnit([&] { WriteOwnStockCost(ts.connection(), "NOCOST", fromMonth(1), 75.5); });
    EXPECT_DOUBLE_EQ(ItemCostOf(ts.connection(), "NOCOST", 1).unitCost, 75.5);
    EXPECT_DOUBLE_EQ(ItemCostOf(ts.connection(), "GLOBAL", 1).unitCost, 60) << "another item is not touched";
    // An item without a group has no known cost and nothing is written.
    EXPECT_FALSE(ItemCostOf(ts.connection(), "UNKNOWN", 1).known);
    inUnit([&] { WriteOwnStockCost(ts.connection(), "UNKNOWN", fromMonth(1), 10); });
    EXPECT_EQ(read("SELECT COUNT(*) FROM TBLINVHI"), 2);
}

TEST_F(OpeningConsignmentTest, PricesComeFromTheCustomersListForTheLinesItem)
{
    // The customer's class is the code of the price list. C2 has another class, so a lookup that
    // ignored the customer could return the wrong list.
    ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), "CLASMCL"}, {{"C1", "02"}, {"C2", "01"}});
    ts.insertRows(QStringLiteral("TBLINVLP"), {QStringLiteral("CDGOINV"), "BDGAMIN", "LISTA", "VLRVTA01", "VLRVTA02"},
                  {{"GLOBAL", "", "01", 120.0, 0.0},
                   {"GLOBAL", "", "02", 150.0, 0.0},
                   {"LOCAL", "01", "02", 90.0, 0.0},
                   {"LOCAL", "02", "02", 95.0, 0.0},
                   {"OTHER", "", "02", 999.0, 0.0}});
    EXPECT_EQ(CustomerPriceList(ts.connection(), "C1"), QStringLiteral("02"));
    EXPECT_EQ(CustomerPriceList(ts.connection(), "NONE"), QString());
    // The same item has a price on two lists, and the list passed in decides: 150 on 02 and 120 on
    // 01.
    EXPECT_EQ(ListPriceOf(ts.connection(), "GLOBAL", {}, "02", 1), std::optional<double>(150));
    EXPECT_EQ(ListPriceOf(ts.connection(), "GLOBAL", {}, "01", 1), std::optional<double>(120));
    // LOCAL has a price per warehouse, so the answer must be warehouse 02's 95 and not 01's 90.
    // Warehouse 03 has no row, and the next call gives no price at all.
    EXPECT_EQ(ListPriceOf(ts.connection(), "LOCAL", "02", "02", 1), std::optional<double>(95));
    EXPECT_EQ(ListPriceOf(ts.connection(), "LOCAL", "03", "02", 1), std::nullopt);
    // The last argument chooses the month's price column. Here the row exists and its second month
    // holds 0, so the result is a price of zero, which callers must keep apart from having no
    // price.
    EXPECT_EQ(ListPriceOf(ts.connection(), "GLOBAL", {}, "02", 2), std::optional<double>(0));
}

} // namespace
} // namespace zav
