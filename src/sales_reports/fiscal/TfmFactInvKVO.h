#pragma once
// "K.V.O. - Facturación de Inventarios": the inventory invoice with a fiscal register (FiscalInvoiceWindow).
#include "sales/documents/TfmFactInv.h"
#include "sales_reports/fiscal/FiscalInvoiceWindow.h"

namespace zav {

class TfmFactInvKVO : public FiscalInvoiceWindow<TfmFactInv>
{
    Q_OBJECT
public:
    explicit TfmFactInvKVO(QWidget* owner = nullptr);
};

} // namespace zav
