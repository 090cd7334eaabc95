/*
 * Turns the inherited invoice form into the customer order form, working on the order header and
 * line tables joined by the order number. The constructor rebinds tables and controls, the
 * after-open handlers attach the checks and defaults to the fields, and the before and after
 * events of each table guard what may be edited. Three flags carry state between them: m_locked
 * for an invoiced order, m_exempt for a VAT-exempt zone and m_reopen for an attended line being
 * opened again. Scrolling to an order recomputes the flags, and showLock and showZone then paint
 * them on the controls. Line amounts are calculated fields, so they follow quantity, price,
 * percentages and m_exempt.
 */
#include "sales/documents/TfmPedidoCli.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "inventory/orders/TrptPedidoStd.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DatasetModel.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/CustomerOrderDocument.h"
#include "sales/prints/TrptPedidoMnv.h"
#include "sales/prints/TrptPedidoRem.h"
#include "sales/rules/Remission.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

// The number links header and lines: it is both the master field and the detail field of
// tblDetalle, and new lines get it copied in tblDetalleAfterInsert.
const QString kOrder = QStringLiteral("NUMEPDC");
const QString kQuantity = QStringLiteral("CAPDPDC");
const QString kDispatched = QStringLiteral("CADSPDC");
// A line holding "1" here is refused by tblDetalleBeforeEdit unless m_reopen is set;
// dbgDetalleColEnter writes "0" when it opens the line again.
const QString kAttended = QStringLiteral("ISATPDC");

