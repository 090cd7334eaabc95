/*
 * Sets up the invoice of remissions, which also opens when the fiscal memory is not available.
 */
#include "sales_reports/fiscal/TfmFactRemisionKVO.h"

namespace zav {

TfmFactRemisionKVO::TfmFactRemisionKVO(QWidget* owner)
    : FiscalInvoiceWindow<TfmFactRemision>(owner, QString::fromUtf8("K.V.O. - Facturación Mercancia Remisionada"), false)
{
    setObjectName(QStringLiteral("fmFactRemisionKVO"));
}

} // namespace zav
