// Transformation documents on a small company-year: a component costed per
// warehouse (3 units worth 100), a produced item costed globally (10 units
// worth 1,000 at its group's account) with three price lists, a produced
// item costed per warehouse without stock, plain and demanding accounts.
#include "inventory/rules/Transformation.h"

#include "frame/core/SilentAbort.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <iostream>

namespace transformation_test {

using namespace zav;
using test::companyTables;

namespace {

// Account reached through warehouse 01 in TBLPARWH. Components post here, while EQUIPO, costed
// globally, posts to kGroupAccount through its group in TBLPARIN, so the two sides of a document
// never share a stock account.
const QString kWarehouseAccount = QStringLiteral("14350101");
const QString kGroupAccount = QStringLiteral("14350501");
const QString kLabour = QStringLiteral("72050501");
const QString kOverheads = QStringLiteral("73050501"); // demands a cost centre
const QString kReceivables = QStringLiteral("13050501");

// Two-digit suffix of the month columns: 3 gives "03", as in SANU03 or VUCS03.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Each test gets its own store, seeded by the constructor, and drives one Transformation over it.
// The usual path is newDocument() for a stored header, then component(), produced() or account()
// to build a line from it, then SaveLine or DeleteLine, and last row() or everything() to read the
// tables back by SQL. The expected figures all start from the seeded stock, so a change to a
// seeded value shifts results in many tests.
class TransformationTest : public ::testing::Test
{
protected:
    TransformationTest()
    {
        // TIPOCTA and IFSECTA decide what IsPlainDetailAccount accepts: the D accounts with "0"
        // pass, those with "1" or "3" and the G account 7205 do not. IFCCTO is true for the
        // overheads alone and makes a cost centre compulsory on their lines.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA"), QStringLiteral("IFCCTO")},
                      {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3", false},
                       {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3", false},
                       {kLabour, "MANO DE OBRA", "D", "0", false},
                       {kOverheads, "GASTOS GENERALES", "D", "0", true},
                       {kReceivables, "CLIENTES", "D", "1", false},
                       {QStringLiteral("7205"), "MANO DE OBRA", "G", "0", false}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA")},
                      {{"01", kWarehouseAccount}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                      {{"01", kGroupAccount}});
        // TPCSMIN is true for EQUIPO alone, which is therefore valued from its account row in
        // TBLINVHI; the others are valued per warehouse from TBLINVHB. MODULO and SINFILA get no
        // stock row in either table, so they serve the cases without stock.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                       QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR")},
                      {{"PIEZA", "PIEZA", "D", false, "01"},
                       {"EQUIPO", "EQUIPO", "D", true, "01"},
                       {"MODULO", "MODULO", "D", false, "01"},
                       {"SINFILA", "SIN EXISTENCIAS", "D", false, "01"}});
        // Names and values are built as parallel lists: whatever is appended to one must be
        // appended to the other in the same order, or the figures land in the wrong columns.
        QStringList pieceFields{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SALDOU"),
                                QStringLiteral("SALDOV")};
        QVariantList piece{QStringLiteral("PIEZA"), QStringLiteral("01"), 3.0, 100.0};
        QStringList equipFields{QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("SALDOU"),
                                QStringLiteral("SALDOV")};
        QVariantList equip{kGroupAccount, QStringLiteral("EQUIPO"), 10.0, 1000.0};
        QStringList listFields{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"),
                               QStringLiteral("BASE")};
        // Lists 01 and 02 have base 1 and follow the cost; list 03 has base 3 and must keep its
        // price whatever is posted.
        QList<QVariantList> lists{{"EQUIPO", "01", "01", "1"}, {"EQUIPO", "01", "02", "1"}, {"EQUIPO", "01", "03", "3"}};
        // SANU and SANV hold the stock as month mm opens, so they start at 02 and the close of
        // March is read in SANU04. The balance after all twelve months is in SALDOU and SALDOV.
        for (int m = 2; m <= 12; ++m) {
            pieceFields << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
            piece << 3.0 << 100.0;
            equipFields << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
            equip << 10.0 << 1000.0;
        }
        for (int m = 1; m <= 12; ++m) {
            pieceFields << QStringLiteral("VUCOSTO") + mm(m);
            // 100 over 3 units, rounded to two decimals. The lost cent is useful: three units at
            // this cost make 99.99, so a test can tell whether the whole stock leaves at its true
            // value of 100.
            piece << 33.33;
            equipFields << QStringLiteral("VUCS") + mm(m);
            equip << 100.0;
            listFields << QStringLiteral("MARGEN") + mm(m) << QStringLiteral("VLRVTA") + mm(m);
            // The margin is a share of the selling price: a cost of 100 with margin 20 sells at
            // 100 / 0.80 = 125. The margin of 100 in list 02 would divide by zero, and there the
            // price is the cost itself.
            lists[0] << 20.0 << 125.0;
            lists[1] << 100.0 << 100.0;
            lists[2] << 20.0 << 999.0;
        }
        // Each item also has its row in the other history, so a reversal is
        // seen to restore rows rather than leave new ones behind.
        QStringList pieceByAccount = pieceFields;
        // The monthly unit cost is VUCOSTO in TBLINVHB and VUCS in TBLINVHI; the other month
        // columns have the same names in both. Only this prefix and the two key columns at
        // positions 0 and 1 need changing, and the copy must be taken after the loops have added
        // the months.
        pieceByAccount.replaceInStrings(QStringLiteral("VUCOSTO"), QStringLiteral("VUCS"));
        pieceByAccount[0] = QStringLiteral("CDGOCTA");
        pieceByAccount[1] = QStringLiteral("CDGOINV");
        QVariantList pieceAtAccount = piece;
        pieceAtAccount[0] = kWarehouseAccount;
        pieceAtAccount[1] = QStringLiteral("PIEZA");
        QStringList equipByWarehouse = equipFields;
        equipByWarehouse.replaceInStrings(QStringLiteral("VUCS"), QStringLiteral("VUCOSTO"));
        equipByWarehouse[0] = QStringLiteral("CDGOINV");
        equipByWarehouse[1] = QStringLiteral("BDGAMIN");
        QVariantList equipAtWarehouse = equip;
        equipAtWarehouse[0] = QStringLiteral("EQUIPO");
        equipAtWarehouse[1] = QStringLiteral("01");
        ts.insertRows(QStringLiteral("TBLINVHB"), pieceFields, {piece});
        ts.insertRows(QStringLiteral("TBLINVHB"), equipByWarehouse, {equipAtWarehouse});
        ts.insertRows(QStringLiteral("TBLINVHI"), equipFields, {equip});
        ts.insertRows(QStringLiteral("TBLINVHI"), pieceByAccount, {pieceAtAccount});
        ts.insertRows(QStringLiteral("TBLINVLP"), listFields, lists);
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")},
                      {{kWarehouseAccount}, {kGroupAccount}, {kLabour}, {kOverheads}});
        // Source 17 has used 41 numbers in March, so the next is 42. Months 4 and 12 have no row:
        // the numbering test relies on the first gap, and the test that posts in December adds its
        // own row.
        ts.insertRows(QStringLiteral("TBLFTEHI"),
                      {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")},
                      {{"17", 3, 41.0}, {"17", 13, 7.0}});
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        counters = ts.openTable(QStringLiteral("TBLFTEHI"));
        // Month and period are separate fields and nothing here keeps them in step. A test that
        // changes only the month still has the March period.
        context.month = QStringLiteral("03");
        context.user = QStringLiteral("ANA");
        // Expected unit costs such as 106.67 and 133.34 depend on rounding to these two decimals.
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        context.periodStart = QDate(2024, 3, 1);
        context.periodEnd = QDate(2024, 3, 31);
        document = std::make_unique<Transformation>(&ts.connection());
    }
    ~TransformationTest() override
    {
        // The dialog texts are printed only after a failure, since an unexpected message often
        // explains why a figure is wrong.
        if (::testing::Test::HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
    }

    // Reads the first row only and joins its columns with "|", so a query that can match several
    // rows needs a WHERE clause or an aggregate. An empty result gives "no row", which cannot be
    // mistaken for an empty column.
    QString row(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        if (!q.next())
            return QStringLiteral("no row");
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i)
            parts << q.value(i).toString();
        return parts.join(QLatin1Char('|'));
    }

    // Every row of the tables a line touches, without who wrote it.
    QString everything()
    {
        QStringList out;
        // The header totals are part of the snapshot, so storing a header alone changes it. Take
        // the first snapshot after newDocument() when the header stays, and before it when the
        // whole document is deleted again.
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLCTOHI ORDER BY CDGOCTA",
              "SELECT * FROM TBLINVHI ORDER BY CDGOCTA, CDGOINV", "SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN",
              "SELECT * FROM TBLINVLP ORDER BY LISTA", "SELECT SUDBDCT, SUCRDCT FROM TBLKONDC",
              "SELECT COUNT(*) FROM TBLKONTR"}) {
            QSqlQuery q = ts.store()->execute(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList parts;
                // The USER column is left out because a reversal may be done by someone else: one
                // test posts as ANA and deletes as LUIS, and the rows must still compare equal.
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i).compare(QLatin1String("USER"), Qt::CaseInsensitive) != 0)
                        parts << q.value(i).toString();
                out << parts.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    // With monthly numbering the typed "1" becomes the leading digit of the stored number, as in
    // 100042; with numbering by hand the typed text is the number itself.
    TransformationHeader header(const QString& typed = QStringLiteral("1"))
    {
        TransformationHeader h;
        h.source = QStringLiteral("17");
        h.prefix = QStringLiteral("03");
        h.number = typed;
        h.date = QDate(2024, 3, 10);
        h.description = QStringLiteral("ENSAMBLE");
        h.warehouse = QStringLiteral("01");
        return h;
    }
    // A header of monthly numbering, stored and current.
    TransformationHeader newDocument()
    {
        TransformationHeader h = header();
        // InsertHeader replaces h.number with the number it assigned. Lines must be built from the
        // returned header, as line() copies the number that ties them to the document.
        document->InsertHeader(*headers, *counters, h, QStringLiteral("1"), context);
        return h;
    }
    StockLine line(const TransformationHeader& h)
    {
        StockLine l;
        l.source = h.source;
        l.prefix = h.prefix;
        l.number = h.number;
        l.date = h.date;
        l.timeKey = QStringLiteral("12345678");
        return l;
    }
    // Account and credit come from ValueComponent at the moment of the call, so a line built
    // before another is saved carries the older stock value. Nothing is checked here: 4 units of
    // PIEZA give a line worth 133.32 that only SaveLine refuses.
    StockLine component(const TransformationHeader& h, double units, const QString& item = "PIEZA")
    {
        StockLine l = line(h);
        l.item = item;
        l.giving = QStringLiteral("01");
        l.quantityOut = units;
        const auto v = document->ValueComponent(item, l.giving, units, context);
        l.account = v.account;
        l.credit = v.value;
        return l;
    }
    // ValueProduced supplies just the account; the debit is whatever the caller passes, since a
    // produced item is worth what went into it. A zero value can therefore be built, to see it
    // refused on saving.
    StockLine produced(const TransformationHeader& h, double units, double value, const QString& item = "EQUIPO")
    {
        StockLine l = line(h);
        l.item = item;
        l.receiving = QStringLiteral("01");
        l.quantityIn = units;
        l.account = document->ValueProduced(item, l.receiving, units, context).account;
        l.debit = value;
        return l;
    }
    StockLine account(const TransformationHeader& h, const QString& code, double debit, double credit)
    {
        StockLine l = line(h);
        l.account = code;
        l.description = QStringLiteral("MANO DE OBRA");
        l.debit = debit;
        l.credit = credit;
        return l;
    }

