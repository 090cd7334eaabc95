#pragma once
// The customer's statement summary: the open documents aged on the
// period's balance column, the last purchase and payment, the invoices,
// sales and cost of the last three years and the sales of the period less
// its returns.
#include "partners/customers/TFrmCustomerPane.h"

#include "partners/rules/Ageing.h"

class QLabel;

namespace zav {

class TFrmEstadoDeCuenta : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmEstadoDeCuenta(QWidget* owner = nullptr);

    QLabel* lblDesde = nullptr;
    QLabel* lblHasta = nullptr;
    // "Total de Cartera" and the five ranges, in the order of AgeingBucket.
    QLabel* lblTotalCartera = nullptr;
    QLabel* lblAgeing[kAgeingBucketCount] = {};
    // The three yearly rows (two years back, last year, this year) and the
    // period's row: their titles, invoices, sales and cost.
    QLabel* lblAnio[3] = {};
    QLabel* lblFacturas[4] = {};
    QLabel* lblVentas[4] = {};
    QLabel* lblCosto[4] = {};

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
