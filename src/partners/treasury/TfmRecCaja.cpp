/*
 * Builds a cash receipt step by step: a header, payment lines that settle a customer's documents,
 * concept lines such as withholdings, and finally the instruments received. ReceiptInProgress
 * opens with a new header and ends when the instruments step completes, or when the header is
 * cancelled or deleted; lines can be added only in between. Each line is turned into one plan just
 * before it is saved or deleted, and posting, header totals and the in-memory list of applied
 * documents all work from that plan. Two grids show the same lines, so flags tell whether the line
 * being handled is a payment or a concept.
 */
#include "partners/treasury/TfmRecCaja.h"

#include "partners/rules/BankVouchers.h"

#include "partners/treasury/ReceiptPrinting.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace zav {

// Shared by every window of this class and refreshed by tblDetalleAfterPost once a line has been
// saved.
QString TfmRecCaja::FLastPaymentDescription;
QString TfmRecCaja::FLastConceptDescription;

namespace {

// The calculated "Valor" of a line as each grid shows it while browsing.
constexpr const char* kPaymentValueField = "Valor";
// Both grids list the same rows, and the same amount needs an opposite sign in each, hence a
// second calculated field.
constexpr const char* kConceptValueField = "ValorConcepto";

const QString kReceiptFinishCurrent = QStringLiteral("Debe Finalizar el comprobante Actual");
const QString kReceiptFinishBeforeClosing = QStringLiteral("Debe finalizar el comprobante actual");
const QString kReceiptNotModifiable = QStringLiteral("Documento no puede ser modificado");
const QString kReceiptLineNotDeletable = QStringLiteral("Registro no puede ser eliminado");
const QString kDeleteFromDetail =
    QStringLiteral("Este registro debe ser borrado desde el detalle y no desde conceptos adicionales");
const QString kReceiptNoPaymentAfterConcepts =
    QStringLiteral("No se pueden ingresar más conceptos de pago después de los conceptos Adicionales");
const QString kReceiptPaymentBeforeConcepts =
    QStringLiteral("Debe ingresar los datos del pago antes que los Conceptos adicionales");
const QString kReceiptPaymentBeforeInstruments =
    QStringLiteral("Debe ingresar los datos del pago antes de los efectos recibidos");

} // namespace

// The base constructor has to have created the tables, panels and toolbar by now: the body adds
// fields to them and wraps handlers already installed on the lines table. Those earlier handlers
// are captured and called, not replaced.
TfmRecCaja::TfmRecCaja(QWidget* owner) : TfmNota(owner)
{
    setObjectName(QStringLiteral("fmRecCaja"));
    setWindowTitle(QStringLiteral("Recibos de Caja"));
    FSourceFilter = QStringLiteral("CLASFTE = :class");
    FSourceFilterParams = {{QStringLiteral("class"), 9}};
    FOriginCode = kCashReceiptOrigin;

    tblImpuesto = makeTable(QStringLiteral("tblImpuesto"));
    tblImpuesto->setTableName(QStringLiteral("TBLIMPTO"));
    tblImpuesto->setIndexName(QStringLiteral("CDGOIMP"));
    // Serves the manual choice in PickManualConcept. Concepts with ITEMIMP set are worked out per
    // document, so they are kept out of that list and reach the receipt through the ticks instead.
    tblImpuesto->setFilter(QStringLiteral("ITEMIMP = FALSE AND TIPOIMP = :kind"), {{QStringLiteral("kind"), "R"}});
    tblImpuesto->setFiltered(true);
    dtsImpuesto = makeSource(tblImpuesto, QStringLiteral("dtsImpuesto"));

    // Neither value is stored: tblMaestroCalcFields derives both from the header's running totals.
    tblMaestro->addCalculatedField(QStringLiteral("TotalCartera"), data::FieldType::Double);
    tblMaestro->addCalculatedField(QStringLiteral("VlrNeto"), data::FieldType::Double);
    // What each grid shows as "Valor" while its lines are browsed: a payment
    // is the money received (a debit, from a credit-balance document, shows
    // negative); a concept the amount it takes off (a credit shows negative).
    // A voucher that pays out mirrors both: its payment lines are debits and
    // its concepts (withholdings) credits, which show positive; the payment
    // and the cheque lines, which the concepts grid lists too, show as what
    // they are against the concepts (the payment negative, the cheque
    // positive), not as withholdings.
    tblDetalle->addCalculatedField(QString::fromLatin1(kPaymentValueField), data::FieldType::Double, 0, 2);
    tblDetalle->addCalculatedField(QString::fromLatin1(kConceptValueField), data::FieldType::Double, 0, 2);
    tblDetalle->onCalcFields = [this](data::Dataset& d) {
        double debit = d.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
        double credit = d.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
        // Example for a receipt: a payment credited 500,000 shows 500,000 in the payment grid and
        // -500,000 among the concepts, while a withholding debited 20,000 shows -20,000 and
        // 20,000. For kind "C" the sides are swapped first, so a payment debited 500,000 also
        // shows 500,000 in the payment grid.
        const bool paysOut = FConceptKind == QLatin1String("C");
        if (paysOut)
            std::swap(debit, credit);
        d.fieldByName(QString::fromLatin1(kPaymentValueField))->setAsFloat(credit != 0 ? credit : -debit);
        d.fieldByName(QString::fromLatin1(kConceptValueField))->setAsFloat(debit > 0 ? debit : -credit);
    };
    buildReceiptPanel();

    // The "Valor" columns take the line's own fields for the line about to be
    // entered once every check of the insert has passed, while the rows can
    // still be read: rebound with the new row open, a grid would show that
    // row alone. They go back to the computed values when the line is saved
    // or dropped (the lines' state change), or when the new row fails.
    const data::Dataset::Event checks = tblDetalle->beforeInsert;
    // The earlier checks run first and may throw, in which case the columns stay on the calculated
    // fields.
    tblDetalle->beforeInsert = [this, checks](data::Dataset& d) {
        if (checks)
            checks(d);
        // Rebinding reads the rows again, which passes through the lines'
        // browse state: that must not undo it before the new row opens.
        m_valueColumnsEntering = true;
        showValueColumns(true);
    };
    const data::Dataset::Event newRecord = tblDetalle->onNewRecord;
    tblDetalle->onNewRecord = [this, newRecord](data::Dataset& d) {
        // The new row is open, so from here on the end of its edit may restore the columns through
        // the state change connected in buildReceiptPanel.
        m_valueColumnsEntering = false;
        try {
            if (newRecord)
                newRecord(d);
        } catch (...) {
            // Queued, so the columns are rebound from the event loop, after the exception has left
            // the failed insert, and not in the middle of it.
            QMetaObject::invokeMethod(
                this, [this] { showValueColumns(false); }, Qt::QueuedConnection);
            throw;
        }
    };

    // A line save in progress (its checks, which may ask, and its unit of
    // work) holds the keys that would start another line; the mark goes
    // however the save ends.
    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // The wrapper already installed still performs the write; this one only surrounds it with
        // the mark. Calling write() directly when there is a previous wrapper would skip whatever
        // that wrapper does around the save.
        const FormTable::Around previous = lines->aroundWrite;
        lines->aroundWrite = [this, previous](const FormTable::Write& write) {
            FPostRunning = true;
            const auto done = qScopeGuard([this] { FPostRunning = false; });
            if (previous)
                previous(write);
            else
                write();
        };
    }
}

TfmRecCaja::~TfmRecCaja() = default;