    test::ScriptedDialogs dialogs;
    // Declared ahead of the tables and the Transformation that work on its connection. Members are
    // destroyed in reverse order, so the store outlives them; moving it below them would break
    // that.
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                                      "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLKONDC", "TBLKONTR", "TBLINVCB",
                                      "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLFTEHI"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<data::Table> counters;
    std::unique_ptr<Transformation> document;
};

TEST_F(TransformationTest, NumberingTakesTheNextCounterAndGivesTheLastBack)
{
    TransformationHeader first = newDocument();
    // The counter stood at 41, so the first document takes 42 behind the typed 1.
    EXPECT_EQ(first.number, QStringLiteral("100042"));
    EXPECT_EQ(row("SELECT ULTFTE1 FROM TBLFTEHI WHERE MES = 3"), QStringLiteral("42"));
    EXPECT_EQ(row("SELECT STATDCT, USERDCT, CDGOWHS FROM TBLKONDC"), QStringLiteral("0|ANA|01"));
    TransformationHeader second = newDocument();
    EXPECT_EQ(second.number, QStringLiteral("100043"));

    // An earlier number leaves the counter alone; the last gives it back.
    ASSERT_TRUE(headers->locate(QStringLiteral("CBTEDCT"), first.number));
    // DeleteDocument works on the current record of headers, so the wanted header has to be
    // located first.
    document->DeleteDocument(*headers, *counters, QStringLiteral("1"), context);
    EXPECT_EQ(row("SELECT ULTFTE1 FROM TBLFTEHI WHERE MES = 3"), QStringLiteral("43"));
    ASSERT_TRUE(headers->locate(QStringLiteral("CBTEDCT"), second.number));
    document->DeleteDocument(*headers, *counters, QStringLiteral("1"), context);
    // Number 100042 is already gone, yet the counter drops by one only, from 43 to 42; it does not
    // look further back for other free numbers.
    EXPECT_EQ(row("SELECT ULTFTE1 FROM TBLFTEHI WHERE MES = 3"), QStringLiteral("42"));

    // By hand the number is zero-filled to six.
    TransformationHeader manual = header(QStringLiteral("42"));
    document->InsertHeader(*headers, *counters, manual, QStringLiteral("0"), context);
    EXPECT_EQ(manual.number, QStringLiteral("000042"));
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // Without a counter row nothing is written.
    context.month = QStringLiteral("04");
    TransformationHeader missing = header();
    EXPECT_EQ(test::Refusal([&] { document->InsertHeader(*headers, *counters, missing, QStringLiteral("1"), context); }), QStringList{kNoCounterRowMessage});
    EXPECT_EQ(row("SELECT COUNT(*) FROM TBLKONDC"), QStringLiteral("1"));
}

TEST_F(TransformationTest, ComponentValueAndStockCheck)
{
    struct Case
    {
        const char* item;
        double units;
        bool found;
        double value;
        QString refusal;
    };
    // Part of the stock leaves at the rounded unit cost, 2 x 33.33 = 66.66, but all 3 units leave
    // at the full 100 so that no cent stays behind. Four units are still valued, 4 x 33.33 =
    // 133.32, and it is the check that refuses them. SINFILA has no stock row, but its account is
    // found all the same, since that depends on the warehouse.
    const Case cases[] = {
        {"PIEZA", 3, true, 100, {}},
        {"PIEZA", 2, true, 66.66, {}},
        {"PIEZA", 4, true, 133.32, kAboveStockMessage},
        {"SINFILA", 1, false, 0, kTransformationNoStockMessage},
    };
    for (const Case& c : cases) {
        const auto v = document->ValueComponent(QString::fromLatin1(c.item), QStringLiteral("01"), c.units, context);
        EXPECT_EQ(v.found, c.found) << c.item << c.units;
        EXPECT_DOUBLE_EQ(v.value, c.value) << c.item << c.units;
        EXPECT_EQ(v.account, kWarehouseAccount) << c.item;
        EXPECT_EQ(document->CheckComponent(QString::fromLatin1(c.item), QStringLiteral("01"), c.units, context, false),
                  c.refusal)
            << c.item << c.units;
    }
    // A refused line writes nothing.
    const TransformationHeader h = newDocument();
    const QString before = everything();
    StockLine tooMany = component(h, 4);
    EXPECT_EQ(test::Refusal([&] { document->SaveLine(*headers, tooMany, context); }),
              QStringList{kAboveStockMessage});
    EXPECT_EQ(everything(), before);
}

// The total stock pane at the month's close: a component's units over
// every warehouse with its value at the line's account; a produced item's
// units and value over every warehouse; nothing found reads as zero.
TEST_F(TransformationTest, StockTotalsOfTheCurrentLine)
{
    // A second warehouse with 2 units worth 40 at the close of March. It has no counterpart in
    // TBLINVHI, which makes the two ways of totalling give different values.
    ts.insertRows(QStringLiteral("TBLINVHB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SANU04"),
                   QStringLiteral("SANV04")},
                  {{"PIEZA", "02", 2.0, 40.0}});
    struct Case
    {
        bool produced;
        QString account, item;
        double units, value;
    };
    // The component's 5 units are 3 + 2 over the warehouses, while its value of 100 comes from the
    // account row alone. As a produced item the same stock is worth 100 + 40 = 140. At an account
    // where the item has no row even the units read zero. The last code contains quotes and must
    // be compared as one value, so it finds nothing.
    const Case cases[] = {
        {false, kWarehouseAccount, QStringLiteral("PIEZA"), 5, 100},
        {false, kGroupAccount, QStringLiteral("PIEZA"), 0, 0},
        {false, kWarehouseAccount, QString(), 0, 0},
        {true, {}, QStringLiteral("PIEZA"), 5, 140},
        {true, {}, QStringLiteral("SINFILA"), 0, 0},
        {true, {}, QStringLiteral("PIEZA' OR '1'='1"), 0, 0},
    };
    for (const Case& c : cases) {
        const Transformation::StockTotals t = c.produced
                                                  ? document->ProducedStockTotals(c.item, context)
                                                  : document->ComponentStockTotals(c.account, c.item, context);
        EXPECT_DOUBLE_EQ(t.units, c.units) << c.produced << c.account.toStdString() << c.item.toStdString();
        EXPECT_DOUBLE_EQ(t.value, c.value) << c.produced << c.account.toStdString() << c.item.toStdString();
    }
}

TEST_F(TransformationTest, ProducedUnitCostAddedTakenOffAndWithoutStockRow)
{
    const TransformationHeader h = newDocument();
    // The new cost averages old stock and new entry: (1,000 + 600) / (10 + 5) = 106.67. MODULO has
    // no stock to average with, so its cost is 600 / 5 = 120.
    EXPECT_DOUBLE_EQ(document->ProducedUnitCost(produced(h, 5, 600), true, context), 106.67);
    EXPECT_DOUBLE_EQ(document->ProducedUnitCost(produced(h, 5, 600, "MODULO"), true, context), 120);

    StockLine line = produced(h, 5, 600);
    document->SaveLine(*headers, line, context);
    EXPECT_EQ(row("SELECT VUCS03, MDBU03, MDBV03, SALDOU, SALDOV FROM TBLINVHI WHERE CDGOINV = 'EQUIPO'"),
              QStringLiteral("106.67|5|600|15|1600"));
    // Taken off again: (1,600 - 600) / (15 - 5), before the reversal.
    EXPECT_DOUBLE_EQ(document->ProducedUnitCost(line, false, context), 100);
    document->DeleteLine(*headers, line, context);
    EXPECT_EQ(row("SELECT VUCS03, SALDOU, SALDOV FROM TBLINVHI WHERE CDGOINV = 'EQUIPO'"),
              QStringLiteral("100|10|1000"));

    StockLine nothing = produced(h, 5, 0);
    EXPECT_EQ(test::Refusal([&] { document->SaveLine(*headers, nothing, context); }), QStringList{kProducedValueMessage});
}

TEST_F(TransformationTest, PostingColumnsOfTheSessionMonth)
{
    struct Case
    {
        const char* month;
        QString component; // MCRU, MCRV of the month, SANU04, SANU12, SANV12, SALDOU, SALDOV
        QString produced;  // MDBU, MDBV of the month, SANU04, SANU12, SALDOU, SALDOV, VUCS of the month
    };
    // A March posting moves the opening balances of April to December as well as the final one: 3
    // - 1 = 2 units and 100 - 33.33 = 66.67. In December no later month exists, so SANU12 keeps
    // the 3 units the month opened with and only SALDOU and SALDOV change.
    const Case cases[] = {
        {"03", "1|33.33|2|2|66.67|2|66.67", "5|600|15|15|15|1600|106.67"},
        {"12", "1|33.33|3|3|100|2|66.67", "5|600|10|10|15|1600|106.67"},
    };
    // The fixture has no December counter, and without one InsertHeader would refuse the second
    // case.
    ts.store()->execute(QStringLiteral("INSERT INTO TBLFTEHI (CDGOFTE, MES, ULTFTE1) VALUES ('17', 12, 0)"));
    for (const Case& c : cases) {
        context.month = QString::fromLatin1(c.month);
        TransformationHeader h = newDocument();
        StockLine out = component(h, 1);
        StockLine in = produced(h, 5, 600);
        document->SaveLine(*headers, out, context);
        document->SaveLine(*headers, in, context);
        const QString m = QString::fromLatin1(c.month);
        // One arg() call fills every %1 in the text, so the month is passed once even where
        // several columns use it.
        EXPECT_EQ(row(QStringLiteral("SELECT MCRU%1, MCRV%1, SANU04, SANU12, SANV12, SALDOU, SALDOV FROM TBLINVHB "
                                     "WHERE CDGOINV = 'PIEZA'")
                          .arg(m)),
                  c.component)
            << c.month;
        EXPECT_EQ(row(QStringLiteral("SELECT MDBU%1, MDBV%1, SANU04, SANU12, SALDOU, SALDOV, VUCS%1 FROM TBLINVHI "
                                     "WHERE CDGOINV = 'EQUIPO'")
                          .arg(m)),
                  c.produced)
            << c.month;
        // Puts the stock back, so the next case starts again from 3 and 10 units. No locate is
        // needed because the header just inserted is still current.
        document->DeleteDocument(*headers, *counters, QStringLiteral("1"), context);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(TransformationTest, PriceListsOfTheProducedItem)
{
    const TransformationHeader h = newDocument();
    StockLine in = produced(h, 5, 600);
    document->SaveLine(*headers, in, context);
    // The new price goes to the session month and to the later ones. Cost 106.67 with margin 20
    // gives 106.67 / 0.80 = 133.34, with margin 100 it stays 106.67, and February keeps its 125.
    for (int m : {3, 7, 12}) {
        const QString sql = QStringLiteral("SELECT VLRVTA%1 FROM TBLINVLP WHERE LISTA = ?").arg(mm(m));
        EXPECT_DOUBLE_EQ(row(sql, {QStringLiteral("01")}).toDouble(), 133.34) << m << ": base 1, margin 20";
        EXPECT_DOUBLE_EQ(row(sql, {QStringLiteral("02")}).toDouble(), 106.67) << m << ": margin 100";
        EXPECT_DOUBLE_EQ(row(sql, {QStringLiteral("03")}).toDouble(), 999) << m << ": base 3 untouched";
    }
    EXPECT_EQ(row("SELECT VLRVTA02 FROM TBLINVLP WHERE LISTA = '01'"), QStringLiteral("125")) << "earlier months";
}

// A component typed above its share of the stock's value leaves the rest of
// the units with a value below zero; the whole of them then leaves at that
// value, which the stock takes back as the ledger does (credit below zero),
// and its delete gives back what it took.
TEST_F(TransformationTest, TheWholeStockLeavesAtAClosingValueBelowZero)
{
    const TransformationHeader h = newDocument();
    StockLine dear = component(h, 1);
    // Overrides the 33.33 worked out by the helper. The 2 units left then hold 100 - 150 = -50.
    dear.credit = 150;
    document->SaveLine(*headers, dear, context);
    // Must be built after the first line is saved. Two units are now the whole stock, so they take
    // its exact value of -50 and not a multiple of the unit cost.
    StockLine rest = component(h, 2);
    EXPECT_DOUBLE_EQ(rest.credit, -50);
    const QString stock = QStringLiteral("SELECT MCRU03, MCRV03, SALDOU, SALDOV FROM TBLINVHB "
                                         "WHERE CDGOINV = 'PIEZA' AND BDGAMIN = '01'");
    const QString ledger = QStringLiteral("SELECT MCR03 FROM TBLKONHI WHERE CDGOCTA = ?");
    document->SaveLine(*headers, rest, context);
    // The lines credit 100 in all, the whole value of the three units.
    EXPECT_EQ(row(ledger, {kWarehouseAccount}), QStringLiteral("100"));
    // The credits of the month are 150 - 50 = 100 for 3 units, which brings both units and value
    // to zero; a negative credit lowers the month's credit column and is not turned into a debit.
    EXPECT_EQ(row(stock), QStringLiteral("3|100|0|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT MCRV03, SALDOV FROM TBLINVHI WHERE CDGOINV = 'PIEZA'")),
              QStringLiteral("100|0"));
    document->DeleteLine(*headers, rest, context);
    EXPECT_EQ(row(ledger, {kWarehouseAccount}), QStringLiteral("150"));
    EXPECT_EQ(row(stock), QStringLiteral("1|150|2|-50"));
}

TEST_F(TransformationTest, DeletingTheDocumentTakesEverythingBack)
{
    // Taken before the header exists, because the deletion must remove the header row too.
    const QString before = everything();
    const TransformationHeader h = newDocument();
    StockLine out = component(h, 3);
    StockLine in = produced(h, 5, 600);
    // Balances the document: 100 of components and 500 of labour in credit against 600 of produced
    // stock in debit.
    StockLine labour = account(h, kLabour, 0, 500);
    for (StockLine* l : {&out, &in, &labour})
        document->SaveLine(*headers, *l, context);
    EXPECT_EQ(row("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC"), QStringLiteral("600|600"));
    EXPECT_EQ(row("SELECT VLRVTA03 FROM TBLINVLP WHERE LISTA = '01'"), QStringLiteral("133.34"));

    // Overwrites the user on every line first, so that a LUIS found afterwards can only have been
    // written by the deletion.
    ts.store()->execute(QStringLiteral("UPDATE TBLKONTR SET USERMVK = 'OTRO'"));
    context.user = QStringLiteral("LUIS");
    ASSERT_TRUE(headers->locate(QStringLiteral("CBTEDCT"), h.number));
    document->DeleteDocument(*headers, *counters, QStringLiteral("1"), context);

    EXPECT_EQ(everything().toStdString(), before.toStdString());
    EXPECT_EQ(row("SELECT ULTFTE1 FROM TBLFTEHI WHERE MES = 3"), QStringLiteral("41"));
    // The deleted rows are kept: who took them away is read there.
    auto gone = ts.openTable(QStringLiteral("TBLKONTR"));
    gone->setShowDeleted(true);
    // Each stamp reads item=user. The account line has no item, so its stamp starts with "=",
    // which sorts ahead of the letters.
    QStringList stamps;
    for (gone->first(); !gone->eof(); gone->next())
        stamps << gone->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed() + QLatin1Char('=') +
                      gone->fieldByName(QStringLiteral("USERMVK"))->asString().trimmed();
    stamps.sort();
    // Produced rows are not stamped; a credit account line goes with the
    // components.
    EXPECT_EQ(stamps.join(QLatin1Char(',')), QStringLiteral("=LUIS,EQUIPO=OTRO,PIEZA=LUIS"));
    auto goneHeader = ts.openTable(QStringLiteral("TBLKONDC"));
    goneHeader->setShowDeleted(true);
    goneHeader->first();
    EXPECT_EQ(goneHeader->fieldByName(QStringLiteral("USERDCT"))->asString().trimmed(), QStringLiteral("LUIS"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(TransformationTest, AFailedStockPostingLeavesEveryTableAsBefore)
{
    const TransformationHeader h = newDocument();
    StockLine out = component(h, 1);
    document->SaveLine(*headers, out, context);
    const QString before = everything();
    // Makes SaveLine fail from inside, after the component line is already stored. The snapshot
    // includes that line, so undoing too much is noticed just as much as undoing too little.
    document->beforeStockPosting = [](const StockLine&) { throw data::DataError(QStringLiteral("disco lleno")); };
    StockLine in = produced(h, 5, 600);
    EXPECT_ANY_THROW(document->SaveLine(*headers, in, context));
    EXPECT_EQ(everything(), before);
}

TEST_F(TransformationTest, AccountLines)
{
    const TransformationHeader h = newDocument();
    struct Case
    {
        QString account;
        bool plain;
    };
    // Plain means a detail account with IFSECTA "0". Needing a cost centre does not matter here,
    // so the overheads pass; stock, receivables, a group account and an unknown code do not.
    for (const Case& c : {Case{kLabour, true}, Case{kOverheads, true}, Case{kWarehouseAccount, false},
                          Case{kReceivables, false}, Case{QStringLiteral("7205"), false},
                          Case{QStringLiteral("999"), false}})
        EXPECT_EQ(document->IsPlainDetailAccount(c.account), c.plain) << c.account.toStdString();

    // The result is the message to show, and an empty string means the line is accepted. A line
    // with neither debit nor credit is refused, and the overheads are refused until a cost centre
    // is given.
    EXPECT_EQ(document->CheckAccountLine(account(h, kLabour, 0, 0)), kAccountLineValueMessage);
    EXPECT_EQ(document->CheckAccountLine(account(h, kOverheads, 50, 0)), kCostCentreRequired);
    StockLine withCentre = account(h, kOverheads, 50, 0);
    withCentre.costCentre = QStringLiteral("001");
    EXPECT_EQ(document->CheckAccountLine(withCentre), QString());

    StockLine labour = account(h, kLabour, 0, 200);
    document->SaveLine(*headers, labour, context);
    EXPECT_EQ(row("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC"), QStringLiteral("0|200"));
    EXPECT_EQ(row("SELECT MCR03 FROM TBLKONHI WHERE CDGOCTA = ?", {kLabour}), QStringLiteral("200"));
    document->DeleteLine(*headers, labour, context);
    EXPECT_EQ(row("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC"), QStringLiteral("0|0"));
    EXPECT_EQ(row("SELECT COUNT(*) FROM TBLKONTR"), QStringLiteral("0"));
}

TEST_F(TransformationTest, ChangingTheDateRewritesThatDocumentsLinesOnly)
{
    // The two documents differ only in their number: source, prefix and date are equal. An update
    // that matched lines by less than the full key would also move the date of b.
    const TransformationHeader a = newDocument();
    const TransformationHeader b = newDocument();
    StockLine la = account(a, kLabour, 0, 10);
    StockLine lb = account(b, kLabour, 0, 10);
    document->SaveLine(*headers, la, context);
    document->SaveLine(*headers, lb, context);
    // The second insert left b current, so a has to be located again before its header is updated.
    ASSERT_TRUE(headers->locate(QStringLiteral("CBTEDCT"), a.number));
    TransformationHeader changed = a;
    changed.date = QDate(2024, 3, 20);
    document->UpdateHeader(*headers, changed, context);
    EXPECT_EQ(row("SELECT FECHMVK FROM TBLKONTR WHERE CBTEMVK = ?", {a.number}), QStringLiteral("2024-03-20"));
    EXPECT_EQ(row("SELECT FECHMVK FROM TBLKONTR WHERE CBTEMVK = ?", {b.number}), QStringLiteral("2024-03-10"));
}

TEST_F(TransformationTest, DatesMoveIntoTheSessionMonth)
{
    struct Case
    {
        const char* month;
        QDate typed;
        QDate expected;
    };
    // The typed day is kept and only month and year follow the session. A day the month lacks
    // falls back to its last one: 31 becomes 29 in February 2024, a leap year, and 30 in April.
    // Month 13 gives 31 December.
    const Case cases[] = {
        {"03", QDate(2024, 3, 15), QDate(2024, 3, 15)},
        {"03", QDate(2024, 5, 15), QDate(2024, 3, 15)},
        {"02", QDate(2024, 3, 31), QDate(2024, 2, 29)},
        {"04", QDate(2024, 3, 31), QDate(2024, 4, 30)},
        {"13", QDate(2024, 3, 31), QDate(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        context.month = QString::fromLatin1(c.month);
        context.periodStart = c.month == QLatin1String("13") ? QDate(2024, 12, 31) : QDate(2024, context.month.toInt(), 1);
        // For ordinary months the period ends on its first day here, yet 15 March and 29 February
        // are expected. The last valid day must therefore come from the calendar month and not
        // from periodEnd.
        context.periodEnd = c.month == QLatin1String("13") ? QDate(2024, 12, 31) : context.periodStart;
        EXPECT_EQ(DateInSessionMonth(c.typed, context), c.expected) << c.month;
    }
}

} // namespace

} // namespace transformation_test
