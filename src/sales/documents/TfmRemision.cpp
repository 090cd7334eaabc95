/*
 * Enters, edits and prints remissions, the dispatch of a customer's order, on the window inherited
 * from HeldDocumentWindow. The constructor adapts the inherited controls, FormCreate filters the
 * list, and the two AfterOpen handlers hang the rules on the fields, so typed values, searches and
 * the whole-order run pass the same checks. Entry goes from source and customer to the order and
 * then the lines; the first line's insert checks the header key and fixes the mode. In
 * automatic-order mode a line takes items from the item table; otherwise item and sequence must
 * match a pending line of the order. The searches share one query, and m_sequenceChosen links a
 * written sequence to the item check that follows it.
 */
#include "sales/documents/TfmRemision.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/prints/ReportLibrary.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBRadioGroup.h"
#include "sales/prints/TrptRemisionMnv.h"
#include "sales/prints/TrptRemisionStd.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/Remission.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

// Header field with the order's number. The item check, the quantity check, the searches and the
// whole-order run read the order from here each time, so none of them keeps a copy that could go
// stale.
const QString kRemOrder = QStringLiteral("PEDIPDC");

} // namespace

TfmRemision::TfmRemision(QWidget* owner)
    : HeldDocumentWindow(owner, kRemissionPostQuestion,
                         {QStringLiteral("TBLREMCB"), QStringLiteral("TBLREMIT"), QStringLiteral("REMISION"),
                          QStringLiteral("FLLEREM")})
{
    setObjectName(QStringLiteral("fmRemision"));
    setWindowTitle(QString::fromUtf8("Remisión de Productos"));
    // Remissions have no additional concepts and no instalments.
    TblConcAdi->setMasterSource(nullptr);
    TblConcAdi->setMasterFields(QString());
    // One query serves the order search, the order line search and the price search. Each closes
    // it, sets new SQL and opens it again, so a caller must read its chosen row before another
    // search starts.
    qryPendientes = makeQuery(QStringLiteral("qryPendientes"));
    // The line's values as the grid shows them, worked out from what is typed.
    for (const char* name : {"VLRBRUTO", "VLRDSCTO", "VLRIVA", "VLRNETO", "UTILIDAD"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double, 0, gParams.ValueDecimals);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { tblDetalleCalcFields(d); };

    // No payment form on a remission; its order is typed.
    dblcbPago->setDataField(QString());
    dblcbPago->setVisible(false);
    dedOrderNo->setControlReadOnly(false);
    dedOrderNo->setFocusPolicy(Qt::StrongFocus);

    // The remission's own captions; it has no payment form.
    RenameCaptions({{"Número", "Rem. No."},
                    {"Fecha", "Fecha Remisión"},
                    {"Vendedor", "Rep. de Venta"},
                    {"Zona", "Zona de Venta"},
                    {"Forma Pago", ""}});
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QString::fromUtf8("Detalle Remisión"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Remisiones"));
    // The cast is unchecked: the base must have laid the header panel out in a QGridLayout. Both
    // buttons go into row 2 of that grid.
    auto* header = static_cast<QGridLayout*>(pnlCabecera->layout());
    sbSrchPed = HeaderButton("sbSrchPed", QStringLiteral("Buscar Pedido"), [this] { sbSrchPedClick(); });
    sbRemiPdc = HeaderButton("sbRemiPdc", QStringLiteral("Remisionar Pedido"), [this] { RemitWholeOrder(); },
                             QStringLiteral("Remisionar Pedido"));
    header->addWidget(sbSrchPed, 2, 2);
    header->addWidget(sbRemiPdc, 2, 8);

    // The totals panel shows the weight too; the instalments page is gone.
    showWeight();
    // removeTab takes the page out of the tabs without deleting it, so the inherited pointers to
    // it and its controls stay valid.
    pgcDetalle->removeTab(pgcDetalle->indexOf(tbsCartera));
    buildShippingPage();

    // The order of these columns matters. UpperCaseColumns below names item and warehouse by
    // position, 0 and 2, and the quantity check sends the cursor back to the item with index 0; a
    // column inserted before them must move those numbers too.
    dbgDetalle->addColumn(QStringLiteral("CDGOINV"), QStringLiteral("Articulo"));
    dbgDetalle->addColumn(QStringLiteral("DESCREM"), QString::fromUtf8("Descripción"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("BODEREM"), QStringLiteral("Bodega"));
    dbgDetalle->addColumn(QStringLiteral("CANSREM"), QStringLiteral("Cantidad"));
    dbgDetalle->addColumn(QStringLiteral("VUVTREM"), QStringLiteral("V. Unitario"));
    dbgDetalle->addColumn(QStringLiteral("PDESREM"), QStringLiteral("% Descto"));
    dbgDetalle->addColumn(QStringLiteral("PIVAREM"), QStringLiteral("% IVA"), 0, true);
    AddLineValueColumns();
    UpperCaseColumns({0, 2});
    // The number edit warns of a number its series would take in use.
    connect(dedNumber, &QLineEdit::editingFinished, this, [this] {
        runCommand([this] {
            if (tblMaestro->state() != data::DatasetState::Insert)
                return;
            // Only a warning: the typed number stays and entry goes on. The month passed is that
            // of the period's start, not of the date in the header.
            const QString warning = document().NumberTakenWarning(
                tblMaestro->fieldByName(kSourceField)->asString(), tblMaestro->fieldByName(kPrefixField)->asString(),
                tblMaestro->fieldByName(kNumberField)->asString(), gParams.PeriodStart.month());
            if (!warning.isEmpty())
                Dialogs::message(MsgIcon::None, warning);
        });
    });
}

TfmRemision::~TfmRemision() = default;

// Rebuilds the page around the controls the base already made: the old layout is emptied and
// deleted, the labels go with it, and the edits are placed again in new frames. The page must have
// a layout when this runs.
void TfmRemision::buildShippingPage()
{
    // The base's shipping controls go into the remission's two frames, with
    // the second address line, the ship-to city, the carrier account and the
    // four dispatch conditions beside them.
    auto* old = tbsEnvio->layout();
    // takeAt hands the item over, so the loop must delete it. Deleting the item leaves its widget
    // alive, which is what keeps the edits for reuse; the labels are deleted apart because the new
    // form rows bring their own.
    while (QLayoutItem* item = old->takeAt(0)) {
        if (QWidget* w = item->widget(); w && qobject_cast<QLabel*>(w))
            w->deleteLater();
        delete item;
    }
    // A widget holds one layout at a time. The old one must be gone before the grid is built on
    // the same page, or Qt would not install the new one.
    delete old;
    auto* page = new QGridLayout(tbsEnvio);

    auto* addresses = new QGroupBox(QStringLiteral("Direcciones Despacho"), tbsEnvio);
    addresses->setObjectName(QStringLiteral("gbxDirecciones"));
    auto* addressRows = new QFormLayout(addresses);
    dedShipAddress2 = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("DIR2DSP"), QStringLiteral("dedShipAddress2"));
    dedShipAddress2->setUpperCase(true);
    // The city is chosen by its name; its code is stored.
    dblcbShipCity = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("CTY1DSP"),
                                                   QStringLiteral("dblcbShipCity"));
    dblcbShipCity->setListSource(makeSource(tblCiudad, QStringLiteral("dtsCiudad")));
    dblcbShipCity->setKeyField(QStringLiteral("CDGOCTY"));
    dblcbShipCity->setListField(QStringLiteral("NOMBCTY"));
    addressRows->addRow(QStringLiteral("Nombre"), dedShipName);
    addressRows->addRow(QString::fromUtf8("Dirección"), dedShipAddress);
    addressRows->addRow(QString(), dedShipAddress2);
    addressRows->addRow(QStringLiteral("Ciudad"), dblcbShipCity);

    // Binds one radio group to a header field and fills in its options. The options have to be set
    // here because the tab order below asks each group for its first button.
    const auto conditions = [this](const char* field, const char* name, const QString& title,
                                   const QStringList& options) {
        auto* group = ui::bind<ui::DBRadioGroup>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name),
                                                 title, tbsEnvio);
        group->setItems(options);
        return group;
    };
    rgpSeguro = conditions("INSURANCE", "rgpSeguro", QStringLiteral(" Condiciones Seguro "),
                           {QStringLiteral("Cargo Cliente"), QStringLiteral("Transportador"),
                            QStringLiteral("Prepago/Fact."), QStringLiteral("Su Riesgo")});
    rgpEntrega = conditions("DELIVERY", "rgpEntrega", QStringLiteral("Entrega"),
                            {QStringLiteral("Recoge Cliente"), QStringLiteral("Enviar Cliente")});
    rgpDespacho = conditions("DISPATCH", "rgpDespacho", QStringLiteral("Despacho"),
                             {QStringLiteral("Local"), QStringLiteral("Fuera")});
    rgpFletes = conditions("FREIGHT", "rgpFletes", QStringLiteral("Pago Fletes"),
                           {QStringLiteral("C.O.D."), QStringLiteral("Prepago/Fact."), QStringLiteral("Nta. Cuenta")});

    auto* carrier = new QGroupBox(QStringLiteral("Transportador"), tbsEnvio);
    carrier->setObjectName(QStringLiteral("gbxTransportador"));
    auto* carrierRows = new QFormLayout(carrier);
    dedCarrierAccount = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CTFLPDC"), QStringLiteral("dedCarrierAccount"));
    dedCarrierAccount->setUpperCase(true);
    carrierRows->addRow(QStringLiteral("Transportador"), dblcbCarrier);
    carrierRows->addRow(QStringLiteral("Tarifa"), dcbTarifa);
    carrierRows->addRow(QStringLiteral("Ciudad Destino"), dedCarrierCity);
    carrierRows->addRow(QStringLiteral("No. Cuenta"), dedCarrierAccount);

    page->addWidget(addresses, 0, 0, 1, 2);
    page->addWidget(carrier, 0, 2, 1, 2);
    page->addWidget(rgpSeguro, 1, 0);
    page->addWidget(rgpEntrega, 1, 1);
    page->addWidget(rgpDespacho, 1, 2);
    page->addWidget(rgpFletes, 1, 3);
    // Row 2 is empty and takes the spare height, so the frames stay at the top of the page.
    page->setRowStretch(2, 1);
    // Enter walks the page in the order it reads.
    QWidget* order[] = {dedShipName,          dedShipAddress,         dedShipAddress2,         dblcbShipCity,
                        rgpSeguro->button(0), rgpEntrega->button(0),  rgpDespacho->button(0),  rgpFletes->button(0),
                        dblcbCarrier,         dcbTarifa,              dedCarrierCity,          dedCarrierAccount};
    // setTabOrder links two widgets at a time, so the chain is built from neighbours: name to
    // address, address to second address, and so on. A control added to the page needs its place
    // in the array to be reached in reading order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The type made here is what remission() casts to, so the two must change together.
