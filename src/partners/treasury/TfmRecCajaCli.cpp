/*
 * Runs the cash receipt in which one customer pays open documents, on top of the shared receipt
 * base. The constructor adds the customer look-ups and header controls, and the dataset hooks then
 * narrow the base behaviour, calling the base hook before or after their own step as the order
 * requires. A payment line starts in tblDetalleNewRecord, may take its account, amounts and cost
 * centre from a picked document in ApplyPickedDocument, and passes ValidateDetailLine and
 * tblDetalleBeforePost on its way to being saved. Concept lines live in the same detail table, so
 * the line hooks ask lineIsConcept() first and leave those lines to the base.
 */
#include "partners/treasury/TfmRecCajaCli.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/VoucherPosting.h"
#include "partners/rules/CustomerReceiptRules.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <cmath>

namespace zav {

namespace {

const QString kNoPaymentMeans = QStringLiteral("Debe definir formas de pago");

} // namespace

TfmRecCajaCli::TfmRecCajaCli(QWidget* owner) : TfmRecCaja(owner)
{
    setObjectName(QStringLiteral("fmRecCajaCli"));
    setWindowTitle(QStringLiteral("Recibo de Caja Cartera"));
    // The three look-ups follow the header's CLPRDCT to the matching CDGOCLI in tblCliente, so the
    // name, identification and account shown are read from the customer and not stored by these
    // fields. They are added before buildCustomerControls, which binds an edit to "Cliente".
    tblMaestro->addLookupField(QStringLiteral("Cliente"), data::FieldType::Character, 35, QStringLiteral("CLPRDCT"),
                               tblCliente, QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"));
    tblMaestro->addLookupField(QStringLiteral("NitCli"), data::FieldType::Character, 15, QStringLiteral("CLPRDCT"),
                               tblCliente, QStringLiteral("CDGOCLI"), QStringLiteral("NUIDMCL"));
    tblMaestro->addLookupField(QStringLiteral("CtaCli"), data::FieldType::Character, 20, QStringLiteral("CLPRDCT"),
                               tblCliente, QStringLiteral("CDGOCLI"), QStringLiteral("CDGOCTA"));
    buildCustomerControls();
}

TfmRecCajaCli::~TfmRecCajaCli() = default;

// Runs once, from the constructor. The search button starts hidden and dtsMaestroDataChange shows
// it while the header can take a customer.
void TfmRecCajaCli::buildCustomerControls()
{
    auto edit = [this](const char* name, const char* field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    edtCliente = edit("edtCliente", "CLPRDCT");
    edtNombreCliente = edit("edtNombreCliente", "Cliente");
    // Shown, never typed: Enter passes over it.
    edtNombreCliente->setControlReadOnly(true);
    edtNombreCliente->setFocusPolicy(Qt::NoFocus);
    sbtCliente = new QToolButton(pnlCabecera);
    sbtCliente->setObjectName(QStringLiteral("sbtCliente"));
    sbtCliente->setText(QStringLiteral("..."));
    sbtCliente->setToolTip(QStringLiteral("Buscar Cliente"));
    sbtCliente->setFocusPolicy(Qt::NoFocus);
    sbtCliente->setVisible(false);

    if (auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout())) {
        // The row count is read before anything is added, so the label, the edit, the button and
        // the name all land in the row below the existing ones. If the panel has another kind of
        // layout, the controls keep the panel as parent but are not placed here.
        const int row = grid->rowCount();
        auto* label = new QLabel(QStringLiteral("Cliente"), pnlCabecera);
        label->setObjectName(QStringLiteral("lblCliente"));
        grid->addWidget(label, row, 0);
        grid->addWidget(edtCliente, row, 1);
        grid->addWidget(sbtCliente, row, 2);
        grid->addWidget(edtNombreCliente, row, 3);
    }
    // Enter goes from the concept to the cash account, the customer and on
    // to the payment lines, as the header reads from top to bottom.
    if (edtConcepto && dbgDetalle) {
        // Each setTabOrder call links one pair, so the chain is built from first to last. Without
        // a cash account edit, before stays on the concept and the order is concept, customer,
        // lines.
        QWidget* before = edtConcepto;
        if (edtCuentaCaja) {
            QWidget::setTabOrder(edtConcepto, edtCuentaCaja);
            before = edtCuentaCaja;
        }
        QWidget::setTabOrder(before, edtCliente);
        QWidget::setTabOrder(edtCliente, dbgDetalle);
    }
    // The customer's name is a look-up of its code: shown again when the
    // code changes.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        // The signal serves every header field, so other fields, and a null one, are ignored.
        if (field && field->fieldName() == QLatin1String("CLPRDCT"))
            edtNombreCliente->revert();
    });
    connect(sbtCliente, &QToolButton::clicked, this, [this] { runCommand([this] { sbtClienteClick(); }); });
}

