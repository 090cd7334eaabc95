// Stock document lines on a small company-year: two warehouses, an item
// costed per warehouse and one costed once for the company, a document of
// the exit source. Each line posts the ledger and both stock histories and
// writes its offset line in one unit; deleting it takes everything back.
#include "inventory/rules/StockDocument.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"
#include "support/WriteRefusal.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

namespace stock_document_test {

using namespace zav;
using test::companyTables;

namespace {

// Saves and deletes stock document lines on a small store that the fixture's constructor fills,
// then reads ledger, stock histories, price lists and header totals back with SQL. SaveLine writes
// an item line and its offset line under one pair number and puts that number into the line it was
// given, so tests hand the same object, or a copy made after saving, to DeleteLine. The
// everything() snapshot shows whether a reversal or a refusal left the tables as they were. The
// last two tests work as a pair: one runs only in child processes, and the other starts two of
// them on one store.
const QString kWarehouseAccount = QStringLiteral("14350101"); // warehouse 01's stock
const QString kGroupAccount = QStringLiteral("14350501");     // group 01's stock
const QString kOffsetAccount = QStringLiteral("51050501");
// Fifty characters: longer than the description column of a line.
const QString kLongName = QStringLiteral("TORNILLO HEXAGONAL GALVANIZADO DE ALTA RESISTENCIA");

// Gives the two-digit suffix of the monthly columns: 3 becomes "03" and 12 stays "12", so "SANU" +
// mm(3) names SANU03.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

class StockDocumentTest : public ::testing::Test
{
protected:
    StockDocumentTest()
    {
        // gParams is global to the process, so its value is kept here and put back in the
        // destructor; a change made during one test must not reach the next.
        saved = gParams;
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA")},
                      {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3"},
                       {QStringLiteral("14350102"), "INVENTARIO BODEGA 02", "D", "3"},
                       {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3"},
                       {kOffsetAccount, "CONSUMOS", "D", "0"}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA")},
                      {{"01", kWarehouseAccount}, {"02", "14350102"}});
        // Links item group 01 to its inventory account. An item costed globally gets its account
        // through this row, by way of its own CDGOPAR.
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                      {{"01", kGroupAccount}});
        // LOCAL and GLOBAL differ in TPCSMIN, which decides between a cost per warehouse and one
        // cost for the company. GRUPO is a group heading of kind G, and only LOCAL has a scan
        // code.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                       QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR"), QStringLiteral("PLUPMIN")},
                      {{"LOCAL", kLongName, "D", false, "01", "7701234"},
                       {"GLOBAL", "TUERCA", "D", true, "01", ""},
                       {"GRUPO", "FERRETERIA", "G", false, "01", ""}});
        // Ten units worth 1,000 (cost 100) of each item since January; the
        // price lists carry that cost at a 20 % margin.
        QStringList stockFields{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")};
        QVariantList local{QStringLiteral("LOCAL"), QStringLiteral("01")};
        QStringList accountFields{QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV")};
        QVariantList global{kGroupAccount, QStringLiteral("GLOBAL")};
        // Starts at February because the stock came in during January. January therefore opens at
        // zero and shows the ten units as a debit movement, while the later months open with 10
        // units worth 1,000.
        for (int m = 2; m <= 12; ++m) {
            stockFields << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
            accountFields << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
            local << 10.0 << 1000.0;
            global << 10.0 << 1000.0;
        }
        // Names and values are matched by position, so a column added to a field list needs its
        // value at the same place in the list beside it.
        stockFields << QStringLiteral("SANU01") << QStringLiteral("SANV01") << QStringLiteral("MDBU01")
                    << QStringLiteral("MDBV01") << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
        accountFields << QStringLiteral("SANU01") << QStringLiteral("SANV01") << QStringLiteral("MDBU01")
                      << QStringLiteral("MDBV01") << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
        local << 0.0 << 0.0 << 10.0 << 1000.0 << 10.0 << 1000.0;
        global << 0.0 << 0.0 << 10.0 << 1000.0 << 10.0 << 1000.0;
        QStringList listFields{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"),
                               QStringLiteral("BASE")};
        QList<QVariantList> lists{{"LOCAL", "01", "01", "1"}, {"LOCAL", "01", "02", "2"}, {"LOCAL", "01", "03", "3"}};
        // The margin is a share of the price, not of the cost: 100 / (1 - 0.20) is 125 for list
        // 01, and the calculated cost 80 / 0.80 is 100 for list 02. List 03 holds 999, which no
        // cost here would give, so a recalculation would be noticed.
        for (int m = 1; m <= 12; ++m) {
            stockFields << QStringLiteral("VUCOSTO") + mm(m) << QStringLiteral("VUCALC") + mm(m);
            local << 100.0 << 80.0;
            accountFields << QStringLiteral("VUCS") + mm(m);
            global << 100.0;
            listFields << QStringLiteral("MARGEN") + mm(m) << QStringLiteral("VLRVTA") + mm(m);
            lists[0] << 20.0 << 125.0;
            lists[1] << 20.0 << 100.0;
            lists[2] << 20.0 << 999.0;
        }
        // Both items get the same figures in both histories. Only the key columns, the first two
        // of each row, are replaced, which is why the copies are taken after the lists are
        // complete.
        QVariantList globalAtOne = local;
        globalAtOne[0] = QStringLiteral("GLOBAL");
        QVariantList localByAccount = global;
        localByAccount[0] = kWarehouseAccount;
        localByAccount[1] = QStringLiteral("LOCAL");
        ts.insertRows(QStringLiteral("TBLINVHB"), stockFields, {local, globalAtOne});
        ts.insertRows(QStringLiteral("TBLINVHI"), accountFields, {global, localByAccount});
        ts.insertRows(QStringLiteral("TBLINVLP"), listFields, lists);
        // The ledger rows the lines touch, so a reversal is seen to restore
        // them exactly.
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")},
                      {{kWarehouseAccount}, {QStringLiteral("14350102")}, {kGroupAccount}, {kOffsetAccount}});
        ts.insertRows(QStringLiteral("TBLKONDC"),
                      {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                       QStringLiteral("FECHDCT"), QStringLiteral("DESCDCT"), QStringLiteral("SUDBDCT"),
                       QStringLiteral("SUCRDCT")},
                      {{"15", "03", "100001", QDate(2024, 3, 10), "CONSUMO", 0.0, 0.0}});
        // SaveLine and DeleteLine get this table standing on the one document header, whose totals
        // SUDBDCT and SUCRDCT they keep up to date.
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        headers->first();
        context.month = QStringLiteral("03");
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        document = std::make_unique<StockDocument>(&ts.connection());
    }
    ~StockDocumentTest() override
    {
        gParams = saved;
        // A line refused by an unexpected message often shows only as a wrong number, so the
        // dialog texts are printed when a test has failed.
        if (::testing::Test::HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
    }

    // Returns the first row only, its columns joined with '|'. A null column and an empty text
    // both come out as nothing between the bars, while a missing row gives "no row" and so cannot
    // be taken for an empty one.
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
    // The text "no row" converts to 0, so a missing row and a zero balance look the same through
    // this helper and through stock(). Use row() where the difference matters.
    double value(const QString& sql, const QVariantList& values = {}) { return row(sql, values).toDouble(); }
    // A column name cannot be bound as a parameter, so it is put into the text; the item and the
    // warehouse are bound.
    double stock(const QString& column, const QString& item = "LOCAL", const QString& warehouse = "01")
    {
        return value(QStringLiteral("SELECT %1 FROM TBLINVHB WHERE CDGOINV = ? AND BDGAMIN = ?").arg(column),
                     {item, warehouse});
    }

    // Every row of the tables a line touches, in a fixed order, without the
    // stamps of who wrote it.
    QString everything()
    {
        QStringList out;
        // The order by key makes two snapshots comparable as plain text. Document lines enter only
        // as a count and the header only as its two totals, so a test that cares about the content
        // of a line has to query it separately.
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLINVHI ORDER BY CDGOCTA",
              "SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN", "SELECT * FROM TBLINVLP ORDER BY LISTA",
              "SELECT SUDBDCT, SUCRDCT FROM TBLKONDC", "SELECT COUNT(*) FROM TBLKONTR"}) {
            QSqlQuery q = ts.store()->execute(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList parts;
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i).compare(QLatin1String("USER"), Qt::CaseInsensitive) != 0)
                        parts << q.value(i).toString();
                out << parts.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    // An exit fills the giving warehouse, the outgoing quantity and the credit. The account falls
    // back to that of warehouse 01, so a line for GLOBAL has to name the group's account itself.
    StockLine exitLine(double units, double value, const QString& item = "LOCAL", const QString& account = {})
    {
        StockLine l = newLine(item, account.isEmpty() ? kWarehouseAccount : account);
        l.giving = QStringLiteral("01");
        l.quantityOut = units;
        l.credit = value;
        l.origin = QStringLiteral("15");
        return l;
    }
    // The mirror image of exitLine(): receiving warehouse, incoming quantity and debit. A return
    // to warehouse 02 needs that warehouse's account passed along, because the fallback does not
    // follow the warehouse.
    StockLine returnLine(double units, double value, const QString& item = "LOCAL",
                         const QString& warehouse = QStringLiteral("01"), const QString& account = {})
    {
        StockLine l = newLine(item, account.isEmpty() ? kWarehouseAccount : account);
        l.receiving = warehouse;
        l.quantityIn = units;
        l.debit = value;
        l.origin = QStringLiteral("13");
        return l;
    }
    // Fills what both directions share. The time key is the same for all lines built here, so two
    // lines of one document cannot be told apart by it.
    StockLine newLine(const QString& item, const QString& account)
    {
        StockLine l;
        l.source = QStringLiteral("15");
        l.prefix = QStringLiteral("03");
        l.number = QStringLiteral("100001");
        l.date = QDate(2024, 3, 10);
        l.account = account;
        l.item = item;
        l.timeKey = QStringLiteral("12345678");
        l.user = QStringLiteral("ANA");
        return l;
    }