// Extends the header and detail panels made by the base form with the cash account, two totals,
// the tick list, the concepts grid and their buttons, then connects them. It runs once from the
// constructor, before the tables are opened.
void TfmRecCaja::buildReceiptPanel()
{
    auto* totals = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    // Makes a display-only number bound to a header field; it takes no focus, so Enter does not
    // stop at it.
    auto number = [this](const char* name, const char* field) {
        auto* e =
            ui::bind<ui::DBNumEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), pnlCabecera);
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // "Cuenta Caja": optional, a detail account of cash and banks, its name
    // shown beside it; F4 offers only such accounts.
    tblCajas = makeTable(QStringLiteral("tblCajas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCajas->setFilter(
        QStringLiteral("TIPOCTA = :kind AND IFSECTA = :interface"),
        {{QStringLiteral("kind"), QStringLiteral("D")}, {QStringLiteral("interface"), QStringLiteral("4")}});
    tblCajas->setFiltered(true);
    // The name is looked up through tblCajas, so it is subject to the same filter as the accounts
    // F4 offers.
    tblMaestro->addLookupField(QStringLiteral("NombreCuentaCaja"), data::FieldType::Character, 40,
                               QStringLiteral("CUENDCT"), tblCajas, QStringLiteral("CDGOCTA"),
                               QStringLiteral("NOMBCTA"));
    edtCuentaCaja =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CUENDCT"), QStringLiteral("edtCuentaCaja"), pnlCabecera);
    edtNombreCuentaCaja = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombreCuentaCaja"),
                                               QStringLiteral("edtNombreCuentaCaja"), pnlCabecera);
    // Shown, never typed: Enter passes over it.
    edtNombreCuentaCaja->setControlReadOnly(true);
    edtNombreCuentaCaja->setFocusPolicy(Qt::NoFocus);
    MasterFormKit::OnF4(edtCuentaCaja, [this] {
        // The account is written into the header, so the picker opens only while the header is
        // being edited.
        runCommand([this] {
            if (tblMaestro->isEditing())
                MasterFormKit::PickAccountInto(*tblCajas, *tblMaestro, QStringLiteral("CUENDCT"));
        });
    });
    // The name shown depends on the account code, so its control is reverted to the field whenever
    // the code changes.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        if (field && field->fieldName() == QLatin1String("CUENDCT"))
            edtNombreCuentaCaja->revert();
    });
    // Enter goes from the concept to the cash account and on to the payment
    // lines, not past them to the additional concepts.
    if (edtConcepto && dbgDetalle) {
        QWidget::setTabOrder(edtConcepto, edtCuentaCaja);
        QWidget::setTabOrder(edtCuentaCaja, dbgDetalle);
    }
    if (totals) {
        // New rows go below whatever the base form laid out. If the grid reports 4 rows, the cash
        // account takes row 4; the count read again further down is then 5, and the two totals
        // take rows 5 and 6.
        const int row = totals->rowCount();
        totals->addWidget(new QLabel(QStringLiteral("Cuenta Caja"), pnlCabecera), row, 0);
        totals->addWidget(edtCuentaCaja, row, 1);
        totals->addWidget(edtNombreCuentaCaja, row, 3);
    }

    nedTotalCartera = number("nedTotalCartera", "TotalCartera");
    nedVlrNeto = number("nedVlrNeto", "VlrNeto");
    lblTotalCartera = new QLabel(QStringLiteral("Total a Cartera"), pnlCabecera);
    lblTotalCartera->setObjectName(QStringLiteral("lblTotalCartera"));
    lblVlrNeto = new QLabel(QStringLiteral("A Recibir Neto"), pnlCabecera);
    lblVlrNeto->setObjectName(QStringLiteral("lblVlrNeto"));
    if (totals) {
        const int row = totals->rowCount();
        totals->addWidget(lblTotalCartera, row, 4);
        totals->addWidget(nedTotalCartera, row, 5);
        totals->addWidget(lblVlrNeto, row + 1, 4);
        totals->addWidget(nedVlrNeto, row + 1, 5);
    }

    auto* side = new QWidget(pnlDetalle);
    side->setObjectName(QStringLiteral("pnlConceptos"));
    auto* sideLayout = new QVBoxLayout(side);
    lblConceptos = new QLabel(QStringLiteral("Conceptos a Aplicar"), side);
    lblConceptos->setObjectName(QStringLiteral("lblConceptos"));
    clbConceptos = new QListWidget(side);
    clbConceptos->setObjectName(QStringLiteral("clbConceptos"));
    auto* conceptsTitle = new QLabel(QStringLiteral("Conceptos Adicionales"), side);
    dbgDescuento = new ui::DBGrid(side);
    dbgDescuento->setObjectName(QStringLiteral("dbgDescuento"));
    // Same source as the payment grid, so both share one current row and one line in edit. That is
    // why m_enteringConcept is needed to know which kind of line is open.
    dbgDescuento->setDataSource(dtsDetalle);
    dbgDescuento->addColumn(QStringLiteral("DESCMVK"), QStringLiteral("Concepto"), 0, true);
    dbgDescuento->addColumn(QString::fromLatin1(kConceptValueField), QStringLiteral("Valor"));
    // The payment grid shows the document settled and its value instead of
    // the voucher's account, debit and credit: the account and the side come
    // from the document picked.
    QList<ui::GridColumn> paymentColumns;
    auto paymentColumn = [&paymentColumns](const QString& field, const QString& title, bool readOnly = false) {
        ui::GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.readOnly = readOnly;
        paymentColumns << c;
    };
    paymentColumn(QStringLiteral("DESCMVK"), QStringLiteral("Documento"), true);
    paymentColumn(QString::fromLatin1(kPaymentValueField), QStringLiteral("Valor"));
    paymentColumn(QStringLiteral("NITBMVK"), QStringLiteral("Tercero"));
    paymentColumn(QStringLiteral("CDGOANA"), QStringLiteral("Análisis"));
    paymentColumn(QStringLiteral("CDGOCCTO"), QStringLiteral("C. Costo"));
    dbgDetalle->setColumns(paymentColumns);
    // The document settled is only picked: its button keeps Enter stopping
    // at the column and opens the picker, as F4 does.
    GiveLineColumnsPickers({"DESCMVK"});
    auto* conceptButtons = new QHBoxLayout;
    tbtNuevoConcepto = new QToolButton(side);
    tbtNuevoConcepto->setObjectName(QStringLiteral("tbtNuevoConcepto"));
    tbtNuevoConcepto->setText(QStringLiteral("Nuevo Concepto"));
    tbtBorrarConcepto = new QToolButton(side);
    tbtBorrarConcepto->setObjectName(QStringLiteral("tbtBorrarConcepto"));
    tbtBorrarConcepto->setText(QStringLiteral("Borrar Concepto"));
    conceptButtons->addWidget(tbtNuevoConcepto);
    conceptButtons->addWidget(tbtBorrarConcepto);
    sideLayout->addWidget(lblConceptos);
    sideLayout->addWidget(clbConceptos);
    sideLayout->addWidget(conceptsTitle);
    sideLayout->addWidget(dbgDescuento, 1);
    sideLayout->addLayout(conceptButtons);
    if (auto* lines = qobject_cast<QBoxLayout*>(pnlDetalle->layout()))
        lines->addWidget(side);

    tbtEfectos = new QToolButton(ToolBar1);
    tbtEfectos->setObjectName(QStringLiteral("tbtEfectos"));
    tbtEfectos->setText(QStringLiteral("Efectos Recibidos"));
    tbtEfectos->setToolTip(QStringLiteral("Efectos Recibidos"));
    ToolBar1->addWidget(tbtEfectos);

    connect(tbtEfectos, &QToolButton::clicked, this, [this] { runCommand([this] { tbtEfectosClick(); }); });
    connect(tbtNuevoConcepto, &QToolButton::clicked, this, [this] { runCommand([this] { StartConceptLine(); }); });
    connect(tbtBorrarConcepto, &QToolButton::clicked, this, [this] { runCommand([this] { DeleteConceptLine(); }); });
    // Fires for ticks made by the user and also for those set by code; m_showingMarks lets the
    // handler tell them apart.
    connect(clbConceptos, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { conceptItemChanged(item); });
    // Moving to another line changes which applied document the tick list describes.
    connect(dtsDetalle, &data::DataSource::dataChanged, this, [this] { selectAppliedDocumentOfLine(); });
    connect(dtsDetalle, &data::DataSource::stateChanged, this, [this] {
        // Rebinding a column passes through the browse state too, and without the second condition
        // that would undo the change while a new row is about to open.
        if (!tblDetalle->isEditing() && !m_valueColumnsEntering)
            showValueColumns(false);
    });
}

