#pragma once
// "Consignaciones Bancarias" with offset lines: for each received instrument
// picked (in the description column of a line on an account without
// interface), the instrument line credits the payment means' account with
// the instrument's text, and its offset line debits the header bank's
// account with the receipt's text; the instrument goes from pending or
// returned to deposited with the voucher's bank. The two lines carry one pair
// number: deleting either deletes the other and gives the instrument its
// state back. The offset line is a save of its own: when it fails the
// instrument line stays and the voucher shows a difference until the user
// enters the bank's line by hand.
//
// The base of the returned-documents voucher and of the payment of drawn
// post-dated cheques, which change the states, the instruments offered and
// the offset line.
#include "partners/treasury/BankVoucherForm.h"

namespace zav {

class TfmConsigBanc : public BankVoucherForm
{
    Q_OBJECT
public:
    explicit TfmConsigBanc(QWidget* owner = nullptr);

    void InsertOffsetLine() override;
    void FillFromInstrument() override;

    // --- Form state ----------------------------------------------------------------
    double FPendingOffsetValue = 0;
    QString FOffsetDescription;
    QString FOffsetAccount;
    QString FPartyCode;

protected:
    TfmConsigBanc(QWidget* owner, const Setup& setup);
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void dbgDetalleEditButtonClick() override;
    // The third party, analysis and cost-centre columns open only on an
    // account that takes them.
    void CDGOCTAChange(data::Field& sender) override;
    // The caption of the picker.
    virtual QString pickerCaption() const { return QStringLiteral("Posfechados Consignados"); }
    // Whether the description column of the current line opens the picker
    // (an account without interface; the others pick open documents).
    virtual bool descriptionPicksInstrument() const;
    // Appends the offset line with its account, debit or credit, text and
    // party, and saves it; false when it was left open or failed.
    bool appendOffsetLine(const QString& account, double debit, double credit, const QString& party);
    // Fills the third party of the row being entered from the customer or
    // supplier of that code, when it exists or could be created.
    void fillThirdParty(bool customer, const QString& code);
    // Saves the offset line being entered; its failure is told and cancelled.
    void postOffsetLine();
};

} // namespace zav