    // The flags are given by position, so they depend on the field order of StockLineRules. The
    // child-process test has no fixture and repeats these four values by hand.
    StockLineRules exitRules() const { return {StockMove::Exit, false, false, true}; }
    StockLineRules returnRules() const { return {StockMove::Entry, true, true, false}; }

    test::ScriptedDialogs dialogs;
    // Declared ahead of headers and document, which work on its connection. Members are destroyed
    // in reverse order, so the store goes after both of them.
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                                      "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLKONDC", "TBLKONTR", "TBLINVCB",
                                      "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN"})};
    Parametros saved;
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<StockDocument> document;
};

// Posts the same entry in March, December and month 13. In March the 5 units worth 600 go to the
// debit columns, raise the openings from April on and the closing balance, and give a cost of 600
// / 5 = 120. In month 13 the stock row exists but its quantities, values and cost stay at zero.
TEST_F(StockDocumentTest, AnEntryWritesTheColumnsOfItsMonthOnly)
{
    struct Case
    {
        const char* month;
        // Columns of the new (item, warehouse 02) row after 5 units worth 600.
        QString expected;
    };
    const Case cases[] = {
        {"03", "0|5|600|0|5|5|0|0|120|5|600"},
        {"12", "0|0|0|0|0|5|0|600|0|5|600"},
        {"13", "0|0|0|0|0|0|0|0|0|0|0"},
    };
    const QString columns =
        QStringLiteral("SANU03, MDBU03, MDBV03, MCRU03, SANU04, SANU12, MDBU12, MDBV12, VUCOSTO03, SALDOU, SALDOV");
    for (const Case& c : cases) {
        // Runs while the context still holds the previous case's month, so that case's line is
        // taken back under the month it was posted in. The first time there is nothing to delete.
        document->DeleteAllLines(*headers, returnRules(), context);
        // Both history rows of warehouse 02 are removed, so that the next line has to create them
        // instead of adding to rows left at zero.
        ts.store()->execute(QStringLiteral("DELETE FROM TBLINVHB WHERE BDGAMIN = '02'"));
        ts.store()->execute(QStringLiteral("DELETE FROM TBLINVHI WHERE CDGOCTA = '14350102'"));
        context.month = QString::fromLatin1(c.month);
        StockLine line = returnLine(5, 600, "LOCAL", QStringLiteral("02"), QStringLiteral("14350102"));
        document->SaveLine(*headers, line, returnRules(), kOffsetAccount, context);
        if (context.month == QLatin1String("12"))
            EXPECT_EQ(row(QStringLiteral("SELECT MDBU12, MDBV12, SALDOU, SALDOV, VUCOSTO12 FROM TBLINVHB WHERE "
                                         "BDGAMIN = '02'")),
                      QStringLiteral("5|600|5|600|120"))
                << c.month;
        else
            EXPECT_EQ(row(QStringLiteral("SELECT %1 FROM TBLINVHB WHERE BDGAMIN = '02'").arg(columns)), c.expected)
                << c.month;
        // A missing row would read "no row", so the "0" expected for month 13 proves that the row
        // was created without any balance.
        EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHI WHERE CDGOCTA = '14350102'")),
                  c.month == QLatin1String("13") ? QStringLiteral("0") : QStringLiteral("5"))
            << c.month << ": the row by account is created in every month";
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Checks the full circle for entries and exits. The return of 2 units for 300 also moves the cost
// of LOCAL from 100 to 1,300 / 12, so its deletion has to bring back the old cost and the list
// prices that follow it, not only the quantities.
TEST_F(StockDocumentTest, PostThenDeleteRestoresEveryTouchedTable)
{
    const QString before = everything();
    struct Case
    {
        const char* what;
        StockLine line;
        StockLineRules rules;
    };
    const Case cases[] = {
        {"a return per warehouse", returnLine(2, 300), returnRules()},
        {"a return costed globally", returnLine(5, 600, "GLOBAL", "01", kGroupAccount), returnRules()},
        {"an exit", exitLine(4, 400), exitRules()},
    };
    for (const Case& c : cases) {
        // A working copy, because SaveLine writes the pair number into the line and DeleteLine
        // needs it there.
        StockLine line = c.line;
        document->SaveLine(*headers, line, c.rules, kOffsetAccount, context);
        EXPECT_NE(everything(), before) << c.what;
        // One saved line makes two rows, the item line and its offset.
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("2")) << c.what;
        document->DeleteLine(*headers, line, c.rules, context);
        EXPECT_EQ(everything(), before) << c.what;
    }
    // A whole document goes the same way.
    StockLine a = exitLine(2, 200);
    StockLine b = exitLine(3, 300);
    document->SaveLine(*headers, a, exitRules(), kOffsetAccount, context);
    document->SaveLine(*headers, b, exitRules(), kOffsetAccount, context);
    // Item lines and offset lines mirror each other, so both totals reach 200 + 300.
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), QStringLiteral("500|500"));
    // The result has one entry per item line, although four rows leave the table.
    EXPECT_EQ(document->DeleteAllLines(*headers, exitRules(), context).size(), 2);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// The limit itself is already refused, for units as well as for values. NaN needs its own case
