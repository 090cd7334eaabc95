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

#include <QGridLayout>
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
    thirdParty = new ThirdPartyEntry(
        pnlCabecera, tblMaestro, dtsMaestro, tblTercero, dtsTercero,
        [this](std::function<void()> command) { runCommand(command); }, QStringLiteral("N I T"));
    DBEdit3 = thirdParty->edit;
    spbTercero = thirdParty->button;
    edtNombreTercero = thirdParty->name;

    counterAccount = new CounterAccountEntry(pnlCabecera, tblContrapartida,
                                             [this](std::function<void()> command) { runCommand(command); });
    lblContrapartida = counterAccount->label;
    edtContrapartida = counterAccount->edit;
    spbContrapartida = counterAccount->button;
    edbContrapartida = counterAccount->name;

    if (auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout())) {
        int row = grid->rowCount();
        thirdParty->addToGrid(grid, row);
        counterAccount->addToGrid(grid, row + 1);
    }
    // Enter goes from the concept to the cash account, the third party, the
    // counter-account and on to the lines, as the header reads.
    if (edtConcepto && dbgDetalle) {
        QWidget* before = edtConcepto;
        if (edtCuentaCaja) {
            QWidget::setTabOrder(edtConcepto, edtCuentaCaja);
            before = edtCuentaCaja;
        }
        QWidget::setTabOrder(before, DBEdit3);
        QWidget::setTabOrder(DBEdit3, edtContrapartida);
        QWidget::setTabOrder(edtContrapartida, dbgDetalle);
    }
}

// ---------------------------------------------------------------------------
// Header

void TfmRecCajaTer::ApplyPeriodFilter()
{
    TfmRecCaja::ApplyPeriodFilter();
    // Receipts with a customer belong to the customer receipts.
    if (!FPeriodFilter.startsWith(QStringLiteral("CLPRDCT = ''")))
        FPeriodFilter = QStringLiteral("CLPRDCT = '' AND ") + FPeriodFilter;
    if (!tblMaestro->isEditing())
        rebuildHeaderFilter();
}

void TfmRecCajaTer::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmRecCaja::tblMaestroAfterOpen(dataset);
    data::Field* nit = dataset.fieldByName(QStringLiteral("BENEDCT"));
    nit->setDisplayLabel(QStringLiteral("Tercero"));
    nit->setConstraintErrorMessage(QStringLiteral("R"));
    if (data::Field* total = dataset.findField(QStringLiteral("TotalCartera")))
        total->setDisplayLabel(QStringLiteral("Total  Tercero"));
}

void TfmRecCajaTer::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    // Without a payment mean the receipt's instruments could never be told,
    // so it could never be finished.
    if (!ReceiptInProgress && CountTableRows(QStringLiteral("TBLFPAGO"), tblDetalle->connection()) == 0) {
        Dialogs::info(kThirdReceiptNoMeans);
        throw data::OperationAborted();
    }
    TfmRecCaja::tblMaestroBeforeInsert(dataset);
    counterAccount->clear();
}

void TfmRecCajaTer::tblMaestroBeforePost(data::Dataset& dataset)
{
    thirdParty->checkBeforePost(dataset);
    TfmRecCaja::tblMaestroBeforePost(dataset);
}

void TfmRecCajaTer::dtsMaestroDataChange()
{
    TfmRecCaja::dtsMaestroDataChange();
    if (!thirdParty || !tblMaestro->active())
        return;
    thirdParty->updateButton();
    UpdateControlStates();
}

void TfmRecCajaTer::UpdateControlStates()
{
    TfmRecCaja::UpdateControlStates();
    if (!edtContrapartida)
        return;
    // The counter-account is chosen before the first line, and no longer.
    counterAccount->setShown(ReceiptInProgress && !FPaymentLinePosted);
}

void TfmRecCajaTer::spbTerceroClick()
{
    thirdParty->search();
}

// ---------------------------------------------------------------------------
// Counter-account

void TfmRecCajaTer::spbContrapartidaClick()
{
    counterAccount->search();
}

bool TfmRecCajaTer::ValidateCounterAccount()
{
    return counterAccount->validate();
}

bool TfmRecCajaTer::FormKeyDown(QKeyEvent* event)
{
    if (counterAccount->handleFormKey(event))
        return true;
    if (thirdParty->handleFormKey(event))
        return true;
    return TfmRecCaja::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Lines

void TfmRecCajaTer::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    if (ReceiptInProgress && !counterAccount->allowsLine())
        throw data::OperationAborted();
    TfmRecCaja::tblDetalleBeforeInsert(dataset);
}

void TfmRecCajaTer::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmRecCaja::tblDetalleNewRecord(dataset);
    if (lineIsConcept())
        return;
    const QString nit = tblMaestro->fieldByName(QStringLiteral("BENEDCT"))->asString().trimmed();
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(edtContrapartida->text().trimmed());
    dataset.fieldByName(QStringLiteral("NITBMVK"))->setAsString(nit);
    dataset.fieldByName(QStringLiteral("BENEMVK"))
        ->setAsString(nit.isEmpty()
                          ? QString()
                          : tblTercero->lookup(QStringLiteral("NITBTCR"), nit, QStringLiteral("BENETCR")).toString());
}

void TfmRecCajaTer::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!lineIsConcept()) {
        if (!ValidateCounterAccount())
            throw data::OperationAborted();
        data::Field* account = dataset.fieldByName(QStringLiteral("CDGOCTA"));
        if (account->asString().trimmed().isEmpty())
            account->setAsString(edtContrapartida->text().trimmed());
    }
    TfmRecCaja::tblDetalleBeforePost(dataset);
}

// ---------------------------------------------------------------------------
// Totals

void TfmRecCajaTer::SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits)
{
    const VoucherSums sums = ThirdPartyReceiptSums(
        ReadStoredVoucherLines(*tblDetalle->connection(), ReceiptSource(), ReceiptPrefix(), ReceiptNumber()),
        FInstrumentsShown);
    debits = sums.debits;
    credits = sums.credits;
    otherCredits = sums.otherCredits;
    otherDebits = sums.otherDebits;
}

void TfmRecCajaTer::UpdateHeaderTotals()
{
    VoucherSums sums;
    SumVoucherValues(sums.debits, sums.credits, sums.otherCredits, sums.otherDebits);
    SetVoucherTotals(*tblMaestro, sums, SessionPostingContext());
}

// ---------------------------------------------------------------------------

TFmRecCajaPrint::TFmRecCajaPrint(QWidget* owner) : TfmRecCaja(owner)
{
    setObjectName(QStringLiteral("FmRecCajaPrint"));
    // A data holder for the range printing: never an MDI child, never shown.
    setVisible(false);
}

TFmRecCajaPrint::~TFmRecCajaPrint() = default;

} // namespace zav
