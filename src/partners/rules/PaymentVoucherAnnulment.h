#pragma once
// The annulment of a closed payment voucher (to a supplier or to a third
// party), free of widgets. An annulled voucher keeps its number: its header
// stays with zero totals and the text "DOCUMENTO ANULADO", its lines stay
// without amounts and without postings, and its drawn cheque stays as
// annulled ("A") with value zero.
//
// Everything happens in one unit of work: every line's postings reversed
// (histories, the supplier's or customer's history and the open documents
// it settled), the lines deleted and written again without amounts under
// the voucher's own key, the header and the cheque annulled, the source's
// counter given back and taken again. A failure anywhere leaves the voucher
// and every history as they were. The copies are written straight under
// the voucher's key, so two vouchers annulled at once never take each
// other's lines.
//
// The user's question and the delete right belong to the window, before
// this runs.
#include <QString>

namespace zav {

namespace data {
class Connection;
}

class VoucherPosting;
struct PostingContext;

// The text the annulled header carries as its concept.
inline const QString kAnnulledVoucherText = QStringLiteral("DOCUMENTO ANULADO");
// Told when the annulled number was the last its source had given.
inline const QString kAnnulledVoucherMessage = QStringLiteral("Documento Anulado");

struct AnnulmentResult
{
    // The voucher was found and annulled.
    bool annulled = false;
    // The voucher's number was its series' last one: the counter was given
    // back with the deletion and taken again for the annulled voucher.
    bool counterRestored = false;
    // Why nothing was annulled: a later voucher moved its cheque.
    QString refusal;
};

// Annuls the voucher source/prefix/number on the posting's connection, in
// the context's month, stamping the context's user. A data failure raises
// its error after the unit has rolled back.
AnnulmentResult AnnulPaymentVoucher(VoucherPosting& posting, const QString& source, const QString& prefix,
                                    const QString& number, const PostingContext& context);

} // namespace zav