// because an ordinary comparison with it is false, so a plain test for "at or above the limit"
// would let it through.
TEST_F(StockDocumentTest, AValueOrUnitsPastTheLimitOfALineAreRefusedWithNothingWritten)
{
    // Past 10^13 a double no longer keeps the cents of the histories the
    // line adds to: taken out again, the line would leave them off.
    const QString before = everything();
    const double limit = kLineAmountLimit;
    struct Case
    {
        const char* what;
        StockLine line;
        StockLineRules rules;
        QString refusal;
    };
    const Case cases[] = {
        {"a return's value at the limit", returnLine(2, limit), returnRules(), kLineAmountTooLargeText},
        {"an exit's value past it", exitLine(1, 1.25e16), exitRules(), kLineAmountTooLargeText},
        {"a return's units at the limit", returnLine(limit, 300), returnRules(), kLineQuantityTooLargeText},
        {"a value that is no number", returnLine(2, std::nan("")), returnRules(), kLineAmountTooLargeText},
    };
    for (const Case& c : cases) {
        StockLine line = c.line;
        EXPECT_EQ(test::Refusal([&] { document->SaveLine(*headers, line, c.rules, kOffsetAccount, context); }),
                  QStringList{c.refusal})
            << c.what;
        EXPECT_EQ(everything(), before) << c.what;
    }
    // Just below the limit the line goes in, and out again to the cent.
    StockLine below = returnLine(2, limit - 0.01);
    document->SaveLine(*headers, below, returnRules(), kOffsetAccount, context);
    document->DeleteLine(*headers, below, returnRules(), context);
    EXPECT_EQ(everything(), before);
    // An empty text means that the sizes are accepted.
    EXPECT_EQ(LineSizeRefusal(limit - 1, limit - 1), QString());
}

