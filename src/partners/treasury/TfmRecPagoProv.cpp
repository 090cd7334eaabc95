/*
 * Builds a payment voucher on top of the receipt base class and turns its sides round: a debit
 * settles the chosen document and the cheque is the closing credit. Each posted payment line joins
 * a list of applied documents, whose shares are added to the running amounts and later feed the
 * bases of the checked concepts. Drawing the cheque ends the voucher: concept lines are inserted
 * once, the net value is read back from the refreshed header, and the cheque's bank and number are
 * copied to it. Whether the voucher has a supplier is fixed at construction and decides which
 * controls, checks and shares apply.
 */
#include "partners/treasury/TfmRecPagoProv.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "partners/rules/BankVouchers.h"
#include "partners/rules/PaymentVoucherAnnulment.h"
#include "partners/rules/PaymentVoucherRules.h"
#include "partners/rules/ThirdPartyVoucherRules.h"
#include "partners/treasury/ReceiptPrinting.h"
#include "partners/treasury/TfmElaboraCheque.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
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
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <map>

namespace zav {

namespace {

const QString kPayVoidChequeQuestion = QStringLiteral("Anular Cheque?");
const QString kPayBeforeCheque = QStringLiteral("Debe ingresar los datos del pago antes de Generar el Cheque");
const QString kPayNoNegativeCheque = QStringLiteral("No puede girar un cheque en valor negativo o cero");
const QString kPayNegativeValue = QStringLiteral("el valor de la transacción debe ser positivo");
const QString kPayValueAboveDocument =
    QStringLiteral("El valor de la transacción no puede ser mayor al valor del documento");
const QString kPayDeleteQuestion = QStringLiteral("Está seguro que desea borrar el Documento?");
const QString kPayNotAuthorizedDelete = QStringLiteral("Usuario No autorizado para retirar registro");

} // namespace

// Delegates with the supplier switched on; the two-argument constructor exists so that the same
// voucher can also be built without one.
TfmRecPagoProv::TfmRecPagoProv(QWidget* owner) : TfmRecPagoProv(owner, true) {}

// The order matters here: the look-up fields are added before the controls that show them are
// bound, and the button reused for the cheque is renamed after the base has made it.
TfmRecPagoProv::TfmRecPagoProv(QWidget* owner, bool withSupplier) : TfmRecCaja(owner), m_withSupplier(withSupplier)
{
    setObjectName(QStringLiteral("fmRecPagoProv"));
    setWindowTitle(QStringLiteral("Comprobante de Pago a Proveedores"));
    FSourceFilterParams = {{QStringLiteral("class"), 1}};
    // The same origin is written on each new line by tblDetalleNewRecord, so the header's code and
    // the lines' ORITMVK have to stay equal.
    FOriginCode = kPaymentVoucherOrigin;
    FConceptKind = QStringLiteral("C");
    tblImpuesto->setFilter(QStringLiteral("ITEMIMP = FALSE AND TIPOIMP = :kind"), {{QStringLiteral("kind"), "C"}});
    // The three look-up fields share one key: CLPRDCT of the header is searched as CDGOPRV in
    // tblProveedor. Changing the code on the header therefore changes name, NIT and account
    // together.
    tblMaestro->addLookupField(QStringLiteral("Proveedor"), data::FieldType::Character, 35, QStringLiteral("CLPRDCT"),
                               tblProveedor, QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"));
    tblMaestro->addLookupField(QStringLiteral("NitPrv"), data::FieldType::Character, 15, QStringLiteral("CLPRDCT"),
                               tblProveedor, QStringLiteral("CDGOPRV"), QStringLiteral("NUIDMPR"));
    tblMaestro->addLookupField(QStringLiteral("CtaPrv"), data::FieldType::Character, 20, QStringLiteral("CLPRDCT"),
                               tblProveedor, QStringLiteral("CDGOPRV"), QStringLiteral("CDGOCTA"));
    // The lines show the account, the debit and the credit: a payment is a
    // debit on the document's account, and the cheque a credit on the bank.
    QList<ui::GridColumn> columns;
    // Titles are converted as UTF-8 because they carry accents, such as "Débitos"; the field names
    // are plain ASCII. Leaving the third argument out makes the column editable.
    auto column = [&columns](const char* field, const char* title, bool readOnly = false) {
        ui::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.readOnly = readOnly;
        columns << c;
    };
    column("CDGOCTA", "Cuenta");
    column("DESCMVK", "Detalle", true);
    column("VRDBMVK", "Débitos");
    column("VRCRMVK", "Créditos");
    column("NITBMVK", "Tercero");
    column("CDGOANA", "Análisis");
    column("CDGOCCTO", "C. Costo");
    dbgDetalle->setColumns(columns);
    // The account and the document settled are picked (the detail only so):
    // their buttons keep Enter stopping there and open the pickers.
    GiveLineColumnsPickers({"CDGOCTA", "DESCMVK"});
    tblCuentaContrapartida =
        makeTable(QStringLiteral("tblCuentaContrapartida"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // Restricts the table to detail accounts (kind "D") whose interface is not inventory. It is
    // not opened here: pickLineAccount opens it the first time an account is searched.
    tblCuentaContrapartida->setFilter(
        QStringLiteral("TIPOCTA = :kind AND IFSECTA <> :inventory"),
        {{QStringLiteral("kind"), QStringLiteral("D")}, {QStringLiteral("inventory"), QString(kInterfaceInventory)}});
    tblCuentaContrapartida->setFiltered(true);
    dtsCuentaContrapartida = makeSource(tblCuentaContrapartida, QStringLiteral("dtsCuentaContrapartida"));
    // The base's instruments button is kept and given a new text, because in this voucher
    // tbtEfectosClick draws a cheque instead of recording the means received.
    tbtEfectos->setText(QStringLiteral("Generar Cheque"));
    tbtEfectos->setToolTip(QStringLiteral("Generar Cheque"));
    buildSupplierControls();
}

TfmRecPagoProv::~TfmRecPagoProv() = default;

// Adds the supplier, bank and cheque controls to the header panel. In a voucher without a supplier
// the supplier controls are not created, which is why the rest of the class tests DBEdit3 or
// spbProveedor before using them.
void TfmRecPagoProv::buildSupplierControls()
{
    auto edit = [this](const char* name, const char* field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    // Makes an edit display-only. Bank and cheque are filled by writeChequeOnHeader, not typed, so
    // they take neither input nor focus.
    auto shown = [](ui::DBEdit* e) {
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    };
    if (HasSupplier()) {
        DBEdit3 = edit("DBEdit3", "CLPRDCT");
        edtNombreProveedor = edit("edtNombreProveedor", "Proveedor");
        shown(edtNombreProveedor);
        spbProveedor = new QToolButton(pnlCabecera);
        spbProveedor->setObjectName(QStringLiteral("spbProveedor"));
        spbProveedor->setText(QStringLiteral("..."));
        spbProveedor->setToolTip(QStringLiteral("Buscar Cliente"));
        spbProveedor->setFocusPolicy(Qt::NoFocus);
        // Starts hidden; dtsMaestroDataChange shows it while the header's party can be edited.
        spbProveedor->setVisible(false);
    }
    edtBanco = edit("edtBanco", "BANCDCT");
    shown(edtBanco);
    edtCheque = edit("edtCheque", "CHEQDCT");
    shown(edtCheque);

    // New rows go below whatever the base has laid out. If the grid already has 5 rows, the
    // supplier takes row 5 and the bank and cheque row 6; without a supplier the bank and cheque
    // take row 5.
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout())) {
        int row = grid->rowCount();
        if (DBEdit3) {
            auto* label = new QLabel(QStringLiteral("Proveedor"), pnlCabecera);
            label->setObjectName(QStringLiteral("lblProveedor"));
            grid->addWidget(label, row, 0);
            grid->addWidget(DBEdit3, row, 1);
            grid->addWidget(spbProveedor, row, 2);
            grid->addWidget(edtNombreProveedor, row, 3);
            ++row;
        }
        auto* bank = new QLabel(QStringLiteral("Banco"), pnlCabecera);
        bank->setObjectName(QStringLiteral("lblBanco"));
        auto* cheque = new QLabel(QStringLiteral("Cheque"), pnlCabecera);
        cheque->setObjectName(QStringLiteral("lblCheque"));
        grid->addWidget(bank, row, 0);
        grid->addWidget(edtBanco, row, 1);
        grid->addWidget(cheque, row, 2);
        grid->addWidget(edtCheque, row, 3);
    }
    // Tab runs from the concept to the cash account, if there is one, then to the supplier and on
    // to the lines, so the supplier is reached before the first line copies its account and NIT.
    if (DBEdit3 && edtConcepto && dbgDetalle) {
        QWidget* before = edtConcepto;
        if (edtCuentaCaja) {
            QWidget::setTabOrder(edtConcepto, edtCuentaCaja);
            before = edtCuentaCaja;
        }
        QWidget::setTabOrder(before, DBEdit3);
        QWidget::setTabOrder(DBEdit3, dbgDetalle);
    }

    bbtPrintCheque = new QToolButton(ToolBar1);
    bbtPrintCheque->setObjectName(QStringLiteral("bbtPrintCheque"));
    bbtPrintCheque->setText(QStringLiteral("ImprimirCheque"));
    bbtPrintCheque->setToolTip(QStringLiteral("ImprimirCheque"));
    ToolBar1->addWidget(bbtPrintCheque);
    tbtAnular = new QToolButton(ToolBar1);
    tbtAnular->setObjectName(QStringLiteral("tbtAnular"));
    tbtAnular->setText(QStringLiteral("Anular Documento"));
    tbtAnular->setToolTip(QStringLiteral("Anular Documento"));
    ToolBar1->addWidget(tbtAnular);

    // The name shown comes from a look-up on CLPRDCT, so its edit has to be brought up to date
    // when that code changes, not when the name itself does.
    if (DBEdit3) {
        connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
            if (field && field->fieldName() == QLatin1String("CLPRDCT"))
                edtNombreProveedor->revert();
        });
        connect(spbProveedor, &QToolButton::clicked, this, [this] { runCommand([this] { spbProveedorClick(); }); });
    }
    connect(bbtPrintCheque, &QToolButton::clicked, this, [this] { runCommand([this] { bbtPrintChequeClick(); }); });
    connect(tbtAnular, &QToolButton::clicked, this, [this] { runCommand([this] { tbtAnularClick(); }); });
}

// Reads one column of the header's supplier, trimmed. With no party on the header it returns an
// empty string without searching the table, so callers can write the result straight to a field.
QString TfmRecPagoProv::supplierValue(const char* field) const
{
    const QString supplier = ReceiptParty();
    if (supplier.isEmpty())
        return {};
    return tblProveedor->lookup(QStringLiteral("CDGOPRV"), supplier, QString::fromLatin1(field)).toString().trimmed();
}

// Asks the chart of accounts directly instead of using a table's current row, so no cursor moves.
// An account that does not exist gives an empty string, the same answer as an account with a blank
// interface.
QString TfmRecPagoProv::accountInterface(const QString& account) const
{
    data::Query query(tblDetalle->connection());
    query.setSql(QStringLiteral("SELECT IFSECTA FROM TBLKONCB WHERE CDGOCTA = :account"));
    query.bind(QStringLiteral("account"), account.trimmed());
    query.open();
    return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("IFSECTA"))->asString().trimmed();
}