// ---------------------------------------------------------------------------
// Creation and header

void TfmRecCajaCli::ApplyPeriodFilter()
{
    // The base sets the period condition first and the customer condition goes in front of it. A
    // base filter P becomes "CLPRDCT <> '' AND P"; the prefix test keeps a filter that already
    // begins that way from getting the condition twice.
    TfmRecCaja::ApplyPeriodFilter();
    // Receipts without a customer belong to the third-party receipts.
    if (!FPeriodFilter.startsWith(QStringLiteral("CLPRDCT <> ''")))
        FPeriodFilter = QStringLiteral("CLPRDCT <> '' AND ") + FPeriodFilter;
    // A header being edited is left undisturbed: the new filter text is kept in FPeriodFilter, but
    // it is not applied from here.
    if (!tblMaestro->isEditing())
        rebuildHeaderFilter();
}

void TfmRecCajaCli::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // Before the base hooks its look-up checks: a customer code typed must
    // be one of the customers ("Cliente No Existe").
    data::Field* customer = dataset.fieldByName(QStringLiteral("CLPRDCT"));
    customer->setDisplayLabel(QStringLiteral("Cliente"));
    customer->setConstraintErrorMessage(QStringLiteral("R"));
    customer->setLookupDataSet(tblCliente);
    customer->setLookupKeyFields(QStringLiteral("CDGOCLI"));
    TfmRecCaja::tblMaestroAfterOpen(dataset);
}

void TfmRecCajaCli::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    // Without a payment mean the receipt's instruments could never be told,
    // so it could never be finished.
    if (!ReceiptInProgress && CountTableRows(QStringLiteral("TBLFPAGO"), tblDetalle->connection()) == 0) {
        // The message comes before the exception because OperationAborted only stops the insert.
        // The base hook has not run yet, so no receipt has been started at this point. While a
        // receipt is in progress the count is skipped and the base hook answers the request.
        Dialogs::info(kNoPaymentMeans);
        throw data::OperationAborted();
    }
    TfmRecCaja::tblMaestroBeforeInsert(dataset);
}

void TfmRecCajaCli::dtsMaestroDataChange()
{
    TfmRecCaja::dtsMaestroDataChange();
    // The null test covers a change notified before the button has been made. Visibility is worked
    // out again at each change, since the header can enter or leave the state in which it takes a
    // customer.
    if (sbtCliente && tblMaestro->active())
        sbtCliente->setVisible(editableHeaderParty() != nullptr);
}

void TfmRecCajaCli::sbtClienteClick()
{
    searchHeaderParty(tblCliente, dtsCliente, QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"),
                      QStringLiteral("Seleccione un Cliente"), edtCliente);
}

bool TfmRecCajaCli::FormKeyDown(QKeyEvent* event)
{
    // The customer's key is tried first; the base sees the event only when headerPartyKey has not
    // taken it.
    return headerPartyKey(event, edtCliente, sbtCliente, [this] { sbtClienteClick(); }) ||
           TfmRecCaja::FormKeyDown(event);
}

QString TfmRecCajaCli::customerValue(const QString& customer, const char* field) const
{
    // A blank code gives an empty string without a look-up. The result is trimmed, so callers can
    // use isEmpty() to detect a value that holds only spaces.
    if (customer.trimmed().isEmpty())
        return {};
    return tblCliente->lookup(QStringLiteral("CDGOCLI"), customer.trimmed(), QString::fromLatin1(field))
        .toString()
        .trimmed();
}

