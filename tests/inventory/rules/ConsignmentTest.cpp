// Consignment to customers on a small company-year: warehouse 01 holds ten
// units worth 1,000 of an item costed per warehouse and of one costed
// globally; customer C1 has two credit lines; the order counter of series 1
// stands at 41.
#include "inventory/rules/Consignment.h"

#include "TwoItemStock.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/VoucherPosting.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace consignment_test {

using namespace zav;
using namespace zav::Consignment;
using test::companyTables;

namespace {

// Two pairs of accounts, each with its own stock account and the consigned account that an issue
// moves value to. The LOCAL item posts to the warehouse pair and the GLOBAL item to the group
// pair, so a posting to the wrong pair shows up in the expected rows.
const QString kWarehouseAccount = QStringLiteral("14350101");
const QString kWarehouseConsigned = QStringLiteral("14351001");
const QString kGroupAccount = QStringLiteral("14350501");
const QString kGroupConsigned = QStringLiteral("14351099");

QString consignmentTables()
{
    return companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                          "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLCLILC", "TBLPARLC", "TBLKONDC",
                          "TBLKONTR", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVMC", "TBLINVLP",
                          "TBLPARWH", "TBLPARIN", "TBLPDCCB", "TBLPDCIT", "TBLFTEHI"});
}

