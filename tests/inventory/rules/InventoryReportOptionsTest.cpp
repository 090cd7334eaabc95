// What the inventory reports window hands its reports: the ranges as typed,
// the stock kinds' tables and accounts, the monthly report's opening month,
// the warehouses' accounts, and the report, preview titles and ranges of
// each option and kind.
#include "inventory/rules/InventoryReportOptions.h"

#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace inventory_report_options_test {

using namespace zav;
using namespace zav::InventoryReports;
using zav::test::companyTables;
using zav::test::TempStore;

// A range counts as complete when both ends are blank or both are filled. One filled end is
// refused with a message built from the caller's name for the range and the end that is missing:
// "C01" with no last code gives "Cliente Final", a lone "P9" gives "Proveedor Inicial".
TEST(InventoryReportOptions, RangesOfEveryKindAsTyped)
{
    const struct
    {
        const char* first;
        const char* last;
        const char* name;
        // Two separate answers: a blank pair is complete but not given, so code that filters by
        // the range has to look at given and not at complete.
        bool complete, given;
        const char* message;
    } cases[] = {
        {"", "", "Item", true, false, ""},
        // A cancelled lookup leaves a single blank: still no range.
        {" ", "", "Cliente", true, false, ""},
        {"A1", "B9", "Item", true, true, ""},
        {"C01", "", "Cliente", false, false, "Debe Seleccionar Cliente Final"},
        {"", "P9", "Proveedor", false, false, "Debe Seleccionar Proveedor Inicial"},
        {"", "143599", "Cuenta", false, false, "Debe Seleccionar Cuenta Inicial"},
        {"M1", " ", "Manifiesto", false, false, "Debe Seleccionar Manifiesto Final"},
        // A quote is part of the code, handed on as it is.
        {"O'NEIL", "O'NEIL", "Cliente", true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        const RangeCheck check =
            CheckRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last), QString::fromLatin1(c.name));
        EXPECT_EQ(check.complete, c.complete);
        EXPECT_EQ(check.message, QString::fromLatin1(c.message));
        EXPECT_EQ(check.range.given, c.given);
        // The ends are compared just for a given range; the table promises nothing about what an
        // incomplete or blank one holds.
        if (c.given) {
            EXPECT_EQ(check.range.first, QString::fromLatin1(c.first));
            EXPECT_EQ(check.range.last, QString::fromLatin1(c.last));
        }
    }
}

// Each kind number selects a history table, the account column of the item group and that of the
// warehouse, and the wording for the titles.
TEST(InventoryReportOptions, StockKindsReadTheirHistoryAndAccounts)
{
    const struct
    {
        int kind;
        // Group and warehouse columns are kept apart because kind 0 reads CTAINVF from one and
        // CDGOCTA from the other; for kinds 1 and 2 both have the same name.
        const char *history, *group, *warehouse, *name, *suffix;
    } cases[] = {
        {0, "TBLINVHB", "CTAINVF", "CDGOCTA", "En Inventario Físico", " (Inventario Físico)"},
        {1, "TBLINVMC", "CTAINVC", "CTAINVC", "En Consignación", " (Consignados a Clientes)"},
        {2, "TBLINVRC", "CTAINRC", "CTAINRC", "Recibida en Consignación", " (Consignados de Proveedores)"},
    };
    for (const auto& c : cases) {
        const StockKindInfo k = KindInfo(c.kind);
        EXPECT_EQ(k.history, c.history);
        EXPECT_EQ(k.groupAccount, c.group);
        EXPECT_EQ(k.warehouseAccount, c.warehouse);
        // The expected names hold accented letters, two bytes each in UTF-8, so reading them as
        // Latin-1 would split each into two characters and the comparison would fail.
        EXPECT_EQ(k.name, QString::fromUtf8(c.name));
        EXPECT_EQ(k.titleSuffix, QString::fromUtf8(c.suffix));
    }
}