// AverageUnitCost is asked directly and no line is saved, so the cases all start from ten units
// worth 1,000. With add set, the line counts in its own direction, so an exit lowers units and
// value; without it the line is taken off, as (1,000 - 600) / (10 - 5) = 80.
TEST_F(StockDocumentTest, AverageUnitCostGloballyPerWarehouseAndAtZeroUnits)
{
    struct Case
    {
        const char* what;
        StockLine line;
        bool global;
        QString warehouse;
        bool add;
        double expected;
    };
    const Case cases[] = {
        {"global: 1,000 + 600 over 10 + 5", returnLine(5, 600, "GLOBAL", "01", kGroupAccount), true, "01", true,
         1600.0 / 15},
        {"per warehouse: 10 x 100 + 600 over 15", returnLine(5, 600), false, "01", true, 1600.0 / 15},
        {"taken off again", returnLine(5, 600), false, "01", false, 400.0 / 5},
        {"no stock row: the line's own cost", returnLine(5, 600, "LOCAL", "02"), false, "02", true, 120},
        {"the whole stock leaves: divisor 0", exitLine(10, 1000), false, "01", true, 0},
        {"global, divisor 0", exitLine(10, 1000, "GLOBAL", kGroupAccount), true, "01", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(document->AverageUnitCost(c.line, c.global, c.warehouse, c.add, context), c.expected)
            << c.what;
}

// Four units at 100 leave 6 units worth 600, in the next month's opening as well as in the closing
// balance. The average stays at 100 because units and value leave in proportion.
TEST_F(StockDocumentTest, AnExitTakesUnitsAndValueOutAtTheCostItLeavesAlone)
{
    StockLine line = exitLine(4, 400);
    document->SaveLine(*headers, line, exitRules(), kOffsetAccount, context);
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SANU04, SANV04, SANU12, SALDOU, SALDOV, VUCOSTO03, VUCOSTO04 "
                                 "FROM TBLINVHB WHERE CDGOINV = 'LOCAL'")),
              QStringLiteral("4|400|6|600|6|6|600|100|100"));
    // The offset line carries no item code and no quantities, only the value on the opposite side.
    // Its NRRGMVK of 1 matches the item line's, which is what ties the two together.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK, CANEMVI, CANSMVI, NRRGMVK FROM TBLKONTR WHERE "
                                 "CDGOINT = ''")),
              kOffsetAccount + QStringLiteral("|400|0|0|0|1"));
    EXPECT_EQ(row(QStringLiteral("SELECT NRRGMVK FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE LISTA = '01'")), QStringLiteral("125"))
        << "an exit changes no price";
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), QStringLiteral("400|400"));

    // The rest of the stock may leave; one unit more may not, and nothing of
    // the refused line is written.
    StockLine rest = exitLine(6, 600);
    // Four and six make exactly ten, the boundary of the stock check: reaching zero is allowed,
    // going below is not.
    document->SaveLine(*headers, rest, exitRules(), kOffsetAccount, context);
    EXPECT_EQ(stock(QStringLiteral("SALDOU")), 0);
    const QString before = everything();
    StockLine more = exitLine(1, 100);
    EXPECT_EQ(test::Refusal([&] { document->SaveLine(*headers, more, exitRules(), kOffsetAccount, context); }), QStringList{kAboveStockMessage});
    EXPECT_EQ(everything(), before);

    dialogs.clear();
    StockLine elsewhere = exitLine(1, 100);
    // Warehouse 02 has no stock row for the item at all, which gets a different message from too
    // little stock, with the warehouse code at its end.
    elsewhere.giving = QStringLiteral("02");
    EXPECT_EQ(test::Refusal([&] { document->SaveLine(*headers, elsewhere, exitRules(), kOffsetAccount, context); }), QStringList{kNoStockInWarehouseMessage + QStringLiteral("02")});
}