// Loads the starting position that the expected figures in this file are worked out from. Changing
// a quantity, an account or the counter here changes the numbers in many tests below.
void fillCompany(test::TempStore& ts)
{
    ts.insertRows(
        QStringLiteral("TBLKONCB"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
        {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3"},
         {kWarehouseConsigned, "CONSIGNADO BODEGA 01", "D", "3"},
         {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3"},
         {kGroupConsigned, "CONSIGNADO GRUPO 01", "D", "3"}});
    // Warehouse 03 has accounts but holds none of the stock, so an issue from it gets past the
    // account lookup and is refused for lack of stock.
    ts.insertRows(QStringLiteral("TBLPARWH"),
                  {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA"), QStringLiteral("CTAINVC")},
                  {{"01", kWarehouseAccount, kWarehouseConsigned}, {"03", kWarehouseAccount, kWarehouseConsigned}});
    ts.insertRows(QStringLiteral("TBLPARIN"),
                  {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC")},
                  {{"01", kGroupAccount, kGroupConsigned}});
    test::InsertTwoItemStock(ts, kWarehouseAccount, kGroupAccount);
    // One ledger row per account with no amounts given, so that the month's debits and credits
    // read later are exactly what the postings added.
    ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")},
                  {{kWarehouseAccount}, {kWarehouseConsigned}, {kGroupAccount}, {kGroupConsigned}});
    ts.insertRows(QStringLiteral("TBLCLICB"),
                  {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), QStringLiteral("ZONAMCL"),
                   QStringLiteral("VENDMCL"), QStringLiteral("DIR4MCL"), QStringLiteral("DIR5MCL"),
                   QStringLiteral("DIR6MCL"), QStringLiteral("CDGOCTY"), QStringLiteral("CDGOTRP"),
                   QStringLiteral("CDTRIFA"), QStringLiteral("SGETMCL"), QStringLiteral("FMETMCL"),
                   QStringLiteral("TPETMCL"), QStringLiteral("FLETMCL"), QStringLiteral("CLASMCL")},
                  {{"C1", "ALMACEN LA 14", "05", "07", "CALLE 1", "PISO 2", "LOCAL 3", "11001", "TRANS1", "2", "1", "1",
                    "0", "2", "01"}});
    ts.insertRows(QStringLiteral("TBLCLILC"), {QStringLiteral("CDGOCLI"), QStringLiteral("CDGOLIN")},
                  {{"C1", "05"}, {"C1", "02"}});
    ts.insertRows(QStringLiteral("TBLPARLC"),
                  {QStringLiteral("CDGOLIN"), QStringLiteral("TIPOLIN"), QStringLiteral("ENTILIN")},
                  {{"02", "2", "BANCO UNO"}, {"05", "1", "CAJA"}});
    // The counter stands at 41, so the next order of series 1 is number 42, written as 100042.
    ts.insertRows(QStringLiteral("TBLFTEHI"),
                  {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")}, {{"21", 13, 41.0}});
    // The order that typed() issues against. Its gross value starts at 0, so the 600 and 114
    // checked after an issue come from that issue alone.
    ts.insertRows(QStringLiteral("TBLPDCCB"),
                  {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("FNTEDCT"),
                   QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"), QStringLiteral("VLR_BRUTO")},
                  {{"100007", "C1", "24", "00", "100001", 0.0}});
    // Two document headers, source 24 for issues and 25 for returns. Both start with zero debit
    // and credit totals, and both must exist before the fixture positions its tables on them.
    ts.insertRows(QStringLiteral("TBLKONDC"),
                  {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                   QStringLiteral("FECHDCT"), QStringLiteral("CLPRDCT"), QStringLiteral("NPEDMVI"),
                   QStringLiteral("SUDBDCT"), QStringLiteral("SUCRDCT")},
                  {{"24", "00", "100001", QDate(2024, 3, 10), "C1", "100007", 0.0, 0.0},
                   {"25", "00", "200001", QDate(2024, 3, 20), "C1", "", 0.0, 0.0}});
}

// The session month decides the columns a posting touches: movements go to those ending in 03 and
// the running balance to those ending in 04, beside the year-end SALDOU and SALDOV.
PostingContext march()
{
    PostingContext context;
    context.month = QStringLiteral("03");
    context.user = QStringLiteral("ANA");
    return context;
}

// The shared setup for issues and returns. Tests post through issue or returns, read the stored
// rows back as text, and compare balances() taken before and after to show that a deletion or a
// refusal left the figures as they were.
class ConsignmentTest : public ::testing::Test
{
protected:
    ConsignmentTest()
    {
        fillCompany(ts);
        // TBLKONDC is opened twice because each table object holds its own current row: one stays
        // on the issue document and the other on the return document, so a test can post to both
        // without searching again.
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        returnHeaders = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        headers->findKey({QStringLiteral("24"), QStringLiteral("00"), QStringLiteral("100001")});
        returnHeaders->findKey({QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("200001")});
        // Issues and returns are built on the same StockDocument and connection, so a return works
        // on the stock that the issue has just moved.
        document = std::make_unique<StockDocument>(&ts.connection());
        issue = std::make_unique<ConsignmentIssue>(*document);
        returns = std::make_unique<ConsignmentReturn>(*document);
    }

    QString row(const QString& sql) { return test::FirstRow(ts, sql); }
    QString rows(const QString& sql)
    {
        QStringList out;
        test::AppendRows(ts, sql, out);
        return out.join(QLatin1Char('\n'));
    }
    // The balances every posting touches: ledger, both stock histories and
    // the consigned stock (rows with any balance), order lines and headers.
    QString balances()
    {
        // The snapshot is compared as plain text. The filters on TBLINVHI and TBLINVMC skip rows
        // without balances, so an emptied row that a posting leaves behind does not count as a
        // difference. For the movements, only their number is taken.
        return rows(QStringLiteral("SELECT * FROM TBLKONHI ORDER BY CDGOCTA")) + QLatin1Char('\n') +
               rows(QStringLiteral("SELECT CDGOCTA, CDGOINV, MDBU03, MCRU03, MDBV03, MCRV03, SANU04, SANV04, "
                                   "SANU12, SALDOU, SALDOV FROM TBLINVHI WHERE SALDOU <> 0 OR MDBU03 <> 0 OR "
                                   "MCRU03 <> 0 ORDER BY CDGOCTA, CDGOINV")) +
               QLatin1Char('\n') + rows(QStringLiteral("SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN")) +
               QLatin1Char('\n') +
               rows(QStringLiteral("SELECT CDGOINV, BDGAMIN, MDBU03, MCRU03, SANU04, SALDOU, SALDOV FROM TBLINVMC "
                                   "WHERE SALDOU <> 0 OR MDBU03 <> 0 OR MCRU03 <> 0")) +
               QLatin1Char('\n') + rows(QStringLiteral("SELECT * FROM TBLPDCIT ORDER BY NUMEPDC, SEQUPDC")) +
               QLatin1Char('\n') +
               rows(QStringLiteral("SELECT NUMEPDC, VLR_BRUTO, VLR_IVA, VLR_DSCTO FROM TBLPDCCB ORDER BY NUMEPDC")) +
               QLatin1Char('\n') + rows(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC ORDER BY FNTEDCT")) +
               QLatin1Char('\n') + rows(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR"));
    }
    // Matches the document and order loaded by fillCompany. At a price of 150 and 19 percent VAT,
    // a quantity of 4 gives a sale value of 600 and VAT of 114, while its cost is 400 at 100 a
    // unit.
    IssueLine typed(double quantity, const QString& item = QStringLiteral("LOCAL"))
    {
        IssueLine l;
        l.source = QStringLiteral("24");
        l.prefix = QStringLiteral("00");
        l.number = QStringLiteral("100001");
        l.date = QDate(2024, 3, 10);
        l.customer = QStringLiteral("C1");
        l.order = QStringLiteral("100007");
        l.item = item;
        l.warehouse = QStringLiteral("01");
        l.quantity = quantity;
        l.unitPrice = 150;
        l.vatPercent = 19;
        l.timeKey = QStringLiteral("12345678");
        return l;
    }
    StockLine storedRow(const QString& where) { return test::StoredLine(ts, where); }
    // A return of quantity from the customer's first open line.
    StockLine returnFirst(double quantity)
    {
        // The open lines are read again on each call, so the balance handed to SaveReturn is the
        // current one. A selection kept from an earlier read would be refused once the order line
        // had moved.
        const QList<OpenLine> open = OpenLinesOf(ts.connection(), QStringLiteral("C1"));
        EXPECT_FALSE(open.isEmpty());
        return returns->SaveReturn(*returnHeaders, {open.first(), quantity}, QStringLiteral("87654321"), context);
    }

    // Members are destroyed in reverse order of declaration. The store therefore has to stand
    // above the tables and the document objects built on it, and issue and returns below the
    // document they refer to.
    test::ScriptedDialogs dialogs;
    test::TempStore ts{consignmentTables()};
    PostingContext context = march();
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<data::Table> returnHeaders;
    std::unique_ptr<StockDocument> document;
    std::unique_ptr<ConsignmentIssue> issue;
    std::unique_ptr<ConsignmentReturn> returns;
};

// The required total is given out from the first line on, each taking at most what it offers. With
// 7 required from 5, 4 and 3, the first takes 5, the second the remaining 2 and the last nothing.
// When 20 is required from 5 and 4, both are used up and the rest is left unassigned.
TEST(ConsignmentValues, RequiredTotalIsDistributedInOrder)
{
    const struct
    {
        double required;
        QList<double> offered;
        QList<double> expected;
    } cases[] = {
        {7, {5, 4, 3}, {5, 2, 0}}, {0, {5, 4}, {0, 0}},       {7, {5, 0, 3}, {5, 0, 2}},
        {20, {5, 4}, {5, 4}},      {2.5, {1.5, 4}, {1.5, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DistributeRequiredTotal(c.offered, c.required), c.expected) << c.required;
    // A point is accepted as decimal sign even when the locale's is a comma. Trailing letters make
    // the whole text invalid and clear ok, so callers must look at ok and not just at the number.
    bool ok = false;
    EXPECT_DOUBLE_EQ(ParseQuantity(QStringLiteral("2,5"), QLatin1Char(','), &ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(ParseQuantity(QStringLiteral("2.5"), QLatin1Char(','), &ok), 2.5);
    ParseQuantity(QStringLiteral("2a"), QLatin1Char('.'), &ok);
    EXPECT_FALSE(ok);
}

// A part is valued at average cost and rounded, but taking everything takes the stored value
// itself. Otherwise rounding would leave an amount behind on zero units: 10 x 99.996 is 999.96,
// which would strand 0.04 of the 1,000.
TEST(ConsignmentValues, IssuingTheWholeStockCarriesItsWholeValue)
{
    const StockDocument::StockRow stock{true, 10, 1000, 100};
    EXPECT_DOUBLE_EQ(IssueLineValue(stock, 4, 100, 2), 400);
    EXPECT_DOUBLE_EQ(IssueLineValue(stock, 10, 100, 2), 1000);
    // An average cost that does not multiply back to the value.
    EXPECT_DOUBLE_EQ(IssueLineValue(stock, 10, 99.996, 2), 1000);
    // 4 x 99.996 is 399.984, rounded to the two decimals asked for.
    EXPECT_DOUBLE_EQ(IssueLineValue(stock, 4, 99.996, 2), 399.98);
    // Returns follow the same rule. Two of 5 units worth 500 carry 200, while all 3 units worth
    // 100 carry the full 100 and not 3 x 33.33 = 99.99.
    EXPECT_DOUBLE_EQ(ConsignmentReturn::ReturnValue({"", "", "", "", "", 5, 500}, 2, 2), 200);
    EXPECT_DOUBLE_EQ(ConsignmentReturn::ReturnValue({"", "", "", "", "", 3, 100}, 3, 2), 100);
}

TEST_F(ConsignmentTest, TheOrderHeaderComesFromTheCustomerAndItsFirstCreditLine)
{
    auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
    QString order;
    // The counter step and the new header are written in one unit of work, so that a number is not
    // used up without its order.
    data::UnitOfWork::run(*ts.store(), [&] {
        order = CreateOrderHeader(ts.connection(), *counters,
                                  {"24", "00", "100002", QDate(2024, 3, 12), QStringLiteral("C1")}, 1, context);
    });
    EXPECT_EQ(order, QStringLiteral("100042"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI, FECHPDC, FECHDCT, FNTEDCT, PREFDCT, CBTEDCT, ZONAPDC, CDGORPV, "
                                 "DIR1DSP, DIR2DSP, DIR3DSP, CDGOCTY, CDGOTRP, CDTRIFA, INSURANCE, DELIVERY, "
                                 "DISPATCH, FREIGHT, CDGOLIN, ENTILIN, TIPOLIN FROM TBLPDCCB WHERE NUMEPDC = "
                                 "'100042'")),
              QStringLiteral("C1|2024-03-12|2024-03-12|24|00|100002|05|07|CALLE 1|PISO 2|LOCAL 3|11001|TRANS1|2|1|1|"
                             "0|2|02|BANCO UNO|2"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("42"));

    // Without the counter row nothing is written and the user is told.
    ts.store()->execute(QStringLiteral("DELETE FROM TBLFTEHI"));
    // The row was deleted by direct SQL, behind the back of the open table object, which has to be
    // refreshed to notice it.
    counters->refresh();
    EXPECT_EQ(test::Refusal([&] {
                  data::UnitOfWork::run(*ts.store(), [&] {
                      CreateOrderHeader(ts.connection(), *counters,
                                        {"24", "00", "100003", QDate(2024, 3, 12), QStringLiteral("C1")}, 1, context);
                  });
              }),
              QStringList{kOrderCounterMissingMessage});
    // The two headers are 100007 from the setup and 100042 from the first half of the test, so the
    // refused call added none.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB")), QStringLiteral("2"));
}

TEST_F(ConsignmentTest, ListSalePriceReadsTheWarehouseRowOrTheCompanyRow)
{
    // The price columns carry the month in their name. The December prices are small, distinct
    // numbers, so reading the wrong month cannot pass for the right price.
    ts.insertRows(
        QStringLiteral("TBLINVLP"),
        {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"), QStringLiteral("VLRVTA03"),
         QStringLiteral("VLRVTA12")},
        {{"LOCAL", "01", "01", 150.0, 1.0}, {"LOCAL", "02", "01", 170.0, 2.0}, {"GLOBAL", "", "01", 220.0, 3.0}});
    // An item costed per warehouse needs a row for that exact warehouse and list, and gets 0 when
    // either is blank or has no row. A global item ignores the warehouse it is asked for and reads
    // the row with a blank one. Month 13 has no column of its own and reads that of month 12,
    // hence the price of 1.
    const struct
    {
        const char* item;
        const char* warehouse;
        const char* list;
        bool global;
        const char* month;
        double price;
    } cases[] = {
        {"LOCAL", "01", "01", false, "03", 150}, {"LOCAL", "02", "01", false, "03", 170},
        {"LOCAL", "03", "01", false, "03", 0},   {"LOCAL", "01", "", false, "03", 0},
        {"LOCAL", "", "01", false, "03", 0},     {"GLOBAL", "02", "01", true, "03", 220},
        {"GLOBAL", "01", "02", true, "03", 0},   {"LOCAL", "01", "01", false, "13", 1},
    };
    for (const auto& c : cases) {
        PostingContext at = context;
        at.month = QString::fromLatin1(c.month);
        EXPECT_DOUBLE_EQ(ListSalePrice(ts.connection(), c.item, c.warehouse, c.list, c.global, at), c.price)
            << c.item << " " << c.warehouse << " " << c.list;
    }
}

TEST_F(ConsignmentTest, AnIssuePostsFourHistoryRowsAndItsDeletionRestoresThem)
{
    // Both items run in the same store. This works because the deletion at the end of a pass
    // removes the order line and movements, so the unfiltered selects below find a single order
    // line again.
    for (const char* item : {"LOCAL", "GLOBAL"}) {
        SCOPED_TRACE(item);
        const bool global = QLatin1String(item) == QLatin1String("GLOBAL");
        const QString inventory = global ? kGroupAccount : kWarehouseAccount;
        const QString consigned = global ? kGroupConsigned : kWarehouseConsigned;
        const QString before = balances();
        const StockLine line = issue->SaveIssueLine(*headers, typed(4, QString::fromLatin1(item)), context);
        // The entry row debits the consigned account with 400, the cost of 4 units at 100. The
        // sale price of 150 is only recorded beside it and does not affect the amount posted.
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, CANSMVI, VRDBMVK, VRCRMVK, "
                                     "NRRGMVK, NUCJMVK, NPEDMVI, CDCPMVI, ORITMVK, PVTAMVI FROM TBLKONTR WHERE "
                                     "CANEMVI > 0")),
                  consigned + QStringLiteral("|01||4|0|400|0|1|0|100007|C1|24|150"));
        // The other half of the pair credits the stock account with the same 400. Both rows carry
        // pair number 1, which is what ties them together for a later deletion.
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, CANSMVI, VRDBMVK, VRCRMVK, "
                                     "NRRGMVK FROM TBLKONTR WHERE CANSMVI > 0")),
                  inventory + QStringLiteral("||01|0|4|0|400|1"));
        const QString history = QStringLiteral("SELECT MDBU03, MDBV03, MCRU03, MCRV03, SANU04, SALDOU, SALDOV "
                                               "FROM %1 WHERE %2");
        const QString itemIs = QStringLiteral(" AND CDGOINV = '%1'").arg(QString::fromLatin1(item));
        // The account row of a global item also counts the five units of
        // warehouse 02.
        EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOCTA = '" + inventory + "'" + itemIs)),
                  global ? QStringLiteral("0|0|4|400|11|11|1100") : QStringLiteral("0|0|4|400|6|6|600"));
        // The consigned account starts empty, so its balance is exactly what was issued: 4 units
        // worth 400.
        EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOCTA = '" + consigned + "'" + itemIs)),
                  QStringLiteral("4|400|0|0|4|4|400"));
        // Warehouse 01 drops from 10 units to 6 in TBLINVHB, while the same 4 units appear in
        // TBLINVMC. The stock changes place but the total of the two stays at 10.
        EXPECT_EQ(row(history.arg("TBLINVHB", "BDGAMIN = '01'" + itemIs)), QStringLiteral("0|0|4|400|6|6|600"));
        EXPECT_EQ(row(history.arg("TBLINVMC", "BDGAMIN = '01'" + itemIs)), QStringLiteral("4|400|0|0|4|4|400"));
        EXPECT_EQ(row("SELECT MDB03, MCR03 FROM TBLKONHI WHERE CDGOCTA = '" + consigned + "'"),
                  QStringLiteral("400|0"));
        EXPECT_EQ(row("SELECT MDB03, MCR03 FROM TBLKONHI WHERE CDGOCTA = '" + inventory + "'"),
                  QStringLiteral("0|400"));
        // The order line keeps two values side by side: SALDOV is the cost of what is out, 400,
        // and VLR_BRUTO the sale value, 4 x 150 = 600.
        EXPECT_EQ(row(QStringLiteral("SELECT CAPDPDC, SALDOU, SALDOV, VLR_BRUTO, ULUSPDC FROM TBLPDCIT")),
                  QStringLiteral("4|4|400|600|CONSIGNADO"));
        EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA FROM TBLPDCCB")), QStringLiteral("600|114"));
        // Debit and credit totals of the document both rise by the cost, since the issue only
        // moves value between two accounts.
        EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC WHERE FNTEDCT = '24'")),
                  QStringLiteral("400|400"));
        EXPECT_EQ(issue->FindIssueOrderNumber("24", "00", "100001"), QStringLiteral("100007"));

        issue->DeleteIssueLine(*headers, line, context);
        // Equal text means that stock, ledger, order and document totals are all back to their
        // earlier figures, with no movement row left over.
        EXPECT_EQ(balances(), before);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(ConsignmentTest, AnIssueIsRefusedBeforeAnythingIsWritten)
{
    const QString before = balances();
    // One case per refusal: 11 units against a stock of 10, a warehouse with no stock, closing
    // month 13, and two amounts beyond what the order line's sums can hold, one through the unit
    // price and one through the VAT percentage. The member defaults let the first three cases
    // leave price and VAT out.
    const struct
    {
        double quantity;
        const char* month;
        const char* warehouse;
        QString message;
        double unitPrice = 150;
        double vatPercent = 19;
    } cases[] = {
        {11, "03", "01", kConsignmentAboveStockMessage},
        {4, "03", "03", kConsignmentNoStockMessage},
        {4, "13", "01", kConsignmentClosingMessage},
        // A sale value its order line's sums could not hold.
        {4, "03", "01", kLineAmountTooLargeText, 9999999999912500.0},
        {4, "03", "01", kLineAmountTooLargeText, 150, 1e13},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        context.month = QString::fromLatin1(c.month);
        IssueLine line = typed(c.quantity);
        line.warehouse = QString::fromLatin1(c.warehouse);
        line.unitPrice = c.unitPrice;
        line.vatPercent = c.vatPercent;
        // The amount limit is also reported by CheckIssue on its own, without a save being tried,
        // so a caller can learn of it beforehand.
        if (c.message == kLineAmountTooLargeText)
            EXPECT_EQ(issue->CheckIssue(line, context), c.message) << "checked before the unit too";
        EXPECT_EQ(test::Refusal([&] { issue->SaveIssueLine(*headers, line, context); }), QStringList{c.message});
        // The snapshot is taken once, ahead of the loop, so anything a refused case had written
        // would also fail the cases after it.
        EXPECT_EQ(balances(), before);
    }
}

TEST_F(ConsignmentTest, AnIssueLineWhoseOrderLineMovedCannotBeDeleted)
{
    // The changes are made straight in the order line, to imitate a return of one unit and an
    // invoice of one unit without posting either. A single unit is enough to block the deletion of
    // the issue line.
    const struct
    {
        const char* name;
        const char* change;
        bool refused;
    } cases[] = {
        {"untouched", "", false},
        {"partly returned", "UPDATE TBLPDCIT SET MCRU03 = 1, SANU04 = 3, SALDOU = 3", true},
        {"invoiced", "UPDATE TBLPDCIT SET CADSPDC = 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        const StockLine line = issue->SaveIssueLine(*headers, typed(4), context);
        if (*c.change)
            ts.store()->execute(QString::fromLatin1(c.change));
        const QString before = balances();
        // The check on the whole document must agree with the one on the single line: where the
        // line is refused, the document is not free either.
        const bool documentFree = CanDeleteDocument(ts.connection(), "24", "00", "100001", QDate(2024, 3, 10));
        EXPECT_EQ(documentFree, !c.refused);
        // Either row of the pair names it.
        const StockLine offset = storedRow(QStringLiteral("CANSMVI > 0"));
        if (c.refused) {
            EXPECT_EQ(test::Refusal([&] { issue->DeleteIssueLine(*headers, offset, context); }), QStringList{kConsignmentLineUsedMessage});
            EXPECT_EQ(balances(), before);
            // Puts the order line back as it was issued, so that the deletion below is allowed and
            // the next case starts without movements.
            ts.store()->execute(QStringLiteral("UPDATE TBLPDCIT SET MCRU03 = 0, SANU04 = 4, SALDOU = 4, CADSPDC = 0"));
        }
        issue->DeleteIssueLine(*headers, line, context);
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    }
}

TEST_F(ConsignmentTest, OneItemTwiceInADocumentDeletesOnlyItsOwnPairAndOrderLine)
{
    issue->SaveIssueLine(*headers, typed(2), context);
    // Taken between the two issues, so that deleting the second must lead back to the state with
    // the first still posted, and not to an empty document.
    const QString afterFirst = balances();
    const StockLine second = issue->SaveIssueLine(*headers, typed(3), context);
    // The second line gets the next pair number, and its movement stores sequence 1, that of its
    // own order line. Item and document are the same for both lines, so these numbers are what
    // tells them apart.
    EXPECT_EQ(second.pair, 2);
    EXPECT_EQ(row(QStringLiteral("SELECT NUCJMVK FROM TBLKONTR WHERE NRRGMVK = 2 AND CANEMVI > 0")),
              QStringLiteral("1"));
    issue->DeleteIssueLine(*headers, second, context);
    EXPECT_EQ(balances(), afterFirst);
    // Sorting by units received puts the outgoing row, which has 0 there, ahead of the incoming
    // one. Both belong to pair 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT NRRGMVK, CANEMVI, CANSMVI FROM TBLKONTR ORDER BY CANEMVI")),
              QStringLiteral("1|0|2\n1|2|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SEQUPDC, CAPDPDC FROM TBLPDCIT")), QStringLiteral("0|2"));
}

TEST_F(ConsignmentTest, AWholeDocumentGoesWithItsOrderUnlessSomethingWasReturned)
{
    auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
    issue->SaveIssueLine(*headers, typed(2), context);
    issue->SaveIssueLine(*headers, typed(3, QStringLiteral("GLOBAL")), context);
    // A single returned unit is enough to block the deletion of the whole issue document,
    // including its other line, which nobody has touched.
    returnFirst(1);
    const QString before = balances();
    EXPECT_EQ(test::Refusal([&] { issue->DeleteDocument(*headers, *counters, QStringLiteral("2"), context); }), QStringList{kConsignmentDocumentUsedMessage});
    EXPECT_EQ(balances(), before);

    // The order of the two deletions matters: removing the return first gives the order line its
    // full balance back, and only then can the issue document go.
    returns->DeleteDocument(*returnHeaders, *counters, QStringLiteral("2"), context);
    issue->DeleteDocument(*headers, *counters, QStringLiteral("2"), context);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT")), QStringLiteral("0"));
    // The order header goes together with the issue document, although fillCompany had inserted it
    // and the issue had not created it.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'GLOBAL' AND "
                                 "BDGAMIN = '01'")),
              QStringLiteral("10|1000"));
}

