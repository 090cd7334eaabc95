/*
 * Runs the window where a customer's return of invoiced goods is entered, checked, posted and
 * printed. The header names a customer and usually an invoice; handlers installed when the tables
 * open check what is typed and copy order, salesman, zone, prices and costs from the invoice's
 * returnable lines. The searches only write fields, so a picked value passes the same handlers as
 * a typed one. Two flags steer the lines: gReturnWithoutInvoice, set when the user agrees to a
 * return with no invoice, and the document's vatExempt, set from the invoice's zone; both are
 * cleared before a new return is inserted.
 */
#include "sales/documents/TfmDevVentas.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InstalmentPanel.h"
#include "sales/prints/TrptDevolucion.h"
#include "sales/rules/SalesReturn.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

// The header field that keeps the invoice's source, prefix and number as one text. It is written
// with InvoiceKey::text() and has to be read back through InvoiceKey::parse(); an empty key means
// a return without invoice.
const QString kDevInvoice = QStringLiteral("FACTURA");

} // namespace

// Adapts the window the base has already built: its panels, tables, grid and tabs exist when this
// body starts, so here they are only renamed, bound to the return's fields and extended.
TfmDevVentas::TfmDevVentas(QWidget* owner)
    : HeldDocumentWindow(owner, kReturnPostQuestion,
                         {QStringLiteral("TBLDEVCB"), QStringLiteral("TBLDEVIT"), QStringLiteral("DEVOLUCION"),
                          QStringLiteral("FLLEDEV")})
{
    setObjectName(QStringLiteral("fmDevVentas"));
    setWindowTitle(QString::fromUtf8("Devolución por Ventas"));
    customerGivesPaymentForm = false;
    // The concepts follow the header through the same three key fields that identify a return, so
    // moving to another return changes the concepts shown.
    TblConcAdi->setTableName(QStringLiteral("TBLDEVAD"));
    TblConcAdi->setIndexName(QStringLiteral("DEVOLUCION"));
    TblConcAdi->setMasterFields(QStringLiteral("FUENTE;PREFIJO;CBNTE"));
    QryItems = makeQuery(QStringLiteral("QryItems"));

    dedOrderNo->setDataField(QStringLiteral("PEDIDO"));
    RenameCaptions({{"Número", "#Devolucion"},
                    {"Cliente", "Id. Cliente"},
                    {"Vendedor", "Rep. Venta"},
                    {"Forma Pago", "F. de Pago"}});
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QString::fromUtf8("Detalle Devolución"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Devoluciones"));

    // The invoice returned against, with its search.
    auto* header = static_cast<QGridLayout*>(pnlCabecera->layout());
    dedFactura = ui::bind<ui::DBEdit>(dtsMaestro, kDevInvoice, QStringLiteral("dedFactura"), pnlCabecera);
    dedFactura->setUpperCase(true);
    sbSrchFac = HeaderButton("sbSrchFac", QStringLiteral("Buscar Factura"), [this] { sbSrchFacClick(); });
    // Created hidden; the invoice's onChange handler shows it when the zone of the chosen invoice
    // is exempt.
    lblExcenta = new QLabel(QStringLiteral("EXCENTA DE IVA"), pnlCabecera);
    lblExcenta->setObjectName(QStringLiteral("lblExcenta"));
    lblExcenta->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblExcenta->setVisible(false);
    header->addWidget(new QLabel(QStringLiteral("Factura"), pnlCabecera), 4, 0);
    header->addWidget(dedFactura, 4, 1);
    header->addWidget(sbSrchFac, 4, 2);
    header->addWidget(lblExcenta, 4, 3, 1, 2);
    // Enter goes from the customer to the invoice, then on.
    setTabOrder(dedCust, dedFactura);

    // The order of these calls fixes the column positions that UpperCaseColumns uses below.
    dbgDetalle->addColumn(QStringLiteral("CDGOINV"), QString::fromUtf8("Artículo"));
    dbgDetalle->addColumn(QStringLiteral("DESCDEV"), QString::fromUtf8("Descripción"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("BODEGA"), QStringLiteral("Bodega"));
    dbgDetalle->addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"));
    dbgDetalle->addColumn(QStringLiteral("VUVTDEV"), QStringLiteral("V. Unitario"));
    dbgDetalle->addColumn(QStringLiteral("PDESDEV"), QStringLiteral("% Descto"));
    dbgDetalle->addColumn(QStringLiteral("PIVADEV"), QStringLiteral("% I.V.A."));
    dbgDetalle->addColumn(QStringLiteral("CDGOIVA"), QStringLiteral("IVA"), 0, true);
    // Positions 0 and 2 are CDGOINV and BODEGA as added above. A column inserted before them means
    // changing these numbers too.
    UpperCaseColumns({0, 2});

    // "Miscelaneos": the return's additional concepts, on the return's own
    // rules (its totals and the concept base of its first concept).
    buildConceptsPage();

    if (StatusBar) {
        auto* hint = new QLabel(QStringLiteral("Ctrl + Enter = Cartera"), StatusBar);
        hint->setObjectName(QStringLiteral("lblCartera"));
        StatusBar->addPermanentWidget(hint);
    }
}

TfmDevVentas::~TfmDevVentas() = default;

// Supplies the concrete document for the base. salesReturn() casts without a check and relies on
// this being the type created here.
std::unique_ptr<SalesDocument> TfmDevVentas::MakeDocument(const SalesDocumentTables& tables)
{
    return std::make_unique<SalesReturnDocument>(dmGlobal->AdsLocal(), tables);
}

// Gives access to the members that only a return has, such as vatExempt and InvoiceLineOf. The
// static_cast holds because MakeDocument builds a SalesReturnDocument; the document must already
// exist.
SalesReturnDocument& TfmDevVentas::salesReturn() const
{
    return static_cast<SalesReturnDocument&>(document());
}

// Shows the message and then throws, so it does not come back to the caller. The field checks
// depend on that: the quantity check, for instance, uses the line it looked up right after
// refusing the case where there is none.
void TfmDevVentas::refuse(const QString& message)
{
    Dialogs::error(message);
    throw data::OperationAborted();
}

void TfmDevVentas::dtsMaestroDataChange()
{
    LineDocumentForm::dtsMaestroDataChange();
    // This event can arrive while there is no document yet; the number's width is then left as it
    // is.
    if (!hasDocument())
        return;
    FitNumberWidth(sourceNumbering());
}

// ---------------------------------------------------------------------------
// Opening

void TfmDevVentas::FormCreate()
{
    // The parameters are read first, so that a missing account can be told at once, but they are
    // handed to the document only after the base's FormCreate, which has to run before document()
    // is used here.
    const ParametrosFact params =
        ReadInvoicingParameters(os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
    // Only a warning: the window goes on opening without the account.
    if (params.ReturnVatAccount.trimmed().isEmpty())
        Dialogs::multiButton(QString::fromUtf8("Información"), kReturnVatAccountMissingMessage, MsgIcon::Warning,
                             {QStringLiteral("OK")});
    // Limits the sources offered to the class of returns before the base's FormCreate runs. The
    // header's source check tests the same class again for a typed code.
    TblFuentes->setFilter(QStringLiteral("CLASFTE = :clase"), {{QStringLiteral("clase"), kReturnSourceClass}});
    TblFuentes->setFiltered(true);
    HeldDocumentWindow::FormCreate();
    document().params = params;
    // The returns of the session's period.
    tblMaestro->setFilter(QStringLiteral("FECHA >= :desde AND FECHA <= :hasta"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    // After filtering, the cursor goes to the last return of the period in the table's order. The
    // buttons come after that, because their state depends on the current record and on the
    // parameters set above.
    tblMaestro->setFiltered(true);
    tblMaestro->refresh();
    tblMaestro->last();
    updateButtons();
    pgcDetalle->setCurrentWidget(tbsArticulos);
}

// Besides the base's buttons, decides whether the instalments page can be seen. Ctrl+Enter and
// PostAccepted both go by that visibility, so a change here also changes what posting compares.
void TfmDevVentas::updateButtons()
{
    HeldDocumentWindow::updateButtons();
    // The base may call this before the navigator, the open table or the document are there; all
    // of them are needed below.
    if (!DBNavigator1 || !tblMaestro->active() || !hasDocument())
        return;
    // The instalments page while the return is open.
    const int page = pgcDetalle->indexOf(tbsCartera);
    const int kind = InvoiceCreditLineType(*dmGlobal->AdsLocal(),
                                           InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString()));
    // Both conditions are needed to hide the page of an open return: with CashSales on, kind 1
    // hides it and any other kind shows it; with CashSales off, even kind 1 shows it.
    const bool cash = document().params.CashSales && kind == 1;
    pgcDetalle->setTabVisible(page, document().documentOpen && !cash);
}

// Takes Ctrl+Enter in the grid and a plain F4 in the grid or on the invoice field; everything else
// goes to the base. Returning true means the key has been used up.
bool TfmDevVentas::FormKeyDown(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return HeldDocumentWindow::FormKeyDown(event);
    QWidget* focus = QApplication::focusWidget();
    // While a cell is being edited the focus is on a child of the grid, not on the grid itself, so
    // both cases count as being in the grid.
    const bool inGrid = focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus));
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier) && inGrid) {
        // The key counts as handled even when the page is hidden and nothing happens.
        showInstalmentsPage();
        return true;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        if (inGrid) {
            // The column is read now and captured by value, so the command acts on the column
            // where F4 was pressed. BODEGA opens the warehouses; any other column opens the items.
            const QString column = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
            runCommand([this, column] {
                if (column == QLatin1String("BODEGA"))
                    warehouseSearch();
                else
                    itemSearch();
            });
            return true;
        }
        if (focus == dedFactura) {
            runCommand([this] { sbSrchFacClick(); });
            return true;
        }
    }
    return HeldDocumentWindow::FormKeyDown(event);
}

