#pragma once
// A journal voucher window created hidden by the windows that print ranges
// of documents: it prints the vouchers of one source numbered first..last,
// in the standard layout (each document with its own key and date, a page
// break per document when the user asks for it) or on the pre-printed
// stationery.
#include "ledger/vouchers/TfmNotaContab.h"

namespace zav {

class TfrmPreview;

class TfmNotaContabPrint : public TfmNotaContab
{
    Q_OBJECT
public:
    explicit TfmNotaContabPrint(QWidget* owner = nullptr);
    ~TfmNotaContabPrint() override;

    // The previews made, or nullptr when nothing was previewed (an open
    // preview of the same title brought forward, nothing to print).
    TfrmPreview* PrintVoucherRange(const QString& source, const QString& first, const QString& last);
    TfrmPreview* PrintVoucherRangePreprinted(const QString& source, const QString& first, const QString& last);

private:
    void positionSource(const QString& source);
};

} // namespace zav