// ---------------------------------------------------------------------------
// Header

void TfmRecPagoProv::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // Before the base hooks its look-up checks: a supplier code typed must
    // be one of the suppliers ("Proveedor No Existe").
    if (HasSupplier()) {
        data::Field* supplier = dataset.fieldByName(QStringLiteral("CLPRDCT"));
        supplier->setDisplayLabel(QStringLiteral("Proveedor"));
        supplier->setConstraintErrorMessage(QStringLiteral("R"));
        supplier->setLookupDataSet(tblProveedor);
        supplier->setLookupKeyFields(QStringLiteral("CDGOPRV"));
    }
    TfmRecCaja::tblMaestroAfterOpen(dataset);
    // Both labels are set only if the field is found, and the total is worded after the kind of
    // party the voucher pays.
    if (data::Field* total = dataset.findField(QStringLiteral("TotalCartera")))
        total->setDisplayLabel(HasSupplier() ? QStringLiteral("Total a Ctas por Pagar")
                                             : QStringLiteral("Total Tercero"));
    if (data::Field* net = dataset.findField(QStringLiteral("VlrNeto")))
        net->setDisplayLabel(QStringLiteral("A Pagar Neto"));
}

// Clears what the previous voucher's cheque left behind. An old FChequeValue would be subtracted
// from the new voucher's other credits the next time UpdateHeaderTotals runs.
void TfmRecPagoProv::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmRecCaja::tblMaestroBeforeInsert(dataset);
    FChequeValue = 0;
    FChequeStarted = false;
}

