#include "sales_reports/fiscal/TfmFactInvKVO.h"

namespace zav {

TfmFactInvKVO::TfmFactInvKVO(QWidget* owner)
    // It does not open without its fiscal memory; the other kinds open and
    // refuse new invoices.
    : FiscalInvoiceWindow<TfmFactInv>(owner, QString::fromUtf8("K.V.O. - Facturación de Inventarios"), true)
{
    setObjectName(QStringLiteral("fmFactInvKVO"));
}

} // namespace zav
