/*
 * Lists stock items under their groups with their reorder figures, on a paper page and in a text
 * twin. The constructor declares the columns and the group heading; Load gets the groups from
 * Replenishment::ReorderPoint and adds one row per item, deciding for each whether it reaches
 * paper or only the twin. Rows keep the order in which groups and items are returned.
 */
#include "inventory/stockanalysis/TrptArtPtoReordern.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"

#include <QLocale>

namespace zav {

namespace {

// The row field that tells whether the group's heading goes on paper. The constructor gives this
// name to groupHeading and Load fills it, so both must use the same one.
const QString kHeaded = QStringLiteral("GrupoImpreso");

} // namespace

QString TrptArtPtoReordern::Title()
{
    return QString::fromUtf8("Artículos en Punto de Reorden");
}

TrptArtPtoReordern::TrptArtPtoReordern(const Replenishment::CodeRange& groups)
    : ReplenishmentReport(Title(), true), m_groups(groups)
{
    setObjectName(QStringLiteral("rptArtPtoReordern"));
    setCutOffLine(QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat));
    // UXEPMIN, TPORMIN and UndxEmp hold numbers but are declared as Text: Load turns them into
    // strings, which also lets UndxEmp stay blank when an order has no pack count.
    const int width = declare({
        {"CODIGO", "CDGOINV", Kind::Text, 18, 10},
        {"DESCRIPCION", "DESCMIN", Kind::Text, 40, 25},
        {"REFER", "REFEMIN", Kind::Text, 14, 10},
        {"CS", "CLSTMIN", Kind::Text, 4, 2},
        {"UN. ALM", "UDALMIN", Kind::Text, 8, 4},
        {"UN. RO.", "UDORMIN", Kind::Text, 8, 4},
        {"Und x Emp", "UXEPMIN", Kind::Text, 9, 5},
        {"Pto. Reord", "REORMIN", Kind::Quantity, 12, 9},
        {"T. REP", "TPORMIN", Kind::Text, 8, 5},
        {"Cant. Min", "QMINMIN", Kind::Quantity, 12, 9},
        {"Cant. Exist", "CantExist", Kind::Quantity, 12, 9},
        {"Cant. Ordd", "CAOPDMIN", Kind::Quantity, 12, 9},
        {"Cant. Solict", "CASPDMIN", Kind::Quantity, 12, 9},
        {"Vlr Unit Ult Compra", "VUUCMIN", Kind::Amount, 16, 12},
        {"Vlr Unit fob Us$", "VUUSMIN", Kind::Amount, 16, 12},
        {"Consumo Prom mes", "ConsPrMes", Kind::Quantity, 12, 9},
        {"Consumo Ult mes", "ConsUltMes", Kind::Quantity, 12, 9},
        {"Consumo Año Ant", "UVHIMIN2", Kind::Quantity, 12, 9},
        {"Cantidad a ordenar", "CantOrd", Kind::Quantity, 13, 9},
        {"Und x Empq a Ordenar", "UndxEmp", Kind::Text, 11, 10},
        {"Proveedor", "PROVMIN", Kind::Text, 16, 10},
    });
    columnHeadings();
    groupHeading(kHeaded);
    setTextPage(std::max(width, 132), {gParams.CompanyName, GroupedReport::title(), cutOffLine()});
}

bool TrptArtPtoReordern::Load()
{
    const auto groups =
        Replenishment::ReorderPoint(*dmGlobal->AdsLocal()->store(), Replenishment::Session::current(), m_groups);
    for (const Replenishment::ReorderGroup& g : groups) {
        // Decided once per group and repeated on each of its rows, whether or not the row itself
        // reaches paper.
        const bool headed = g.headedOnPaper();
        for (const Replenishment::ReorderLine& l : g.items) {
            const Replenishment::ReorderFigures& f = l.figures;
            // With order quantities of 0 and 24, the first item goes to the twin alone and the
            // second to both.
            Row row = addRow(f.order.quantity != 0 ? On::Both : On::Text);
            // Set on twin-only rows too, since the twin heads groups that paper leaves out.
            setHeading(row, g.heading);
            row.set(kHeaded, headed)
                .set("CDGOINV", l.code, "DESCMIN", l.name, "REFEMIN", l.reference, "CLSTMIN", l.stockClass, "UDALMIN",
                     l.storeUnit, "UDORMIN", l.orderUnit, "UXEPMIN", QString::number(l.unitsPerPack), "REORMIN",
                     l.reorderPoint, "TPORMIN", QString::number(l.leadDays), "QMINMIN", l.minimum)
                .set("CantExist", f.shownStock, "CAOPDMIN", f.sums.onPurchaseOrder, "CASPDMIN", f.sums.onCustomerOrder,
                     "VUUCMIN", l.lastPurchaseValue, "VUUSMIN", l.foreignValue, "ConsPrMes", f.monthly, "ConsUltMes",
                     f.sums.consumption, "UVHIMIN2", l.lastYearSales, "CantOrd", f.order.quantity)
                .set("UndxEmp", f.order.packs ? QString::number(*f.order.packs) : QString(), "PROVMIN", l.supplier);
        }
    }
    // Having no groups is not a failure: the report is then loaded with no rows.
    return true;
}

TfrmPreview* TrptArtPtoReordern::Print(const Replenishment::CodeRange& groups)
{
    // Run takes ownership of the report; the caller gets only the preview pointer, which may be
    // null.
    return Run(std::make_unique<TrptArtPtoReordern>(groups),
               QStringLiteral("Error al imprimir los artículos en punto de reorden"));
}

} // namespace zav
