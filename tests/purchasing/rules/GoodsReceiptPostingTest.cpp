// Goods receipt lines on a small company-year in March 2024: item A1 costed
// per warehouse with 10 units worth 1,000 in warehouse 01 and 15 on order
// (order 100012: 10 units on line 1 and 5 on line 2, both due 20 March;
// order 100013: 4 units due last December), item G1 costed by account, item
// B2 with no stock yet and price lists of every base; receipt EO-03-000001.
// A saved line posts the ledger, both stock histories with the month's
// purchases, the order line's balances and units on order, the item's
// counters and last cost, its consumption-tax line and the price lists in
// one unit; deleting it takes all of that back.
#include "purchasing/rules/GoodsReceiptPosting.h"

#include "frame/core/SilentAbort.h"
#include "frame/posting/VoucherPosting.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"
#include "support/WriteRefusal.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>

namespace goods_receipt_posting_test {

using namespace zav;
using namespace zav::GoodsReceiptPosting;
using test::companyTables;

namespace {

// The account of items costed per warehouse, A1 and B2. Item G1, costed by account, goes to the
// group account instead.
const QString kWarehouseAccount = QStringLiteral("14350101");
const QString kGroupAccount = QStringLiteral("14350501");
const QString kTaxAccount = QStringLiteral("24950101");

// Two digits for the month, as the column names end in them: SANU with mm(3) gives SANU03.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Balances are kept by month: SANUmm and SANVmm open month mm in units and value, MDB and MCR are
// its debits and credits, and SALDOU and SALDOV close the year. A March movement therefore leaves
// SANU03 alone and moves SANU04 to SANU12 and the closing balance.
class GoodsReceiptPostingTest : public ::testing::Test
{
protected:
    GoodsReceiptPostingTest()
    {
        // PAGTCTA marks an account that demands a third party. 14359901 is there for the tests of
        // missing codes.
        ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA", "PAGTCTA"},
                      {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3", false},
                       {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3", false},
                       {kTaxAccount, "IMPUESTO AL CONSUMO", "D", "0", true},
                       {QStringLiteral("14359901"), "INVENTARIO CON TERCERO", "D", "3", true}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {"CDGOWHS", "CDGOCTA", "CTACMO"},
                      {{"01", kWarehouseAccount, kTaxAccount}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {"CDGOPAR", "CTAINVF", "CTACMO"}, {{"01", kGroupAccount, kTaxAccount}});
        // TPCSMIN decides the costing: false per warehouse, true by account. Only G1 has it on.
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR"},
                      {{"A1", "TORNILLO", "D", false, "01"},
                       {"G1", "TUERCA", "D", true, "01"},
                       {"B2", "ARANDELA", "D", false, "01"}});
        // A1: 10 units worth 1,000 at 100 since January, 15 units on order
        // from March; the same by account.
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV"};
        QVariantList a1{"A1", "01", 10.0, 1000.0};
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV"};
        QVariantList a1ByAccount{kWarehouseAccount, "A1", 10.0, 1000.0};
        // Names and values are paired by position, so each pass must add to both lists in the same
        // order.
        for (int m = 1; m <= 12; ++m) {
            if (m > 1) {
                stock << "SANU" + mm(m) << "SANV" + mm(m);
                a1 << 10.0 << 1000.0;
                byAccount << "SANU" + mm(m) << "SANV" + mm(m);
                a1ByAccount << 10.0 << 1000.0;
            }
            stock << "VUCOSTO" + mm(m) << "ORDEN" + mm(m);
            // The 15 on order are the 10 and 5 due on 20 March. The 4 units of order 100013, due
            // last December, are not among them.
            a1 << 100.0 << (m >= 3 ? 15.0 : 0.0);
            byAccount << "VUCS" + mm(m);
            a1ByAccount << 100.0;
        }
        // G1 the same, by its group's account.
        QVariantList g1 = a1;
        g1[0] = QStringLiteral("G1");
        QVariantList g1ByAccount = a1ByAccount;
        g1ByAccount[0] = kGroupAccount;
        g1ByAccount[1] = QStringLiteral("G1");
        ts.insertRows(QStringLiteral("TBLINVHB"), stock, {a1, g1});
        ts.insertRows(QStringLiteral("TBLINVHI"), byAccount, {a1ByAccount, g1ByAccount});
        QStringList lists{"CDGOINV", "BDGAMIN", "LISTA", "BASE"};
        QList<QVariantList> listRows{{"A1", "01", "01", "1"}, {"A1", "01", "03", "3"}, {"B2", "01", "01", "1"},
                                     {"B2", "01", "02", "2"},  {"B2", "01", "03", "3"}, {"B2", "01", "04", ""}};
        // One margin and one price for each entry of listRows, in the same order. A margin is a
        // share of the selling price, not a surcharge on cost: 100 / (1 - 0.20) = 125, the first
        // price here. When the cost falls to 95 the price becomes 95 / 0.80 = 118.75.
        const double margins[] = {20, 20, 20, 20, 20, 100};
        const double prices[] = {125, 999, 0, 0, 999, 0};
        for (int m = 1; m <= 12; ++m) {
            lists << "MARGEN" + mm(m) << "VLRVTA" + mm(m);
            for (int r = 0; r < listRows.size(); ++r)
                listRows[r] << margins[r] << prices[r];
        }
        ts.insertRows(QStringLiteral("TBLINVLP"), lists, listRows);
        // The accounts start with empty history rows. Only the tax account has a row by third
        // party, since it is the one that demands it.
        ts.insertRows(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {{kWarehouseAccount}, {kGroupAccount}, {kTaxAccount}});
        ts.insertRows(QStringLiteral("TBLKONTH"), {"CDGOCTA", "NITBCTA"}, {{kTaxAccount, "800111222"}});
        ts.insertRows(QStringLiteral("TBLKONDC"), {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT"},
                      {{"EO", "03", "000001", QDate(2024, 3, 10), "P1"}});
        QStringList orderLine{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "VUNIOCP", "BODEGENT",
                              "FLLEOCP", "SALDOU", "SALDOV", "ISATOCP"};
        QList<QVariantList> orderRows{
            {"100012", "P1", "A1", "1", 10.0, 100.0, "01", QDate(2024, 3, 20), 10.0, 1000.0, "0"},
            {"100012", "P1", "A1", "2", 5.0, 100.0, "01", QDate(2024, 3, 20), 5.0, 500.0, "0"},
            {"100013", "P1", "A1", "1", 4.0, 100.0, "01", QDate(2023, 12, 10), 4.0, 400.0, "0"}};
        // The order lines open in March, so their balance is carried as the opening of each month
        // from April to December. r[8] and r[9] are SALDOU and SALDOV in the list above.
        for (int m = 4; m <= 12; ++m) {
            orderLine << "SANU" + mm(m) << "SANV" + mm(m);
            for (QVariantList& r : orderRows)
                r << r[8] << r[9];
        }
        ts.insertRows(QStringLiteral("TBLOCPIT"), orderLine, orderRows);
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        // Stands on the only voucher, EO-03-000001; the rules are handed this table as the
        // receipt's header.
        headers->first();
        // The month of the context picks the columns a posting moves. One test changes it to
        // December while the line keeps its March date.
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        document = std::make_unique<StockDocument>(&ts.connection());
    }

    // Builds a receipt line in memory and writes nothing. The value is the gross one, before any
    // discount. Without an order number it stands for a line typed by hand.
    ReceiptLine line(const QString& item, double units, double value, const QString& order = {},
                     const QString& sequence = {})
    {
        ReceiptLine l;
        l.stock.source = QStringLiteral("EO");
        l.stock.prefix = QStringLiteral("03");
        l.stock.number = QStringLiteral("000001");
        l.stock.date = QDate(2024, 3, 10);
        l.stock.item = item;
        // Follows the item's costing, so the line posts to the account under which its stock was
        // seeded.
        l.stock.account = document->FindItem(item).globalCost ? kGroupAccount : kWarehouseAccount;
        l.stock.description = document->FindItem(item).name;
        l.stock.receiving = QStringLiteral("01");
        l.stock.quantityIn = units;
        l.stock.debit = value;
        l.stock.thirdParty = QStringLiteral("800111222");
        l.stock.thirdPartyName = QStringLiteral("PROVEEDOR UNO");
        l.stock.timeKey = QStringLiteral("12345678");
        l.stock.user = QStringLiteral("ANA");
        l.supplier = QStringLiteral("P1");
        l.order = order;
        l.orderSequence = sequence;
        return l;
    }

    // Runs the query and joins the fields of its first row with "|"; later rows are ignored, and
    // no result reads "no row". Whole numbers come out without decimals, so 10.0 is "10" in the
    // expected texts.
    QString row(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql, {});
        if (!q.next())
            return QStringLiteral("no row");
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i)
            parts << q.value(i).toString();
        return parts.join(QLatin1Char('|'));
    }

