/*
 * Turns a picked cheque into two balanced voucher lines. FillFromInstrument writes the debit line
 * and leaves the account, party and amount of the other side in members; InsertOffsetLine later
 * uses them for the credit line. The constructor only sets the states and options that the base
 * form works with.
 */
#include "partners/treasury/TfmPgoPosfGirado.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <utility>

namespace zav {

TfmPgoPosfGirado::TfmPgoPosfGirado(QWidget* owner)
    : TfmConsigBanc(owner,
                    {"fmPgoPosfGirado", "Pago de Posfechados Girados", 2, "02", "BANCO", true, "CONSIGNACION BANCARIA"})
{
    FInstrumentType = BankVouchers::kDrawn;
    FOfferedStates = {BankVouchers::kPending, BankVouchers::kReturned};
    FStateOnPost = BankVouchers::kCashed;
    FStateOnDelete = BankVouchers::kPending;
    FSetsDepositBank = true;
    FPrintsBeneficiary = true;
}

void TfmPgoPosfGirado::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmConsigBanc::tblDetalleBeforeInsert(dataset);
    // A line is filled by the picker only.
    SetInstrumentColumnsReadOnly(true);
}

void TfmPgoPosfGirado::CDGOCTAChange(data::Field& sender)
{
    TfmConsigBanc::CDGOCTAChange(sender);
    // The base handler runs first, so the columns end up locked whatever it decided for the new
    // account.
    SetInstrumentColumnsReadOnly(true);
}

void TfmPgoPosfGirado::dbgDetalleEditButtonClick()
{
    if (!tblDetalle->isEditing())
        return;
    if (pickInstrument(pickerCaption()))
        FillFromInstrument();
}

void TfmPgoPosfGirado::FillFromInstrument()
{
    const BankVouchers::Instrument cheque = BankVouchers::ReadInstrument(*tblPosfechados);
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    FOffsetDescription = BankVouchers::DrawnChequeReference(cheque);
    FDocumentValue = cheque.value;
    set("CDGOCTA", bankField(cheque.means, "CTA_POSF"));
    set("DESCMVK", FOffsetDescription);
    FOffsetAccount = bankField(cheque.means, "CTA_KON");
    FPartyCode = cheque.party;
    set("VRDBMVK", cheque.value);
    set("VRCRMVK", 0.0);
    // For a cheque of 1000 this line debits 1000, and the same 1000 waits here to be credited.
    FPendingOffsetValue = cheque.value;
    fillThirdParty(false, cheque.party);
}

void TfmPgoPosfGirado::InsertOffsetLine()
{
    // The amount is taken and zeroed in one step, so a second call, even one made while the line
    // is being added, finds 0 and adds nothing.
    const double value = std::exchange(FPendingOffsetValue, 0);
    if (value <= 0)
        return;
    if (!appendOffsetLine(FOffsetAccount, 0, value, QString()))
        return;
    fillThirdParty(false, FPartyCode);
    postOffsetLine();
}

} // namespace zav