// A missing field and a null both read as zero, so a half-filled line can still be calculated.
// Callers cannot tell an absent figure from a stored zero.
double numberOf(const data::Dataset& d, const QString& name)
{
    const data::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Values come back trimmed, so padding in a stored code does not spoil comparisons such as the one
// with "1" for attended lines. A missing field or a null gives an empty string.
QString textOf(const data::Dataset& d, const QString& name)
{
    const data::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

} // namespace

// The base constructor has already built the controls and tables, so the work here is to rebind,
// hide or move them and to add what an order needs. Handlers on individual fields are attached
// later, when each table opens.
TfmPedidoCli::TfmPedidoCli(QWidget* owner) : TfmNotaFact(owner)
{
    setObjectName(QStringLiteral("fmPedidoCli"));
    setWindowTitle(QStringLiteral("Pedidos de Clientes"));
    tblMaestro->setTableName(QStringLiteral("TBLPDCCB"));
    tblMaestro->setIndexName(QStringLiteral("COMPBTE"));
    // The number is taken with the first line: no header field is a key
    // the user must type first.
    tblMaestro->setTag(0);
    tblDetalle->setTableName(QStringLiteral("TBLPDCIT"));
    tblDetalle->setIndexName(QStringLiteral("PEDINUM"));
    tblDetalle->setMasterFields(kOrder);
    // Orders have no additional concepts and no instalments.
    TblConcAdi->setMasterSource(nullptr);
    TblConcAdi->setMasterFields(QString());
    if (data::Field* kind = tblMaestro->findField(QStringLiteral("TipoCons")))
        kind->setKeyFields(QStringLiteral("FNTEDCT"));
    // Nothing typed goes into these five columns; tblDetalleCalcFields fills every one of them. A
    // name added here needs a matching assignment there.
    for (const char* name : {"VLRBRUTO", "VLRDSCTO", "VLRIVA", "VLRNETO", "UTILIDAD"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double, 0, gParams.ValueDecimals);
    tblDetalle->addLookupField(QStringLiteral("DescItem"), data::FieldType::Character, 40, QStringLiteral("CDGOINV"),
                               TblArticulo, QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"));
    tblDetalle->onCalcFields = [this](data::Dataset& d) { tblDetalleCalcFields(d); };

    // The header's controls on the order's fields: the order has its own
    // number edit, in the place of the source, prefix and number.
    dedFnte->setDataField(QStringLiteral("FNTEDCT"));
    // Source, prefix and number stay bound to their columns although they are hidden just below;
    // the user types only the order number.
    dedPref->setDataField(QStringLiteral("PREFDCT"));
    dedNumber->setDataField(QStringLiteral("CBTEDCT"));
    for (QWidget* w : std::initializer_list<QWidget*>{dedFnte, dedPref, dedNumber, bbSrchFnte})
        w->setVisible(false);
    // Cuts every slot of this form from the hidden number edit, so the inherited reaction to it
    // cannot run. The order's own check is connected to dedOrderNo at the end of the constructor.
    disconnect(dedNumber, &QLineEdit::editingFinished, this, nullptr);
    dedOrderNo->setDataField(kOrder);
    dedOrderNo->setControlReadOnly(false);
    dedOrderNo->setFocusPolicy(Qt::StrongFocus);
    // Six is also the width to which the number's onChange handler zero-fills and the length that
    // the check on leaving the edit expects. Change the three together.
    dedOrderNo->setMaxLength(6);
    ddFPedido->setDataField(QStringLiteral("FLLEPDC"));
    ddFecha->setDataField(QStringLiteral("FECHPDC"));
    dblcbZone->setDataField(QStringLiteral("ZONAPDC"));
    // A widget placed in a QToolBar is shown and hidden through its action, so the button's action
    // has to be found first; hiding the button itself would not last.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == ToolButton1)
            a->setVisible(false);

    // The cast is unchecked: the header panel must keep a grid layout, because the widgets below
    // are placed by row and column.
    auto* header = static_cast<QGridLayout*>(pnlCabecera->layout());
    RenameCaptions({{"Fuente", "Pedido No."},
                    {"Prefijo", ""},
                    {"Número", ""},
                    {"Pedido No.", ""},
                    {"Fecha", "Fecha Pedido"},
                    {"Vendedor", "Rep. de Venta"},
                    {"Zona", "Zona Ventas"}});
    // The number first: a new order starts there.
    header->removeWidget(dedOrderNo);
    header->addWidget(dedOrderNo, 0, 1);
    lblFacturado = new QLabel(QStringLiteral("Pedido Facturado"), pnlCabecera);
    lblFacturado->setObjectName(QStringLiteral("lblFacturado"));
    lblFacturado->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblFacturado->setVisible(false);
    header->addWidget(lblFacturado, 0, 3, 1, 2);
    lblExento = new QLabel(QStringLiteral("PEDIDO EXENTO DE IVA"), pnlCabecera);
    lblExento->setObjectName(QStringLiteral("lblExento"));
    lblExento->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lblExento->setVisible(false);
    header->addWidget(lblExento, 0, 5, 1, 2);
    CmbMoneda1 = new QComboBox(pnlCabecera);
    CmbMoneda1->setObjectName(QStringLiteral("CmbMoneda1"));
    // Keeps the currency box out of the keyboard's path through the header; it can still be opened
    // with the mouse.
    CmbMoneda1->setFocusPolicy(Qt::NoFocus);
    header->addWidget(new QLabel(QStringLiteral("Moneda"), pnlCabecera), 0, 7);
    header->addWidget(CmbMoneda1, 0, 8);
    // The activated signal comes only from a choice by the user. When applyCurrency sets the index
    // from the record, no signal is sent and the field is not written back.
    connect(CmbMoneda1, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        runCommand([this, index] {
            if (!tblMaestro->isEditing())
                return;
            // Index 1 exists only when FormCreate found a secondary currency. Writing the field
            // leads to applyCurrency through its onChange handler, so the masks follow the choice.
            tblMaestro->fieldByName(QStringLiteral("MONEPDC"))
                ->setAsString(index == 1 ? gParams.SecondaryCurrencyCode : gParams.PrimaryCurrencyCode);
        });
    });

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Detalle Pedido"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Pedidos"));
    showWeight();
    // removeTab takes the page out of the tab control but does not delete the widget, so inherited
    // code may still refer to tbsCartera.
    pgcDetalle->removeTab(pgcDetalle->indexOf(tbsCartera));

    dbgDetalle->addColumn(QStringLiteral("CDGOINV"), QString::fromUtf8("Código Artículo"));
    dbgDetalle->addColumn(QStringLiteral("DescItem"), QString::fromUtf8("Descripción"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("BODSPDC"), QStringLiteral("Bodega"));
    dbgDetalle->addColumn(kQuantity, QStringLiteral("Cantidad Pedida"));
    dbgDetalle->addColumn(QStringLiteral("VUNIPDC"), QStringLiteral("Valor Unitario"));
    dbgDetalle->addColumn(QStringLiteral("PODSPDC"), QStringLiteral("% Descto"));
    dbgDetalle->addColumn(QStringLiteral("PIVAPDC"), QStringLiteral("% IVA"));
    dbgDetalle->addColumn(kDispatched, QStringLiteral("Despachado"), 0, true);
    AddLineValueColumns();
    // The numbers are column positions as added above: 0 is the item code and 2 the warehouse.
    // Inserting a column before them shifts these, and also the column 0 selected for a new line.
    UpperCaseColumns({0, 2});
    // The signal also fires when the current cell moves to another row, so dbgDetalleColEnter must
    // check for itself which column and state it finds.
    connect(dbgDetalle->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { runCommand([this] { dbgDetalleColEnter(); }); });
    // The lines follow the order by its number whatever index orders them,
    // so a click on a column title may show them as they were entered.
    tblDetalle->setDetailFields(kOrder);
    connect(dbgDetalle, &ui::DBGrid::titleClicked, this, [this](int) { runCommand([this] { dbgDetalleTitleClick(); }); });
    // Beside the header, the stock of the current line's item in each warehouse.
    buildStockGrid(pnlCabecera);
    dbgExistencias->setMaximumWidth(260);
    // The row and column counts are read after the other header widgets are in place, so the stock
    // grid lands in a new last column and spans the full height. Widgets added later would not be
    // covered.
    header->addWidget(dbgExistencias, 0, header->columnCount(), header->rowCount(), 1);
    // The number typed is checked as it is left.
    connect(dedOrderNo, &QLineEdit::editingFinished, this, [this] {
        runCommand([this] {
            // Only a new order whose first line is not yet being typed is checked. Once a line is
            // in insert state the number is already in use by that line.
            if (tblMaestro->state() != data::DatasetState::Insert ||
                (tblDetalle->active() && tblDetalle->state() == data::DatasetState::Insert))
                return;
            const QString number = tblMaestro->fieldByName(kOrder)->asString().trimmed();
            // Only a complete six-character number is looked up here. The user is warned and sent
            // back to the edit, but nothing is aborted; tblMaestroBeforePost does the binding
            // check.
            if (number.size() == 6 && !CustomerOrder::OrderNumberIsFree(*dmGlobal->AdsLocal(), number)) {
                Dialogs::warning(CustomerOrder::PreexistingMessage());
                dedOrderNo->setFocus();
            }
        });
    });
}

TfmPedidoCli::~TfmPedidoCli() = default;

QString TfmPedidoCli::TypedNumberField()
{
    return kOrder;
}

// order() casts the document to CustomerOrderDocument without a check, so this method must go on
// returning that type or one derived from it.
std::unique_ptr<SalesDocument> TfmPedidoCli::MakeDocument(const SalesDocumentTables& tables)
{
    // Orders have no additional concepts.
    auto order = std::make_unique<CustomerOrderDocument>(
        dmGlobal->AdsLocal(), SalesDocumentTables{tables.header, tables.lines, nullptr, nullptr});
    order->costContext = SessionPostingContext();
    return order;
}

CustomerOrderDocument& TfmPedidoCli::order() const
{
    // Valid only because MakeDocument builds this very type. The document must already exist;
    // ShowRunningTotals tests hasDocument() for that reason before using it.
    return static_cast<CustomerOrderDocument&>(document());
}

// Never returns: it shows the message and then throws, which cancels the assignment or action
// under way. Callers rely on this and write no return after it.
void TfmPedidoCli::refuse(const QString& message)
{
    Dialogs::error(message);
    throw data::OperationAborted();
}

QString TfmPedidoCli::orderNumber() const
{
    return tblMaestro->fieldByName(kOrder)->asString().trimmed();
}

// ---------------------------------------------------------------------------
// Opening

void TfmPedidoCli::FormCreate()
{
    // The position in the list has a meaning: 0 is the primary currency and 1 the secondary. The
    // choice handler and applyCurrency both depend on it, and clearing first prevents doubled
    // entries.
    CmbMoneda1->clear();
    CmbMoneda1->addItem(gParams.PrimaryCurrencyCode + QStringLiteral("-") + gParams.PrimaryCurrencyName);
    if (!gParams.SecondaryCurrencyCode.trimmed().isEmpty())
        CmbMoneda1->addItem(gParams.SecondaryCurrencyCode + QStringLiteral("-") + gParams.SecondaryCurrencyName);
    // Orders are not limited to the session's period.
    tblMaestro->setFilter(QStringLiteral("FNTEDCT = :fuente"), {{QStringLiteral("fuente"), CustomerOrder::kOrderSource}});
    // The filter is set before the inherited FormCreate runs. It keeps the header table to rows
    // with the order source, the same value that tblMaestroNewRecord writes in new orders.
    tblMaestro->setFiltered(true);
    TfmNotaFact::FormCreate();
    openStockGrid();
    FShowAnnulState = 0;
    // The form starts on the last order of the current index. The calls that follow paint lock,
    // zone and currency for that row, whatever was shown while the tables were being set up.
    tblMaestro->last();
    pgcDetalle->setCurrentWidget(tbsArticulos);
    showLock();
    showZone();
    applyCurrency();
}

bool TfmPedidoCli::FormKeyDown(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        // While a cell is being edited the focus is on an editor inside the grid, not on the grid
        // itself, hence the ancestor test.
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
            // The column is read before the command starts and captured by value. F4 on a column
            // without a search does nothing but still counts as handled, because true is returned
            // in either case.
            const QString column = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
            runCommand([this, column] {
                if (column == QLatin1String("BODSPDC"))
                    warehouseSearch();
                else if (column == QLatin1String("VUNIPDC"))
                    priceSearch();
                else if (column == QLatin1String("CDGOINV"))
                    itemSearch();
            });
            return true;
        }
    }
    // Orders have no instalment plan: its keys do nothing here.
    if (IsInstalmentKey(event))
        return LineDocumentForm::FormKeyDown(event);
    return TfmNotaFact::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Header

