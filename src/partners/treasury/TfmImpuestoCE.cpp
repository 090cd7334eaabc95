/*
 * Sets up the additional concepts window for kind "C" with two bases; all behaviour comes from
 * TfmImpuesto.
 */
#include "partners/treasury/TfmImpuestoCE.h"

namespace zav {

TfmImpuestoCE::TfmImpuestoCE(QWidget* owner)
    : TfmImpuesto(owner, QStringLiteral("C"), QStringLiteral("Conceptos Adicionales - Comprobante de Egreso"),
                  {QStringLiteral("Valor del IVA"), QStringLiteral("Valor del Documento")})
{
    setObjectName(QStringLiteral("fmImpuestoCE"));
}

} // namespace zav