// --- Returns -------------------------------------------------------------------------

TEST_F(ConsignmentTest, ReturningTwoOfFiveWorthFiveHundred)
{
    issue->SaveIssueLine(*headers, typed(5), context);
    const QList<OpenLine> open = OpenLinesOf(ts.connection(), QStringLiteral("C1"));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().units, 5);
    EXPECT_EQ(open.first().value, 500);
    const QString afterIssue = balances();

    // The return is posted and deleted twice, once found by its entry row and once by its outgoing
    // row, so either half must lead to the whole pair. The second pass also needs the first to
    // have cleaned up fully.
    for (const char* side : {"CANEMVI > 0", "CANSMVI > 0"}) {
        SCOPED_TRACE(side);
        returnFirst(2);
        // A return runs the accounts the other way round: stock goes back to the warehouse account
        // as a debit of 200, which is two fifths of the 500 still out.
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, VRDBMVK, NPEDMVI, NUCJMVK, "
                                     "ORITMVK, DESCMVK FROM TBLKONTR WHERE FNTEMVK = '25' AND CANEMVI > 0")),
                  kWarehouseAccount + QStringLiteral("|01||2|200|100007|0|25|") + kReturnDescription);
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANSMVI, VRCRMVK FROM TBLKONTR "
                                     "WHERE FNTEMVK = '25' AND CANSMVI > 0")),
                  kWarehouseConsigned + QStringLiteral("||01|2|200"));
        // The return is credited to the order line as 2 units worth 200, which leaves 3 units
        // worth 300 with the customer.
        EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SANU04, SANV04, SALDOU, SALDOV FROM TBLPDCIT")),
                  QStringLiteral("2|200|3|300|3|300"));
        const QString history = QStringLiteral("SELECT MDBU03, MCRU03, SALDOU, SALDOV FROM %1 WHERE %2");
        // Warehouse 01 went from 10 to 5 units with the issue and is at 7 after the return. Both
        // movements stay visible, 2 in and 5 out; they are not netted.
        EXPECT_EQ(row(history.arg("TBLINVHB", "CDGOINV = 'LOCAL' AND BDGAMIN = '01'")), QStringLiteral("2|5|7|700"));
        EXPECT_EQ(row(history.arg("TBLINVMC", "CDGOINV = 'LOCAL' AND BDGAMIN = '01'")), QStringLiteral("5|2|3|300"));
        EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '" + kWarehouseAccount + "'")),
                  QStringLiteral("2|5|7|700"));
        EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '" + kWarehouseConsigned + "'")),
                  QStringLiteral("5|2|3|300"));
        EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC WHERE FNTEDCT = '25'")),
                  QStringLiteral("200|200"));

        returns->DeleteReturn(*returnHeaders, storedRow(QStringLiteral("FNTEMVK = '25' AND ") + side), context);
        EXPECT_EQ(balances(), afterIssue);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(ConsignmentTest, OnlyLinesWithUnitsInTheCustomersHandsAreOffered)
{
    issue->SaveIssueLine(*headers, typed(2), context);
    issue->SaveIssueLine(*headers, typed(3), context);
    issue->SaveIssueLine(*headers, typed(1, QStringLiteral("GLOBAL")), context);
    // Two ways for a line to have nothing left to offer: its balance is zero, or its CADSPDC has
    // reached CAPDPDC. The GLOBAL line still has a unit in SALDOU, so the balance alone does not
    // decide.
    ts.store()->execute(QStringLiteral("UPDATE TBLPDCIT SET SALDOU = 0 WHERE SEQUPDC = '1'"));
    ts.store()->execute(QStringLiteral("UPDATE TBLPDCIT SET CADSPDC = CAPDPDC WHERE CDGOINV = 'GLOBAL'"));
    const QList<OpenLine> open = OpenLinesOf(ts.connection(), QStringLiteral("C1"));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first().sequence, QStringLiteral("0"));
    EXPECT_TRUE(OpenLinesOf(ts.connection(), QStringLiteral("C2")).isEmpty());

    // A chosen quantity of 0 writes nothing.
    RuleMessages told;
    // The result counts the lines saved, so the zero quantity is skipped without a message. Being
    // skipped, it also leaves the balance alone, and the second choice from the same open line is
    // still current.
    EXPECT_EQ(returns->CreateReturnLines(*returnHeaders, {{open.first(), 0}, {open.first(), 1}}, QStringLiteral("1"),
                                         context, told),
              1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '25'")), QStringLiteral("2"));
}