void TfmPedidoCli::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // Calls LineDocumentForm directly and so passes over TfmNotaFact's own handling of this event;
    // the order sets its labels and field handlers below instead.
    LineDocumentForm::tblMaestroAfterOpen(dataset);
    const std::pair<const char*, const char*> labels[] = {{"NUMEPDC", "Pedido No."},
                                                          {"CDGOCLI", "Código Cliente"},
                                                          {"FECHPDC", "Fecha Pedido"},
                                                          {"FLLEPDC", "Fecha Despacho"},
                                                          {"CDGORPV", "Representante de Venta"},
                                                          {"ZONAPDC", "Zona Ventas"},
                                                          {"CDGOLIN", "Forma de Pago"}};
    for (const auto& [name, label] : labels)
        dataset.fieldByName(QString::fromLatin1(name))->setDisplayLabel(QString::fromUtf8(label));
    for (const char* required : {"CDGOCLI", "FECHPDC", "CDGORPV", "ZONAPDC", "CDGOLIN"})
        dataset.fieldByName(QString::fromLatin1(required))->setConstraintErrorMessage(QStringLiteral("R"));
    // The customer table is refreshed first so that a customer stored from another place since it
    // was opened is found. An unknown code throws through refuse and the field does not take it.
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) {
        TblClientes->refresh();
        if (!TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            refuse(QStringLiteral("Cliente Inexistente"));
    };
    // Brings the customer's usual zone, sales representative, delivery conditions and dispatch
    // address into a new order. On a stored order a change of customer leaves those values as they
    // are.
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onChange = [this](data::Field& f) {
        const QString customer = f.asString().trimmed();
        if (tblMaestro->state() == data::DatasetState::Insert &&
            TblClientes->locate(QStringLiteral("CDGOCLI"), customer)) {
            const std::pair<const char*, const char*> copied[] = {
                {"ZONAPDC", "ZONAMCL"},  {"CDGORPV", "VENDMCL"},  {"INSURANCE", "SGETMCL"}, {"DELIVERY", "FMETMCL"},
                {"DISPATCH", "TPETMCL"}, {"FREIGHT", "FLETMCL"},  {"NOMBDSP", "NOMBCLI"},   {"DIR1DSP", "DIR4MCL"},
                {"DIR2DSP", "DIR5MCL"},  {"DIR3DSP", "DIR6MCL"}};
            // A source column that the customer table does not have is skipped, leaving the
            // order's field untouched.
            for (const auto& [to, from] : copied)
                if (data::Field* source = TblClientes->findField(QString::fromLatin1(from)))
                    tblMaestro->fieldByName(QString::fromLatin1(to))->setValue(source->value());
            tblMaestro->fieldByName(QStringLiteral("FLLEPDC"))->setAsDate(gParams.PeriodStart);
        }
        // Runs after the copying, so a condition that is blank in the customer's record also ends
        // up as "0". It applies to new and edited orders alike.
        if (tblMaestro->isEditing())
            for (const char* condition : {"INSURANCE", "DISPATCH", "DELIVERY", "FREIGHT"}) {
                data::Field* c = tblMaestro->fieldByName(QString::fromLatin1(condition));
                if (c->asString().trimmed().isEmpty())
                    c->setAsString(QStringLiteral("0"));
            }
    };
    // A short number typed by hand is zero-filled to six.
    dataset.fieldByName(kOrder)->onChange = [this](data::Field& f) {
        const QString typed = f.asString().trimmed();
        // For example "45" becomes "000045". Setting the field again does no harm, since six
        // characters fall outside the range. A single character is left as typed, and
        // tblMaestroBeforePost does not look it up either.
        if (tblMaestro->state() == data::DatasetState::Insert && typed.size() >= 2 && typed.size() <= 5)
            f.setAsString(typed.rightJustified(6, QLatin1Char('0')));
    };
    dataset.fieldByName(QStringLiteral("ZONAPDC"))->onChange = [this](data::Field&) { showZone(); };
    dataset.fieldByName(QStringLiteral("MONEPDC"))->onChange = [this](data::Field&) { applyCurrency(); };
    // Either carrier column may be absent from the header table, so both are looked for and share
    // one handler.
    if (data::Field* carrier = dataset.findField(QStringLiteral("CDGOCTY")))
        carrier->onChange = [this](data::Field& f) { CDGOTRPChange(f); };
    if (data::Field* carrier = dataset.findField(QStringLiteral("CDGOTRP")))
        carrier->onChange = [this](data::Field& f) { CDGOTRPChange(f); };
}