// Runs after the base calculation so that these two values prevail over anything the base has put
// in the same fields. VlrNeto is the figure the cheque is later drawn for, so a change here
// changes the cheque.
void TfmRecPagoProv::tblMaestroCalcFields(data::Dataset& dataset)
{
    TfmRecCaja::tblMaestroCalcFields(dataset);
    auto value = [&dataset](const char* name) { return dataset.fieldByName(QString::fromLatin1(name))->asFloat(); };
    dataset.fieldByName(QStringLiteral("TotalCartera"))
        ->setAsFloat(PaymentPortfolioTotal(value("SUDBDCT"), value("OTDBDCT")));
    dataset.fieldByName(QStringLiteral("VlrNeto"))
        ->setAsFloat(PaymentNetValue(value("SUDBDCT"), value("SUCRDCT"), value("OTCRDCT"), gParams.ValueDecimals));
}

// tbtAnular is the last control buildSupplierControls makes; while it is null the others may not
// be there either, so the notification goes no further than the base.
void TfmRecPagoProv::dtsMaestroDataChange()
{
    TfmRecCaja::dtsMaestroDataChange();
    if (!tbtAnular || !tblMaestro->active())
        return;
    if (spbProveedor)
        spbProveedor->setVisible(editableHeaderParty() != nullptr);
    UpdateControlStates();
}

// Starts from the states the base sets and then overrides those of the cheque, annulment and
// printing buttons and the check list. Code that changes ReceiptInProgress has to call this
// afterwards, as the cheque methods do.
void TfmRecPagoProv::UpdateControlStates()
{
    TfmRecCaja::UpdateControlStates();
    if (!tbtAnular)
        return;
    // The cheque may be drawn (or a number consumed at zero) at any time
    // while the voucher is being built.
    tbtEfectos->setEnabled(ReceiptInProgress);
    // True for a header row that exists and is not being typed. Annulling and printing a cheque
    // need such a row and also that no voucher is in progress, so they are never enabled together
    // with the cheque button.
    const bool stored = tblMaestro->active() && !tblMaestro->isEmpty() && !tblMaestro->isEditing();
    tbtAnular->setEnabled(!ReceiptInProgress && stored);
    bbtPrintCheque->setEnabled(!ReceiptInProgress && stored);
    // The check list follows the document of the line shown: not while a
    // header or a line is being typed.
    clbConceptos->setEnabled(ReceiptInProgress && !tblMaestro->isEditing() && !tblDetalle->isEditing());
}