    // The first column of every row, joined by commas.
    QString column(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql, {});
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values.join(QLatin1Char(','));
    }

    // Every row a line touches, without the stamps of who wrote it, the
    // last purchase costs a delete leaves as they are and the order line's
    // warehouse and received mark, which a reversal never takes back.
    QString everything()
    {
        QStringList out;
        // Each query of several rows has a fixed order, since the snapshots are compared as one
        // text. For the ledger lines a count is enough, as a delete removes them whole.
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLKONTH ORDER BY CDGOCTA",
              "SELECT * FROM TBLINVHI ORDER BY CDGOCTA, CDGOINV", "SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN",
              "SELECT * FROM TBLINVLP ORDER BY CDGOINV, LISTA", "SELECT * FROM TBLOCPIT ORDER BY NUMEOCP, SEQUOCP",
              "SELECT CDGOINV, CAOPDMIN FROM TBLINVCB ORDER BY CDGOINV",
              "SELECT SUDBDCT, SUCRDCT, OTDBDCT, OTCRDCT, VLRIMPTOCO FROM TBLKONDC",
              "SELECT COUNT(*) FROM TBLKONTR"}) {
            QSqlQuery q = ts.store()->execute(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList parts;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString name = q.record().fieldName(i).toUpper();
                    if (name == QLatin1String("USER") || name.startsWith(QLatin1String("VUCALC")) ||
                        name.startsWith(QLatin1String("VUCL")) || name == QLatin1String("BODROCP") ||
                        name == QLatin1String("ISATOCP"))
                        continue;
                    // The column name goes in front of the value, so a failed comparison shows
                    // which balance differs.
                    parts << name + QLatin1Char('=') + q.value(i).toString();
                }
                out << parts.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    test::ScriptedDialogs dialogs;
    // Declared before headers and document, which use its connection, so that it is destroyed
    // after them. The list names the tables that are created for the tests.
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                                      "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLINVHB",
                                      "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLOCPIT", "TBLOCPCB",
                                      "TBLFTEHI"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<StockDocument> document;
};

} // namespace