// ---------------------------------------------------------------------------
// Creation, closing, control states

void TfmRecCaja::FormCreate()
{
    // The base form opens the header, and the captions below are read from the labels that
    // tblMaestroAfterOpen gives the fields, so this call comes first. A table that will not open
    // aborts the creation from OpenTableOrAbort.
    TfmNota::FormCreate();
    // Each kind of voucher names its totals when its header opens.
    lblTotalCartera->setText(tblMaestro->fieldByName(QStringLiteral("TotalCartera"))->displayLabel());
    lblVlrNeto->setText(tblMaestro->fieldByName(QStringLiteral("VlrNeto"))->displayLabel());
    ReceiptInProgress = false;
    LoadConceptList();
    OpenTableOrAbort(*tblImpuesto);
    OpenTableOrAbort(*tblCajas);
    UpdateControlStates();
}

// A receipt left halfway would have lines without its instruments, so the window refuses to close
// until the receipt is finished, cancelled or deleted.
bool TfmRecCaja::FormClose()
{
    if (ReceiptInProgress) {
        Dialogs::warning(kReceiptFinishBeforeClosing);
        return false;
    }
    return TfmNota::FormClose();
}

void TfmRecCaja::UpdateControlStates()
{
    TfmNota::UpdateControlStates();
    // The button is null until buildReceiptPanel has run, and there is nothing of this form's own
    // to update before that.
    if (!tbtEfectos)
        return;
    // These are only switched off here; switching them on again is left to the base call above,
    // which therefore has to run first.
    if (ReceiptInProgress) {
        tbtBuscar->setEnabled(false);
        tbtImprimir->setEnabled(false);
        mniImprimir->setEnabled(false);
    }
    tbtEfectos->setVisible(ReceiptInProgress);
    // Instruments pay for something already settled, so at least one payment line must have been
    // saved.
    tbtEfectos->setEnabled(ReceiptInProgress && FPaymentLinePosted);
    // Once a concept line exists the ticks have been turned into lines, and changing them would no
    // longer have an effect, so the list disappears.
    const bool concepts = ReceiptInProgress && !FConceptLinesEntered;
    clbConceptos->setVisible(concepts);
    lblConceptos->setVisible(concepts);
}

// Row i of the list stands for FConcepts[i], and the marks of each applied document store that
// same index. Sorting or filtering one without the other would apply the wrong concepts.
void TfmRecCaja::LoadConceptList()
{
    // Setting a check state signals itemChanged, which would be taken for a user's tick.
    m_showingMarks = true;
    clbConceptos->clear();
    FConcepts = LoadReceiptConcepts(*tblDetalle->connection(), FConceptKind);
    for (const ReceiptConcept& c : FConcepts) {
        auto* item = new QListWidgetItem(c.description.trimmed(), clbConceptos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_showingMarks = false;
}

double TfmRecCaja::TotalCartera() const
{
    return tblMaestro->fieldByName(QStringLiteral("TotalCartera"))->asFloat();
}

double TfmRecCaja::VlrNeto() const
{
    return tblMaestro->fieldByName(QStringLiteral("VlrNeto"))->asFloat();
}

// Runs whenever the header row is recalculated. Both totals come from the stored sums of debits
// and credits and from the part of them that belongs to lines without the party; only the net
// value is given the session's number of decimals.
void TfmRecCaja::tblMaestroCalcFields(data::Dataset& dataset)
{
    TfmNota::tblMaestroCalcFields(dataset);
    auto value = [&dataset](const char* name) { return dataset.fieldByName(QString::fromLatin1(name))->asFloat(); };
    dataset.fieldByName(QStringLiteral("TotalCartera"))
        ->setAsFloat(ReceiptPortfolioTotal(value("SUCRDCT"), value("OTCRDCT")));
    dataset.fieldByName(QStringLiteral("VlrNeto"))
        ->setAsFloat(ReceiptNetValue(value("SUDBDCT"), value("SUCRDCT"), value("OTDBDCT"), value("OTCRDCT"),
                                     gParams.ValueDecimals));
}

void TfmRecCaja::dtsMaestroDataChange()
{
    TfmNota::dtsMaestroDataChange();
    // Another source's receipts are not browsed while one is being built.
    if (dbnFuente && tblMaestro->active())
        dbnFuente->setEnabled(!tblMaestro->isEditing() && !ReceiptInProgress);
}

void TfmRecCaja::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmNota::tblMaestroAfterOpen(dataset);
    for (const char* name : {"OTDBDCT", "OTCRDCT", "TotalCartera", "VlrNeto"})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
    // FormCreate copies these labels to the captions beside the totals, so a label changed at
    // opening changes the caption as well.
    dataset.fieldByName(QStringLiteral("TotalCartera"))->setDisplayLabel(QStringLiteral("Total a Cartera"));
    dataset.fieldByName(QStringLiteral("VlrNeto"))->setDisplayLabel(QStringLiteral("A Recibir Neto"));
    // "Cuenta Caja" is one of the cash and bank accounts F4 offers.
    data::Field* cash = dataset.fieldByName(QStringLiteral("CUENDCT"));
    cash->setLookupDataSet(tblCajas);
    cash->setDisplayLabel(QStringLiteral("Cuenta Caja"));
}

void TfmRecCaja::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNota::tblDetalleAfterOpen(dataset);
    // The values the grids show once a line is saved read as the amounts
    // typed into them do ("$500.000,00"), not as bare numbers.
    for (const char* name : {kPaymentValueField, kConceptValueField})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
}

// ---------------------------------------------------------------------------
// The receipt's header

void TfmRecCaja::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    // One receipt at a time: the flags, the applied documents and the accumulated amounts describe
    // a single receipt, and a second header would overwrite them.
    if (ReceiptInProgress) {
        Dialogs::warning(kReceiptFinishCurrent);
        throw data::OperationAborted();
    }
    FAppliedDocuments.clear();
    // FCurrentApplied points into FAppliedDocuments, so it must be dropped whenever the list is
    // cleared or it would dangle.
    FCurrentApplied = nullptr;
    TfmNota::tblMaestroBeforeInsert(dataset);
    // These are the running shares of the documents paid, from which a manual concept takes its
    // base; each receipt starts from nothing.
    FAmounts = ReceiptAmounts{};
}