void TfmRecPagoProv::spbProveedorClick()
{
    searchHeaderParty(tblProveedor, dtsProveedor, QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"),
                      QStringLiteral("Seleccione un Proveedor"), DBEdit3);
}

// The supplier's search key is tried first; the base sees the key only if headerPartyKey did not
// take it.
bool TfmRecPagoProv::FormKeyDown(QKeyEvent* event)
{
    return headerPartyKey(event, DBEdit3, spbProveedor, [this] { spbProveedorClick(); }) ||
           TfmRecCaja::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Lines

void TfmRecPagoProv::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmRecCaja::tblDetalleNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("ORITMVK"))->setAsString(kPaymentVoucherOrigin);
    // Concept lines keep what the base gave them, and so do the lines of a voucher without a
    // supplier, where there is nobody on the header to copy from.
    if (lineIsConcept() || !HasSupplier())
        return;
    // The supplier's own account is a starting value: picking another account or a document
    // replaces it while the line is being inserted.
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(supplierValue("CDGOCTA"));
    dataset.fieldByName(QStringLiteral("NITBMVK"))->setAsString(supplierValue("NUIDMPR"));
}

// Checks a payment line in steps and stops at the first refusal: the general conditions, the
// debit, the credit, and finally the questions the account asks for. Concept lines follow the
// base's checks alone.
bool TfmRecPagoProv::ValidateDetailLine()
{
    if (lineIsConcept())
        return TfmRecCaja::ValidateDetailLine();
    if (!paymentLinePasses())
        return false;
    // A debit may pay a document in part, never above what it owes, unless
    // the picked document sets no bound.
    const double balance = FPickedDocumentBounds ? PickedDocument().balance : 0;
    const double debit = tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    if (debit < 0) {
        Dialogs::error(kPayNegativeValue);
        return false;
    }
    // A balance of 0 means no upper bound, so the comparison is skipped. With a balance of 500, a
    // debit of 500 passes and 500.01 is refused; with a balance of 0, both pass.
    if (balance > 0 && debit > balance) {
        Dialogs::error(kPayValueAboveDocument);
        return false;
    }
    // The credit is held against the same balance as the debit, but its rules and its messages
    // come from the shared payment rules.
    const PaymentValueFault credit =
        CheckPaymentValue(tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), balance);
    if (credit != PaymentValueFault::None) {
        Dialogs::error(PaymentValueFaultText(credit));
        return false;
    }
    return askLineRequirements();
}

// Decides what a cell's button opens. The special pickers serve payment lines that are being
// inserted; a stored line or a concept line goes to the base.
void TfmRecPagoProv::dbgDetalleEditButtonClick()
{
    if (tblDetalle->state() != data::DatasetState::Insert || lineIsConcept()) {
        TfmRecCaja::dbgDetalleEditButtonClick();
        return;
    }
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    if (column == QLatin1String("CDGOCTA")) {
        pickLineAccount();
        return;
    }
    // A column looks up only what the line's account asks for, so changing
    // the account changes what its columns offer.
    const LineAccount account = lineAccount();
    // The interface of the line's account selects the list: payables open the suppliers'
    // documents, receivables the customers'. With any other interface the button does nothing,
    // since there is no document to settle.
    if (column == QLatin1String("DESCMVK")) {
        if (account.interface == kInterfacePayables)
            pickDocument(false);
        else if (account.interface == kInterfaceReceivables)
            pickDocument(true);
        return;
    }
    if ((column == QLatin1String("NITBMVK") && !account.takesThirdParty) ||
        (column == QLatin1String("CDGOANA") && !account.takesAnalysis) ||
        (column == QLatin1String("CDGOCCTO") && !account.takesCostCentre))
        return;
    TfmRecCaja::dbgDetalleEditButtonClick();
}

// F5 copies the line's description and F6 writes the copied one into the line being entered. The
// text is kept in FCopiedDescription, so it can be pasted into several lines. Other keys, and
// these two with a modifier, go to the base.
bool TfmRecPagoProv::dbgDetalleKeyDown(QKeyEvent* event)
{
    const bool copy = event->key() == Qt::Key_F5;
    if ((!copy && event->key() != Qt::Key_F6) || event->modifiers() != Qt::NoModifier)
        return TfmRecCaja::dbgDetalleKeyDown(event);
    // The key still counts as handled when there are no lines open, so it is not passed on.
    if (!tblDetalle->active())
        return true;
    const bool entering = tblDetalle->isEditing();
    // What the user reads in the open cell is the line's: it is written to
    // its field before the detail is copied or replaced, as leaving the
    // cell would; a value the field refuses keeps the cell open.
    if (entering && dbgDetalle->isEditingCell() && !dbgDetalle->submitCell())
        return true;
    data::Field* detail = tblDetalle->fieldByName(QStringLiteral("DESCMVK"));
    // With no line being entered and no line stored there is nothing to copy, and the text copied
    // earlier is kept.
    if (copy) {
        if (entering || !tblDetalle->isEmpty())
            FCopiedDescription = detail->asString();
    } else if (entering) {
        // F6 on a line that is not being edited changes nothing: pasting never puts a stored line
        // into edit mode.
        detail->setAsString(FCopiedDescription);
    }
    return true;
}