TEST_F(GoodsReceiptPostingTest, ALineFromAnOrderPostsItsNetValueEverywhereItGoes)
{
    // 10 units valued 1,000 with 10 % discount, from the order's first line.
    ReceiptLine l = line(QStringLiteral("A1"), 10, 1000, QStringLiteral("100012"), QStringLiteral("1"));
    // SaveLine takes the discount off the value itself: 1000 less 10 % posts as 900.
    l.discountPercent = 10;
    SaveLine(*document, *headers, l, context);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT VRDBMVK, CANEMVI, NPEDMVI, NUCJMVK, ORITMVK, NRRGMVK FROM TBLKONTR")),
              QStringLiteral("900|10|100012|1|11|1"));
    // The units close at 0, but the value balance keeps 1000 - 900 = 100: the order was valued
    // gross and the receipt is net. The line still counts as fully received, with ISATOCP at 1.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SANU03, SANU04, SANV04, SANU12, SALDOU, SALDOV, CADSOCP, "
                                 "ISATOCP, BODROCP FROM TBLOCPIT WHERE NUMEOCP = '100012' AND SEQUOCP = '1'")),
              QStringLiteral("10|900|0|0|100|0|0|100|10|1|01"));
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU, CADSOCP, ISATOCP FROM TBLOCPIT WHERE SEQUOCP = '2'")),
              QStringLiteral("0|5|0|0"));
    // Stock: 20 units worth 1,900, bought in March; 5 still on order.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU03, SANU04, SANV04, SALDOU, SALDOV, MDBU03, UNDCMP03, VLRCMP03, "
                                 "VUCOSTO03, VUCOSTO12, ORDEN02, ORDEN03, ORDEN12 FROM TBLINVHB WHERE CDGOINV = 'A1'")),
              QStringLiteral("10|20|1900|20|1900|10|10|900|95|95|0|5|5"));
    // The history by account moves with the one by warehouse: both end at 1900 / 20 = 95 as
    // average cost.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04, SANV04, UNDCMP03, VLRCMP03, VUCS03 FROM TBLINVHI WHERE CDGOINV = 'A1'")),
              QStringLiteral("20|1900|10|900|95"));
    // The last cost is that of this purchase after discount, 900 / 10 = 90, and not the average of
    // 95.
    EXPECT_EQ(row(QStringLiteral("SELECT CAOPDMIN, VUCLMIN FROM TBLINVCB WHERE CDGOINV = 'A1'")),
              QStringLiteral("10|90"));
    // The last purchase cost belongs to its month only and stays 0 in April, while the average
    // cost is carried on to December.
    EXPECT_EQ(row(QStringLiteral("SELECT VUCALC03, VUCALC04 FROM TBLINVHB WHERE CDGOINV = 'A1'")), QStringLiteral("90|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT VUCL03 FROM TBLINVHI WHERE CDGOINV = 'A1'")), QStringLiteral("90"));
    EXPECT_EQ(row(QStringLiteral("SELECT MDB03 FROM TBLKONHI WHERE CDGOCTA = '14350101'")), QStringLiteral("900"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT, OTDBDCT FROM TBLKONDC")), QStringLiteral("900|0|0"));
    // Its price list follows the new average cost at its margin.
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03, VLRVTA12 FROM TBLINVLP WHERE CDGOINV = 'A1' AND LISTA = '01'")),
              QStringLiteral("118.75|118.75"));
}

