#pragma once
// "K.V.O. - Facturación de Servicios": the service invoice with a fiscal register (FiscalInvoiceWindow).
#include "sales/documents/TfmFactServ.h"
#include "sales_reports/fiscal/FiscalInvoiceWindow.h"

namespace zav {

class TfmFactServKVO : public FiscalInvoiceWindow<TfmFactServ>
{
    Q_OBJECT
public:
    explicit TfmFactServKVO(QWidget* owner = nullptr);
};

} // namespace zav
