/*
 * Bills a customer's pending remission lines, either line by line or a whole remission at once.
 * The header's customer and date select the pending rows into QryItems; a remission searched or
 * typed there fills the header, and lines are then chosen from the same rows. Every route to a
 * line writes NUMREMI and SEQUFAC before CDGOINV, because the item's validation finds the pending
 * row by all three and the item's change then copies that row into the line. QryItems is shared by
 * these steps and its current row is passed between them, so reopening it loses the position.
 * FLineAccepted carries the answer about a repeated item from the key press to the line's post.
 */
#include "sales/documents/TfmFactRemision.h"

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
#include "sales/rules/RemissionInvoice.h"
#include "sales/rules/ServiceInvoice.h"

#include <QColor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace zav {

namespace remissionRules = RemissionInvoiceRules;

namespace {

// Ends in a space because the customer's name is appended to it for the title of both searches.
const QString kRemissionPickCaption = QString::fromUtf8("Mercancía remisionada cliente : ");

} // namespace

// The grid, tables, data source and header panel used here belong to the base, whose constructor
// has to run first.
TfmFactRemision::TfmFactRemision(QWidget* owner) : InvoiceWindow(owner)
{
    setObjectName(QStringLiteral("fmFactRemision"));
    setWindowTitle(QString::fromUtf8("Facturación Mercancia Remisionada"));
    // Nothing is copied from the customer (the remission gives zone,
    // representative and shipping), and an overdue customer sends the focus
    // back to the box, with no authorisation asked.
    copiesCustomerDefaults = false;
    askAuthorisation = false;
    // One query serves the searches, the validations and the line fill, so whoever opens it last
    // decides which rows and which current row the others see.
    QryItems = makeQuery(QStringLiteral("QryItems"));

    // The lines: what the remission line gives (item, description,
    // reference, warehouse) is shown, not typed; then quantity, price,
    // discount and VAT, and the figures worked out from them.
    struct Column
    {
        const char* field;
        const char* title;
        bool readOnly;
    };
    // The order counts: the item must stay in column 0, which gets the button below and receives
    // the focus when a repeated item is declined.
    for (const Column& c : {Column{"CDGOINV", "Artículo", true}, Column{"DESCFAC", "Descripción", true},
                            Column{"REFEFAC", "Referencia", true}, Column{"BODEFAC", "Bodega", true},
                            Column{"CANSFAC", "Cantidad", false}, Column{"VUVTFAC", "Valor Unitario", false},
                            Column{"PDESFAC", "% Descto.", false}, Column{"PIVAFAC", "% I.V.A.", false},
                            Column{"vlrbruto", "SubTotal", true}, Column{"vlrdscto", "Descuento", true},
                            Column{"vlriva", "Valor I.V.A.", true}, Column{"vlrneto", "TOTAL", true}})
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 0, c.readOnly);
    {
        // column() is taken into a local copy, so the button appears on the grid once setColumn
        // puts the copy back.
        ui::GridColumn item = dbgDetalle->column(0);
        item.button = ui::GridColumn::CellButton::EllipsisWhileInserting;
        dbgDetalle->setColumn(0, item);
    }
    // The column index is ignored, as PickLine tests the selected column itself and is also
    // reached from the keyboard.
    connect(dbgDetalle, &ui::DBGrid::editButtonClicked, this, [this](int) { runCommand([this] { PickLine(); }); });
    // The lower-case columns of the grid are these calculated fields; vlrcosto and Utilidad are
    // worked out with them but get no column.
    for (const char* name : {"vlrbruto", "vlrdscto", "vlriva", "vlrneto", "vlrcosto", "Utilidad"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { CalcLineFigures(d); };
    tblDetalle->onNewRecord = [this](data::Dataset& d) { LineNewRecord(d); };

    // The remission billed, its search and the whole-remission fill.
    auto* grid = static_cast<QGridLayout*>(pnlCabecera->layout());
    dedRemision = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NUMREMI"), QStringLiteral("dedRemision"), pnlCabecera);
    dedRemision->setUpperCase(true);
    sbSrchRemi = HeaderButton("sbSrchRemi", QString::fromUtf8("Buscar Remisión"), [this] { sbSrchRemiClick(); });
    sbFacPdc = HeaderButton("sbFacPdc", QString::fromUtf8("Facturar Remisión"), [this] { sbFacPdcClick(); },
                            QString::fromUtf8("Facturar Remisión"));
    // On the customer's row: the keyboard walks the header as it reads, and
    // the remission is chosen right after the customer.
    grid->addWidget(new QLabel(QString::fromUtf8("Remisión No. "), pnlCabecera), 1, 8);
    grid->addWidget(dedRemision, 1, 9);
    grid->addWidget(sbSrchRemi, 1, 10);
    // rowCount() is the first row beyond those in use, so the button goes on a new row under the
    // header, two columns wide.
    grid->addWidget(sbFacPdc, grid->rowCount(), 8, 1, 2);

    buildConceptsPage();
}

TfmFactRemision::~TfmFactRemision() = default;

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<SalesDocument> TfmFactRemision::MakeDocument(const SalesDocumentTables& tables)
{
    return std::make_unique<RemissionInvoice>(dmGlobal->AdsLocal(), tables);
}

void TfmFactRemision::FormCreate()
{
    // Both flags are set before the base's FormCreate, so whatever that call sets off already
    // finds them with a value.
    FLineAccepted = true;
    FWholeRemissionFill = false;
    InvoiceWindow::FormCreate();
}

// Both ends of the period are included.
void TfmFactRemision::ApplyPeriodFilter()
{
    // The session period's invoices that bill a remission.
    tblMaestro->setFilter(QStringLiteral("FECHFAC >= :desde AND FECHFAC <= :hasta AND NUMREMI <> ''"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    tblMaestro->setFiltered(true);
}

// ---------------------------------------------------------------------------
// Header

void TfmFactRemision::tblMaestroAfterOpen(data::Dataset& dataset)
{
    InvoiceWindow::tblMaestroAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("NUMREMI"))->setDisplayLabel(QString::fromUtf8("Remisión"));
    for (const char* required : {"FNTEFAC", "CDGOCLI", "FECHFAC", "CDGORPV", "ZONAFAC", "CDGOLIN", "NUMREMI"})
        dataset.fieldByName(QString::fromLatin1(required))->setConstraintErrorMessage(QStringLiteral("R"));
    ChainFieldChange(dataset, "NUMREMI", [this] {
        RemissionChange();
        // "Facturar Remisión" only while a header with a remission is inserted.
        sbFacPdc->setEnabled(tblMaestro->state() == data::DatasetState::Insert &&
                             !factText(*tblMaestro, "NUMREMI").isEmpty());
    });
}

void TfmFactRemision::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    InvoiceWindow::tblMaestroBeforeInsert(dataset);
    // When a header is being restored the flags keep their values, so an unanswered or declined
    // repeated item is not accepted by the restore.
    if (restoringHeader())
        return;
    FWholeRemissionFill = false;
    FLineAccepted = true;
}

void TfmFactRemision::tblMaestroNewRecord(data::Dataset& dataset)
{
    InvoiceWindow::tblMaestroNewRecord(dataset);
    // The rows open until now belong to the previous header's customer and date; openPending reads
    // them afresh once the new header has its own.
    QryItems->close();
}

QDate TfmFactRemision::NewInvoiceDate() const
{
    // The date comes from the rule service invoices use, given today and the two ends of the
    // session period.
    return ServiceInvoice::DefaultDate(QDate::currentDate(), gParams.PeriodStart, gParams.PeriodEnd);
}

void TfmFactRemision::dtsMaestroStateChange()
{
    InvoiceWindow::dtsMaestroStateChange();
    // sbSrchRemiClick tests the same state again, because FormKeyDown can also lead to it.
    sbSrchRemi->setEnabled(tblMaestro->state() == data::DatasetState::Insert);
}

// Covers what the NUMREMI change handler does not see, such as moving to another invoice. A closed
// table has no field to read, hence the early return.
void TfmFactRemision::dtsMaestroDataChange()
{
    InvoiceWindow::dtsMaestroDataChange();
    if (!tblMaestro->active())
        return;
    sbFacPdc->setEnabled(tblMaestro->state() == data::DatasetState::Insert &&
                         !factText(*tblMaestro, "NUMREMI").isEmpty());
}

// ---------------------------------------------------------------------------
// The remission

void TfmFactRemision::openPending()
{
    // Prepared again on every call, so a customer or date changed in the header takes effect at
    // the next search or validation. Any row located before is lost.
    remissionRules::PreparePendingQuery(*QryItems, factText(*tblMaestro, "CDGOCLI"),
                               tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate());
    QryItems->open();
}

// On success QryItems is left on the matching row, which callers go on to read for its pending
// quantity or its values. The joined remission is split into source, prefix and number to match
// the query's separate columns.
bool TfmFactRemision::locatePending(const QString& remission, const QString& item, const QString& sequence)
{
    openPending();
    const remissionRules::RemissionKey key = remissionRules::RemissionKey::split(remission);
    QVariantList values{key.source, key.prefix, key.number, item.trimmed()};
    QString fields = QStringLiteral("FUENTE;PREFIJO;CBNTE;Item");
    // The sequence separates two lines of a remission with the same item. Given " 3 ", the search
    // uses five fields with "3" last; given blanks, it uses four and any line of that item may
    // match.
    if (!sequence.trimmed().isEmpty()) {
        fields += QStringLiteral(";secuencia");
        values << sequence.trimmed();
    }
    return QryItems->locate(fields, values);
}

void TfmFactRemision::sbSrchRemiClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    // The pending rows are those of one customer, so without one there is nothing to list.
    if (factText(*tblMaestro, "CDGOCLI").isEmpty()) {
        Dialogs::error(kRemissionInvoiceNoCustomerMessage);
        return;
    }
    openPending();
    // The dialog works on QryItems itself, so the row chosen is its current row afterwards.
    // Accepting an empty list is treated as a cancel, since no row could be read.
    if (SearchDialog().SearchQueryByColumns(
            nullptr, QryItems,
            {QStringLiteral("Remision"), QStringLiteral("Fecha"), QStringLiteral("Item"), QStringLiteral("Descr"),
             QStringLiteral("Cant")},
            {QString::fromUtf8("Remisión #"), QStringLiteral("Fecha"), QStringLiteral("Item"),
             QString::fromUtf8("Descripción"), QStringLiteral("Cantidad")},
            kRemissionPickCaption + factText(*tblMaestro, "Cliente"), {true, false, true, true, false},
            QColor(255, 255, 225), Qt::blue) != TfmSrchDlg::mrOk ||
        QryItems->isEmpty())
        return;
    FillHeader(remissionRules::HeaderValuesOf(remissionRules::PendingLineOf(*QryItems)));
    dedRemision->setFocus();
}