TEST_F(GoodsReceiptPostingTest, DecemberOrdersOfLastYearAndUnitCostsOfAThirdOfAPeso)
{
    // Received in December: no later month exists, the year's end moves; an
    // order due last year keeps its units on order.
    PostingContext december = context;
    // December has no following month column, so the movement shows only in SALDOU and SALDOV, and
    // SANU12 keeps the opening.
    december.month = QStringLiteral("12");
    ReceiptLine l = line(QStringLiteral("A1"), 4, 400, QStringLiteral("100013"), QStringLiteral("1"));
    SaveLine(*document, *headers, l, december);
    EXPECT_EQ(row(QStringLiteral("SELECT SANU12, MCRU12, SALDOU, SALDOV FROM TBLOCPIT WHERE NUMEOCP = '100013'")),
              QStringLiteral("4|4|0|0"));
    // Stock grows from 10 to 14 units, yet ORDEN12 stays at 15: the 4 units were due last year and
    // were never part of this year's count.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU12, MDBU12, SALDOU, SALDOV, ORDEN12 FROM TBLINVHB WHERE CDGOINV = 'A1'")),
              QStringLiteral("10|4|14|1400|15"));

    // 3 units worth 100: a whole-peso last cost on the item, the exact one
    // for the month.
    ReceiptLine third = line(QStringLiteral("B2"), 3, 100);
    SaveLine(*document, *headers, third, context);
    // 100 / 3 is kept as 33 on the item, while the month's column holds the fraction.
    EXPECT_EQ(row(QStringLiteral("SELECT VUCLMIN FROM TBLINVCB WHERE CDGOINV = 'B2'")), QStringLiteral("33"));
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT VUCALC03 FROM TBLINVHB WHERE CDGOINV = 'B2'"), {});
    ASSERT_TRUE(q.next());
    // A tolerance, because a third has no exact binary value.
    EXPECT_NEAR(q.value(0).toDouble(), 100.0 / 3.0, 1e-9);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(GoodsReceiptPostingTest, PriceListsOfEachBaseAndAMarginOfAHundred)
{
    // 10 units of B2 for 8,000: cost 800 on average and as last cost.
    ReceiptLine l = line(QStringLiteral("B2"), 10, 8000);
    SaveLine(*document, *headers, l, context);
    // The expected price is a prefix of "March|December".
    struct Case
    {
        const char* list;
        const char* price; // March, then December where it is carried
    };
    // Cost 800 at margin 20 gives 800 / 0.80 = 1000. At margin 100 the same formula would divide
    // by zero, so the price falls back to the cost itself.
    const Case cases[] = {{"01", "1000|1000"}, // base 1, margin 20 over the average cost
                          {"02", "1000"},      // base 2, over March's last purchase cost
                          {"03", "999|999"},   // a fixed price stays
                          {"04", "800|800"}};  // no base counts as 1; a margin of 100 prices at cost
    // startsWith lets the case of list 02 fix March alone, while the others state December as
    // well.
    for (const Case& c : cases)
        EXPECT_TRUE(row(QStringLiteral("SELECT VLRVTA03, VLRVTA12 FROM TBLINVLP WHERE CDGOINV = 'B2' AND LISTA = '%1'")
                            .arg(QLatin1String(c.list)))
                        .startsWith(QLatin1String(c.price)))
            << c.list;
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();

    // A row that cannot be written is told and skipped; the others follow.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_list"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLINVLP"), QStringLiteral("NEW.LISTA = '02'"));
    ReceiptLine more = line(QStringLiteral("B2"), 10, 12000);
    // A price list that cannot be written does not stop the save. It comes back as a message for
    // the caller to show, unlike a stock failure, which throws.
    const RuleMessages told = SaveLine(*document, *headers, more, context);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().text.startsWith(QStringLiteral("Error actualizando Lista de precios")));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "the rules show nothing themselves";
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE CDGOINV = 'B2' AND LISTA = '02'")),
              QStringLiteral("1000"));
    // The average is now (8000 + 12000) / 20 = 1000, and 1000 / 0.80 = 1250. List 02 above keeps
    // its 1000 because its update was refused.
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE CDGOINV = 'B2' AND LISTA = '01'")),
              QStringLiteral("1250"));
}

TEST_F(GoodsReceiptPostingTest, StockAndCostMayNotBeLeftApart)
{
    struct Case
    {
        const char* what;
        double units;
        double value;
        QString message;
    };
    // All start from A1's 10 units worth 1000. In order they would leave 0 units with 500, 15 with
    // 0, 15 with -500, -5 with 500, 15 with 1500, and 0 with 0. Only the last two agree in sign
    // and are accepted.
    const Case cases[] = {
        {"units back to zero with value left", -10, -500, kZeroStockMessage},
        {"units left without cost", 5, -1000, kZeroCostMessage},
        {"value below zero with units", 5, -1500, kOppositeSignsMessage},
        {"units below zero with value", -15, -500, kOppositeSignsMessage},
        {"a plain receipt", 5, 500, QString()},
        {"everything out", -10, -1000, QString()},
    };
    for (const Case& c : cases) {
        ReceiptLine l = line(QStringLiteral("A1"), c.units, c.value);
        // This only checks and posts nothing, so each case starts again from the seeded stock.
        EXPECT_EQ(StockCostSignsError(*document, l, false, context), c.message) << c.what;
    }
    // An item with no stock row in the warehouse is not checked.
    EXPECT_EQ(StockCostSignsError(*document, line(QStringLiteral("B2"), -1, 50), false, context), QString());
}

