/*
 * Takes an invoice from a new header, through its lines, to one confirmed posting, checking each
 * step before it is stored. The dataset events enter here; the handlers add their work to the base
 * window's, take the rules from the invoice core, and refuse by showing a message and throwing
 * OperationAborted. The header's field checks are hooked when its table opens. A line's amounts
 * come from LineFiguresOf, both while it is typed and again just before it is stored. SaveInvoice
 * needs a header already stored, and leaves its outcome in m_posted.
 */
#include "sales/documents/InvoiceWindow.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/TFmAutorizacion.h"
#include "sales/rules/CustomerChecks.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesInvoice.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace zav {

namespace {

// The lead of the invoices of goods.
const QString kGoodsLead = QStringLiteral("Valor en venta de los siguientes articulos :");

} // namespace

// Only widget and index settings belong here. ApplyPeriodFilter is pure virtual, so it cannot be
// called while this constructor runs and waits for FormCreate.
InvoiceWindow::InvoiceWindow(QWidget* owner) : TfmNotaFact(owner)
{
    tblMaestro->setIndexName(QStringLiteral("CBTEFAC"));
    ToolButton1->setToolTip(QStringLiteral("Anular Documento"));
    tbtImprimir->setToolTip(QStringLiteral("Imprimir Factura"));
    // Both boxes report their focus changes to eventFilter; without these two lines the payment
    // list would not refresh and the overdue check would not run.
    dedCust->installEventFilter(this);
    dblcbPago->installEventFilter(this);
}

// The cast is unchecked, so a descendant must hold a SalesInvoice, or a class derived from it, as
// its document.
SalesInvoice& InvoiceWindow::invoice() const
{
    return static_cast<SalesInvoice&>(document());
}

// ---------------------------------------------------------------------------
// Opening

void InvoiceWindow::FormCreate()
{
    // The parameters are read before anything else is touched, so a failure leaves by the
    // exception with no filter set and m_created still false.
    ParametrosFact params;
    if (!ReadInvoicingParameters(params, gParams.WorkPath)) {
        Dialogs::error(kInvoicingSetupMessage);
        throw data::OperationAborted();
    }
    // Limits the sources offered to class 8, the same class SourceValidate asks of a typed one.
    TblFuentes->setFilter(QStringLiteral("CLASFTE = 8"));
    TblFuentes->setFiltered(true);
    m_posted = false;
    FDocumentNumber.clear();
    ApplyPeriodFilter();
    TfmNotaFact::FormCreate();
    document().params = params;
    document().autoOrder = false;
    // The limit's refusal writes the credit left as the window shows values.
    invoice().formatValue = [](double v) { return report::DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    pgcDetalle->setCurrentWidget(tbsArticulos);
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsCartera), false);
    // Set only after the base has finished its own creation: UpdateControlStates tests it before
    // it counts lines, so an earlier call does not reach them.
    m_created = true;
    LoadDocumentTotals();
}

void InvoiceWindow::UpdateControlStates()
{
    TfmNotaFact::UpdateControlStates();
    // The invoice being entered is saved from browse: its header was
    // written with its first line.
    if (m_created && lineCount() > 0 && newInvoice())
        mniGrabar->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Header

void InvoiceWindow::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // The two switches are read here, when the table opens. A descendant must set checksDate and
    // copiesCustomerDefaults before that; changing them later does not add or remove a handler.
    TfmNotaFact::tblMaestroAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("FNTEFAC"))->onValidate = [this](data::Field& f) { SourceValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) { CustomerValidate(f); };
    if (checksDate)
        dataset.fieldByName(QStringLiteral("FECHFAC"))->onValidate = [this](data::Field& f) { DateValidate(f); };
    if (copiesCustomerDefaults)
        ChainFieldChange(dataset, "CDGOCLI", [this] { CustomerChange(); });
}

void InvoiceWindow::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforeInsert(dataset);
    // A line's unit that failed brings back the header as typed: the
    // invoice being entered goes on as it was.
    if (restoringHeader())
        return;
    ApplyPeriodFilter();
    // The read-only mark stays on the field, not on the record: editing a stored invoice locks
    // customer, date and payment form through tblMaestroBeforeEdit, and the next new invoice would
    // find them locked without this loop.
    for (const char* f : {"CDGOCLI", "FECHFAC", "CDGOLIN", "FNTEFAC"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setReadOnly(false);
    document().autoOrder = false;
    m_posted = false;
    FDocumentNumber.clear();
}

void InvoiceWindow::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroNewRecord(dataset);
    // A restored header already holds what the user typed; going on would overwrite its date and
    // set its totals back to zero.
    if (restoringHeader())
        return;
    factSet(dataset, "FECHFAC", NewInvoiceDate());
    for (const char* f : {"SUBTFAC", "VTDSFAC", "VTIVFAC", "COSTFAC", "PESO", "UTILITY"})
        factSet(dataset, f, 0.0);
    // On no dispatch yet.
    factSet(dataset, "FMENPDC", QStringLiteral("0"));
    factSet(dataset, "FFISCAL", gParams.MachineCode);
    dedFnte->setFocus();
}

