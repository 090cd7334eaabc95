/*
 * Sets up the consignment invoice so that it opens even without its fiscal memory, then refusing
 * new invoices.
 */
#include "sales_reports/fiscal/TfmFactConsKVO.h"

namespace zav {

TfmFactConsKVO::TfmFactConsKVO(QWidget* owner)
    : FiscalInvoiceWindow<TfmFactCons>(owner, QString::fromUtf8("K.V.O. - Facturación de Mercancía en consignación"),
                                       false)
{
    setObjectName(QStringLiteral("fmFactConsKVO"));
}

} // namespace zav