std::unique_ptr<SalesDocument> TfmRemision::MakeDocument(const SalesDocumentTables& tables)
{
    // Remissions have no additional concepts.
    return std::make_unique<RemissionDocument>(dmGlobal->AdsLocal(),
                                               SalesDocumentTables{tables.header, tables.lines, nullptr, nullptr});
}

// The cast is unchecked and holds because MakeDocument makes a RemissionDocument and nothing else.
RemissionDocument& TfmRemision::remission() const
{
    return static_cast<RemissionDocument&>(document());
}

// The mode lives in the document, not in the window. True means free lines, with item, warehouse
// and price chosen by the user; false means each line is checked against what the typed order
// still has pending.
bool TfmRemision::autoOrder() const
{
    return document().autoOrder;
}

// Shows the reason and then throws, so it does not come back: code after a call can rely on the
// refused condition being false. Where the user has already seen a message or cancelled a dialog,
// the handlers throw OperationAborted themselves to avoid a second box.
void TfmRemision::refuse(const QString& message)
{
    Dialogs::error(message);
    throw data::OperationAborted();
}

// ---------------------------------------------------------------------------
// Opening

void TfmRemision::FormCreate()
{
    // The sources are narrowed to the remission class before the base's FormCreate runs. The list
    // filter further down follows the current row of this table, so it too sees remission sources
    // only.
    TblFuentes->setFilter(QStringLiteral("CLASFTE = :clase"), {{QStringLiteral("clase"), kRemissionSourceClass}});
    TblFuentes->setFiltered(true);
    HeldDocumentWindow::FormCreate();
    // FACT_NEG of the company-year's parameters; without the file, its
    // defaults (no negative stock).
    const ParametrosFact params =
        ReadInvoicingParameters(os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
    document().params = params;
    // The quantity check reads this flag from the remission, not from params, so it has to be set
    // along with them.
    remission().allowNegativeStock = params.AllowNegativeStock;
    ApplyPeriodFilter();
    tblMaestro->refresh();
    // The list shows the remissions of the source row the user is on.
    connect(dtsFuentes, &data::DataSource::dataChanged, this,
            [this] { runCommand([this] { dtsFuentesDataChange(); }); });
    // The connection reports later moves only. The row that is already current is handled by this
    // direct call, which narrows the list from the whole period to that source.
    dtsFuentesDataChange();
    tblMaestro->last();
    updateButtons();
    pgcDetalle->setCurrentWidget(tbsArticulos);
}

// Sets the list's filter: dates from the period's start to its end, both included, and the source
// if one is given. An empty source lists the whole period. The values are bound as parameters, so
// a source code needs no quoting.
void TfmRemision::ApplyPeriodFilter(const QString& source)
{
    QString filter = QStringLiteral("FECHA >= :desde AND FECHA <= :hasta");
    QVariantMap params{{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}};
    if (!source.isEmpty()) {
        filter += QStringLiteral(" AND FUENTE = :fuente");
        params.insert(QStringLiteral("fuente"), source);
    }
    tblMaestro->setFilter(filter, params);
    tblMaestro->setFiltered(true);
}

// Narrows the list to the source under the cursor. It does nothing while the header is being
// edited, since a new filter would move the table away from the record in hand; the source is not
// remembered then, so a later signal can still apply it.
void TfmRemision::dtsFuentesDataChange()
{
    if (!tblMaestro->active() || tblMaestro->isEditing() || !TblFuentes->active() || TblFuentes->isEmpty())
        return;
    const QString source = TblFuentes->fieldByName(QStringLiteral("CDGOFTE"))->asString().trimmed();
    if (source.isEmpty() || source == m_listedSource)
        return;
    // Remembered before the filter is set, so a further signal for the same source returns above
    // instead of filtering again.
    m_listedSource = source;
    ApplyPeriodFilter(source);
}

// F4 opens the search that fits the focused place; returning true tells the caller that the key is
// used up. Keys not handled here go on to the base.
bool TfmRemision::FormKeyDown(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        // The focus may be on the grid or on a cell editor inside it, hence the ancestor test.
        if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
            const QString column = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
            runCommand([this, column] {
                // Only warehouse and price have searches of their own; F4 in another column,
                // quantity included, opens the item search.
                if (column == QLatin1String("BODEREM"))
                    warehouseSearch();
                else if (column == QLatin1String("VUVTREM"))
                    priceSearch();
                else
                    itemSearch();
            });
            return true;
        }
        // The button is enabled only while a header is being inserted, so its state also decides
        // whether F4 may search for an order.
        if (focus == dedOrderNo && sbSrchPed->isEnabled()) {
            runCommand([this] { sbSrchPedClick(); });
            return true;
        }
    }
    // Remissions have no instalment plan: its keys do nothing here.
    if (IsInstalmentKey(event))
        return LineDocumentForm::FormKeyDown(event);
    return HeldDocumentWindow::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Header