void TfmFactRemision::RemissionChange()
{
    // FillHeader writes header fields; without the fillingHeader() test, a write to NUMREMI would
    // come back here and start the fill again.
    if (fillingHeader() || tblMaestro->state() != data::DatasetState::Insert)
        return;
    // A remission typed: its data from the customer's pending lines, as
    // the search gives it.
    const QString remission = factText(*tblMaestro, "NUMREMI");
    if (remission.isEmpty() || factText(*tblMaestro, "CDGOCLI").isEmpty())
        return;
    openPending();
    const remissionRules::RemissionKey key = remissionRules::RemissionKey::split(remission);
    // A number that is not among the customer's pending rows fills nothing and gives no message
    // here; the item's validation refuses it later. Any line of the remission serves, as only
    // header values are taken.
    if (!QryItems->locate(QStringLiteral("FUENTE;PREFIJO;CBNTE"), QVariantList{key.source, key.prefix, key.number}))
        return;
    // NUMREMI is named apart because it is the field just typed, whose change is still being
    // handled.
    FillHeader(remissionRules::HeaderValuesOf(remissionRules::PendingLineOf(*QryItems)), {QStringLiteral("NUMREMI")});
}

// Stores the remission's lines one at a time, each through the same validation and post as a line
// typed by hand. If the second of three is refused at its post, the first stays stored, the second
// stays open and the third is not tried.
void TfmFactRemision::sbFacPdcClick()
{
    const QString remission = factText(*tblMaestro, "NUMREMI");
    if (tblMaestro->state() != data::DatasetState::Insert || remission.isEmpty())
        return;
    if (Dialogs::message(MsgIcon::Question, kRemissionInvoiceWholeQuestion, MsgButtons(Ok | Cancel)) != Ok)
        return;
    FWholeRemissionFill = true;
    // A "no" left over from an earlier repeated item would make tblDetalleBeforePost abort the
    // first line silently.
    FLineAccepted = true;
    const remissionRules::WholeRemission whole =
        remissionRules::WholeRemissionLines(*dmGlobal->AdsLocal(), remissionRules::RemissionKey::split(remission),
                                   factText(*tblMaestro, "CDGOCLI"),
                                   tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate());
    for (const QVariantMap& line : whole.lines) {
        // A line already being entered takes the first remission line; after each post the next
        // one is appended.
        if (!tblDetalle->isEditing())
            tblDetalle->append();
        // The remission line first: the item's change fills the line from it.
        factSet(*tblDetalle, "NUMREMI", line.value(QStringLiteral("NUMREMI")));
        // Needed before the item as well, since ItemValidate hands it to locatePending to find the
        // exact line.
        factSet(*tblDetalle, "SEQUFAC", line.value(QStringLiteral("SEQUFAC")));
        // This assignment runs ItemValidate and then ItemChange, which bring in the rest of the
        // line.
        tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(line.value(QStringLiteral("CDGOINV")).toString());
        try {
            tblDetalle->post();
        } catch (const data::OperationAborted&) {
            // The refused line stays being entered, told.
            return;
        }
    }
    // Told last, after the lines that could be billed have been stored.
    if (!whole.refusal.isEmpty())
        Dialogs::error(whole.refusal);
}