// Only a list whose base is a cost is recalculated. The new cost of 120 gives 120 / 0.80 = 150,
// and since December shows it too, the price is carried on to later months.
TEST_F(StockDocumentTest, PriceListsFollowTheCostOfBasesOneAndTwoOnly)
{
    // 10 units at 1,400 raise the warehouse cost from 100 to 2,400 / 20.
    StockLine line = returnLine(10, 1400);
    document->SaveLine(*headers, line, returnRules(), kOffsetAccount, context);
    EXPECT_EQ(stock(QStringLiteral("VUCOSTO03")), 120);
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03, VLRVTA12 FROM TBLINVLP WHERE LISTA = '01'")),
              QStringLiteral("150|150"));
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE LISTA = '02'")), QStringLiteral("100"))
        << "base 2 prices the calculated cost";
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE LISTA = '03'")), QStringLiteral("999"))
        << "a typed price stays";

    // A list row that cannot be written is told and skipped; the line stands.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_list"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLINVLP"), QStringLiteral("NEW.LISTA = '01'"));
    StockLine second = returnLine(10, 2000);
    // The failure comes back in the returned messages rather than as a refusal. The cost now is
    // 4,400 / 30, yet list 01 keeps its earlier 150, while the four rows counted below are two
    // item lines with their offsets.
    const RuleMessages told = document->SaveLine(*headers, second, returnRules(), kOffsetAccount, context);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().text.startsWith(kPriceListFailure));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("4"));
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE LISTA = '01'")), QStringLiteral("150"));
}

