/*
 * Prints the items with stock to sell off, each followed by its warehouse lines, and closes with
 * totals. Load walks the groups from Replenishment::ExcessStock, adds each item to m_totals and
 * then makes rows only for those that sell off. The two versions total differently: paper sums the
 * fields of its rows, while the twin reads m_totals through pointers taken in the constructor.
 * RunReport chooses between the form for one warehouse and the one for all.
 */
#include "inventory/stockanalysis/TrptStockExced.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportShape.h"

#include <QLocale>

namespace zav {

QString TrptStockExced::TitleFor(const QString& warehouse)
{
    // The code is trimmed before it is tested and appended, so blanks alone give the title without
    // a warehouse.
    const QString title = QString::fromUtf8("Artículos con Stock Excedido");
    return warehouse.trimmed().isEmpty() ? title : title + QStringLiteral(" Bodega ") + warehouse.trimmed();
}

TrptStockExced::TrptStockExced(const QString& warehouse, const Replenishment::CodeRange& groups)
    : TrptStockExced(TitleFor(warehouse), warehouse, groups)
{
}

TrptStockExced::TrptStockExced(const QString& title, const QString& warehouse, const Replenishment::CodeRange& groups)
    : ReplenishmentReport(title, true), m_warehouse(warehouse.trimmed()), m_groups(groups)
{
    setObjectName(QStringLiteral("rptStockExced"));
    setCutOffLine(QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat));
    // VUUSMIN is Text, unlike the other values, because Load formats it with ForeignFormat and
    // pads it to 12, the width declared here. Change both together.
    const int width = declare({
        {"CODIGO", "CDGOINV", Kind::Text, 16, 10},
        {"DESCRIPCION", "DESCMIN", Kind::Text, 36, 25},
        {"REFER", "REFEMIN", Kind::Text, 12, 10},
        {"CS", "CLSTMIN", Kind::Text, 4, 2},
        {"UN. ALM", "UDALMIN", Kind::Text, 7, 4},
        {"UN. RO.", "UDORMIN", Kind::Text, 7, 4},
        {"Und x Emp", "UXEPMIN", Kind::Text, 8, 5},
        {"Pto. Reord", "REORMIN", Kind::Quantity, 11, 9},
        {"T. REP", "TPORMIN", Kind::Text, 7, 5},
        {"Cant. Min", "QMINMIN", Kind::Quantity, 11, 9},
        {"Cant. Exist", "CantExist", Kind::Quantity, 11, 9},
        {"Valor Existencias", "VlrExistencias", Kind::Amount, 16, 14},
        {"Cant. Ordd", "CAOPDMIN", Kind::Quantity, 11, 9},
        {"Cant. Solict", "CASPDMIN", Kind::Quantity, 11, 9},
        {"Vlr Unit Fob Us$", "VUUSMIN", Kind::Text, 14, 12, true},
        {"Consumo Prom mes", "ConsPrMes", Kind::Quantity, 11, 9},
        {"Consumo Ult mes", "ConsUltMes", Kind::Quantity, 11, 9},
        {"Orden a Cancelar", "OrdenACanc", Kind::Quantity, 11, 9},
        {"Cantid. Remate", "CantRemate", Kind::Quantity, 11, 9},
        {"Vlr. Remate al Costo", "VlrRemate", Kind::Amount, 16, 14},
        {"Proveedor", "PROVMIN", Kind::Text, 14, 10},
    });
    columnHeadings();
    groupHeading();

    // Paper: a rule and the totals of the printed lines. The twin: the totals
    // of every item line visited, in the value format.
    const Bands total = summary(9, 2);
    total.paper->addShape(QRectF(0, 0.5, pageWidthMm(), 1), report::ShapeKind::HorizontalLine);
    // These names must match fields that Load sets on the rows. Warehouse rows carry all four as
    // well, so they count in the paper sums.
    sumsUnder({total.paper, nullptr}, {"VlrExistencias", "ConsPrMes", "ConsUltMes", "VlrRemate"},
              Under(2).bolded().zeros());
    const Totals& t = m_totals;
    label({nullptr, total.text}, {}, 1, 0, QStringLiteral("Vlr. Remate "));
    // Pairs each twin total with the column it stands under. The array ends with the constructor,
    // but the addresses point into m_totals and stay valid as long as the report does.
    const struct
    {
        const char* column;
        const double* value;
    } twinTotals[] = {{"VlrRemate", &t.sellOff},
                      {"VlrExistencias", &t.stock},
                      {"VUUSMIN", &t.foreign},
                      {"ConsPrMes", &t.monthly},
                      {"ConsUltMes", &t.consumption}};
    for (const auto& c : twinTotals) {
        // Copied out of c so that the lambda keeps the pointer itself and not a reference to a
        // local entry. The figure is read when the cell is evaluated, so it is the one Load has
        // summed by then.
        const double* value = c.value;
        valueUnder({nullptr, total.text}, QString::fromLatin1(c.column), Under::text(1).aligned(Qt::AlignRight),
                   [this, value]() -> QVariant { return formatted(Kind::Amount, *value, gParams.ValueFormat, false); });
    }
    setTextPage(std::max(width, 132), {gParams.CompanyName, GroupedReport::title(), cutOffLine()});
}