void TfmFactRemision::PickLine()
{
    // The item can be picked in a new line only, and from its own column; elsewhere the request is
    // ignored.
    if (tblDetalle->state() != data::DatasetState::Insert ||
        dbgDetalle->columnFieldName(dbgDetalle->selectedIndex()) != QLatin1String("CDGOINV"))
        return;
    // Lines may come from any pending remission of the customer.
    openPending();
    if (SearchDialog().SearchQueryByColumns(
            nullptr, QryItems,
            {QStringLiteral("Remision"), QStringLiteral("Item"), QStringLiteral("Descr"), QStringLiteral("Cant")},
            {QStringLiteral("Remision #"), QStringLiteral("Item"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            kRemissionPickCaption + factText(*tblMaestro, "Cliente"), {true, true, true, false}, QColor(255, 255, 225),
            Qt::blue) != TfmSrchDlg::mrOk ||
        QryItems->isEmpty())
        return;
    // Taken as a value before the line is written: setting CDGOINV below makes ItemValidate reopen
    // QryItems, and the chosen row would no longer be there to read.
    const remissionRules::PendingRemissionLine chosen = remissionRules::PendingLineOf(*QryItems);
    factSet(*tblDetalle, "NUMREMI", chosen.remission.joined());
    factSet(*tblDetalle, "SEQUFAC", chosen.sequence);
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(chosen.item);
}

// ---------------------------------------------------------------------------
// Lines

void TfmFactRemision::tblDetalleAfterOpen(data::Dataset& dataset)
{
    InvoiceWindow::tblDetalleAfterOpen(dataset);
    // Set after the base's own opening, so these handlers are the ones in force on the item and
    // quantity fields.
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) { ItemValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onChange = [this](data::Field&) { ItemChange(); };
    dataset.fieldByName(QStringLiteral("CANSFAC"))->onValidate = [this](data::Field& f) { QuantityValidate(f); };
    WatchLineFigures(dataset);
}

void TfmFactRemision::ItemValidate(data::Field& field)
{
    const QString item = field.asString().trimmed();
    if (item.isEmpty())
        return;
    // Searched with the line's own remission, not the header's, as lines may come from several.
    // The abort exception stops the item from being accepted, so ItemChange does not run for it.
    if (!locatePending(factText(*tblDetalle, "NUMREMI"), item, factText(*tblDetalle, "SEQUFAC"))) {
        Dialogs::error(kRemissionInvoiceNotPendingMessage);
        throw data::OperationAborted();
    }
    if (factNumber(*QryItems, "Cant") <= 0) {
        Dialogs::error(kRemissionInvoiceBilledMessage);
        throw data::OperationAborted();
    }
}

void TfmFactRemision::ItemChange()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    // The validation left the pending row of the line current.
    const QVariantMap values = remissionRules::LineValuesOf(remissionRules::PendingLineOf(*QryItems));
    // An emptied item passes the validation without locating anything, so the current row may be
    // another item's; copying it would fill the line with the wrong data.
    if (values.value(QStringLiteral("CDGOINV")).toString() != factText(*tblDetalle, "CDGOINV"))
        return;
    // CDGOINV is skipped because writing it here would set off its validation and change again.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key() != QLatin1String("CDGOINV"))
            factSet(*tblDetalle, it.key().toLatin1().constData(), it.value());
}

// Looks the row up again, since QryItems may have moved since the item was entered. With 10
// pending, 4 or 10 pass and 11 is refused; a line no longer found among the pending rows gets the
// same refusal. Lines without an item, or a document with detailEditAllowed set, are not checked.
void TfmFactRemision::QuantityValidate(data::Field& field)
{
    if (document().detailEditAllowed || factText(*tblDetalle, "CDGOINV").isEmpty())
        return;
    // A remission line may be invoiced in parts, never beyond what it has
    // pending.
    if (locatePending(factText(*tblDetalle, "NUMREMI"), factText(*tblDetalle, "CDGOINV"),
                      factText(*tblDetalle, "SEQUFAC")) &&
        field.asFloat() <= factNumber(*QryItems, "Cant"))
        return;
    Dialogs::error(kRemissionInvoicePendingMessage);
    throw data::OperationAborted();
}

void TfmFactRemision::LineNewRecord(data::Dataset& dataset)
{
    // The date and the key come from the header as the line is written.
    factSet(dataset, "NPEDFAC", factText(*tblMaestro, "PEDIPDC"));
    // The header's remission is the new line's starting value; PickLine overwrites it when the
    // line chosen comes from another one.
    NewLineDefaults(dataset, {"CDGOCLI", "CDGORPV", "ZONAFAC", "FECHFAC", "NUMREMI"}, false);
}

// Returns true when the key is consumed. Keys that carry no text, such as arrows, leave the
// earlier answer standing.
bool TfmFactRemision::dbgDetalleKeyPress(QKeyEvent* event)
{
    // A key in the reference column of a line whose item the invoice
    // bills from the same remission already asks whether it goes again; a
    // key anywhere else (or nothing repeated) lets the line be stored.
    if (!event->text().isEmpty() && tblDetalle->state() == data::DatasetState::Insert) {
        const QString item = factText(*tblDetalle, "CDGOINV");
        const bool reference = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex()) == QLatin1String("REFEFAC");
        // The invoice's lines are looked up only after the two cheap tests. The invoice number is
        // padded with zeros to six characters for the lookup, so "45" is searched as "000045".
        if (!reference || item.isEmpty() ||
            !remissionRules::ItemOnInvoice(*dmGlobal->AdsLocal(), factText(*tblMaestro, "FNTEFAC"),
                                  factText(*tblMaestro, "PREFFAC"),
                                  factText(*tblMaestro, "CBTEFAC").rightJustified(6, QLatin1Char('0')), item,
                                  factText(*tblMaestro, "NUMREMI"))) {
            FLineAccepted = true;
        } else if (Dialogs::message(MsgIcon::Question, kRemissionInvoiceRepeatedQuestion, MsgButtons(No | Ok)) == No) {
            // Declining puts the user back on the item column to choose another. The line cannot
            // be stored until a later key with text sets FLineAccepted again.
            dbgDetalle->setSelectedIndex(0);
            dbgDetalle->setFocus();
            FLineAccepted = false;
            return true;
        }
    }
    return InvoiceWindow::dbgDetalleKeyPress(event);
}

void TfmFactRemision::tblDetalleBeforePost(data::Dataset& dataset)
{
    // Refused silently: the user answered that the item does not go again.
    if (!FLineAccepted)
        throw data::OperationAborted();
    // The base's checks run only for an accepted line, so a declined one brings up none of their
    // messages.
    InvoiceWindow::tblDetalleBeforePost(dataset);
}

bool TfmFactRemision::FormKeyDown(QKeyEvent* event)
{
    // The pending pickers get the key first: the remission search for the header box, PickLine for
    // the lines. What they do not take goes on to the base window.
    if (PendingLinesKey(event, dedRemision, sbSrchRemi, [this] { sbSrchRemiClick(); }, [this] { PickLine(); }))
        return true;
    return InvoiceWindow::FormKeyDown(event);
}

} // namespace zav