TEST_F(ConsignmentTest, AGlobalItemsReturnMovesTheLedgerUnderBothAccounts)
{
    issue->SaveIssueLine(*headers, typed(5, QStringLiteral("GLOBAL")), context);
    const QString afterIssue = balances();
    const QString ledger = QStringLiteral("SELECT MDB03, MCR03 FROM TBLKONHI WHERE CDGOCTA = '%1'");
    const StockLine entry = returnFirst(2);
    // The issue credited the stock account with 500 and the return debits it with 200. The
    // consigned account shows the mirror image.
    EXPECT_EQ(row(ledger.arg(kGroupAccount)), QStringLiteral("200|500"));
    EXPECT_EQ(row(ledger.arg(kGroupConsigned)), QStringLiteral("500|200"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA FROM TBLKONTR WHERE FNTEMVK = '25' ORDER BY CANEMVI")),
              kGroupConsigned);
    // The account row covers all warehouses: 15 units at the start, less 5 issued, plus 2
    // returned.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHI WHERE CDGOINV = 'GLOBAL' AND CDGOCTA = '") +
                  kGroupAccount + "'"),
              QStringLiteral("12"));
    returns->DeleteReturn(*returnHeaders, entry, context);
    EXPECT_EQ(balances(), afterIssue);
}

