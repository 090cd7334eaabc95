#pragma once
// "K.V.O. - Facturación de Mercancía en consignación": the consignment
// invoice with a fiscal register (FiscalInvoiceWindow).
#include "sales/documents/TfmFactCons.h"
#include "sales_reports/fiscal/FiscalInvoiceWindow.h"

namespace zav {

class TfmFactConsKVO : public FiscalInvoiceWindow<TfmFactCons>
{
    Q_OBJECT
public:
    explicit TfmFactConsKVO(QWidget* owner = nullptr);
};

} // namespace zav
