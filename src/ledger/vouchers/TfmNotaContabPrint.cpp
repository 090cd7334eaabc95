/*
 * Prints a range of vouchers of one source, handing the session's local connection to the free
 * printing functions. Both public methods return nullptr without that connection, and otherwise
 * move the source list before they print.
 */
#include "ledger/vouchers/TfmNotaContabPrint.h"

#include "frame/data/TdmGlobal.h"
#include "ledger/vouchers/VoucherPrints.h"
#include "platform/data/Table.h"

namespace zav {

TfmNotaContabPrint::TfmNotaContabPrint(QWidget* owner) : TfmNotaContab(owner)
{
    setObjectName(QStringLiteral("fmNotaContabPrint"));
}

TfmNotaContabPrint::~TfmNotaContabPrint() = default;

void TfmNotaContabPrint::positionSource(const QString& source)
{
    // The window's list follows the source printed, as when the user moves
    // the source navigator to it.
    if (tblFuente && tblFuente->active())
        tblFuente->locate(QStringLiteral("CDGOFTE"), source);
}

TfrmPreview* TfmNotaContabPrint::PrintVoucherRange(const QString& source, const QString& first, const QString& last)
{
    if (!dmGlobal || !dmGlobal->AdsLocal())
        return nullptr;
    positionSource(source);
    // The zav:: is required: the member of the same name hides the free function, and this call
    // with four arguments would not compile without it.
    return zav::PrintVoucherRange(*dmGlobal->AdsLocal(), source, first, last);
}

TfrmPreview* TfmNotaContabPrint::PrintVoucherRangePreprinted(const QString& source, const QString& first,
                                                             const QString& last)
{
    if (!dmGlobal || !dmGlobal->AdsLocal())
        return nullptr;
    positionSource(source);
    return zav::PrintVoucherRangePreprinted(*dmGlobal->AdsLocal(), source, first, last);
}

} // namespace zav