void TfmDevVentas::showInstalmentsPage()
{
    const int page = pgcDetalle->indexOf(tbsCartera);
    // A hidden page must not become current: it is hidden for a closed return and for a cash sale.
    if (!pgcDetalle->isTabVisible(page))
        return;
    pgcDetalle->setCurrentIndex(page);
    pnlCartera->EdTotalCuotas->setFocus();
}

// ---------------------------------------------------------------------------
// Header

void TfmDevVentas::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // The base goes first; the handlers assigned afterwards are those of the return.
    LineDocumentForm::tblMaestroAfterOpen(dataset);
    const std::pair<const char*, const char*> labels[] = {
        {"FUENTE", "Fuente"}, {"CBNTE", "#Devolucion"}, {"CDGOCLI", "Id. Cliente"}, {"CDGORPV", "Rep. Venta"}};
    for (const auto& [name, label] : labels)
        dataset.fieldByName(QString::fromLatin1(name))->setDisplayLabel(QString::fromUtf8(label));
    for (const char* required : {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA"})
        dataset.fieldByName(QString::fromLatin1(required))->setConstraintErrorMessage(QStringLiteral("R"));
    // Uses its own unfiltered table, so that a code that does not exist and a code of another
    // class can get different messages.
    dataset.fieldByName(kSourceField)->onValidate = [this](data::Field& f) {
        data::Table sources(dmGlobal->AdsLocal());
        sources.setTableName(QStringLiteral("TBLPARFT"));
        sources.open();
        if (!sources.locate(QStringLiteral("CDGOFTE"), f.asString().trimmed()))
            refuse(QStringLiteral("Fuente Inexistente"));
        if (sources.fieldByName(QStringLiteral("CLASFTE"))->asInteger() != kReturnSourceClass)
            refuse(QStringLiteral("Fuente No Corresponde"));
    };
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) {
        // Refreshed first so that a customer added since the table was opened is found.
        TblClientes->refresh();
        if (!TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            refuse(QStringLiteral("Cliente Inexistente"));
    };
    // Proposes the customer's salesman and zone, only while the return is being inserted. The
    // locate also places TblClientes on the row the two values are read from. An invoice chosen
    // later replaces both.
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onChange = [this](data::Field& f) {
        if (tblMaestro->state() != data::DatasetState::Insert ||
            !TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            return;
        tblMaestro->fieldByName(QStringLiteral("CDGORPV"))
            ->setValue(TblClientes->fieldByName(QStringLiteral("VENDMCL"))->value());
        tblMaestro->fieldByName(QStringLiteral("ZONA"))
            ->setValue(TblClientes->fieldByName(QStringLiteral("ZONAMCL"))->value());
    };
    // An invoice typed into the header: one with lines the customer can
    // still return; its order, salesman and zone come with it.
    dataset.fieldByName(kDevInvoice)->onValidate = [this](data::Field& f) {
        const InvoiceKey invoice = InvoiceKey::parse(f.asString());
        // An empty invoice is accepted here; the first line inserted asks whether the return
        // really goes without one.
        if (invoice.isEmpty())
            return;
        // The customer must come first, since the returnable lines are looked up for that
        // customer.
        const QString customer = tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
        if (customer.isEmpty())
            refuse(QStringLiteral("No ha seleccionado Cliente"));
        const QList<ReturnableLine> lines =
            ReturnableLines(*dmGlobal->AdsLocal(), customer, invoice, gParams.PeriodEnd);
        // Finding lines is not enough: at least one of them must carry the customer of the header,
        // otherwise the invoice is refused.
        bool ofCustomer = false;
        for (const ReturnableLine& l : lines)
            ofCustomer = ofCustomer || l.customer == customer;
        if (!ofCustomer)
            refuse(kReturnNotInInvoiceMessage);
    };
    dataset.fieldByName(kDevInvoice)->onChange = [this](data::Field& f) {
        if (tblMaestro->state() != data::DatasetState::Insert)
            return;
        const InvoiceKey invoice = InvoiceKey::parse(f.asString());
        const QList<ReturnableLine> lines = invoice.isEmpty()
                                                ? QList<ReturnableLine>()
                                                : ReturnableLines(*dmGlobal->AdsLocal(),
                                                                  tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                                                                  invoice, gParams.PeriodEnd);
        if (lines.isEmpty())
            return;
        // The header takes order, salesman and zone from the first returnable line, which stands
        // for the whole invoice.
        const ReturnableLine& l = lines.first();
        tblMaestro->fieldByName(QStringLiteral("PEDIDO"))->setAsString(l.order);
        tblMaestro->fieldByName(QStringLiteral("CDGORPV"))->setAsString(l.salesRep);
        tblMaestro->fieldByName(QStringLiteral("ZONA"))->setAsString(l.zone);
        // The exemption belongs to the zone of the invoice's line. It is kept in the document
        // because the lines entered later read it to set their VAT percentage to 0.
        const bool exempt =
            TblZonas->lookup(QStringLiteral("CDGOPMX"), l.zone, QStringLiteral("EXCIVA")).toBool();
        lblExcenta->setVisible(exempt);
        salesReturn().vatExempt = exempt;
    };
}

// Clears what the previous return left behind: the changed concepts, the exemption and the
// permission to go without invoice. It also unlocks the key fields that tblMaestroBeforeEdit made
// read-only; without this a new return could not be given its key.
void TfmDevVentas::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    HeldDocumentWindow::tblMaestroBeforeInsert(dataset);
    document().conceptsChanged = false;
    salesReturn().vatExempt = false;
    gReturnWithoutInvoice = false;
    for (const char* f : {"CDGOCLI", "FECHA", "CDGOLIN", "FUENTE", "PREFIJO", "CBNTE", "FACTURA"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(false);
}

void TfmDevVentas::tblMaestroNewRecord(data::Dataset& dataset)
{
    HeldDocumentWindow::tblMaestroNewRecord(dataset);
    // The date is worked out from today and the session's year and month, as the window shows only
    // returns dated within the session's period.
    dataset.fieldByName(QStringLiteral("FECHA"))
        ->setAsDate(DefaultReturnDate(QDate::currentDate(), gParams.Year.toInt(), gParams.Month.toInt()));
    // The amounts start at zero rather than null, before the totals are loaded below.
    for (const char* f : {"SUBTOTAL", "VTDSDEV", "VTIVDEV", "COSTO", "RTE_FTE", "RTE_IVA", "RTE_ICA"})
        dataset.fieldByName(QString::fromLatin1(f))->setAsFloat(0);
    // Brings back the invoice field and its search, which are hidden or disabled once a return
    // goes without invoice, and takes away the previous return's exemption notice.
    lblExcenta->setVisible(false);
    sbSrchFac->setVisible(true);
    dedFactura->setEnabled(true);
    LoadDocumentTotals();
    dedFnte->setFocus();
}

void TfmDevVentas::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroBeforeEdit(dataset);
    // Numbered, the return's key and invoice are its lines'.
    for (const char* f : {"FUENTE", "PREFIJO", "CBNTE", "FACTURA", "CDGOCLI", "FECHA"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(true);
}

void TfmDevVentas::dtsMaestroStateChange()
{
    HeldDocumentWindow::dtsMaestroStateChange();
    // The invoice can be chosen only while the header is being inserted; sbSrchFacClick makes the
    // same test because F4 reaches it without the button.
    sbSrchFac->setEnabled(tblMaestro->state() == data::DatasetState::Insert);
}

// Lists the customer's invoiced items that still have something to return and takes the invoice of
// the chosen row. Only the invoice is kept: the item picked here is not added as a line.
void TfmDevVentas::sbSrchFacClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
    if (customer.isEmpty())
        refuse(QStringLiteral("No ha seleccionado Cliente"));
    QryItems->close();
    // An invoice appears once for each item still pending. The pending quantity is CANSFAC -
    // BACKFAC: with 10 and 4 the row shows 6, with 10 and 10 it is left out. Invoices dated after
    // the period's end are left out too.
    QryItems->setSql(QStringLiteral(
        "SELECT FNTEFAC, PREFFAC, CBTEFAC, CDGOINV, DESCFAC, CANSFAC - BACKFAC AS CPEND, SEQUFAC FROM TBLFACIT "
        "WHERE CANSFAC - BACKFAC > 0 AND FECHFAC <= :FechaMes AND CDGOCLI = :Cliente AND NPEDFAC <> '' "
        "ORDER BY FNTEFAC, PREFFAC, CBTEFAC, CDGOINV"));
    QryItems->bind(QStringLiteral("FechaMes"), gParams.PeriodEnd);
    QryItems->bind(QStringLiteral("Cliente"), customer);
    QryItems->open();
    const QString name = TblClientes->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NOMBCLI")).toString();
    if (SearchDialog().SearchQuery(
            nullptr, QryItems,
            {QStringLiteral("CBTEFAC"), QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("CPEND")},
            {QStringLiteral("Factura #"), QString::fromUtf8("Artículo"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            QStringLiteral("Mercancía facturada cliente : ") + name.trimmed()) != TfmSrchDlg::mrOk)
        return;
    const InvoiceKey chosen{QryItems->fieldByName(QStringLiteral("FNTEFAC"))->asString().trimmed(),
                            QryItems->fieldByName(QStringLiteral("PREFFAC"))->asString().trimmed(),
                            QryItems->fieldByName(QStringLiteral("CBTEFAC"))->asString().trimmed()};
    // Writing the field runs the invoice's check and then the handler that brings order, salesman
    // and zone.
    tblMaestro->fieldByName(kDevInvoice)->setAsString(chosen.text());
    dedFactura->setFocus();
}

// ---------------------------------------------------------------------------
// Lines

void TfmDevVentas::applyInvoiceLine(const QString& item, const QString& sequence)
{
    // Fills the current line from the invoice line with this item and sequence. With no invoice,
    // or no line that matches, the return's line stays as it was.
    const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
    if (invoice.isEmpty())
        return;
    const std::optional<ReturnableLine> l =
        salesReturn().InvoiceLineOf(invoice, item, sequence, SessionPostingContext());
    if (!l)
        return;
    // CDGOINV is not in the list because this runs from the item's own change. The values go
    // through the fields' handlers, so a price, discount or VAT percentage written here also
    // renews the running totals. An exempt return gets 0 in place of the invoice's VAT percentage.
    const std::pair<const char*, QVariant> values[] = {
        {"SEQUDEV", l->sequence}, {"DESCDEV", l->description}, {"PIVADEV", salesReturn().vatExempt ? 0.0 : l->vatPercent},
        {"REFERENCIA", l->reference}, {"PEDIDO", l->order}, {"BODEGA", l->warehouse},
        {"VUVTDEV", l->unitValue}, {"PDESDEV", l->discountPercent}, {"COSTO", l->unitCost},
        {"GRAVAME", l->taxClass}, {"REMISION", l->remission}, {"FECHFAC", l->invoiceDate}};
    for (const auto& [field, value] : values)
        tblDetalle->fieldByName(QString::fromLatin1(field))->setValue(value);
}

void TfmDevVentas::tblDetalleAfterOpen(data::Dataset& dataset)
{
    HeldDocumentWindow::tblDetalleAfterOpen(dataset);
    // Checks the item in steps: it must exist, must not be of type G and, if the return has an
    // invoice, must be on one of its returnable lines. Without invoice the first two are enough.
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) {
        const QString item = f.asString().trimmed();
        if (item.isEmpty())
            return;
        data::Table items(dmGlobal->AdsLocal());
        items.setTableName(QStringLiteral("TBLINVCB"));
        items.open();
        if (!items.locate(QStringLiteral("CDGOINV"), item))
            refuse(kReturnItemUnknownMessage);
        if (items.fieldByName(QStringLiteral("TIPOMIN"))->asString().trimmed() == QLatin1String("G"))
            refuse(kReturnItemGeneralMessage);
        const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
        if (invoice.isEmpty())
            return;
        // The item on a line of the invoice: the sequence picked, else its first returnable line.
        const QString sequence = tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString().trimmed();
        // The same item may be on several lines of the invoice. With a sequence already set, item
        // and sequence must match together; with none, any line of the item will do.
        for (const ReturnableLine& l : ReturnableLines(*dmGlobal->AdsLocal(),
                                                       tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                                                       invoice, gParams.PeriodEnd))
            if (l.item == item && (sequence.isEmpty() || l.sequence == sequence))
                return;
        refuse(kReturnNotInInvoiceMessage);
    };
    WhenLineItemChanges(dataset, [this](const QString& item, data::Table& items) {
        // The VAT code comes from the item's own record, with or without invoice.
        tblDetalle->fieldByName(QStringLiteral("CDGOIVA"))
            ->setValue(items.fieldByName(QStringLiteral("CDGOIVA"))->value());
        // With no invoice line to copy, description, VAT percentage, reference and tax class are
        // taken from the item. Cost and unit value follow when the warehouse is entered.
        if (gReturnWithoutInvoice) {
            tblDetalle->fieldByName(QStringLiteral("DESCDEV"))
                ->setValue(items.fieldByName(QStringLiteral("DESCMIN"))->value());
            tblDetalle->fieldByName(QStringLiteral("PIVADEV"))
                ->setAsFloat(salesReturn().vatExempt ? 0.0 : document().ItemVatPercent(item));
            tblDetalle->fieldByName(QStringLiteral("REFERENCIA"))
                ->setValue(items.fieldByName(QStringLiteral("REFEMIN"))->value());
            tblDetalle->fieldByName(QStringLiteral("GRAVAME"))
                ->setValue(items.fieldByName(QStringLiteral("CMGEMIN"))->value());
            return;
        }
        QString sequence = tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString().trimmed();
        // A line picked in itemSearch brings its sequence; a typed item has none and takes that of
        // its first returnable line. If an item is on sequences 2 and 5, listed in that order,
        // typing it gives 2, while the search can pick 5.
        if (sequence.isEmpty()) {
            const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
            for (const ReturnableLine& l :
                 ReturnableLines(*dmGlobal->AdsLocal(), tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                                 invoice, gParams.PeriodEnd))
                if (l.item == item) {
                    sequence = l.sequence;
                    break;
                }
        }
        applyInvoiceLine(item, sequence);
    });
    dataset.fieldByName(QStringLiteral("BODEGA"))->onValidate = [this](data::Field& f) {
        // A blank warehouse passes; only a code that is filled in has to exist.
        if (!f.asString().trimmed().isEmpty() && !TblBdgas->locate(QStringLiteral("CDGOWHS"), f.asString().trimmed()))
            refuse(QString::fromUtf8("Código de bodega errado!"));
    };
    dataset.fieldByName(QStringLiteral("BODEGA"))->onChange = [this](data::Field& f) {
        // Without invoice the line is valued at the month's average cost.
        if (!gReturnWithoutInvoice || tblDetalle->state() != data::DatasetState::Insert)
            return;
        // Taken for the session's month and the warehouse just entered. The result goes to both
        // cost and unit value, so the item has to be entered before the warehouse.
        const double cost =
            ReturnAverageCost(*dmGlobal->AdsLocal(), tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(),
                              f.asString(), gParams.Month.toInt());
        tblDetalle->fieldByName(QStringLiteral("COSTO"))->setAsFloat(cost);
        tblDetalle->fieldByName(QStringLiteral("VUVTDEV"))->setAsFloat(cost);
    };
    // Limits the quantity to what is still pending on the invoice line found by item and sequence.
    // Without invoice there is no limit here.
    dataset.fieldByName(QStringLiteral("CANTIDAD"))->onValidate = [this](data::Field& f) {
        const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
        if (invoice.isEmpty())
            return;
        const std::optional<ReturnableLine> l = salesReturn().InvoiceLineOf(
            invoice, tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(),
            tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString(), SessionPostingContext());
        if (!l)
            refuse(kReturnNotInInvoiceMessage);
        // The margin is half a unit of the last decimal shown, so that rounding does not refuse
        // the full quantity. With 2 decimals it is 0.005: against 6 pending, 6.004 passes and 6.01
        // is refused.
        if (f.asFloat() > l->pending + 0.5 / std::pow(10.0, gParams.QuantityDecimals))
            refuse(ReturnQuantityLimitMessage(l->pending, gParams.QuantityDecimals));
    };
    // These are the figures that change a line's value. Assigning onChange leaves the onValidate
    // given to CANTIDAD above in place.
    for (const char* name : {"CANTIDAD", "VUVTDEV", "PIVADEV", "PDESDEV"})
        dataset.fieldByName(QString::fromLatin1(name))->onChange = [this](data::Field&) { ShowRunningTotals(); };
}

// Picks the item of a line being inserted: from the whole item table in a return without invoice,
// otherwise from the pending lines of the header's invoice.
void TfmDevVentas::itemSearch()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    if (gReturnWithoutInvoice) {
        if (SearchDialog().SearchTable(
                nullptr, TblArticulo, {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA")},
                QString::fromUtf8("Seleccione un Artículo")) != TfmSrchDlg::mrOk)
            return;
        const QString item = TblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString();
        // The new sequence is written before the item, whose change handler runs as soon as
        // CDGOINV is set.
        tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->setAsString(salesReturn().NextReturnLineSequence(item));
        tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(item);
        // The average cost of the year's first month.
        tblDetalle->fieldByName(QStringLiteral("COSTO"))
            ->setAsFloat(ReturnAverageCost(*dmGlobal->AdsLocal(), item,
                                           tblDetalle->fieldByName(QStringLiteral("BODEGA"))->asString(),
                                           gParams.FirstMonth));
        return;
    }
    const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
    QryItems->close();
    // SEQUFAC is not among the columns shown but must be selected: it tells apart two lines of the
    // same item.
    QryItems->setSql(QStringLiteral("SELECT CBTEFAC, CDGOINV, DESCFAC, CANSFAC - BACKFAC AS CPEND, SEQUFAC FROM TBLFACIT "
                                    "WHERE CANSFAC - BACKFAC > 0 AND FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n "
                                    "AND NPEDFAC <> '' ORDER BY CDGOINV, SEQUFAC"));
    QryItems->bind(QStringLiteral("s"), invoice.source);
    QryItems->bind(QStringLiteral("p"), invoice.prefix);
    QryItems->bind(QStringLiteral("n"), invoice.number);
    QryItems->open();
    if (SearchDialog().SearchQuery(
            nullptr, QryItems,
            {QStringLiteral("CBTEFAC"), QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("CPEND")},
            {QStringLiteral("Factura"), QString::fromUtf8("Artículo"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            QStringLiteral("Seleccione Item")) != TfmSrchDlg::mrOk)
        return;
    const QString item = QryItems->fieldByName(QStringLiteral("CDGOINV"))->asString();
    // The sequence first: the item's check looks for the pair.
    tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))
        ->setAsString(QryItems->fieldByName(QStringLiteral("SEQUFAC"))->asString());
    // This runs the item's check and copies the invoice line's values. The quantity is written
    // afterwards because its own check needs the item and the sequence in place.
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(item);
    // The whole quantity still returnable is proposed.
    if (const std::optional<ReturnableLine> l = salesReturn().InvoiceLineOf(
            invoice, item, tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString(), SessionPostingContext()))
        tblDetalle->fieldByName(QStringLiteral("CANTIDAD"))->setAsFloat(l->pending);
}

void TfmDevVentas::warehouseSearch()
{
    // With an invoice the warehouse is copied from the invoice line, so the search serves only
    // returns without one.
    if (tblDetalle->state() != data::DatasetState::Insert || !gReturnWithoutInvoice)
        return;
    if (SearchDialog().SearchTable(nullptr, TblBdgas, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("BODEGA")},
                                   QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("BODEGA"))
            ->setAsString(TblBdgas->fieldByName(QStringLiteral("CDGOWHS"))->asString());
}

// Decides whether a line may be started: the document must allow it, a header still being inserted
// must have a valid key, and a return with no invoice must be confirmed. Any refusal throws, which
// cancels the insertion.
void TfmDevVentas::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    if (const QString refusal = document().LineSaveRefusal(); !refusal.isEmpty())
        refuse(refusal);
    if (tblMaestro->state() == data::DatasetState::Insert && !ValidateHeaderKey())
        throw data::OperationAborted();
    const bool noInvoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString()).isEmpty();
    // Asked once for each return: the flag stays set for its further lines until the next header
    // is inserted. Any answer but the first button cancels the line.
    if (noInvoice && !gReturnWithoutInvoice) {
        if (Dialogs::multiButton(QStringLiteral("Confirmar"), kReturnWithoutInvoiceQuestion, MsgIcon::Warning,
                                 {QString::fromUtf8("Sí"), QStringLiteral("No")}) != 1)
            throw data::OperationAborted();
        gReturnWithoutInvoice = true;
    }
    // Once lines go without invoice, none can be chosen for this return any more, which keeps
    // lines of both sorts from mixing.
    sbSrchFac->setVisible(!gReturnWithoutInvoice);
    dedFactura->setEnabled(!gReturnWithoutInvoice);
    // The open return's header stays in edit while its lines are entered
    // (held against other users); the base would save it first.
    Q_UNUSED(dataset)
    dbgDetalle->setFocus();
    BeforeChangeHook();
}

// Adds the documents listed in the instalments grid to the return's notes, after the text already
// there. Each row gives its first three cells, the date in dotted form and the fifth cell.
void TfmDevVentas::AddCrossedDocumentsToNotes()
{
    const Instalments::Grid& grid = document().instalments;
    const QList<QStringList> rows = grid.dataRows();
    // Nothing is added if the header is not being edited, the grid has no rows or the first cell
    // of the first row is blank.
    if (!tblMaestro->isEditing() || rows.isEmpty() || rows.first().value(0).trimmed().isEmpty())
        return;
    QString text = QStringLiteral(" Cruza con el Documento ");
    for (const QStringList& row : rows)
        text += row.value(0) + u' ' + row.value(1) + u' ' + row.value(2) + u' ' +
                DateToDottedText(Instalments::ParseGridDate(row.value(3))) + u' ' + row.value(4);
    data::Field* notes = tblMaestro->fieldByName(QStringLiteral("NOTAS"));
    notes->setAsString(notes->asString() + text);
}

// The last checks before posting: the instalments against the total, then whether the invoice's
// kind agrees with having instalments. Each failure is told and answered with false.
bool TfmDevVentas::PostAccepted()
{
    AddCrossedDocumentsToNotes();
    const bool instalmentsShown = pgcDetalle->isTabVisible(pgcDetalle->indexOf(tbsCartera));
    // Both sums are rounded to 2 decimals so that leftovers of floating-point arithmetic do not
    // count as a difference.
    const double total = RoundToDecimals(document().DocumentTotal(), 2);
    const double applied = RoundToDecimals(document().instalments.SumInstalments(gParams.DecimalSeparator), 2);
    // Only an excess is refused: for a total of 100.00, instalments of 100.01 stop the posting and
    // 80.00 pass. With the page hidden the amounts are not compared.
    if (instalmentsShown && total < applied) {
        Dialogs::error(kReturnInstalmentsDifferMessage);
        return false;
    }
    const int kind =
        InvoiceCreditLineType(*dmGlobal->AdsLocal(), InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString()));
    // This looks only at whether there are instalment rows, not at their amounts, and applies even
    // when the page is hidden.
    if (!CheckReturnInstalments(kind, document().params.CashSales, document().instalments.hasDataRows())) {
        Dialogs::error(kReturnCreditCustomerMessage);
        return false;
    }
    return true;
}

void TfmDevVentas::ShowRunningTotals()
{
    HeldDocumentWindow::ShowRunningTotals();
    // The instalments panel is redrawn after the base has renewed the totals. The test covers a
    // call that arrives while there is no panel.
    if (pnlCartera)
        pnlCartera->refresh();
}

void TfmDevVentas::tbtImprimirClick()
{
    LineDocumentForm::tbtImprimirClick();
    // A return still being inserted is not printed, since the report is asked for by the key of
    // the current record.
    if (tblMaestro->isEmpty() || tblMaestro->state() == data::DatasetState::Insert)
        return;
    PrintDocumentStandard();
}

void TfmDevVentas::PrintDocumentStandard()
{
    // Only source, prefix and number are passed on, so the key fields of the current record decide
    // which return is printed.
    TrptDevolucion::Print(tblMaestro->fieldByName(kSourceField)->asString(),
                          tblMaestro->fieldByName(kPrefixField)->asString(),
                          tblMaestro->fieldByName(kNumberField)->asString());
}

} // namespace zav