QDate InvoiceWindow::NewInvoiceDate() const
{
    return InventoryInvoiceRules::DefaultInvoiceDate(QDate::currentDate(), SessionPostingContext());
}

void InvoiceWindow::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforeEdit(dataset);
    // Only the invoice being entered in this window changes its customer,
    // date and payment form (its key is the base's to keep).
    const bool fixed = !newInvoice();
    for (const char* f : {"CDGOCLI", "FECHFAC", "CDGOLIN"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(fixed);
}

void InvoiceWindow::tblMaestroAfterScroll(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroAfterScroll(dataset);
    // The number kept belongs to the invoice just left, so it must not outlive a move to another
    // record.
    FDocumentNumber.clear();
}

void InvoiceWindow::dtsMaestroDataChange()
{
    TfmNotaFact::dtsMaestroDataChange();
    if (!tblMaestro->active())
        return;
    // The instalment page shows only for a payment kind of exactly 03 on an invoice still being
    // entered. With any other kind, or on an invoice already posted, it is hidden again.
    const bool instalments = factText(*tblMaestro, "TIPOLIN") == QLatin1String("03") && newInvoice();
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsCartera), instalments);
}

// Watches two boxes without consuming their events: the base filter still receives each one and
// decides the result.
bool InvoiceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The payment forms offered are the customer's as they stand now.
    if (event->type() == QEvent::FocusIn && watched == dblcbPago &&
        tblMaestro->state() == data::DatasetState::Insert) {
        TblCredLine->refresh();
        dblcbPago->refreshList();
    }
    // Once the box has given its value to the field.
    if (event->type() == QEvent::FocusOut && watched == dedCust)
        QTimer::singleShot(0, this, [this] { runCommand([this] { CustomerExit(); }); });
    return TfmNotaFact::eventFilter(watched, event);
}

// An empty source passes here, since this check judges only what was typed.
void InvoiceWindow::SourceValidate(data::Field& field)
{
    const QString source = field.asString().trimmed();
    if (source.isEmpty())
        return;
    // A table of its own, without the class filter that TblFuentes carries, lets the two refusals
    // be told apart: a source that does not exist and one that exists in another class. It also
    // leaves the current row of TblFuentes where it was.
    data::Table sources(dmGlobal->AdsLocal());
    sources.setTableName(QStringLiteral("TBLPARFT"));
    sources.open();
    if (!sources.locate(QStringLiteral("CDGOFTE"), source)) {
        Dialogs::error(QStringLiteral("Fuente Inexistente"));
        throw data::OperationAborted();
    }
    if (sources.fieldByName(QStringLiteral("CLASFTE"))->asInteger() != 8) {
        Dialogs::error(QStringLiteral("Fuente No Corresponde"));
        throw data::OperationAborted();
    }
}

void InvoiceWindow::CustomerValidate(data::Field& field)
{
    const QString customer = field.asString().trimmed();
    if (customer.isEmpty())
        return;
    // Looks the code up and asks for the code itself back, so a blank answer means that no
    // customer has it.
    if (TblClientes->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("CDGOCLI")).toString().trimmed().isEmpty()) {
        Dialogs::error(QStringLiteral("Cliente Inexistente"));
        throw data::OperationAborted();
    }
}

