// Goods received from suppliers on consignment, on a small company-year:
// the company's own stock of two items (one costed per warehouse, one
// globally) that these documents must never touch; warehouse 01 and group
// 01 with their received-consignment accounts; supplier P1; the purchase
// order counter of series 1 at 41; source "31" of class 27 (receipts) and
// "32" of class 28 (returns), one document header of each in April.
#include "inventory/rules/SupplierConsignment.h"

#include "TwoItemStock.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/VoucherPosting.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

namespace supplier_consignment_test {

using namespace zav;
using namespace zav::SupplierConsignment;
using test::companyTables;

namespace {

// The 1435 accounts hold the company's own stock and the 1452-style received accounts below hold
// the suppliers' goods. Receipts and returns must post to the received ones, against kOffset.
const QString kWarehouseAccount = QStringLiteral("14350101");
const QString kGroupAccount = QStringLiteral("14350501");
const QString kWarehouseReceived = QStringLiteral("14352001");
const QString kGroupReceived = QStringLiteral("14352099");
const QString kOffset = QStringLiteral("22050501");

// The list feeds the fixture's TempStore. The tables that fillCompany inserts into directly are
// all named in it, so a new insert there may need a new name here.
QString supplierTables()
{
    return companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                          "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLPRVCB", "TBLPARFT", "TBLKONDC",
                          "TBLKONTR", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVRC", "TBLINVLP",
                          "TBLINLPC", "TBLPARWH", "TBLPARIN", "TBLOCPCB", "TBLOCPIT", "TBLFTEHI"});
}

