/*
 * Turns a picked instrument into the two halves of a deposit entry. The edit button of the
 * description column runs the picker, and FillFromInstrument writes the credit line and leaves the
 * offset's text, account, party and value in the form's F fields. InsertOffsetLine later takes
 * that pending value and builds the debit line through appendOffsetLine, fillThirdParty and
 * postOffsetLine, so it does nothing unless a fill came first. Derived vouchers reuse these steps
 * and the same fields with another account or text.
 */
#include "partners/treasury/TfmConsigBanc.h"

#include "frame/core/DocumentCodes.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <utility>

namespace zav {

TfmConsigBanc::TfmConsigBanc(QWidget* owner)
    : TfmConsigBanc(owner,
                    {"fmConsigBanc", "Consignaciones Bancarias", 19, "19", "BANCO", true, "CONSIGNACION BANCARIA"})
{
}

TfmConsigBanc::TfmConsigBanc(QWidget* owner, const Setup& setup) : BankVoucherForm(owner, setup) {}

void TfmConsigBanc::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    BankVoucherForm::tblDetalleBeforeInsert(dataset);
    // Filling from an instrument locks its columns, so a new line has to open them again or it
    // would start locked.
    SetInstrumentColumnsReadOnly(false);
}

void TfmConsigBanc::CDGOCTAChange(data::Field& sender)
{
    TfmNota::CDGOCTAChange(sender);
    // The columns follow the account of a row being entered; a change seen outside editing leaves
    // them as they are.
    if (!tblDetalle->isEditing())
        return;
    const LineAccount account = lineAccount();
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        ui::GridColumn column = dbgDetalle->column(i);
        bool readOnly = column.readOnly;
        if (column.fieldName == QLatin1String("NITBMVK"))
            readOnly = !account.takesThirdParty;
        else if (column.fieldName == QLatin1String("CDGOANA"))
            readOnly = !account.takesAnalysis;
        else if (column.fieldName == QLatin1String("CDGOCCTO"))
            readOnly = !account.takesCostCentre;
        // The column is held by value, so the flag takes effect through setColumn, called just
        // when it really changes. Columns other than the three tested keep the flag they had.
        if (column.readOnly != readOnly) {
            column.readOnly = readOnly;
            dbgDetalle->setColumn(i, column);
        }
    }
}

bool TfmConsigBanc::descriptionPicksInstrument() const
{
    // Excludes two interfaces rather than asking for an empty one: an account with some other
    // interface also opens the picker.
    const QString kind = accountInterface();
    return kind != kInterfaceReceivables && kind != kInterfacePayables;
}

void TfmConsigBanc::dbgDetalleEditButtonClick()
{
    if (!tblDetalle->isEditing())
        return;
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    if (column != QLatin1String("DESCMVK") || !descriptionPicksInstrument()) {
        TfmNota::dbgDetalleEditButtonClick();
        return;
    }
    if (!pickInstrument(pickerCaption()))
        return;
    FillFromInstrument();
}

// Leaves the line untouched when the code is empty or unknown, the identification is blank, or
// EnsureThirdParty fails. The search moves the cursor of the customer or supplier table.
void TfmConsigBanc::fillThirdParty(bool customer, const QString& code)
{
    data::Table* parties = customer ? tblCliente : tblProveedor;
    if (code.isEmpty() || !parties->locate(customer ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), code))
        return;
    const QString id =
        parties->fieldByName(customer ? QStringLiteral("NUIDMCL") : QStringLiteral("NUIDMPR"))->asString();
    const QString name =
        parties->fieldByName(customer ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV"))->asString();
    if (!id.trimmed().isEmpty() && EnsureThirdParty(id, name)) {
        tblDetalle->fieldByName(QStringLiteral("NITBMVK"))->setAsString(id);
        tblDetalle->fieldByName(QStringLiteral("BENEMVK"))->setAsString(name);
    }
}

void TfmConsigBanc::FillFromInstrument()
{
    const BankVouchers::Instrument picked = BankVouchers::ReadInstrument(*tblPosfechados);
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    // Kept for the offset line, which is written after this one, when the picked row may no longer
    // be current.
    FOffsetDescription = BankVouchers::ReceiptReference(picked);
    FDocumentValue = picked.value;
    set("CDGOCTA", tblFormaPago->lookup(QStringLiteral("CDGOPAG"), picked.means, QStringLiteral("CDGOCTA")).toString());
    set("DESCMVK", BankVouchers::InstrumentReference(picked));
    // The customer's own account is not used by this class's InsertOffsetLine, which debits the
    // header's bank; TfmDevolCheque debits it.
    FOffsetAccount =
        tblCliente->lookup(QStringLiteral("CDGOCLI"), picked.party, QStringLiteral("CDGOCTA")).toString().trimmed();
    FPartyCode = picked.party;
    set("VRCRMVK", picked.value);
    set("VRDBMVK", 0.0);
    fillThirdParty(true, picked.party);
    // This value is what arms InsertOffsetLine; at zero no offset line is written.
    FPendingOffsetValue = picked.value;
    SetInstrumentColumnsReadOnly(true);
}

// On success the row is still in insert, so the caller can complete it before postOffsetLine. On a
// data error the row is cancelled and false is returned.
bool TfmConsigBanc::appendOffsetLine(const QString& account, double debit, double credit, const QString& party)
{
    tblDetalle->append();
    try {
        auto set = [this](const char* name, const QVariant& value) {
            tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
        };
        // The account first: a new account clears what it does not take.
        set("CDGOCTA", account);
        set("VRDBMVK", debit);
        set("VRCRMVK", credit);
        set("DESCMVK", FOffsetDescription);
        set("NRRGMVK", FPendingPair);
        if (!party.isEmpty())
            set("CDGOINT", party);
    } catch (const data::DataError& e) {
        if (tblDetalle->isEditing())
            tblDetalle->cancel();
        // An aborted operation is cancelled without a message here; other data errors are shown.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(QStringLiteral("Error Insertando Contrapartida\n") + e.message());
        return false;
    }
    return true;
}

void TfmConsigBanc::postOffsetLine()
{
    try {
        tblDetalle->post();
    } catch (const data::DataError& e) {
        if (tblDetalle->isEditing())
            tblDetalle->cancel();
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(QStringLiteral("Error Insertando Contrapartida\n") + e.message());
    }
}

void TfmConsigBanc::InsertOffsetLine()
{
    // Taking the value also clears it, so one fill gives at most one offset line. With 150000
    // pending, the first call debits 150000 and credits 0; a second call finds 0 and returns.
    const double value = std::exchange(FPendingOffsetValue, 0);
    if (value <= 0)
        return;
    if (!appendOffsetLine(tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->asString(), value, 0, QString()))
        return;
    fillThirdParty(true, FPartyCode);
    postOffsetLine();
}

} // namespace zav