void TfmPedidoCli::tblMaestroNewRecord(data::Dataset& dataset)
{
    // The inherited defaults come first so that the order's own values below replace them.
    TfmNotaFact::tblMaestroNewRecord(dataset);
    // Without this source the new order would fall outside the filter set in FormCreate and vanish
    // from the form once stored.
    dataset.fieldByName(QStringLiteral("FNTEDCT"))->setAsString(CustomerOrder::kOrderSource);
    dataset.fieldByName(QStringLiteral("FECHPDC"))->setAsDate(gParams.PeriodStart);
    dataset.fieldByName(QStringLiteral("MONEPDC"))->setAsString(gParams.PrimaryCurrencyCode);
    for (const char* f : {"PESO", "VLR_BRUTO", "VLR_DSCTO", "VLR_IVA"})
        dataset.fieldByName(QString::fromLatin1(f))->setAsFloat(0);
    // The flags still belong to the order shown before. tblMaestroAfterScroll does not touch them
    // while the header is being edited, so they are cleared here, before showLock enables the
    // controls.
    m_locked = false;
    m_reopen = false;
    showLock();
    LoadDocumentTotals();
    dedOrderNo->setFocus();
}

void TfmPedidoCli::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // The lock was worked out when the form reached this order; it is not read again from the
    // database here.
    if (m_locked) {
        Dialogs::warning(CustomerOrder::InvoicedLabel());
        throw data::OperationAborted();
    }
    LineDocumentForm::tblMaestroBeforeEdit(dataset);
    // A stored order keeps its number: its lines and its counter carry it.
    dataset.fieldByName(kOrder)->setReadOnly(true);
}

void TfmPedidoCli::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforePost(dataset);
    if (dataset.state() == data::DatasetState::Insert) {
        const QString typed = orderNumber();
        // The number is looked up again at the moment of storing, since it may have been taken
        // after it was typed, and numbers of two to five characters were not checked on leaving
        // the edit. Aborting keeps the new record open for correction.
        if (typed.size() >= 2 && !CustomerOrder::OrderNumberIsFree(*dmGlobal->AdsLocal(), typed)) {
            Dialogs::warning(CustomerOrder::PreexistingMessage());
            throw data::OperationAborted();
        }
    }
    data::Field* dispatch = dataset.fieldByName(QStringLiteral("FLLEPDC"));
    // An empty date, or one up to 31 December 1900, counts as not entered and takes the order
    // date. So 1900-12-31 is replaced, while 1901-01-01 is kept.
    if (dispatch->isNull() || dispatch->asDate() <= QDate(1900, 12, 31))
        dispatch->setValue(dataset.fieldByName(QStringLiteral("FECHPDC"))->value());
}

void TfmPedidoCli::tblMaestroAfterScroll(data::Dataset& dataset)
{
    // While the header is being inserted or edited the flags stay as they are, because the number
    // may be blank or half typed.
    if (!tblMaestro->isEditing()) {
        const QString number = tblMaestro->isEmpty() ? QString() : orderNumber();
        // Set before the inherited handler is called, so whatever that handler sets off already
        // meets the lock of the new row. An empty table counts as unlocked.
        m_locked = !number.isEmpty() && CustomerOrder::OrderIsInvoiced(*dmGlobal->AdsLocal(), number);
        m_reopen = false;
        showLock();
        showZone();
    }
    TfmNotaFact::tblMaestroAfterScroll(dataset);
}

void TfmPedidoCli::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // An invoiced order cannot be deleted, even if the command arrives by a way that showLock has
    // not disabled.
    if (m_locked) {
        Dialogs::warning(CustomerOrder::InvoicedLabel());
        throw data::OperationAborted();
    }
    TfmNotaFact::tblMaestroBeforeDelete(dataset);
}