// Fills the store before the fixture opens a table on it. Figures used throughout the tests start
// here: the counter at 41, the headers with zero totals, a margin of 20 and a calculated cost of
// 80.
void fillCompany(test::TempStore& ts)
{
    ts.insertRows(
        QStringLiteral("TBLKONCB"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
        {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3"},
         {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3"},
         {kWarehouseReceived, "RECIBIDO BODEGA 01", "D", "3"},
         {kGroupReceived, "RECIBIDO GRUPO 01", "D", "3"},
         {kOffset, "PROVEEDORES CONSIGNACION", "D", "3"}});
    // Each account gets a history row without amounts, so the postings of a test start from
    // nothing.
    ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")},
                  {{kWarehouseAccount}, {kGroupAccount}, {kWarehouseReceived}, {kGroupReceived}, {kOffset}});
    // CTAINRC is the received-consignment account. An item costed per warehouse takes it from this
    // warehouse row, and an item costed globally takes it from the group row below.
    ts.insertRows(QStringLiteral("TBLPARWH"),
                  {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA"), QStringLiteral("CTAINRC")},
                  {{"01", kWarehouseAccount, kWarehouseReceived}});
    ts.insertRows(QStringLiteral("TBLPARIN"),
                  {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"), QStringLiteral("CTAINRC")},
                  {{"01", kGroupAccount, kGroupReceived}});
    test::InsertTwoItemStock(ts, kWarehouseAccount, kGroupAccount);
    ts.insertRows(QStringLiteral("TBLPRVCB"), {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                  {{"P1", "DISTRIBUIDORA UNO"}, {"P2", "DISTRIBUIDORA DOS"}});
    // Source 40 has class 30, neither a receipt nor a return. One test uses it for an order line
    // that must not be offered for return, although its units are still open.
    ts.insertRows(QStringLiteral("TBLPARFT"),
                  {QStringLiteral("CDGOFTE"), QStringLiteral("CLASFTE"), QStringLiteral("TIPOCONS")},
                  {{"31", 27, "2"}, {"32", 28, "2"}, {"40", 30, "2"}});
    // The last order number used is 41, so the first receipt takes 42 and its order is numbered
    // 100042.
    ts.insertRows(QStringLiteral("TBLFTEHI"),
                  {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")}, {{"22", 13, 41.0}});
    ts.insertRows(QStringLiteral("TBLKONDC"),
                  {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                   QStringLiteral("FECHDCT"), QStringLiteral("CLPRDCT"), QStringLiteral("SUDBDCT"),
                   QStringLiteral("SUCRDCT")},
                  {{"31", "00", "100001", QDate(2024, 4, 10), "P1", 0.0, 0.0},
                   {"32", "00", "200001", QDate(2024, 4, 20), "P1", 0.0, 0.0}});
    // The consignment price lists of the item costed per warehouse: one of
    // each base, every month at 7. The calculated cost of its received
    // stock is 80.
    QStringList lists{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"),
                      QStringLiteral("BASE")};
    // After a receipt of 10 worth 1,000 the margin of 20 is taken as a share of the price. Base 1
    // starts from the average cost: 100 / 0.80 = 125. Base 2 starts from the calculated cost: 80 /
    // 0.80 = 100. Base 3 is a fixed price and stays at 7.
    QList<QVariantList> listRows{{"LOCAL", "01", "01", "1"}, {"LOCAL", "01", "02", "2"}, {"LOCAL", "01", "03", "3"}};
    QStringList received{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")};
    QVariantList receivedRow{QStringLiteral("LOCAL"), QStringLiteral("01")};
    // Column names and values are appended in step, margin before price, and must keep the same
    // order in both lists. Padding the month to two digits gives names such as MARGEN04.
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        lists << QStringLiteral("MARGEN") + mm << QStringLiteral("VLRVTA") + mm;
        for (QVariantList& r : listRows)
            r << 20.0 << 7.0;
        received << QStringLiteral("VUCALC") + mm;
        receivedRow << 80.0;
    }
    ts.insertRows(QStringLiteral("TBLINLPC"), lists, listRows);
    ts.insertRows(QStringLiteral("TBLINVRC"), received, {receivedRow});
}

// The month is passed as text, so "13" can stand for the closing period. The user comes back in
// the order line's USEROCP.
PostingContext inMonth(const char* month)
{
    PostingContext context;
    context.month = QString::fromLatin1(month);
    context.user = QStringLiteral("ANA");
    return context;
}

// Turns a result into text, with '|' between fields and a line break between rows, so that whole
// tables can be compared as strings. Nulls read as empty text, and a query without rows gives an
// empty string. Columns named USER are left out in any letter case, so they never decide a
// comparison.
QString rowsOf(test::TempStore& ts, const QString& sql)
{
    QSqlQuery q = ts.store()->execute(sql);
    QStringList out;
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i)
            if (q.record().fieldName(i).compare(QLatin1String("USER"), Qt::CaseInsensitive) != 0)
                parts << q.value(i).toString();
        out << parts.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// Sets up one receipt header and one return header of supplier P1 and the rules that post under
// them. A test usually takes balances(), saves a line, checks the rows, deletes the line and
// expects the same balances() again.
class SupplierConsignmentTest : public ::testing::Test
{
protected:
    // The order matters: the store is filled before its tables are opened, the headers are found
    // before a test posts under them, and the own stock is recorded before any rule has run.
    SupplierConsignmentTest()
    {
        fillCompany(ts);
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        // The same table is opened a second time so that receipts and returns each keep their own
        // current header; moving one does not move the other.
        returnHeaders = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        counters = ts.openTable(QStringLiteral("TBLFTEHI"));
        headers->findKey({QStringLiteral("31"), QStringLiteral("00"), QStringLiteral("100001")});
        returnHeaders->findKey({QStringLiteral("32"), QStringLiteral("00"), QStringLiteral("200001")});
        document = std::make_unique<StockDocument>(&ts.connection());
        // The 1 is the series of the purchase order counter, the one whose last number is 41.
        receipts = std::make_unique<ConsignmentReceipt>(*document, 1);
        returns = std::make_unique<ConsignmentReceiptReturn>(*document);
        ownStock = rows(QStringLiteral("SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN"));
    }
    // Runs after each test of this fixture, so all of them also check that the company's own stock
    // was not touched. EXPECT is required here: the ASSERT macros return from the function and
    // cannot be used in a destructor. The store is still open, as members are destroyed after this
    // body.
    ~SupplierConsignmentTest() override
    {
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN")), ownStock);
    }

    // Gives the first row and drops the rest, so a query that can match several rows needs a
    // condition or a sort that puts the wanted one first. rows() keeps them all.
    QString row(const QString& sql) { return rowsOf(ts, sql).section(QLatin1Char('\n'), 0, 0); }
    QString rows(const QString& sql) { return rowsOf(ts, sql); }
    // Everything a receipt or a return writes.
    QString balances()
    {
        // The two stock histories leave out rows whose listed figures are zero, because a deletion
        // may leave an emptied row behind where there was none before. The chosen months serve the
        // tests' periods: movements of April and December, and the opening of May that April's
        // movements feed.
        QStringList parts;
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA",
              "SELECT CDGOCTA, CDGOINV, MDBU04, MCRU04, MDBV04, MCRV04, SANU05, SANV05, MDBU12, SANU12, SALDOU, "
              "SALDOV FROM TBLINVHI WHERE CDGOCTA IN ('14352001', '14352099') AND (SALDOU <> 0 OR MDBU04 <> 0 OR "
              "MCRU04 <> 0 OR MDBU12 <> 0) ORDER BY CDGOCTA, CDGOINV",
              "SELECT CDGOINV, BDGAMIN, MDBU04, MCRU04, MDBV04, MCRV04, SANU05, SANV05, MDBU12, SANU12, SALDOU, "
              "SALDOV FROM TBLINVRC WHERE SALDOU <> 0 OR MDBU04 <> 0 OR MCRU04 <> 0 OR MDBU12 <> 0 ORDER BY CDGOINV, "
              "BDGAMIN",
              "SELECT * FROM TBLOCPIT ORDER BY NUMEOCP, SEQUOCP", "SELECT * FROM TBLOCPCB ORDER BY NUMEOCP",
              "SELECT SUDBDCT, SUCRDCT FROM TBLKONDC ORDER BY FNTEDCT", "SELECT COUNT(*) FROM TBLKONTR",
              "SELECT ULTFTE1 FROM TBLFTEHI"})
            parts << rows(QString::fromLatin1(sql));
        return parts.join(QLatin1Char('\n'));
    }
    // Source, prefix, number, date and supplier repeat those of the receipt header the fixture has
    // found, so line and header agree.
    ReceiptLine typed(double quantity, double value, const QString& item = QStringLiteral("LOCAL"))
    {
        ReceiptLine l;
        l.source = QStringLiteral("31");
        l.prefix = QStringLiteral("00");
        l.number = QStringLiteral("100001");
        l.date = QDate(2024, 4, 10);
        l.supplier = QStringLiteral("P1");
        l.item = item;
        l.warehouse = QStringLiteral("01");
        l.quantity = quantity;
        l.value = value;
        l.timeKey = QStringLiteral("12345678");
        return l;
    }
    StockLine receive(double quantity, double value, const QString& item = QStringLiteral("LOCAL"))
    {
        return receipts->SaveReceiptLine(*headers, *counters, typed(quantity, value, item), kOffset, context);
    }
    // Reads a ledger row back from the store, which lets a deletion start from either row of a
    // pair and not just from the line that the save returned.
    StockLine storedRow(const QString& where) { return test::StoredLine(ts, where); }
    // Pairs the offered order line with the quantity to return. The line carries the balance seen
    // when it was offered, and that must still be the stored one when the return is saved.
    StockLine giveBack(const Consignment::OpenLine& line, double quantity)
    {
        return returns->SaveReturn(*returnHeaders, {line, quantity}, kOffset, QStringLiteral("87654321"), context);
    }

    // Declaration order is also the order of construction, and destruction runs the other way: the
    // rules go first, then the document, the tables and the store. Moving ts below the tables
    // would leave them open on a store already gone.
    test::ScriptedDialogs dialogs;
    test::TempStore ts{supplierTables()};
    PostingContext context = inMonth("04");
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<data::Table> returnHeaders;
    std::unique_ptr<data::Table> counters;
    std::unique_ptr<StockDocument> document;
    std::unique_ptr<ConsignmentReceipt> receipts;
    std::unique_ptr<ConsignmentReceiptReturn> returns;
    QString ownStock;
};

// --- Receipts ------------------------------------------------------------------------

TEST_F(SupplierConsignmentTest, ReceivingTenWorthAThousandCreatesTheOrderAndRaisesTheReceivedStock)
{
    // April has a following month whose opening balance must rise; December has none, so what it
    // receives shows in the closing balance alone. Both passes must end where they began.
    for (const char* month : {"04", "12"}) {
        SCOPED_TRACE(month);
        context = inMonth(month);
        const int m = QString::fromLatin1(month).toInt();
        const QString before = balances();
        const StockLine line = receive(10, 1000);
        EXPECT_EQ(row(QStringLiteral("SELECT NUMEOCP, CDGOPRV, FECHOCP, FNTEDCT, PREFDCT, CBTEDCT, FECHDCT FROM "
                                     "TBLOCPCB")),
                  QStringLiteral("100042|P1|2024-04-10|31|00|100001|2024-04-10"));
        EXPECT_EQ(row(QStringLiteral("SELECT NUMEOCP, CDGOPRV, CDGOINV, SEQUOCP, CAPDOCP, CADSOCP, BODROCP, ISATOCP, "
                                     "FNTEDCT, CBTEDCT, USEROCP, SALDOU, SALDOV FROM TBLOCPIT")),
                  QStringLiteral("100042|P1|LOCAL|0|10|10|01|1|31|100001|ANA|10|1000"));
        // One text for each month, with opening units, units in, opening value and value in. For
        // April, months 1 to 3 stay at zero, month 4 shows 10 and 1,000 coming in, and months 5 to
        // 12 open with them.
        QStringList months;
        for (int i = 1; i <= 12; ++i) {
            const QString mm = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            months << row(QStringLiteral("SELECT SANU%1, MDBU%1, SANV%1, MDBV%1 FROM TBLOCPIT").arg(mm));
        }
        QStringList expected;
        for (int i = 1; i <= 12; ++i)
            expected << (i == m  ? QStringLiteral("0|10|0|1000")
                         : i > m ? QStringLiteral("10|0|1000|0")
                                 : QStringLiteral("0|0|0|0"));
        EXPECT_EQ(months, expected);
        EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("42"));
        // The goods row carries the order number in NPEDMVI, the line's sequence 0 in NUCJMVK and
        // the source's class 27 in ORITMVK. The offset row below has the same pair number but no
        // item and no order.
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, CANEMVI, VRDBMVK, VRCRMVK, NRRGMVK, NUCJMVK, NPEDMVI, "
                                     "ORITMVK FROM TBLKONTR WHERE CANEMVI > 0")),
                  kWarehouseReceived + QStringLiteral("|01|10|1000|0|1|0|100042|27"));
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, CDGOINT, VRDBMVK, VRCRMVK, NRRGMVK, NPEDMVI FROM TBLKONTR "
                                     "WHERE CANEMVI = 0")),
                  kOffset + QStringLiteral("||0|1000|1|"));
        // Where the received units appear after the month: SANU05 for April, SALDOU for December,
        // as there is no month 13 column to carry them to.
        const QString closing =
            m == 12 ? QStringLiteral("SALDOU") : QStringLiteral("SANU%1").arg(m + 1, 2, 10, QLatin1Char('0'));
        // The arg call fills %1, %2 and leaves %3 and %4 for the two calls below, where the lowest
        // markers still open are filled first.
        const QString history = QStringLiteral("SELECT MDBU%1, MDBV%1, %2, SALDOU, SALDOV FROM %3 WHERE CDGOINV = "
                                               "'LOCAL' AND %4")
                                    .arg(QString::fromLatin1(month), closing);
        EXPECT_EQ(row(history.arg("TBLINVRC", "BDGAMIN = '01'")), QStringLiteral("10|1000|10|10|1000"));
        EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOCTA = '" + kWarehouseReceived + "'")),
                  QStringLiteral("10|1000|10|10|1000"));
        EXPECT_EQ(row(QStringLiteral("SELECT MDB%1, MCR%1 FROM TBLKONHI WHERE CDGOCTA IN ('%2', '%3') ORDER BY "
                                     "CDGOCTA")
                          .arg(QString::fromLatin1(month), kWarehouseReceived, kOffset)),
                  QStringLiteral("1000|0"));
        EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC WHERE FNTEDCT = '31'")),
                  QStringLiteral("1000|1000"));
        // The lists of bases 1 and 2 follow the received stock's costs; the
        // fixed price stays.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT LISTA, VLRVTA%1 FROM TBLINLPC ORDER BY LISTA").arg(QString::fromLatin1(month))),
            QStringLiteral("01|125\n02|100\n03|7"));

        // Deleting the only line takes the order and its number with it.
        receipts->DeleteReceiptLine(*headers, *counters, line, context);
        // The snapshot includes the counter, so the 42 must have gone back to 41. That works
        // because no later order had been taken.
        EXPECT_EQ(balances().toStdString(), before.toStdString());
        // The price lists are not part of balances(), so they are set back to 7 here for the
        // December pass to start from known prices.
        ts.store()->execute(QStringLiteral("UPDATE TBLINLPC SET VLRVTA04 = 7, VLRVTA12 = 7"));
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

