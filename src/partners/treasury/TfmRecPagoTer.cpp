/*
 * Puts the payment voucher for third parties on top of the supplier one by handing the party, the
 * counter-account and their checks to one ThirdPartyVoucher helper. The helper works on the form's
 * own header table, data source and look-up tables, so both see the same record. Header and line
 * events pass through the helper as well as the base class, and the order matters: checks run
 * before the base's work, while filling in new records comes after it. Only the totals leave the
 * base out, being summed from the stored lines.
 */
#include "partners/treasury/TfmRecPagoTer.h"

#include "partners/rules/ThirdPartyVoucherRules.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zav {

TfmRecPagoTer::TfmRecPagoTer(QWidget* owner) : TfmRecPagoProv(owner, false)
{
    setObjectName(QStringLiteral("fmRecPagoTer"));
    setWindowTitle(QStringLiteral("Comprobante de Pago a Terceros"));
    tblContrapartida =
        makeTable(QStringLiteral("tblContrapartida"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblMaestro->addLookupField(QStringLiteral("Tercero"), data::FieldType::Character, 40, QStringLiteral("BENEDCT"),
                               tblTercero, QStringLiteral("NITBTCR"), QStringLiteral("BENETCR"));
    // The lines are free accounting lines: their detail is typed, or taken
    // from a document picked on a receivables or payables account.
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        // This is a copy of the column, so the change reaches the grid only through setColumn.
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName == QLatin1String("DESCMVK")) {
            column.readOnly = false;
            dbgDetalle->setColumn(i, column);
        }
    }
    // The tables are handed over as pointers, so tblContrapartida must have been made by now.
    thirdPartyVoucher = new ThirdPartyVoucher(
        pnlCabecera, {tblMaestro, dtsMaestro, tblTercero, dtsTercero, tblContrapartida},
        [this](std::function<void()> command) { runCommand(command); }, QStringLiteral("CODIGO"),
        CounterAccountEntry::Accounts::AnyButInventory);
    // Shortcuts to the helper's own parts, not separate objects.
    thirdParty = thirdPartyVoucher->thirdParty;
    counterAccount = thirdPartyVoucher->counterAccount;
    edtNombreTercero = thirdParty->name;
    thirdPartyVoucher->place(pnlCabecera, edtConcepto, edtCuentaCaja, dbgDetalle);
}

TfmRecPagoTer::~TfmRecPagoTer() = default;

// ---------------------------------------------------------------------------
// Header

void TfmRecPagoTer::ApplyPeriodFilter()
{
    // The base goes first because the narrowing works on FPeriodFilter as it stands. Narrowing is
    // the first operand, so it also happens during an edit; only the rebuild of the header filter
    // is held back then.
    TfmRecPagoProv::ApplyPeriodFilter();
    // Vouchers with a supplier belong to the supplier payments.
    if (ThirdPartyVoucher::narrowToThirdParties(FPeriodFilter) && !tblMaestro->isEditing())
        rebuildHeaderFilter();
}

void TfmRecPagoTer::tblMaestroAfterOpen(data::Dataset& dataset)
{
    thirdPartyVoucher->headerOpened(dataset);
    TfmRecPagoProv::tblMaestroAfterOpen(dataset);
}

void TfmRecPagoTer::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmRecPagoProv::tblMaestroBeforeInsert(dataset);
    thirdPartyVoucher->headerStarted();
}

void TfmRecPagoTer::tblMaestroBeforePost(data::Dataset& dataset)
{
    // No result is used here, so the check can stop the save only by throwing, and the base's step
    // is then not reached.
    thirdPartyVoucher->checkHeader(dataset);
    TfmRecPagoProv::tblMaestroBeforePost(dataset);
}

void TfmRecPagoTer::UpdateControlStates()
{
    TfmRecPagoProv::UpdateControlStates();
    // The helper is null until the constructor body makes it; in that case, or with the header
    // table closed, the base's states stand.
    if (thirdPartyVoucher && tblMaestro->active())
        thirdPartyVoucher->updateControls(ReceiptInProgress, FPaymentLinePosted);
}

bool TfmRecPagoTer::FormKeyDown(QKeyEvent* event)
{
    // The helper sees the key first; the base gets only what the helper did not take.
    return thirdPartyVoucher->handleFormKey(event) || TfmRecPagoProv::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Lines

void TfmRecPagoTer::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    // Refusing before the base call keeps the base from starting work on a line that will not
    // exist.
    if (!thirdPartyVoucher->allowsLine(ReceiptInProgress))
        throw data::OperationAborted();
    TfmRecPagoProv::tblDetalleBeforeInsert(dataset);
}

void TfmRecPagoTer::tblDetalleNewRecord(data::Dataset& dataset)
{
    // The base's values come first so that the helper can write over them. Concept lines keep what
    // the base gave them.
    TfmRecPagoProv::tblDetalleNewRecord(dataset);
    if (!lineIsConcept())
        thirdPartyVoucher->fillNewLine(dataset);
}

void TfmRecPagoTer::tblDetalleBeforePost(data::Dataset& dataset)
{
    // A concept line skips the helper's preparation altogether. For other lines a false answer
    // cancels the save before the base has touched it.
    if (!lineIsConcept() && !thirdPartyVoucher->prepareLineSave(dataset))
        throw data::OperationAborted();
    TfmRecPagoProv::tblDetalleBeforePost(dataset);
}

// ---------------------------------------------------------------------------
// Totals and printing

void TfmRecPagoTer::SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits)
{
    // Reads the lines back by source, prefix and number, so amounts in a line not yet posted do
    // not count. tblDetalle must have a connection, as it is dereferenced.
    const VoucherSums sums = ThirdPartyPaymentSums(
        ReadStoredVoucherLines(*tblDetalle->connection(), ReceiptSource(), ReceiptPrefix(), ReceiptNumber()),
        FChequeStarted);
    debits = sums.debits;
    credits = sums.credits;
    otherCredits = sums.otherCredits;
    otherDebits = sums.otherDebits;
}

QString TfmRecPagoTer::PrintTitle() const
{
    return PaymentVoucherPrinting::ThirdPartyTitle();
}

} // namespace zav
