/*
 * Gives the generic code-list window its five purchasing lists as pairs of caption and list code,
 * and passes "05", the code of the first pair, as the last argument; the remaining behaviour comes
 * from CodeListForm.
 */
#include "partners/suppliers/TfmParamCompra.h"

namespace zav {

TfmParamCompra::TfmParamCompra(QWidget* owner)
    : CodeListForm(owner,
                   {{QStringLiteral("Títulos"), QStringLiteral("05")},
                    {QStringLiteral("Rep. Compra"), QStringLiteral("06")},
                    {QStringLiteral("Tipos de Proveedor"), QStringLiteral("07")},
                    {QStringLiteral("Zonas Compras"), QStringLiteral("08")},
                    {QStringLiteral("Tipo Credito Proveedor"), QStringLiteral("09")}},
                   QStringLiteral("05"))
{
    setObjectName(QStringLiteral("fmParamCompra"));
    setWindowTitle(QStringLiteral("Tablas Básicas Compras"));
}

} // namespace zav