TEST_F(ConsignmentTest, AReturnOnABalanceThatMovedIsRefusedWhole)
{
    issue->SaveIssueLine(*headers, typed(5), context);
    const QList<OpenLine> open = OpenLinesOf(ts.connection(), QStringLiteral("C1"));
    // Lowers the order line after the selection was read. The 4 units left would still cover a
    // return of 2, yet it must be refused, because what counts is that the balance differs from
    // the one selected.
    ts.store()->execute(QStringLiteral("UPDATE TBLPDCIT SET MCRU03 = 1, SANU04 = 4, SALDOU = 4, SALDOV = 400"));
    const QString before = balances();
    EXPECT_EQ(test::Refusal([&] { returns->SaveReturn(*returnHeaders, {open.first(), 2}, QStringLiteral("1"), context); }),
              QStringList{kReturnBalanceChangedMessage.arg("LOCAL", "100007")});
    EXPECT_EQ(balances(), before);
}

// --- Two processes: one returns while the other holds a stale selection ------------

const char* const kPeerFolder = "ZAV_CONSIGNMENT_PEER_FOLDER";

// Run only as a child of the test below: returns one unit of the customer's
// first open line.
TEST(ConsignmentPeer, DISABLED_ReturnsOneUnit)
{
    // The folder of the parent's store arrives through the environment. The DISABLED_ prefix keeps
    // this test out of ordinary runs, and the skip covers a run that includes disabled tests but
    // has no parent.
    const QString folder = qEnvironmentVariable(kPeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the two-process test";
    test::PeerSession peer(folder);
    ConsignmentReturn returns(*peer.document);
    // The child opens its own connection and positions its own header on the return document that
    // the parent also uses.
    const auto headers = test::OpenHeader(peer.connection, QStringLiteral("25"), QStringLiteral("200001"));
    const QList<OpenLine> open = OpenLinesOf(peer.connection, QStringLiteral("C1"));
    int saved = 0;
    RuleMessages told;
    if (!open.isEmpty())
        saved = returns.CreateReturnLines(*headers, {{open.first(), 1}}, QStringLiteral("2"), march(), told);
    // Sends the number of saved lines and any messages back, which the parent needs to tell a real
    // return from a child that did nothing.
    peer.report(saved, told);
}

TEST_F(ConsignmentTest, ASecondProcessLoweringTheOrderLineRefusesTheStaleReturn)
{
    issue->SaveIssueLine(*headers, typed(5), context);
    // Read before the child starts, so this selection still says 5 units after the other process
    // has returned one.
    const QList<OpenLine> selected = OpenLinesOf(ts.connection(), QStringLiteral("C1"));
    ASSERT_EQ(selected.size(), 1);
    // The assertion stops the test if the child did not save exactly one line without messages.
    // Without that change the selection would not be stale and the refusal below would prove
    // nothing.
    ASSERT_TRUE(
        test::PeerSavedOneUntold(QStringLiteral("ConsignmentPeer.DISABLED_ReturnsOneUnit"), kPeerFolder, ts.path()));
    const QString afterPeer = balances();
    RuleMessages told;
    // CreateReturnLines reports the refusal through told and a count of 0, where SaveReturn above
    // is checked by catching the refusal itself.
    EXPECT_EQ(returns->CreateReturnLines(*returnHeaders, {{selected.first(), 2}}, QStringLiteral("1"), context, told),
              0);
    EXPECT_EQ(test::Texts(told), QStringList{kReturnBalanceChangedMessage.arg("LOCAL", "100007")});
    EXPECT_EQ(balances(), afterPeer);
    // The 4 units are the 5 issued less the one returned by the child; the parent's 2 were not
    // taken off.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLPDCIT")), QStringLiteral("4"));
}

} // namespace

} // namespace consignment_test
