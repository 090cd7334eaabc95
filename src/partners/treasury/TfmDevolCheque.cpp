/*
 * Records the return of a deposited instrument on top of the deposit form's two-line entry. Once
 * the instrument's line is saved, AfterInstrumentSaved keeps a copy of it and writes the
 * customer's returned-cheque row; InsertOffsetLine then debits the customer with a text that
 * includes the returned number, so the first step must run before the second. PostDetailLine adds
 * the sales representative when the offset line is a new one. AfterInstrumentReleased removes the
 * returned-cheque row when the line is deleted.
 */
#include "partners/treasury/TfmDevolCheque.h"

#include "frame/core/Parametros.h"
#include "frame/forms/TfmSrchDlg.h"
#include "partners/treasury/TfmAddCheque.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <utility>

namespace zav {

TfmDevolCheque::TfmDevolCheque(QWidget* owner)
    : TfmConsigBanc(owner, {"fmDevolCheque", "Devolución de Documentos Consignados", 29, "29", "BANCO", true,
                            "CONSIGNACION BANCARIA"})
{
    // The states run opposite to a deposit: deposited instruments are offered, posting marks them
    // returned and deleting the line makes them deposited again. The deposit bank is left alone.
    FOfferedStates = {BankVouchers::kDeposited};
    FStateOnPost = BankVouchers::kReturned;
    FStateOnDelete = BankVouchers::kDeposited;
    FSetsDepositBank = false;
}

void TfmDevolCheque::AfterInstrumentSaved()
{
    m_returned = FPickedInstrument;
    AddReturnedDocument();
}

void TfmDevolCheque::AddReturnedDocument()
{
    // Set before the customer is looked up, so the offset line's text has the number even when no
    // returned-cheque row is written.
    FReturnedNumber = m_returned.number;
    if (!tblCliente->locate(QStringLiteral("CDGOCLI"), m_returned.party))
        return;
    m_salesRep = tblCliente->fieldByName(QStringLiteral("VENDMCL"))->asString().trimmed();
    try {
        // The table is opened on the first return and stays open; AfterInstrumentReleased
        // refreshes it just when it is active.
        if (!tblCheqCli->active())
            tblCheqCli->open();
        tblCheqCli->append();
        BankVouchers::FillReturnedCheque(
            *tblCheqCli, BankVouchers::ReturnedChequeOf(
                             m_returned, m_salesRep, tblDetalle->fieldByName(QStringLiteral("FNTEMVK"))->asString(),
                             tblDetalle->fieldByName(QStringLiteral("PREFMVK"))->asString(),
                             tblDetalle->fieldByName(QStringLiteral("CBTEMVK"))->asString(),
                             tblDetalle->fieldByName(QStringLiteral("FECHMVK"))->asDate(), gParams.UserName));
        {
            // The details the user completes; Cancel keeps the row as filled.
            TfmAddCheque dialog(this);
            dialog.dtsCheque->setDataSet(tblCheqCli);
            dialog.dtsCliente->setDataSet(tblCliente);
            dialog.Execute();
        }
        // Reached whatever the dialog's outcome, since the result of Execute is not looked at.
        tblCheqCli->post();
    } catch (const data::DataError& e) {
        // Drops the half-entered row. The error is shown and goes no further, so the caller
        // carries on as if the row had been written.
        if (tblCheqCli->isEditing())
            tblCheqCli->cancel();
        Dialogs::error(QStringLiteral("Error insertando documento devuelto\n") + e.message());
    }
}

void TfmDevolCheque::AfterInstrumentReleased(const BankVouchers::Instrument& instrument)
{
    // Inside the delete's unit: a failure rolls the whole delete back.
    try {
        BankVouchers::DeleteReturnedCheque(*tblDetalle->connection(),
                                           tblDetalle->fieldByName(QStringLiteral("FNTEMVK"))->asString(),
                                           tblDetalle->fieldByName(QStringLiteral("PREFMVK"))->asString(),
                                           tblDetalle->fieldByName(QStringLiteral("CBTEMVK"))->asString(), instrument);
    } catch (const data::LockError&) {
        // A lock conflict leaves as it came, before the general handler can turn it into an abort
        // with a message.
        throw;
    } catch (const data::DataError& e) {
        // The text is kept in m_refusal instead of being shown here, because the delete's unit is
        // still open; the abort then stops the delete.
        m_refusal = QStringLiteral("Error eliminando documento devuelto\n") + e.message();
        throw data::OperationAborted();
    }
    if (tblCheqCli->active())
        tblCheqCli->refresh();
}

void TfmDevolCheque::PostDetailLine()
{
    // Decided before the base call, which may change the picked flag: an offset line has a pair
    // number but was not filled from an instrument.
    const bool offsetLine = !FInstrumentPicked && linePair() > 0;
    TfmConsigBanc::PostDetailLine();
    // An edited offset line passes through without touching the representative, as its document
    // was already given one when the line was inserted.
    if (!offsetLine || tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString customer = tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed();
    const QString salesRep =
        tblCliente->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("VENDMCL")).toString();
    // Only the document this offset line opened, once.
    BankVouchers::SetReturnDocumentSalesRep(
        *tblDetalle->connection(), tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
        tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
        tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), customer, salesRep);
}

void TfmDevolCheque::InsertOffsetLine()
{
    const double value = std::exchange(FPendingOffsetValue, 0);
    if (value <= 0)
        return;
    // Replaces the receipt text left by FillFromInstrument with one built from this voucher's
    // source, prefix, number and date and the returned number.
    FOffsetDescription =
        BankVouchers::ReturnReference(tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                      tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                                      tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                                      tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(), FReturnedNumber);
    if (!appendOffsetLine(FOffsetAccount, value, 0, FPartyCode))
        return;
    // Done after the account is set, and before the line is saved or the user is asked for an
    // account.
    fillThirdParty(true, FPartyCode);
    if (FOffsetAccount.isEmpty()) {
        // The customer has no receivables account: the user names one, or
        // completes (or cancels) the line in the grid.
        if (SearchDialog().SearchTable(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                       QStringLiteral("Seleccione la cuenta contrapartida")) != TfmSrchDlg::mrOk)
            return;
        // Setting the account runs its change handling again, so it has to come before the text
        // below.
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))
            ->setAsString(tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString());
        // The account change clears a receivable line's text: put it back.
        tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(FOffsetDescription);
    }
    postOffsetLine();
}

} // namespace zav