void TfmRecCaja::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNota::tblMaestroNewRecord(dataset);
    // Today when it lies in the working period, its first and last days
    // included; else the period's first day.
    const QDate today = QDate::currentDate();
    // Example: with a working period of 1 to 31 March, 31 March is kept as it is, while on 3 April
    // the receipt is dated 1 March.
    const bool inPeriod = today >= gParams.PeriodStart && today <= gParams.PeriodEnd;
    dataset.fieldByName(QStringLiteral("FECHDCT"))->setAsDate(inPeriod ? today : gParams.PeriodStart);
    dataset.fieldByName(QStringLiteral("OTDBDCT"))->setAsFloat(0);
    dataset.fieldByName(QStringLiteral("OTCRDCT"))->setAsFloat(0);
    if (tblFuente->active() && !tblFuente->isEmpty())
        dataset.fieldByName(QStringLiteral("FNTEDCT"))
            ->setValue(tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->value());
    ReceiptInProgress = true;
    // Tells a header not yet saved from a later edit of it, because cancelling the two has
    // different effects in tblMaestroAfterCancel.
    m_headerInserting = true;
    FPaymentLinePosted = false;
    FConceptLinesEntered = false;
    FAutoConceptsInserted = false;
    FInstrumentsShown = false;
    // The bases accumulate, so those left by the previous receipt would otherwise be added to this
    // one's withholdings.
    for (ReceiptConcept& c : FConcepts)
        c.base = 0;
    // FCurrentApplied is null at this point, so every tick is cleared.
    showMarks();
    UpdateControlStates();
}

void TfmRecCaja::tblMaestroAfterPost(data::Dataset& dataset)
{
    m_headerInserting = false;
    TfmNota::tblMaestroAfterPost(dataset);
}

void TfmRecCaja::tblMaestroAfterCancel(data::Dataset& dataset)
{
    // A new header given up ends the receipt; an edit cancelled does not.
    if (m_headerInserting) {
        m_headerInserting = false;
        ReceiptInProgress = false;
    }
    TfmNota::tblMaestroAfterCancel(dataset);
    UpdateControlStates();
}

// With the document gone the receipt is over, even if it was still being built, and no applied
// document may outlive it.
void TfmRecCaja::tblMaestroAfterDelete(data::Dataset& dataset)
{
    TfmNota::tblMaestroAfterDelete(dataset);
    ReceiptInProgress = false;
    FAppliedDocuments.clear();
    FCurrentApplied = nullptr;
    UpdateControlStates();
}

bool TfmRecCaja::ConfirmDocumentNumber(const QString& source, const QString& number)
{
    if (!tblConsecutivo->active())
        OpenTableOrAbort(*tblConsecutivo);
    // The numbering kind belongs to the document source and is handed to the shared check along
    // with the month of the cut's start date. The numbering table is opened the first time it is
    // needed.
    const QString kind = tblFuente->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString();
    return zav::ConfirmDocumentNumber(*tblConsecutivo, source, kind.trimmed(), number, gParams.CutStartDate.month());
}

// ---------------------------------------------------------------------------
// Lines

ReceiptLinePlan TfmRecCaja::planLine(bool asConcept, PostingSign sign) const
{
    // Reads the picked document out of m_linePlan, and callers then store the result back there,
    // so the document has to be set before this runs. The sign decides whether the plan adds the
    // line's effects or takes them back.
    return PlanReceiptLine(currentLine(), lineAccount(), asConcept,
                           tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString(), m_linePlan.document, sign);
}

// Called when the line's document is chosen. Its balance is what ValidateDetailLine compares the
// payment with, and its other amounts feed the concept bases once the line is saved.
void TfmRecCaja::SetPickedDocument(const AppliedDocumentAmounts& document)
{
    m_linePlan.document = document;
}

void TfmRecCaja::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    if (!ReceiptInProgress) {
        // No concept line will be opened, so the flag must not survive to mislabel the next line.
        m_enteringConcept = false;
        Dialogs::warning(kReceiptNotModifiable);
        throw data::OperationAborted();
    }
    // Payments are entered before concepts, because the concept amounts are computed from the
    // payments. tbtEfectosClick lifts this block so the received instruments can add their own
    // lines.
    if (!m_enteringConcept && FConceptLinesEntered) {
        Dialogs::warning(kReceiptNoPaymentAfterConcepts);
        throw data::OperationAborted();
    }
    TfmNota::tblDetalleBeforeInsert(dataset);
    // A fresh plan keeps the document picked for the previous line from limiting or describing
    // this one.
    m_linePlan = ReceiptLinePlan{};
}

void TfmRecCaja::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmNota::tblDetalleNewRecord(dataset);
    // The empty CDGOINT is also how DeleteConceptLine recognises a concept line afterwards.
    if (m_enteringConcept) {
        // Concept lines carry no party, and no header account by default.
        dataset.fieldByName(QStringLiteral("CDGOINT"))->clear();
        dataset.fieldByName(QStringLiteral("CDGOCTA"))->clear();
    }
}

// Works out what the account still needs, asks for it, writes the choice into the line and starts
// over, since one answer may leave another need open. For an account that needs a third party and
// a cost centre, the first pass asks for one, the second for the other, and the third finds
// nothing and returns true. False comes back only when a look-up table has no rows.
bool TfmRecCaja::askLineRequirements()
{
    for (;;) {
        const LineRequirement need = NextLineRequirement(currentLine(), lineAccount());
        if (need == LineRequirement::None)
            return true;
        const QString account = tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString();
        const QString message = LineRequirementMessage(need, account);
        data::Table* table = need == LineRequirement::ThirdParty ? tblTercero
                             : need == LineRequirement::Analysis ? tblAnalisis
                                                                 : tblCCosto;
        data::DataSource* source = need == LineRequirement::ThirdParty ? dtsTercero
                                   : need == LineRequirement::Analysis ? dtsAnalisis
                                                                       : dtsCCosto;
        if (!table->active())
            OpenTableOrAbort(*table);
        // Reads the table again so that codes added since it was opened can be chosen, and so that
        // the test for emptiness below is current.
        table->refresh();
        Dialogs::warning(message);
        // A look-up with nothing to choose from could never be answered: the
        // save is refused and the line stays in edit for correction.
        if (table->isEmpty())
            return false;
        struct Pick
        {
            const char* code;
            const char* name;
            const char* nameTitle;
            const char* lineCode;
            const char* lineName;
        };
        // Only the third party has its name copied into the line; the other two leave lineName
        // null and store just the code.
        const Pick pick =
            need == LineRequirement::ThirdParty ? Pick{"NITBTCR", "BENETCR", "NOMBRE", "NITBMVK", "BENEMVK"}
            : need == LineRequirement::Analysis ? Pick{"CDGOANA", "DESCANA", "DESCRIPCION", "CDGOANA", nullptr}
                                                : Pick{"CDGOCCTO", "NOMBCCTO", "NOMBRE", "CDGOCCTO", nullptr};
        // Leaving the search without a choice writes nothing, so the next pass finds the same need
        // and asks again.
        if (SearchDialog().SearchTable(source, table, {QString::fromLatin1(pick.code), QString::fromLatin1(pick.name)},
                                       {QStringLiteral("CODIGO"), QString::fromLatin1(pick.nameTitle)},
                                       LineRequirementLookupTitle(need)) == TfmSrchDlg::mrOk) {
            tblDetalle->fieldByName(QString::fromLatin1(pick.lineCode))
                ->setValue(table->fieldByName(QString::fromLatin1(pick.code))->value());
            if (pick.lineName)
                tblDetalle->fieldByName(QString::fromLatin1(pick.lineName))
                    ->setValue(table->fieldByName(QString::fromLatin1(pick.name))->value());
        }
    }
}

// Checks run from cheap to interactive: faults of the line itself, then the credit against the
// balance of the picked document, and finally the questions for missing codes. The user is thus
// not asked to complete a line that would be refused anyway. Concept lines take their own path
// because they have no document behind them.
bool TfmRecCaja::ValidateDetailLine()
{
    if (m_enteringConcept)
        return ValidateConceptLine();
    const ReceiptLineFault fault = CheckPaymentLine(currentLine(), lineAccount(), FAllowZeroLine);
    if (fault != ReceiptLineFault::None) {
        Dialogs::error(ReceiptLineFaultText(fault));
        return false;
    }
    const PaymentValueFault value =
        CheckPaymentValue(tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), m_linePlan.document.balance);
    if (value != PaymentValueFault::None) {
        Dialogs::error(PaymentValueFaultText(value));
        return false;
    }
    return askLineRequirements();
}