// The sequence counts the lines of one item within the order, not the lines of the order: LOCAL
// takes 0, GLOBAL also 0, and the second line of LOCAL takes 1.
TEST_F(SupplierConsignmentTest, TheLinesOfADocumentJoinItsOrderEachWithItsOwnSequence)
{
    receive(10, 1000);
    const StockLine global = receive(4, 600, QStringLiteral("GLOBAL"));
    const QString afterTwo = balances();
    const StockLine again = receive(2, 210);
    EXPECT_EQ(receipts->DocumentOrder("31", "00", "100001"), QStringLiteral("100042"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMEOCP, CDGOINV, SEQUOCP, CAPDOCP FROM TBLOCPIT ORDER BY CDGOINV, "
                                  "SEQUOCP")),
              QStringLiteral("100042|GLOBAL|0|4\n100042|LOCAL|0|10\n100042|LOCAL|1|2"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("1"));
    // The third line saved has pair number 3 but sequence 1; the two numberings are independent.
    EXPECT_EQ(row(QStringLiteral("SELECT NUCJMVK, NPEDMVI FROM TBLKONTR WHERE NRRGMVK = 3 AND CANEMVI > 0")),
              QStringLiteral("1|100042"));
    // The item costed globally posts under its group's account.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA FROM TBLKONTR WHERE CDGOINT = 'GLOBAL'")), kGroupReceived);
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHI WHERE CDGOINV = 'GLOBAL' AND CDGOCTA = '") +
                  kGroupReceived + "'"),
              QStringLiteral("4|600"));

    // The second line of the item goes alone; its first line stays.
    receipts->DeleteReceiptLine(*headers, *counters, again, context);
    // The order and the counter stay as they were after two lines, because the order still has
    // lines of its own.
    EXPECT_EQ(balances(), afterTwo);

    // Another order taken since: the counter no longer gives this one back.
    ts.store()->execute(QStringLiteral("UPDATE TBLFTEHI SET ULTFTE1 = 43"));
    receipts->DeleteDocument(*headers, *counters, QStringLiteral("2"), context);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("43"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVRC WHERE CDGOINV = 'GLOBAL'")),
              QStringLiteral("0|0"));
    // Pair numbers run through the document whatever the item: the line of GLOBAL was the second
    // one saved.
    EXPECT_EQ(global.pair, 2);
}

