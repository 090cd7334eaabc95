// Opening stock per item and warehouse: the checks of a warehouse row, its
// carry to the later months and into the account's row of the item, the
// month unit costs, the item's average cost and its price lists, and a save
// or delete that stands or falls with the account's row.
#include "ledger/rules/OpeningStock.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"
#include "support/WriteRefusal.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace zav::opening_stock_test {
namespace {

using namespace OpeningStock;
using test::companyTables;

// The fixture maps this account to warehouse 01 in TBLPARWH and makes it the context's account, so
// rows of LOCAL in warehouse 01 pass the account check without further setup.
const QString kWarehouseAccount = QStringLiteral("14350102"); // warehouse 01's own stock
// Set as the account of group G1 in TBLPARIN. GLOBAL belongs to that group, so its tests must
// switch the context to this account before they save.
const QString kGroupAccount = QStringLiteral("14350101");     // group G1's own stock

// Two-digit month suffix of the monthly columns: mm(5) is "05", so "SANU" + mm(5) names SANU05.
// Without the leading zero, months 1 to 9 would name columns that do not match.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Runs the opening stock rules against a temporary store holding two detail items, one costed per
// warehouse and one costed globally, and one group item. The helpers save() and removeRow() replay
// the page's sequence: check first, then write the warehouse row and its effects on the account in
// one unit of work. Tests steer them through the shared context (account, first month, working
// month) and then read the tables back with plain SQL, so what is asserted is what was stored, not
// what the record object held.
class OpeningStockTest : public ::testing::Test
{
protected:
    OpeningStockTest()
    {
        // gParams is global to the process. It is copied before the lines below change it and put
        // back by the destructor, so the settings of this fixture do not leak into the next test.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        // Warehouse 02 gets an account of its own, 14350103. Saving LOCAL there while the context
        // stays on 14350102 is what triggers the warehouse account refusal.
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA")},
                      {{"01", kWarehouseAccount}, {"02", "14350103"}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                      {{"G1", kGroupAccount}});
        // LOCAL is costed per warehouse; GLOBAL once for all warehouses, in
        // its group's account.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                       QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR")},
                      {{"LOCAL", "TORNILLO", "D", false, "G1"},
                       {"GLOBAL", "TUERCA", "D", true, "G1"},
                       {"GRUPO", "FERRETERIA", "G", false, "G1"}});
        // The default account suits LOCAL in warehouse 01. For GLOBAL it is the wrong one on
        // purpose: the refusal tests rely on that.
        context.account = kWarehouseAccount;
        // Ceiling for the total of the account's items: 4400 of others plus 600 typed reaches 5000
        // and fits, 4400.01 plus 600 does not.
        context.accountOpening = 5000;
        context.firstMonth = 1;
        context.sessionMonth = 1;
        context.valueDecimals = 2;
        context.userName = QStringLiteral("ANA");
    }
    ~OpeningStockTest() override { gParams = saved; }