bool TfmRecCaja::ValidateConceptLine()
{
    const ReceiptLineFault fault = CheckConceptLine(currentLine());
    if (fault != ReceiptLineFault::None) {
        Dialogs::error(ReceiptLineFaultText(fault));
        return false;
    }
    // This rule looks at the account, not at the line's amounts, so it stands apart from the line
    // check above. Concept lines may not post to inventory accounts.
    if (lineAccount().interface == kInterfaceInventory) {
        Dialogs::error(ReceiptLineFaultText(ReceiptLineFault::InventoryAccount));
        return false;
    }
    return askLineRequirements();
}

void TfmRecCaja::tblDetalleBeforePost(data::Dataset& dataset)
{
    // The checks may ask (a third party, a cost centre): meanwhile the keys
    // do not start another line.
    FPostRunning = true;
    const auto done = qScopeGuard([this] { FPostRunning = false; });
    TfmNota::tblDetalleBeforePost(dataset);
    // What the rounded line posts and adds to the header, decided once.
    m_linePlan = planLine(m_enteringConcept, PostingSign::Add);
}

void TfmRecCaja::PostDetailLine()
{
    PostReceiptLine(*postingRules(), m_linePlan, SessionPostingContext());
}

// The same call as PostDetailLine: the reversal lies in the plan, which tblDetalleBeforeDelete
// built with PostingSign::Remove. Calling this with a plan made for adding would post the line a
// second time.
void TfmRecCaja::UnpostDetailLine()
{
    PostReceiptLine(*postingRules(), m_linePlan, SessionPostingContext());
}

// The deltas carry the sign of the plan, so saving and deleting a line share this method as well.
void TfmRecCaja::UpdateHeaderTotals()
{
    AddToReceiptTotals(*tblMaestro, m_linePlan.deltas, SessionPostingContext());
}

void TfmRecCaja::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNota::tblDetalleAfterPost(dataset);
    // The unit has committed: the in-memory lists follow it.
    if (m_enteringConcept) {
        FLastConceptDescription = dataset.fieldByName(QStringLiteral("DESCMVK"))->asString();
        // From now on payment lines are refused and the tick list is hidden.
        FConceptLinesEntered = true;
        // The flag covers a single line, so whoever wants another concept line has to set it
        // again, as InsertConceptLines does on each turn.
        m_enteringConcept = false;
    } else {
        // Takes the document and credit of the line just saved from the plan and the row, so it
        // runs before anything moves to another line.
        AddAppliedDocument();
        FLastPaymentDescription = dataset.fieldByName(QStringLiteral("DESCMVK"))->asString();
        FPaymentLinePosted = true;
        showMarks();
    }
    UpdateControlStates();
}

void TfmRecCaja::tblDetalleAfterCancel(data::Dataset& dataset)
{
    TfmNota::tblDetalleAfterCancel(dataset);
    // A concept line given up must not make the next line a concept too.
    m_enteringConcept = false;
}

void TfmRecCaja::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Before the question: an instrument a deposit, a return or a payment
    // moved since keeps the document, or that voucher would stay posted with
    // nothing before it.
    const QString refusal = BankVouchers::RecordedInstrumentsRefusal(
        *tblDetalle->connection(), dataset.fieldByName(QStringLiteral("FNTEDCT"))->asString(),
        dataset.fieldByName(QStringLiteral("PREFDCT"))->asString(),
        dataset.fieldByName(QStringLiteral("CBTEDCT"))->asString());
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        throw data::OperationAborted();
    }
    TfmNota::tblMaestroBeforeDelete(dataset);
}

void TfmRecCaja::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    // Outside a receipt in progress, lines can go only as part of deleting the whole document.
    if (!ReceiptInProgress && !FDeletingAllDetail) {
        m_deletingConcept = false;
        Dialogs::warning(kReceiptLineNotDeletable);
        throw data::OperationAborted();
    }
    const VoucherLine line = currentLine();
    // The concept path asks its own question first and then silences the base handler's, so the
    // user answers once. When the whole document is being deleted no question is asked per line.
    if (m_deletingConcept && !FDeletingAllDetail) {
        if (!Dialogs::confirm(QStringLiteral("Seguro que desea eliminar el registro?"))) {
            m_deletingConcept = false;
            throw data::OperationAborted();
        }
        const bool confirm = FConfirmDetailDelete;
        FConfirmDetailDelete = false;
        try {
            TfmNota::tblDetalleBeforeDelete(dataset);
        } catch (...) {
            // The setting is put back on failure as well, or later deletions would go ahead
            // without asking.
            FConfirmDetailDelete = confirm;
            m_deletingConcept = false;
            throw;
        }
        FConfirmDetailDelete = confirm;
        // Planned while the row can still be read; after the deletion its account and amounts are
        // gone.
        m_linePlan = planLine(true, PostingSign::Remove);
        m_deletedWasPayment = false;
        return;
    }
    TfmNota::tblDetalleBeforeDelete(dataset);
    m_linePlan = planLine(false, PostingSign::Remove);
    m_deletedWasPayment = true;
}

void TfmRecCaja::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmNota::tblDetalleAfterDelete(dataset);
    // Concept lines have no applied document to take off, and a full deletion drops the list as a
    // whole in tblMaestroAfterDelete.
    if (m_deletedWasPayment && ReceiptInProgress && !FDeletingAllDetail)
        RemoveAppliedDocument();
    m_deletedWasPayment = false;
    m_deletingConcept = false;
    // The deletion leaves another row current, so the ticks have to follow it.
    selectAppliedDocumentOfLine();
}

// Just the line faults, with the message shown: neither the document's balance nor the missing
// codes are looked at here.
bool TfmRecCaja::paymentLinePasses()
{
    const ReceiptLineFault fault = CheckPaymentLine(currentLine(), lineAccount(), FAllowZeroLine);
    if (fault == ReceiptLineFault::None)
        return true;
    Dialogs::error(ReceiptLineFaultText(fault));
    return false;
}

// Returns the party field only while a header is being inserted. Once the header is saved its
// lines refer to that party, so null is returned and the search does nothing.
data::Field* TfmRecCaja::editableHeaderParty() const
{
    data::Field* party = tblMaestro->active() ? tblMaestro->findField(QStringLiteral("CLPRDCT")) : nullptr;
    if (tblMaestro->state() != data::DatasetState::Insert || !party || party->readOnly())
        return nullptr;
    return party;
}

// Takes the code from the row chosen in the search and gives the focus back to the edit, so typing
// continues there. A cancelled search leaves the party as it was.
void TfmRecCaja::searchHeaderParty(data::Table* parties, data::DataSource* source, const QString& codeField,
                                   const QString& nameField, const QString& caption, QWidget* edit)
{
    data::Field* party = editableHeaderParty();
    if (!party)
        return;
    parties->refresh();
    if (SearchDialog().SearchTable(source, parties, {codeField, nameField},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, caption) != TfmSrchDlg::mrOk)
        return;
    party->setAsString(parties->fieldByName(codeField)->asString());
    edit->setFocus();
}

bool TfmRecCaja::headerPartyKey(QKeyEvent* event, QWidget* edit, QWidget* button, const std::function<void()>& search)
{
    // F4 counts only without modifiers, with the focus in this edit and its button visible. In
    // every other case false lets the key go on to other handlers.
    if (event->key() != Qt::Key_F4 || event->modifiers() != Qt::NoModifier || !edit || !button ||
        QApplication::focusWidget() != edit || !button->isVisible())
        return false;
    runCommand(search);
    return true;
}