// Time key and description are identical in both offset lines, the latter because the name is cut
// to 32 characters. Only the pair number says which offset belongs to which item line.
TEST_F(StockDocumentTest, EachItemLineDeletesExactlyItsOwnOffsetLine)
{
    // Two lines of the item with the fifty-character name, saved with the
    // same time key, with offset values that tell them apart.
    StockLine first = exitLine(1, 100);
    StockLine second = exitLine(2, 200);
    document->SaveLine(*headers, first, exitRules(), kOffsetAccount, context);
    document->SaveLine(*headers, second, exitRules(), kOffsetAccount, context);
    EXPECT_EQ(first.pair, 1);
    EXPECT_EQ(second.pair, 2);
    EXPECT_EQ(row(QStringLiteral("SELECT DESCMVK, HORGMVK FROM TBLKONTR WHERE CDGOINT = '' AND NRRGMVK = 2")),
              kLongName.left(32) + QStringLiteral("|12345678"));

    // The copies are made after saving, so they carry their pair numbers. The count covers item
    // line and offset together, since both hold the same number.
    for (const StockLine& gone : {first, second}) {
        document->DeleteLine(*headers, gone, exitRules(), context);
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE NRRGMVK = ?"), {gone.pair}),
                  QStringLiteral("0"));
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), QStringLiteral("0|0"));
    // With no lines left in the document, numbering starts again at 1.
    EXPECT_EQ(NextLinePairNumber(ts.connection(), "15", "03", "100001"), 1);
}

// By the time the offset line is written, the item line and its postings may already be in the
// tables. Both must succeed or neither may stay.
TEST_F(StockDocumentTest, AnOffsetLineThatCannotBeSavedTakesItsItemLineBack)
{
    const QString before = everything();
    // The condition on an empty item code hits offset lines only, so the item line itself can
    // still be inserted.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_offset"), QStringLiteral("INSERT"), QStringLiteral("ZAV_T_TBLKONTR"), QStringLiteral("NEW.CDGOINT = ''"));
    StockLine line = exitLine(4, 400);
    const QStringList told =
        test::Refusal([&] { document->SaveLine(*headers, line, exitRules(), kOffsetAccount, context); });
    ASSERT_EQ(told.size(), 1);
    // Only the start is compared, because what follows the carriage return is further detail that
    // the test does not fix.
    EXPECT_TRUE(told.first().startsWith(kOffsetInsertFailure + QLatin1Char('\r')));
    EXPECT_EQ(everything(), before);
}