// ---------------------------------------------------------------------------
// Lines

void TfmRecCajaCli::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmRecCaja::tblDetalleNewRecord(dataset);
    if (lineIsConcept())
        return;
    // Every payment line carries the customer as its third party. A
    // customer without an identification number has none to give: the line
    // asks for one at its save when its account takes a third party.
    const QString customer = ReceiptParty();
    const QString id = customerValue(customer, "NUIDMCL");
    const QString name = customerValue(customer, "NOMBCLI");
    // Both fields are written or neither: the identification goes onto the line only once
    // EnsureThirdParty has accepted it, so a line does not name a third party that could not be
    // ensured.
    if (!id.isEmpty() && EnsureThirdParty(id, name)) {
        dataset.fieldByName(QStringLiteral("NITBMVK"))->setAsString(id);
        dataset.fieldByName(QStringLiteral("BENEMVK"))->setAsString(name);
    }
}

bool TfmRecCajaCli::ValidateDetailLine()
{
    if (lineIsConcept())
        return TfmRecCaja::ValidateDetailLine();
    // The line's own checks come first, so the look-ups of askLineRequirements are not opened for
    // a line that is going to be refused anyway.
    if (!paymentLinePasses())
        return false;
    return askLineRequirements();
}

void TfmRecCajaCli::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!lineIsConcept()) {
        data::Field* debit = dataset.fieldByName(QStringLiteral("VRDBMVK"));
        data::Field* credit = dataset.fieldByName(QStringLiteral("VRCRMVK"));
        // Both amounts are read and settled before either field is written, because writing one
        // can change the other. The base hook runs afterwards and so works with the settled debit
        // and credit.
        const LineAmounts amounts = CustomerPaymentAmounts(debit->asFloat(), credit->asFloat());
        // The credit first: a debit above zero clears the credit on change.
        credit->setAsFloat(amounts.credit);
        debit->setAsFloat(amounts.debit);
    }
    TfmRecCaja::tblDetalleBeforePost(dataset);
}

// ---------------------------------------------------------------------------
// Document and cost centre picking

void TfmRecCajaCli::dbgDetalleEditButtonClick()
{
    // The customer pickers serve only a payment line that is being inserted. A stored line or a
    // concept line goes to the base, as do the other columns of a new payment line.
    if (tblDetalle->state() != data::DatasetState::Insert || lineIsConcept()) {
        TfmRecCaja::dbgDetalleEditButtonClick();
        return;
    }
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    if (column == QLatin1String("DESCMVK"))
        pickCustomerDocument();
    else if (column == QLatin1String("CDGOCCTO"))
        pickLineCostCentre();
    else
        TfmRecCaja::dbgDetalleEditButtonClick();
}

void TfmRecCajaCli::pickCustomerDocument()
{
    const QString customer = ReceiptParty();
    // Places the customer table on the receipt's customer before the picker receives that table.
    if (!customer.isEmpty())
        tblCliente->locate(QStringLiteral("CDGOCLI"), customer);
    TfmDocumentos picker(this);
    picker.FShowSalesFields = true;
    picker.setPartySearchVisible(gParams.CanCrossDocuments);
    // Any answer other than 1 leaves the line as it was.
    if (picker.SelectDocument(QStringLiteral("Clientes"), dtsDocCli, tblCheqCli, tblCliente, dtsDetalle, dtsCheqCli,
                              dtsCliente) != 1)
        return;
    // The answers are copied out of the dialog into a plain structure, so ApplyPickedDocument does
    // not depend on the dialog and can be called with values from elsewhere.
    PickedDocument picked;
    picked.referenceText = picker.FReferenceText;
    picked.customer = picker.FPartyCode;
    picked.type = picker.FPickedType;
    picked.prefix = picker.FPickedPrefix;
    picked.number = picker.FPickedNumber;
    picked.balance = picker.FDocumentBalance;
    picked.monthDebits = picker.FMonthDebits;
    picked.monthCredits = picker.FMonthCredits;
    picked.vat = picker.FVatValue;
    picked.initialValue = picker.FInitialValue;
    ApplyPickedDocument(picked);
}

