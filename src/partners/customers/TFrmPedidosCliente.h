#pragma once
// The customer's order lines (TBLPDCIT), each with its item's reference and
// description, the order header's customer order, dates and VAT, the
// dispatch book's date and guide and the order's carrier. A looked-up value
// whose row is missing shows empty.
#include "partners/customers/TFrmCustomerPane.h"

namespace zav {

class TFrmPedidosCliente : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmPedidosCliente(QWidget* owner = nullptr);

    ui::DBGrid* dbgPedidos = nullptr;
    data::Table* tblItems = nullptr;
    data::DataSource* dtsItems = nullptr;
    data::Table* tblArticulos = nullptr;
    data::Table* tblPedidos = nullptr;
    data::Table* tblDespachos = nullptr;
    data::Table* tblTransportadores = nullptr;

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