// A refusal must come before the first write: an order header, a counter step or a single ledger
// row left behind would show in balances().
TEST_F(SupplierConsignmentTest, ARefusedReceiptWritesNothing)
{
    // The cases run in order on one store and a setup is not undone, so the one that deletes the
    // counter has to stay last.
    const struct
    {
        const char* name;
        double quantity;
        double value;
        const char* month;
        const char* setup;
        QString message;
    } cases[] = {
        {"zero quantity", 0, 1000, "04", "", kReceiptQuantityMessage},
        {"negative quantity", -2, 1000, "04", "", kReceiptQuantityMessage},
        {"zero value", 10, 0, "04", "", kReceiptValueMessage},
        {"a value past the limit of a line", 10, 1e14, "04", "", kLineAmountTooLargeText},
        {"units past it", 1e13, 1000, "04", "", kLineQuantityTooLargeText},
        {"closing period", 10, 1000, "13", "", kReceiptClosingMessage},
        {"no counter", 10, 1000, "04", "DELETE FROM TBLFTEHI", kPurchaseCounterMissingMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // An empty setup text means there is nothing to prepare. After a statement run directly on
        // the store, the open counter table is refreshed so that it sees the deletion.
        if (*c.setup) {
            ts.store()->execute(QString::fromLatin1(c.setup));
            counters->refresh();
        }
        context = inMonth(c.month);
        // Taken after the setup, so the missing counter row is part of the starting state and not
        // a difference.
        const QString before = balances();
        EXPECT_EQ(test::Refusal([&] { receive(c.quantity, c.value); }), QStringList{c.message});
        EXPECT_EQ(balances(), before);
    }
}

// Ten lines use up sequences 0 to 9 for the item, and an eleventh would need a tenth value beyond
// them. The refusal leaves the ten lines as they are.
TEST_F(SupplierConsignmentTest, AnEleventhLineOfOneItemInAnOrderIsRefused)
{
    for (int i = 0; i < 10; ++i)
        receive(1, 100);
    EXPECT_EQ(row(QStringLiteral("SELECT MAX(SEQUOCP) FROM TBLOCPIT")), QStringLiteral("9"));
    const QString before = balances();
    EXPECT_EQ(test::Refusal([&] { receive(1, 100); }), QStringList{kReceiptEleventhLineMessage});
    EXPECT_EQ(balances(), before);
}

// --- Returns -------------------------------------------------------------------------

TEST_F(SupplierConsignmentTest, ReturningFourOfTenWorthAThousand)
{
    receive(10, 1000);
    const QString afterReceipt = balances();
    // The offered line is the selection a user would make. It records 10 units worth 1,000, and
    // the return takes its value from it.
    const QList<Consignment::OpenLine> offered = ReceivedLinesOf(ts.connection(), QStringLiteral("P1"));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.first().units, 10);
    EXPECT_EQ(offered.first().value, 1000);

    // Both rows of the return are tried as the starting point of the deletion: first the goods
    // row, which has units going out, then the offset row, which has none.
    for (const char* side : {"CANSMVI > 0", "CANSMVI = 0"}) {
        SCOPED_TRACE(side);
        // The same offered line serves in both passes, because the deletion puts the order line
        // back to the balance it recorded. Four of ten units take 1,000 x 4 / 10 = 400.
        giveBack(offered.first(), 4);
        // The reverse of a receipt: the received account is credited with 400 and the offset
        // account debited. The row names the order it gives back to and carries class 28.
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRDBMVK, VRCRMVK, NPEDMVI, NUCJMVK, ORITMVK, "
                                     "DESCMVK FROM TBLKONTR WHERE FNTEMVK = '32' AND CANSMVI > 0")),
                  kWarehouseReceived + QStringLiteral("|01|4|0|400|100042|0|28|") + kSupplierReturnDescription);
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK FROM TBLKONTR WHERE FNTEMVK = '32' AND "
                                     "CANSMVI = 0")),
                  kOffset + QStringLiteral("|400|0"));
        // The order line shows 4 units worth 400 going out in April, so May opens with 6 worth 600
        // and the closing balance matches.
        EXPECT_EQ(row(QStringLiteral("SELECT MCRU04, MCRV04, SANU05, SANV05, SALDOU, SALDOV FROM TBLOCPIT")),
                  QStringLiteral("4|400|6|600|6|600"));
        // Taking out units at the line's own cost leaves the average unchanged: 600 / 6 = 100.
        const QString history = QStringLiteral("SELECT MCRU04, MCRV04, SALDOU, SALDOV, VUCOSTO04 FROM TBLINVRC");
        EXPECT_EQ(row(history), QStringLiteral("4|400|6|600|100"));
        EXPECT_EQ(row(QStringLiteral("SELECT MCRU04, SALDOU, SALDOV FROM TBLINVHI WHERE CDGOCTA = '") +
                      kWarehouseReceived + "'"),
                  QStringLiteral("4|6|600"));
        EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC WHERE FNTEDCT = '32'")),
                  QStringLiteral("400|400"));

        returns->DeleteReturn(*returnHeaders, storedRow(QStringLiteral("FNTEMVK = '32' AND ") + side), context);
        EXPECT_EQ(balances(), afterReceipt);
    }

    // All ten: the line is no longer offered; its return's deletion brings
    // it back whole.
    const StockLine all = giveBack(offered.first(), 10);
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLOCPIT")), QStringLiteral("0|0"));
    // A line with no units left is not offered, although its row remains in TBLOCPIT until the
    // receipt is deleted.
    EXPECT_TRUE(ReceivedLinesOf(ts.connection(), QStringLiteral("P1")).isEmpty());
    returns->DeleteReturn(*returnHeaders, all, context);
    EXPECT_EQ(balances(), afterReceipt);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(SupplierConsignmentTest, OnlyLinesReceivedOnConsignmentAreOffered)
{
    receive(10, 1000);
    // An ordinary order with units still to come, an opening of consigned
    // goods (its source is of class 27), another supplier's receipt.
    ts.insertRows(QStringLiteral("TBLOCPIT"),
                  {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOPRV"), QStringLiteral("CDGOINV"),
                   QStringLiteral("SEQUOCP"), QStringLiteral("BODROCP"), QStringLiteral("FNTEDCT"),
                   QStringLiteral("SALDOU"), QStringLiteral("SALDOV")},
                  {{"100030", "P1", "LOCAL", "1", "01", "", 5.0, 500.0},
                   {"100031", "P1", "LOCAL", "1", "01", "40", 5.0, 500.0},
                   {"100032", "P1", "GLOBAL", "1", "01", "31", 3.0, 360.0},
                   {"100033", "P2", "LOCAL", "0", "01", "31", 2.0, 200.0}});
    // Of the four added lines, 100030 names no source, 100031 has source 40, of class 30, and
    // 100033 belongs to P2. That leaves 100032, listed before 100042, so the order of the list is
    // checked as well.
    QStringList offered;
    for (const Consignment::OpenLine& l : ReceivedLinesOf(ts.connection(), QStringLiteral("P1")))
        offered << l.order + QLatin1Char('/') + l.item + QLatin1Char('/') + l.sequence;
    EXPECT_EQ(offered, QStringList({QStringLiteral("100032/GLOBAL/1"), QStringLiteral("100042/LOCAL/0")}));
}

