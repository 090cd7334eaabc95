#pragma once
// Three stock reports at the end of the session month, over the item list's
// work table:
// - TrptInvenConsolidado ("Inventario Consolidado"): each stock item's unit
//   cost, quantity and value for every warehouse or one, on one stock kind,
//   with a grand total and a text twin;
// - TrptExisXBodega ("Existencias por Bodega"): each stock item's quantity
//   and value in each warehouse of the company's own stock, paper only;
// - TrptInvFisicoAlfa ("Toma de Inventario Físico"): the count sheet of one
//   warehouse, with blank lines for the counted quantity and the
//   differences, and a text twin.
// Each is run with GroupedReport::Run.
#include "frame/prints/GroupedReport.h"
#include "inventory/rules/InventoryStockFigures.h"

namespace zav {

class TrptInvenConsolidado : public GroupedReport
{
    Q_OBJECT
public:
    TrptInvenConsolidado(const InventoryStock::Params& params, bool omitWithoutStock);
    static QString Title();
    // "Inventario Consolidado", or "... por Bodega " + the warehouse.
    QString PageTitle() const;
    bool Load() override;

private:
    InventoryStock::Params m_params;
    bool m_omitWithoutStock;
    InventoryStock::Consolidated m_figures;
};

class TrptExisXBodega : public GroupedReport
{
    Q_OBJECT
public:
    // title: "Existencias por Bodega" and the kind's suffix.
    TrptExisXBodega(const InventoryStock::Params& params, const QString& title);
    bool Load() override;
    // Paper only.
    TfrmPreview* ReportePreview() override;

private:
    InventoryStock::Params m_params;
};

class TrptInvFisicoAlfa : public GroupedReport
{
    Q_OBJECT
public:
    // subtitle: the kind's title suffix; inBooks shows the book quantity.
    TrptInvFisicoAlfa(const InventoryStock::Params& params, const QString& subtitle, bool includeZeroBalances,
                      bool inBooks);
    static QString TitleFor(const QString& warehouse);
    bool Load() override;

private:
    InventoryStock::Params m_params;
    bool m_includeZeroBalances;
};

// "Fecha Corte Marzo 31/2024".
QString StockCutOffCaption(const QDate& date);

} // namespace zav
