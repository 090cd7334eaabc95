/*
 * Enters inventory invoices, either from a customer's order or item by item, and checks each value
 * as it reaches its field. Choosing an order fills the header and turns off autoOrder, which sends
 * item picking, validation and filling to the order's lines instead of the item table. Writing an
 * item code starts a chain: ItemValidate may refuse it, ItemChange fills the row, and those writes
 * run the warehouse, quantity and price checks. The red exemption label doubles as the state that
 * decides VAT, and shortageAccepted silences stock questions while a whole order is billed.
 */
#include "sales/documents/TfmFactInv.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/rules/StockDocument.h"
#include "inventory/serials/SerialReports.h"
#include "inventory/serials/TFmEntSerial.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "frame/forms/FormTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DatasetModel.h"
#include "sales/documents/TFmAutorizacion.h"
#include "sales/prints/TrptFactStd.h"
#include "sales/rules/CustomerChecks.h"
#include "sales/rules/InventoryInvoice.h"

#include <QApplication>
#include <algorithm>
#include <utility>
#include <QGridLayout>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace rules = InventoryInvoiceRules;

// Adds to the controls of the base what this invoice needs: columns, calculated fields, order and
// serial buttons, the exchange rate box and the stock grid. Header places are given by row and
// column of the base's grid.
TfmFactInv::TfmFactInv(QWidget* owner) : InvoiceWindow(owner)
{
    setObjectName(QStringLiteral("fmFactInv"));
    setWindowTitle(QString::fromUtf8("Facturación Inventarios"));
    // The month of the date is checked in this class instead: by DateExit as the date box is left,
    // and by tblDetalleBeforeInsert before a line begins.
    checksDate = false;
    QryPedidos = makeQuery(QStringLiteral("QryPedidos"));
    // The order's lines, shared by the pick list, the validation and the filling of a row. Methods
    // that filter this table take the filter off again before they return, because the others
    // locate in it and expect to see every order.
    m_orderLines = makeTable(QStringLiteral("TblPedidosIt"), QStringLiteral("TBLPDCIT"), QString());

    // The lines: item, its name, warehouse, quantity, price, discount and
    // VAT, then the figures worked out from them.
    struct Column
    {
        const char* field;
        const char* title;
        bool readOnly;
    };
    for (const Column& c : {Column{"CDGOINV", "CODIGO", false}, Column{"DESCFAC", "DESCRIPCION", true},
                            Column{"BODEFAC", "BODEGA", false}, Column{"CANSFAC", "CANTIDAD", false},
                            Column{"VUVTFAC", "VLR. UNIT", false}, Column{"PDESFAC", "% DSCTO", false},
                            Column{"PIVAFAC", "% IVA", true}, Column{"VLRBRUTO", "VLR. BRUTO", true},
                            Column{"VLRDSCTO", "DESCUENTO", true}, Column{"VLRIVA", "I.V.A.", true},
                            Column{"VLRNETO", "VLR. NETO", true}, Column{"UTILIDAD", "% UTIL.", true},
                            Column{"NOTAS", "NOTAS", true}})
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.title), 0, c.readOnly);
    // Columns 0 and 2 are the item and warehouse codes.
    UpperCaseColumns({0, 2});
    // The item, warehouse and price are picked with the cell's button while
    // a line is entered; the notes' button opens their editor.
    for (int i : {0, 2, 4, 12}) {
        // The numbers are places in the list above: 0 item, 2 warehouse, 4 price, 12 notes. The
        // cost column of FormCreate is added after them, so it doesn't shift them.
        ui::GridColumn c = dbgDetalle->column(i);
        c.button = i == 12 ? ui::GridColumn::CellButton::Ellipsis : ui::GridColumn::CellButton::EllipsisWhileInserting;
        dbgDetalle->setColumn(i, c);
    }
    connect(dbgDetalle, &ui::DBGrid::editButtonClicked, this, [this](int column) {
        if (dbgDetalle->columnFieldName(column) == QLatin1String("NOTAS"))
            runCommand([this] { EditNotes(); });
        else
            runCommand([this] { PickInLine(); });
    });
    // The notes of the line being entered open in their editor on a double
    // click of their column (F4 there does the same).
    connect(dbgDetalle, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (dbgDetalle->columnFieldName(index.column()) == QLatin1String("NOTAS"))
            runCommand([this] { EditNotes(); });
    });
    // The lines follow the invoice by its key fields, so a click on a
    // column title may show them by customer and item instead.
    tblDetalle->setDetailFields(QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC"));
    connect(dbgDetalle, &ui::DBGrid::titleClicked, this, [this](int) { runCommand([this] { dbgDetalleTitleClick(); }); });
    // LineCalcFields writes each of these by name. VLRCOSTO has no column yet; FormCreate adds one
    // for some users.
    for (const char* name : {"VLRBRUTO", "VLRDSCTO", "VLRIVA", "VLRNETO", "VLRCOSTO", "UTILIDAD"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { LineCalcFields(d); };
    tblDetalle->onNewRecord = [this](data::Dataset& d) { LineNewRecord(d); };

    ToolButton2 = addToolButton(ToolBar1, "ToolButton2", QStringLiteral("Listado de Seriales"),
                                [this] { ToolButton2Click(); });
    // A widget in a QToolBar is shown and hidden through its action, not by itself, so the action
    // that holds ToolButton3 has to be found first.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == ToolButton3)
            a->setVisible(true);

    auto* grid = static_cast<QGridLayout*>(pnlCabecera->layout());
    // Buttons with their caption and no tooltip.
    auto button = [this](const char* name, const QString& caption, const std::function<void()>& click) {
        return HeaderButton(name, QString(), click, caption);
    };
    sbSrchPedido = button("sbSrchPedido", QStringLiteral("Buscar Pedido"), [this] { sbSrchPedidoClick(); });
    btnFactPedido = button("btnFactPedido", QStringLiteral("Facturar Pedido"), [this] { btnFactPedidoClick(); });
    SpeedButton3 = button("SpeedButton3", QStringLiteral("Buscar Seriales"), [this] { SpeedButton3Click(); });
    // More than a notice: exempt() reads this label's visibility, so showing or hiding it changes
    // the VAT of the lines. ZoneChange sets it from the header's zone.
    lblExenta = new QLabel(QStringLiteral("FACTURA EXENTA DE IVA"), pnlCabecera);
    lblExenta->setObjectName(QStringLiteral("lblExenta"));
    lblExenta->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblExenta->setVisible(false);
    dedTRM = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("TRM"), QStringLiteral("dedTRM"), pnlCabecera);
    dedTRM->setVisible(false);
    // The first free row under the base's header, read before anything is added so that the new
    // controls share one row.
    const int row = grid->rowCount();
    grid->addWidget(sbSrchPedido, 2, 2);
    grid->addWidget(btnFactPedido, row, 0);
    grid->addWidget(SpeedButton3, row, 1);
    grid->addWidget(lblExenta, row, 3, 1, 2);
    lblTRM = new QLabel(QStringLiteral("T.R.M."), pnlCabecera);
    lblTRM->setVisible(false);
    grid->addWidget(lblTRM, row, 5);
    grid->addWidget(dedTRM, row, 6);

    // Lets eventFilter see the date box lose the keyboard, which is what starts DateExit.
    ddFecha->installEventFilter(this);
    afterCustomer = dedCustOrd;

    // The stock of the current line's item in each warehouse.
    buildStockGrid(tbsArticulos);
    if (auto* articles = qobject_cast<QBoxLayout*>(tbsArticulos->layout()))
        articles->addWidget(dbgExistencias);

    // "Miscelaneos": the invoice's additional concepts.
    buildConceptsPage();

    // A stored invoice's header edited rewrites its lines and receivable
    // documents in the header's own unit.
    FormTable* header = formTable();
    // The base's function is copied before it is replaced; the new one calls that copy, and
    // calling header->aroundWrite instead would make it call itself.
    auto inherited = header->aroundWrite;
    header->aroundWrite = [this, inherited](const FormTable::Write& write) {
        // A new header goes the base's way alone, as does any write before the window is fully
        // created; only an edit of a stored header has lines to rewrite.
        if (tblMaestro->state() != data::DatasetState::Edit || !m_created) {
            inherited(write);
            return;
        }
        // The header is written first and the lines are rewritten from it. Both run inside one
        // unit, so an exception from the second step takes the header's write with it.
        data::UnitOfWork::run(*tblMaestro->store(), [&] {
            inherited(write);
            rules::RewriteFromHeader(document(), SessionPostingContext());
        });
    };
}

TfmFactInv::~TfmFactInv() = default;

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<SalesDocument> TfmFactInv::MakeDocument(const SalesDocumentTables& tables)
{
    return std::make_unique<InventoryInvoice>(dmGlobal->AdsLocal(), tables);
}

// The cast holds because MakeDocument creates an InventoryInvoice; a class that overrides it with
// another kind of document would break this.
InventoryInvoice& TfmFactInv::items() const
{
    return static_cast<InventoryInvoice&>(document());
}

void TfmFactInv::FormCreate()
{
    InvoiceWindow::FormCreate();
    // Opened after the base's tables; picking by order, validating an item and the PEDIPDC handler
    // read this table without checking that it is open.
    OpenTableOrAbort(*m_orderLines);
    // The stock column of the session month's close.
    openStockGrid();
    // The cost column only for the users who may see costs.
    if (gParams.ExtensionFrom900)
        dbgDetalle->addColumn(QStringLiteral("VLRCOSTO"), QStringLiteral("Costo."), 0, true);
}

void TfmFactInv::ApplyPeriodFilter()
{
    // The session period's invoices that bill an order, neither consignment
    // nor remission ones (each kind deletes and annuls by its own rules).
    tblMaestro->setFilter(QStringLiteral("FECHFAC >= :desde AND FECHFAC <= :hasta AND PEDIPDC <> '' AND SAL_CONS = '' "
                                         "AND NUMREMI = ''"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    // An invoice has to meet every condition to be listed: one that bills an order but also
    // carries a value in NUMREMI stays out.
    tblMaestro->setFiltered(true);
}

// True while the header's zone is exempt from VAT, as ZoneChange last found it. A change of zone
// has to pass through ZoneChange before the lines are worked out.
bool TfmFactInv::exempt() const
{
    return lblExenta->isVisible();
}

// An empty secondary currency code means none is in use; without that test, an invoice with an
// empty MONEFAC would match it and count as foreign.
bool TfmFactInv::foreignCurrency() const
{
    return tblMaestro->active() && !gParams.SecondaryCurrencyCode.isEmpty() &&
           factText(*tblMaestro, "MONEFAC") == gParams.SecondaryCurrencyCode;
}

// The factor given to PriceRefusal with the line's price: 1 in the main currency, the header's TRM
// otherwise. A TRM of 0 is stopped earlier, as tblDetalleBeforeInsert takes no line without a
// rate.
double TfmFactInv::rate() const
{
    return foreignCurrency() ? factNumber(*tblMaestro, "TRM") : 1.0;
}

// Empty both for a closed table and for an invoice without order, so callers need a single test.
QString TfmFactInv::orderNumber() const
{
    return tblMaestro->active() ? factText(*tblMaestro, "PEDIPDC") : QString();
}

// ---------------------------------------------------------------------------
// Header

void TfmFactInv::tblMaestroAfterOpen(data::Dataset& dataset)
{
    InvoiceWindow::tblMaestroAfterOpen(dataset);
    auto chain = [&dataset](const char* name, const std::function<void()>& handler) {
        ChainFieldChange(dataset, name, handler);
    };
    chain("ZONAFAC", [this] { ZoneChange(); });
    // Runs on any change of the order number, typed or copied by the search. Once autoOrder is
    // off, the item, its price and its quantity come from the order's lines. A number without
    // lines in the order table leaves autoOrder as it was.
    chain("PEDIPDC", [this] {
        // An order with lines of its own is billed, not written.
        if (tblMaestro->state() == data::DatasetState::Insert && !orderNumber().isEmpty() &&
            m_orderLines->locate(QStringLiteral("NUMEPDC"), orderNumber()))
            document().autoOrder = false;
        // The same condition as in dtsMaestroDataChange; here it follows the number at once.
        btnFactPedido->setEnabled(tblMaestro->state() == data::DatasetState::Insert && !orderNumber().isEmpty());
    });
}

// The user's acceptance of missing stock holds for one invoice, so a new one starts without it. A
// header that is being restored is not a new invoice and keeps the flag.
void TfmFactInv::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    InvoiceWindow::tblMaestroBeforeInsert(dataset);
    if (!restoringHeader())
        items().shortageAccepted = false;
}

// Runs after the date box has been left and keeps a new invoice within the session month. The
// check is repeated as a line is begun, since this one depends on the box losing the keyboard.
void TfmFactInv::DateExit()
{
    // The warning below takes the focus and runs its own event loop, so this method could be
    // entered again while it is shown; the flag ends that second call at once.
    if (m_checkingDate || tblMaestro->state() != data::DatasetState::Insert)
        return;
    const PostingContext context = SessionPostingContext();
    data::Field* date = tblMaestro->fieldByName(QStringLiteral("FECHFAC"));
    if (rules::DateInSessionMonth(date->asDate(), context))
        return;
    // A new invoice of another month would post into this month's
    // histories: the date goes back to the session month's.
    m_checkingDate = true;
    Dialogs::warning(kMonthChangeMessage);
    // The replacement is worked out from today's date and the session, not from the date that was
    // typed.
    date->setAsDate(rules::DefaultInvoiceDate(QDate::currentDate(), context));
    m_checkingDate = false;
    // The focus goes back only after the events already waiting have been handled, so that the
    // move still in progress doesn't take it away again.
    QTimer::singleShot(0, ddFecha, [this] { ddFecha->setFocus(); });
}

// Looks up the zone's EXCIVA and shows or hides the label that exempt() reads. An empty zone, an
// unknown one or a closed zone table counts as not exempt.
void TfmFactInv::ZoneChange()
{
    const QString zone = factText(*tblMaestro, "ZONAFAC");
    bool exemptZone = false;
    if (!zone.isEmpty() && TblZonas->active() && TblZonas->locate(QStringLiteral("CDGOPMX"), zone))
        exemptZone = TblZonas->fieldByName(QStringLiteral("EXCIVA"))->asBoolean();
    lblExenta->setVisible(exemptZone);
}

void TfmFactInv::dtsMaestroStateChange()
{
    InvoiceWindow::dtsMaestroStateChange();
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    // This also governs F4 in the order box, since FormKeyDown tests whether the button is
    // enabled.
    sbSrchPedido->setEnabled(inserting);
}

// Brings the header's extras in line with the current record. The exemption is worked out again
// because another invoice may have another zone, and its lines would otherwise be calculated with
// the previous one's.
void TfmFactInv::dtsMaestroDataChange()
{
    InvoiceWindow::dtsMaestroDataChange();
    if (!tblMaestro->active())
        return;
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    btnFactPedido->setEnabled(inserting && !orderNumber().isEmpty());
    ZoneChange();
    const bool foreign = foreignCurrency();
    dedTRM->setVisible(foreign);
    lblTRM->setVisible(foreign);
}

bool TfmFactInv::eventFilter(QObject* watched, QEvent* event)
{
    // Once the control has given its value to the field.
    if (event->type() == QEvent::FocusOut && watched == ddFecha)
        QTimer::singleShot(0, this, [this] { runCommand([this] { DateExit(); }); });
    // The event is only watched, not consumed: the box still gets its focus loss and the base its
    // turn.
    return InvoiceWindow::eventFilter(watched, event);
}

// Opens the choice that belongs to the selected column and writes the result through the field, so
// that a picked value passes the same validation as a typed one.
void TfmFactInv::PickInLine()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const int column = dbgDetalle->selectedIndex();
    if (column < 0)
        return;
    const QString field = dbgDetalle->column(column).fieldName;
    // True when the invoice bills an existing order. The item is then picked from that order's
    // lines, and no price list is offered, as the order gives the price.
    const bool orderMode = !document().autoOrder && !orderNumber().isEmpty();
    if (field == QLatin1String("CDGOINV") && orderMode) {
        // The order's lines still pending.
        m_orderLines->setFilter(QStringLiteral("NUMEPDC = :o AND CAPDPDC > CADSPDC AND ISATPDC <> :attended"),
                                {{QStringLiteral("o"), orderNumber()}, {QStringLiteral("attended"), QStringLiteral("1")}});
        // With 10 units ordered and 4 dispatched a line is offered; with 10 of 10 dispatched, or
        // marked "1" in ISATPDC, it is not.
        m_orderLines->setFiltered(true);
        m_orderLines->refresh();
        const bool chosen = SearchDialog().SearchTable(nullptr, m_orderLines,
                                                       {QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC"),
                                                        QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC")},
                                                       {QStringLiteral("CODIGO"), QStringLiteral("SEC."),
                                                        QStringLiteral("CANT. PEDIDA"), QStringLiteral("CANT. DESPACHADA")},
                                                       QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk;
        // Read before the filter is taken off, because the table is refreshed below and may no
        // longer stand on the chosen row.
        const QString item = factText(*m_orderLines, "CDGOINV"), sequence = factText(*m_orderLines, "SEQUPDC");
        // The filter goes whether or not something was chosen; left on, it would hide other orders
        // and dispatched lines from the later lookups.
        m_orderLines->setFiltered(false);
        m_orderLines->setFilter(QString());
        m_orderLines->refresh();
        if (chosen) {
            // The sequence goes first because writing the item makes ItemValidate look for the
            // order line by both. If an item stands on sequences 1 and 2 and the user picks 2, the
            // item alone would lead to the first one still pending.
            factSet(*tblDetalle, "SEQUFAC", sequence);
            tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(item);
        }
    } else if (field == QLatin1String("CDGOINV")) {
        // While the items are shown the stock grid follows the item under
        // the dialog's cursor, then the line's item again.
        searchItemWithStock([this] {
            if (SearchDialog().SearchTable(dtsArticulo, TblArticulo,
                                           {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                           {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA")},
                                           QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
                tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(factText(*TblArticulo, "CDGOINV"));
        });
    } else if (field == QLatin1String("BODEFAC")) {
        // The code written here passes WarehouseValidate, like a typed one.
        if (SearchDialog().SearchTable(nullptr, TblBdgas, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("BODEGA")},
                                       QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(QStringLiteral("BODEFAC"))->setAsString(factText(*TblBdgas, "CDGOWHS"));
    } else if (field == QLatin1String("VUVTFAC") && !orderMode && !factText(*tblDetalle, "CDGOINV").isEmpty()) {
        // The item's prices, only while the choice is shown.
        PickPrice();
    }
}

// Sends F4 to the action of the control that holds the focus. The tests go from the narrow to the
// wide, and a key that none of them takes reaches the base.
bool TfmFactInv::FormKeyDown(QKeyEvent* event)
{
    // Tested before the general case for the grid, because PickInLine has no branch for the notes
    // and would swallow the key.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && dbgDetalle->hasFocus() &&
        dbgDetalle->columnFieldName(dbgDetalle->selectedIndex()) == QLatin1String("NOTAS")) {
        runCommand([this] { EditNotes(); });
        return true;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && dbgDetalle->hasFocus() &&
        tblDetalle->state() == data::DatasetState::Insert) {
        runCommand([this] { PickInLine(); });
        return true;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && dedOrderNo->hasFocus() &&
        sbSrchPedido->isEnabled()) {
        runCommand([this] { sbSrchPedidoClick(); });
        return true;
    }
    return InvoiceWindow::FormKeyDown(event);
}

void TfmFactInv::dbgDetalleTitleClick()
{
    // The order changes between lines, never under one being typed.
    if (!tblDetalle->active() || tblDetalle->isEditing())
        return;
    // Each click switches between two orders: from any index other than CLTEITEM to CLTEITEM, and
    // from CLTEITEM back to FACTURA. The order's lines follow with PEDINUM or their default index.
    const bool byItem = tblDetalle->indexName().compare(QLatin1String("CLTEITEM"), Qt::CaseInsensitive) != 0;
    tblDetalle->setIndexName(byItem ? QStringLiteral("CLTEITEM") : QStringLiteral("FACTURA"));
    m_orderLines->setIndexName(byItem ? QStringLiteral("PEDINUM") : QString());
    // The rows the grid holds are in the old order.
    dbgDetalle->datasetModel()->reload();
}

void TfmFactInv::EditNotes()
{
    // A saved line is not changed singly; its notes went with it.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    // Text still in the cell is submitted before the editor opens on the same row.
    dbgDetalle->submitCell();
    EditLineNotes();
}

// ---------------------------------------------------------------------------
// The customer order

void TfmFactInv::sbSrchPedidoClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    // The query is bound to the customer, so one has to be in the header first.
    const QString customer = factText(*tblMaestro, "CDGOCLI");
    if (customer.isEmpty()) {
        Dialogs::error(QStringLiteral("No ha seleccionado Cliente"));
        return;
    }
    QryPedidos->close();
    // EXISTS gives each order once, however many of its lines are pending. An order with one line
    // at 5 of 5 and another at 2 of 5 is listed because of the second. A line whose ISATPDC is
    // null counts as not attended.
    QryPedidos->setSql(QStringLiteral("SELECT a.NUMEPDC, a.FECHPDC, a.NORDCLI, a.FORDCLI, a.MONEPDC, a.CDGORPV, "
                                      "a.ZONAPDC, a.CDGOLIN, a.NOMBDSP, a.DIR1DSP, a.DIR2DSP, a.DIR3DSP, a.CTY1DSP, "
                                      "a.INSURANCE, a.DELIVERY, a.DISPATCH, a.FREIGHT, a.CDGOTRP, a.CDGOCTY, "
                                      "a.CDTRIFA, a.CTFLPDC FROM TBLPDCCB a WHERE a.CDGOCLI = :Cust AND EXISTS "
                                      "(SELECT 1 FROM TBLPDCIT b WHERE b.NUMEPDC = a.NUMEPDC AND b.CAPDPDC > "
                                      "b.CADSPDC AND (b.ISATPDC IS NULL OR b.ISATPDC <> :attended)) ORDER BY a.NUMEPDC"));
    QryPedidos->bind(QStringLiteral("Cust"), customer);
    QryPedidos->bind(QStringLiteral("attended"), QStringLiteral("1"));
    // Override cursors are stacked by Qt, so this one needs exactly one restore on either way out;
    // the catch block gives it back and passes the error on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        QryPedidos->open();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (SearchDialog().SearchQueryByColumns(
            nullptr, QryPedidos,
            {QStringLiteral("NUMEPDC"), QStringLiteral("FECHPDC"), QStringLiteral("NORDCLI"), QStringLiteral("FORDCLI")},
            {QStringLiteral("# Pedido"), QStringLiteral("Fecha"), QStringLiteral("# Orden"), QStringLiteral("Fecha Orden")},
            QStringLiteral("Seleccione Pedido"), {true, false, true, true}, QColor(255, 255, 225), Qt::blue) !=
        TfmSrchDlg::mrOk)
        return;
    // This write runs the PEDIPDC handler, which turns autoOrder off when the order has lines.
    factSet(*tblMaestro, "PEDIPDC", factText(*QryPedidos, "NUMEPDC"));
    // Only an order in the secondary currency changes the invoice's; otherwise the header keeps
    // the currency it has.
    if (!gParams.SecondaryCurrencyCode.isEmpty() && factText(*QryPedidos, "MONEPDC") == gParams.SecondaryCurrencyCode)
        factSet(*tblMaestro, "MONEFAC", factText(*QryPedidos, "MONEPDC"));
    const std::pair<const char*, const char*> copies[] = {
        {"CDGORPV", "CDGORPV"}, {"ZONAFAC", "ZONAPDC"}, {"CDGOLIN", "CDGOLIN"}, {"NOMBDSP", "NOMBDSP"},
        {"DIR1DSP", "DIR1DSP"}, {"DIR2DSP", "DIR2DSP"}, {"DIR3DSP", "DIR3DSP"}, {"CTY1DSP", "CTY1DSP"},
        {"INSURANCE", "INSURANCE"}, {"DELIVERY", "DELIVERY"}, {"DISPATCH", "DISPATCH"}, {"FREIGHT", "FREIGHT"},
        {"CDGOTRP", "CDGOTRP"}, {"CDGOCTY", "CDGOCTY"}, {"CDTRIFA", "CDTRIFA"}, {"CTFLPDC", "CTFLPDC"},
        {"NORDCLI", "NORDCLI"}};
    // Each pair is header field, then order field. An empty value in the order is skipped, so it
    // doesn't wipe out what the header already holds, such as the salesman or the zone.
    for (const auto& [to, from] : copies)
        if (!factText(*QryPedidos, from).isEmpty())
            factSet(*tblMaestro, to, QryPedidos->fieldByName(QString::fromLatin1(from))->value());
    QryPedidos->close();
    // Done again after the copying, so that the exemption fits the final zone before the first
    // line is filled.
    ZoneChange();
}

// Bills the pending lines of the chosen order in one go: confirmation, a stock check when negative
// stock isn't allowed, then one row after another through the same handlers as typed lines. It
// works only on a new invoice with an order number.
void TfmFactInv::btnFactPedidoClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert || orderNumber().isEmpty())
        return;
    // Switched off before the question, so a cancelled question leaves it off until a later change
    // of the header or its order number enables it again.
    btnFactPedido->setEnabled(false);
    if (Dialogs::message(MsgIcon::Question, kWholeOrderQuestion, MsgButtons(Ok | Cancel)) != Ok)
        return;
    const PostingContext context = SessionPostingContext();
    bool accepted = false;
    // When negative stock is allowed this list isn't drawn up, and QuantityValidate is left to ask
    // about each line.
    if (!document().params.AllowNegativeStock) {
        const QList<OrderShortage> shortages = rules::OrderShortages(*dmGlobal->AdsLocal(), orderNumber(), context);
        if (!shortages.isEmpty()) {
            Dialogs::message(MsgIcon::Information, QString::fromUtf8("Existe uno o más items sin existencias"),
                             MsgButtons(Ok), QStringLiteral("Items sin existencias"));
            QString items;
            for (const OrderShortage& s : shortages)
                items += s.item + QLatin1Char('\n');
            if (Dialogs::message(MsgIcon::Warning,
                                 QStringLiteral("I T E M S   S I N   E X I S T E N C I A\n") + items,
                                 MsgButtons(Ok | Cancel)) != Ok) {
                Dialogs::message(MsgIcon::Information, QString::fromUtf8("Facturación cancelada"), MsgButtons(Ok),
                                 QStringLiteral("Facturacion"));
                // Cancelled before any row was added, so the invoice stands as it was.
                return;
            }
            accepted = true;
        }
    }
    // The third argument is the room left on the invoice: with a limit of 20 and 5 lines entered
    // it is 15, and with 22 entered it is 0 rather than -2.
    const QList<QVariantMap> lines = rules::WholeOrderLines(document(), orderNumber(),
                                                            std::max(0, document().params.LinesPerInvoice - lineCount()),
                                                            document().params.AllowNegativeStock, foreignCurrency(), context);
    // When true, QuantityValidate accepts a short line without asking, as the user has already
    // agreed to the whole list.
    items().shortageAccepted = accepted;
    // Clears the flag on every way out of this method, also by return or exception, so that a line
    // typed later is checked against stock again.
    struct Restore
    {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{items().shortageAccepted};
    for (const QVariantMap& line : lines) {
        // A row that is already open is used for the first line instead of adding another; after a
        // post, the next pass appends.
        if (!tblDetalle->isEditing())
            tblDetalle->append();
        // The item first: its change fills the line from the item.
        factSet(*tblDetalle, "SEQUFAC", line.value(QStringLiteral("SEQUFAC")));
        factSet(*tblDetalle, "BODEFAC", line.value(QStringLiteral("BODEFAC")));
        // Sequence and warehouse are in place before this write, since ItemValidate and ItemChange
        // find the order line by item and sequence.
        tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(line.value(QStringLiteral("CDGOINV")).toString());
        // The prepared values replace those ItemChange took from the order. The item is left out,
        // because writing it again would refill the row. The map runs in key order, so BODEFAC
        // comes before CANSFAC, whose stock check needs the warehouse.
        for (auto it = line.cbegin(); it != line.cend(); ++it)
            if (it.key() != QLatin1String("CDGOINV"))
                tblDetalle->fieldByName(it.key())->setValue(it.value());
        try {
            tblDetalle->post();
        } catch (const data::OperationAborted&) {
            // A refused row is discarded and the loop ends; the rows posted before it stay on the
            // invoice. Exceptions of other types are not caught here and leave the method.
            if (tblDetalle->isEditing())
                tblDetalle->cancel();
            return;
        }
    }
}

// Depends on the item and the warehouse of the current row of tblDetalle, so both should be set
// before the price is checked.
double TfmFactInv::lineUnitCost()
{
    return rules::UnitCostOf(document(), factText(*tblDetalle, "CDGOINV"), factText(*tblDetalle, "BODEFAC"),
                             SessionPostingContext());
}

// Leaves m_orderLines standing on the wanted line of the order; callers read its fields straight
// after a true result. With a sequence, that exact line is found even if nothing is pending on it,
// and ItemValidate makes that check itself.
bool TfmFactInv::locateOrderLine(const QString& item, const QString& sequence)
{
    // Pending units are judged on rows read anew, not on those held since an earlier lookup.
    m_orderLines->refresh();
    if (!sequence.isEmpty())
        return m_orderLines->locate(QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC"), QVariantList{orderNumber(), item, sequence});
    // Typed without its sequence: the item's first line still pending.
    m_orderLines->setFilter(QStringLiteral("NUMEPDC = :o AND CDGOINV = :i AND CAPDPDC > CADSPDC"),
                            {{QStringLiteral("o"), orderNumber()}, {QStringLiteral("i"), item}});
    m_orderLines->setFiltered(true);
    m_orderLines->refresh();
    m_orderLines->first();
    const bool found = !m_orderLines->isEmpty();
    // The line's key is kept before the filter is removed, because the refresh may lose the
    // position; the last locate then finds the same row in the unfiltered table. With sequence 1
    // fully dispatched and 2 pending, the key holds 2.
    const QVariantList key = found ? QVariantList{orderNumber(), item, factText(*m_orderLines, "SEQUPDC")} : QVariantList{};
    m_orderLines->setFiltered(false);
    m_orderLines->setFilter(QString());
    m_orderLines->refresh();
    return found && m_orderLines->locate(QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC"), key);
}

// ---------------------------------------------------------------------------
// Lines

void TfmFactInv::tblDetalleAfterOpen(data::Dataset& dataset)
{
    // The base's handler comes first, so the field handlers assigned below are the ones that stay.
    InvoiceWindow::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) { ItemValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onChange = [this](data::Field&) { ItemChange(); };
    dataset.fieldByName(QStringLiteral("BODEFAC"))->onValidate = [this](data::Field& f) { WarehouseValidate(f); };
    dataset.fieldByName(QStringLiteral("CANSFAC"))->onValidate = [this](data::Field& f) { QuantityValidate(f); };
    dataset.fieldByName(QStringLiteral("VUVTFAC"))->onValidate = [this](data::Field& f) { PriceValidate(f); };
}

// Decides whether a line may begin, from the cheapest test to the question about an own order.
// Each refusal throws OperationAborted, which stops the insert before a row exists.
void TfmFactInv::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    CheckDocumentTakesLine();
    // The limit counts the lines already there: with 20 allowed, the twentieth line can begin
    // while there are 19, and the next is refused.
    if (lineCount() >= document().params.LinesPerInvoice) {
        Dialogs::error(LineLimitMessage(document().params.LinesPerInvoice));
        throw data::OperationAborted();
    }
    // Kept from before the base's handler, because the question at the end concerns an invoice
    // that was new on entry, whatever state the header is in by then.
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    if (inserting) {
        // Repeats DateExit's test without correcting the date; here the line is just refused.
        if (!rules::DateInSessionMonth(tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate(),
                                       SessionPostingContext())) {
            Dialogs::warning(kMonthChangeMessage);
            throw data::OperationAborted();
        }
        if (!ValidateHeaderKey())
            throw data::OperationAborted();
        const QString refusal = document().CheckOrderCounter();
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            throw data::OperationAborted();
        }
    }
    // A foreign-currency line needs the rate for its price check, so a rate of 0 is refused for
    // new and stored headers alike.
    if (foreignCurrency() && factNumber(*tblMaestro, "TRM") == 0) {
        Dialogs::error(kNoExchangeRateMessage);
        throw data::OperationAborted();
    }
    // Calls TfmNotaFact's handler by name, so a version that InvoiceWindow may have would not run
    // here.
    TfmNotaFact::tblDetalleBeforeInsert(dataset);
    // An invoice that bills no order writes its own, when the user agrees.
    if (inserting && !document().ChooseOwnOrder(orderNumber()))
        throw data::OperationAborted();
}

void TfmFactInv::LineNewRecord(data::Dataset& dataset)
{
    // The date and the key come from the header as the line is written.
    factSet(dataset, "NPEDFAC", orderNumber());
    // These header values are copied into the new row; the order number is set separately above,
    // since its field has another name in the header.
    NewLineDefaults(dataset, {"CDGOCLI", "CDGORPV", "ZONAFAC"});
}

// Accepts an item in one of two ways: in an invoice that bills an order it has to be on a line of
// that order, otherwise it must exist in stock with kind "D". An empty code passes.
void TfmFactInv::ItemValidate(data::Field& field)
{
    const QString typed = field.asString().trimmed();
    if (typed.isEmpty())
        return;
    if (!document().autoOrder && !orderNumber().isEmpty()) {
        if (!locateOrderLine(typed, factText(*tblDetalle, "SEQUFAC"))) {
            Dialogs::error(QString::fromUtf8("Artículo Inexistente en el pedido"));
            throw data::OperationAborted();
        }
        // The order line may be found by its sequence and still have nothing left: 10 ordered less
        // 10 dispatched gives 0 and is refused.
        if (factNumber(*m_orderLines, "CAPDPDC") - factNumber(*m_orderLines, "CADSPDC") <= 0) {
            Dialogs::error(QString::fromUtf8("Artículo totalmente facturado"));
            throw data::OperationAborted();
        }
        return;
    }
    const StockItem item = document().stock().FindItem(typed);
    if (!item.found || item.kind != QLatin1String("D")) {
        Dialogs::error(QString::fromUtf8("Artículo Inexistente"));
        throw data::OperationAborted();
    }
}

// Fills a new row from the item and then from either the order line or the customer's price list.
// It runs after ItemValidate has accepted the code; a stored row is left as it is.
void TfmFactInv::ItemChange()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    data::Field* code = tblDetalle->fieldByName(QStringLiteral("CDGOINV"));
    const StockItem item = document().stock().FindItem(code->asString());
    if (!item.found)
        return;
    // A scan code typed becomes the item's code.
    if (item.code.trimmed() != code->asString().trimmed()) {
        // This write starts the handler a second time with the item's own code, and that run fills
        // the row. Returning here keeps this one from filling it again.
        code->setAsString(item.code.trimmed());
        return;
    }
    if (!TblArticulo->locate(QStringLiteral("CDGOINV"), item.code.trimmed()))
        return;
    factSet(*tblDetalle, "CDGOIVA", factText(*TblArticulo, "CDGOIVA"));
    factSet(*tblDetalle, "DESCFAC", factText(*TblArticulo, "DESCMIN"));
    factSet(*tblDetalle, "REFEFAC", factText(*TblArticulo, "REFEMIN"));
    // An exempt zone overrides the item's own tax mark.
    factSet(*tblDetalle, "GRAVAME", exempt() ? QStringLiteral("E") : factText(*TblArticulo, "CMGEMIN"));
    if (!document().autoOrder && !orderNumber().isEmpty()) {
        if (!locateOrderLine(item.code.trimmed(), factText(*tblDetalle, "SEQUFAC")))
            return;
        // The warehouse before the quantity, whose check needs it.
        factSet(*tblDetalle, "SEQUFAC", factText(*m_orderLines, "SEQUPDC"));
        // The price below also needs the warehouse, as its check compares against the unit cost of
        // item and warehouse.
        factSet(*tblDetalle, "BODEFAC", factText(*m_orderLines, "BODSPDC"));
        factSet(*tblDetalle, "PIVAFAC", factNumber(*m_orderLines, "PIVAPDC"));
        factSet(*tblDetalle, "VUVTFAC", factNumber(*m_orderLines, "VUNIPDC"));
        factSet(*tblDetalle, "PDESFAC", factNumber(*m_orderLines, "PODSPDC"));
        // Proposes what is still pending: 10 ordered and 4 dispatched gives 6. The write runs
        // QuantityValidate, so a stock question or refusal can come up while the item is being
        // filled in.
        factSet(*tblDetalle, "CANSFAC", factNumber(*m_orderLines, "CAPDPDC") - factNumber(*m_orderLines, "CADSPDC"));
        return;
    }
    // The month's price of the customer's price list.
    if (const QVariant price = CustomerListPrice(item.code); price.isValid())
        factSet(*tblDetalle, "VUVTFAC", price.toDouble());
    // Without an order, an exempt zone stores 0 percent in the line; otherwise the percentage is
    // that of the item. If the price list has no price, the line's price is left unchanged.
    factSet(*tblDetalle, "PIVAFAC", exempt() ? 0.0 : document().ItemVatPercent(item.code));
}

void TfmFactInv::WarehouseValidate(data::Field& field)
{
    // An empty warehouse passes here, so the field can be cleared; only a code that isn't in the
    // table is refused.
    const QString warehouse = field.asString().trimmed();
    if (warehouse.isEmpty())
        return;
    if (!TblBdgas->locate(QStringLiteral("CDGOWHS"), warehouse)) {
        Dialogs::error(QStringLiteral("Bodega Inexistente"));
        throw data::OperationAborted();
    }
}

// Checks the quantity against the stock of the row's item and warehouse, so both have to be filled
// before it. Enough stock passes, and a shortage is asked about or refused depending on
// AllowNegativeStock.
void TfmFactInv::QuantityValidate(data::Field& field)
{
    // The annulment zeroes the quantity of every stored line.
    if (document().detailEditAllowed)
        return;
    CheckItemLineQuantity(field);
    const QString item = factText(*tblDetalle, "CDGOINV");
    const InvoiceLineStock stock = rules::LineStock(document(), item, factText(*tblDetalle, "BODEFAC"), field.asFloat(),
                                                    SessionPostingContext());
    // The accepted flag is set only while btnFactPedidoClick adds its rows, after the user has
    // agreed to the list of missing items.
    if (stock.verdict == InvoiceLineStock::Enough || items().shortageAccepted)
        return;
    if (document().params.AllowNegativeStock) {
        const QString question = stock.verdict == InvoiceLineStock::Short
                                     ? QStringLiteral("Item ") + item +
                                           QStringLiteral(" Tiene Cantidad menor a la facturada\r\ndesea continuar?")
                                     : QStringLiteral("Item sin existencias en la bodega, desea continuar?");
        // The two questions have different buttons, so the answer that means going on differs too:
        // Yes for too few units, Ok for the other case. Any other answer refuses the quantity.
        const int yes = stock.verdict == InvoiceLineStock::Short ? int(Yes) : int(Ok);
        const MsgButtons buttons = stock.verdict == InvoiceLineStock::Short ? MsgButtons(Yes | No | Cancel)
                                                                            : MsgButtons(Ok | Cancel);
        if (Dialogs::message(MsgIcon::Question, question, buttons) != yes)
            throw data::OperationAborted();
        return;
    }
    // Without negative stock, neither fewer units nor a missing stock row
    // can be sold.
    Dialogs::warning(kInvoiceStockShortMessage);
    throw data::OperationAborted();
}

void TfmFactInv::PriceValidate(data::Field& field)
{
    // Prices are compared with cost only under CostControl, and not while stored lines are being
    // changed with detailEditAllowed.
    if (!document().params.CostControl || document().detailEditAllowed)
        return;
    // An empty text means the price is accepted; otherwise the text is the message shown.
    const QString refusal = rules::PriceRefusal(field.asFloat(), rate(), lineUnitCost());
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        throw data::OperationAborted();
    }
}

// Takes the base's figures and removes the VAT for an exempt zone. With subtotal 1000, discount
// 100 and VAT 171, the VAT becomes 0 and the total 900, even if the row carries a VAT percentage
// from its order.
ServiceInvoice::LineFigures TfmFactInv::LineFiguresOf(const data::Dataset& line) const
{
    ServiceInvoice::LineFigures f = InvoiceWindow::LineFiguresOf(line);
    if (exempt()) {
        f.vat = 0;
        f.total = f.subtotal - f.discount;
    }
    return f;
}

// Fills the calculated fields of a row whenever the dataset asks for them, from the same
// LineFiguresOf that knows about the exemption.
void TfmFactInv::LineCalcFields(data::Dataset& d)
{
    const ServiceInvoice::LineFigures f = LineFiguresOf(d);
    const double quantity = factNumber(d, "CANSFAC");
    // The cost of a line being entered is the month's; a stored line keeps its own.
    double cost = factNumber(d, "COSTFAC");
    // The cost is looked up only for a row that has none yet, is being edited, and belongs to a
    // finished window; other rows show what they store.
    if (cost == 0 && m_created && tblDetalle->isEditing())
        cost = lineUnitCost();
    factSet(d, "VLRBRUTO", f.subtotal);
    factSet(d, "VLRDSCTO", f.discount);
    factSet(d, "VLRIVA", f.vat);
    factSet(d, "VLRNETO", RoundToDecimals(f.total, gParams.ValueDecimals));
    factSet(d, "VLRCOSTO", cost);
    // The margin is taken on the amount after discount and before VAT. Two units at cost 30 on a
    // base of 100 give 100 - 60 = 40 percent. A total or base of 0 gives 0, which avoids dividing
    // by zero.
    const double base = f.subtotal - f.discount;
    factSet(d, "UTILIDAD",
            f.total != 0 && base != 0 ? RoundToDecimals(100.0 - quantity * cost / base * 100.0, 2) : 0.0);
}

void TfmFactInv::tblDetalleBeforePost(data::Dataset& dataset)
{
    // The line's cost as the invoice keeps it (an annulled line's is 0).
    if (!document().detailEditAllowed)
        factSet(dataset, "COSTFAC", lineUnitCost());
    // The base's handler follows, so it already finds the cost in the row.
    InvoiceWindow::tblDetalleBeforePost(dataset);
}

// ---------------------------------------------------------------------------
// Printing and serials

void TfmFactInv::tbtImprimirClick()
{
    // An empty list or an invoice not yet posted is turned away with a message before the printer
    // is touched.
    if (tblMaestro->isEmpty() || !document().IsPosted()) {
        Dialogs::message(MsgIcon::Information, kInvoiceNotPostedMessage);
        return;
    }
    printer().directPrint = QStringLiteral("0");
    InvoiceWindow::tbtImprimirClick();
}

void TfmFactInv::ToolButton2Click()
{
    // Without a current invoice there is no key to look serials up by.
    if (tblMaestro->isEmpty())
        return;
    // The invoice's three key fields select its serials, which are turned into text lines and
    // handed to the preview.
    const QStringList lines = rules::SerialListLines(rules::InvoiceSerials(
        *dmGlobal->AdsLocal(), factText(*tblMaestro, "FNTEFAC"), factText(*tblMaestro, "PREFFAC"), factText(*tblMaestro, "CBTEFAC")));
    TRptpackList::PreviewPackingList(lines);
}

// Shows the serials of the current line. The dialog comes as a reference and is not created here,
// so its values are all set from this line before it is shown.
void TfmFactInv::SpeedButton3Click()
{
    if (tblDetalle->isEmpty())
        return;
    TFmEntSerial& dialog = EntSerialDialog();
    dialog.Mode = QStringLiteral("V");
    dialog.Fecha = tblDetalle->fieldByName(QStringLiteral("FECHFAC"))->asDate();
    dialog.Pedido = factText(*tblDetalle, "NPEDFAC");
    dialog.Tercero = factText(*tblDetalle, "CDGOCLI");
    dialog.Cantidad = factNumber(*tblDetalle, "CANSFAC");
    dialog.lblCodigo->setText(factText(*tblDetalle, "CDGOINV"));
    dialog.lblDescripcion->setText(factText(*tblDetalle, "DESCFAC"));
    // The order of arguments matters: the item code stands between the prefix and the invoice
    // number, unlike in the call for the serial list above.
    dialog.ShowDocumentSerials(factText(*tblDetalle, "FNTEFAC"), factText(*tblDetalle, "PREFFAC"), factText(*tblDetalle, "CDGOINV"),
                               factText(*tblDetalle, "CBTEFAC"));
}

} // namespace zav