// Both lines belong to the same item, order and warehouse, and the sequence alone tells them
// apart.
TEST_F(SupplierConsignmentTest, AReturnGoesBackToTheOrderLineItNames)
{
    receive(10, 1000);
    receive(5, 400);
    const QList<Consignment::OpenLine> offered = ReceivedLinesOf(ts.connection(), QStringLiteral("P1"));
    ASSERT_EQ(offered.size(), 2);
    const QString afterReceipts = balances();
    // From the second line: 2 of 5 worth 400.
    const StockLine line = giveBack(offered.at(1), 2);
    // The value comes from the chosen line, 400 x 2 / 5 = 160, or 80 a unit. The average over both
    // receipts, 1,400 / 15, would give a different figure.
    EXPECT_EQ(line.credit, 160);
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQUOCP, SALDOU, SALDOV FROM TBLOCPIT ORDER BY SEQUOCP")),
              QStringLiteral("0|10|1000\n1|3|240"));
    // The first line of the item cannot serve: its pair goes, the second
    // line is restored.
    returns->DeleteReturn(*returnHeaders, line, context);
    EXPECT_EQ(balances(), afterReceipts);
}

TEST_F(SupplierConsignmentTest, AReceiptLinePartlyReturnedCannotBeDeleted)
{
    const StockLine line = receive(10, 1000);
    const StockLine returned = giveBack(ReceivedLinesOf(ts.connection(), QStringLiteral("P1")).first(), 3);
    const QString before = balances();
    // Deleting the single line and deleting the whole document must be refused alike: 3 of the 10
    // units have already gone back, so the receipt can no longer be taken off in full.
    for (const auto& deletion : std::initializer_list<std::function<void()>>{
             [&] { receipts->DeleteReceiptLine(*headers, *counters, line, context); },
             [&] { receipts->DeleteDocument(*headers, *counters, QStringLiteral("2"), context); }})
        EXPECT_EQ(test::Refusal(deletion), QStringList{kReceiptLineReturnedMessage});
    EXPECT_EQ(balances(), before);
    // The way out is to undo in reverse order: once the return is deleted the order line is whole
    // again and the receipt can go.
    returns->DeleteReturn(*returnHeaders, returned, context);
    receipts->DeleteReceiptLine(*headers, *counters, line, context);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), QStringLiteral("0"));
}