bool TrptStockExced::Load()
{
    // Resets the values in place; the pointers held by the totals cells still point at the same
    // members.
    m_totals = {};
    const auto groups = Replenishment::ExcessStock(*dmGlobal->AdsLocal()->store(), Replenishment::Session::current(),
                                                   m_warehouse, m_groups);
    // Fills the fields that item and warehouse lines have in common and returns the row, so that
    // the caller can go on setting fields or the heading.
    const auto lineFields = [](Row row, const Replenishment::ExcessLine& l) {
        row.set("CDGOINV", l.code, "DESCMIN", l.name, "CantExist", l.units, "VlrExistencias", l.stockValue, "ConsPrMes",
                l.monthly, "ConsUltMes", l.consumption, "OrdenACanc", l.excess.ordersToCancel)
            .set("CantRemate", l.excess.toSellOff, "VlrRemate", l.sellOffValue);
        return row;
    };
    for (const Replenishment::ExcessGroup& g : groups) {
        for (const Replenishment::ExcessItem& item : g.items) {
            // Summed before the sellsOff test, so items without a row count too. With stock values
            // of 500 and 300 and only the first selling off, the twin totals 800, while paper adds
            // 500 and the warehouse lines of that item.
            m_totals.sellOff += item.line.sellOffValue;
            m_totals.stock += item.line.stockValue;
            m_totals.foreign += item.foreignValue;
            m_totals.monthly += item.line.monthly;
            m_totals.consumption += item.line.consumption;
            // Skips the item's warehouse lines along with its own.
            if (!item.sellsOff())
                continue;
            Row row = lineFields(addRow(), item.line);
            setHeading(row, g.heading);
            // These fields belong to the item alone; its warehouse rows leave them unset.
            row.set("REFEMIN", item.reference, "CLSTMIN", item.stockClass, "UDALMIN", item.storeUnit, "UDORMIN",
                    item.orderUnit, "UXEPMIN", QString::number(item.unitsPerPack), "REORMIN", item.reorderPoint,
                    "TPORMIN", QString::number(item.leadDays), "QMINMIN", item.minimum, "CAOPDMIN",
                    item.onPurchaseOrder)
                .set("CASPDMIN", item.onCustomerOrder, "VUUSMIN",
                     formatted(Kind::Amount, item.foreignValue, gParams.ForeignFormat).rightJustified(12), "PROVMIN",
                     item.supplier);
            // Warehouse rows get the same heading as their item, which keeps them in its group.
            for (const Replenishment::ExcessLine& w : item.warehouses)
                setHeading(lineFields(addRow(), w), g.heading);
        }
    }
    return true;
}

TfrmPreview* TrptStockExced::RunReport(const QString& warehouse, const Replenishment::CodeRange& groups)
{
    std::unique_ptr<GroupedReport> report;
    // A blank warehouse gets the form for all of them, in line with the title TitleFor gives it.
    // The base pointer lets one call to Run take over either form.
    if (warehouse.trimmed().isEmpty())
        report = std::make_unique<TrptStockExcedGral>(groups);
    else
        report = std::make_unique<TrptStockExced>(warehouse, groups);
    return Run(std::move(report), QStringLiteral("Error al imprimir los artículos con stock excedido"));
}

// Passes an empty warehouse, which Load hands on to ExcessStock, and the bare title. The body runs
// after the base constructor, so its object name replaces the one set there.
TrptStockExcedGral::TrptStockExcedGral(const Replenishment::CodeRange& groups)
    : TrptStockExced(TitleFor(QString()), QString(), groups)
{
    setObjectName(QStringLiteral("rptStockExcedGral"));
    setDraftLook(true);
}

} // namespace zav
