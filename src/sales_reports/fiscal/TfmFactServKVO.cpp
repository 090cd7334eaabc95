/*
 * Sets up the service invoice, whose opening does not depend on the fiscal memory either.
 */
#include "sales_reports/fiscal/TfmFactServKVO.h"

namespace zav {

TfmFactServKVO::TfmFactServKVO(QWidget* owner)
    : FiscalInvoiceWindow<TfmFactServ>(owner, QString::fromUtf8("K.V.O. - Facturación de Servicios"), false)
{
    setObjectName(QStringLiteral("fmFactServKVO"));
}

} // namespace zav