// Runs on each change of the customer while the header is being inserted, so choosing another
// customer replaces the values copied from the first, including those the user has edited since.
void InvoiceWindow::CustomerChange()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = factText(*tblMaestro, "CDGOCLI");
    if (!TblClientes->locate(QStringLiteral("CDGOCLI"), customer))
        return;
    // Each pair is the invoice's field, then the customer's field it is filled from. A customer
    // field missing from the table is skipped, but the invoice's field must exist.
    const std::pair<const char*, const char*> copies[] = {
        {"ZONAFAC", "ZONAMCL"}, {"CDGORPV", "VENDMCL"}, {"INSURANCE", "SGETMCL"}, {"DELIVERY", "FMETMCL"},
        {"DISPATCH", "TPETMCL"}, {"FREIGHT", "FLETMCL"}, {"NOMBDSP", "NOMBCLI"}, {"DIR1DSP", "DIR4MCL"},
        {"DIR2DSP", "DIR5MCL"}, {"DIR3DSP", "DIR6MCL"}};
    for (const auto& [to, from] : copies)
        if (TblClientes->findField(QString::fromLatin1(from)))
            factSet(*tblMaestro, to, TblClientes->fieldByName(QString::fromLatin1(from))->value());
    factSet(*tblMaestro, "FLLEFAC", gParams.PeriodStart);
}

// Called through a zero timer after the focus has left the box, so the state is tested again here:
// the insert may have been cancelled or stored in between.
void InvoiceWindow::CustomerExit()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = factText(*tblMaestro, "CDGOCLI");
    if (customer.isEmpty())
        return;
    const QDate date = tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate();
    const sales::CustomerBalance overdue =
        sales::OverdueBalance(dmGlobal->AdsLocal(), customer, date, gParams.Month.toInt());
    const sales::CustomerCheck check =
        sales::CheckOverdueCustomer(sales::ReadCustomerHoldFlags(dmGlobal->AdsLocal(), customer), overdue.value);
    // The messages are shown whatever the outcome, so a customer who passes can still bring up a
    // warning.
    for (const QString& m : check.messages)
        Dialogs::warning(m);
    if (check)
        return;
    // The focus is given back through a zero timer, so that it moves after the current event has
    // been dealt with.
    if (!askAuthorisation) {
        QTimer::singleShot(0, dedCust, [this] { dedCust->setFocus(); });
        return;
    }
    TFmAutorizacion& dialog = SalesAuthorizationDialog();
    dialog.customerCode = customer;
    dialog.customerName = TblClientes->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NOMBCLI")).toString();
    dialog.documentDate = date;
    // A descendant has to set afterCustomer for an authorised customer to move the user on; while
    // it is null the focus returns to the customer box even after mrOk.
    QWidget* next = afterCustomer;
    if (dialog.AskAuthorization(true) == TFmAutorizacion::mrOk && next)
        QTimer::singleShot(0, next, [next] { next->setFocus(); });
    else
        QTimer::singleShot(0, dedCust, [this] { dedCust->setFocus(); });
}

void InvoiceWindow::DateValidate(data::Field& field)
{
    if (!tblMaestro->isEditing() || field.isNull())
        return;
    // The invoice posts into the session month's histories: its date lies
    // in that month (December's in the closing period).
    if (InventoryInvoiceRules::DateInSessionMonth(field.asDate(), SessionPostingContext()))
        return;
    Dialogs::error(ServiceInvoice::kDateOutsidePeriodMessage);
    throw data::OperationAborted();
}

// ---------------------------------------------------------------------------
// Lines

ServiceInvoice::LineFigures InvoiceWindow::LineFiguresOf(const data::Dataset& line) const
{
    return ServiceInvoice::FiguresOf(factNumber(line, "CANSFAC"), factNumber(line, "VUVTFAC"),
                                     factNumber(line, "PDESFAC"), factNumber(line, "PIVAFAC"), gParams.ValueDecimals);
}

void InvoiceWindow::LineFiguresChange()
{
    // Only a line being inserted is refigured as it is typed; tblDetalleBeforePost works the
    // amounts out again when the line is stored.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const ServiceInvoice::LineFigures f = LineFiguresOf(*tblDetalle);
    factSet(*tblDetalle, "VTVTFAC", f.subtotal);
    factSet(*tblDetalle, "VTDSFAC", f.discount);
    factSet(*tblDetalle, "VTIVFAC", f.vat);
    ShowRunningTotals();
}

// The handler writes VTVTFAC, VTDSFAC and VTIVFAC, none of them watched here, so it does not set
// itself off again. Each assignment replaces the handler the field had before.
void InvoiceWindow::WatchLineFigures(data::Dataset& line)
{
    for (const char* f : {"CANSFAC", "VUVTFAC", "PDESFAC", "PIVAFAC"})
        line.fieldByName(QString::fromLatin1(f))->onChange = [this](data::Field&) { LineFiguresChange(); };
}