// The opening month is the start date's own month unless that date falls before the fiscal year
// begins; then it is the year's first month. With first month 4 of 2024, a May start opens at 5
// and a February start at 4.
TEST(InventoryReportOptions, MonthlyReportOpensAtTheFirstMonthForAnEarlierStart)
{
    const struct
    {
        QDate from;
        // The year has to be compared as well as the month: November 2023 against 2024 opens at 1,
        // although 11 is greater than the first month.
        int firstMonth, year, month;
    } cases[] = {
        {QDate(2024, 5, 10), 1, 2024, 5},
        {QDate(2024, 5, 10), 4, 2024, 5},
        {QDate(2024, 2, 1), 4, 2024, 4},  // before the fiscal year's first month
        {QDate(2023, 11, 1), 1, 2024, 1}, // in an earlier year
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthlyOpeningMonth(c.from, c.firstMonth, c.year), c.month) << c.from.toString().toStdString();
}

// The kind picks the account column, blank accounts are dropped and repeated ones are listed once,
// each in single quotes and parted by commas as an SQL list takes them.
TEST(InventoryReportOptions, WarehouseAccountsOfTheKindQuotedOnce)
{
    TempStore ts(companyTables({"TBLPARWH"}));
    ts.insertRows("TBLPARWH", {"CDGOWHS", "CDGOCTA", "CTAINVC"},
                  {{"01", "143501", "143520"}, {"02", "143502", ""}, {"03", "143501", "143520"}});
    // Warehouses 01 and 03 share 143501, so three rows give two accounts.
    EXPECT_EQ(WarehouseAccountList(ts.connection(), 0), "'143501', '143502'");
    EXPECT_EQ(WarehouseAccountList(ts.connection(), 1), "'143520'");
    // The rows set no account for kind 2, and the result is then an empty string, not a pair of
    // quotes.
    EXPECT_EQ(WarehouseAccountList(ts.connection(), 2), "");
}

TEST(InventoryReportOptions, ItemTypedByCodeOrPluAndNeverByAnEmptyCode)
{
    TempStore ts(companyTables({"TBLINVCB"}));
    // G1 and B2 have a blank PLU on purpose: a lookup that compared a blank entry with this column
    // would find one of them.
    ts.insertRows("TBLINVCB", {"CDGOINV", "PLUPMIN", "TIPOMIN"},
                  {{"A1", "7701", "D"}, {"G1", "", "G"}, {"B2", "", "D"}});
    const struct
    {
        const char* typed;
        const char* code; // empty: not found
        bool group;
    } cases[] = {{"A1", "A1", false}, {"7701", "A1", false}, {"G1", "G1", true},
                 {"ZZ", "", false},   {"", "", false},       {" ", "", false}};
    for (const auto& c : cases) {
        const auto found = FindItemByCodeOrPlu(ts.connection(), QString::fromLatin1(c.typed));
        // The first character of the expected code is zero for an empty string, which marks the
        // rows where nothing may be found.
        EXPECT_EQ(found.has_value(), *c.code != 0) << c.typed;
        // EXPECT_EQ lets the test go on after a mismatch, so the optional is checked again before
        // it is read.
        if (found) {
            EXPECT_EQ(found->code, c.code);
            EXPECT_EQ(found->group, c.group);
        }
    }
    // Just a quote at the end is cut; a code without one comes back unchanged.
    EXPECT_EQ(StripTrailingQuote("A1\""), "A1");
    EXPECT_EQ(StripTrailingQuote("A1"), "A1");
}

