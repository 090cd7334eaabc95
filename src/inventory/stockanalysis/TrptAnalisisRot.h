#pragma once
// "Análisis de Rotacíon de Stock": every stock item of the item list's work
// table with the value of its stock, of its pending purchase and customer
// orders, of its average demand, of its sales of the month and of the year
// at cost, and the value of the purchase orders it does not need, with the
// general totals. TrptAnalisisRot reads one warehouse; TrptAnalisisRotGral
// all of them, an item costed per warehouse followed on paper by one line per
// warehouse (the twin prints the item lines only).
#include "inventory/stockanalysis/ReplenishmentReport.h"

#include <array>

namespace zav {

class TrptAnalisisRot : public ReplenishmentReport
{
    Q_OBJECT
public:
    TrptAnalisisRot(const QString& warehouse, const Replenishment::CodeRange& items = {});

    static QString TitleFor(const QString& warehouse);
    bool Load() override;

    // The form for the warehouse chosen (all of them when empty), run once:
    // an open preview of the same title comes forward instead.
    static TfrmPreview* RunReport(const QString& warehouse, const Replenishment::CodeRange& items = {});

protected:
    TrptAnalisisRot(const QString& title, const QString& warehouse, const Replenishment::CodeRange& items);

private:
    void declareLayout();
    QString amount(double value, bool twin) const;

    // The sums of the seven values over the lines printed on each.
    std::array<double, 7> m_paperTotals{}, m_textTotals{};

    QString m_warehouse;
    Replenishment::CodeRange m_items;
};

class TrptAnalisisRotGral : public TrptAnalisisRot
{
    Q_OBJECT
public:
    explicit TrptAnalisisRotGral(const Replenishment::CodeRange& items = {});
};

} // namespace zav