void InvoiceWindow::NewLineDefaults(data::Dataset& line, std::initializer_list<const char*> headerFields, bool notes)
{
    for (const char* f : headerFields)
        factSet(line, f, tblMaestro->fieldByName(QString::fromLatin1(f))->value());
    factSet(line, "USERFAC", gParams.UserName);
    if (notes)
        factSet(line, "NOTAS", QStringLiteral(" "));
    for (const char* f : {"PIVAFAC", "PDESFAC", "VUVTFAC", "BACKFAC"})
        factSet(line, f, 0.0);
    factSet(line, "FFISCAL", gParams.MachineCode);
    dbgDetalle->setSelectedIndex(0);
}

void InvoiceWindow::CheckItemLineQuantity(const data::Field& quantity)
{
    // Without its item a line has no stock to weigh: the keyboard goes back
    // to the item.
    if (factText(*tblDetalle, "CDGOINV").isEmpty()) {
        Dialogs::error(kItemNotDefinedMessage);
        for (int c = 0; c < dbgDetalle->columnCount(); ++c)
            if (dbgDetalle->column(c).fieldName == QLatin1String("CDGOINV"))
                dbgDetalle->setSelectedIndex(c);
        throw data::OperationAborted();
    }
    if (factText(*tblDetalle, "BODEFAC").isEmpty()) {
        Dialogs::error(kNoWarehouseChosenMessage);
        throw data::OperationAborted();
    }
    // Zero is refused as well as a negative quantity: 0 fails and 0.5 passes.
    if (quantity.asFloat() <= 0) {
        Dialogs::error(kQuantityNotPositiveMessage);
        throw data::OperationAborted();
    }
}

void InvoiceWindow::PickPrice()
{
    const QString item = factText(*tblDetalle, "CDGOINV");
    if (item.isEmpty())
        return;
    // Builds the name of the month's price column with two digits: month 3 gives VLRVTA03. The
    // clamp keeps the name within VLRVTA01 to VLRVTA12, so a month that reads as 0 uses the first.
    const QString month =
        QStringLiteral("VLRVTA%1").arg(std::clamp(gParams.Month.toInt(), 1, 12), 2, 10, QLatin1Char('0'));
    data::Table prices(dmGlobal->AdsLocal());
    prices.setTableName(QStringLiteral("TBLINVLP"));
    prices.setFilter(QStringLiteral("CDGOINV = :i"), {{QStringLiteral("i"), item}});
    prices.setFiltered(true);
    prices.open();
    // The price goes in through the field's own setter, as a typed one would; leaving the dialog
    // any other way keeps the price the line had.
    if (SearchDialog().SearchTable(nullptr, &prices, {QStringLiteral("CDGOINV"), QStringLiteral("LISTA"), month},
                                   {QStringLiteral("CODIGO"), QStringLiteral("LISTA"), QStringLiteral("P. Venta")},
                                   QStringLiteral("Seleccione Precio")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("VUVTFAC"))->setAsFloat(factNumber(prices, month.toLatin1().constData()));
}

bool InvoiceWindow::PendingLinesKey(QKeyEvent* event, QWidget* box, QWidget* search,
                                    const std::function<void()>& searchClick, const std::function<void()>& pickLine)
{
    if (event->key() != Qt::Key_F4 || event->modifiers() != Qt::NoModifier)
        return false;
    // With the box focused but its search disabled, neither branch applies and the key is left to
    // the caller.
    if (box->hasFocus() && search->isEnabled()) {
        runCommand(searchClick);
        return true;
    }
    if (dbgDetalle->hasFocus() && tblDetalle->state() == data::DatasetState::Insert) {
        runCommand(pickLine);
        return true;
    }
    return false;
}

void InvoiceWindow::CalcLineFigures(data::Dataset& d)
{
    const ServiceInvoice::LineFigures f = LineFiguresOf(d);
    const double cost = factNumber(d, "COSTFAC");
    // The amount after discount and before VAT. With quantity 2, unit cost 30, subtotal 100 and
    // discount 20, base is 80 and the margin is 100 - 2 * 30 / 80 * 100 = 25. A zero base or total
    // shows 0, which avoids the division.
    const double base = f.subtotal - f.discount;
    factSet(d, "vlrbruto", f.subtotal);
    factSet(d, "vlrdscto", f.discount);
    factSet(d, "vlriva", f.vat);
    factSet(d, "vlrneto", f.total);
    factSet(d, "vlrcosto", cost);
    // The margin on the line's unit cost: a line sold at cost shows 0.
    factSet(d, "Utilidad",
            f.total != 0 && base != 0 ? RoundToDecimals(100.0 - factNumber(d, "CANSFAC") * cost / base * 100.0, 2)
                                      : 0.0);
}

void InvoiceWindow::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    CheckDocumentTakesLine();
    TfmNotaFact::tblDetalleBeforeInsert(dataset);
}

