// Item formulas on a small company-year: P made of 2 A and 0.5 B plus a
// labour cost of 10 per unit; A has 8 units worth 40 (cost 5) and B 10
// units worth 200 (cost 20) in warehouse 01, P 2 units worth 60; all
// costed per warehouse.
#include "inventory/rules/ItemFormulas.h"

#include "frame/core/SilentAbort.h"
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

namespace item_formulas_test {

using namespace zav;
using test::companyTables;

namespace {

// Account of both warehouses; lines of items costed per warehouse are posted to it.
const QString kWarehouseAccount = QStringLiteral("14350101");
// Account of group 01, where the report test puts the cost of the globally costed item G.
const QString kGroupAccount = QStringLiteral("14350501");
// Asks for no cost centre, so a generated line on it can be saved.
const QString kLabour = QStringLiteral("72050501");
const QString kOverheads = QStringLiteral("73050501"); // demands a cost centre

// Column names carry two digits, so 3 must become "03"; 12 stays as it is.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

class ItemFormulasTest : public ::testing::Test
{
protected:
    ItemFormulasTest()
    {
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA"), QStringLiteral("IFCCTO")},
                      {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3", false},
                       {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3", false},
                       {kLabour, "MANO DE OBRA", "D", "0", false},
                       {kOverheads, "GASTOS GENERALES", "D", "0", true}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA")},
                      {{"01", kWarehouseAccount}, {"02", kWarehouseAccount}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                      {{"01", kGroupAccount}});
        // A is the only item with a scan code, G the only one costed globally and GRUPO the only
        // group; the tests on rows and refusals depend on these differences.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                       QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR"), QStringLiteral("PLUPMIN"),
                       QStringLiteral("UDALMIN")},
                      {{"P", "PRODUCTO", "D", false, "01", "", "UN"},
                       {"A", "HARINA", "D", false, "01", "770001", "KG"},
                       {"B", "AZUCAR", "D", false, "01", "", "KG"},
                       {"G", "GLOBAL", "D", true, "01", "", "UN"},
                       {"GRUPO", "GRUPO", "G", false, "01", "", ""}});
        // Units x cost gives the value in each case: 8 x 5 = 40, 10 x 20 = 200, 2 x 30 = 60.
        stock("A", 8, 40, 5);
        stock("B", 10, 200, 20);
        stock("P", 2, 60, 30);
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")},
                      {{kWarehouseAccount}, {kLabour}, {kOverheads}});
        // The counter of source 17 stands at 41 in month 3, so the first document takes 42 and is
        // found below as 100042.
        ts.insertRows(QStringLiteral("TBLFTEHI"),
                      {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")}, {{"17", 3, 41.0}});
        // Quantities and costs are per unit of P; a document multiplies them by the planned
        // quantity.
        formula("P", {{"A", 2}, {"B", 0.5}}, {{kLabour, 10, "C"}});
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        counters = ts.openTable(QStringLiteral("TBLFTEHI"));
        // Month and period have to agree with each other and with the 10 March date of header().
        context.month = QStringLiteral("03");
        context.user = QStringLiteral("ANA");
        context.periodStart = QDate(2024, 3, 1);
        context.periodEnd = QDate(2024, 3, 31);
        document = std::make_unique<Transformation>(&ts.connection());
        formulas = std::make_unique<ItemFormulas>(&ts.connection());
    }
    // An unexpected refusal shows up in a failed test only as missing rows, so the texts told to
    // the user are printed along with it.
    ~ItemFormulasTest() override
    {
        if (::testing::Test::HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
    }

    // The item's rows in warehouse 01 and at the warehouse's account, the
    // same closing stock every month.
    void stock(const char* item, double units, double value, double cost)
    {
        // Names and values are matched by position, so each column added to a name list needs its
        // value added to the matching value list at the same point.
        QStringList byWarehouse{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")};
        QStringList byAccount{QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV")};
        QVariantList w{QString::fromLatin1(item), QStringLiteral("01")};
        QVariantList a{kWarehouseAccount, QString::fromLatin1(item)};
        // The stock at the end of a month is kept as the next month's opening, so January to
        // November fill columns 02 to 12, and December goes to SALDOU and SALDOV after the loop.
        for (int m = 2; m <= 12; ++m) {
            byWarehouse << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
            byAccount << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
            w << units << value;
            a << units << value;
        }
        byWarehouse << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
        byAccount << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
        w << units << value;
        a << units << value;
        // Costs belong to the month itself and so run from 01 to 12.
        for (int m = 1; m <= 12; ++m) {
            byWarehouse << QStringLiteral("VUCOSTO") + mm(m);
            byAccount << QStringLiteral("VUCS") + mm(m);
            w << cost;
            a << cost;
        }
        ts.insertRows(QStringLiteral("TBLINVHB"), byWarehouse, {w});
        ts.insertRows(QStringLiteral("TBLINVHI"), byAccount, {a});
    }

    // One cost row of a formula: its value is per unit made, and its side, debit or credit, is
    // stored just as given, in upper or lower case.
    struct Cost
    {
        QString account;
        double value;
        const char* side;
    };
    // Both kinds of row share TBLINVFM: a component row fills CDGFINV, a cost row fills CDGOCTA
    // and DBCRMIN. CANFMIN holds the quantity of the first and the value of the second. Components
    // go in before costs, one by one in the order given.
    void formula(const char* item, const QList<std::pair<const char*, double>>& components, const QList<Cost>& costs)
    {
        for (const auto& [component, quantity] : components)
            ts.insertRows(QStringLiteral("TBLINVFM"),
                          {QStringLiteral("CDGOINV"), QStringLiteral("CDGFINV"), QStringLiteral("CANFMIN")},
                          {{QString::fromLatin1(item), QString::fromLatin1(component), quantity}});
        for (const Cost& c : costs)
            ts.insertRows(QStringLiteral("TBLINVFM"),
                          {QStringLiteral("CDGOINV"), QStringLiteral("CDGOCTA"), QStringLiteral("CANFMIN"),
                           QStringLiteral("DBCRMIN")},
                          {{QString::fromLatin1(item), c.account, c.value, QString::fromLatin1(c.side)}});
    }

    // Gives the result as one text, fields parted by "|" and rows by ",", so an expectation fits
    // in one string. No rows give an empty text.
    QString rows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList out;
        while (q.next()) {
            QStringList parts;
            for (int i = 0; i < q.record().count(); ++i)
                parts << q.value(i).toString().trimmed();
            out << parts.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(','));
    }

    // Every row of the tables a document touches, without who wrote it.
    QString everything()
    {
        // The balances and the counter are compared in full, the documents and their lines only by
        // number. The ORDER BY keeps the text the same when rows are deleted and written again.
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLINVHI ORDER BY CDGOCTA, CDGOINV",
              "SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN", "SELECT * FROM TBLFTEHI",
              "SELECT COUNT(*) FROM TBLKONDC", "SELECT COUNT(*) FROM TBLKONTR"})
            out << rows(QString::fromLatin1(sql));
        return out.join(QLatin1Char('\n'));
    }

    // Source 17 is the one with a counter in the fixture.
    TransformationHeader header()
    {
        TransformationHeader h;
        h.source = QStringLiteral("17");
        h.prefix = QStringLiteral("03");
        h.number = QStringLiteral("1");
        h.date = QDate(2024, 3, 10);
        h.description = QStringLiteral("PRODUCCION");
        h.warehouse = QStringLiteral("01");
        return h;
    }

    // Each call builds its own header, so whatever the generation writes into it does not reach
    // the next call.
    ItemFormulas::Generation create(const char* item, double planned)
    {
        TransformationHeader h = header();
        return formulas->CreateDocument(*document, *headers, *counters, h, QStringLiteral("1"),
                                        QString::fromLatin1(item), planned, context);
    }

    // In line order: item, account, units out, units in, debit, credit. Cost lines have no item
    // and start with an empty field.
    QString lines()
    {
        return rows("SELECT CDGOINT, CDGOCTA, CANSMVI, CANEMVI, VRDBMVK, VRCRMVK FROM TBLKONTR ORDER BY NRRGMVK");
    }

    test::ScriptedDialogs dialogs;
    // Members are destroyed in reverse order, so the store, declared before the tables and the
    // rule objects, outlives all that use its connection.
    test::TempStore ts{
        companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI",
                       "TBLCLICB", "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLINVFM",
                       "TBLPARWH", "TBLPARIN", "TBLFTEHI"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<data::Table> counters;
    std::unique_ptr<Transformation> document;
    std::unique_ptr<ItemFormulas> formulas;
};

// P from 2 A and 0.5 B and a labour cost of 10 per unit, planned 4: the
// labour credited makes the produced line worth 120, debited only 40.
TEST_F(ItemFormulasTest, TheFormulaWritesABalancedDocument)
{
    struct Case
    {
        const char* side;
        QString lines, totals;
    };
    // For 4 units: 8 A at 5 = 40, 2 B at 20 = 40, labour 4 x 10 = 40. Labour credited joins the
    // credits, so P is debited 40 + 40 + 40 = 120; labour debited already covers part of them, and
    // P takes 80 - 40 = 40. The produced line comes last because its value is what the others
    // leave to balance.
    const Case cases[] = {
        {"C", "A|14350101|8|0|0|40,B|14350101|2|0|0|40,|72050501|0|0|0|40,P|14350101|0|4|120|0", "120|120|P|4"},
        {"D", "A|14350101|8|0|0|40,B|14350101|2|0|0|40,|72050501|0|0|40|0,P|14350101|0|4|40|0", "80|80|P|4"},
    };
    for (const Case& c : cases) {
        // P's formula has a single cost row, so this turns only the side of its labour.
        ts.store()->execute(QStringLiteral("UPDATE TBLINVFM SET DBCRMIN = ? WHERE CDGOCTA = ?"),
                            {QString::fromLatin1(c.side), kLabour});
        const QString before = everything();
        const ItemFormulas::Generation g = create("P", 4);
        EXPECT_TRUE(g.complete) << c.side;
        EXPECT_EQ(lines(), c.lines) << c.side;
        EXPECT_EQ(rows("SELECT SUDBDCT, SUCRDCT, CDGOINV, CANFMLA FROM TBLKONDC"), c.totals) << c.side;
        // All 8 units of A leave in month 3, which brings its next opening to 0; P goes from 2 to
        // 2 + 4 = 6.
        EXPECT_EQ(rows("SELECT MCRU03, SANU04 FROM TBLINVHB WHERE CDGOINV IN ('A', 'P') ORDER BY CDGOINV"),
                  QStringLiteral("8|0,0|6"))
            << c.side;
        // DeleteDocument works on the header the table stands on, so it must be located first.
        ASSERT_TRUE(headers->locate(QStringLiteral("CBTEDCT"), QStringLiteral("100042")));
        document->DeleteDocument(*headers, *counters, QStringLiteral("1"), context);
        // The snapshot includes the counter: deleting the last document gives its number back, and
        // the second case can look for 100042 again.
        EXPECT_EQ(everything().toStdString(), before.toStdString()) << c.side;
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A header refused by the formula or the stock takes no number and writes
// nothing.
TEST_F(ItemFormulasTest, RefusedHeadersTakeNoNumber)
{
    // Q needs 3 x 3 = 9 units of A against 8 in stock. R needs G, which has no stock row in the
    // warehouse at all and gets a different message.
    formula("Q", {{"A", 3}}, {});
    formula("R", {{"G", 1}}, {});
    struct Case
    {
        const char* item;
        double planned;
        QString told;
    };
    // B exists as an item but has no formula here. P's stock would cover half a unit, so the last
    // case is refused for the planned quantity itself.
    const Case cases[] = {
        {"Q", 3, QString::fromUtf8("No hay existencias Suficientes de HARINA (A) en esta bodega")},
        {"R", 1, QString::fromUtf8("No hay existencias de GLOBAL (G) en esta bodega")},
        {"B", 1, kNoFormulaMessage},
        {"P", 0.5, kPlannedQuantityMessage},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        EXPECT_EQ(test::Refusal([&] { create(c.item, c.planned); }), QStringList{c.told}) << c.item;
        // Compared after every refusal, so a number taken from the counter or a header left behind
        // shows up at the case that caused it.
        EXPECT_EQ(everything(), before) << c.item;
    }
    // 8 units needed against 8 in stock pass.
    formula("S", {{"A", 2}}, {});
    // 4 x 2 = 8 uses up the stock exactly and is accepted; only more than the stock is refused.
    EXPECT_TRUE(
        test::Refusal([&] { formulas->CheckFormula(QStringLiteral("S"), QStringLiteral("01"), 4, context); }).isEmpty());
}

TEST_F(ItemFormulasTest, AFormulaOfCostsOnlyAndAFailingCostLine)
{
    // B is made of costs alone, with no component to take out of stock. The sides are in mixed
    // case: "c" and "d" count like "C" and "D".
    formula("B", {}, {{kLabour, 10, "C"}, {kOverheads, 5, "c"}, {kLabour, 2, "d"}});
    const ItemFormulas::Generation g = create("B", 2);
    // The overheads demand a cost centre the generation cannot give: that
    // line is left out, the others go on.
    EXPECT_FALSE(g.complete);
    // One failing line tells two texts, first the reason and then that the line could not be
    // inserted.
    EXPECT_EQ(test::Texts(g.told), (QStringList{kCostCentreRequired, kLineInsertFailure}));
    // The overheads' 5 x 2 = 10 never reach the document, so they may not enter B's value either:
    // 20 credited less 4 debited leaves 16, and both sides total 20.
    EXPECT_EQ(lines(), QStringLiteral("|72050501|0|0|0|20,|72050501|0|0|4|0,B|14350101|0|2|16|0"));
    EXPECT_EQ(rows("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC"), QStringLiteral("20|20"));
}

TEST_F(ItemFormulasTest, AFailingComponentLineStopsTheGenerationAndTheDocumentDeletesWhole)
{
    const QString before = everything();
    int seen = 0;
    // The hook runs before each line is saved. It fails at the second, B, when the line of A is
    // already stored. The lambda keeps a reference to seen, which therefore has to live as long as
    // the generation runs.
    formulas->beforeLineSaved = [&seen](const StockLine&) {
        if (++seen == 2)
            throw data::DataError(QStringLiteral("disco lleno"));
    };
    const ItemFormulas::Generation g = create("P", 4);
    EXPECT_FALSE(g.complete);
    EXPECT_EQ(test::Texts(g.told), QStringList{kLineInsertFailure + QStringLiteral("\ndisco lleno")});
    // A component that fails ends the generation, unlike a failing cost line, which is skipped.
    // The line of A stays, and no produced line is written for goods that are only partly taken
    // out.
    EXPECT_EQ(lines(), QStringLiteral("A|14350101|8|0|0|40"));
    // Without a produced line nothing balances A's credit: the header shows 0 against 40.
    EXPECT_EQ(rows("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC"), QStringLiteral("0|40"));
    // The stock movement of the saved line stays as well, until the document is deleted.
    EXPECT_EQ(rows("SELECT MCRU03 FROM TBLINVHB WHERE CDGOINV = 'A'"), QStringLiteral("8"));

    // The unfinished document has kept its number and can be deleted like a complete one.
    ASSERT_TRUE(headers->locate(QStringLiteral("CBTEDCT"), QStringLiteral("100042")));
    document->DeleteDocument(*headers, *counters, QStringLiteral("1"), context);
    EXPECT_EQ(everything(), before);
    // The counter is back at 41, so the number can be taken again.
    EXPECT_EQ(rows("SELECT ULTFTE1 FROM TBLFTEHI"), QStringLiteral("41"));
}

TEST_F(ItemFormulasTest, FormulaRows)
{
    // InsertRow and UpdateRow work through this one open table; an update changes the row it
    // stands on, which is why locate() comes before each update below.
    auto formulaRows = ts.openTable(QStringLiteral("TBLINVFM"), QStringLiteral("CDGOINV"));
    const auto component = [](const char* code, double quantity) {
        FormulaRow r;
        r.item = QStringLiteral("B");
        r.component = QString::fromLatin1(code);
        r.quantity = quantity;
        r.user = QStringLiteral("ANA");
        return r;
    };
    // Typed by its scan code, stored as its code; the quantity as typed.
    const auto saved = [&](const FormulaRow& row) {
        // A row counts as saved when no refusal was told.
        return test::Refusal([&] { formulas->InsertRow(*formulaRows, row); }).isEmpty();
    };
    const auto updated = [&](const FormulaRow& row) {
        return test::Refusal([&] { formulas->UpdateRow(*formulaRows, row); });
    };
    EXPECT_TRUE(saved(component("770001", 0.125)));
    EXPECT_EQ(rows("SELECT CDGFINV, CANFMIN, USERMIN FROM TBLINVFM WHERE CDGOINV = 'B'"),
              QStringLiteral("A|0.125|ANA"));
    EXPECT_TRUE(saved(component("P", 1)));
    struct Refused
    {
        FormulaRow row;
        QString told;
    };
    // The first case proves that the duplicate is sought by item code: the row typed as 770001 is
    // already stored as A. G is a valid component and is refused for its zero quantity alone.
    const Refused refused[] = {
        {component("A", 3), kFormulaRowExistsMessage},
        {component("NADA", 1), kItemNotFoundMessage},
        {component("GRUPO", 1), kItemIsGroupMessage},
        {component("G", 0), kFormulaQuantityMessage},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(test::Refusal([&] { formulas->InsertRow(*formulaRows, r.row); }), QStringList{r.told});
    // The quantity of a saved row changes; its component may not become
    // another one already there.
    ASSERT_TRUE(formulaRows->locate(QStringLiteral("CDGOINV;CDGFINV"), QVariantList{"B", "A"}));
    // A row saved again with its own component is not a duplicate of itself.
    EXPECT_TRUE(updated(component("A", 4)).isEmpty());
    ASSERT_TRUE(formulaRows->locate(QStringLiteral("CDGOINV;CDGFINV"), QVariantList{"B", "P"}));
    // Turning P's row into A would give the formula two rows for A, so it is refused and the table
    // keeps standing on P.
    EXPECT_EQ(updated(component("A", 1)), QStringList{kFormulaRowExistsMessage});
    EXPECT_TRUE(updated(component("P", 2)).isEmpty());
    // The quantity 4 of A is from the accepted update; the refused one left neither its component
    // nor its quantity 1.
    EXPECT_EQ(rows("SELECT CDGFINV, CANFMIN FROM TBLINVFM WHERE CDGOINV = 'B' ORDER BY RECNO"),
              QStringLiteral("A|4,P|2"));

    // Cost rows: the side kept as typed.
    const auto cost = [](const QString& account, double value, const char* side) {
        FormulaRow r;
        r.item = QStringLiteral("B");
        r.account = account;
        r.quantity = value;
        r.side = QString::fromLatin1(side);
        return r;
    };
    // The same account may appear twice in a formula, which a component may not.
    EXPECT_TRUE(saved(cost(kLabour, 7, "c")));
    EXPECT_TRUE(saved(cost(kLabour, 3, "D")));
    // The condition on CDGOCTA keeps out B's component rows, which have no account.
    EXPECT_EQ(rows("SELECT CDGOCTA, CANFMIN, DBCRMIN FROM TBLINVFM WHERE CDGOINV = 'B' AND CDGOCTA <> '' "
                   "ORDER BY RECNO"),
              QStringLiteral("72050501|7|c,72050501|3|D"));
    // An empty account and one that exists in the chart but is not accepted for costs give
    // different texts; the other two cases fail on value and side with a good account.
    const Refused costRefused[] = {
        {cost(kLabour, 0, "C"), kFormulaValueMessage},
        {cost(kLabour, 5, "X"), kFormulaSideMessage},
        {cost(kWarehouseAccount, 5, "C"), QStringLiteral("CUENTA No Existe")},
        {cost(QString(), 5, "C"), QStringLiteral("El Campo \"CUENTA\" debe tener un valor")},
    };
    for (const Refused& r : costRefused)
        EXPECT_EQ(test::Refusal([&] { formulas->InsertRow(*formulaRows, r.row); }), QStringList{r.told});

    // With every row gone the item has no formula any more.
    ts.store()->execute(QStringLiteral("DELETE FROM TBLINVFM WHERE CDGOINV = 'P'"));
    // The cost row of P is deleted together with its components; the last test formula, for V,
    // shows that costs alone still make a formula.
    EXPECT_EQ(test::Refusal([&] { formulas->CheckFormula(QStringLiteral("P"), QStringLiteral("01"), 1, context); }),
              QStringList{kNoFormulaMessage});
}

TEST_F(ItemFormulasTest, ReportCostsAndTotals)
{
    // G is costed globally: 12.50 at its first account row; A and B at
    // their warehouse; B has no account row at all.
    ts.store()->execute(QStringLiteral("DELETE FROM TBLINVHI WHERE CDGOINV = 'B'"));
    // The group's account goes in second but comes before 99999999 by code, so taking the first
    // row inserted would give 99.
    ts.insertRows(QStringLiteral("TBLINVHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("VUCS03")},
                  {{"99999999", "G", 99.0}, {kGroupAccount, "G", 12.5}});
    struct Case
    {
        const char* component;
        const char* warehouse;
        double cost;
    };
    // G costs the same with or without a warehouse. A needs one, and has no row in 02. B still has
    // a cost of 20 in warehouse 01, yet gives 0 because its account row is gone.
    const Case cases[] = {
        {"G", "", 12.5}, {"G", "01", 12.5}, {"A", "", 0}, {"A", "01", 5}, {"A", "02", 0}, {"B", "01", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            formulas->ComponentCost(QString::fromLatin1(c.component), QString::fromLatin1(c.warehouse), context),
            c.cost)
            << c.component << "@" << c.warehouse;

    // Components 100, a credit of 30 and a debit of 10.
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN")},
                  {{"T", "TORTA", "D"}, {"U", "UNO", "D"}, {"V", "VARIOS", "D"}});
    // T costs 2 x 12.5 + 15 x 5 = 25 + 75 = 100 in components.
    formula("T", {{"G", 2}, {"A", 15}}, {{kLabour, 30, "C"}, {kOverheads, 10, "D"}});
    formula("U", {{"G", 1}}, {});
    formula("V", {}, {{kLabour, 1, "C"}});
    const QList<FormulaReportItem> items = formulas->ReportItems(
        FormulaItemRange{{}, QStringLiteral("T"), QStringLiteral("V")}, QStringLiteral("01"), context);
    // The range runs from T to V with both ends included, so V is left out for its missing
    // components and not by the range.
    ASSERT_EQ(items.size(), 2) << "V has no components";
    EXPECT_EQ(items[0].code, QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(items[0].components[0].total, 25);
    EXPECT_EQ(items[0].components[1].unit, QStringLiteral("KG"));
    EXPECT_DOUBLE_EQ(items[0].costsTotal, 100);
    // Credits less debits, 30 - 10 = 20; the general total then takes this from the 100 of the
    // components and gives 80.
    EXPECT_DOUBLE_EQ(items[0].accountsTotal, 20);
    EXPECT_DOUBLE_EQ(items[0].generalTotal(), 80);
    EXPECT_TRUE(items[1].accounts.isEmpty());
    // U has one G and no cost rows, so its cost is G's 12.5.
    EXPECT_DOUBLE_EQ(items[1].costsTotal, 12.5);
    // One item, bound as a value.
    EXPECT_EQ(formulas->ReportItems(FormulaItemRange{QStringLiteral("T' OR '1'='1"), {}, {}}, {}, context).size(), 0);
}

} // namespace

} // namespace item_formulas_test
