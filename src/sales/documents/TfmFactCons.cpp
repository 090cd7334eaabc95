/*
 * Invoices pending consignment lines of one customer, through a header and a grid of lines bound
 * to datasets. The header gets its exit and order from a search or from a typed exit; each line
 * gets its values from one pending line kept in m_line. PickLine or ItemValidate sets m_line,
 * ItemChange copies it into the row and QuantityValidate limits the quantity by it, so m_line has
 * to be right before the item code is accepted. LineNewRecord clears it for the next row.
 */
#include "sales/documents/TfmFactCons.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/ServiceInvoice.h"

#include <QColor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace zav {

namespace consRules = ConsignmentInvoiceRules;

// Completes the window the base has already built: the grid's columns and buttons, the calculated
// fields, and the base's order box turned to the exit. It relies on the base's controls and on
// their places in the header grid.
TfmFactCons::TfmFactCons(QWidget* owner) : InvoiceWindow(owner)
{
    setObjectName(QStringLiteral("fmFactCons"));
    setWindowTitle(QString::fromUtf8("Facturación de Mercancía en consignación"));
    QryItems = makeQuery(QStringLiteral("QryItems"));
    MemDataPedido = makeQuery(QStringLiteral("MemDataPedido"));

    // The lines: what the consignment line gives (item, description,
    // reference, warehouse) is shown, not typed; then quantity, price,
    // discount and VAT, and the figures worked out from them.
    struct Column
    {
        const char* field;
        const char* title;
        bool readOnly;
    };
    for (const Column& c : {Column{"CDGOINV", "Artículo", false}, Column{"DESCFAC", "Descripción", true},
                            Column{"REFEFAC", "Referencia", true}, Column{"BODEFAC", "Bodega", true},
                            Column{"CANSFAC", "Cantidad", false}, Column{"VUVTFAC", "Valor Unitario", false},
                            Column{"PDESFAC", "% Descto.", false}, Column{"PIVAFAC", "% I.V.A.", false},
                            Column{"vlrbruto", "SubTotal", true}, Column{"vlrdscto", "Descuento", true},
                            Column{"vlriva", "Valor I.V.A.", true}, Column{"vlrneto", "TOTAL", true},
                            Column{"NOTAS", "NOTAS", true}})
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 0, c.readOnly);
    // The item (a pending line) and the price (the item's price lists) are
    // picked with the cell's button while a line is entered; the notes'
    // button, a double click or F4 there opens their editor.
    for (int i : {0, 5, 12}) {
        // column(i) is changed as a copy and handed back with setColumn. The indexes follow the
        // list above: 0 is CDGOINV, 5 is VUVTFAC and 12 is NOTAS, so a column added before them
        // shifts these numbers.
        ui::GridColumn c = dbgDetalle->column(i);
        c.button = i == 12 ? ui::GridColumn::CellButton::Ellipsis : ui::GridColumn::CellButton::EllipsisWhileInserting;
        dbgDetalle->setColumn(i, c);
    }
    // The clicked column's number is dropped because PickLine asks the grid for the selected
    // column itself, which lets the button, the double click and F4 share one path.
    connect(dbgDetalle, &ui::DBGrid::editButtonClicked, this, [this](int) { runCommand([this] { PickLine(); }); });
    connect(dbgDetalle, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (dbgDetalle->columnFieldName(index.column()) == QLatin1String("NOTAS"))
            runCommand([this] { PickLine(); });
    });
    // The grid columns above name these fields exactly, so both lists have to change together;
    // vlrcosto and Utilidad are worked out without a column here.
    for (const char* name : {"vlrbruto", "vlrdscto", "vlriva", "vlrneto", "vlrcosto", "Utilidad"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { CalcLineFigures(d); };
    tblDetalle->onNewRecord = [this](data::Dataset& d) { LineNewRecord(d); };

    // The order box of the base holds the consignment exit here, typed or
    // searched right after the customer.
    auto* grid = static_cast<QGridLayout*>(pnlCabecera->layout());
    dedOrderNo->setDataField(QStringLiteral("SAL_CONS"));
    dedOrderNo->setControlReadOnly(false);
    dedOrderNo->setFocusPolicy(Qt::StrongFocus);
    dedOrderNo->setUpperCase(true);
    // The caption is looked up by its place, row 2 and column 0 of the base's header grid. If
    // nothing or something other than a label stands there, the text is simply left alone.
    if (QLayoutItem* caption = grid->itemAtPosition(2, 0); caption && caption->widget())
        if (auto* label = qobject_cast<QLabel*>(caption->widget()))
            label->setText(QStringLiteral("Salida No."));
    sbSrchCons = HeaderButton("sbSrchCons", QString::fromUtf8("Buscar Salida en Consignación"), [this] { sbSrchConsClick(); });
    grid->addWidget(sbSrchCons, 2, 2);

    buildConceptsPage();
    afterCustomer = dedOrderNo;
}

TfmFactCons::~TfmFactCons() = default;

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<SalesDocument> TfmFactCons::MakeDocument(const SalesDocumentTables& tables)
{
    // The rest of the window reaches this object through the base's document().
    return std::make_unique<ConsignmentInvoice>(dmGlobal->AdsLocal(), tables);
}

void TfmFactCons::ApplyPeriodFilter()
{
    // The session period's invoices that carry a consignment exit.
    tblMaestro->setFilter(QStringLiteral("FECHFAC >= :desde AND FECHFAC <= :hasta AND SAL_CONS <> ''"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    // Both ends of the period count: an invoice dated exactly on PeriodStart or PeriodEnd is
    // listed.
    tblMaestro->setFiltered(true);
}

// ---------------------------------------------------------------------------
// Header

void TfmFactCons::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // The base's handler goes first, and this window's labels and field handlers are put on top of
    // what it leaves.
    InvoiceWindow::tblMaestroAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("SAL_CONS"))->setDisplayLabel(QStringLiteral("Salida"));
    for (const char* required : {"FNTEFAC", "CDGOCLI", "FECHFAC", "CDGORPV", "ZONAFAC", "CDGOLIN", "SAL_CONS"})
        dataset.fieldByName(QString::fromLatin1(required))->setConstraintErrorMessage(QStringLiteral("R"));
    // ExitChange answers a change of the field from whatever source, typed or written by
    // FillHeader, which is why it has to tell the two apart.
    ChainFieldChange(dataset, "SAL_CONS", [this] { ExitChange(); });
}

void TfmFactCons::tblMaestroNewRecord(data::Dataset& dataset)
{
    InvoiceWindow::tblMaestroNewRecord(dataset);
    // Both queries hold pending lines of the previous invoice's customer; closing them keeps those
    // rows from lasting into the new invoice.
    QryItems->close();
    MemDataPedido->close();
}

void TfmFactCons::dtsMaestroStateChange()
{
    InvoiceWindow::dtsMaestroStateChange();
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    // The exit can be chosen only while the header is new. In browse or edit the button is off and
    // the box read-only, so a stored invoice keeps the exit its lines were entered under.
    sbSrchCons->setEnabled(inserting);
    dedOrderNo->setControlReadOnly(!inserting);
}

// ---------------------------------------------------------------------------
// The exit and the pick list

void TfmFactCons::sbSrchConsClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    // The pending lines are asked for by customer, so without one there is nothing to search.
    if (factText(*tblMaestro, "CDGOCLI").isEmpty()) {
        Dialogs::error(kConsignmentInvoiceNoCustomerMessage);
        return;
    }
    consRules::PreparePendingQuery(*QryItems, factText(*tblMaestro, "CDGOCLI"));
    QryItems->open();
    // Leaving the dialog without OK, or accepting it over an empty list, ends here with the header
    // untouched; with no rows there would be no current line to read below.
    if (SearchDialog().SearchQueryByColumns(
            nullptr, QryItems,
            {QStringLiteral("Docto"), QStringLiteral("Cdgo"), QStringLiteral("Item"), QStringLiteral("CPend")},
            {QStringLiteral("Salida #"), QStringLiteral("C. Item"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            kConsignmentPickCaption + factText(*tblMaestro, "Cliente"), {true, true, true, false},
            QColor(255, 255, 225), Qt::blue) != TfmSrchDlg::mrOk ||
        QryItems->isEmpty())
        return;
    // The query's current row, the one chosen in the dialog, becomes a pending line and then the
    // header values taken from it.
    FillHeader(consRules::HeaderValuesOf(consRules::PendingLineOf(*QryItems)));
    dedOrderNo->setFocus();
}

void TfmFactCons::ExitChange()
{
    // A header being filled already brings its order along with the exit, so the lookup below is
    // only for an exit the user typed into a new invoice.
    if (fillingHeader() || tblMaestro->state() != data::DatasetState::Insert)
        return;
    // An exit typed: its order from the customer's pending lines, as the
    // search gives it; the pick list offers every pending line of the
    // customer either way.
    const QString exit = factText(*tblMaestro, "SAL_CONS");
    if (exit.isEmpty() || factText(*tblMaestro, "CDGOCLI").isEmpty())
        return;
    // The first pending line with the typed exit decides. With lines (A1, order 10) and (A1, order
    // 11), typing A1 puts 10 into PEDIPDC. An exit without pending lines leaves the order as it
    // was and shows no message.
    for (const consRules::PendingConsignmentLine& l :
         consRules::PendingConsignmentLines(*dmGlobal->AdsLocal(), factText(*tblMaestro, "CDGOCLI"))) {
        if (l.exit != exit)
            continue;
        FillHeader({{QStringLiteral("PEDIPDC"), l.order}});
        return;
    }
}

// Works by the selected column and only on a line being entered: notes open their editor, the
// price column offers prices and the item column offers pending lines. In any other column it does
// nothing.
void TfmFactCons::PickLine()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString field = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
    if (field == QLatin1String("NOTAS")) {
        // What is typed in the cell is submitted before the editor opens on the same record.
        dbgDetalle->submitCell();
        EditLineNotes();
        return;
    }
    if (field == QLatin1String("VUVTFAC")) {
        PickPrice();
        return;
    }
    if (field != QLatin1String("CDGOINV"))
        return;
    // Every pending line of the customer, of any exit, as it stands now: a
    // line given back is offered again, one taken whole no longer, one
    // taken in part with what it has left.
    consRules::PreparePendingQuery(*MemDataPedido, factText(*tblMaestro, "CDGOCLI"));
    MemDataPedido->open();
    if (SearchDialog().SearchQueryByColumns(
            nullptr, MemDataPedido,
            {QStringLiteral("Docto"), QStringLiteral("Cdgo"), QStringLiteral("Item"), QStringLiteral("Pedida"),
             QStringLiteral("CPend")},
            {QStringLiteral("Salida #"), QStringLiteral("C. Item"), QString::fromUtf8("Descripción"),
             QStringLiteral("Can. Pedida"), QStringLiteral("Can. Pendiente")},
            kConsignmentPickCaption + factText(*tblMaestro, "Cliente"), {true, true, true, false, false},
            QColor(255, 255, 225), Qt::blue) != TfmSrchDlg::mrOk ||
        MemDataPedido->isEmpty())
        return;
    // The pending line and the flag are stored before the item is written below, because that
    // write runs ItemValidate and ItemChange, which both work from them.
    m_line = consRules::PendingLineOf(*MemDataPedido);
    FPickedLine = true;
    factSet(*tblDetalle, "SEQUFAC", m_line.sequence);
    factSet(*tblDetalle, "NPEDFAC", m_line.order);
    // Written last on purpose: with the flag set and the same item in m_line, ItemValidate keeps
    // the picked line. Otherwise it would search by item and could settle on another exit's line.
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(m_line.item);
}

// ---------------------------------------------------------------------------
// Lines

void TfmFactCons::tblDetalleAfterOpen(data::Dataset& dataset)
{
    InvoiceWindow::tblDetalleAfterOpen(dataset);
    // Validation can still refuse the value by throwing, while the change handler fills the row
    // from the pending line that the validation settled.
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) { ItemValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onChange = [this](data::Field&) { ItemChange(); };
    dataset.fieldByName(QStringLiteral("CANSFAC"))->onValidate = [this](data::Field& f) { QuantityValidate(f); };
    WatchLineFigures(dataset);
}

// Settles which pending line the row takes. A line picked from the list is kept as long as its
// item matches the typed one; any other code is searched among the customer's pending lines. An
// empty code passes and leaves m_line as it was.
void TfmFactCons::ItemValidate(data::Field& field)
{
    const QString item = field.asString().trimmed();
    if (item.isEmpty())
        return;
    if (!FPickedLine || m_line.item != item) {
        // Typed: the customer's pending line of the item (its sequence
        // when the line names one).
        FPickedLine = false;
        const consRules::FoundPendingLine found =
            consRules::FindPendingLine(*dmGlobal->AdsLocal(), factText(*tblMaestro, "CDGOCLI"),
                                       factText(*tblDetalle, "NPEDFAC"), item, factText(*tblDetalle, "SEQUFAC"));
        if (!found.found) {
            Dialogs::error(kConsignmentInvoiceNotPendingMessage);
            throw data::OperationAborted();
        }
        m_line = found.line;
    }
    // Applies to picked and typed lines alike: a line with 0 units left is refused before any of
    // its values reach the row.
    if (m_line.pending <= 0) {
        Dialogs::error(kConsignmentInvoiceBilledMessage);
        throw data::OperationAborted();
    }
}

void TfmFactCons::ItemChange()
{
    // The comparison also covers an item that was emptied: validation lets it pass without
    // touching m_line, and the values of the earlier item must not be copied to it.
    if (tblDetalle->state() != data::DatasetState::Insert || m_line.item != factText(*tblDetalle, "CDGOINV"))
        return;
    // The line takes the consignment line's units, price and unit cost.
    const QVariantMap values = consRules::LineValuesOf(m_line, gParams.ValueDecimals);
    // CDGOINV is skipped because writing it here would start its validation and this handler again
    // from within.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key() != QLatin1String("CDGOINV"))
            factSet(*tblDetalle, it.key().toLatin1().constData(), it.value());
}

// With 5 units pending, 5 is accepted and 5.01 refused; the small tolerance lets through a
// difference that comes only from floating-point arithmetic. The limit is that of m_line, so the
// item has to be settled before the quantity. When detailEditAllowed is set, no check is made.
void TfmFactCons::QuantityValidate(data::Field& field)
{
    if (document().detailEditAllowed)
        return;
    CheckItemLineQuantity(field);
    // No more than the consignment line holds pending.
    if (field.asFloat() <= m_line.pending + 0.0000001)
        return;
    Dialogs::error(kConsignmentInvoicePendingMessage);
    throw data::OperationAborted();
}

void TfmFactCons::LineNewRecord(data::Dataset& dataset)
{
    NewLineDefaults(dataset, {"CDGOCLI", "CDGORPV", "ZONAFAC", "FECHFAC", "SAL_CONS"});
    // The picked line belongs to one row only. Without this reset, the next row would begin with
    // the pending units and the item of the one before.
    FPickedLine = false;
    m_line = {};
}

bool TfmFactCons::FormKeyDown(QKeyEvent* event)
{
    // F4 in the exit box and in the lines is offered to the shared helper first; a key it doesn't
    // take goes on to the base.
    if (PendingLinesKey(event, dedOrderNo, sbSrchCons, [this] { sbSrchConsClick(); }, [this] { PickLine(); }))
        return true;
    return InvoiceWindow::FormKeyDown(event);
}

} // namespace zav