TEST_F(GoodsReceiptPostingTest, ValueAndTheCodesTheAccountDemands)
{
    ReceiptLine l = line(QStringLiteral("A1"), 1, 0);
    EXPECT_EQ(ValueError(l), kValueMessage);
    // The limit itself is already too large; an amount has to stay below it.
    l.stock.debit = kLineAmountLimit;
    EXPECT_EQ(ValueError(l), kLineAmountTooLargeText);
    l.stock.debit = 10;
    l.stock.quantityIn = kLineAmountLimit;
    EXPECT_EQ(ValueError(l), kLineQuantityTooLargeText);
    l.stock.quantityIn = 1;
    EXPECT_EQ(ValueError(l), QString());
    // The warehouse account has PAGTCTA off and asks for no code.
    EXPECT_EQ(FirstMissingCode(*document, l), MissingCode::None);
    l.stock.account = QStringLiteral("14359901");
    EXPECT_EQ(FirstMissingCode(*document, l), MissingCode::None) << "the supplier's NIT is the third party";
    l.stock.thirdParty.clear();
    EXPECT_EQ(FirstMissingCode(*document, l), MissingCode::ThirdParty);
    EXPECT_EQ(MissingCodeMessage(MissingCode::ThirdParty, l.stock.account),
              QString::fromUtf8("La Cuenta 14359901 Requiere Código de Tercero"));
    // Account 5105 is not seeded: the message is built from the code and the account text alone.
    EXPECT_EQ(MissingCodeMessage(MissingCode::CostCentre, QStringLiteral("5105")),
              QString::fromUtf8("La Cuenta 5105 Requiere Código de Centro de Costo"));
    EXPECT_EQ(NetOfDiscount(1000, 10, 2), 900);
    // 333.33 less 15 % is 283.3305, rounded to two decimals.
    EXPECT_EQ(NetOfDiscount(333.33, 15, 2), 283.33);
}

// CompleteRequiredCodes tells what is missing, then asks through the callback. The first field of
// CodeChoice says whether there was anything to choose from: false refuses the line, while true
// with an empty code means closed without a choice, and the question comes again.
TEST_F(GoodsReceiptPostingTest, MissingCodesAreAskedForUntilChosenAndALookupWithNothingRefusesTheLine)
{
    ReceiptLine l = line(QStringLiteral("A1"), 1, 10);
    l.stock.account = QStringLiteral("14359901");
    l.stock.thirdParty.clear();
    QStringList told;
    const auto tell = [&told](const QString& text) { told << text; };

    // Nothing to choose from: told once, refused, nothing written.
    const QString before = everything();
    EXPECT_FALSE(CompleteRequiredCodes(*document, l, tell, [](MissingCode) { return CodeChoice{false, {}, {}}; }));
    EXPECT_EQ(told, QStringList{QString::fromUtf8("La Cuenta 14359901 Requiere Código de Tercero")});
    // A refused line must leave no trace in the tables.
    EXPECT_EQ(everything(), before);

    // Closed once without a choice, then answered: asked again, then done.
    told.clear();
    int asked = 0;
    EXPECT_TRUE(CompleteRequiredCodes(*document, l, tell, [&asked](MissingCode code) {
        EXPECT_EQ(code, MissingCode::ThirdParty);
        // The first call plays the user closing the lookup and the second plays the answer.
        return ++asked == 1 ? CodeChoice{true, {}, {}}
                            : CodeChoice{true, QStringLiteral("900555"), QStringLiteral("TRANSPORTES")};
    }));
    // The message is told before each asking, so two askings give two texts.
    EXPECT_EQ(told.size(), 2);
    // The chosen code and name are written into the caller's line, ready to be saved.
    EXPECT_EQ(l.stock.thirdParty, QStringLiteral("900555"));
    EXPECT_EQ(l.stock.thirdPartyName, QStringLiteral("TRANSPORTES"));
}

