/*
 * Hands the base form its purchase table and VAT side, then names the window.
 */
#include "ledger/masters/TfmParIva1.h"

namespace zav {

TfmParIva1::TfmParIva1(QWidget* owner) : TfmParIva(owner, QStringLiteral("TBLPAIVA2"), TaxRules::VatSide::Purchases)
{
    setObjectName(QStringLiteral("fmParIva1"));
    setWindowTitle(QStringLiteral("Parametro de Iva de Compra"));
}

} // namespace zav
