#pragma once
// "Parametro de Iva de Compra": the purchase VAT codes (TBLPAIVA2); its
// stamping marks only the items' purchase VAT code.
#include "ledger/masters/TfmParIva.h"

namespace zav {

class TfmParIva1 : public TfmParIva
{
    Q_OBJECT
public:
    explicit TfmParIva1(QWidget* owner = nullptr);
};

} // namespace zav