void TfmRecPagoProv::pickLineAccount()
{
    // Only the accounts a payment line may take: an inventory account is
    // refused on the line anyway, so it is not offered.
    if (!tblCuentaContrapartida->active())
        OpenTableOrAbort(*tblCuentaContrapartida);
    // The table stays open between searches, so it is refreshed before each one to offer the
    // accounts as they are now.
    tblCuentaContrapartida->refresh();
    const QString current = tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
    // Places the list on the line's present account, so the search starts from there.
    if (!current.isEmpty())
        tblCuentaContrapartida->locate(QStringLiteral("CDGOCTA"), current);
    if (SearchDialog().SearchTable(dtsCuentaContrapartida, tblCuentaContrapartida,
                                   {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) != TfmSrchDlg::mrOk)
        return;
    // The line's interface follows its account: the account's change sets
    // the document button and the columns it asks for.
    tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))
        ->setAsString(tblCuentaContrapartida->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed());
}

// Lets the user pick the document a line settles, from the customers' or the suppliers' side, and
// hands it to ApplyPickedDocument. Leaving the picker without a choice leaves the line as it was.
void TfmRecPagoProv::pickDocument(bool customers)
{
    data::Table* parties = customers ? tblCliente : tblProveedor;
    data::Table* documents = customers ? tblDocCli : tblDocPrv;
    const QString code = ReceiptParty();
    // The picker starts on the header's party; without one it starts wherever the party table
    // stands.
    if (!code.isEmpty())
        parties->locate(customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), code);
    // Only the documents of the line's account, the account bound as a value.
    const QString previousFilter = documents->filter();
    const QVariantMap previousParams = documents->filterParams();
    const bool previousFiltered = documents->filtered();
    // The document tables belong to the form, not to this search, so their filter is put back on
    // every way out: a choice, a cancelled picker or an exception. The values it restores must be
    // read before the new filter is set.
    const auto restore = qScopeGuard([&] {
        documents->setFilter(previousFilter, previousParams);
        documents->setFiltered(previousFiltered);
    });
    documents->setFilter(customers ? QStringLiteral("CODKMFC = :account") : QStringLiteral("CODKMFP = :account"),
                         {{QStringLiteral("account"), tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString()}});
    documents->setFiltered(true);
    TfmDocumentos picker(this);
    picker.setPartySearchVisible(gParams.CanCrossDocuments);
    if (picker.SelectDocument(customers ? QStringLiteral("Clientes") : QStringLiteral("Proveedores"),
                              customers ? dtsDocCli : dtsDocPrv, tblCheqCli, parties, dtsDetalle, dtsCheqCli,
                              customers ? dtsCliente : dtsProveedor) != 1)
        return;
    // Copies the picker's results into a plain structure, so that ApplyPickedDocument does not
    // depend on the dialog.
    PickedPayable picked;
    picked.referenceText = picker.FReferenceText;
    picked.party = picker.FPartyCode;
    picked.balance = picker.FDocumentBalance;
    picked.monthDebits = picker.FMonthDebits;
    picked.monthCredits = picker.FMonthCredits;
    picked.vat = picker.FVatValue;
    picked.initialValue = picker.FInitialValue;
    // A supplier's document is found again by type, prefix and number to read its account and cost
    // centre. The account filter is still in force at this point, because the guard acts when the
    // method returns. For a customer's document both stay empty, and the line keeps its own
    // values.
    if (!customers && documents->locate(QStringLiteral("TIDOMFP;PREFMFP;NUDOMFP"),
                                        QVariantList{picker.FPickedType, picker.FPickedPrefix, picker.FPickedNumber})) {
        picked.account = documents->fieldByName(QStringLiteral("CODKMFP"))->asString().trimmed();
        picked.costCentre = documents->fieldByName(QStringLiteral("NUPDMFP"))->asString().trimmed();
    }
    ApplyPickedDocument(picked, customers);
}

