#pragma once
// "Movimiento y Saldos del Mes": for each stock item its opening balance at
// the start date, every stock line of the period with entries, exits and the
// running balance in quantity, value and unit cost, and the item's totals and
// closing balance; for one warehouse or for all, on one stock kind. Landscape
// letter, with its text twin for character printers.
#include "inventory/reports/MovementPrint.h"
#include "inventory/rules/InventoryMovementReports.h"

namespace zav {

class TrptInvMvtoSaldos : public MovementPrint
{
    Q_OBJECT
public:
    explicit TrptInvMvtoSaldos(const InventoryMovements::MonthlyParams& params);

    static QString Title();
    // "Movimiento y Saldos del mes por bodega " + its name, or "... Consolidado".
    QString PageTitle() const;

    bool Load() override;

private:
    InventoryMovements::MonthlyParams m_params;
    report::ReportLabel* qrlTipoLis = nullptr;
};

} // namespace zav
