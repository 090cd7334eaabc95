/*
 * Runs the cash receipt for money received from a third party, whose lines are typed instead of
 * picked from open documents. The rules for the party and the counter account sit in a
 * ThirdPartyVoucher, built in the constructor and called from the header and line hooks around the
 * base ones. Header totals are recomputed from the stored lines by SumVoucherValues and
 * UpdateHeaderTotals. A second, invisible form derived from the same base holds data for range
 * printing.
 */
#include "partners/treasury/TfmRecCajaTer.h"

#include "frame/data/DataUtils.h"
#include "frame/posting/PostingContext.h"
#include "partners/rules/ThirdPartyVoucherRules.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zav {

namespace {

const QString kThirdReceiptNoMeans = QStringLiteral("Debe definir formas de pago");

} // namespace

TfmRecCajaTer::TfmRecCajaTer(QWidget* owner) : TfmRecCaja(owner)
{
    setObjectName(QStringLiteral("fmRecCajaTer"));
    setWindowTitle(QStringLiteral("Recibo de Caja Terceros"));
    // Made before buildThirdPartyControls, which hands this table to the ThirdPartyVoucher.
    tblContrapartida =
        makeTable(QStringLiteral("tblContrapartida"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblMaestro->addLookupField(QStringLiteral("Tercero"), data::FieldType::Character, 40, QStringLiteral("BENEDCT"),
                               tblTercero, QStringLiteral("NITBTCR"), QStringLiteral("BENETCR"));
    buildThirdPartyControls();
    // A third party's receipt applies no document: the line's description
    // is typed, as every other column of the line.
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName != QLatin1String("DESCMVK"))
            continue;
        column.readOnly = false;
        dbgDetalle->setColumn(i, column);
    }
}

TfmRecCajaTer::~TfmRecCajaTer() = default;

void TfmRecCajaTer::buildThirdPartyControls()
{
    // The helper receives the form's tables and sources and works on them directly, so it shares
    // the current header with the form. Its commands are passed through runCommand, like those
    // started by the form itself.
    thirdPartyVoucher = new ThirdPartyVoucher(
        pnlCabecera, {tblMaestro, dtsMaestro, tblTercero, dtsTercero, tblContrapartida},
        [this](std::function<void()> command) { runCommand(command); }, QStringLiteral("N I T"),
        CounterAccountEntry::Accounts::WithoutInterface);
    // These four pointers are shortcuts to controls the helper has made; they stay null until it
    // exists.
    DBEdit3 = thirdPartyVoucher->thirdParty->edit;
    edtNombreTercero = thirdPartyVoucher->thirdParty->name;
    edtContrapartida = thirdPartyVoucher->counterAccount->edit;
    edbContrapartida = thirdPartyVoucher->counterAccount->name;

    // The line's description is typed: no document of a customer is picked,
    // so it has no picker's button either.
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        // This is a copy of the column, so the changes reach the grid only through setColumn.
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName != QLatin1String("DESCMVK"))
            continue;
        column.readOnly = false;
        column.button = ui::GridColumn::CellButton::None;
        column.title = QString::fromUtf8("Descripción");
        dbgDetalle->setColumn(i, column);
    }
    // Placed last, when the helper's controls exist, in relation to the concept, the cash account
    // and the lines grid.
    thirdPartyVoucher->place(pnlCabecera, edtConcepto, edtCuentaCaja, dbgDetalle);
}

// ---------------------------------------------------------------------------
// Header

void TfmRecCajaTer::ApplyPeriodFilter()
{
    TfmRecCaja::ApplyPeriodFilter();
    // Receipts with a customer belong to the customer receipts.
    if (ThirdPartyVoucher::narrowToThirdParties(FPeriodFilter) && !tblMaestro->isEditing())
        rebuildHeaderFilter();
}

void TfmRecCajaTer::tblMaestroAfterOpen(data::Dataset& dataset)
{
    thirdPartyVoucher->headerOpened(dataset);
    TfmRecCaja::tblMaestroAfterOpen(dataset);
    // The label is set after the base hook, so it is the one that remains. findField allows for
    // the field being absent, in which case nothing is relabelled.
    if (data::Field* total = dataset.findField(QStringLiteral("TotalCartera")))
        total->setDisplayLabel(QStringLiteral("Total  Tercero"));
}