void InvoiceWindow::tblDetalleBeforePost(data::Dataset& dataset)
{
    // A line the core zeroes while it annuls the invoice keeps what the
    // core wrote (its discount stays) and passes only the core's checks.
    if (document().detailEditAllowed) {
        if (const QString refusal = invoice().LineRefusal(SessionPostingContext()); !refusal.isEmpty()) {
            Dialogs::error(refusal);
            throw data::OperationAborted();
        }
        TfmNotaFact::tblDetalleBeforePost(dataset);
        return;
    }
    // The line's figures as the invoice keeps them, then every check before
    // the first write: the core's, the customer's credit line.
    const ServiceInvoice::LineFigures f = LineFiguresOf(dataset);
    // Written again because LineFiguresChange acts only on an insert; the checks below then see
    // amounts that match the line's current quantity, price and rates.
    factSet(dataset, "VTVTFAC", f.subtotal);
    factSet(dataset, "VTDSFAC", f.discount);
    factSet(dataset, "VTIVFAC", f.vat);
    const PostingContext context = SessionPostingContext();
    const QString refusal = invoice().LineRefusal(context);
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        throw data::OperationAborted();
    }
    if (const QString credit = invoice().CreditLineRefusal(f.total, context); !credit.isEmpty()) {
        Dialogs::warning(credit);
        throw data::OperationAborted();
    }
    TfmNotaFact::tblDetalleBeforePost(dataset);
}

void InvoiceWindow::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaFact::tblDetalleAfterPost(dataset);
    // The first line stored makes the count positive, which is what lets the save menu item be
    // enabled.
    UpdateControlStates();
}

// ---------------------------------------------------------------------------
// Save and print

bool InvoiceWindow::ConfirmInvoiceSave()
{
    // The question comes before the plan's check, so answering Ok can still end in a refusal and
    // false.
    if (Dialogs::message(MsgIcon::Question, kSaveInvoiceQuestion, MsgButtons(Ok | Cancel)) != Ok)
        return false;
    const QString refusal = invoice().InstalmentsRefusal(gParams.ValueDecimals);
    if (refusal.isEmpty())
        return true;
    Dialogs::error(refusal);
    return false;
}

bool InvoiceWindow::SaveInvoice()
{
    m_posted = false;
    // A header still in insert has not been written, so there is no invoice to post yet.
    if (!newInvoice() || tblMaestro->state() == data::DatasetState::Insert)
        return false;
    if (!ConfirmInvoiceSave())
        return false;
    // Pending header changes are stored first, so the posting starts from what the window shows.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    // The writes passed as alsoInUnit go on to PostInvoice, so they belong to the same unit as the
    // invoice and are not made separately.
    m_posted = ConfirmedSave([this](const std::function<void()>& alsoInUnit) {
        return invoice().PostInvoice(SessionPostingContext(), {}, alsoInUnit);
    });
    if (m_posted)
        FDocumentNumber.clear();
    return m_posted;
}

bool InvoiceWindow::DBNavigator1BeforeAction(int button)
{
    if (button == ui::DBNavigator::Edit)
        m_posted = false;
    if (!TfmNotaFact::DBNavigator1BeforeAction(button))
        return false;
    if (button != ui::DBNavigator::Post)
        return true;
    if (!headerMayBeStored()) {
        m_posted = false;
        return false;
    }
    // The Post button has two meanings. On a header in insert it returns true and the navigator
    // stores the header; on a new invoice whose header is stored it saves the whole invoice, and
    // false stops the navigator from posting again, whether or not the save succeeded.
    if (newInvoice() && tblMaestro->state() != data::DatasetState::Insert) {
        SaveInvoice();
        return false;
    }
    return true;
}

QString InvoiceWindow::PrintLead() const
{
    return kGoodsLead;
}

void InvoiceWindow::PrintDocumentStandard()
{
    PrintStandardInvoice(document().params, PrintLead());
}

void InvoiceWindow::FillHeader(const QVariantMap& values, const QStringList& except)
{
    // The flag goes back to its earlier value when the method ends, even if setting a field
    // throws, so the change handlers are not left believing a fill is under way.
    const QScopedValueRollback<bool> filling(m_fillingHeader, true);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!except.contains(it.key()))
            tblMaestro->fieldByName(it.key())->setValue(it.value());
}

} // namespace zav