// Only paints m_locked on the controls and does not compute it, so a caller that changes the flag
// must do so before this call. Deleting and editing the header also need an order to act on.
void TfmPedidoCli::showLock()
{
    lblFacturado->setVisible(m_locked);
    if (DBNavigator2)
        DBNavigator2->setEnabled(!m_locked);
    mniBorrar->setEnabled(!m_locked);
    mniModificar->setEnabled(!m_locked);
    if (DBNavigator1) {
        DBNavigator1->button(ui::DBNavigator::Delete)->setEnabled(!m_locked && !tblMaestro->isEmpty());
        DBNavigator1->button(ui::DBNavigator::Edit)->setEnabled(!m_locked && !tblMaestro->isEmpty());
    }
}

void TfmPedidoCli::showZone()
{
    const QString zone = tblMaestro->active() ? textOf(*tblMaestro, QStringLiteral("ZONAPDC")) : QString();
    // m_exempt is read by tblDetalleCalcFields for each line's VAT. No zone, or a closed table,
    // means not exempt.
    m_exempt = !zone.isEmpty() && CustomerOrder::ZoneIsVatExempt(*dmGlobal->AdsLocal(), zone);
    lblExento->setVisible(m_exempt);
}

void TfmPedidoCli::applyCurrency()
{
    if (!tblMaestro->active())
        return;
    const QString currency = textOf(*tblMaestro, QStringLiteral("MONEPDC"));
    // The test for an empty currency matters: with no secondary currency configured, two empty
    // codes would compare as equal and the order would count as foreign.
    const bool foreign = !currency.isEmpty() && currency == gParams.SecondaryCurrencyCode.trimmed();
    // The count guards against selecting an entry that FormCreate did not add.
    CmbMoneda1->setCurrentIndex(foreign && CmbMoneda1->count() > 1 ? 1 : 0);
    CmbMoneda1->setEnabled(tblMaestro->isEditing());
    // Pesos show in the company's money look; a foreign currency in its own.
    const QString mask = foreign ? gParams.ForeignFormat : QString();
    for (const char* name : {"VUNIPDC", "VLRBRUTO", "VLRDSCTO", "VLRIVA", "VLRNETO"})
        if (data::Field* f = tblDetalle->findField(QString::fromLatin1(name)))
            f->setDisplayFormat(mask);
}

void TfmPedidoCli::dtsMaestroDataChange()
{
    // Passes over TfmNotaFact's version of this event and uses that of LineDocumentForm.
    LineDocumentForm::dtsMaestroDataChange();
}

void TfmPedidoCli::dtsMaestroStateChange()
{
    TfmNotaFact::dtsMaestroStateChange();
    CmbMoneda1->setEnabled(tblMaestro->isEditing());
    // Undoes the read-only mark that tblMaestroBeforeEdit puts on the number when a stored order
    // is edited; otherwise the next new order could not be given one.
    if (tblMaestro->state() == data::DatasetState::Insert)
        tblMaestro->fieldByName(kOrder)->setReadOnly(false);
    else if (tblMaestro->state() == data::DatasetState::Browse)
        showLock();
}

// ---------------------------------------------------------------------------
// Lines

void TfmPedidoCli::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNotaFact::tblDetalleAfterOpen(dataset);
    // What was typed may be an item code or a bar code; ItemCodeOf turns either into the item's
    // code. An empty value passes, so a line can be started or left without an item error here.
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) {
        const QString typed = f.asString().trimmed();
        if (typed.isEmpty())
            return;
        const QString item = CustomerOrder::ItemCodeOf(*dmGlobal->AdsLocal(), typed);
        if (item.isEmpty())
            refuse(QString::fromUtf8("Artículo Inexistente"));
        // Items whose type is "G" exist in the table but cannot be ordered on a line.
        if (TblArticulo->lookup(QStringLiteral("CDGOINV"), item, QStringLiteral("TIPOMIN")).toString().trimmed() ==
            QLatin1String("G"))
            refuse(QString::fromUtf8("Artículo es de tipo General"));
        // Only a line in Edit is held to its item; on a new line the code may change as often as
        // needed until the line is stored.
        if (tblDetalle->state() == data::DatasetState::Edit &&
            item != textOf(*tblDetalle, QStringLiteral("CDGOINV")))
            refuse(QString::fromUtf8("El artículo de una línea grabada no se cambia: borre la línea"));
    };
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onChange = [this](data::Field& f) {
        // VAT and price are proposed only on a new line, so figures already stored on a line are
        // not overwritten.
        if (tblDetalle->state() != data::DatasetState::Insert)
            return;
        // A bar code typed is stored as its item's code.
        const QString item = CustomerOrder::ItemCodeOf(*dmGlobal->AdsLocal(), f.asString());
        if (item.isEmpty())
            return;
        // Works in two passes for a bar code. The first stores the item's code, which runs this
        // handler again, and the second finds the code equal to the item and fills VAT and price.
        if (item != f.asString().trimmed()) {
            f.setAsString(item);
            return;
        }
        tblDetalle->fieldByName(QStringLiteral("PIVAPDC"))->setAsFloat(document().ItemVatPercent(item));
        const QVariant price = CustomerListPrice(item);
        // Without a list price for the customer the unit price keeps the value it had, zero on a
        // fresh line.
        if (price.isValid())
            tblDetalle->fieldByName(QStringLiteral("VUNIPDC"))->setAsFloat(price.toDouble());
    };
    dataset.fieldByName(QStringLiteral("BODSPDC"))->onValidate = [this](data::Field& f) {
        const QString warehouse = f.asString().trimmed();
        if (warehouse.isEmpty())
            return;
        // The item must come before the warehouse. The warehouse table is then refreshed so that
        // recent additions are found.
        if (textOf(*tblDetalle, QStringLiteral("CDGOINV")).isEmpty())
            refuse(QString::fromUtf8("No ha definido artículo"));
        TblBdgas->refresh();
        if (!TblBdgas->locate(QStringLiteral("CDGOWHS"), warehouse))
            refuse(QStringLiteral("Bodega Inexistente"));
    };
    dataset.fieldByName(kQuantity)->onValidate = [this](data::Field& f) {
        if (f.asFloat() < 0)
            refuse(QStringLiteral("Valor no puede ser menor a cero"));
        // With 4 units already dispatched, an ordered quantity of 3 is refused and 4 is accepted.
        if (f.asFloat() < numberOf(*tblDetalle, kDispatched))
            refuse(QStringLiteral("La Cantidad pedida no puede ser menor que la cantidad despachada"));
    };
    for (const char* name : {"CAPDPDC", "VUNIPDC", "PODSPDC", "PIVAPDC"}) {
        data::Field* figure = dataset.fieldByName(QString::fromLatin1(name));
        // The handler already on the field is kept and called first. For the quantity that is the
        // one assigned just above, so this loop has to come after it or the checks on negative and
        // dispatched amounts would be lost.
        auto inherited = figure->onValidate;
        // A figure the line's amounts cannot carry is refused where it is typed.
        figure->onValidate = [this, inherited](data::Field& f) {
            if (inherited)
                inherited(f);
            // Starts from the line's current figures and replaces the one being validated, because
            // the test must judge the amounts as they would be with the new value.
            CustomerOrder::LineInput line = order().CurrentLineInput();
            const QString name = f.fieldName().toUpper();
            // The reference picks the member that the typed figure belongs to. The last branch
            // stands for PIVAPDC, so a fifth field added to the loop needs its own case here.
            double& typed = name == kQuantity                    ? line.quantity
                            : name == QLatin1String("VUNIPDC") ? line.unitPrice
                            : name == QLatin1String("PODSPDC") ? line.discountPercent
                                                               : line.vatPercent;
            typed = f.asFloat();
            if (CustomerOrder::LineAmountTooLarge(line))
                refuse(kLineAmountTooLargeText);
        };
        figure->onChange = [this](data::Field&) { ShowRunningTotals(); };
    }
}