void TfmRecCajaTer::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    // Without a payment mean the receipt's instruments could never be told,
    // so it could never be finished.
    if (!ReceiptInProgress && CountTableRows(QStringLiteral("TBLFPAGO"), tblDetalle->connection()) == 0) {
        // Thrown before the base hook and headerStarted, so a refused receipt leaves neither of
        // them half done.
        Dialogs::info(kThirdReceiptNoMeans);
        throw data::OperationAborted();
    }
    TfmRecCaja::tblMaestroBeforeInsert(dataset);
    // Reached only when the base has accepted the new receipt, since a refusal there leaves by
    // exception.
    thirdPartyVoucher->headerStarted();
}

void TfmRecCajaTer::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The header is checked first, so the base hook works on one that has already passed.
    thirdPartyVoucher->checkHeader(dataset);
    TfmRecCaja::tblMaestroBeforePost(dataset);
}

void TfmRecCajaTer::dtsMaestroDataChange()
{
    TfmRecCaja::dtsMaestroDataChange();
    // The states of the third-party controls depend on the header, so they are worked out again at
    // each change. The null test covers a change that arrives before the helper is built.
    if (thirdPartyVoucher && tblMaestro->active())
        UpdateControlStates();
}

void TfmRecCajaTer::UpdateControlStates()
{
    TfmRecCaja::UpdateControlStates();
    // The helper comes after the base and so has the last word on its own controls. It is told
    // whether a receipt is in progress and whether a payment line has been posted.
    if (thirdPartyVoucher && tblMaestro->active())
        thirdPartyVoucher->updateControls(ReceiptInProgress, FPaymentLinePosted);
}

bool TfmRecCajaTer::FormKeyDown(QKeyEvent* event)
{
    return thirdPartyVoucher->handleFormKey(event) || TfmRecCaja::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Lines

void TfmRecCajaTer::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    // Asked before the base hook, and without testing lineIsConcept(), so a refusal stops concept
    // lines as well as payment lines.
    if (!thirdPartyVoucher->allowsLine(ReceiptInProgress))
        throw data::OperationAborted();
    TfmRecCaja::tblDetalleBeforeInsert(dataset);
}

void TfmRecCajaTer::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmRecCaja::tblDetalleNewRecord(dataset);
    // Filled after the base has prepared the row, so its defaults do not overwrite the third
    // party's values. Concept lines keep what the base gave them.
    if (!lineIsConcept())
        thirdPartyVoucher->fillNewLine(dataset);
}

void TfmRecCajaTer::dbgDetalleEditButtonClick()
{
    // F4 on the typed description opens nothing; the concepts and the
    // codes an account demands keep their look-ups.
    if (!lineIsConcept() && dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName == QLatin1String("DESCMVK"))
        return;
    TfmRecCaja::dbgDetalleEditButtonClick();
}

void TfmRecCajaTer::tblDetalleBeforePost(data::Dataset& dataset)
{
    // A false answer abandons the save before the base hook runs. Concept lines skip this
    // preparation and go straight to the base.
    if (!lineIsConcept() && !thirdPartyVoucher->prepareLineSave(dataset))
        throw data::OperationAborted();
    TfmRecCaja::tblDetalleBeforePost(dataset);
}

// ---------------------------------------------------------------------------
// Totals

void TfmRecCajaTer::SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits)
{
    // The lines are read back by source, prefix and number, so a line still being entered does not
    // count until it is stored.
    const VoucherSums sums = ThirdPartyReceiptSums(
        ReadStoredVoucherLines(*tblDetalle->connection(), ReceiptSource(), ReceiptPrefix(), ReceiptNumber()),
        FInstrumentsShown);
    // The results replace whatever the caller passed in; nothing is added to it.
    debits = sums.debits;
    credits = sums.credits;
    otherCredits = sums.otherCredits;
    otherDebits = sums.otherDebits;
}

void TfmRecCajaTer::UpdateHeaderTotals()
{
    VoucherSums sums;
    // All four arguments are doubles taken by reference, so the compiler would not notice a swap:
    // other credits come before other debits. The base hook is not called; since the totals are
    // set from complete sums, repeating this call on unchanged lines gives the same header.
    SumVoucherValues(sums.debits, sums.credits, sums.otherCredits, sums.otherDebits);
    SetVoucherTotals(*tblMaestro, sums, SessionPostingContext());
}

// ---------------------------------------------------------------------------

TFmRecCajaPrint::TFmRecCajaPrint(QWidget* owner) : TfmRecCaja(owner)
{
    // Derives directly from TfmRecCaja, so neither the customer condition nor the third-party
    // condition narrows its period filter.
    setObjectName(QStringLiteral("FmRecCajaPrint"));
    // A data holder for the range printing: never an MDI child, never shown.
    setVisible(false);
}

TFmRecCajaPrint::~TFmRecCajaPrint() = default;

} // namespace zav