TEST_F(GoodsReceiptPostingTest, PostThenDeleteRestoresEveryTouchedTable)
{
    const QString before = everything();
    struct Case
    {
        const char* what;
        ReceiptLine line;
        double tax;
    };
    // Each case starts from what the delete before it restored, so they depend on their order. The
    // new item stands last because its stock rows remain, and any case after it would differ from
    // the first snapshot.
    const Case cases[] = {
        {"a line by hand", line(QStringLiteral("A1"), 2, 300), 0},
        {"a line from an order with consumption tax", line(QStringLiteral("A1"), 10, 1000, "100012", "1"), 50},
        {"an item costed by account", line(QStringLiteral("G1"), 5, 600), 0},
        {"a new item", line(QStringLiteral("B2"), 3, 100), 0},
    };
    for (const Case& c : cases) {
        // SaveLine may change the line it is given, and DeleteLine needs it as it was saved, so a
        // copy goes through both.
        ReceiptLine l = c.line;
        l.consumptionTax = c.tax;
        SaveLine(*document, *headers, l, context);
        // Without this, a save that wrote nothing would pass as a perfect restoration.
        EXPECT_NE(everything(), before) << c.what;
        DeleteLine(*document, *headers, l, context);
        if (QLatin1String(c.what) == QLatin1String("a new item"))
            continue; // the receipt made its stock rows, which stay empty
        EXPECT_EQ(everything(), before) << c.what;
    }
    // The deleted line's unit cost stays the item's last purchase cost.
    EXPECT_EQ(row(QStringLiteral("SELECT VUCLMIN FROM TBLINVCB WHERE CDGOINV = 'A1'")), QStringLiteral("100"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Two receipt lines of the same item, each with its own order line and tax, show that a delete
// finds its own companions by number and not by item.
TEST_F(GoodsReceiptPostingTest, EachLineCarriesAndTakesBackItsOwnTaxLineAndOrderLine)
{
    const QString before = everything();
    // The order holds A1 twice: each receipt line posts to its own order line.
    ReceiptLine first = line(QStringLiteral("A1"), 10, 1000, "100012", "1");
    first.consumptionTax = 30;
    ReceiptLine second = line(QStringLiteral("A1"), 5, 500, "100012", "2");
    second.consumptionTax = 20;
    SaveLine(*document, *headers, first, context);
    SaveLine(*document, *headers, second, context);
    // Two tax lines, 30 and 20, rather than one line grown to 50.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(VRDBMVK) FROM TBLKONTR WHERE DESCMVK = 'Impuesto al Consumo' "
                                 "AND CDGOCTA = '24950101'")),
              QStringLiteral("2|50"));
    // The tax line carries the number of its receipt line, here 2, which is how the two can be
    // matched again on a delete.
    EXPECT_EQ(row(QStringLiteral("SELECT NRRGMVK, VRDBMVK FROM TBLKONTR WHERE DESCMVK = 'Impuesto al Consumo' AND "
                                 "NRRGMVK = 2")),
              QStringLiteral("2|20"));
    EXPECT_EQ(row(QStringLiteral("SELECT MDB03 FROM TBLKONHI WHERE CDGOCTA = '24950101'")), QStringLiteral("50"));
    EXPECT_EQ(row(QStringLiteral("SELECT MDB03 FROM TBLKONTH WHERE CDGOCTA = '24950101'")), QStringLiteral("50"));
    // The debits hold 1000 + 500 of goods and 50 of tax, and the tax total is also kept apart in
    // VLRIMPTOCO.
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, OTDBDCT, VLRIMPTOCO FROM TBLKONDC")), QStringLiteral("1550|0|50"));
    EXPECT_EQ(column(QStringLiteral("SELECT CADSOCP FROM TBLOCPIT WHERE NUMEOCP = '100012' ORDER BY SEQUOCP")),
              QStringLiteral("10,5"));

    // The first goes with its tax line only, from its own order line.
    DeleteLine(*document, *headers, first, context);
    // The tax of 30 went with the first line; the 20 of the second stays.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(VRDBMVK) FROM TBLKONTR WHERE DESCMVK = 'Impuesto al Consumo'")),
              QStringLiteral("1|20"));
    EXPECT_EQ(row(QStringLiteral("SELECT MDB03 FROM TBLKONHI WHERE CDGOCTA = '24950101'")), QStringLiteral("20"));
    EXPECT_EQ(column(QStringLiteral("SELECT CADSOCP FROM TBLOCPIT WHERE NUMEOCP = '100012' ORDER BY SEQUOCP")),
              QStringLiteral("0,5"));
    DeleteLine(*document, *headers, second, context);
    // Both order lines were received in full: they stay marked so.
    EXPECT_EQ(column(QStringLiteral("SELECT ISATOCP FROM TBLOCPIT WHERE NUMEOCP = '100012' ORDER BY SEQUOCP")),
              QStringLiteral("1,1"));
    // This can hold although both order lines stay marked as received, because everything() leaves
    // ISATOCP out.
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(GoodsReceiptPostingTest, AFailureInTheStockPostingLeavesEveryTableAsBefore)
{
    const QString before = everything();
    // A refused update of the warehouse stock. The line also has an order and a tax, so ledger and
    // order tables are at stake along with the stock.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_stock"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLINVHB"));
    ReceiptLine l = line(QStringLiteral("A1"), 10, 1000, "100012", "1");
    l.consumptionTax = 30;
    try {
        SaveLine(*document, *headers, l, context);
        // Reached only if SaveLine returns, which would mean that the refusal was swallowed.
        ADD_FAILURE() << "the refused stock posting must stop the save";
    } catch (const SilentAbort& abort) {
        EXPECT_FALSE(MessagesOf(abort).isEmpty()) << "the failure comes back with its text";
    }
    // All or nothing: whatever was posted before the refusal has to be undone.
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(l.stock.debit, 1000) << "the typed value is kept for another try";
}

// --- Lines typed by hand write their own purchase order ---------------------------

class AutomaticOrderTest : public GoodsReceiptPostingTest
{
protected:
    AutomaticOrderTest()
    {
        // The last number used is 41, so the next order is 42. Order 100042 is the series digit 1
        // followed by that number in five places.
        ts.insertRows(QStringLiteral("TBLFTEHI"), {"CDGOFTE", "MES", "ULTFTE1"}, {{"22", 13, 41.0}});
        counters = ts.openTable(QStringLiteral("TBLFTEHI"));
        // A plain pointer: the table stays owned by counters, which is declared before automatic
        // and so outlives it.
        automatic.counters = counters.get();
        automatic.seriesDigit = 1;
        automatic.currency = QStringLiteral("P");
    }
    std::unique_ptr<data::Table> counters;
    AutomaticOrder automatic;
};