void TfmPedidoCli::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    // A locked order takes no line; nothing to tell.
    if (m_locked)
        throw data::OperationAborted();
    // Permission to change an attended line does not carry over to a new line.
    m_reopen = false;
    TfmNotaFact::tblDetalleBeforeInsert(dataset);
}

void TfmPedidoCli::tblDetalleAfterInsert(data::Dataset& dataset)
{
    LineDocumentForm::tblDetalleAfterInsert(dataset);
    // The number ties the line to its order. The customer is copied too, so each line carries
    // both.
    dataset.fieldByName(kOrder)->setAsString(orderNumber());
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->setAsString(textOf(*tblMaestro, QStringLiteral("CDGOCLI")));
    dataset.fieldByName(QStringLiteral("USERPDC"))->setAsString(gParams.UserName);
    // Zeros instead of nulls give the new line definite figures, and a dispatched quantity of zero
    // lets any ordered quantity that is not negative pass.
    for (const char* f : {"VUNIPDC", "CADSPDC", "CAPDPDC", "PODSPDC", "PIVAPDC"})
        dataset.fieldByName(QString::fromLatin1(f))->setAsFloat(0);
    dbgDetalle->setSelectedIndex(0);
}

void TfmPedidoCli::tblDetalleBeforeEdit(data::Dataset& dataset)
{
    if (m_locked)
        throw data::OperationAborted();
    // An attended line opens only when dbgDetalleColEnter has set m_reopen just before. Any other
    // attempt gets the message and is aborted.
    if (!m_reopen && textOf(dataset, kAttended) == QLatin1String("1")) {
        Dialogs::message(MsgIcon::Warning, CustomerOrder::AttendedLineMessage(), MsgButtons(Ok),
                         QStringLiteral("Error"));
        throw data::OperationAborted();
    }
    // Saved lines of an order are edited, unlike an invoice's.
    LineDocumentForm::tblDetalleBeforeEdit(dataset);
}

void TfmPedidoCli::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    if (m_locked)
        throw data::OperationAborted();
    TfmNotaFact::tblDetalleBeforeDelete(dataset);
}

void TfmPedidoCli::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaFact::tblDetalleAfterPost(dataset);
    // Reopening is good for a single edit. showLock then enables again the menu entries that
    // dbgDetalleColEnter had switched off.
    m_reopen = false;
    showLock();
}

// Entering the quantity column of a stored line opens the line for editing at once, without a
// separate command. Closed, empty or locked tables, lines already being edited and other columns
// are left alone.
void TfmPedidoCli::dbgDetalleColEnter()
{
    if (!tblDetalle->active() || tblDetalle->isEmpty() || tblDetalle->state() != data::DatasetState::Browse ||
        m_locked || dbgDetalle->columnFieldName(dbgDetalle->selectedIndex()) != kQuantity)
        return;
    const double ordered = numberOf(*tblDetalle, kQuantity);
    const double dispatched = numberOf(*tblDetalle, kDispatched);
    // A line ordered 10 and dispatched 10 stays closed unless its flag is already "0". One ordered
    // 10 and dispatched 4 goes on to be opened below.
    if (ordered == dispatched && textOf(*tblDetalle, kAttended) != QLatin1String("0")) {
        m_reopen = false;
        DBNavigator2->setEnabled(dispatched == 0);
        return;
    }
    // Must be set before edit() is called, because tblDetalleBeforeEdit runs inside that call and
    // refuses an attended line while the flag is false.
    m_reopen = true;
    mniBorrar->setEnabled(false);
    mniModificar->setEnabled(false);
    tblDetalle->edit();
    // An open line is no longer attended, so the flag returns to "0" as part of the same edit and
    // is stored or cancelled with it.
    tblDetalle->fieldByName(kAttended)->setAsString(QStringLiteral("0"));
    DBNavigator2->setEnabled(true);
}