void TfmRecCajaCli::ApplyPickedDocument(const PickedDocument& picked)
{
    // Outside an insert nothing is written, so a stored line keeps its document.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    const QString customer = picked.customer.trimmed();
    data::Connection& books = *tblDetalle->connection();
    const CustomerDocumentAccounts document =
        FindCustomerDocument(books, customer, picked.type, picked.prefix, picked.number);
    // The account first: a new receivable account clears the description
    // and whatever else the account does not take.
    set("CDGOCTA", CustomerPaymentAccount(document, customerValue(customer, "CDGOCTA")));
    set("DESCMVK", picked.referenceText);
    set("CDGOINT", customer);
    // This is asked after CDGOCTA has been set, so that the picked document's account decides and
    // not the one the line had before.
    if (accountTakesCostCentre() && !document.costCentre.isEmpty()) {
        // A document may name a cost centre the books lack (brought from
        // another program or deleted since): it is created so the line's
        // history has a centre to go to.
        bool created = false;
        // The flag is set inside the unit of work and read after it, so the cost centre table is
        // refreshed only when a centre was created, and before its code is written onto the line.
        data::UnitOfWork::run(*tblDetalle->store(), [&] { created = EnsureCostCentre(books, document.costCentre); });
        if (created)
            tblCCosto->refresh();
        set("CDGOCCTO", document.costCentre);
    }

    // The amounts are given by position, so their order must match AppliedDocumentAmounts. The
    // balance is kept without its sign: a credit note of -300 is remembered as 300.
    SetPickedDocument(
        {std::fabs(picked.balance), picked.monthDebits, picked.monthCredits, picked.vat, picked.initialValue});
    // The signed balance is used here, since its sign decides between debit and credit. The credit
    // is again written before the debit, which would otherwise clear it.
    const LineAmounts amounts = PaymentFromDocumentBalance(picked.balance);
    set("VRCRMVK", amounts.credit);
    set("VRDBMVK", amounts.debit);
    // Looked up again because the picked document's customer can differ from the header's when the
    // picker allows searching for another party.
    const QString id = customerValue(customer, "NUIDMCL");
    const QString name = customerValue(customer, "NOMBCLI");
    if (!id.isEmpty() && EnsureThirdParty(id, name)) {
        set("NITBMVK", id);
        set("BENEMVK", name);
    }
}

void TfmRecCajaCli::pickLineCostCentre()
{
    if (!accountTakesCostCentre())
        return;
    if (!tblCCosto->active())
        OpenTableOrAbort(*tblCCosto);
    // Refreshed before each search so that centres added since the table was opened are offered
    // too.
    tblCCosto->refresh();
    if (SearchDialog().SearchTable(dtsCCosto, tblCCosto, {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Centro de Costo")) != TfmSrchDlg::mrOk)
        return;
    SetLineCostCentre(tblCCosto->fieldByName(QStringLiteral("CDGOCCTO"))->asString());
}

void TfmRecCajaCli::SetLineCostCentre(const QString& centre)
{
    // The line and its document are changed only while the line is being inserted.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    tblDetalle->fieldByName(QStringLiteral("CDGOCCTO"))->setAsString(centre);
    // The line's own document, by the line's customer and reference text:
    // never whichever document row the document table happens to show.
    QString customer = tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed();
    // A line without its own customer code falls back to the header's customer, so the document is
    // still searched within one customer.
    if (customer.isEmpty())
        customer = ReceiptParty();
    const QString reference = tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString();
    data::Connection& books = *tblDetalle->connection();
    // The document is written in a unit of work of its own, separate from the one that later saves
    // the line.
    data::UnitOfWork::run(*tblDetalle->store(), [&] { WriteDocumentCostCentre(books, customer, reference, centre); });
}

} // namespace zav