// FindItem accepts the scan code as well as the item code and answers with the item's code in both
// cases. A group heading is found like any other item, so a caller has to look at kind; an unknown
// code gives found as false. The global account comes from the item's group, not from the item
// row.
TEST_F(StockDocumentTest, AnItemIsFoundByCodeOrScanCode)
{
    EXPECT_EQ(document->FindItem(QStringLiteral("7701234")).code, QStringLiteral("LOCAL"));
    const StockItem global = document->FindItem(QStringLiteral("GLOBAL"));
    EXPECT_TRUE(global.globalCost);
    EXPECT_EQ(global.globalAccount, kGroupAccount);
    EXPECT_EQ(document->FindItem(QStringLiteral("GRUPO")).kind, QStringLiteral("G"));
    EXPECT_FALSE(document->FindItem(QStringLiteral("NADA")).found);
    EXPECT_EQ(document->WarehouseAccount(QStringLiteral("02")), QStringLiteral("14350102"));
}

// An item or account that was not found must be looked up again for the next line, or lines typed
// after creating it would stay without name and third party. Data that was found must not carry
// over to another document number.
TEST_F(StockDocumentTest, ADocumentsLinesSeekAMissingItemOrAccountAgainAndAnotherDocumentReadsAfresh)
{
    // Neither the item nor the offset account exists when the first line goes.
    const QString account = QStringLiteral("51059999");
    // The line is saved on an item that may not exist yet. Its third party is always filled, so
    // its absence from the offset line can only come from the offset account.
    auto save = [&](const QString& number) {
        StockLine line = returnLine(1, 50, QStringLiteral("NUEVO"));
        line.number = number;
        line.thirdParty = QStringLiteral("800123");
        document->SaveLine(*headers, line, returnRules(), account, context);
        return line.pair;
    };
    // The offset line's description (the item's name) and third party (kept
    // only when its account takes one).
    auto offset = [&](const QString& number, int pair) {
        return row(QStringLiteral("SELECT DESCMVK, NITBMVK FROM TBLKONTR WHERE CBTEMVK = ? AND NRRGMVK = ? AND "
                                  "CDGOINT = ''"),
                   {number, double(pair)});
    };
    const int first = save(QStringLiteral("100001"));
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                   QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR")},
                  {{"NUEVO", "ARANDELA", "D", false, "01"}});
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                   QStringLiteral("IFSECTA"), QStringLiteral("PAGTCTA")},
                  {{account, "GASTOS", "D", "0", true}});
    const int second = save(QStringLiteral("100001"));
    // The row exists but both columns are blank: without an item there is no name, and without an
    // account nothing says that a third party is taken.
    EXPECT_EQ(offset(QStringLiteral("100001"), first), QStringLiteral("|"));
    EXPECT_EQ(offset(QStringLiteral("100001"), second), QStringLiteral("ARANDELA|800123"));

    // The name changes by plain SQL, without the StockDocument object being told. The new name can
    // therefore show up only if document 100002 reads the item again.
    ts.store()->execute(QStringLiteral("UPDATE ") + ts.store()->schema(QStringLiteral("TBLINVCB"))->physical +
                        QStringLiteral(" SET DESCMIN = 'ARANDELA PLANA' WHERE CDGOINV = 'NUEVO'"));
    const int other = save(QStringLiteral("100002"));
    EXPECT_EQ(offset(QStringLiteral("100002"), other), QStringLiteral("ARANDELA PLANA|800123"));
}

// --- Two processes issuing the last units of one item ------------------------

const char* const kPeerFolder = "ZAV_STOCK_PEER_FOLDER";
// Two peers try twelve units against ten in stock, so both cannot succeed throughout and exactly
// two lines have to be refused.
constexpr int kIssuesPerPeer = 6;