bool TfmPedidoCli::dbgDetalleKeyPress(QKeyEvent* event)
{
    // A figure typed on a new line before its item is refused.
    const QString typed = event->text();
    // Digits, comma and point all begin a figure. Returning true swallows the key, so the cell's
    // editor never receives it.
    if (!typed.isEmpty() && (typed.at(0).isDigit() || typed == QLatin1String(",") || typed == QLatin1String(".")) &&
        tblDetalle->state() == data::DatasetState::Insert &&
        textOf(*tblDetalle, QStringLiteral("CDGOINV")).isEmpty()) {
        const QString column = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
        if (column == kQuantity || column == QLatin1String("VUNIPDC") || column == QLatin1String("PODSPDC") ||
            column == QLatin1String("PIVAPDC")) {
            Dialogs::error(QString::fromUtf8("No ha definido artículo"));
            return true;
        }
    }
    return TfmNotaFact::dbgDetalleKeyPress(event);
}

// Runs for each line the table calculates, so it reads through the dataset it is given and
// tolerates nulls. The amounts come from ValuesOf, with VAT depending on the m_exempt flag kept by
// showZone.
void TfmPedidoCli::tblDetalleCalcFields(data::Dataset& d)
{
    const CustomerOrder::LineValues v =
        CustomerOrder::ValuesOf(numberOf(d, kQuantity), numberOf(d, QStringLiteral("VUNIPDC")),
                                numberOf(d, QStringLiteral("PODSPDC")), numberOf(d, QStringLiteral("PIVAPDC")), m_exempt,
                                gParams.ValueDecimals);
    d.fieldByName(QStringLiteral("VLRBRUTO"))->setValue(v.gross);
    d.fieldByName(QStringLiteral("VLRDSCTO"))->setValue(v.discount);
    d.fieldByName(QStringLiteral("VLRIVA"))->setValue(v.vat);
    d.fieldByName(QStringLiteral("VLRNETO"))->setValue(v.net);
    double margin = 0.0;
    const QString item = textOf(d, QStringLiteral("CDGOINV"));
    // The test on gross and discount prevents a division by zero, as with a 100 % discount. Lines
    // without an item or a net value show a margin of 0.
    if (v.net != 0 && v.gross != v.discount && !item.isEmpty()) {
        const double cost = RemissionUnitCost(*dmGlobal->AdsLocal(), item, textOf(d, QStringLiteral("BODSPDC")),
                                              SessionPostingContext());
        // With nothing dispatched, a unit cost of 60, a quantity of 10, a gross of 1000 and no
        // discount, the margin is 100 - 600 / 1000 * 100 = 40.
        margin = RoundToDecimals(
            100.0 - cost * (numberOf(d, kQuantity) - numberOf(d, kDispatched)) / (v.gross - v.discount) * 100.0, 2);
    }
    d.fieldByName(QStringLiteral("UTILIDAD"))->setValue(margin);
}

// ---------------------------------------------------------------------------
// Totals

void TfmPedidoCli::ShowRunningTotals()
{
    // Field handlers can call this before the total labels or the document exist; it then does
    // nothing.
    if (!lblPeso || !hasDocument())
        return;
    const RunningTotalsPanel p =
        document().ShowRunningTotals(document().EnteredLineFigures(SessionPostingContext()), gParams.ValueDecimals);
    const bool foreign = tblMaestro->active() && !tblMaestro->isEmpty() &&
                         textOf(*tblMaestro, QStringLiteral("MONEPDC")) == gParams.SecondaryCurrencyCode.trimmed() &&
                         !gParams.SecondaryCurrencyCode.trimmed().isEmpty();
    // Labels have no display format of their own to fall back on, so the primary currency needs
    // its mask named here, whereas applyCurrency can give the line fields an empty one.
    const QString mask = foreign ? gParams.ForeignFormat : gParams.ValueFormat;
    auto money = [&mask](double value) { return report::DisplayFormat::formatFloat(value, mask); };
    lblSubTotal->setText(money(p.subtotal));
    lblDescto->setText(money(p.discount));
    lblIva->setText(money(p.vat));
    lblTotal->setText(money(p.total));
    // Margin and weight are not money, so their formats do not change with the currency.
    lblUtil->setText(report::DisplayFormat::formatFloat(p.margin, QStringLiteral("##0.00")));
    lblPeso->setText(report::DisplayFormat::formatFloat(p.weight, QStringLiteral("###,##0.00")));
}

// ---------------------------------------------------------------------------
// Look-ups