void TfmRemision::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // Steps past HeldDocumentWindow to LineDocumentForm's handler. The rest hangs the rules on the
    // header's fields: an onValidate handler refuses a value by throwing, an onChange handler
    // fills the fields that depend on it.
    LineDocumentForm::tblMaestroAfterOpen(dataset);
    const std::pair<const char*, const char*> labels[] = {
        {"FUENTE", "TIPO DCTO"}, {"CBNTE", "REMISION NO."}, {"CDGOCLI", "CLIENTE"}, {"CDGORPV", "rep. venta"}};
    for (const auto& [name, label] : labels)
        dataset.fieldByName(QString::fromLatin1(name))->setDisplayLabel(QString::fromUtf8(label));
    for (const char* required : {"FUENTE", "CBNTE", "CDGOCLI", "FECHA", "CDGORPV", "ZONA"})
        dataset.fieldByName(QString::fromLatin1(required))->setConstraintErrorMessage(QStringLiteral("R"));
    dataset.fieldByName(kSourceField)->onValidate = [this](data::Field& f) {
        const QString code = f.asString().trimmed();
        // A table of its own, not TblFuentes, which is filtered to the remission class. Only an
        // unfiltered table can tell a code that does not exist from one that belongs to another
        // class, and TblFuentes keeps its row.
        data::Table sources(dmGlobal->AdsLocal());
        sources.setTableName(QStringLiteral("TBLPARFT"));
        sources.open();
        if (!sources.locate(QStringLiteral("CDGOFTE"), code))
            refuse(QStringLiteral("Fuente Inexistente"));
        if (sources.fieldByName(QStringLiteral("CLASFTE"))->asInteger() != kRemissionSourceClass)
            refuse(QStringLiteral("Fuente No Corresponde"));
    };
    dataset.fieldByName(QStringLiteral("FECHA"))->onValidate = [this](data::Field& f) {
        // An empty date passes this check; the limits come from the posting context of the
        // session.
        if (!f.isNull() && !RemissionDateAllowed(f.asDate(), SessionPostingContext()))
            refuse(kRemissionDateMessage);
    };
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) {
        // Read again so that a customer stored since the table was opened is found.
        TblClientes->refresh();
        if (!TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            refuse(QStringLiteral("Cliente Inexistente"));
        // Covers the customer being changed after the order was typed. With an order of customer A
        // in the header, changing the customer to B is refused. An order that is not found passes
        // here, because the order field has its own check for that.
        const QString order = tblMaestro->fieldByName(kRemOrder)->asString().trimmed();
        if (order.isEmpty())
            return;
        data::Table orders(dmGlobal->AdsLocal());
        orders.setTableName(QStringLiteral("TBLPDCCB"));
        orders.open();
        const QVariant owner = orders.lookup(QStringLiteral("NUMEPDC"), order, QStringLiteral("CDGOCLI"));
        if (owner.isValid() && owner.toString().trimmed() != f.asString().trimmed())
            refuse(RemissionOrderCustomerMessage(owner.toString()));
    };
    // Fills zone, seller, dispatch conditions and ship-to from the customer, for a new header
    // only. Changing the customer again during entry writes these fields again, over what was
    // typed in them.
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onChange = [this](data::Field& f) {
        if (tblMaestro->state() != data::DatasetState::Insert)
            return;
        if (!TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            return;
        const std::pair<const char*, const char*> copied[] = {
            {"ZONA", "ZONAMCL"},     {"CDGORPV", "VENDMCL"},  {"INSURANCE", "SGETMCL"},
            {"DELIVERY", "FMETMCL"}, {"DISPATCH", "TPETMCL"}, {"FREIGHT", "FLETMCL"},
            {"NOMBDSP", "NOMBCLI"},  {"DIR1DSP", "DIR4MCL"},  {"DIR2DSP", "DIR5MCL"}};
        for (const auto& [header, customer] : copied) {
            // A column the customer table lacks is skipped and its header field keeps its value;
            // the header's own fields must exist.
            data::Field* from = TblClientes->findField(QString::fromLatin1(customer));
            if (from)
                tblMaestro->fieldByName(QString::fromLatin1(header))->setValue(from->value());
        }
        tblMaestro->fieldByName(QStringLiteral("FLLEREM"))->setAsDate(gParams.PeriodStart);
    };
    // An order typed into the header: one of the customer's.
    dataset.fieldByName(kRemOrder)->onValidate = [this](data::Field& f) {
        const QString order = f.asString().trimmed();
        if (order.isEmpty())
            return;
        const QString customer = tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
        // The order can only be checked against a customer, so the customer has to be typed first.
        if (customer.isEmpty())
            refuse(QStringLiteral("No ha seleccionado Cliente"));
        data::Table orders(dmGlobal->AdsLocal());
        orders.setTableName(QStringLiteral("TBLPDCCB"));
        orders.open();
        const QVariant owner = orders.lookup(QStringLiteral("NUMEPDC"), order, QStringLiteral("CDGOCLI"));
        // An invalid lookup result means that no order has this number; a valid one holds the
        // customer the order belongs to.
        if (!owner.isValid())
            refuse(QStringLiteral("Pedido Inexistente"));
        if (owner.toString().trimmed() != customer)
            refuse(RemissionOrderCustomerMessage(owner.toString()));
    };
    WatchCarriers(dataset);
}

void TfmRemision::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    HeldDocumentWindow::tblMaestroBeforeInsert(dataset);
    // A new remission may be of any source: the list goes back to the period.
    if (!m_listedSource.isEmpty()) {
        // Forgetting the source also lets the same source row filter the list again later;
        // otherwise dtsFuentesDataChange would take it for already listed.
        m_listedSource.clear();
        ApplyPeriodFilter();
    }
    // A new remission starts tied to an order. The mode of the one shown before must not carry
    // over, and the first line's ChooseOwnOrder settles it.
    document().autoOrder = false;
    // Read-only is set on the field, not on the record, so the locks left by tblMaestroBeforeEdit
    // on an earlier remission must be lifted here.
    for (const char* f : {"CDGOCLI", "FECHA", "FUENTE", "PREFIJO", "CBNTE"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(false);
}

void TfmRemision::tblMaestroNewRecord(data::Dataset& dataset)
{
    HeldDocumentWindow::tblMaestroNewRecord(dataset);
    // The period's first day, so the new record falls inside the list's date filter from the
    // start.
    dataset.fieldByName(QStringLiteral("FECHA"))->setAsDate(gParams.PeriodStart);
    // The totals start at 0 instead of null, and before LoadDocumentTotals is called below.
    for (const char* f : {"SUBTREM", "VTDSREM", "VTIVREM", "COSTREM", "UTILITY", "PESO"})
        dataset.fieldByName(QString::fromLatin1(f))->setAsFloat(0);
    dataset.fieldByName(QStringLiteral("CTFLPDC"))->setAsString(QStringLiteral("0"));
    LoadDocumentTotals();
    dedFnte->setFocus();
}

void TfmRemision::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroBeforeEdit(dataset);
    // A stored remission keeps its customer, date and source.
    const bool entering = enteringShown();
    for (const char* f : {"CDGOCLI", "FECHA"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(!entering);
    // Numbered, the remission's key is its lines' and its counter's: a
    // source or number changed now would leave both behind.
    for (const char* f : {"FUENTE", "PREFIJO", "CBNTE"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(true);
}

void TfmRemision::dtsMaestroDataChange()
{
    LineDocumentForm::dtsMaestroDataChange();
    // Fitted again at each change because the record shown may have a source with another
    // numbering.
    FitNumberWidth(sourceNumbering());
}

void TfmRemision::dtsMaestroStateChange()
{
    HeldDocumentWindow::dtsMaestroStateChange();
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    // Both buttons work on a header that is not stored yet. RemitWholeOrder switches its own
    // button off, and the next state change that finds the header in insert switches it on again.
    sbSrchPed->setEnabled(inserting);
    sbRemiPdc->setEnabled(inserting);
}

// Lists what the customer still has pending, puts the chosen order in the header and copies its
// dispatch data. The state is tested here too, because F4 calls this without the button.
void TfmRemision::sbSrchPedClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
    if (customer.isEmpty()) {
        Dialogs::error(QStringLiteral("No ha seleccionado Cliente"));
        return;
    }
    qryPendientes->close();
    // Pending is units ordered less units dispatched: 10 ordered and 4 dispatched show 6, and a
    // line with 10 dispatched drops out. The rows are order lines, so an order with three pending
    // lines appears three times; an item without a row in the item table does not appear.
    qryPendientes->setSql(
        QStringLiteral("SELECT a.NUMEPDC AS PEDIDO, a.CDGOINV AS ITEM, d.DESCMIN AS DESCR, a.CAPDPDC - a.CADSPDC AS "
                       "CANT FROM TBLPDCIT a, TBLPDCCB b, TBLINVCB d WHERE d.CDGOINV = a.CDGOINV AND "
                       "a.CAPDPDC - a.CADSPDC > 0 AND a.NUMEPDC = b.NUMEPDC AND a.CDGOCLI = :Cliente "
                       "ORDER BY a.NUMEPDC, a.CDGOINV"));
    qryPendientes->bind(QStringLiteral("Cliente"), customer);
    qryPendientes->open();
    const QString name = TblClientes->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NOMBCLI")).toString();
    if (SearchDialog().SearchQuery(
            nullptr, qryPendientes,
            {QStringLiteral("PEDIDO"), QStringLiteral("ITEM"), QStringLiteral("DESCR"), QStringLiteral("CANT")},
            {QStringLiteral("Pedido #"), QStringLiteral("Item"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            QStringLiteral("Pedidos Cliente : ") + name.trimmed()) != TfmSrchDlg::mrOk)
        return;
    // Only the order number is taken from the row, so any line of an order chooses the whole
    // order. Writing it below runs the order field's check again.
    const QString order = qryPendientes->fieldByName(QStringLiteral("PEDIDO"))->asString().trimmed();
    tblMaestro->fieldByName(kRemOrder)->setAsString(order);
    // The order's ship-to and carrier data; the remission keeps its own date.
    const QList<PendingOrderLine> lines = PendingOrderLines(*dmGlobal->AdsLocal(), order, true);
    if (!lines.isEmpty()) {
        // The dispatch data are read from the first line and replace those copied from the
        // customer. If the order has no pending line, the customer's data stay.
        const PendingOrderLine& l = lines.first();
        const std::pair<const char*, QString> copied[] = {
            {"NOMBDSP", l.shipToName},  {"DIR1DSP", l.shipToAddress1}, {"DIR2DSP", l.shipToAddress2},
            {"CTY1DSP", l.shipToCity},  {"INSURANCE", l.insurance},    {"DELIVERY", l.delivery},
            {"DISPATCH", l.dispatch},   {"FREIGHT", l.freight},        {"CDGOTRP", l.carrier},
            {"CDGOCTY", l.carrierCity}, {"CDTRIFA", l.tariff},         {"CTFLPDC", l.carrierAccount}};
        for (const auto& [field, value] : copied)
            tblMaestro->fieldByName(QString::fromLatin1(field))->setAsString(value);
    }
    dedOrderNo->setFocus();
}

// Enters the order's pending lines one by one through the same grid table the user types in, so
// the insert, field and save handlers apply to each. It stops at the first line refused; those
// already saved stay.
void TfmRemision::RemitWholeOrder()
{
    if (tblMaestro->state() != data::DatasetState::Insert ||
        tblMaestro->fieldByName(kRemOrder)->asString().trimmed().isEmpty())
        return;
    // Switched off before the question, and it stays off after Cancel as well, so a second click
    // cannot start another run on the same header.
    sbRemiPdc->setEnabled(false);
    if (Dialogs::message(MsgIcon::Question, QString::fromUtf8("Desea remisionar automáticamente todo el pedido"),
                         MsgButtons(Ok | Cancel)) != Ok)
        return;
    // The whole list is read before the first append, so saving a line does not disturb the loop.
    const QList<QVariantMap> pending = RemissionDocument::WholeOrderLines(
        *dmGlobal->AdsLocal(), tblMaestro->fieldByName(kRemOrder)->asString().trimmed());
    for (const QVariantMap& line : pending) {
        // append runs tblDetalleBeforeInsert, which may refuse because of the header key, the
        // counter or the mode. The table is then not in insert, and the test below ends the run.
        tblDetalle->append();
        if (tblDetalle->state() != data::DatasetState::Insert)
            return;
        // The order of the fields matters. The sequence goes first, so the item's check accepts
        // that exact line even when the order repeats the item. The item's change then fills in
        // price, discount and VAT, which the later fields overwrite. The quantity goes last
        // because its check reads item, sequence and warehouse.
        for (const char* f : {"SEQUREM", "BODEREM", "CDGOINV", "VUVTREM", "PDESREM", "PIVAREM", "CDGOIVA", "CANSREM"})
            tblDetalle->fieldByName(QString::fromLatin1(f))->setValue(line.value(QString::fromLatin1(f)));
        tblDetalle->post();
        // A refused line stays in the grid being entered, and the run stops.
        if (tblDetalle->state() == data::DatasetState::Insert)
            return;
    }
}

// ---------------------------------------------------------------------------
// Lines

void TfmRemision::tblDetalleAfterOpen(data::Dataset& dataset)
{
    HeldDocumentWindow::tblDetalleAfterOpen(dataset);
    // The item's check has two ways. In automatic-order mode the item table decides; otherwise the
    // item must be pending in the order, and the check also settles which of its lines is meant.
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) {
        const QString item = f.asString().trimmed();
        if (item.isEmpty())
            return;
        if (autoOrder()) {
            data::Table items(dmGlobal->AdsLocal());
            items.setTableName(QStringLiteral("TBLINVCB"));
            items.open();
            // The second search runs only if the first fails, so the table ends on the row that
            // matched, by code or by PLUPMIN, and the type tested below is that item's.
            if (!items.locate(QStringLiteral("CDGOINV"), item) && !items.locate(QStringLiteral("PLUPMIN"), item))
                refuse(QString::fromUtf8("Artículo Inexistente"));
            if (items.fieldByName(QStringLiteral("TIPOMIN"))->asString().trimmed() == QLatin1String("G"))
                refuse(QString::fromUtf8("Artículo es de tipo General"));
            return;
        }
        data::Field* sequenceField = tblDetalle->fieldByName(QStringLiteral("SEQUREM"));
        const QString order = tblMaestro->fieldByName(kRemOrder)->asString().trimmed();
        const QList<PendingOrderLine> candidates = PendingLinesOfItem(*dmGlobal->AdsLocal(), order, item);
        if (m_sequenceChosen) {
            for (const PendingOrderLine& l : candidates)
                if (l.sequence == sequenceField->asString().trimmed())
                    return;
        } else if (candidates.size() == 1) {
            // Typed: the one line of the order still pending with the item.
            sequenceField->setAsString(candidates.first().sequence);
            return;
        } else if (candidates.size() > 1) {
            // The picker writes the chosen sequence into the line. Cancelling it stops the entry
            // without a message, as the user has just closed a dialog.
            if (!pickOrderLine(item))
                throw data::OperationAborted();
            return;
        }
        // No pending line fits. The order's own lines now tell two cases apart: item and sequence
        // are there but nothing is left to dispatch, or the order does not have them.
        const QString sequence = sequenceField->asString().trimmed();
        data::Table lines(dmGlobal->AdsLocal());
        lines.setTableName(QStringLiteral("TBLPDCIT"));
        lines.open();
        if (lines.locate(QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC"), QVariantList{order, item, sequence}))
            refuse(kRemissionOrderLineDoneMessage);
        refuse(kRemissionNotInOrderMessage);
    };
    // Any write to the sequence sets the flag, whether from the picker, the whole-order run or the
    // item's check itself. It must be set before the item is written to count as a choice.
    dataset.fieldByName(QStringLiteral("SEQUREM"))->onChange = [this](data::Field&) { m_sequenceChosen = true; };
    WhenLineItemChanges(dataset, [this](const QString& item, data::Table& items) {
        // The choice served the item just accepted. Left set, the next item typed into this line
        // would be held to the old sequence instead of being looked up afresh.
        m_sequenceChosen = false;
        const std::pair<const char*, const char*> copied[] = {{"CDGOIVA", "CDGOIVA"},
                                                              {"DESCREM", "DESCMIN"},
                                                              {"REFEREM", "REFEMIN"},
                                                              {"GRAVAME", "CMGEMIN"},
                                                              {"PIVAREM", "PIVAMIN"}};
        for (const auto& [line, master] : copied)
            tblDetalle->fieldByName(QString::fromLatin1(line))
                ->setValue(items.fieldByName(QString::fromLatin1(master))->value());
        if (autoOrder()) {
            // Without a list price for the customer, the price field is left as it is.
            const QVariant price = CustomerListPrice(item);
            if (price.isValid())
                tblDetalle->fieldByName(QStringLiteral("VUVTREM"))->setAsFloat(price.toDouble());
            // Replaces the VAT percent copied from the item table a few lines above, so it must
            // come after that copy.
            tblDetalle->fieldByName(QStringLiteral("PIVAREM"))->setAsFloat(document().ItemVatPercent(item));
            return;
        }
        // The order's terms come last, so its VAT code and percent win over those of the item
        // table.
        orderLineOfItem(item, tblDetalle->fieldByName(QStringLiteral("SEQUREM"))->asString().trimmed());
    });
    // An empty code passes here; only a code that is typed must exist.
    dataset.fieldByName(QStringLiteral("BODEREM"))->onValidate = [this](data::Field& f) {
        if (!f.asString().trimmed().isEmpty() && !TblBdgas->locate(QStringLiteral("CDGOWHS"), f.asString().trimmed()))
            refuse(QString::fromUtf8("Código de bodega errado!"));
    };
    dataset.fieldByName(QStringLiteral("CANSREM"))->onValidate = [this](data::Field& f) {
        // Stays empty in automatic-order mode, where no order limits the quantity. Otherwise it
        // holds what is left of the line with this item and sequence: with 10 ordered and 4
        // dispatched, the check receives 6.
        std::optional<double> pending;
        const QString item = tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
        if (!autoOrder()) {
            const QString sequence = tblDetalle->fieldByName(QStringLiteral("SEQUREM"))->asString().trimmed();
            for (const PendingOrderLine& l : PendingOrderLines(
                     *dmGlobal->AdsLocal(), tblMaestro->fieldByName(kRemOrder)->asString().trimmed(), true))
                if (l.item == item && l.sequence == sequence)
                    pending = l.pending;
        }
        const QuantityRefusal refusal = CheckRemissionQuantity(
            *dmGlobal->AdsLocal(), item, tblDetalle->fieldByName(QStringLiteral("BODEREM"))->asString(), f.asFloat(),
            remission().allowNegativeStock, pending, SessionPostingContext());
        if (!refusal)
            return;
        // This kind of refusal is shown as a question with a single button, and the cursor goes
        // back to the item column. The value is refused all the same; the throw is made here
        // because refuse would show the message again.
        if (refusal.confirmation) {
            Dialogs::message(MsgIcon::Question, refusal.message, MsgButtons(Ok));
            dbgDetalle->setSelectedIndex(0);
            throw data::OperationAborted();
        }
        refuse(refusal.message);
    };
    for (const char* name : {"CANSREM", "VUVTREM", "PIVAREM", "PDESREM"})
        dataset.fieldByName(QString::fromLatin1(name))->onChange = [this](data::Field&) { ShowRunningTotals(); };
}

// Copies the order line's terms into the line being entered. Item and sequence must both match,
// since an order may hold the same item twice at different prices; with no match the line is left
// untouched.
void TfmRemision::orderLineOfItem(const QString& item, const QString& sequence)
{
    const QString order = tblMaestro->fieldByName(kRemOrder)->asString().trimmed();
    for (const PendingOrderLine& l : PendingOrderLines(*dmGlobal->AdsLocal(), order, true)) {
        if (l.item != item || l.sequence != sequence)
            continue;
        // The warehouse is written before the quantity because the quantity's check reads it.
        tblDetalle->fieldByName(QStringLiteral("BODEREM"))->setAsString(l.warehouse);
        // Proposes all the units still pending; the user may then type fewer.
        tblDetalle->fieldByName(QStringLiteral("CANSREM"))->setAsFloat(l.pending);
        tblDetalle->fieldByName(QStringLiteral("VUVTREM"))->setAsFloat(l.unitPrice);
        tblDetalle->fieldByName(QStringLiteral("PDESREM"))->setAsFloat(l.discountPercent);
        tblDetalle->fieldByName(QStringLiteral("PIVAREM"))->setAsFloat(l.vatPercent);
        tblDetalle->fieldByName(QStringLiteral("CDGOIVA"))->setAsString(l.vatCode);
        return;
    }
}

// Chooses an item for a new line; a stored line does not change its item this way. Writing the
// code runs the item's check and change, which fill in the rest.
void TfmRemision::itemSearch()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    // Without an order, or in automatic-order mode, the whole item table is offered; otherwise
    // only the order's pending lines.
    if (autoOrder() || tblMaestro->fieldByName(kRemOrder)->asString().trimmed().isEmpty()) {
        if (SearchDialog().SearchTable(
                nullptr, TblArticulo, {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA")},
                QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(QStringLiteral("CDGOINV"))
                ->setAsString(TblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString());
        return;
    }
    // The sequence first: the item's check looks for the pair.
    if (pickOrderLine(QString()))
        tblDetalle->fieldByName(QStringLiteral("CDGOINV"))
            ->setAsString(qryPendientes->fieldByName(QStringLiteral("ITEM"))->asString());
}

// Lets the user pick a pending line of the header's order, limited to one item if it is given. On
// true, SEQUREM is written and qryPendientes stays on the chosen row for the caller to read the
// item; on false, the line is unchanged.
bool TfmRemision::pickOrderLine(const QString& item)
{
    qryPendientes->close();
    qryPendientes->setSql(QStringLiteral("SELECT a.CDGOINV AS ITEM, d.DESCMIN AS DESCR, a.CAPDPDC - a.CADSPDC AS CANT, "
                                         "a.SEQUPDC AS SECUENCIA FROM TBLPDCIT a, TBLINVCB d WHERE d.CDGOINV = "
                                         "a.CDGOINV AND a.CAPDPDC - a.CADSPDC > 0 AND a.NUMEPDC = :Pedido ") +
                          (item.trimmed().isEmpty() ? QString() : QStringLiteral("AND a.CDGOINV = :Articulo ")) +
                          QStringLiteral("ORDER BY a.CDGOINV, a.SEQUPDC"));
    qryPendientes->bind(QStringLiteral("Pedido"), tblMaestro->fieldByName(kRemOrder)->asString().trimmed());
    // The parameter is in the SQL only when an item was given, so it is bound under the same
    // condition.
    if (!item.trimmed().isEmpty())
        qryPendientes->bind(QStringLiteral("Articulo"), item.trimmed());
    qryPendientes->open();
    if (SearchDialog().SearchQuery(
            nullptr, qryPendientes, {QStringLiteral("ITEM"), QStringLiteral("DESCR"), QStringLiteral("CANT")},
            {QStringLiteral("Item"), QString::fromUtf8("Descripción"), QStringLiteral("Cantidad")},
            QString::fromUtf8("Seleccione Arículo")) != TfmSrchDlg::mrOk)
        return false;
    // The sequence is in the query but not among the columns shown. Writing it sets
    // m_sequenceChosen, so the item's check does not ask again.
    tblDetalle->fieldByName(QStringLiteral("SEQUREM"))
        ->setAsString(qryPendientes->fieldByName(QStringLiteral("SECUENCIA"))->asString());
    return true;
}

void TfmRemision::warehouseSearch()
{
    // The warehouse is chosen in automatic-order mode only: an order line
    // brings its own.
    if (tblDetalle->state() != data::DatasetState::Insert || !autoOrder())
        return;
    if (SearchDialog().SearchTable(nullptr, TblBdgas, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("BODEGA")},
                                   QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("BODEREM"))
            ->setAsString(TblBdgas->fieldByName(QStringLiteral("CDGOWHS"))->asString());
}

void TfmRemision::priceSearch()
{
    // The item's list prices of the month, in automatic-order mode: an
    // order line brings its own price.
    if (tblDetalle->state() != data::DatasetState::Insert || !autoOrder())
        return;
    const QString item = tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    if (item.isEmpty())
        return;
    // The column is the month's, built from digits only.
    const QString price = QStringLiteral("VLRVTA") + CostMonth(gParams.Month);
    qryPendientes->close();
    // A column name cannot be a bound parameter, so it is put into the text; the item's code is
    // bound.
    qryPendientes->setSql(QStringLiteral("SELECT CDGOINV AS CODIGO, LISTA, %1 AS PRECIO FROM TBLINVLP "
                                         "WHERE CDGOINV = :Articulo ORDER BY LISTA")
                              .arg(price));
    qryPendientes->bind(QStringLiteral("Articulo"), item);
    qryPendientes->open();
    if (SearchDialog().SearchQuery(nullptr, qryPendientes,
                                   {QStringLiteral("CODIGO"), QStringLiteral("LISTA"), QStringLiteral("PRECIO")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("LISTA"), QStringLiteral("P. Venta")},
                                   QStringLiteral("Seleccione Precio")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("VUVTREM"))
            ->setAsFloat(qryPendientes->fieldByName(QStringLiteral("PRECIO"))->asFloat());
}

void TfmRemision::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    SalesDocument& r = document();
    // Whatever the window believes, a stored remission already posted is
    // closed to new lines.
    if (r.documentOpen && tblMaestro->state() != data::DatasetState::Insert && r.IsPosted()) {
        // Both flags are cleared, so the window treats the remission as closed from now on, and
        // the test below refuses this line.
        r.documentOpen = false;
        r.autoOrder = false;
    }
    if (!r.documentOpen)
        refuse(kRemissionNotOpenMessage);
    // The header is still being inserted, so this is the remission's first line. Key, counter and
    // mode are settled in this turn, and the base's handler runs only if none of them refuses.
    if (tblMaestro->state() == data::DatasetState::Insert) {
        if (!ValidateHeaderKey())
            throw data::OperationAborted();
        // The orders' counter must be usable whatever the mode the first
        // line fixes.
        const QString counter = r.CheckOrderCounter();
        if (!counter.isEmpty())
            refuse(counter);
        // The mode follows from the order typed in the header and governs the item, quantity and
        // search handlers for the lines. A false answer gives up the line with no message from
        // here.
        if (!r.ChooseOwnOrder(tblMaestro->fieldByName(kRemOrder)->asString()))
            throw data::OperationAborted();
    }
    HeldDocumentWindow::tblDetalleBeforeInsert(dataset);
}

void TfmRemision::dbgDetalleColExit(int column)
{
    HeldDocumentWindow::dbgDetalleColExit(column);
    // Compared by field name, so the conversion stays with the item's cell if the columns are
    // moved.
    if (dbgDetalle->column(column).fieldName == QLatin1String("CDGOINV"))
        itemCodeForBarCode();
}

void TfmRemision::tblDetalleBeforePost(data::Dataset& dataset)
{
    // A line saved from its item's cell (Down, the navigator) leaves that
    // cell too: a bar code still in it is the item's code by then, or the
    // line would be refused as an unknown item.
    itemCodeForBarCode();
    HeldDocumentWindow::tblDetalleBeforePost(dataset);
}

// Replaces a bar code in the item's cell with the item's code. Both leaving the cell and saving
// the line call it, so it must do no harm when run twice.
void TfmRemision::itemCodeForBarCode()
{
    if (!tblDetalle->active() || !tblDetalle->isEditing())
        return;
    // The item's check took the bar code; the line keeps the item's own
    // code, which brings its description, price and VAT with it.
    data::Field* item = tblDetalle->fieldByName(QStringLiteral("CDGOINV"));
    const QString code = CustomerOrder::ItemCodeOf(*dmGlobal->AdsLocal(), item->asString());
    // An empty result leaves the cell as typed. An equal code is not written again, because
    // writing it could run the item's change handler and put back the price and quantity over
    // those the user has typed.
    if (!code.isEmpty() && code != item->asString().trimmed())
        item->setAsString(code);
}

// Works out a row's shown values; nothing here is stored. With 0 decimals, 3 units at 1000 with
// 10% discount and 19% VAT give gross 3000, discount 300, VAT 19% of 2700 = 513 and net 3213.
void TfmRemision::tblDetalleCalcFields(data::Dataset& d)
{
    // A missing or null field counts as 0, so a line just begun shows zeros.
    const auto number = [&d](const char* name) {
        const data::Field* f = d.findField(QString::fromLatin1(name));
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    const int decimals = gParams.ValueDecimals;
    // Each amount is rounded before the next one uses it, so the net agrees with the rounded
    // amounts shown beside it. Rounding only at the end could differ in the last decimal.
    const double gross = RoundToDecimals(number("CANSREM") * number("VUVTREM"), decimals);
    const double off = RoundToDecimals(number("PDESREM") * gross / 100.0, decimals);
    const double vat = RoundToDecimals(number("PIVAREM") * (gross - off) / 100.0, decimals);
    const double net = RoundToDecimals(vat + gross - off, decimals);
    d.fieldByName(QStringLiteral("VLRBRUTO"))->setValue(gross);
    d.fieldByName(QStringLiteral("VLRDSCTO"))->setValue(off);
    d.fieldByName(QStringLiteral("VLRIVA"))->setValue(vat);
    d.fieldByName(QStringLiteral("VLRNETO"))->setValue(net);
    double margin = 0.0;
    const QString item = d.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    // The value after discount is the divisor of the margin. A line discounted by 100%, or one
    // without item or net value, shows 0 and saves the cost lookup.
    if (net != 0 && gross != off && !item.isEmpty()) {
        const double cost = RemissionUnitCost(
            *dmGlobal->AdsLocal(), item, d.fieldByName(QStringLiteral("BODEREM"))->asString(), SessionPostingContext());
        // Margin on the value before VAT: with a unit cost of 600, the 3 units above cost 1800
        // against 2700, so 100 - 66.67 gives 33.33. It goes below zero when the cost exceeds the
        // price. The rounding is to 2 decimals whatever the setting for values.
        margin = RoundToDecimals(100.0 - cost * number("CANSREM") / (gross - off) * 100.0, 2);
    }
    d.fieldByName(QStringLiteral("UTILIDAD"))->setValue(margin);
}

void TfmRemision::tbtImprimirClick()
{
    LineDocumentForm::tbtImprimirClick();
    // A header still being inserted has no stored remission to print, so the format is not even
    // asked.
    if (tblMaestro->isEmpty() || tblMaestro->state() == data::DatasetState::Insert)
        return;
    // The answers count from 1 in the order of the captions, so captions and cases must be changed
    // together. Another answer prints nothing.
    switch (ShowMultiButtonDialog(
        QString::fromUtf8("Confirmación"), QString::fromUtf8("Formato de Impresión"), MsgIcon::Question,
        {QString::fromUtf8("Estándar"), QStringLiteral("Zeravid"), QStringLiteral("PreImpreso")})) {
    case 1:
        PrintDocumentStandard();
        break;
    case 2:
        PrintRemissionPreprinted();
        break;
    case 3:
        PrintRemissionFormat();
        break;
    default:
        break;
    }
}

void TfmRemision::PrintDocumentStandard()
{
    // The report receives the remission's key, not the open table, so it does not depend on the
    // window's filter or cursor.
    TrptRemisionStd::Print(tblMaestro->fieldByName(kSourceField)->asString(),
                           tblMaestro->fieldByName(kPrefixField)->asString(),
                           tblMaestro->fieldByName(kNumberField)->asString());
}

void TfmRemision::PrintRemissionPreprinted()
{
    TrptRemisionMnv::Print(tblMaestro->fieldByName(kSourceField)->asString(),
                           tblMaestro->fieldByName(kPrefixField)->asString(),
                           tblMaestro->fieldByName(kNumberField)->asString());
}

void TfmRemision::PrintRemissionFormat()
{
    // The key is read once, before the format dialog opens. The callback below holds these three
    // by reference, so it may run only while this method is active.
    const QString source = tblMaestro->fieldByName(kSourceField)->asString();
    const QString prefix = tblMaestro->fieldByName(kPrefixField)->asString();
    const QString number = tblMaestro->fieldByName(kNumberField)->asString();
    const int choice =
        FormatLibraryPrint::Run(QStringLiteral("9"), ZeravidButton, [&](const QString& format, int folder) {
            return ReportLibrary::ImprimirRemision(QStringLiteral("9"), format, source, prefix, number, folder);
        });
    // The extra button is not a library format: it closes the dialog with its own result, and the
    // preprinted layout is then printed from here.
    if (choice == TfmDisenoFormato::Zeravid)
        PrintRemissionPreprinted();
}

} // namespace zav