// Fills the line from the picked document and proposes its whole balance. A balance of 300 becomes
// a credit of 300 and a debit of 0; a balance of -300 becomes a debit of 300 and a credit of 0.
// Exactly one side is written with the amount, so the other is cleared if it held something.
void TfmRecPagoProv::ApplyPickedDocument(const PickedPayable& picked, bool customerDocument)
{
    // A stored line is never rewritten by a pick; only a line being inserted takes the values.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    // Account and cost centre replace the line's only when the document brings them, so a blank
    // one does not wipe what the line already has.
    if (!picked.account.isEmpty())
        set("CDGOCTA", picked.account);
    if (!picked.costCentre.isEmpty())
        set("CDGOCCTO", picked.costCentre);
    set("DESCMVK", picked.referenceText);
    set("CDGOINT", picked.party);
    // The balance is remembered without its sign because ValidateDetailLine compares it with a
    // positive debit: a document with -800 allows a debit of up to 800.
    SetPickedDocument(
        {std::fabs(picked.balance), picked.monthDebits, picked.monthCredits, picked.vat, picked.initialValue});
    // Paying a third party, a supplier's document only names what the line
    // pays: the line may pay more than it owes (an advance on it, say).
    FPickedDocumentBounds = HasSupplier() || customerDocument;
    // A payable owes with a credit balance, paid with a debit.
    const bool credit = customerDocument ? picked.balance > 0 : picked.balance >= 0;
    set("VRCRMVK", credit ? std::fabs(picked.balance) : 0.0);
    set("VRDBMVK", credit ? 0.0 : std::fabs(picked.balance));
    // The trimmed code is used to look up the party's NIT and name in the table of its kind. The
    // NIT goes to the line only if it is not blank and EnsureThirdParty accepts it.
    const QString party = picked.party.trimmed();
    const QString id =
        customerDocument ? tblCliente->lookup(QStringLiteral("CDGOCLI"), party, QStringLiteral("NUIDMCL")).toString()
                         : tblProveedor->lookup(QStringLiteral("CDGOPRV"), party, QStringLiteral("NUIDMPR")).toString();
    const QString name =
        customerDocument ? tblCliente->lookup(QStringLiteral("CDGOCLI"), party, QStringLiteral("NOMBCLI")).toString()
                         : tblProveedor->lookup(QStringLiteral("CDGOPRV"), party, QStringLiteral("NOMBPRV")).toString();
    // The supplier voucher's lines name the supplier through the header; a
    // third-party voucher's line names whom the document belongs to.
    if (!id.trimmed().isEmpty() && EnsureThirdParty(id.trimmed(), name)) {
        set("NITBMVK", id.trimmed());
        if (customerDocument || !HasSupplier())
            set("BENEMVK", name);
    }
}

// ---------------------------------------------------------------------------
// Applied documents, concepts and totals

void TfmRecPagoProv::AddAppliedDocument()
{
    // Records the document that a payment line settles, with the details held by the line's plan,
    // and adds its shares to FAmounts. RemoveAppliedDocument must subtract with the matching
    // function, or the amounts drift.
    TRegDetalle applied;
    applied.description = tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString();
    applied.document = LinePlan().document;
    // The money applied is the debit that pays the document.
    applied.credit = tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    FAppliedDocuments.push_back(applied);
    // Has to point to the stored element, not to the local copy, which ends with this method.
    FCurrentApplied = &FAppliedDocuments.back();
    if (HasSupplier())
        AddSupplierPaymentShares(FAmounts, applied.credit, applied.document);
    else
        AddThirdPartyPaymentShares(FAmounts, applied.credit, applied.document);
}

// Undoes AddAppliedDocument for a line that goes away. The entry is recognised by the line's
// description, and the search ends at the first match; if none matches, the amounts stay as they
// are.
void TfmRecPagoProv::RemoveAppliedDocument()
{
    const ReceiptLinePlan& plan = LinePlan();
    for (auto it = FAppliedDocuments.begin(); it != FAppliedDocuments.end(); ++it) {
        if (it->description != plan.line.description)
            continue;
        // The amount comes from the line's plan and the document's details from the stored entry,
        // the same pair that was added for the line.
        if (HasSupplier())
            RemoveSupplierPaymentShares(FAmounts, plan.line.debit, it->document);
        else
            RemoveThirdPartyPaymentShares(FAmounts, plan.line.debit, it->document);
        // Cleared before the erase, because afterwards the pointer would refer to an element that
        // no longer exists.
        if (FCurrentApplied == &*it)
            FCurrentApplied = nullptr;
        FAppliedDocuments.erase(it);
        return;
    }
}

// Adds each applied document to the base of the concepts checked for it. A mark holds a position
// in the check list; the text there is matched with a concept's trimmed description. Bases
// accumulate: increments of 100 and 250 for one concept raise its base by 350. A second run would
// add them again, so tbtEfectosClick calls it once per voucher.
void TfmRecPagoProv::ApplyCheckedConcepts()
{
    for (const TRegDetalle& applied : FAppliedDocuments) {
        for (const ConceptMark& m : applied.marks) {
            // A mark whose position is outside the current list is skipped, as it has no text to
            // match.
            if (m.position < 0 || m.position >= clbConceptos->count())
                continue;
            const QString text = clbConceptos->item(m.position)->text();
            for (ReceiptConcept& c : FConcepts) {
                if (c.description.trimmed() != text)
                    continue;
                c.base += PaymentConceptBaseIncrement(c, applied.credit, applied.document);
                break;
            }
        }
    }
}

// Sums the lines as stored for this source, prefix and number, not the rows the grid shows. The
// interface of an account affects how its lines are classed.
void TfmRecPagoProv::SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits)
{
    std::map<QString, QString> interfaces;
    const VoucherSums sums = SupplierPaymentSums(
        ReadStoredVoucherLines(*tblDetalle->connection(), ReceiptSource(), ReceiptPrefix(), ReceiptNumber()),
        [&](const QString& account) {
            // Each account's interface is queried once per call and then remembered: ten lines on
            // three accounts cost at most three queries.
            auto it = interfaces.find(account);
            if (it == interfaces.end())
                it = interfaces.emplace(account, accountInterface(account)).first;
            return it->second;
        });
    debits = sums.debits;
    credits = sums.credits;
    otherCredits = sums.otherCredits;
    otherDebits = sums.otherDebits;
}