void TfmPedidoCli::itemSearch()
{
    // The chosen code is written into the current line, so the search opens only while that line
    // is being inserted or edited. The other two searches keep the same rule.
    if (!tblDetalle->isEditing())
        return;
    // While the items are shown the stock grid follows the one under the
    // dialog's cursor.
    searchItemWithStock([this] {
        // The code is assigned through the field, so it passes the same validation as a typed one
        // and brings in VAT and price on a new line.
        if (SearchDialog().SearchTable(dtsArticulo, TblArticulo,
                                       {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN"),
                                        QStringLiteral("PLUPMIN")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA"),
                                        QStringLiteral("CDGO. BARRAS")},
                                       QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(QStringLiteral("CDGOINV"))
                ->setAsString(TblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString());
    });
}

void TfmPedidoCli::dbgDetalleTitleClick()
{
    // The order changes between lines, never under one being typed.
    if (!tblDetalle->active() || tblDetalle->isEditing())
        return;
    // An empty index name stands for the order of entry. Each click switches between that and
    // PEDINUM, whichever title is clicked; the link to the header holds because the detail field
    // is set apart from the index.
    const bool byItem = tblDetalle->indexName().isEmpty();
    tblDetalle->setIndexName(byItem ? QStringLiteral("PEDINUM") : QString());
    // The rows the grid holds are in the old order.
    dbgDetalle->datasetModel()->reload();
}

void TfmPedidoCli::warehouseSearch()
{
    if (!tblDetalle->isEditing())
        return;
    if (SearchDialog().SearchTable(nullptr, TblBdgas, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("BODEGA")},
                                   QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("BODSPDC"))
            ->setAsString(TblBdgas->fieldByName(QStringLiteral("CDGOWHS"))->asString());
}

void TfmPedidoCli::priceSearch()
{
    if (!tblDetalle->isEditing())
        return;
    // Prices are listed per item, so there is nothing to search before the line has one.
    const QString item = textOf(*tblDetalle, QStringLiteral("CDGOINV"));
    if (item.isEmpty())
        return;
    // The column is the month's, built from digits only.
    const QString price = QStringLiteral("VLRVTA") + CostMonth(gParams.Month);
    data::Query prices(dmGlobal->AdsLocal());
    // A column name cannot be bound as a parameter, so it is put into the text, while the item
    // goes in as a bound value.
    prices.setSql(QStringLiteral("SELECT CDGOINV AS CODIGO, LISTA, %1 AS PRECIO FROM TBLINVLP "
                                 "WHERE CDGOINV = :Articulo ORDER BY LISTA")
                      .arg(price));
    prices.bind(QStringLiteral("Articulo"), item);
    prices.open();
    // The chosen price is read from the query's current row, so the query must stay open until
    // after the dialog has closed.
    if (SearchDialog().SearchQuery(nullptr, &prices,
                                   {QStringLiteral("CODIGO"), QStringLiteral("LISTA"), QStringLiteral("PRECIO")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("LISTA"), QStringLiteral("P. Venta")},
                                   QStringLiteral("Seleccione Precio")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("VUNIPDC"))
            ->setAsFloat(prices.fieldByName(QStringLiteral("PRECIO"))->asFloat());
}

// ---------------------------------------------------------------------------
// Prints

void TfmPedidoCli::tbtImprimirClick()
{
    LineDocumentForm::tbtImprimirClick();
    // The print methods are given the order number, not the figures on screen, so a line still
    // being typed would be missing from the paper.
    if (tblDetalle->active() && tblDetalle->isEditing()) {
        Dialogs::warning(QStringLiteral("No ha grabado las modificaciones realizadas"));
        return;
    }
    // An order not yet stored has nothing that could be found by its number.
    if (tblMaestro->isEmpty() || tblMaestro->state() == data::DatasetState::Insert)
        return;
    // The result counts the buttons from 1 in the order listed, so the cases must follow the list.
    // Any other result prints nothing.
    switch (ShowMultiButtonDialog(QString::fromUtf8("Confirmación"), QString::fromUtf8("Formato de Impresión"),
                                  MsgIcon::Question,
                                  {QString::fromUtf8("Estándar"), QStringLiteral("Zeravid"),
                                   QString::fromUtf8("Remisión"), QStringLiteral("PreImpreso")})) {
    case 1:
        // Asked only for the standard format. The answer is kept in the member because
        // PrintDocumentStandard takes no arguments.
        m_onlyInStock = ShowMultiButtonDialog(QString::fromUtf8("Confirmación"),
                                              QStringLiteral("Imprime solo articulos con existencias"),
                                              MsgIcon::Question, {QStringLiteral("Si"), QStringLiteral("No")});
        PrintDocumentStandard();
        break;
    case 2:
        PrintOrderPreprinted();
        break;
    case 3:
        PrintOrderAsRemission();
        break;
    case 4:
        PrintOrderFormat();
        break;
    default:
        break;
    }
}

void TfmPedidoCli::PrintDocumentStandard()
{
    const QString number = orderNumber();
    const int onlyInStock = m_onlyInStock;
    PreviewCommand(TrptPedidoStd::PreviewTitle(), QStringLiteral("Error al imprimir el pedido"),
                   [&]() -> std::unique_ptr<TrptPedidoStd> {
                       auto report = std::make_unique<TrptPedidoStd>(dmGlobal->AdsLocal());
                       // The same number at both ends limits the report to this one order. Range,
                       // stock option and titles are set before the datasets are opened.
                       report->SetRange(number, number);
                       report->OnlyItemsInStock = onlyInStock;
                       const QString title = QStringLiteral("ORDEN PEDIDO DE CLIENTES No. ") + number;
                       report->SetTitle(title, title);
                       report->OpenDatasets();
                       // Can be asked only once the datasets are open. Returning null after the
                       // message means there is no report to preview.
                       if (!report->HasOrders()) {
                           Dialogs::info(QStringLiteral("No hay información para imprimir"));
                           return nullptr;
                       }
                       return report;
                   });
}

void TfmPedidoCli::PrintOrderPreprinted()
{
    TrptPedidoMnv::Print(orderNumber());
}

void TfmPedidoCli::PrintOrderAsRemission()
{
    TrptPedidoRem::Print(orderNumber());
}

void TfmPedidoCli::PrintOrderFormat()
{
    const QString number = orderNumber();
    // The library supplies the format and folder, and this callback adds the order number read
    // beforehand.
    FormatLibraryPrint::Run(QStringLiteral("8"), 0, [&](const QString& format, int folder) {
        return ReportLibrary::ImprimirTemp(QStringLiteral("10"), format, number, folder);
    });
}

} // namespace zav