// Run only as a child of the test below: issues one unit at a time from
// warehouse 01, each exit line a unit of work, and tells what happened.
TEST(StockDocumentPeer, DISABLED_IssuesOneUnitAtATime)
{
    const QString folder = qEnvironmentVariable(kPeerFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the two-process test";
    // No fixture picks the engine here: the one the whole run is on.
    test::TempStore::useEngine(test::TempStore::defaultEngine());
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    // Opens the parent's store through a connection of its own, so the two processes share nothing
    // but the database.
    connection.setConnectPath(folder);
    StockDocument document(&connection);
    data::Table headers(&connection);
    headers.setTableName(QStringLiteral("TBLKONDC"));
    headers.open();
    headers.first();
    PostingContext context;
    context.month = QStringLiteral("03");
    context.user = QStringLiteral("PEER");
    int saved = 0;
    QStringList told;
    // The lines are built anew on each pass, because a saved line keeps its pair number. A refusal
    // does not end the loop, so a peer makes its six attempts in any case.
    for (int i = 0; i < kIssuesPerPeer; ++i) {
        StockLine line;
        line.source = QStringLiteral("15");
        line.prefix = QStringLiteral("03");
        line.number = QStringLiteral("100001");
        line.date = QDate(2024, 3, 10);
        line.account = kWarehouseAccount;
        line.item = QStringLiteral("LOCAL");
        line.giving = QStringLiteral("01");
        line.quantityOut = 1;
        line.credit = 100;
        line.origin = QStringLiteral("15");
        // The counter is raised only when SaveLine returns normally; a refusal leaves the lambda
        // before that, and its messages are added to the list.
        told << test::Texts(test::RefusalMessages([&] {
            document.SaveLine(headers, line, {StockMove::Exit, false, false, true}, kOffsetAccount, context);
            ++saved;
        }));
    }
    // The parent parses this line by its exact form, "saved=", then " told=" with texts parted by
    // '|'. Changing it means changing the pattern in the parent test too.
    std::cout << "saved=" << saved << " told=" << (dialogs.texts() + told).join('|').toStdString() << std::endl;
}

// Checks that reading the stock and writing it back cannot interleave between processes. If both
// read the same balance and each took a unit from it, one issue would be lost, and the saved lines
// would no longer agree with the histories.
TEST_F(StockDocumentTest, TwoProcessesNeverIssueTheSameUnits)
{
    const QStringList outputs = test::RunPeerCopies(
        QStringLiteral("StockDocumentPeer.DISABLED_IssuesOneUnitAtATime"), 2,
        [&](int) -> QList<std::pair<QString, QString>> {
            return {{QLatin1String(kPeerFolder), ts.path()}};
        },
        5 * 60 * 1000);
    int saved = 0;
    int refusals = 0;
    for (const QString& output : outputs) {
        // The pattern stops at the line end, so other output of the child does not get in. A child
        // that died or skipped prints no such line, and its whole output is then shown with the
        // failure.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("saved=(\\d+) told=([^\\n]*)")).match(output);
        ASSERT_TRUE(m.hasMatch()) << output.toStdString();
        saved += m.captured(1).toInt();
        // Empty parts are skipped because a peer without refusals prints nothing after "told=",
        // which would otherwise count as one. Any text except the stock refusal, such as a
        // database error from a collision, fails the test.
        for (const QString& told : m.captured(2).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            EXPECT_EQ(told, kAboveStockMessage);
            ++refusals;
        }
    }
    // Ten units in stock: ten lines stand, the other two were refused, and
    // the stock ends at zero, never below.
    EXPECT_EQ(saved, 10);
    EXPECT_EQ(refusals, 2 * kIssuesPerPeer - 10);
    EXPECT_EQ(stock(QStringLiteral("SALDOU")), 0);
    // The issued units are checked as well as the closing balance, so the ten saved lines must all
    // have reached the March column.
    EXPECT_EQ(stock(QStringLiteral("MCRU03")), 10);
    // Ten item lines with ten offset lines; the refused lines left no rows.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("20"));
}

} // namespace

} // namespace stock_document_test