// Passing the AutomaticOrder makes SaveLine write an order for a line that names none. The first
// line creates the header and takes the number; the second joins the same order through the number
// kept on the voucher.
TEST_F(AutomaticOrderTest, TypedLinesMakeOneOrderReceivedWholeWithTheGrossValue)
{
    // 5 units worth 100 with 10 % discount, then 2 more of the same item.
    ReceiptLine first = line(QStringLiteral("B2"), 5, 100);
    first.discountPercent = 10;
    first.vatPercent = 19;
    SaveLine(*document, *headers, first, context, &automatic);
    ReceiptLine second = line(QStringLiteral("B2"), 2, 50);
    SaveLine(*document, *headers, second, context, &automatic);
    // SaveLine writes the order number into the line, and DeleteLine later finds the order by it.
    EXPECT_EQ(first.order, QStringLiteral("100042"));
    EXPECT_EQ(second.order, QStringLiteral("100042"));
    // Two lines but one order, so the counter moves just once, from 41 to 42.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22'")), QStringLiteral("42"));
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEOCP, CDGOPRV, FECHOCP, FNTEDCT, CBTEDCT, MONEOCP, VLR_TASA FROM "
                                 "TBLOCPCB")),
              QStringLiteral("100042|P1|2024-03-10|EO|000001|P|1"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("1"));
    // The order line is born fully received: 5 ordered and 5 received, with all balances at 0. It
    // is valued gross, 100 at 20 a unit, while the receipt posts 90.
    EXPECT_EQ(row(QStringLiteral("SELECT SEQUOCP, CAPDOCP, CADSOCP, MDBU03, MDBV03, VUNIOCP, PIVAOCP, PODSOCP, "
                                 "SANU04, SANU12, SALDOU, SALDOV, ISATOCP, BODROCP FROM TBLOCPIT WHERE "
                                 "NUMEOCP = '100042' ORDER BY SEQUOCP")),
              QStringLiteral("0|5|5|5|100|20|19|10|0|0|0|0|1|01"));
    // Sequences of an automatic order start at 0, so the second line is 1.
    EXPECT_EQ(row(QStringLiteral("SELECT SEQUOCP FROM TBLOCPIT WHERE NUMEOCP = '100042' AND SEQUOCP <> '0'")),
              QStringLiteral("1"));
    // The receipt line is net of its discount and names its order line.
    EXPECT_EQ(row(QStringLiteral("SELECT VRDBMVK, NPEDMVI, NUCJMVK FROM TBLKONTR WHERE CANEMVI = 5")),
              QStringLiteral("90|100042|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT NPEDMVI FROM TBLKONDC")), QStringLiteral("100042"));

    // Deleting the first line puts its units back as pending on its own
    // order line, and the second's stays received.
    DeleteLine(*document, *headers, first, context);
    // row() reads only the first result, which the order makes sequence 0: 5 units pending and
    // none received.
    EXPECT_EQ(row(QStringLiteral("SELECT SEQUOCP, SALDOU, CADSOCP FROM TBLOCPIT WHERE NUMEOCP = '100042' "
                                 "ORDER BY SEQUOCP")),
              QStringLiteral("0|5|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, CADSOCP FROM TBLOCPIT WHERE NUMEOCP = '100042' AND SEQUOCP = '1'")),
              QStringLiteral("0|2"));
}