void TfmRecCaja::DeleteConceptLine()
{
    if (!tblDetalle->active() || tblDetalle->isEmpty())
        return;
    // A line that settles a party's document (a payment line) is deleted
    // from the lines grid, with its document.
    if (!tblDetalle->isEditing() &&
        !tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed().isEmpty()) {
        Dialogs::warning(kDeleteFromDetail);
        return;
    }
    // Tells tblDetalleBeforeDelete to treat the row as a concept. It is cleared on both ways out,
    // since otherwise the next payment line deleted would be planned as a concept and keep its
    // applied document.
    m_deletingConcept = true;
    try {
        tblDetalle->deleteRecord();
    } catch (...) {
        m_deletingConcept = false;
        throw;
    }
    m_deletingConcept = false;
}

// Lines go first, and the instruments are touched only when all the lines could be deleted.
bool TfmRecCaja::DeleteAllDetailLines()
{
    if (!TfmNota::DeleteAllDetailLines())
        return false;
    return DeleteVoucherInstruments();
}

bool TfmRecCaja::DeleteVoucherInstruments()
{
    try {
        zav::DeleteVoucherInstruments(*tblDetalle->connection(), ReceiptSource(), ReceiptPrefix(), ReceiptNumber());
    } catch (const data::LockError&) {
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error borrando efectos\r") + data::ErrorText(e));
        return false;
    }
    return true;
}

// Adds up the stored lines through a table of its own, so the grid's current row does not move. A
// payment credited 500,000 to the party and a withholding of 20,000 without one give debits
// 20,000, credits 500,000, other debits 20,000 and other credits 0. Mind the parameter order:
// other credits come before other debits.
void TfmRecCaja::SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits)
{
    debits = credits = otherCredits = otherDebits = 0;
    const QString party = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString();
    data::Table lines(tblDetalle->connection());
    lines.setTableName(VoucherTableName(VoucherTable::Lines));
    lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"),
                    {{QStringLiteral("source"), ReceiptSource()},
                     {QStringLiteral("prefix"), ReceiptPrefix()},
                     {QStringLiteral("number"), ReceiptNumber()}});
    lines.setFiltered(true);
    lines.open();
    for (lines.first(); !lines.eof(); lines.next()) {
        const VoucherLine line = ReadVoucherLine(lines);
        debits += line.debit;
        credits += line.credit;
        if (LineWithoutParty(line, party)) {
            otherDebits += line.debit;
            otherCredits += line.credit;
        }
    }
}

// ---------------------------------------------------------------------------
// Applied documents and concepts

void TfmRecCaja::AddAppliedDocument()
{
    // Records which document the saved line settled, with no concepts ticked yet, and adds its
    // shares to the amounts on which manual concepts are based.
    TRegDetalle applied;
    applied.description = tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString();
    applied.document = m_linePlan.document;
    applied.credit = tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    FAppliedDocuments.push_back(applied);
    // Taken after the entry is in the list, because adding one can move the entries already there.
    FCurrentApplied = &FAppliedDocuments.back();
    AddPaymentShares(FAmounts, applied.credit, applied.document);
}

void TfmRecCaja::RemoveAppliedDocument()
{
    for (auto it = FAppliedDocuments.begin(); it != FAppliedDocuments.end(); ++it) {
        // Lines and documents are matched by description alone. When two entries carry the same
        // text the first one is removed, one for each line deleted.
        if (it->description != m_linePlan.line.description)
            continue;
        // The credit comes from the deleted line and the shares from the stored document, undoing
        // what AddAppliedDocument added.
        RemovePaymentShares(FAmounts, m_linePlan.line.credit, it->document);
        // Erasing can also shift other entries; tblDetalleAfterDelete selects the current one
        // again right after this.
        if (FCurrentApplied == &*it)
            FCurrentApplied = nullptr;
        FAppliedDocuments.erase(it);
        return;
    }
}

void TfmRecCaja::selectAppliedDocumentOfLine()
{
    // While a line or the header is in edit the selection stays put, so the ticks do not change
    // under the user's hands.
    if (!ReceiptInProgress || !tblDetalle->active() || tblDetalle->isEditing() || tblMaestro->isEditing())
        return;
    // A line with no matching document, such as a concept, ends with a null selection and an
    // unticked list.
    FCurrentApplied = nullptr;
    if (!tblDetalle->isEmpty()) {
        const QString description = tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString();
        for (TRegDetalle& applied : FAppliedDocuments) {
            if (applied.description == description) {
                FCurrentApplied = &applied;
                break;
            }
        }
    }
    showMarks();
}

