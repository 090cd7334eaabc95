#pragma once
// "Artículos con Stock Excedido": under their group items, the stock items
// that hold more than they need, with the purchase orders to cancel and the
// units to sell off at cost. A group prints only when one of its items has
// units to sell off, and of its items only those. TrptStockExced reads one
// warehouse; TrptStockExcedGral all of them, an item costed per warehouse
// followed by one line per warehouse (it prints when one of them has units
// to sell off).
#include "inventory/stockanalysis/ReplenishmentReport.h"

namespace zav {

class TrptStockExced : public ReplenishmentReport
{
    Q_OBJECT
public:
    TrptStockExced(const QString& warehouse, const Replenishment::CodeRange& groups = {});

    static QString TitleFor(const QString& warehouse);
    bool Load() override;

    // The form for the warehouse chosen (all of them when empty), run once:
    // an open preview of the same title comes forward instead.
    static TfrmPreview* RunReport(const QString& warehouse, const Replenishment::CodeRange& groups = {});

protected:
    TrptStockExced(const QString& title, const QString& warehouse, const Replenishment::CodeRange& groups);

private:
    // The twin's totals over every item line visited, printed or not.
    struct Totals
    {
        double sellOff = 0, stock = 0, foreign = 0, monthly = 0, consumption = 0;
    };

    QString m_warehouse;
    Replenishment::CodeRange m_groups;
    Totals m_totals;
};

class TrptStockExcedGral : public TrptStockExced
{
    Q_OBJECT
public:
    explicit TrptStockExcedGral(const Replenishment::CodeRange& groups = {});
};

} // namespace zav
