/*
 * Defines the transfer voucher by handing the base report a list of eight columns; the base does
 * the layout, the data and the printing. The order of the list matters, because the base puts the
 * text totals under the last two columns, which must stay debit and credit.
 */
#include "inventory/documents/TrptCbteTraslBdgas.h"

namespace zav {

// In text the columns take 112 characters and 7 blanks, 119 in all, with debits starting at 86 and
// credits at 103. The description's width of 0 gives it the millimetres left over on paper.
TrptCbteTraslBdgas::TrptCbteTraslBdgas(data::Connection* companyYear, QObject* owner)
    : TrptNotaInv(companyYear, owner,
                  {
                      // The twin keeps the account with the item, as the
                      // base twin prints it.
                      {QString::fromUtf8("Código "), QStringLiteral("CODIGO "), QStringLiteral("CDGOCTA"),
                       QStringLiteral("CdgoCtaInv"), 18, 22},
                      {QString::fromUtf8("Artículo"), QStringLiteral("ARTICULO"), QStringLiteral("CDGOINT"), {}, 22, 12},
                      {QString::fromUtf8("Detalle de la Transacción"), QStringLiteral("DETALLE DE LA TRANSACCION"),
                       QStringLiteral("DESCMVK"), {}, 0, 30},
                      {QStringLiteral("BE"), QStringLiteral("BE"), QStringLiteral("BODEMVI"), {}, 6, 2},
                      {QStringLiteral("BS"), QStringLiteral("BS"), QStringLiteral("BODDMVI"), {}, 6, 2},
                      {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), {}, 20, 12,
                       LineColumn::Quantity},
                      {QString::fromUtf8("Débitos"), QStringLiteral("DEBITOS"), QStringLiteral("VRDBMVK"), {}, 26, 16,
                       LineColumn::Amount},
                      {QString::fromUtf8("Créditos"), QStringLiteral("CREDITOS"), QStringLiteral("VRCRMVK"), {}, 26, 16,
                       LineColumn::Amount},
                  })
{
    setObjectName(QStringLiteral("rptCbteTraslBdgas"));
}

} // namespace zav