TEST_F(SupplierConsignmentTest, AReturnOnABalanceThatMovedIsRefusedWhole)
{
    receive(10, 1000);
    const QList<Consignment::OpenLine> offered = ReceivedLinesOf(ts.connection(), QStringLiteral("P1"));
    // Makes the order line look as if one unit worth 100 had been returned after the selection was
    // read: 9 units worth 900 remain, and movement, opening and closing figures agree with each
    // other.
    ts.store()->execute(QStringLiteral("UPDATE TBLOCPIT SET MCRU04 = 1, MCRV04 = 100, SANU05 = 9, SALDOU = 9, "
                                       "SALDOV = 900"));
    const QString before = balances();
    RuleMessages told;
    // Two units would still fit in the nine that remain, but the line no longer has the balance
    // that was selected, so the call saves 0 returns and puts the reason in told.
    EXPECT_EQ(
        returns->CreateReturnLines(*returnHeaders, {{offered.first(), 2}}, kOffset, QStringLiteral("1"), context, told),
        0);
    EXPECT_EQ(test::Texts(told), QStringList{kSupplierReturnChangedMessage.arg("LOCAL", "100042")});
    EXPECT_EQ(balances(), before);
}

// --- Two processes: one returns while the other holds a stale selection ------------

const char* const kPeerFolder = "ZAV_SUPPLIER_CONSIGNMENT_PEER_FOLDER";