// Sums the stored lines again and writes the totals to the header. For example, other credits of
// 950 that include a cheque of 900 are stored as 50. FChequeValue must therefore be set before the
// cheque's line is posted and be 0 when no cheque is being drawn.
void TfmRecPagoProv::UpdateHeaderTotals()
{
    VoucherSums sums;
    SumVoucherValues(sums.debits, sums.credits, sums.otherCredits, sums.otherDebits);
    // The cheque being drawn is the money paid, not another credit: the net
    // value stays what the cheque was drawn for.
    sums.otherCredits -= FChequeValue;
    SetVoucherTotals(*tblMaestro, sums, SessionPostingContext());
}

// ---------------------------------------------------------------------------
// The cheque

bool TfmRecPagoProv::OpenChequeDialog(double value)
{
    // A false result tells both callers that no cheque was issued, and they leave the voucher in
    // progress.
    TfmElaboraCheque dialog(this);
    return dialog.IssueCheque(*tblMaestro, *tblDetalle, FChequeStarted, ReceiptDate(), value);
}

// Uses up a cheque with value 0 and ends the voucher without any payment line. If the dialog is
// left, the voucher stays in progress with its applied documents untouched.
void TfmRecPagoProv::DrawVoidCheque()
{
    // A header still being typed is posted first, so that the dialog works on a stored voucher.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    // A line with value zero is allowed only while the dialog runs; the guard takes the permission
    // back even if the dialog throws.
    FAllowZeroLine = true;
    const auto zeroOff = qScopeGuard([this] { FAllowZeroLine = false; });
    FChequeValue = 0;
    if (!OpenChequeDialog(0))
        return;
    ReceiptInProgress = false;
    FAppliedDocuments.clear();
    // The list has just been emptied, so the pointer into it must go too.
    FCurrentApplied = nullptr;
    tblMaestro->refresh();
    UpdateControlStates();
}

// Closes the voucher with its cheque: checks that there is something to pay, inserts the concept
// lines, draws the cheque for the net value and then updates header and supplier. Everything after
// the dialog depends on its success, so a cancelled cheque can be tried again.
void TfmRecPagoProv::tbtEfectosClick()
{
    if (!ReceiptInProgress)
        return;
    // Without a payment line the only cheque possible is a void one; declining it explains that
    // the payment has to be entered first.
    if (!FPaymentLinePosted) {
        if (Dialogs::confirm(kPayVoidChequeQuestion))
            DrawVoidCheque();
        else
            Dialogs::warning(kPayBeforeCheque);
        return;
    }
    // The header's totals are read again before they are compared, so that the check uses the
    // stored figures.
    tblMaestro->refresh();
    // Equal sums are refused too: with debits of 500, credits of 500 leave nothing to pay, while
    // credits of 200 let the cheque go ahead.
    if (tblMaestro->fieldByName(QStringLiteral("SUCRDCT"))->asFloat() >=
        tblMaestro->fieldByName(QStringLiteral("SUDBDCT"))->asFloat()) {
        Dialogs::warning(kPayNoNegativeCheque);
        return;
    }
    // The flag outlives a cancelled dialog, so a second attempt neither raises the concept bases
    // nor inserts the concept lines again.
    if (!FAutoConceptsInserted) {
        FAutoConceptsInserted = true;
        ApplyCheckedConcepts();
        InsertConceptLines();
    }
    // The cheque's line follows the concept lines.
    const bool conceptsEntered = FConceptLinesEntered;
    // Lifted because entered concept lines otherwise close the voucher to further lines, and the
    // cheque is one more. The old value is kept to put the block back if the dialog is cancelled.
    FConceptLinesEntered = false;
    // The concept lines change the totals, so the header is read again before the net value is
    // taken for the cheque.
    tblMaestro->refresh();
    const double net = VlrNeto();
    // The supplier voucher keeps the cheque out of the other credits; the
    // third-party voucher tells it apart as its last line.
    FChequeValue = HasSupplier() ? net : 0;
    if (!OpenChequeDialog(net)) {
        // Still in progress: no cheque is being drawn, and no payment line
        // may follow the concepts.
        FChequeValue = 0;
        FConceptLinesEntered = conceptsEntered;
        UpdateControlStates();
        return;
    }
    // The header takes the cheque's data before the refresh that follows, and the supplier's last
    // payment comes after that refresh because it reads the net value from the header.
    writeChequeOnHeader();
    ReceiptInProgress = false;
    tblMaestro->refresh();
    UpdateSupplierLastPayment();
    FAppliedDocuments.clear();
    FCurrentApplied = nullptr;
    UpdateControlStates();
}

