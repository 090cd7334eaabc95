#pragma once
// "K.V.O. - Facturación Mercancia Remisionada": the invoice of remissions with a fiscal register (FiscalInvoiceWindow).
#include "sales/documents/TfmFactRemision.h"
#include "sales_reports/fiscal/FiscalInvoiceWindow.h"

namespace zav {

class TfmFactRemisionKVO : public FiscalInvoiceWindow<TfmFactRemision>
{
    Q_OBJECT
public:
    explicit TfmFactRemisionKVO(QWidget* owner = nullptr);
};

} // namespace zav
