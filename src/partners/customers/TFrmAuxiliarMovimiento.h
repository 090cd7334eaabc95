#pragma once
// The journal lines of the customer (TBLKONTR by the customer's code, on
// every account) between two dates, with the customer's balance before the
// period and its open documents' total now.
#include "partners/customers/TFrmCustomerPane.h"

class QDateEdit;
class QLabel;

namespace zav {

class TFrmAuxiliarMovimiento : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmAuxiliarMovimiento(QWidget* owner = nullptr);

    QDateEdit* dtpDesde = nullptr;
    QDateEdit* dtpHasta = nullptr;
    QLabel* lblSaldoAnterior = nullptr;
    QLabel* lblSaldoActual = nullptr;
    ui::DBGrid* dbgMovimientos = nullptr;
    data::Table* tblMovimientos = nullptr;
    data::DataSource* dtsMovimientos = nullptr;

    // Shows the lines dated from "Desde" to "Hasta"; run whenever either
    // entry is left.
    void ApplyDateFilter();

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