// The order a direct receipt makes is an order like any other: its totals
// are its lines', and each line's months add up to its balance (the opening
// of a month is the one before it plus what was ordered less what was
// received), when born received and once its receipt line gives its units
// back.
TEST_F(AutomaticOrderTest, ItsTotalsAreItsLinesAndItsMonthsAddUpToTheBalance)
{
    ReceiptLine first = line(QStringLiteral("B2"), 5, 100);
    first.discountPercent = 10;
    first.vatPercent = 19;
    SaveLine(*document, *headers, first, context, &automatic);
    ReceiptLine second = line(QStringLiteral("B2"), 2, 50);
    second.vatPercent = 19;
    SaveLine(*document, *headers, second, context, &automatic);
    // The gross total is already net of discount: 90 + 50 = 140. The VAT is 19 % of each net
    // value, 17.10 + 9.50 = 26.60, and the discount of 10 is kept apart.
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA, VLR_DSCTO FROM TBLOCPCB")), QStringLiteral("140|26.6|10"));

    // Each line's months against its balance, in units and in value.
    auto unbalanced = [this] {
        QStringList out;
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT * FROM TBLOCPIT WHERE NUMEOCP = '100042'"));
        while (q.next()) {
            auto at = [&](const QString& name) { return q.value(q.record().indexOf(name)).toDouble(); };
            // The same rule is checked for units and for value, since each has its own set of
            // columns.
            for (const char* stem : {"U", "V"}) {
                const QString s = QString::fromLatin1(stem);
                for (int m = 1; m <= 12; ++m) {
                    // The month after December is the closing balance, as there is no SANU13 or
                    // SANV13.
                    const QString next =
                        m == 12 ? QString(QStringLiteral("SALDO") + s) : QString(QStringLiteral("SAN") + s + mm(m + 1));
                    const double carried =
                        at(QStringLiteral("SAN") + s + mm(m)) + at(QStringLiteral("MDB") + s + mm(m)) -
                        at(QStringLiteral("MCR") + s + mm(m));
                    // The tolerance absorbs rounding in binary fractions. A break is reported as
                    // the line's sequence and the column that does not follow.
                    if (std::abs(at(next) - carried) > 0.001)
                        out << q.value(q.record().indexOf(QStringLiteral("SEQUOCP"))).toString() + u' ' + next;
                }
            }
        }
        return out;
    };
    EXPECT_EQ(unbalanced(), QStringList());
    // Ordered and received in the same month at the gross value: 0 + 100 - 100 = 0.
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, MCRU03, MDBV03, MCRV03, SALDOU, SALDOV FROM TBLOCPIT WHERE "
                                 "SEQUOCP = '0'")),
              QStringLiteral("5|5|100|100|0|0"));
    DeleteLine(*document, *headers, first, context);
    EXPECT_EQ(unbalanced(), QStringList());
    // The delete gives back what the receipt posted, 90 net, and not the 100 the order was entered
    // at. The months must still add up to that 90.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLOCPIT WHERE SEQUOCP = '0'")), QStringLiteral("5|90"));
    // The header describes what was ordered, so taking back a receipt does not change it.
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA, VLR_DSCTO FROM TBLOCPCB")), QStringLiteral("140|26.6|10"));
}

// A typed line whose order cannot be written is refused whole: no receipt
// line, no order header, no counter taken.
struct OrderFailure
{
    // Becomes part of the test's name, so it must be unique and made only of letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas that fill it cannot capture anything and get what
    // they need as arguments.
    void (*arrange)(test::TempStore& ts, data::Table& headers);
    // The start of the expected refusal; more text may follow it.
    const char* message;
};

class AutomaticOrderFailureTest : public AutomaticOrderTest, public ::testing::WithParamInterface<OrderFailure>
{
};

TEST_P(AutomaticOrderFailureTest, LeavesNoReceiptLine)
{
    GetParam().arrange(ts, *headers);
    // The arrangement changes the table by SQL, and the open counters table has to see it before
    // the save.
    counters->refresh();
    // Taken after the arrangement, so only what the save itself leaves behind counts as a
    // difference. The counter and the number of order headers are added because everything() does
    // not cover them.
    const QString before = everything() + row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")) +
                           row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB"));
    ReceiptLine l = line(QStringLiteral("B2"), 5, 100);
    // value(0) gives an empty text when nothing was refused, and the check on the next line then
    // fails instead of reading past the list.
    const QString refusal = test::Refusal([&] { SaveLine(*document, *headers, l, context, &automatic); }).value(0);
    EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(GetParam().message))) << refusal.toStdString();
    EXPECT_EQ(everything() + row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")) +
                  row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")),
              before);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
}

const OrderFailure kOrderFailures[] = {
    {"NoCounterRow",
     [](test::TempStore& ts, data::Table&) { ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLFTEHI")); },
     "No Existe histórico de consecutivo para Generar La orden de compra"},
    {"OrderLineNotWritten",
     [](test::TempStore& ts, data::Table&) {
         // Only the order's detail insert is refused, so a header or counter already written for
         // the order would show in the comparison.
         test::RefuseWrites(*ts.store(), QStringLiteral("refuse_order"), QStringLiteral("INSERT"), QStringLiteral("ZAV_T_TBLOCPIT"));
     },
     "Error Insertando Detalle de la orden de Compra"},
    {"EleventhLineOfTheItem",
     [](test::TempStore& ts, data::Table& headers) {
         // The voucher already names order 100077, so the new line joins that order instead of
         // taking a number.
         ts.store()->execute(QStringLiteral("UPDATE ZAV_T_TBLKONDC SET NPEDMVI = '100077'"));
         // Brings the changed order number into the open header table that SaveLine reads.
         headers.refresh();
         QList<QVariantList> lines;
         // Ten lines of B2 take the sequences 0 to 9, so the line being saved would be the
         // eleventh.
         for (int s = 0; s < 10; ++s)
             lines << QVariantList{"100077", "P1", "B2", QString::number(s), 1.0, 1.0};
         ts.insertRows(QStringLiteral("TBLOCPIT"), {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP"},
                       lines);
     },
     "No se pueden registrar más de diez líneas del mismo artículo en una orden de compra"},
};

// Names each case by its own text instead of its position, so a failure reads as NoCounterRow and
// not as 0.
INSTANTIATE_TEST_SUITE_P(Cases, AutomaticOrderFailureTest, ::testing::ValuesIn(kOrderFailures),
                         [](const ::testing::TestParamInfo<OrderFailure>& info) { return info.param.name; });

} // namespace goods_receipt_posting_test