// Run only as a child of the test below: returns one unit of the supplier's
// first line.
TEST(SupplierConsignmentPeer, DISABLED_ReturnsOneUnit)
{
    // The DISABLED_ prefix keeps this test out of a normal run. If disabled tests are run by hand,
    // there is no folder in the environment and it is skipped.
    const QString folder = qEnvironmentVariable(kPeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the two-process test";
    // The child works on the parent's store through a session of its own, with its own connection
    // and document, so nothing is shared in memory.
    test::PeerSession peer(folder);
    ConsignmentReceiptReturn returns(*peer.document);
    const auto headers = test::OpenHeader(peer.connection, QStringLiteral("32"), QStringLiteral("200001"));
    const QList<Consignment::OpenLine> offered = ReceivedLinesOf(peer.connection, QStringLiteral("P1"));
    // Stays 0 when no line is offered, so the parent is told of a failed return instead of the
    // child reading the first element of an empty list.
    int saved = 0;
    RuleMessages told;
    if (!offered.isEmpty())
        saved = returns.CreateReturnLines(*headers, {{offered.first(), 1}}, kOffset, QStringLiteral("2"),
                                          inMonth("04"), told);
    peer.report(saved, told);
}

TEST_F(SupplierConsignmentTest, ASecondProcessReturningFirstRefusesTheStaleReturn)
{
    receive(10, 1000);
    // Read before the child process runs, so it still says 10 units when the child has already
    // taken one.
    const QList<Consignment::OpenLine> selected = ReceivedLinesOf(ts.connection(), QStringLiteral("P1"));
    ASSERT_EQ(selected.size(), 1);
    // The text must match the suite and test name of the child exactly. ASSERT stops here if the
    // child did not save its return, since the selection would then not be stale and the rest
    // would prove nothing.
    ASSERT_TRUE(test::PeerSavedOneUntold(QStringLiteral("SupplierConsignmentPeer.DISABLED_ReturnsOneUnit"), kPeerFolder,
                                         ts.path()));
    // Taken after the child has finished, so its return belongs to the expected state and what is
    // checked is that this process adds nothing.
    const QString afterPeer = balances();
    RuleMessages told;
    EXPECT_EQ(
        returns->CreateReturnLines(*returnHeaders, {{selected.first(), 2}}, kOffset, QStringLiteral("1"), context, told),
        0);
    EXPECT_EQ(test::Texts(told), QStringList{kSupplierReturnChangedMessage.arg("LOCAL", "100042")});
    EXPECT_EQ(balances(), afterPeer);
    // Ten received less the child's one: the refused two were not taken off.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLOCPIT")), QStringLiteral("9"));
}

} // namespace

} // namespace supplier_consignment_test