void TfmRecCaja::showMarks()
{
    // Without this guard, conceptItemChanged would take each state set here for a user's tick and
    // rewrite the marks being read.
    m_showingMarks = true;
    for (int i = 0; i < clbConceptos->count(); ++i) {
        bool marked = false;
        if (FCurrentApplied) {
            for (const ConceptMark& m : FCurrentApplied->marks)
                marked = marked || m.position == i;
        }
        clbConceptos->item(i)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
    m_showingMarks = false;
}

void TfmRecCaja::conceptItemChanged(QListWidgetItem* item)
{
    if (m_showingMarks)
        return;
    const int position = clbConceptos->row(item);
    if (!FCurrentApplied || position < 0 || position >= int(FConcepts.size())) {
        // With no applied document the tick means nothing.
        showMarks();
        return;
    }
    auto& marks = FCurrentApplied->marks;
    // The old mark goes before a new one is added, so a concept appears at most once per document.
    // A duplicate would count the document twice in the concept's base.
    std::erase_if(marks, [position](const ConceptMark& m) { return m.position == position; });
    if (item->checkState() == Qt::Checked)
        marks.push_back({position, FConcepts[position].code});
}

// Adds one document's share to the base of one ticked concept. The row's text leads to the
// concept, so both are compared trimmed, and the first match ends the search.
void TfmRecCaja::AccumulateConceptBase(int position, const TRegDetalle& applied)
{
    if (position < 0 || position >= int(FConcepts.size()))
        return;
    const QString text = clbConceptos->item(position)->text();
    for (ReceiptConcept& c : FConcepts) {
        if (c.description.trimmed() != text)
            continue;
        // Read afresh: whether the concept is still offered per document.
        data::Table concepts(tblDetalle->connection());
        // A separate, unfiltered table is used because tblImpuesto hides the concepts with ITEMIMP
        // set, and those are precisely the ones this has to recognise.
        concepts.setTableName(QStringLiteral("TBLIMPTO"));
        concepts.open();
        const bool perDocument = concepts.lookup(QStringLiteral("CDGOIMP"), c.code, QStringLiteral("ITEMIMP")).toBool();
        c.base += ConceptBaseIncrement(c, perDocument, applied.credit, applied.document);
        return;
    }
}

// Sums every tick of every document into the bases. If two documents tick the same concept and
// contribute 100,000 and 50,000, its base becomes 150,000 and one line is inserted for it. Running
// it twice would double the bases, so callers guard it with FAutoConceptsInserted.
void TfmRecCaja::ApplyCheckedConcepts()
{
    for (const TRegDetalle& applied : FAppliedDocuments)
        for (const ConceptMark& m : applied.marks)
            AccumulateConceptBase(m.position, applied);
}

// Turns each concept with a positive base into a saved line, which passes through the same checks
// and posting as one typed by hand. A concept that fails is reported and the loop goes on with the
// next.
void TfmRecCaja::InsertConceptLines()
{
    for (const ReceiptConcept& c : FConcepts) {
        const LineAmounts amounts = ConceptLineAmounts(c);
        if (!(c.base > 0))
            continue;
        // Set on every turn, because saving the previous line cleared it.
        m_enteringConcept = true;
        try {
            tblDetalle->insert();
            // The account is written before the description, as a change of account can clear the
            // text.
            tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(c.account);
            tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(amounts.debit);
            tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(amounts.credit);
            tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(c.description);
            tblDetalle->post();
        } catch (const data::LockError&) {
            throw;
        } catch (const std::exception& e) {
            // A line still open would block the next insert, so it is dropped first. If the insert
            // itself failed there is nothing to cancel.
            if (tblDetalle->isEditing())
                tblDetalle->cancel();
            m_enteringConcept = false;
            Dialogs::error(QStringLiteral("Error Insertando Descuento\r") + data::ErrorText(e));
        }
    }
    m_enteringConcept = false;
}

void TfmRecCaja::StartConceptLine()
{
    if (!ReceiptInProgress) {
        Dialogs::warning(kReceiptNotModifiable);
        return;
    }
    if (!FPaymentLinePosted) {
        Dialogs::warning(kReceiptPaymentBeforeConcepts);
        return;
    }
    // The ticked concepts become lines the first time a concept line is requested or the
    // instruments are opened, whichever comes first. The flag is set beforehand, so even a partial
    // failure does not accumulate the bases again.
    if (!FAutoConceptsInserted) {
        FAutoConceptsInserted = true;
        ApplyCheckedConcepts();
        InsertConceptLines();
    }
    // InsertConceptLines ends with the flag off, so it is set here for the line the user will
    // type.
    m_enteringConcept = true;
    try {
        tblDetalle->insert();
    } catch (...) {
        m_enteringConcept = false;
        throw;
    }
    dbgDescuento->setFocus();
}

void TfmRecCaja::PickManualConcept()
{
    // Fills a concept line while it is new; a saved line or a payment line is left alone.
    if (!m_enteringConcept || tblDetalle->state() != data::DatasetState::Insert)
        return;
    if (!tblImpuesto->active())
        OpenTableOrAbort(*tblImpuesto);
    if (SearchDialog().SearchTable(dtsImpuesto, tblImpuesto, {QStringLiteral("CDGOIMP"), QStringLiteral("DESCIMP")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Concepto")) != TfmSrchDlg::mrOk)
        return;
    auto field = [this](const char* name) { return tblImpuesto->fieldByName(QString::fromLatin1(name)); };
    // An unset VAT flag is passed as an empty variant, not as false, so ManualConceptBase can tell
    // "not stated" from "not on VAT".
    const QVariant onVat = field("FIVAIMP")->isNull() ? QVariant() : QVariant(field("FIVAIMP")->asBoolean());
    const LineAmounts amounts = ManualConceptAmounts(field("PORCIMP")->asFloat(), field("DBCRIMP")->asString(),
                                                     ManualConceptBase(onVat, FAmounts));
    tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setValue(field("CDGOCTA")->value());
    tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setValue(field("DESCIMP")->value());
    tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(amounts.debit);
    tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(amounts.credit);
    // The grid has one value column, so it must point at the side that was filled. A concept of
    // 12,000 on the credit side would otherwise show 0 from VRDBMVK, and a correction typed there
    // would land on the wrong side.
    m_conceptValueField = amounts.credit != 0 ? QStringLiteral("VRCRMVK") : QStringLiteral("VRDBMVK");
    setValueColumnField(dbgDescuento, m_conceptValueField);
}

// The column is found by its title, because its field is what changes; renaming "Valor" in either
// grid would stop the switching. A column already on the wanted field is left alone, as setting it
// makes the grid read its rows again.
void TfmRecCaja::setValueColumnField(ui::DBGrid* grid, const QString& field)
{
    for (int i = 0; i < grid->columnCount(); ++i) {
        ui::GridColumn column = grid->column(i);
        if (column.title != QLatin1String("Valor"))
            continue;
        if (column.fieldName != field) {
            column.fieldName = field;
            grid->setColumn(i, column);
        }
        return;
    }
}

void TfmRecCaja::showValueColumns(bool entering)
{
    // The next concept starts on the debit side again, whatever the last manual choice was.
    if (!entering)
        m_conceptValueField = QStringLiteral("VRDBMVK");
    setValueColumnField(dbgDetalle, entering ? QStringLiteral("VRCRMVK") : QString::fromLatin1(kPaymentValueField));
    setValueColumnField(dbgDescuento, entering ? m_conceptValueField : QString::fromLatin1(kConceptValueField));
}

// ---------------------------------------------------------------------------
// Document picking

void TfmRecCaja::dbgDetalleEditButtonClick()
{
    // Pickers change a line only while it is new; on saved lines the button does nothing.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    // The same DESCMVK column opens the list of concepts for a concept line and the customer's
    // documents for a payment line. Other columns use the base form's pickers.
    if (m_enteringConcept) {
        if (column == QLatin1String("DESCMVK"))
            PickManualConcept();
        else
            TfmNota::dbgDetalleEditButtonClick();
        return;
    }
    if (column == QLatin1String("DESCMVK")) {
        pickAppliedDocument();
        return;
    }
    TfmNota::dbgDetalleEditButtonClick();
}

// Opens the document picker placed on the header's customer, if there is one, and copies the
// chosen document into the new line: account, reference, party, value and third party. Closing the
// picker without a choice leaves the line as it was.
void TfmRecCaja::pickAppliedDocument()
{
    const QString customer = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    if (!customer.isEmpty())
        tblCliente->locate(QStringLiteral("CDGOCLI"), customer);
    TfmDocumentos picker(this);
    picker.setPartySearchVisible(gParams.CanCrossDocuments);
    if (picker.SelectDocument(QStringLiteral("Clientes"), dtsDocCli, tblCheqCli, tblCliente, dtsDetalle, dtsCheqCli,
                              dtsCliente) != 1)
        return;
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    // The account first: a new receivable account clears the description.
    tblCliente->locate(QStringLiteral("CDGOCLI"), picker.FPartyCode);
    set("CDGOCTA", tblCliente->fieldByName(QStringLiteral("CDGOCTA"))->value());
    set("DESCMVK", picker.FReferenceText);
    set("CDGOINT", picker.FPartyCode);
    // The balance limit is kept without sign, while the signed balance goes to
    // PaymentFromDocumentBalance to choose the side. A balance of -80,000 is thus stored as 80,000
    // and still recognised as a credit balance.
    SetPickedDocument({std::fabs(picker.FDocumentBalance), picker.FMonthDebits, picker.FMonthCredits, picker.FVatValue,
                       picker.FInitialValue});
    const LineAmounts amounts = PaymentFromDocumentBalance(picker.FDocumentBalance);
    set("VRCRMVK", amounts.credit);
    set("VRDBMVK", amounts.debit);
    const QString id = tblCliente->fieldByName(QStringLiteral("NUIDMCL"))->asString();
    const QString name = tblCliente->fieldByName(QStringLiteral("NOMBCLI"))->asString();
    // The third party's code is written only when it exists or could be created, so the line does
    // not point to a missing one.
    if (EnsureThirdParty(id, name))
        set("NITBMVK", id);
}

bool TfmRecCaja::FormKeyDown(QKeyEvent* event)
{
    // The down arrow would start another line while one is being posted.
    if (FPostRunning && event->key() == Qt::Key_Down)
        return true;
    // In the concepts grid F4 offers concepts, whichever column is current; elsewhere the base
    // form decides.
    if (event->key() == Qt::Key_F4 && dbgDescuento && dbgDescuento->hasFocus() && m_enteringConcept) {
        runCommand([this] { PickManualConcept(); });
        return true;
    }
    return TfmNota::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Finishing

bool TfmRecCaja::OpenReceiptInstruments(double netValue)
{
    return OpenInstrumentsDialog(*this, FInstrumentsShown, netValue, this);
}

// Closes the receipt. Pending ticks become lines, the totals are read again, and the instruments
// dialog covers what is left to receive. Only when that dialog accepts does the receipt end and
// its applied documents go.
void TfmRecCaja::tbtEfectosClick()
{
    if (!ReceiptInProgress)
        return;
    if (!FPaymentLinePosted) {
        Dialogs::warning(kReceiptPaymentBeforeInstruments);
        return;
    }
    if (!FAutoConceptsInserted) {
        FAutoConceptsInserted = true;
        ApplyCheckedConcepts();
        InsertConceptLines();
    }
    // Cash lines may follow the concept lines now.
    FConceptLinesEntered = false;
    // Saving the lines changed the stored sums, so the header is read again before comparing them.
    tblMaestro->refresh();
    const double debits = tblMaestro->fieldByName(QStringLiteral("SUDBDCT"))->asFloat();
    const double credits = tblMaestro->fieldByName(QStringLiteral("SUCRDCT"))->asFloat();
    // With debits of 20,000 and credits of 500,000 the difference is -480,000 and the dialog opens
    // for the net value. If both sides agree there is nothing to receive and the receipt just
    // ends. Rounding keeps a residue such as 0.00000001 from counting as a difference.
    if (RoundToDecimals(debits - credits, gParams.ValueDecimals) != 0) {
        // Leaving the dialog without finishing keeps the receipt in progress, so the user can add
        // lines and come back.
        if (!OpenReceiptInstruments(VlrNeto()))
            return;
        ReceiptInProgress = false;
        // Read again because the instruments added lines; the customer's last payment uses the
        // date and net value of this fresh header.
        tblMaestro->refresh();
        UpdateCustomerLastPayment();
    } else {
        ReceiptInProgress = false;
    }
    FAppliedDocuments.clear();
    FCurrentApplied = nullptr;
    UpdateControlStates();
}

void TfmRecCaja::UpdateCustomerLastPayment()
{
    const QString customer = ReceiptParty();
    if (customer.isEmpty())
        return;
    // Date and value are read before the unit of work opens, so what it writes does not depend on
    // the header at that moment. A receipt without a customer has nothing to update.
    const QDate date = ReceiptDate();
    const double value = VlrNeto();
    data::UnitOfWork::run(*tblCliente->store(),
                          [&] { zav::UpdateCustomerLastPayment(*tblCliente, customer, date, value, SessionPostingContext()); });
}

void TfmRecCaja::tbtImprimirClick()
{
    // A receipt still being built is not printed, as its lines and totals may change.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || ReceiptInProgress)
        return;
    ReceiptPrintData receipt;
    receipt.source = ReceiptSource();
    receipt.prefix = ReceiptPrefix();
    receipt.number = ReceiptNumber();
    receipt.date = ReceiptDate();
    receipt.netValue = VlrNeto();
    receipt.partyName = ReceiptPartyName();
    // Without a customer the address stays empty; the name can still come from the third party, as
    // ReceiptPartyName does.
    if (!ReceiptParty().isEmpty())
        receipt.partyAddress =
            tblCliente->lookup(QStringLiteral("CDGOCLI"), ReceiptParty(), QStringLiteral("DIR1MCL")).toString();
    receipt.conceptText = tblMaestro->fieldByName(QStringLiteral("DESCDCT"))->asString();
    ReceiptPrinting::PrintReceipt(receipt, this);
    PrintVoucher();
}

// ---------------------------------------------------------------------------
// The instruments dialog's view of the receipt

QString TfmRecCaja::ReceiptSource() const
{
    return tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
}

QString TfmRecCaja::ReceiptPrefix() const
{
    return tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
}

QString TfmRecCaja::ReceiptNumber() const
{
    return tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
}

QDate TfmRecCaja::ReceiptDate() const
{
    return tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
}

QString TfmRecCaja::ReceiptParty() const
{
    return tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
}

QString TfmRecCaja::ReceiptPartyName() const
{
    const QString customer = ReceiptParty();
    if (!customer.isEmpty())
        return tblCliente->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NOMBCLI")).toString();
    // No customer on the header: the name is then looked up among the third parties by BENEDCT,
    // and stays empty if that is blank too.
    const QString nit = tblMaestro->fieldByName(QStringLiteral("BENEDCT"))->asString().trimmed();
    return nit.isEmpty() ? QString()
                         : tblTercero->lookup(QStringLiteral("NITBTCR"), nit, QStringLiteral("BENETCR")).toString();
}

// Adds the line for an instrument received, on the debit side, through the same save path as typed
// lines. Ordinary failures are returned as false with their text in error, so the dialog can show
// it.
bool TfmRecCaja::AppendInstrumentLine(const QString& account, double debit, const QString& description, QString* error)
{
    try {
        // A payment line of the receipt's party (CDGOINT as every payment
        // line), so the money received is not taken for one of the other
        // debits that lower the net value.
        tblDetalle->insert();
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(account);
        tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(description);
        tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(debit);
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
        tblDetalle->post();
    } catch (const std::exception& e) {
        // The open line is dropped before anything is rethrown or returned, so a repeated attempt
        // starts with the table in browse state.
        if (tblDetalle->isEditing())
            tblDetalle->cancel();
        // Another process's row or writing: the instrument's unit runs again.
        if (dynamic_cast<const data::LockError*>(&e) || dynamic_cast<const data::BusyError*>(&e))
            throw;
        if (error)
            *error = data::ErrorText(e);
        return false;
    }
    return true;
}

// Asks ahead of the deletion, so no question is waiting while the unit of work is open. The line
// is identified by account and debit; if none matches there is nothing to ask and the answer is
// yes.
bool TfmRecCaja::ConfirmInstrumentLineDelete(const QString& account, double debit)
{
    if (!tblDetalle->locate(QStringLiteral("CDGOCTA;VRDBMVK"), QVariantList{account, debit}))
        return true;
    return !FConfirmDetailDelete || Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Registro?"));
}

bool TfmRecCaja::DeleteInstrumentLine(const QString& account, double debit, QString* error)
{
    // A missing line counts as success, since the result wanted is that it is not there.
    if (!tblDetalle->locate(QStringLiteral("CDGOCTA;VRDBMVK"), QVariantList{account, debit}))
        return true;
    // The user answered before the unit opened.
    const bool confirm = FConfirmDetailDelete;
    FConfirmDetailDelete = false;
    const auto restore = qScopeGuard([this, confirm] { FConfirmDetailDelete = confirm; });
    try {
        tblDetalle->deleteRecord();
    } catch (const data::LockError&) {
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const data::OperationAborted&) {
        // The refusal has shown its own message, so error is left untouched and the caller has no
        // second text to display.
        return false; // already told
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        if (error)
            *error = data::ErrorText(e);
        return false;
    }
    return true;
}

// Brings the window back in line with the stored data. Open edits are cancelled first, the line
// before its header, because they hold values that were not saved; the header is then read before
// the lines that depend on it.
void TfmRecCaja::ReloadReceipt()
{
    try {
        if (tblDetalle->isEditing())
            tblDetalle->cancel();
        if (tblMaestro->isEditing())
            tblMaestro->cancel();
        tblMaestro->refresh();
        tblDetalle->refresh();
    } catch (const data::DataError&) {
        // The window shows what it could read; the stored data is whole.
    }
}

} // namespace zav