// Option, kind, order and warehouse together settle the report. In options 1 and 2, order 1 asks
// for items in the consigned kinds and order 0 for customers or suppliers; option 3 follows the
// kind, so its kind 2 row lists suppliers even with order 1.
TEST(InventoryReportOptions, EachOptionAndKindRunsItsReport)
{
    const CheckedRange items{RangeOf::Items, "Item"}, customers{RangeOf::Customers, "Cliente"},
        suppliers{RangeOf::Suppliers, "Proveedor"};
    const struct
    {
        int option, kind, order;
        // In options 5 and 6 a warehouse changes both the report and the title: blank gives
        // TrptStockExcedGral, "02" gives TrptStockExced with "Bodega 02" added.
        const char* warehouse;
        const char* report;
        const char* title;
        QList<CheckedRange> ranges;
    } cases[] = {
        {0,
         0,
         0,
         "",
         "TrptMovtoProcInv",
         "Movimiento Diario",
         {{RangeOf::Accounts, "Cuenta"}, {RangeOf::Items, "Artículo"}}},
        {1, 0, 0, "", "TrptInvenConsolidado", "Inventario Consolidado", {items}},
        {1, 1, 1, "", "TrptInvenConsolidado", "Inventario Consolidado", {items}},
        {1, 1, 0, "", "TRptInvConsigxClienteConsol", "Inventario Consignado Por Cliente", {customers}},
        {1, 2, 0, "", "TrptInvConsigXProveedor", "Inventario Recibido en Consignación Por Proveedor", {suppliers}},
        {2, 0, 1, "", "TrptInvMvtoSaldos", "Movimiento y Saldos del Mes", {items}},
        {2, 2, 1, "", "TrptInvMvtoSaldos", "Movimiento y Saldos del Mes", {items}},
        {2, 1, 1, "", "TrptInvConsigXarticulo", "Inventario Consignado Por Artículo", {items}},
        {2, 1, 0, "", "TrptInvConsigXCliente", "Inventario Consignado Por Cliente", {customers}},
        {2, 2, 0, "", "TrptInvConsigXProveedor", "Inventario Recibido en Consignación Por Proveedor", {suppliers}},
        {3, 0, 0, "", "TrptExisXBodega", "Existencias por Bodega (Inventario Físico)", {items}},
        {3, 1, 0, "01", "TrptInvConsigXCltXBdga", "Existencias por Bodega Inventario Consignado", {customers}},
        {3,
         2,
         1,
         "",
         "TrptInvConsigXPrvXBdga",
         "Existencias por Bodega Inventario Recibido en Consignación",
         {suppliers}},
        {4, 0, 0, "01", "TrptInvFisicoAlfa", "Toma de Inventario Físico Bodega 01", {items}},
        {5, 0, 0, "", "TrptStockExcedGral", "Artículos con Stock Excedido", {items}},
        {5, 0, 0, "02", "TrptStockExced", "Artículos con Stock Excedido Bodega 02", {items}},
        {6, 0, 0, "", "TrptAnalisisRotGral", "Análisis de Rotacíon de Stock", {items}},
        {6, 0, 0, "02", "TrptAnalisisRot", "Análisis de Rotacíon de Stock Bodega 02", {items}},
        {7, 0, 0, "", "TrptTarjetaIF", "Tarjetas de Inventario Físico", {items}},
        {8, 0, 0, "01", "TrptImpFormulados", "Productos Formulados y/o Recetas", {items}},
        {9, 0, 0, "", "TRptSeriales", "Seriales", {{RangeOf::Manifests, "Manifiesto"}, {RangeOf::Items, "Artículo"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " kind " << c.kind << " order " << c.order);
        const ReportChoice choice = ChooseReport(c.option, c.kind, c.order, QString::fromLatin1(c.warehouse));
        EXPECT_EQ(choice.report, c.report);
        // Stops the test here, since calling first() on an empty list is not allowed.
        ASSERT_FALSE(choice.previewTitles.isEmpty());
        EXPECT_EQ(choice.previewTitles.first(), QString::fromUtf8(c.title));
        // List equality also checks the order, so accounts must come before items in option 0 and
        // manifests before items in option 9.
        EXPECT_EQ(choice.ranges, c.ranges);
    }
    // The stock by warehouse of own stock looks for each kind's title.
    EXPECT_EQ(ChooseReport(3, 0, 0, {}).previewTitles.size(), 3);
}

} // namespace inventory_report_options_test
