#include "purchasing/masters/TfmImpuestoOrdc.h"

#include "platform/ui/DBCheckBox.h"

namespace zav {

TfmImpuestoOrdc::TfmImpuestoOrdc(QWidget* owner)
    : TfmImpuesto(owner, QStringLiteral("O"), QStringLiteral("Conceptos Adicionales - Ordenes de Compra"),
                  {QStringLiteral("Valor del IVA"), QStringLiteral("Valor del Documento antes de IVA")})
{
    setObjectName(QStringLiteral("fmImpuestoOrdc"));
    // Never applied item by item: the concept is of the whole document.
    chkPorItem->hide();
}

} // namespace zav
