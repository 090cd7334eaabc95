#pragma once
// The goods the customer holds on consignment: the consignment lines of the
// order table (those with a consignment account) dated within the session
// period that still carry units, with their units and value at the cut-off
// and the unit cost of what is left.
#include "partners/customers/TFrmCustomerPane.h"

class QLabel;

namespace zav {

class TFrmMercanciaConsignada : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmMercanciaConsignada(QWidget* owner = nullptr);

    QLabel* lblDesde = nullptr;
    QLabel* lblHasta = nullptr;
    ui::DBGrid* dbgConsignados = nullptr;
    data::Query* qryConsignados = nullptr;
    data::DataSource* dtsConsignados = nullptr;
    data::Table* tblArticulos = nullptr;

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