// Reads the bank and number from the stored line marked 'C' and copies them to the header, so they
// are exactly those of the line. If there is no such line, the header is left unchanged.
void TfmRecPagoProv::writeChequeOnHeader()
{
    data::Query cheque(tblDetalle->connection());
    cheque.setSql(QStringLiteral("SELECT BANCOECK, NUMCHECK FROM TBLKONCG WHERE FNTEMVK = :source AND PREFMVK = "
                                 ":prefix AND CBTEMVK = :number AND TIPOCHECK = 'C'"));
    cheque.bind(QStringLiteral("source"), ReceiptSource());
    cheque.bind(QStringLiteral("prefix"), ReceiptPrefix());
    cheque.bind(QStringLiteral("number"), ReceiptNumber());
    cheque.open();
    if (cheque.isEmpty())
        return;
    const QString bank = cheque.fieldByName(QStringLiteral("BANCOECK"))->asString().trimmed();
    const QString number = cheque.fieldByName(QStringLiteral("NUMCHECK"))->asString().trimmed();
    // The header's edit runs as one unit of work, with its own message if the row cannot be
    // updated.
    data::UnitOfWork::run(*tblMaestro->store(), [&] {
        EditRowInUnit(*tblMaestro, SessionPostingContext(), QStringLiteral("Error Actualizando documento"), [&] {
            tblMaestro->fieldByName(QStringLiteral("BANCDCT"))->setAsString(bank);
            tblMaestro->fieldByName(QStringLiteral("CHEQDCT"))->setAsString(number);
        });
    });
}

// Notes date and net value as the supplier's last payment. A voucher without a supplier, or with a
// blank code, has no row to update.
void TfmRecPagoProv::UpdateSupplierLastPayment()
{
    const QString supplier = ReceiptParty();
    if (supplier.isEmpty() || !HasSupplier())
        return;
    const QDate date = ReceiptDate();
    const double value = VlrNeto();
    data::UnitOfWork::run(*tblProveedor->store(), [&] {
        // The qualifier is needed: inside the class the plain name finds this method, which takes
        // no arguments, and hides the function of the namespace.
        zav::UpdateSupplierLastPayment(*tblProveedor, supplier, date, value, SessionPostingContext());
    });
}

// ---------------------------------------------------------------------------
// Printing and annulment

PaymentVoucherPrintData TfmRecPagoProv::PrintData() const
{
    // Collects what printing needs from the current header row, so the right voucher must be
    // current. The party's name comes from the supplier's record or, without a supplier, from the
    // receipt itself.
    PaymentVoucherPrintData voucher;
    voucher.source = ReceiptSource();
    voucher.prefix = ReceiptPrefix();
    voucher.number = ReceiptNumber();
    voucher.netValue = VlrNeto();
    voucher.partyName = HasSupplier() ? supplierValue("NOMBPRV") : ReceiptPartyName().trimmed();
    voucher.conceptText = tblMaestro->fieldByName(QStringLiteral("DESCDCT"))->asString();
    return voucher;
}

QString TfmRecPagoProv::PrintTitle() const
{
    return PaymentVoucherPrinting::SupplierTitle();
}

void TfmRecPagoProv::tbtImprimirClick()
{
    // A voucher in progress is not printed, as its concept lines and cheque may still be to come.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || ReceiptInProgress)
        return;
    PaymentVoucherPrinting::PrintVoucher(PrintData(), PrintTitle(), this);
}

void TfmRecPagoProv::bbtPrintChequeClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || ReceiptInProgress)
        return;
    ReceiptPrinting::PrintVoucherCheque(ReceiptSource(), ReceiptPrefix(), ReceiptNumber(), tblDetalle->connection());
}

// Annuls the current voucher after three gates in order: the recorded instruments, the user's
// confirmation and the right to delete. The screen is then read again whether or not the annulment
// succeeded.
void TfmRecPagoProv::tbtAnularClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing() || ReceiptInProgress)
        return;
    // The key is copied now because the refresh further down may leave another row current; the
    // same three values find the voucher again afterwards.
    const QString source = ReceiptSource();
    const QString prefix = ReceiptPrefix();
    const QString number = ReceiptNumber();
    // A cheque paid since keeps the voucher: told before the question.
    const QString refusal = BankVouchers::RecordedInstrumentsRefusal(*tblDetalle->connection(), source, prefix, number);
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        return;
    }
    // Nothing is touched before the user has confirmed and may delete.
    if (!Dialogs::confirm(kPayDeleteQuestion))
        return;
    if (!canDelete()) {
        Dialogs::error(kPayNotAuthorizedDelete);
        return;
    }
    AnnulmentResult result;
    try {
        result = AnnulPaymentVoucher(*postingRules(), source, prefix, number, SessionPostingContext());
    } catch (const data::LockError&) {
        // A lock conflict is left to the caller. This clause has to stand before the general one,
        // which would otherwise be able to catch it and carry on.
        throw;
    } catch (const std::exception& e) {
        // Other errors are shown and the method continues, so the refresh below displays what is
        // really stored after the failure.
        Dialogs::error(data::ErrorText(e));
    }
    tblMaestro->refresh();
    tblMaestro->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number});
    if (tblDetalle->active())
        tblDetalle->refresh();
    // The rules can also decline without throwing; their reason arrives as text in the result.
    if (!result.refusal.isEmpty())
        Dialogs::error(result.refusal);
    // The closing message appears only when the result reports the counter as restored; other
    // outcomes are seen in the refreshed rows.
    if (result.counterRestored)
        Dialogs::info(kAnnulledVoucherMessage);
    UpdateControlStates();
}

} // namespace zav
