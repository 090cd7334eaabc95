#include "partners/treasury/TfmRecPagoTer.h"

#include "partners/rules/ThirdPartyVoucherRules.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QGridLayout>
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
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName == QLatin1String("DESCMVK")) {
            column.readOnly = false;
            dbgDetalle->setColumn(i, column);
        }
    }
    buildThirdPartyControls();
}

TfmRecPagoTer::~TfmRecPagoTer() = default;

void TfmRecPagoTer::buildThirdPartyControls()
{
    thirdParty = new ThirdPartyEntry(
        pnlCabecera, tblMaestro, dtsMaestro, tblTercero, dtsTercero,
        [this](std::function<void()> command) { runCommand(command); }, QStringLiteral("CODIGO"));
    edtTercero = thirdParty->edit;
    spbTercero = thirdParty->button;
    edtNombreTercero = thirdParty->name;
    counterAccount = new CounterAccountEntry(
        pnlCabecera, tblContrapartida, [this](std::function<void()> command) { runCommand(command); },
        CounterAccountEntry::Accounts::AnyButInventory);

    if (auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout())) {
        const int row = grid->rowCount();
        thirdParty->addToGrid(grid, row);
        counterAccount->addToGrid(grid, row + 1);
    }
    // Enter goes from the concept to the third party, the counter-account
    // and on to the lines, as the header reads.
    if (edtConcepto && dbgDetalle) {
        QWidget* before = edtConcepto;
        if (edtCuentaCaja) {
            QWidget::setTabOrder(edtConcepto, edtCuentaCaja);
            before = edtCuentaCaja;
        }
        QWidget::setTabOrder(before, edtTercero);
        QWidget::setTabOrder(edtTercero, counterAccount->edit);
        QWidget::setTabOrder(counterAccount->edit, dbgDetalle);
    }
}

// ---------------------------------------------------------------------------
// Header

void TfmRecPagoTer::ApplyPeriodFilter()
{
    TfmRecPagoProv::ApplyPeriodFilter();
    // Vouchers with a supplier belong to the supplier payments.
    if (!FPeriodFilter.startsWith(QStringLiteral("CLPRDCT = ''")))
        FPeriodFilter = QStringLiteral("CLPRDCT = '' AND ") + FPeriodFilter;
    if (!tblMaestro->isEditing())
        rebuildHeaderFilter();
}

void TfmRecPagoTer::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmRecPagoProv::tblMaestroAfterOpen(dataset);
    data::Field* nit = dataset.fieldByName(QStringLiteral("BENEDCT"));
    nit->setDisplayLabel(QStringLiteral("Tercero"));
    nit->setConstraintErrorMessage(QStringLiteral("R"));
}

void TfmRecPagoTer::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmRecPagoProv::tblMaestroBeforeInsert(dataset);
    counterAccount->clear();
}

void TfmRecPagoTer::tblMaestroBeforePost(data::Dataset& dataset)
{
    thirdParty->checkBeforePost(dataset);
    TfmRecPagoProv::tblMaestroBeforePost(dataset);
}

void TfmRecPagoTer::dtsMaestroDataChange()
{
    TfmRecPagoProv::dtsMaestroDataChange();
    if (thirdParty)
        thirdParty->updateButton();
}

void TfmRecPagoTer::UpdateControlStates()
{
    TfmRecPagoProv::UpdateControlStates();
    if (!counterAccount)
        return;
    // The counter-account is chosen before the first line, and no longer.
    counterAccount->setShown(ReceiptInProgress && !FPaymentLinePosted);
}

void TfmRecPagoTer::spbTerceroClick()
{
    thirdParty->search();
}

void TfmRecPagoTer::spbContrapartidaClick()
{
    counterAccount->search();
}

bool TfmRecPagoTer::ValidateCounterAccount()
{
    return counterAccount->validate();
}

bool TfmRecPagoTer::FormKeyDown(QKeyEvent* event)
{
    if (counterAccount->handleFormKey(event))
        return true;
    if (thirdParty->handleFormKey(event))
        return true;
    return TfmRecPagoProv::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Lines

void TfmRecPagoTer::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    if (ReceiptInProgress && !counterAccount->allowsLine())
        throw data::OperationAborted();
    TfmRecPagoProv::tblDetalleBeforeInsert(dataset);
}

void TfmRecPagoTer::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmRecPagoProv::tblDetalleNewRecord(dataset);
    if (lineIsConcept())
        return;
    const QString nit = tblMaestro->fieldByName(QStringLiteral("BENEDCT"))->asString().trimmed();
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(counterAccount->code());
    dataset.fieldByName(QStringLiteral("NITBMVK"))->setAsString(nit);
    dataset.fieldByName(QStringLiteral("BENEMVK"))
        ->setAsString(nit.isEmpty()
                          ? QString()
                          : tblTercero->lookup(QStringLiteral("NITBTCR"), nit, QStringLiteral("BENETCR")).toString());
}

void TfmRecPagoTer::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!lineIsConcept()) {
        if (!counterAccount->validate())
            throw data::OperationAborted();
        data::Field* account = dataset.fieldByName(QStringLiteral("CDGOCTA"));
        if (account->asString().trimmed().isEmpty())
            account->setAsString(counterAccount->code());
    }
    TfmRecPagoProv::tblDetalleBeforePost(dataset);
}

// ---------------------------------------------------------------------------
// Totals and printing

void TfmRecPagoTer::SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits)
{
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