    // First column of the first row, or the text "no row" when the query finds nothing. The
    // numeric helpers below turn that text into 0, so a test that must know a row exists also
    // checks rowCount() or a figure other than zero.
    QVariant read(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
    }
    // The column name is put into the text because SQL cannot bind an identifier; item and
    // warehouse are bound as values.
    double warehouseColumn(const QString& item, const QString& column, const QString& warehouse = "01")
    {
        return read(QStringLiteral("SELECT %1 FROM TBLINVHB WHERE CDGOINV = ? AND BDGAMIN = ?").arg(column),
                    {item, warehouse})
            .toDouble();
    }
    // Same reading as warehouseColumn(), but on TBLINVHI, whose rows are found by account and item
    // instead of item and warehouse.
    double accountColumn(const QString& item, const QString& column, const QString& account = kWarehouseAccount)
    {
        return read(QStringLiteral("SELECT %1 FROM TBLINVHI WHERE CDGOCTA = ? AND CDGOINV = ?").arg(column),
                    {account, item})
            .toDouble();
    }
    int rowCount(const QString& table) { return read(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    // Saves a warehouse row the way the page does: the entry starts (edit or
    // insert, the snapshot of the row), the figures are typed, the checks
    // and carry run, and the row is written with its effects in one unit.
    PrepareResult save(const QString& item, const QString& warehouse, double units, double value,
                       double othersTotal = 0.0)
    {
        auto rows = ts.openTable(QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
        // Stays at its default for a new row. For an existing row it takes the stored figures, and
        // the change passed on to the account is measured from it.
        OpeningSnapshot before;
        if (rows->findKey({item, warehouse})) {
            rows->edit();
            // Must come before the new figures are set below, since it reads the same record.
            // Taken later, it would see 8 units instead of the stored 10, and the change of -2
            // would be lost.
            before = SnapshotOf(*rows, context.firstMonth);
        } else {
            rows->append();
            rows->fieldByName(QStringLiteral("CDGOINV"))->setValue(item);
            rows->fieldByName(QStringLiteral("BDGAMIN"))->setValue(warehouse);
        }
        // Just the first month's two columns are typed. The figures of the later months, which the
        // tests check, come from the carry.
        rows->fieldByName(QStringLiteral("SANU") + mm(context.firstMonth))->setAsFloat(units);
        rows->fieldByName(QStringLiteral("SANV") + mm(context.firstMonth))->setAsFloat(value);
        // Runs on the record while it is still being edited, before the post, so a refusal can
        // drop it and an accepted row is posted with what the preparation put into it.
        const PrepareResult result = PrepareWarehouseOpening(ts.connection(), *rows, before, othersTotal, context);
        if (!result.refusal.isEmpty()) {
            // Drops the pending insert or edit. Nothing has been posted yet, so a refused save
            // leaves both tables as they were.
            rows->cancel();
            return result;
        }
        // The row and its effects share one unit: if the account's row cannot be written, the post
        // of the warehouse row is undone with it. The account receives the change in units and
        // value, not the new figures, because its row can hold stock of other warehouses.
        data::UnitOfWork::run(*ts.store(), [&] {
            rows->post();
            WriteWarehouseOpeningEffects(ts.connection(), context, item, result.globalCost, result.deltaUnits,
                                         result.deltaValue);
        });
        return result;
    }
    // Returns the refusal, or an empty string once the row is gone. The check comes first and
    // outside the unit of work, so a refused delete has written nothing.
    QString removeRow(const QString& item, const QString& warehouse)
    {
        auto rows = ts.openTable(QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
        // Gives back a text that matches neither an empty result nor a refusal, so a test naming a
        // wrong key fails instead of passing as a delete.
        if (!rows->findKey({item, warehouse}))
            return QStringLiteral("no row");
        const QString refusal = DeleteRefusal(ts.connection(), *rows, context.account);
        if (!refusal.isEmpty())
            return refusal;
        const ItemFacts facts = ItemFactsOf(ts.connection(), item);
        // Read while the record still exists: its units and value are the amounts to take out of
        // the account, for instance 10 and 1000.
        const OpeningSnapshot row = SnapshotOf(*rows, context.firstMonth);
        data::UnitOfWork::run(*ts.store(), [&] {
            // Effects and delete stand or fall together. Were they in separate units, a failure
            // between them could leave the account without stock that the warehouse row still
            // shows.
            WriteWarehouseRemovalEffects(ts.connection(), context, item, facts.globalCost, row.units, row.value);
            rows->deleteRecord();
        });
        return {};
    }

    // Copy of gParams as it was before the test; the destructor writes it back.
    Parametros saved;
    // Collects the texts of dialogs. Several tests end by expecting it to be empty, which shows
    // that the rules reported nothing on the side.
    test::ScriptedDialogs dialogs;
    // A member is built before the constructor's body runs, so the tables exist when the rows are
    // inserted there. The tests' own UPDATE and DELETE statements name the ZAV_T_ tables, while
    // their queries use the names without that prefix.
    test::TempStore ts{companyTables({"TBLINVHB", "TBLINVHI", "TBLINVCB", "TBLINVLP", "TBLPARIN", "TBLPARWH"})};
    // Passed to the rules on each call, so a test can change the account or a month between two
    // saves and the next call sees it.
    StockContext context;
};

// Covers a year that starts in January and one whose first month is July. With July, months 1 to 6
// must stay at zero while 7 to 12 carry 10 units, 1000 of value and a unit cost of 1000 / 10 =
// 100.
TEST_F(OpeningStockTest, FirstEntryCarriesToEveryLaterMonthAndIntoTheAccountsRow)
{
    for (int first : {1, 7}) {
        SCOPED_TRACE(first);
        context.firstMonth = first;
        // Both tables are emptied so that the second round is an insert again. Otherwise it would
        // edit January's row and find 10 units already standing in months 1 to 6.
        ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLINVHB"));
        ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLINVHI"));
        const PrepareResult result = save(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, 1000);
        ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        // No total of other rows is passed, so the total is this row's 1000 alone.
        EXPECT_EQ(result.total, 1000);
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(m);
            const double units = m < first ? 0 : 10;
            const double value = m < first ? 0 : 1000;
            const double cost = m < first ? 0 : 100;
            EXPECT_EQ(warehouseColumn("LOCAL", "SANU" + mm(m)), units);
            EXPECT_EQ(warehouseColumn("LOCAL", "SANV" + mm(m)), value);
            EXPECT_EQ(warehouseColumn("LOCAL", "VUCOSTO" + mm(m)), cost);
            EXPECT_EQ(accountColumn("LOCAL", "SANU" + mm(m)), units);
            EXPECT_EQ(accountColumn("LOCAL", "SANV" + mm(m)), value);
            EXPECT_EQ(accountColumn("LOCAL", "VUCS" + mm(m)), cost);
        }
        for (const char* balance : {"SALDOU", "SALDOV"}) {
            // The comparison with QLatin1String is by content, not by pointer. Units are expected
            // in SALDOU and value in SALDOV, in both tables.
            EXPECT_EQ(warehouseColumn("LOCAL", balance), balance == QLatin1String("SALDOU") ? 10 : 1000);
            EXPECT_EQ(accountColumn("LOCAL", balance), balance == QLatin1String("SALDOU") ? 10 : 1000);
        }
        // The column name is quoted because user is a reserved word in SQL. The context and
        // gParams both carry ANA.
        EXPECT_EQ(read(QStringLiteral("SELECT \"user\" FROM TBLINVHI")).toString(), QStringLiteral("ANA"));
    }
}

// Follows one edit from 10 units and 1000 to 8 and 900, with a May purchase in between that must
// survive it.
TEST_F(OpeningStockTest, EditMovesEveryLaterMonthByTheChangeInBothTables)
{
    ASSERT_TRUE(save(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, 1000).refusal.isEmpty());
    // A purchase of the year already in May: the edit must move the month,
    // not overwrite it.
    for (const char* table : {"ZAV_T_TBLINVHB", "ZAV_T_TBLINVHI"})
        ts.store()->execute(
            QStringLiteral("UPDATE %1 SET SANU05 = SANU05 + 5, SANV05 = SANV05 + 600, SALDOU = SALDOU + 5, "
                           "SALDOV = SALDOV + 600")
                .arg(QLatin1String(table)));

    const PrepareResult result = save(QStringLiteral("LOCAL"), QStringLiteral("01"), 8, 900);
    ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
    // New figures less the snapshot: 8 - 10 = -2 units and 900 - 1000 = -100 of value.
    EXPECT_EQ(result.deltaUnits, -2);
    EXPECT_EQ(result.deltaValue, -100);
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        // May keeps its purchase: 15 - 2 = 13 units and 1600 - 100 = 1500. Overwriting the month
        // with the opening would give 8 and 900 there too.
        const double units = m == 5 ? 13 : 8;
        const double value = m == 5 ? 1500 : 900;
        EXPECT_EQ(warehouseColumn("LOCAL", "SANU" + mm(m)), units);
        EXPECT_EQ(warehouseColumn("LOCAL", "SANV" + mm(m)), value);
        EXPECT_EQ(accountColumn("LOCAL", "SANU" + mm(m)), units);
        EXPECT_EQ(accountColumn("LOCAL", "SANV" + mm(m)), value);
    }
    // The unit cost is worked out again from the moved figures: 1500 / 13 = 115.3846, rounded to
    // 115.38.
    EXPECT_EQ(warehouseColumn("LOCAL", "VUCOSTO05"), 115.38);
    EXPECT_EQ(accountColumn("LOCAL", "VUCS05"), 115.38);
    EXPECT_EQ(warehouseColumn("LOCAL", "SALDOU"), 13);
    EXPECT_EQ(accountColumn("LOCAL", "SALDOV"), 1500);
    // December's cost comes from the balance, not from December's own columns. SALDOV / SALDOU is
    // 1500 / 13 = 115.38, whereas SANV12 / SANU12 would be 900 / 8 = 112.50.
    EXPECT_EQ(warehouseColumn("LOCAL", "VUCOSTO12"), 115.38);
    // The edit updated the account's existing row and did not add a second one for the same item.
    EXPECT_EQ(rowCount("TBLINVHI"), 1);
}

// Each case breaks one check and expects its exact message. The row counts are taken after the
// whole loop, so a write by one of the refused saves would show up there.
TEST_F(OpeningStockTest, RefusedRowsWriteNothing)
{
    struct Case
    {
        const char* item;
        const char* warehouse;
        double units;
        double value;
        // Handed to save() as the total of the other rows, to which the typed value is added
        // before the comparison with the account's opening.
        double others;
        const char* message;
    };
    // GRUPO is in the item table but is of type "G", and gets the same message as an unknown item.
    // GLOBAL fails because the context holds warehouse 01's account, not its group's. The last
    // case adds up to 5000.01 against an opening of 5000.
    const Case cases[] = {
        {"", "01", 1, 1, 0, "Artículo de inventario requerido"},
        {"LOCAL", "", 1, 1, 0, "Bodega requerida"},
        {"NADA", "01", 1, 1, 0, "El artículo NADA no existe"},
        {"GRUPO", "01", 1, 1, 0, "El artículo GRUPO no existe"},
        {"GLOBAL", "01", 1, 1, 0, "La cuenta no corresponde a la definida para el artículo"},
        {"LOCAL", "02", 1, 1, 0, "La cuenta no corresponde a la definida para esta bodega"},
        {"LOCAL", "01", 1, -1, 0, "El saldo no puede ser negativo"},
        {"LOCAL", "01", -1, 100, 0, "La cantidad no puede ser negativa"},
        {"LOCAL", "01", 1, 600, 4400.01, "Total excede al saldo de la cuenta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const PrepareResult result = save(c.item, c.warehouse, c.units, c.value, c.others);
        // The messages hold accented letters, so the literals are decoded as UTF-8 before the
        // comparison.
        EXPECT_EQ(result.refusal, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(rowCount("TBLINVHB"), 0);
    EXPECT_EQ(rowCount("TBLINVHI"), 0);
    // Exactly the account's opening fits.
    EXPECT_TRUE(save(QStringLiteral("LOCAL"), QStringLiteral("01"), 1, 600, 4400).refusal.isEmpty());
}

// An opening of 500 with no units is legitimate. The value still carries to the later months, and
// the unit cost is 0 rather than the result of a division by zero, in the warehouse and in the
// account.
TEST_F(OpeningStockTest, ValueWithoutUnitsIsAcceptedWithoutUnitCost)
{
    const PrepareResult result = save(QStringLiteral("LOCAL"), QStringLiteral("01"), 0, 500);
    ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
    EXPECT_EQ(warehouseColumn("LOCAL", "SANV06"), 500);
    for (int m = 1; m <= 12; ++m) {
        // No filter is needed, since the single save left one row in each table.
        EXPECT_EQ(read(QStringLiteral("SELECT VUCOSTO%1 FROM TBLINVHB").arg(mm(m))).toDouble(), 0) << m;
        EXPECT_EQ(read(QStringLiteral("SELECT VUCS%1 FROM TBLINVHI").arg(mm(m))).toDouble(), 0) << m;
    }
    // The arguments are value, units and decimals, in that order.
    EXPECT_EQ(UnitCostOf(500, 0, 2), 0);
}

// The quotients 2.125, 2.375, 2.5, 3.5 and -1.5 are exact in binary, so they are true ties.
// Rounding half away from zero would give 2.13 for the first and 3 for 5 / 2, and fail here.
TEST_F(OpeningStockTest, UnitCostRoundsHalfToEven)
{
    // Ties go to the even neighbour, up or down.
    EXPECT_EQ(UnitCostOf(4.25, 2, 2), 2.12);
    EXPECT_EQ(UnitCostOf(2.375, 1, 2), 2.38);
    // Not a tie: 333.333... simply goes to the nearer value.
    EXPECT_EQ(UnitCostOf(1000, 3, 2), 333.33);
    EXPECT_EQ(UnitCostOf(5, 2, 0), 2);
    EXPECT_EQ(UnitCostOf(7, 2, 0), 4);
    EXPECT_EQ(UnitCostOf(-3, 2, 0), -2);
}

// For an item costed once for all warehouses, the warehouse row carries no monthly unit cost up to
// November; the cost stands in the account's row. The item's average is then checked against a
// second account and at the end of the year.
TEST_F(OpeningStockTest, GlobalCostItemKeepsItsCostsInTheAccountAndAveragesOverEveryAccount)
{
    // Must precede the save: with warehouse 01's account, the item would be refused.
    context.account = kGroupAccount;
    ASSERT_TRUE(save(QStringLiteral("GLOBAL"), QStringLiteral("01"), 10, 1000).refusal.isEmpty());
    for (int m = 1; m <= 11; ++m)
        EXPECT_EQ(read(QStringLiteral("SELECT VUCOSTO%1 FROM TBLINVHB").arg(mm(m))).toDouble(), 0) << m;
    EXPECT_EQ(warehouseColumn("GLOBAL", "VUCOSTO12"), 100) << "December follows the balance for every item";
    EXPECT_EQ(accountColumn("GLOBAL", "VUCS01", kGroupAccount), 100);
    // The save itself already writes the average: 1000 / 10 = 100, from the one account that holds
    // the item so far.
    EXPECT_EQ(read(QStringLiteral("SELECT VUCSMIN FROM TBLINVCB WHERE CDGOINV = 'GLOBAL'")).toDouble(), 100);

    // The average sums the month after the working month over every
    // account; December (and the closing period) stay on December.
    ts.insertRows(QStringLiteral("TBLINVHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("SANU06"),
                   QStringLiteral("SANV06"), QStringLiteral("SANU12"), QStringLiteral("SANV12")},
                  {{"14351001", "GLOBAL", 10.0, 1400.0, 20.0, 4000.0}});
    // Month 06: 10 + 10 units worth 1000 + 1400; month 12: 10 + 20 worth 1000 + 4000.
    const std::pair<int, double> cases[] = {{5, 120.0}, {11, 5000.0 / 30}, {12, 5000.0 / 30}, {13, 5000.0 / 30}};
    // Working month 5 reads the columns of month 06: 2400 / 20 = 120. Months 11, 12 and 13 all
    // read those of month 12, 5000 / 30, so there is no step past December.
    for (auto [month, expected] : cases) {
        SCOPED_TRACE(month);
        data::UnitOfWork::run(*ts.store(), [&] { RecomputeItemAverageCost(ts.connection(), "GLOBAL", month); });
        // The average is stored without rounding to the value decimals: 166.67 would not equal
        // 5000 / 30.
        EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT VUCSMIN FROM TBLINVCB WHERE CDGOINV = 'GLOBAL'")).toDouble(),
                         expected);
    }
    // No units: nothing written.
    ts.store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVHI SET SANU03 = 0"));
    // Working month 2 reads month 03, whose units were just set to zero in both accounts. The
    // average of the last case, 5000 / 30, must therefore still be there.
    data::UnitOfWork::run(*ts.store(), [&] { RecomputeItemAverageCost(ts.connection(), "GLOBAL", 2); });
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT VUCSMIN FROM TBLINVCB WHERE CDGOINV = 'GLOBAL'")).toDouble(),
                     5000.0 / 30.0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// The margin is a share of the sale price, not an increase on the cost. The cost is 800 / 10 = 80,
// so margin 20 gives 80 / (1 - 0.20) = 100 and margin 50 gives 80 / 0.50 = 160.
TEST_F(OpeningStockTest, PriceListsFollowTheWorkingMonthsCost)
{
    // Selects the month whose margin and price columns are used, here MARGEN03 and VLRVTA03.
    context.sessionMonth = 3;
    // The four lists differ in base and margin. The last has margin 100, for which the formula
    // would divide by zero; it is expected to give the plain cost, 80.
    ts.insertRows(QStringLiteral("TBLINVLP"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"),
                   QStringLiteral("BASE"), QStringLiteral("MARGEN03"), QStringLiteral("VLRVTA03")},
                  {{"LOCAL", "01", "01", "1", 20.0, 0.0},
                   {"LOCAL", "01", "02", "", 50.0, 0.0},
                   {"LOCAL", "01", "03", "3", 10.0, 77.0},
                   {"LOCAL", "01", "04", "1", 100.0, 0.0}});
    // The save comes first because the price lists are computed from the costs it stores.
    ASSERT_TRUE(save(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, 800).refusal.isEmpty());
    EXPECT_TRUE(RecomputeItemPriceList(ts.connection(), context, QStringLiteral("LOCAL")).isEmpty());
    // The list code alone finds the row, since the four rows carry different codes.
    auto sale = [&](const char* list, int month) {
        return read(QStringLiteral("SELECT VLRVTA%1 FROM TBLINVLP WHERE LISTA = ?").arg(mm(month)), {list}).toDouble();
    };
    EXPECT_EQ(sale("01", 3), 100);
    EXPECT_EQ(sale("02", 3), 160) << "an empty base is the average cost";
    EXPECT_EQ(sale("03", 3), 77) << "a fixed price is kept";
    EXPECT_EQ(sale("04", 3), 80) << "margin 100 leaves the cost";
    EXPECT_EQ(sale("01", 12), 100) << "the later months follow";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// A row entered whole (an installation's openings loaded from a file) is
// checked and written as the page checks and writes one typed there, its
// price lists following; a refused one writes nothing.
TEST_F(OpeningStockTest, ARowEnteredWholeIsWrittenAsThePageWritesItOrNotAtAll)
{
    // The context's working month is 1 here, so the margin is given in MARGEN01 and the price is
    // expected in VLRVTA01.
    ts.insertRows(QStringLiteral("TBLINVLP"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"),
                   QStringLiteral("BASE"), QStringLiteral("MARGEN01"), QStringLiteral("VLRVTA01")},
                  {{"LOCAL", "01", "01", "1", 20.0, 0.0}});
    // Receives the messages about price list rows. It stays empty here, which shows that the list
    // was updated without an error; the refused calls below leave the argument out.
    RuleMessages priceLists;
    EXPECT_TRUE(EnterWarehouseOpening(ts.connection(), context, QStringLiteral("LOCAL"), QStringLiteral("01"), 10,
                                      1000, &priceLists)
                    .isEmpty());
    EXPECT_TRUE(priceLists.isEmpty());
    for (const char* column : {"SANU01", "SANU07", "SALDOU"}) {
        EXPECT_EQ(warehouseColumn("LOCAL", column), 10) << column;
        EXPECT_EQ(accountColumn("LOCAL", column), 10) << column;
    }
    EXPECT_EQ(warehouseColumn("LOCAL", "VUCOSTO01"), 100);
    EXPECT_EQ(accountColumn("LOCAL", "SANV12"), 1000);
    // Cost 1000 / 10 = 100 with margin 20: 100 / (1 - 0.20) = 125.
    EXPECT_EQ(read(QStringLiteral("SELECT VLRVTA01 FROM TBLINVLP")).toDouble(), 125);

    // The first case repeats the key just entered. Unlike save(), which edits an existing row,
    // entering a row whole refuses it as a duplicate and leaves the stored figures alone.
    const struct
    {
        const char* item;
        const char* warehouse;
        double value;
        QString refusal;
    } refused[] = {
        {"LOCAL", "01", 100, QStringLiteral("Registro ya existe")},
        {"LOCAL", "02", 100, QStringLiteral("La cuenta no corresponde a la definida para esta bodega")},
        {"GLOBAL", "01", 100, QStringLiteral("La cuenta no corresponde a la definida para el artículo")},
        {"NADA", "01", 100, QStringLiteral("El artículo NADA no existe")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.item);
        EXPECT_EQ(EnterWarehouseOpening(ts.connection(), context, QString::fromLatin1(r.item),
                                        QString::fromLatin1(r.warehouse), 1, r.value),
                  r.refusal);
    }
    // 4.500 more would put the account's items above its opening of 5.000.
    context.accountOpening = 5000;
    // A new item is needed because LOCAL already has its row in warehouse 01 and would be refused
    // as a duplicate before the total mattered.
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("TIPOMIN"), QStringLiteral("TPCSMIN"),
                   QStringLiteral("CDGOPAR")},
                  {{"OTRO", "D", false, "G1"}});
    // No total of other rows is passed: the rule finds LOCAL's 1000 by itself, and 1000 + 4500 =
    // 5500 exceeds 5000.
    EXPECT_EQ(EnterWarehouseOpening(ts.connection(), context, QStringLiteral("OTRO"), QStringLiteral("01"), 1, 4500),
              QStringLiteral("Total excede al saldo de la cuenta"));
    // One row in each table, both from the accepted entry at the start.
    EXPECT_EQ(rowCount(QStringLiteral("TBLINVHB")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("TBLINVHI")), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// One list row that fails does not stop the others: its message is returned, and the next list
// still gets its price.
TEST_F(OpeningStockTest, PriceListRowThatCannotBeWrittenIsReportedAndSkipped)
{
    context.sessionMonth = 3;
    ts.insertRows(QStringLiteral("TBLINVLP"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"),
                   QStringLiteral("BASE"), QStringLiteral("MARGEN03")},
                  {{"LOCAL", "01", "01", "1", 20.0}, {"LOCAL", "01", "02", "1", 20.0}});
    ASSERT_TRUE(save(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, 800).refusal.isEmpty());
    // Makes updates of list 01 fail and leaves list 02 writable. It is set after the save, so that
    // the stock is in place and just the price lists are affected.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_list"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLINVLP"), QStringLiteral("OLD.LISTA = '01'"));
    const RuleMessages failed = RecomputeItemPriceList(ts.connection(), context, QStringLiteral("LOCAL"));
    ASSERT_EQ(failed.size(), 1);
    // Compares the heading up to the line break alone; the text after it is left open.
    EXPECT_TRUE(failed.first().text.startsWith(QStringLiteral("Error actualizando Lista de precios\r")));
    // List 02 is still written: 80 / (1 - 0.20) = 100.
    EXPECT_EQ(read(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP WHERE LISTA = '02'")).toDouble(), 100);
}

// Shows that the two tables move together. The warehouse row is posted first and the account's
// update then fails, so the old figures can be found afterwards just because the unit of work
// undid the post.
TEST_F(OpeningStockTest, FailedAccountCarryLeavesTheWarehouseRowAsItWas)
{
    // Creates the account's row, so the second save has to update it and meets the refusal set
    // below, which is for UPDATE.
    ASSERT_TRUE(save(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, 1000).refusal.isEmpty());
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_stock"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLINVHI"));
    const QStringList told = test::Refusal([&] { save(QStringLiteral("LOCAL"), QStringLiteral("01"), 8, 900); });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Error Actualizando Histórico de Inventario\r")));
    // The cause of the failure is passed on after the heading.
    EXPECT_TRUE(told.first().contains(QStringLiteral("disco lleno")));
    // The first save's 10 and 1000, not the 8 and 900 of the failed one, in the first month, a
    // later month and the balance.
    EXPECT_EQ(warehouseColumn("LOCAL", "SANU01"), 10);
    EXPECT_EQ(warehouseColumn("LOCAL", "SANV07"), 1000);
    EXPECT_EQ(warehouseColumn("LOCAL", "SALDOV"), 1000);
    EXPECT_EQ(accountColumn("LOCAL", "SANV01"), 1000);
}

// Walks through two refusals and then a delete that is accepted, with a second item in another
// account as a witness that the other row is left alone.
TEST_F(OpeningStockTest, DeleteTakesTheRowOutOfTheAccountUnlessItMustStay)
{
    ASSERT_TRUE(save(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, 1000).refusal.isEmpty());
    context.account = kGroupAccount;
    // GLOBAL is saved under its group's account. Back on warehouse 01's account, its delete is
    // refused for the same reason a save would be.
    ASSERT_TRUE(save(QStringLiteral("GLOBAL"), QStringLiteral("01"), 4, 400).refusal.isEmpty());

    // The account check of the save applies to the delete.
    context.account = kWarehouseAccount;
    EXPECT_EQ(removeRow(QStringLiteral("GLOBAL"), QStringLiteral("01")),
              QStringLiteral("La cuenta no corresponde a la definida para el artículo"));

    // A row with movements of the year would lose them.
    ts.store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVHB SET MCRU04 = 1 WHERE CDGOINV = 'LOCAL'"));
    EXPECT_EQ(removeRow(QStringLiteral("LOCAL"), QStringLiteral("01")),
              QStringLiteral("El artículo tiene movimientos en esta bodega y no puede ser borrado"));
    // Both refused deletes left their rows in place.
    EXPECT_EQ(rowCount("TBLINVHB"), 2);

    // Clears the movement again. That column alone stood in the way, so the same call now
    // succeeds.
    ts.store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVHB SET MCRU04 = 0 WHERE CDGOINV = 'LOCAL'"));
    EXPECT_EQ(removeRow(QStringLiteral("LOCAL"), QStringLiteral("01")), QString());
    EXPECT_EQ(rowCount("TBLINVHB"), 1);
    // The account loses exactly what the row held, 10 - 10 and 1000 - 1000, in the first month, in
    // a later one and in the balances.
    for (const char* column : {"SANU01", "SANV01", "SANV09", "SALDOU", "SALDOV"})
        EXPECT_EQ(accountColumn("LOCAL", column), 0) << column;
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

} // namespace
} // namespace zav
