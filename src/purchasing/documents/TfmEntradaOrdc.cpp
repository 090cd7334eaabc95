/*
 * Runs the window that receives goods from a supplier, from the empty header to its accounting.
 * Inserting a header opens the document (FDocumentOpen); item lines then come from the grid or
 * from a purchase order, concept lines follow, and bbtFactProvClick adds VAT and withholding and
 * closes the document once its dialog is accepted. A typed line is checked in
 * tblDetalleBeforePost, then posted, stored and totalled as one unit, with FLine carrying its
 * figures between those steps. FVatTotal, FHasLines, FHasConcepts and FOrderLinesInserted decide
 * what may be entered next. The return window derives from this class and replaces many of its
 * handlers.
 */
#include "purchasing/documents/TfmEntradaOrdc.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/core/RuleError.h"
#include "frame/core/SilentAbort.h"
#include "platform/data/Query.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/documents/TrptNotaInv.h"
#include "inventory/rules/StockDocument.h"
#include "inventory/serials/TFmEntSerial.h"
#include "frame/forms/TfmDocumentos.h"
#include "purchasing/documents/TfmGenFact.h"
#include "purchasing/documents/TfmItemsOrden.h"
#include "inventory/rules/SupplierConsignment.h"
#include "purchasing/rules/SupplierReturns.h"
#include "platform/ui/DBNavigator.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNumEdit.h"
#include "platform/ui/FieldDisplay.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Supplier and order fields of the header. The order field has the same name on the lines, where
// prepareInsert fills it from FLine.
const QString kReceiptSupplier = QStringLiteral("CLPRDCT");
const QString kReceiptOrder = QStringLiteral("NPEDMVI");

const QString kOpenDocument = QStringLiteral("Debe finalizar el Documento actual");
const QString kNoDocument = QStringLiteral("Documento no puede ser modificado");
const QString kAfterConcepts =
    QString::fromUtf8("No se pueden ingresar más conceptos de pago después de los descuentos");
const QString kAfterOrderLines = QString::fromUtf8("no puede adicionar más items al documento");
const QString kNoEdit = QStringLiteral("Registro no puede ser modificado");
const QString kNoDelete = QStringLiteral("Registro no puede ser eliminado");
const QString kQuantityMessage = QStringLiteral("La Cantidad a Recibir debe ser mayor que cero");
const QString kVatMessage = QStringLiteral("El Porcentaje de IVA debe ser mayor que cero");
const QString kDiscountMessage = QStringLiteral("El porcentaje de Descuento debe ser mayor que cero");
const QString kDiscountAboveMessage = QStringLiteral("El porcentaje de Descuento no puede ser mayor que 100");
const QString kUnknownSupplier = QStringLiteral("Proveedor no existe");
const QString kUnknownWarehouse = QStringLiteral("Bodega No Existe");

// Starts from the style shared by stock vouchers and changes what a receipt shows differently: its
// captions, which double as field labels, the titles of its search list, and the rule for the
// date.
VoucherHeader::Style receiptStyle()
{
    VoucherHeader::Style s = VoucherHeader::StockStyle();
    s.captions = {QStringLiteral("Fuente"), QStringLiteral("Prefijo"), QStringLiteral("Numero"),
                  QStringLiteral("Fecha"), QStringLiteral("Concepto")};
    s.fieldLabels = s.captions;
    s.listTitles = {QStringLiteral("Fuente"), QStringLiteral("Prefijo"),  QStringLiteral("Numero"),
                    QStringLiteral("Fecha"),  QStringLiteral("Concepto"), QStringLiteral("Usuario")};
    // The date follows the source (read-only once the receipt has lines),
    // not the number.
    s.dateFollowsNumber = false;
    return s;
}

// Shows the message and then throws OperationAborted. Callers use it as a full stop: whatever
// follows the call runs only when the line was not refused.
void refuseLine(const QString& message)
{
    Dialogs::error(message);
    throw data::OperationAborted();
}

} // namespace

// The base constructor has already made the header and line tables; this one adds the look-up
// tables, hooks the line's write and delete, and builds the controls. The order matters: data
// sources need their tables, and the panels bind to those sources. Without dmGlobal the rules, the
// posting and the concept table get a null connection.
TfmEntradaOrdc::TfmEntradaOrdc(QWidget* owner) : TfmNotaOrdc(owner), VoucherHeader(*this, receiptStyle())
{
    setObjectName(QStringLiteral("fmEntradaOrdc"));
    setWindowTitle(QStringLiteral("Entrada Ordenes de Compra"));
    // The class number is bound as a parameter, so a derived window can change the sources it
    // works with by replacing the parameter alone.
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 11}};
    FOriginCode = QStringLiteral("11");
    m_rules = std::make_unique<StockDocument>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);

    tblTercero = MakeVoucherTable(VoucherTable::ThirdParties);
    tblAnalisis = MakeVoucherTable(VoucherTable::AnalysisCodes);
    tblCCosto = MakeVoucherTable(VoucherTable::CostCentres);
    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblBodega = makeTable(QStringLiteral("tblBodega"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    tblProducto = makeTable(QStringLiteral("tblProducto"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    // Narrows the item picker only. A typed code does not pass through this table but through
    // FindReceiptItem, which applies its own rules.
    tblProducto->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblProducto->setFiltered(true);
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    dtsBodega = makeSource(tblBodega, QStringLiteral("dtsBodega"));
    dtsProducto = makeSource(tblProducto, QStringLiteral("dtsProducto"));
    dtsTercero = makeSource(tblTercero, QStringLiteral("dtsTercero"));
    dtsAnalisis = makeSource(tblAnalisis, QStringLiteral("dtsAnalisis"));
    dtsCCosto = makeSource(tblCCosto, QStringLiteral("dtsCCosto"));

    // Filled from tblProveedor by the supplier code in the header, so that table has to exist here
    // and be open before the header is shown.
    tblMaestro->addLookupField(QStringLiteral("NombProv"), data::FieldType::Character, 35, kReceiptSupplier, tblProveedor,
                               QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"));
    tblMaestro->addCalculatedField(QStringLiteral("TotalEntrada"), data::FieldType::Double);
    tblMaestro->addCalculatedField(QStringLiteral("ValorNeto"), data::FieldType::Double);
    tblMaestro->onCalcFields = [this](data::Dataset& d) { tblMaestroCalcFields(d); };

    // The grid shows the receipt lines, not the consumption-tax lines that
    // go with them.
    tblDetalle->setFilter(QStringLiteral("CDGOINT <> '' AND CANEMVI > 0"));
    tblDetalle->setFiltered(true);
    tblDetalle->onNewRecord = [this](data::Dataset& d) { tblDetalleNewRecord(d); };

    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // What the line's unit worked out is what the row stores: its value
        // less the discount, its pair number, its order. The buffer keeps
        // what was typed, for another try after a failure.
        lines->prepareInsert = [this](QVariantList& values) {
            // Writes a value by field position and skips a field the table does not have, so the
            // insert list keeps its shape.
            auto put = [&](const char* name, const QVariant& value) {
                if (data::Field* f = tblDetalle->findField(QString::fromLatin1(name)))
                    values[f->index()] = value;
            };
            put("VRDBMVK", FLine.stock.debit);
            put("NRRGMVK", double(FLine.stock.pair));
            put("NPEDMVI", FLine.order);
            put("NUCJMVK", FLine.orderSequence);
            put("ORITMVK", FOriginCode);
        };
        // The handler installed by the base is kept and wrapped, not replaced. What is passed to
        // it, the row, its tax line and the header's order, runs inside the unit it opens.
        const FormTable::Around previousWrite = lines->aroundWrite;
        lines->aroundWrite = [this, previousWrite](const FormTable::Write& write) {
            // While this is set, tblMaestroAfterCancel knows that a cancelled header comes from a
            // line's unit and leaves the receipt open. The scope guard clears it when the unit
            // throws as well.
            m_inLineUnit = true;
            const auto done = qScopeGuard([this] { m_inLineUnit = false; });
            previousWrite([&] {
                write();
                InsertConsumptionTaxLine();
                // The receipt names the order its first line opened, in the
                // same unit.
                GoodsReceiptPosting::SetHeaderOrder(*tblMaestro, FLine.order, SessionPostingContext());
            });
        };
        const FormTable::Around previousDelete = lines->aroundDelete;
        lines->aroundDelete = [this, previousDelete](const FormTable::Write& remove) {
            // The same mark for deletes, since a failed delete can also put the header back.
            m_inLineUnit = true;
            const auto done = qScopeGuard([this] { m_inLineUnit = false; });
            previousDelete(remove);
        };
    }

    m_posting = std::make_unique<VoucherPosting>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
    // Counters for the purchase order a receipt without order opens for itself;
    // AddAutomaticOrderLine opens the table when it first needs it.
    tblConsecOrd = makeTable(QStringLiteral("tblConsecOrd"), QStringLiteral("TBLFTEHI"));
    tblConsecOrd->setFilter(QStringLiteral("CDGOFTE = '22'"));
    tblConsecOrd->setFiltered(true);
    tblDocPrv = makeTable(QStringLiteral("tblDocPrv"), QStringLiteral("TBLPRVFC"), QStringLiteral("DOCUMENTO"));
    dtsDocPrv = makeSource(tblDocPrv, QStringLiteral("dtsDocPrv"));
    // The open documents shown by the picker follow the party it shows, so
    // a user who may cross documents sees those of the party searched.
    tblProveedorDoc = makeTable(QStringLiteral("tblProveedorDoc"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    dtsProveedorDoc = makeSource(tblProveedorDoc, QStringLiteral("dtsProveedorDoc"));
    tblDocPrv->setMasterSource(dtsProveedorDoc);
    tblDocPrv->setMasterFields(QStringLiteral("CDGOPRV"));
    tblDocPrv->setDetailFields(QStringLiteral("CDGOPRV"));
    // Customer counterparts of the two supplier tables above, used when PickOpenDocument is asked
    // for customers.
    tblCliente = MakeVoucherTable(VoucherTable::Customers);
    dtsCliente = makeSource(tblCliente, QStringLiteral("dtsCliente"));
    tblDocCli = MakeVoucherTable(VoucherTable::CustomerDocuments);
    dtsDocCli = makeSource(tblDocCli, QStringLiteral("dtsDocCli"));
    tblDocCli->setMasterSource(dtsCliente);
    tblDocCli->setMasterFields(QStringLiteral("CDGOCLI"));
    tblDocCli->setDetailFields(QStringLiteral("CDGOCLI"));
    tblConceptos = makeTable(QStringLiteral("tblConceptos"), QStringLiteral("TBLIMPTO"), QStringLiteral("CDGOIMP"));
    tblConceptos->setFilter(QStringLiteral("TIPOIMP = 'O' AND NOT ITEMIMP"));
    tblConceptos->setFiltered(true);
    dtsConceptos = makeSource(tblConceptos, QStringLiteral("dtsConceptos"));
    tblCuenta = MakeVoucherTable(VoucherTable::Accounts);
    tblCuenta->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA <> '1'"));
    tblCuenta->setFiltered(true);
    dtsCuenta = makeSource(tblCuenta, QStringLiteral("dtsCuenta"));

    // The order of these two calls is the order on the page: the totals box is added to the layout
    // first and the concept grid below it.
    buildReceiptPanel();
    buildConceptGrid();
    // Made once and used again for each order picked; InsertReceiptLine reads its rows after it
    // closes.
    FItemsOrden = new TfmItemsOrden(this);
    dbmObservaciones->setDataSource(dtsMaestro);
    dbmObservaciones->setDataField(QStringLiteral("BENODCT"));

    const std::pair<const char*, const char*> columns[] = {
        {"CDGOINT", "CODIGO"},         {"DESCMVK", "DESCRIPCION"},       {"BODEMVI", "BDGA"},
        {"CANEMVI", "CANT. RECIB"},    {"VRDBMVK", "VALOR"},             {"VLRIMPCON", "IMPTO.CONSUMO"},
        {"PDSCMVI", "% DCTO"},         {"PIVAMVI", "% IVA"}};
    for (const auto& [field, title] : columns)
        dbgDetalle->addColumn(QString::fromLatin1(field), QString::fromLatin1(title), 0,
                              QLatin1String(field) == QLatin1String("VLRIMPCON"));
    // Positions 0 and 2 are the item and warehouse codes. The column is taken as a copy, so the
    // change takes effect only once it is set back. Reordering the list above means changing these
    // numbers too.
    for (int i : {0, 2}) {
        ui::GridColumn c = dbgDetalle->column(i);
        c.upperCase = true;
        dbgDetalle->setColumn(i, c);
    }

    SpeedButton3 = new QToolButton(ToolBar1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("Seriales"));
    SpeedButton3->setToolTip(QStringLiteral("Buscar Seriales"));
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(SpeedButton3);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { runCommand([this] { SpeedButton3Click(); }); });
    resize(980, 640);
}

TfmEntradaOrdc::~TfmEntradaOrdc() = default;

void TfmEntradaOrdc::buildReceiptPanel()
{
    // The inherited header grid is reused. The concept and its caption are taken out of the
    // layout, which does not destroy them, and put back one row lower: supplier in row 3, concept
    // in row 4, order in row 5.
    auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    // The supplier comes before the concept, as the receipt reads.
    grid->removeWidget(edtConcepto);
    QLabel* conceptCaption = pnlCabecera->findChild<QLabel*>(QStringLiteral("lblConcepto"));
    if (conceptCaption)
        grid->removeWidget(conceptCaption);

    DBEdit2 = ui::bind<ui::DBEdit>(dtsMaestro, kReceiptSupplier, QStringLiteral("DBEdit2"), pnlCabecera);
    DBEdit2->setUpperCase(true);
    spbProveedor = new QToolButton(pnlCabecera);
    spbProveedor->setObjectName(QStringLiteral("spbProveedor"));
    spbProveedor->setText(QStringLiteral("..."));
    spbProveedor->setToolTip(QStringLiteral("Buscar Proveedor"));
    spbProveedor->setFocusPolicy(Qt::NoFocus);
    connect(spbProveedor, &QToolButton::clicked, this, [this] { runCommand([this] { spbProveedorClick(); }); });
    edtNombreProveedor =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombProv"), QStringLiteral("edtNombreProveedor"), pnlCabecera);
    // The name comes from a look-up field, so it cannot be typed and is left out of the tab order.
    edtNombreProveedor->setControlReadOnly(true);
    edtNombreProveedor->setFocusPolicy(Qt::NoFocus);
    DBEdit4 = ui::bind<ui::DBEdit>(dtsMaestro, kReceiptOrder, QStringLiteral("DBEdit4"), pnlCabecera);
    // Read-only because an order is set by the search or by the line's unit, not by typing its
    // number.
    DBEdit4->setControlReadOnly(true);
    // Reached by Tab and Enter: F4 there searches the supplier's orders.
    DBEdit4->setFocusPolicy(Qt::StrongFocus);

    auto* supplierCaption = new QLabel(QStringLiteral("Proveedor"), pnlCabecera);
    supplierCaption->setObjectName(QStringLiteral("lblProveedor"));
    grid->addWidget(supplierCaption, 3, 0);
    grid->addWidget(DBEdit2, 3, 1);
    grid->addWidget(spbProveedor, 3, 2);
    grid->addWidget(edtNombreProveedor, 3, 3);
    if (conceptCaption)
        grid->addWidget(conceptCaption, 4, 0);
    grid->addWidget(edtConcepto, 4, 1, 1, 3);
    auto* orderCaption = new QLabel(QString::fromUtf8("Número Orden"), pnlCabecera);
    orderCaption->setObjectName(QStringLiteral("lblOrden"));
    grid->addWidget(orderCaption, 5, 0);
    grid->addWidget(DBEdit4, 5, 1);
    spbOrden = new QToolButton(pnlCabecera);
    spbOrden->setObjectName(QStringLiteral("spbOrden"));
    spbOrden->setText(QStringLiteral("..."));
    spbOrden->setToolTip(QStringLiteral("Buscar Orden de Compra"));
    spbOrden->setFocusPolicy(Qt::NoFocus);
    connect(spbOrden, &QToolButton::clicked, this, [this] { runCommand([this] { spbOrdenClick(); }); });
    grid->addWidget(spbOrden, 5, 2);
    bbtFactProv = new QPushButton(QString::fromUtf8("Contabilización"), pnlCabecera);
    bbtFactProv->setObjectName(QStringLiteral("bbtFactProv"));
    bbtFactProv->setFocusPolicy(Qt::NoFocus);
    // Hidden at first; dtsMaestroDataChange shows it while a document is open and enables it once
    // there are lines.
    bbtFactProv->setVisible(false);
    connect(bbtFactProv, &QPushButton::clicked, this, [this] { runCommand([this] { bbtFactProvClick(); }); });
    grid->addWidget(bbtFactProv, 5, 3, Qt::AlignLeft);

    grbTotales = new QGroupBox(QStringLiteral("Totales"), tbsDatos);
    grbTotales->setObjectName(QStringLiteral("grbTotales"));
    auto* totals = new QGridLayout(grbTotales);
    // The last element is the address of the member that will point to the editor, so one loop
    // creates the five boxes and fills the five members.
    const std::tuple<const char*, const char*, const char*, ui::DBNumEdit**> cells[] = {
        {"nedTotalEntrada", "TotalEntrada", "Valor Entrada", &nedTotalEntrada},
        {"nedOtrosDebitos", "OTDBDCT", "Otros Débitos", &nedOtrosDebitos},
        {"nedOtrosCreditos", "OTCRDCT", "Otros Créditos", &nedOtrosCreditos},
        {"nedValorNeto", "ValorNeto", "Valor Neto", &nedValorNeto},
        {"nedImpuestoConsumo", "VLRIMPTOCO", "Impuesto al Consumo", &nedImpuestoConsumo}};
    int column = 0;
    for (const auto& [name, field, caption, member] : cells) {
        auto* edit = ui::bind<ui::DBNumEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name),
                                             grbTotales);
        edit->setControlReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        *member = edit;
        auto* label = new QLabel(QString::fromUtf8(caption), grbTotales);
        // Drops the first three letters: "nedTotalEntrada" gives "lblTotalEntrada". The return
        // window finds that label by this name to change its caption, so the pattern has to stay.
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
        totals->addWidget(label, 0, column);
        totals->addWidget(edit, 1, column);
        ++column;
    }
    dataPageLayout()->addWidget(grbTotales);
}

// ---------------------------------------------------------------------------
// Creation and closing

void TfmEntradaOrdc::FormCreate()
{
    // Without its parameters file the receipt cannot be accounted: the
    // window does not open.
    QString error;
    // Without a connection the path is empty, and whether the parameters can be read is left to
    // ReadFile. A failure shows its text and throws before any table is opened.
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    const std::optional<ParametrosOrdc> parameters =
        PurchasingParameters::ReadFile(local ? local->path() : QString(), &error);
    if (!parameters) {
        Dialogs::error(error);
        throw data::OperationAborted();
    }
    FParameters = *parameters;
    FAllowForeignOrders = false;
    // The usual direction for a receipt: accounting adds to the supplier's statistics and deleting
    // takes back. A derived window swaps the two after this method has run.
    FStatisticsSign = PostingSign::Add;
    FReverseStatisticsSign = PostingSign::Remove;
    // Opened before the inherited FormCreate because the header's supplier name is looked up in
    // tblProveedor, and the line checks search the other two.
    for (data::Table* t : {tblProveedor, tblBodega, tblProducto})
        OpenTableOrAbort(*t);
    TfmNotaOrdc::FormCreate();
    // The concept lines follow the header, so they open after it.
    OpenTableOrAbort(*tblDescuento);
    for (data::Field* f : {tblMaestro->fieldByName(QStringLiteral("TotalEntrada")),
                           tblMaestro->fieldByName(QStringLiteral("ValorNeto")),
                           tblMaestro->fieldByName(QStringLiteral("OTDBDCT")),
                           tblMaestro->fieldByName(QStringLiteral("OTCRDCT")),
                           tblMaestro->fieldByName(QStringLiteral("VLRIMPTOCO"))})
        f->setDisplayFormat(ui::FieldDisplay::currencyFormat());
    FDocumentOpen = false;
    FOrderLinesInserted = false;
    FOrderNumber.clear();
    // "E" is the value bbtFactProvClick tests before it writes automatic withholding lines; a
    // derived window that sets another letter gets none.
    FDocumentKind = QStringLiteral("E");
    UpdateControlStates();
}

// An open receipt keeps the window from closing: its lines are posted, but its accounting has not
// been accepted yet. The inherited checks come first, and a refusal there ends the matter without
// a second message.
bool TfmEntradaOrdc::FormClose()
{
    if (!TfmNotaOrdc::FormClose())
        return false;
    if (FDocumentOpen) {
        Dialogs::warning(kOpenDocument);
        return false;
    }
    return true;
}

// Search and print wait until the document is finished, not just until the header is saved:
// between lines the header is in browse state while FDocumentOpen is still true.
void TfmEntradaOrdc::UpdateControlStates()
{
    TfmNotaOrdc::UpdateControlStates();
    const bool browsing = tblMaestro->active() && !tblMaestro->isEditing() && !FDocumentOpen;
    const bool empty = !tblMaestro->active() || tblMaestro->isEmpty();
    tbtBuscar->setEnabled(browsing);
    mniBuscar->setEnabled(browsing);
    tbtImprimir->setEnabled(browsing);
    mniImprimir->setEnabled(browsing && !empty);
}

// ---------------------------------------------------------------------------
// Header

void TfmEntradaOrdc::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroAfterOpen(dataset);
    data::Field* supplier = dataset.fieldByName(kReceiptSupplier);
    // A blank supplier is stopped by this flag; the check in tblMaestroBeforePost looks only at a
    // code that was filled in.
    supplier->setRequired(true);
    supplier->setDisplayLabel(QStringLiteral("Proveedor"));
    dataset.fieldByName(kReceiptOrder)->setDisplayLabel(QString::fromUtf8("Número Orden"));
}

// The open-document test comes before anything is touched, and the flags are reset only after the
// inherited handler has accepted the insert. A refused insert therefore leaves the state of the
// current receipt as it was.
void TfmEntradaOrdc::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    // One receipt at a time: the one open is finished first.
    if (FDocumentOpen) {
        Dialogs::warning(kOpenDocument);
        throw data::OperationAborted();
    }
    TfmNotaOrdc::tblMaestroBeforeInsert(dataset);
    FOrderNumber.clear();
    FDocumentOpen = true;
    FHasLines = false;
    FOrderLinesAccepted = false;
    FOrderLinesInserted = false;
    FVatLinesDone = false;
    FAccountingOpen = false;
    // With these two off, a typed line goes through the automatic order and has its discount taken
    // off in PrepareReceiptLine.
    FLinesFromOrder = false;
    FKeepLineValue = false;
    // The running VAT of the receipt starts at zero; lines add to it, deleted lines subtract, and
    // concept amounts are worked out from it.
    FVatTotal = 0;
}

void TfmEntradaOrdc::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroNewRecord(dataset);
    // Cleared here and not in the before-insert handler, so these two change only once the new
    // record exists.
    FHasConcepts = false;
    FSupplierStatsDone = false;
    // The source is the one the navigator shows: the number comes next.
    edtNumero->setFocus();
}

void TfmEntradaOrdc::tblMaestroBeforePost(data::Dataset& dataset)
{
    // A receipt names a supplier there is: its lines carry the supplier's
    // NIT and name.
    const QString supplier = dataset.fieldByName(kReceiptSupplier)->asString().trimmed();
    // The code is looked up in tblProveedor, which is also where the lines later take the NIT and
    // name from. On a miss the focus goes back to the supplier before the post is aborted.
    if (!supplier.isEmpty() && !tblProveedor->findKey({supplier})) {
        Dialogs::error(kUnknownSupplier);
        DBEdit2->setFocus();
        throw data::OperationAborted();
    }
    TfmNotaOrdc::tblMaestroBeforePost(dataset);
}

void TfmEntradaOrdc::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroAfterCancel(dataset);
    // Cancelling the header ends the receipt; a header put back by a line's
    // failed unit does not.
    if (m_inLineUnit)
        return;
    FDocumentOpen = false;
    UpdateControlStates();
}

void TfmEntradaOrdc::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    FSupplierStatsDone = false;
    // Emptied before each document delete, because tblDetalleAfterDelete fills it while the lines
    // go and tblMaestroAfterDelete prices what it finds there.
    m_itemsLeft.clear();
    TfmNotaOrdc::tblMaestroBeforeDelete(dataset);
    // A concept line being entered goes with the document, unsaved: saved
    // once the header is gone it would hang from none, and refused there it
    // would stop the lines of the header shown next from being read.
    if (tblDescuento->state() == data::DatasetState::Insert)
        tblDescuento->cancel();
    // The lines, the number given back and the header's delete follow as
    // one unit.
}

void TfmEntradaOrdc::tblMaestroAfterDelete(data::Dataset& dataset)
{
    VoucherHeader::tblMaestroAfterDelete(dataset);
    FDocumentOpen = false;
    UpdateControlStates();
    // The items that left with the document are priced again.
    const PostingContext context = SessionPostingContext();
    RuleMessages told;
    for (const QString& item : std::as_const(m_itemsLeft)) {
        const StockItem found = m_rules->FindItem(item);
        // An item costed globally is priced on its global account; any other gets an empty
        // account. Codes the rules no longer find are skipped. Since the codes are held as a set,
        // an item that was on three lines is priced once.
        if (found.found)
            told.append(m_rules->UpdateItemPriceLists(item, found.globalCost ? found.globalAccount : QString(),
                                                      found.globalCost, context));
    }
    m_itemsLeft.clear();
    ShowRuleMessages(told);
}

// Debits of 1190 with 190 in OTDBDCT give an entry of 1000; with credits of 25 the net is |1190 -
// 25| = 1165. Once accounting balances the voucher that difference is zero, so the net comes from
// the parts instead: 1000 + 190 less OTCRDCT. The 0.000001 margin absorbs floating-point
// remainders, which would otherwise count as a difference.
void TfmEntradaOrdc::tblMaestroCalcFields(data::Dataset& dataset)
{
    auto value = [&dataset](const char* name) { return dataset.fieldByName(QString::fromLatin1(name))->asFloat(); };
    const double debits = value("SUDBDCT");
    const double credits = value("SUCRDCT");
    const double entry = debits - value("OTDBDCT");
    dataset.fieldByName(QStringLiteral("TotalEntrada"))->setAsFloat(entry);
    const double net = std::abs(debits - credits) > 0.000001
                           ? std::abs(debits - credits)
                           : RoundToDecimals(entry + value("OTDBDCT") - value("OTCRDCT"), gParams.ValueDecimals);
    dataset.fieldByName(QStringLiteral("ValorNeto"))->setAsFloat(net);
}

void TfmEntradaOrdc::dtsMaestroDataChange()
{
    TfmNotaOrdc::dtsMaestroDataChange();
    // Header changes can arrive before the panel is built or the table is open, and there is
    // nothing to set then.
    if (!spbProveedor || !tblMaestro->active())
        return;
    const bool editing = tblMaestro->isEditing();
    // The source field turning read-only marks the point from which supplier, order and date may
    // no longer be changed.
    const bool sourceFixed = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->readOnly();
    spbProveedor->setVisible(editing && !sourceFixed);
    spbOrden->setVisible(editing && !sourceFixed);
    dteFecha->setEnabled(editing && !sourceFixed);
    bbtFactProv->setVisible(FDocumentOpen);
    // Accounting needs at least one stored line. The button is visible earlier but disabled.
    bbtFactProv->setEnabled(FHasLines);
    UpdateControlStates();
}

void TfmEntradaOrdc::spbProveedorClick()
{
    // The button's visibility is part of the rule: it is hidden once the source is fixed, so a
    // supplier cannot be swapped under existing lines.
    if (!tblMaestro->isEditing() || !spbProveedor->isVisible())
        return;
    tblProveedor->refresh();
    if (SearchDialog().SearchTable(dtsProveedor, tblProveedor, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Proveedor")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(kReceiptSupplier)->setAsString(
            tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString());
    DBEdit2->setFocus();
}

// ---------------------------------------------------------------------------
// Lines: their fields

QString TfmEntradaOrdc::lineText(const char* name) const
{
    // A field that is missing and one that is null both read as an empty text, so callers need a
    // single test for "not filled in".
    const data::Field* f = tblDetalle->findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// The numeric twin of lineText: missing or null reads as 0, which the quantity check in
// tblDetalleBeforePost then refuses.
double TfmEntradaOrdc::lineNumber(const char* name) const
{
    const data::Field* f = tblDetalle->findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Looks the item up on each call, so it can be asked for whichever line is at hand, including one
// whose row has just been deleted.
bool TfmEntradaOrdc::globalCostOf(const QString& item) const
{
    return m_rules->FindItem(item).globalCost;
}

// Handlers are attached to the fields here, when the table opens. The lambdas call member
// functions that a derived window overrides, so the return's versions are reached without
// attaching them again. A quantity changes the tax, and an item or a warehouse changes the
// account.
void TfmEntradaOrdc::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNotaOrdc::tblDetalleAfterOpen(dataset);
    const std::pair<const char*, const char*> required[] = {
        {"CDGOINT", "Articulo"}, {"BODEMVI", "Bodega"}, {"CANEMVI", "Cantidad Recibida"}, {"CDGOCTA", "Cuenta"}};
    for (const auto& [name, label] : required) {
        data::Field* f = dataset.fieldByName(QString::fromLatin1(name));
        f->setRequired(true);
        f->setDisplayLabel(QString::fromLatin1(label));
    }
    dataset.fieldByName(QStringLiteral("CDGOINT"))->onValidate = [this](data::Field& f) {
        tblDetalleCDGOINTValidate(f);
    };
    dataset.fieldByName(QStringLiteral("CDGOINT"))->onChange = [this](data::Field& f) { tblDetalleCDGOINTChange(f); };
    dataset.fieldByName(QStringLiteral("BODEMVI"))->onChange = [this](data::Field& f) { tblDetalleBODEMVIChange(f); };
    dataset.fieldByName(QStringLiteral("CANEMVI"))->onValidate = [this](data::Field& f) {
        tblDetalleCANEMVIValidate(f);
    };
    dataset.fieldByName(QStringLiteral("CANEMVI"))->onChange = [this](data::Field& f) { tblDetalleCANEMVIChange(f); };
    dataset.fieldByName(QStringLiteral("PIVAMVI"))->onValidate = [](data::Field& f) {
        // Zero is accepted, and a new line starts with it; only a negative percentage is refused.
        if (!f.isNull() && f.asFloat() < 0)
            refuseLine(kVatMessage);
    };
    dataset.fieldByName(QStringLiteral("PDSCMVI"))->onValidate = [](data::Field& f) {
        if (!f.isNull() && f.asFloat() < 0)
            refuseLine(kDiscountMessage);
        // Above 100 the line's value would turn negative: stock would come
        // in with a value the ledger takes out.
        if (!f.isNull() && f.asFloat() > 100)
            refuseLine(kDiscountAboveMessage);
    };
    for (const char* name : {"VRDBMVK", "VLRIMPCON"})
        dataset.fieldByName(QString::fromLatin1(name))->setDisplayFormat(ui::FieldDisplay::currencyFormat());
}

// A blank code passes, since the required flag handles it when the line is saved. Otherwise the
// text the rules give back is the reason shown, and the refused code does not enter the field.
void TfmEntradaOrdc::tblDetalleCDGOINTValidate(data::Field& sender)
{
    if (sender.isNull() || sender.asString().trimmed().isEmpty())
        return;
    QString error;
    GoodsReceiptPosting::FindReceiptItem(*m_rules, sender.asString(), &error);
    if (!error.isEmpty())
        refuseLine(error);
}

// Fills what the item decides: name, account, VAT. It acts only on a line being inserted, because
// stored lines are not edited. The error text is not asked for, as validation has already shown
// it; an unknown code leaves the other fields untouched.
void TfmEntradaOrdc::tblDetalleCDGOINTChange(data::Field& sender)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const GoodsReceiptPosting::ReceiptItem item =
        GoodsReceiptPosting::FindReceiptItem(*m_rules, sender.asString(), nullptr);
    if (item.code.isEmpty())
        return;
    tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(item.name);
    tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(item.AccountIn(*m_rules, lineText("BODEMVI")));
    tblDetalle->fieldByName(QStringLiteral("PIVAMVI"))->setAsFloat(item.vatPercent);
    // The consumption tax depends on item and quantity, which can be typed in either order, so it
    // is worked out again from the quantity already there.
    tblDetalleCANEMVIChange(*tblDetalle->fieldByName(QStringLiteral("CANEMVI")));
}

// The stock account may differ by warehouse, so it is looked up again here. With no item typed yet
// there is nothing to look up, and the item's own handler will use the warehouse once it is.
void TfmEntradaOrdc::tblDetalleBODEMVIChange(data::Field& sender)
{
    if (tblDetalle->state() != data::DatasetState::Insert || lineText("CDGOINT").isEmpty())
        return;
    const GoodsReceiptPosting::ReceiptItem item =
        GoodsReceiptPosting::FindReceiptItem(*m_rules, lineText("CDGOINT"), nullptr);
    if (!item.code.isEmpty())
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(item.AccountIn(*m_rules, sender.asString()));
}

// Refuses zero and below but lets a null through, so the user can leave the cell; the save step
// repeats the check.
void TfmEntradaOrdc::tblDetalleCANEMVIValidate(data::Field& sender)
{
    if (!sender.isNull() && sender.asFloat() <= 0)
        refuseLine(kQuantityMessage);
}

// The tax is a fixed amount per unit: 12 units at 50 give 600. Without a known item it is 0, which
// also clears the amount left by an earlier item.
void TfmEntradaOrdc::tblDetalleCANEMVIChange(data::Field& sender)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const GoodsReceiptPosting::ReceiptItem item =
        GoodsReceiptPosting::FindReceiptItem(*m_rules, lineText("CDGOINT"), nullptr);
    tblDetalle->fieldByName(QStringLiteral("VLRIMPCON"))
        ->setAsFloat(item.code.isEmpty() ? 0.0 : sender.asFloat() * item.consumptionTaxPerUnit);
}

void TfmEntradaOrdc::dbgDetalleColExit(int column)
{
    TfmNotaOrdc::dbgDetalleColExit(column);
    if (dbgDetalle->column(column).fieldName != QLatin1String("CDGOINT") || !tblDetalle->active() ||
        tblDetalle->state() != data::DatasetState::Insert)
        return;
    // A scan code typed is stored as the item's code.
    data::Field* item = tblDetalle->fieldByName(QStringLiteral("CDGOINT"));
    // The item can be found by another code than its own. The field is rewritten only when the two
    // differ, because setting it runs the validation and change handlers again.
    const GoodsReceiptPosting::ReceiptItem found =
        GoodsReceiptPosting::FindReceiptItem(*m_rules, item->asString(), nullptr);
    if (!found.code.isEmpty() && found.code != item->asString().trimmed())
        item->setAsString(found.code);
}

// Gives the item's own code for whatever was typed, or an empty text when no item matches.
QString TfmEntradaOrdc::typedItemCode(const QString& typed) const
{
    return GoodsReceiptPosting::FindReceiptItem(*m_rules, typed, nullptr).code;
}

void TfmEntradaOrdc::dbgDetalleEditButtonClick()
{
    if (!tblDetalle->active() || tblDetalle->state() != data::DatasetState::Insert)
        return;
    // What the button opens depends on the selected column: items or warehouses. In other columns
    // it does nothing. The choice is set through the field, so it passes the same handlers as a
    // typed code.
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    if (column == QLatin1String("CDGOINT")) {
        tblProducto->refresh();
        if (SearchDialog().SearchTable(dtsProducto, tblProducto,
                                       {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN"),
                                        QStringLiteral("VUCSMIN"), QStringLiteral("VUCLMIN")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA"),
                                        QStringLiteral("COSTO PRMD"), QStringLiteral("VLR ULT CMP")},
                                       QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(QStringLiteral("CDGOINT"))
                ->setAsString(tblProducto->fieldByName(QStringLiteral("CDGOINV"))->asString());
    } else if (column == QLatin1String("BODEMVI")) {
        tblBodega->refresh();
        if (SearchDialog().SearchTable(dtsBodega, tblBodega, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                       QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(QStringLiteral("BODEMVI"))
                ->setAsString(tblBodega->fieldByName(QStringLiteral("CDGOWHS"))->asString());
    }
}

// F4 opens the search that belongs to the focused control. Inside a grid the focus may sit on the
// cell's editor, hence the ancestor test. Supplier and order answer only while their button is
// visible, so the key cannot get round a fixed header; anything else goes to the base.
bool TfmEntradaOrdc::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
            runCommand([this] { dbgDetalleEditButtonClick(); });
            return true;
        }
        if (focus == DBEdit2 && spbProveedor->isVisible()) {
            runCommand([this] { spbProveedorClick(); });
            return true;
        }
        if (focus == DBEdit4 && spbOrden->isVisible()) {
            runCommand([this] { spbOrdenClick(); });
            return true;
        }
        if (focus && (focus == dbgDescuento || dbgDescuento->isAncestorOf(focus))) {
            runCommand([this] { conceptLookUp(dbgDescuento->column(dbgDescuento->selectedIndex()).fieldName); });
            return true;
        }
    }
    return TfmNotaOrdc::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Lines: insert, save, delete

void TfmEntradaOrdc::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    // Three states close a receipt to new item lines: no open document, concept lines already
    // entered, or an order's lines already taken. Concepts are worked out from the lines' value
    // and VAT, so lines added later would leave them out of step.
    if (!FDocumentOpen)
        refuseLine(kNoDocument);
    if (FHasConcepts)
        refuseLine(kAfterConcepts);
    if (FOrderLinesInserted)
        refuseLine(kAfterOrderLines);
    TfmNotaOrdc::tblDetalleBeforeInsert(dataset);
}

void TfmEntradaOrdc::tblDetalleNewRecord(data::Dataset& dataset)
{
    FillNewLine(dataset);
    // Percentages and CANDMVI start as real zeros, so a field left alone holds a number and not a
    // null.
    for (const char* name : {"PIVAMVI", "PDSCMVI", "CANDMVI"})
        dataset.fieldByName(QString::fromLatin1(name))->setAsFloat(0);
}

void TfmEntradaOrdc::tblDetalleBeforeEdit(data::Dataset&)
{
    // A posted line is taken back by deleting it, never edited.
    refuseLine(kNoEdit);
}

// Asks the user for a code that the line's account demands and that is missing. The kind of code
// selects table, columns and caption; the first column is the code and the second the name.
GoodsReceiptPosting::CodeChoice TfmEntradaOrdc::LookUpMissingCode(GoodsReceiptPosting::MissingCode missing)
{
    struct LookUp
    {
        data::Table* table;
        data::DataSource* source;
        QStringList fields;
        QStringList titles;
        QString caption;
    };
    using GoodsReceiptPosting::MissingCode;
    const LookUp l = missing == MissingCode::ThirdParty
                         ? LookUp{tblTercero, dtsTercero, {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
                                  {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                  QStringLiteral("Seleccione un Tercero")}
                     : missing == MissingCode::Analysis
                         ? LookUp{tblAnalisis, dtsAnalisis, {QStringLiteral("CDGOANA"), QStringLiteral("DESCANA")},
                                  {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
                                  QString::fromUtf8("Seleccione un código de análisis")}
                         : LookUp{tblCCosto, dtsCCosto, {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")},
                                  {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                  QStringLiteral("Seleccione un Centro de Costo")};
    GoodsReceiptPosting::CodeChoice choice;
    if (!l.table->active())
        OpenTableOrAbort(*l.table);
    l.table->refresh();
    // Tells an empty table apart from a search the user closed: nothing offered in the first case,
    // offered but with a blank code in the second. The rules receive both facts.
    choice.offered = !l.table->isEmpty();
    if (choice.offered &&
        SearchDialog().SearchTable(l.source, l.table, l.fields, l.titles, l.caption) == TfmSrchDlg::mrOk) {
        choice.code = l.table->fieldByName(l.fields.at(0))->asString();
        choice.name = l.table->fieldByName(l.fields.at(1))->asString();
    }
    return choice;
}

// Works on a copy of the typed row: first its value is checked, then the codes its account demands
// are completed, asking the user where needed. False means the reason has already been shown, so
// the caller aborts without another message.
bool TfmEntradaOrdc::ValidateReceiptLine()
{
    GoodsReceiptPosting::ReceiptLine line = GoodsReceiptPosting::ReadReceiptLine(*tblDetalle);
    const QString valueError = GoodsReceiptPosting::ValueError(line);
    if (!valueError.isEmpty()) {
        Dialogs::error(valueError);
        return false;
    }
    auto lookUp = [this](GoodsReceiptPosting::MissingCode missing) { return LookUpMissingCode(missing); };
    if (!GoodsReceiptPosting::CompleteRequiredCodes(
            *m_rules, line, [](const QString& message) { Dialogs::error(message); }, lookUp))
        return false;
    const std::pair<const char*, QString> codes[] = {{"NITBMVK", line.stock.thirdParty},
                                                     {"BENEMVK", line.stock.thirdPartyName},
                                                     {"CDGOANA", line.stock.analysis},
                                                     {"CDGOCCTO", line.stock.costCentre}};
    // Only codes that really changed go back to the row; the comparison ignores surrounding
    // blanks.
    for (const auto& [name, value] : codes)
        if (lineText(name) != value.trimmed())
            tblDetalle->fieldByName(QString::fromLatin1(name))->setAsString(value);
    return true;
}

// Asks the rules whether the line's value and quantity fit the stock's cost, before anything is
// written. tblDetalleBeforePost leaves this out for lines that come from an order.
bool TfmEntradaOrdc::CheckStockCostSigns()
{
    const GoodsReceiptPosting::ReceiptLine line = GoodsReceiptPosting::ReadReceiptLine(*tblDetalle);
    const QString error = GoodsReceiptPosting::StockCostSignsError(*m_rules, line, globalCostOf(line.stock.item),
                                                                   SessionPostingContext());
    if (error.isEmpty())
        return true;
    Dialogs::error(error);
    return false;
}

// The order of the steps counts. The supplier's NIT and name are set first because
// ValidateReceiptLine reads them from the row when it completes the account's codes. The inherited
// handler comes last, so the line is not passed on before every check here has accepted it.
void TfmEntradaOrdc::tblDetalleBeforePost(data::Dataset& dataset)
{
    // The supplier's NIT and name ride on the line.
    const QString supplier = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    if (!tblProveedor->findKey({supplier}))
        refuseLine(kUnknownSupplier);
    dataset.fieldByName(QStringLiteral("NITBMVK"))
        ->setAsString(tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString());
    dataset.fieldByName(QStringLiteral("BENEMVK"))
        ->setAsString(tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString());
    dataset.fieldByName(QStringLiteral("CDCPMVI"))->setAsString(supplier);
    // The quantity is checked as it is typed; a line whose quantity was
    // never typed (or typed as 0 and left) is refused here too: a line
    // without units would move value into the stock alone.
    if (lineNumber("CANEMVI") <= 0)
        refuseLine(kQuantityMessage);
    // A warehouse typed must be one: its account is the line's.
    const QString warehouse = lineText("BODEMVI");
    if (!warehouse.isEmpty()) {
        // Reads the warehouses again before searching, so one added since the window opened is
        // found.
        tblBodega->refresh();
        if (!tblBodega->findKey({warehouse}))
            refuseLine(kUnknownWarehouse);
    }
    if (!ValidateReceiptLine())
        throw data::OperationAborted();
    if (!FLinesFromOrder && !CheckStockCostSigns())
        throw data::OperationAborted();
    TfmNotaOrdc::tblDetalleBeforePost(dataset);
    // PrepareReceiptLine, PostDetailLine, the row, its tax line and the
    // header totals follow as one unit.
}

void TfmEntradaOrdc::PrepareReceiptLine()
{
    // The header's order is the starting point. Blank on the first typed line, it makes the
    // automatic order open a new one; later lines find the number that was stored with the first.
    FOrderNumber = tblMaestro->fieldByName(kReceiptOrder)->asString().trimmed();
    // The automatic order keeps the gross value; the stored line and the
    // balances of an order's line take the value net of the discount.
    if (!FLinesFromOrder)
        AddAutomaticOrderLine();
    // A value of 1000 with a 10 % discount becomes 900 here, after the automatic order has taken
    // the 1000. Swapping the two steps would put the discounted value on the order.
    if (!FKeepLineValue)
        FLine.stock.debit = GoodsReceiptPosting::NetOfDiscount(FLine.stock.debit, FLine.discountPercent,
                                                               FValueDecimals);
    if (FLinesFromOrder)
        UpdateOrderBalances(FLine.order, PostingSign::Add);
    else
        FLine.order = FOrderNumber;
    // Taken before the stock is posted, because PostReceiptLineStock uses it; afterwards the
    // balances would already include this line.
    FLineAverageCost = GetAverageUnitCost(FLine.stock.receiving, true);
}

// Fills FLine from the row and then works through the postings: order, ledger, stock, units on
// order, last purchase cost. The row, its tax line, the header's order and the after-post handler
// take their values from FLine, so what is set here is what gets stored.
void TfmEntradaOrdc::PostDetailLine()
{
    // Read afresh on every run of the unit: a rerun after a lock conflict
    // starts from what was typed.
    FLine = GoodsReceiptPosting::ReadReceiptLine(*tblDetalle);
    FLine.stock.origin = FOriginCode;
    PrepareReceiptLine();
    // The pair number is asked for inside the unit, so a rerun asks again and does not reuse a
    // number another user may have taken.
    FLine.stock.pair =
        NextLinePairNumber(*tblDetalle->connection(), FLine.stock.source, FLine.stock.prefix, FLine.stock.number);
    GoodsReceiptPosting::PostLineLedger(*m_rules, FLine, PostingSign::Add, SessionPostingContext());
    PostReceiptLineStock(true, PostingSign::Add);
    UpdateItemOnOrder(PostingSign::Add);
    // Gets the value after the discount: 900 and not 1000 in the example of PrepareReceiptLine.
    ActualizarValorUltCompra(globalCostOf(FLine.stock.item), FLine.stock.quantityIn, FLine.stock.debit);
}

// Runs inside the line's unit, straight after the row is stored, so row and tax are kept or
// dropped together. It is a separate method so that a document without this tax can override it.
void TfmEntradaOrdc::InsertConsumptionTaxLine()
{
    GoodsReceiptPosting::WriteConsumptionTaxLine(*m_rules, FLine, globalCostOf(FLine.stock.item),
                                                 SessionPostingContext());
}

// Expects a unit of work around it: runConceptUnit and the accounting button both open one before
// calling.
void TfmEntradaOrdc::UpdateHeaderTotals()
{
    GoodsReceiptPosting::UpdateHeaderTotals(*tblMaestro->connection(), *tblMaestro, SessionPostingContext());
}

// The flag tells an entry being posted (true) from one being taken back (false). It reads FLine,
// which has to be filled before the call.
double TfmEntradaOrdc::GetAverageUnitCost(const QString& warehouse, bool entry)
{
    return m_rules->AverageUnitCost(FLine.stock, globalCostOf(FLine.stock.item), warehouse, entry,
                                    SessionPostingContext());
}

// The first argument is not used; the sign alone gives the direction. FLineAverageCost must have
// been set for this line, which PrepareReceiptLine and UnpostDetailLine both do beforehand.
void TfmEntradaOrdc::PostReceiptLineStock(bool, PostingSign sign)
{
    GoodsReceiptPosting::PostLineStock(*m_rules, FLine, sign, FLineAverageCost, SessionPostingContext());
}

// Works on a copy, so the order passed in does not replace the one FLine stores with the row.
void TfmEntradaOrdc::UpdateOrderBalances(const QString& order, PostingSign sign)
{
    GoodsReceiptPosting::ReceiptLine line = FLine;
    line.order = order;
    GoodsReceiptPosting::UpdateOrderBalances(*tblDetalle->connection(), line, sign, SessionPostingContext());
}

void TfmEntradaOrdc::UpdateItemOnOrder(PostingSign sign)
{
    GoodsReceiptPosting::UpdateItemOnOrder(*tblDetalle->connection(), FLine, sign);
}

// Quantity and value are arguments and go into a copy, which leaves the amounts of FLine untouched
// for the steps that follow.
void TfmEntradaOrdc::ActualizarValorUltCompra(bool global, double quantity, double value)
{
    GoodsReceiptPosting::ReceiptLine line = FLine;
    line.stock.quantityIn = quantity;
    line.stock.debit = value;
    GoodsReceiptPosting::UpdateLastPurchaseCost(*tblDetalle->connection(), line, global, SessionPostingContext());
}

// The last argument is true just for a removal, the case where the receipt is being deleted. The
// window's own flag follows the sign.
void TfmEntradaOrdc::UpdateSupplierStatistics(PostingSign sign, double amount)
{
    // Once per receipt: the header's mark says whether they were added.
    // A reversal comes only with the whole receipt's delete.
    ReceiptAccounting::UpdateSupplierStatistics(*tblMaestro->connection(), *tblMaestro, sign, amount,
                                                SessionPostingContext(), sign == PostingSign::Remove);
    FSupplierStatsDone = sign == PostingSign::Add;
}

// Rereads the lines after they have been stored. A bookmark of 0 means the position does not
// matter. A data error is ignored, because the rows are saved and only the view would be stale.
void TfmEntradaOrdc::refreshLines(qint64 bookmark)
{
    try {
        tblDetalle->refresh();
        if (bookmark > 0)
            tblDetalle->gotoBookmark(bookmark);
    } catch (const data::DataError&) {
    }
}

void TfmEntradaOrdc::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaOrdc::tblDetalleAfterPost(dataset);
    FHasLines = true;
    // Uses the net value from FLine: 900 at 19 % adds 171. Concept amounts and the accounting
    // terms depend on this sum.
    FVatTotal += FLine.stock.debit * FLine.vatPercent / 100.0;
    // The row shows what was stored: the value less its discount.
    refreshLines(tblDetalle->recNo());
    // Done after the unit, so the price lists are worked out from stored figures, and a refused
    // line does not touch them.
    UpdateItemPriceLists();
    UpdateControlStates();
    dtsMaestroDataChange();
}

// Prices the item that FLine still describes, so it has to be called before another line is read.
// Lines without an item have no price to update.
void TfmEntradaOrdc::UpdateItemPriceLists()
{
    if (FLine.stock.item.trimmed().isEmpty())
        return;
    ShowRuleMessages(m_rules->UpdateItemPriceLists(FLine.stock.item, FLine.stock.account,
                                                   globalCostOf(FLine.stock.item), SessionPostingContext()));
}

void TfmEntradaOrdc::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    // Lines of a finished receipt go only with the whole document.
    if (FConfirmDetailDelete && !FDocumentOpen) {
        Dialogs::warning(kNoDelete);
        throw data::OperationAborted();
    }
    TfmNotaOrdc::tblDetalleBeforeDelete(dataset);
}

// The mirror of PostDetailLine. The row is read before it disappears, and the average cost is
// taken before the stock changes. FLine keeps the deleted line afterwards, because
// tblDetalleAfterDelete needs its value, VAT and item.
void TfmEntradaOrdc::UnpostDetailLine()
{
    const PostingContext context = SessionPostingContext();
    FLine = GoodsReceiptPosting::ReadReceiptLine(*tblDetalle);
    FLineAverageCost = GetAverageUnitCost(FLine.stock.receiving, false);
    GoodsReceiptPosting::PostLineLedger(*m_rules, FLine, PostingSign::Remove, context);
    PostReceiptLineStock(false, PostingSign::Remove);
    UpdateOrderBalances(FLine.order, PostingSign::Remove);
    UpdateItemOnOrder(PostingSign::Remove);
    // Its consumption-tax line goes with it.
    GoodsReceiptPosting::DeleteConsumptionTaxLine(*m_rules, FLine, context);
}

void TfmEntradaOrdc::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmNotaOrdc::tblDetalleAfterDelete(dataset);
    FVatTotal -= FLine.stock.debit * FLine.vatPercent / 100.0;
    if (FDeletingAllDetail) {
        // During a full delete the pricing is put off: the item is noted and handled once after
        // the header has gone, not again for each of its lines.
        m_itemsLeft.insert(FLine.stock.item.trimmed());
        return;
    }
    // The deleted line's item is priced again.
    UpdateItemPriceLists();
}

// Takes a whole receipt apart in a fixed order: concept lines, item lines, supplier statistics. A
// false stops the document's delete; by then the reason has been shown for a concept line refused
// by the rules.
bool TfmEntradaOrdc::DeleteAllDetailLines()
{
    const QString source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    // Read before anything is deleted, since the lines that make up the purchase value are gone by
    // the time the statistics are corrected.
    const double received = ReceiptAccounting::PurchaseValue(*tblMaestro->connection(), {source, prefix, number});
    // The concept lines first, each reversed, then the receipt lines.
    FDeletingAllDetail = true;
    const auto restore = qScopeGuard([this] { FDeletingAllDetail = false; });
    try {
        // A table of its own, so the walk does not depend on the filter or position of the concept
        // grid. It takes the voucher's lines that lack an item or a receiving warehouse and leaves
        // out consumption-tax lines, which go with their item line.
        data::Table concepts(tblMaestro->connection());
        SetUpVoucherTable(concepts, VoucherTable::Lines);
        concepts.setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n AND (CDGOINT = '' OR "
                                          "BODEMVI = '') AND NOT (CDGOINT <> '' AND DESCMVK = :tax)"),
                           {{QStringLiteral("s"), source},
                            {QStringLiteral("p"), prefix},
                            {QStringLiteral("n"), number},
                            {QStringLiteral("tax"), GoodsReceiptPosting::kConsumptionTaxDescription}});
        concepts.setFiltered(true);
        concepts.open();
        // The row numbers are gathered first and the rows deleted afterwards, because deleting
        // during the walk would move the cursor.
        QList<qint64> rows;
        for (concepts.first(); !concepts.eof(); concepts.next())
            rows << concepts.recNo();
        for (qint64 recNo : rows)
            ReceiptAccounting::DeleteConceptLine(*m_posting, *tblMaestro, recNo, terms(), SessionPostingContext(),
                                                 false);
    } catch (const RuleError& e) {
        Dialogs::error(QStringLiteral("Error borrando los registros del detalle\n") + e.texts().join(QLatin1Char('\n')));
        return false;
    }
    if (!TfmNotaOrdc::DeleteAllDetailLines())
        return false;
    // Only what the receipt's accounting added is taken back (the header's
    // mark says so).
    if (received > 0)
        UpdateSupplierStatistics(FReverseStatisticsSign, received);
    return true;
}

// ---------------------------------------------------------------------------
// Print and serials

void TfmEntradaOrdc::tbtImprimirClick()
{
    // Printing waits until the document is finished: an open receipt may still gain lines or lack
    // its accounting.
    if (FDocumentOpen || !tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    PrintStockDocument(windowTitle(), *tblMaestro, false, nullptr, StockDocumentParty::Supplier);
}

void TfmEntradaOrdc::SpeedButton3Click()
{
    // The dialog describes one stored line, so there has to be one and it must not be half typed.
    if (!tblDetalle->active() || tblDetalle->isEmpty() || tblDetalle->isEditing())
        return;
    TFmEntSerial& entry = EntSerialDialog();
    // Every caller sets all the values: the dialog keeps the last ones.
    entry.Mode = QStringLiteral("C");
    entry.Fecha = tblDetalle->fieldByName(QStringLiteral("FECHMVK"))->asDate();
    entry.Pedido = lineText("NPEDMVI");
    entry.Tercero = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    entry.Cantidad = lineNumber("CANEMVI");
    const QString item = lineText("CDGOINT");
    entry.lblCodigo->setText(item);
    entry.lblDescripcion->setText(lineText("DESCMVK"));
    entry.ShowDocumentSerials(lineText("FNTEMVK"), lineText("PREFMVK"), item, lineText("CBTEMVK"));
}


// ---------------------------------------------------------------------------
// The automatic purchase order

void TfmEntradaOrdc::AddAutomaticOrderLine()
{
    // Opened on first use. The counters are needed only when a line is typed on a receipt without
    // a purchase order's lines.
    if (!tblConsecOrd->active())
        OpenTableOrAbort(*tblConsecOrd);
    // Gathers what opening an order takes besides the line itself: the counter table, the
    // numbering setting and the main currency.
    GoodsReceiptPosting::AutomaticOrder automatic;
    automatic.counters = tblConsecOrd;
    automatic.seriesDigit = gParams.PurchaseOrdersNumbering;
    automatic.currency = gParams.PrimaryCurrencyCode;
    // The order line keeps the gross value: the discount comes off the
    // receipt line afterwards.
    GoodsReceiptPosting::ReceiptLine ordered = FLine;
    ordered.order = FOrderNumber;
    GoodsReceiptPosting::AddAutomaticOrderLine(*tblDetalle->connection(), automatic, ordered,
                                               SessionPostingContext());
    // Both values come back through the copy. The number may be new, if this line opened the
    // order; the sequence ties the receipt line to its order line and is stored in NUCJMVK.
    FOrderNumber = ordered.order;
    FLine.orderSequence = ordered.orderSequence;
}

// ---------------------------------------------------------------------------
// The lines of a purchase order

void TfmEntradaOrdc::spbOrdenClick()
{
    if (!tblMaestro->isEditing() || !spbOrden->isVisible())
        return;
    DBEdit4->setFocus();
    // The voucher's key has to be valid before an order is searched, since the lines would be
    // written under it.
    if (!ValidateHeaderKey())
        return;
    const QString supplier = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    // The shared query is closed before its text is changed, and the supplier is bound as a
    // parameter.
    data::Query* query = TempQuery;
    query->close();
    query->setSql(ReceiptOrderLines::PendingOrdersSql());
    query->bind(QStringLiteral("par0"), supplier);
    query->open();
    // Lives for this call only: it connects the query to the search dialog, which has closed when
    // the method returns.
    data::DataSource source;
    source.setDataSet(query);
    if (SearchDialog().SearchQueryByColumns(&source, query, {QStringLiteral("NUMEOCP"), QStringLiteral("FECHOCP")},
                                            {QStringLiteral("Numero  de  Orden"), QStringLiteral("Fecha orden")},
                                            ReceiptOrderLines::kSearchCaption, {true, false},
                                            palette().color(QPalette::ToolTipBase), Qt::blue) != TfmSrchDlg::mrOk)
        return;
    // The query stays on the row the user chose, so number and currency are read from there.
    ReceiptOrderLines::PendingOrder chosen;
    chosen.order = query->fieldByName(QStringLiteral("NUMEOCP"))->asString().trimmed();
    chosen.currency = query->fieldByName(QStringLiteral("MONEOCP"))->asString().trimmed();
    // The rules decide with the main currency and with whether this window takes orders in another
    // one, which FormCreate sets to false. A refusal leaves the header unchanged.
    const QString refusal =
        ReceiptOrderLines::ChosenOrderError(chosen, gParams.PrimaryCurrencyCode, FAllowForeignOrders);
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        DBEdit4->setFocus();
        return;
    }
    // The dialogs may have left the header in browse state, and a field can be set only while
    // editing.
    if (!tblMaestro->isEditing())
        tblMaestro->edit();
    tblMaestro->fieldByName(kReceiptOrder)->setAsString(chosen.order);
    const PostingContext context = SessionPostingContext();
    // Figures travel through this grid as text, so the separator used here must be the one
    // InsertReceiptLine uses to read them back. Both fall back to a point when none is configured.
    const QList<ReceiptOrderLines::GridRow> rows = ReceiptOrderLines::OrderGrid(
        *tblMaestro->connection(), chosen.order, context,
        gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator);
    FOrderLinesAccepted = FItemsOrden->ShowOrderLines(rows, *m_rules, context) == 1;
    if (!FOrderLinesAccepted)
        return;
    // The header is stored first, because InsertReceiptLine looks the voucher up by its key in a
    // table of its own.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    InsertReceiptLine();
}

// Turns the rows accepted in the order dialog into receipt lines and saves them together. These
// lines do not pass through the grid's handlers, so the steps those would do (codes, VAT sum,
// flags) are done here, and the flags change only after the save has succeeded.
void TfmEntradaOrdc::InsertReceiptLine()
{
    FLinesFromOrder = true;
    const QList<ReceiptOrderLines::GridLine> grid = ReceiptOrderLines::LinesOfGrid(
        FItemsOrden->rows(), FValueDecimals,
        gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator);
    const PostingContext context = SessionPostingContext();
    // What the receipt gives every line: its voucher and date, the supplier
    // with its NIT and name.
    GoodsReceiptPosting::ReceiptLine receipt;
    receipt.stock.source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
    receipt.stock.prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
    receipt.stock.number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    receipt.stock.date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    // One time key and one user serve all the lines, as they arrive in a single operation.
    receipt.stock.timeKey = MakeTimeKey();
    receipt.stock.user = gParams.UserName;
    receipt.supplier = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    // If the supplier is not found, NIT and name stay blank and the account's code check below can
    // still ask for them.
    if (tblProveedor->findKey({receipt.supplier})) {
        receipt.stock.thirdParty = tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString().trimmed();
        receipt.stock.thirdPartyName = tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString();
    }
    // The common way out after a failure. An empty text means there is nothing more to show.
    // Header and lines are read again, and since FOrderLinesInserted has not been set, the grid
    // still accepts typed lines.
    auto refused = [this](const QString& failure) {
        if (!failure.isEmpty())
            Dialogs::error(ReceiptOrderLines::kInsertFailure + QLatin1Char('\n') + failure);
        // Nothing of the order's lines was written: lines can still be
        // typed.
        tblMaestro->refresh();
        refreshLines(0);
        UpdateControlStates();
    };
    // The lines are completed (the codes their accounts demand asked for
    // here, before anything is written), then saved as one unit: a kill or
    // a refusal leaves all of them or none.
    QList<GoodsReceiptPosting::ReceiptLine> lines;
    RuleMessages told;
    try {
        auto lookUp = [this](GoodsReceiptPosting::MissingCode missing) { return LookUpMissingCode(missing); };
        for (const ReceiptOrderLines::GridLine& g : grid) {
            GoodsReceiptPosting::ReceiptLine line = ReceiptOrderLines::ReceiptLineOf(*m_rules, g, receipt);
            // The user may be asked for codes here, line by line. Giving up on one ends the whole
            // operation, which costs nothing as no line has been saved.
            if (!GoodsReceiptPosting::CompleteRequiredCodes(
                    *m_rules, line, [](const QString& message) { Dialogs::error(message); }, lookUp)) {
                refused({});
                return;
            }
            lines << line;
        }
        // The receipt's header is written through a table of the unit's
        // own, so the window follows only what was committed.
        data::Table headers(tblMaestro->connection());
        SetUpVoucherTable(headers, VoucherTable::Headers);
        headers.open();
        // A header that another user has deleted in the meantime is caught here, before any line
        // is written under its key.
        if (!headers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
                            QVariantList{receipt.stock.source, receipt.stock.prefix, receipt.stock.number}))
            throw data::DataError(QStringLiteral("El documento no existe"));
        told = GoodsReceiptPosting::SaveLines(*m_rules, headers, lines, context);
    } catch (const RuleError& e) {
        refused(e.texts().join(QLatin1Char('\n')));
        return;
    } catch (const data::OperationAborted&) {
        refused({});
        return;
    } catch (const SilentAbort& e) {
        // Shows just the first of the messages it carries, or none when there are none.
        refused(MessagesOf(e).isEmpty() ? QString() : MessagesOf(e).first().text);
        return;
    } catch (const data::DataError& e) {
        refused(e.message());
        return;
    }
    // The same sum tblDetalleAfterPost keeps for typed lines: two lines of 1000 and 500 at 19 %
    // add 190 + 95 = 285.
    for (const GoodsReceiptPosting::ReceiptLine& line : std::as_const(lines))
        FVatTotal += line.stock.debit * line.vatPercent / 100.0;
    // Keeps an earlier true: an order accepted without lines must not switch off the accounting of
    // lines already there.
    FHasLines = FHasLines || !lines.isEmpty();
    // Closes the receipt to further item lines, even when the grid gave none.
    FOrderLinesInserted = true;
    tblMaestro->refresh();
    refreshLines(0);
    ShowRuleMessages(told);
    UpdateControlStates();
    dtsMaestroDataChange();
}

// ---------------------------------------------------------------------------
// Concept lines

void TfmEntradaOrdc::buildConceptGrid()
{
    // The window takes ownership of the table through adoptDataset; the pointer is kept both as
    // FormTable, for the write hooks below, and as tblDescuento.
    auto* concepts = adoptDataset(std::make_unique<FormTable>(dmGlobal ? dmGlobal->AdsLocal() : nullptr));
    concepts->setName(QStringLiteral("tblDescuento"));
    SetUpVoucherTable(*concepts, VoucherTable::Lines);
    concepts->setMasterSource(dtsMaestro);
    concepts->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
    tblDescuento = concepts;
    // Applied before the table opens, so the item lines do not show even on the first read.
    setConceptFilter(true);
    dtsDescuento = makeSource(tblDescuento, QStringLiteral("dtsDescuento"));
    tblDescuento->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double);
    // Debits show as positive and credits as negative: a credit of 25 reads -25.
    tblDescuento->onCalcFields = [](data::Dataset& d) {
        const double debit = d.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
        d.fieldByName(QStringLiteral("Valor"))
            ->setAsFloat(debit > 0 ? debit : -d.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
    };
    tblDescuento->beforeInsert = [this](data::Dataset& d) { tblDescuentoBeforeInsert(d); };
    tblDescuento->onNewRecord = [this](data::Dataset& d) { tblDescuentoNewRecord(d); };
    tblDescuento->beforePost = [this](data::Dataset& d) { tblDescuentoBeforePost(d); };
    tblDescuento->afterPost = [this](data::Dataset& d) { tblDescuentoAfterPost(d); };
    tblDescuento->beforeDelete = [this](data::Dataset& d) { tblDescuentoBeforeDelete(d); };
    tblDescuento->afterDelete = [this](data::Dataset& d) { tblDescuentoAfterDelete(d); };
    // A cancelled line may have switched the value column to the debit, so it goes back to the
    // credit for the next one.
    tblDescuento->afterCancel = [this](data::Dataset&) { setConceptValueColumn(false); };
    tblDescuento->beforeEdit = [](data::Dataset&) { refuseLine(kNoEdit); };
    tblDescuento->afterOpen = [this](data::Dataset& d) {
        // A refused account is refused before it is taken: the line keeps
        // the account it had, and no inventory or receivables account is
        // ever saved on it.
        d.fieldByName(QStringLiteral("CDGOCTA"))->onValidate = [this](data::Field& f) { tblDescuentoCDGOCTAValidate(f); };
        d.fieldByName(QStringLiteral("CDGOCTA"))->onChange = [this](data::Field& f) { tblDescuentoCDGOCTAChange(f); };
        d.fieldByName(QStringLiteral("Valor"))->setDisplayFormat(ui::FieldDisplay::currencyFormat());
    };
    // A concept line's postings, its row and the header's totals: one unit.
    concepts->aroundWrite = [this](const FormTable::Write& write) {
        runConceptUnit([&] {
            ReceiptAccounting::PostConceptLine(*m_posting, conceptLine(*tblDescuento), PostingSign::Add, terms(),
                                               SessionPostingContext());
            write();
        });
    };
    // The line is read and reversed before the row is removed, since its amounts come from that
    // row.
    concepts->aroundDelete = [this](const FormTable::Write& remove) {
        runConceptUnit([&] {
            ReceiptAccounting::PostConceptLine(*m_posting, conceptLine(*tblDescuento), PostingSign::Remove, terms(),
                                               SessionPostingContext());
            remove();
        });
    };

    auto* box = new QGroupBox(QStringLiteral("Conceptos Adicionales"), tbsDatos);
    box->setObjectName(QStringLiteral("grbConceptos"));
    auto* layout = new QVBoxLayout(box);
    dbgDescuento = new ui::DBGrid(box);
    dbgDescuento->setObjectName(QStringLiteral("dbgDescuento"));
    dbgDescuento->setDataSource(dtsDescuento);
    setConceptValueColumn(false);
    dbgDescuento->setMaximumHeight(140);
    layout->addWidget(dbgDescuento);
    dataPageLayout()->addWidget(box);
}

// Rebuilds both columns so that the typed value lands on the right side. The choice is remembered
// even when the grid does not exist yet.
void TfmEntradaOrdc::setConceptValueColumn(bool debit)
{
    m_debitConcept = debit;
    if (!dbgDescuento)
        return;
    // Saved lines show their signed value; a line being typed takes its
    // credit, or the debit of a debit concept just chosen.
    ui::GridColumn described;
    described.fieldName = QStringLiteral("DESCMVK");
    described.title = QStringLiteral("Concepto");
    described.width = 320;
    described.readOnly = true;
    ui::GridColumn value;
    value.fieldName = QStringLiteral("Valor");
    value.insertFieldName = debit ? QStringLiteral("VRDBMVK") : QStringLiteral("VRCRMVK");
    value.title = QStringLiteral("Valor");
    value.width = 140;
    dbgDescuento->setColumns({described, value});
}

// On, the grid shows just the concept lines; off, it shows the whole voucher, which the accounting
// dialog needs to work on and balance.
void TfmEntradaOrdc::setConceptFilter(bool on)
{
    if (on) {
        // Neither warehouse: a return's item lines leave from BODDMVI.
        tblDescuento->setFilter(QStringLiteral("(CDGOINT = '' OR (BODEMVI = '' AND BODDMVI = '')) AND NOT "
                                               "(CDGOINT <> '' AND DESCMVK = :tax)"),
                                {{QStringLiteral("tax"), GoodsReceiptPosting::kConsumptionTaxDescription}});
        tblDescuento->setFiltered(true);
    } else {
        tblDescuento->setFiltered(false);
    }
    // The first call comes while the grid is being built and the table is still closed, so there
    // is nothing to reread.
    if (tblDescuento->active())
        tblDescuento->refresh();
}

// Runs a concept line's block and the header totals as one unit. Posting the header would normally
// make the concept table reread itself, so the link is cut for the duration and restored by the
// scope guard on success and on failure.
void TfmEntradaOrdc::runConceptUnit(const std::function<void()>& block)
{
    // The concept grid does not follow the header while the totals post it:
    // it would drop the row being written.
    const bool linked = dtsMaestro->details().contains(tblDescuento);
    if (linked)
        dtsMaestro->removeDetail(tblDescuento);
    const auto relink = qScopeGuard([&] {
        if (linked)
            dtsMaestro->addDetail(tblDescuento);
    });
    try {
        data::UnitOfWork::run(*tblDescuento->store(), [&] {
            block();
            UpdateHeaderTotals();
        });
    } catch (...) {
        // Brings the header back to what is stored before the failure goes on. A data error while
        // doing so is swallowed, so that the caller gets the original exception and not this
        // second one.
        try {
            if (tblMaestro->isEditing())
                tblMaestro->cancel();
            tblMaestro->refresh();
        } catch (const data::DataError&) {
        }
        throw;
    }
}

// Reads the line and adds the voucher's date, which it takes from the header and not from the row.
VoucherLine TfmEntradaOrdc::conceptLine(const data::Dataset& lines) const
{
    VoucherLine line = ReadVoucherLine(lines);
    line.voucherDate = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    return line;
}

// What the accounting rules need to know about the receipt besides the line: its order and the VAT
// gathered so far.
ReceiptAccounting::ReceiptTerms TfmEntradaOrdc::terms() const
{
    return {tblMaestro->fieldByName(kReceiptOrder)->asString().trimmed(), FVatTotal};
}

// Concepts need an open document with item lines, because their amounts derive from those lines.
// The last call prepares the header the new line will belong to.
void TfmEntradaOrdc::tblDescuentoBeforeInsert(data::Dataset&)
{
    if (!FDocumentOpen)
        refuseLine(kNoDocument);
    if (!FHasLines)
        refuseLine(ReceiptAccounting::kLinesFirstMessage);
    StartLineOnStoredHeader();
}

void TfmEntradaOrdc::tblDescuentoNewRecord(data::Dataset& dataset)
{
    FillNewLine(dataset);
    // Copies values as they are, without a text conversion; the voucher's key is filled this way,
    // so that the line belongs to the header.
    auto set = [&dataset](const char* name, const QVariant& value) {
        dataset.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("FNTEMVK", tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->value());
    set("PREFMVK", tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->value());
    set("CBTEMVK", tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->value());
    set("VRDBMVK", 0.0);
    set("VRCRMVK", 0.0);
    set("ORITMVK", FOriginCode);
    setConceptValueColumn(false);
    // The look-up fills two fields: CDGOINT takes the supplier's code and, when the supplier is
    // found, the account becomes the supplier's own. Outside the accounting dialog both are left
    // to the concept chosen.
    if (FAccountingOpen) {
        // In the accounting a new line is the supplier's payable.
        const QString supplier = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
        set("CDGOINT", supplier);
        if (tblProveedor->findKey({supplier}))
            set("CDGOCTA", tblProveedor->fieldByName(QStringLiteral("CDGOCTA"))->asString());
    }
}

// Checks the line by the rules and then completes the codes its account demands. The reason for a
// refusal has been shown when it returns false.
bool TfmEntradaOrdc::ValidateConceptLine()
{
    VoucherLine line = conceptLine(*tblDescuento);
    const QString error = ReceiptAccounting::ConceptLineError(line);
    if (!error.isEmpty()) {
        Dialogs::error(error);
        return false;
    }
    // The codes the account demands, asked for as a receipt line's are; the
    // third parties start at the supplier's NIT.
    GoodsReceiptPosting::ReceiptLine asked;
    asked.stock.account = line.account;
    asked.stock.thirdParty = line.thirdParty;
    asked.stock.thirdPartyName = line.thirdPartyName;
    asked.stock.analysis = line.analysis;
    asked.stock.costCentre = line.costCentre;
    auto lookUp = [this](GoodsReceiptPosting::MissingCode missing) {
        using GoodsReceiptPosting::MissingCode;
        data::Table* table = missing == MissingCode::ThirdParty ? tblTercero
                             : missing == MissingCode::Analysis ? tblAnalisis
                                                                 : tblCCosto;
        data::DataSource* source = missing == MissingCode::ThirdParty ? dtsTercero
                                   : missing == MissingCode::Analysis ? dtsAnalisis
                                                                       : dtsCCosto;
        const QStringList fields = missing == MissingCode::ThirdParty
                                       ? QStringList{QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")}
                                   : missing == MissingCode::Analysis
                                       ? QStringList{QStringLiteral("CDGOANA"), QStringLiteral("DESCANA")}
                                       : QStringList{QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")};
        const QStringList titles = missing == MissingCode::Analysis
                                       ? QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")}
                                       : QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
        const QString caption = missing == MissingCode::ThirdParty ? QStringLiteral("Seleccione un Tercero")
                                : missing == MissingCode::Analysis ? QString::fromUtf8("Seleccione un código de análisis")
                                                                    : QStringLiteral("Seleccione un Centro de Costo");
        GoodsReceiptPosting::CodeChoice choice;
        if (!table->active())
            OpenTableOrAbort(*table);
        table->refresh();
        choice.offered = !table->isEmpty();
        // Places the third-party list on the supplier's NIT before the search opens. If the
        // supplier is not found the list opens where it stands.
        if (missing == MissingCode::ThirdParty && tblProveedor->findKey({tblMaestro->fieldByName(kReceiptSupplier)
                                                                             ->asString()
                                                                             .trimmed()}))
            table->locate(QStringLiteral("NITBTCR"), tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString());
        if (choice.offered && SearchDialog().SearchTable(source, table, fields, titles, caption) == TfmSrchDlg::mrOk) {
            choice.code = table->fieldByName(fields.at(0))->asString();
            choice.name = table->fieldByName(fields.at(1))->asString();
        }
        return choice;
    };
    if (!GoodsReceiptPosting::CompleteRequiredCodes(
            *m_rules, asked, [](const QString& message) { Dialogs::error(message); }, lookUp))
        return false;
    const std::pair<const char*, QString> codes[] = {{"NITBMVK", asked.stock.thirdParty},
                                                     {"BENEMVK", asked.stock.thirdPartyName},
                                                     {"CDGOANA", asked.stock.analysis},
                                                     {"CDGOCCTO", asked.stock.costCentre}};
    // As for receipt lines, only codes that differ are written back, so unchanged fields raise no
    // change handler.
    for (const auto& [name, value] : codes) {
        data::Field* f = tblDescuento->fieldByName(QString::fromLatin1(name));
        if (f->asString().trimmed() != value.trimmed())
            f->setAsString(value);
    }
    return true;
}

void TfmEntradaOrdc::tblDescuentoBeforePost(data::Dataset& dataset)
{
    if (!ValidateConceptLine())
        throw data::OperationAborted();
    // Comes after the checks and before the unit, so the rounded amounts are both posted and
    // stored.
    RoundFloatFields(dataset, SessionPostingContext());
}

// A concept line changes the header's totals and may change what is owed on the supplier's
// documents, so both are read again. A failed reread is ignored, as the line is already stored.
// The balance is refreshed only while the accounting dialog is open, the one time FGenFact is set.
void TfmEntradaOrdc::refreshAfterConcept()
{
    try {
        if (tblMaestro->active() && !tblMaestro->isEditing())
            tblMaestro->refresh();
        tblDocPrv->refresh();
    } catch (const data::DataError&) {
    }
    if (FGenFact)
        FGenFact->ShowBalance();
}

void TfmEntradaOrdc::tblDescuentoAfterPost(data::Dataset&)
{
    setConceptValueColumn(false);
    // From here tblDetalleBeforeInsert refuses item lines on a receipt.
    FHasConcepts = true;
    refreshAfterConcept();
    UpdateControlStates();
}

void TfmEntradaOrdc::tblDescuentoBeforeDelete(data::Dataset& dataset)
{
    // Deleting the whole document skips these questions, as the decision has been taken once for
    // all the lines.
    if (!FDeletingAllDetail) {
        if (!FDocumentOpen) {
            Dialogs::warning(ReceiptAccounting::kNoDeleteMessage);
            throw data::OperationAborted();
        }
        // With the filter off the accounting grid also shows item lines. Any quantity, in or out,
        // marks such a line, and it has to be deleted from its own grid, where the stock is
        // reversed too.
        const double in = dataset.fieldByName(QStringLiteral("CANEMVI"))->asFloat();
        const double out = dataset.fieldByName(QStringLiteral("CANSMVI"))->asFloat();
        if (in > 0 || out != 0) {
            Dialogs::warning(ReceiptAccounting::kNoDeleteMessage);
            throw data::OperationAborted();
        }
        if (!Dialogs::confirm(ReceiptAccounting::kDeleteQuestion))
            throw data::OperationAborted();
    }
}

void TfmEntradaOrdc::tblDescuentoAfterDelete(data::Dataset&)
{
    refreshAfterConcept();
}

// Restricts accounts only while the accounting dialog is open; a concept chosen from the list
// brings its own account and is not tested here. Blank values pass.
void TfmEntradaOrdc::tblDescuentoCDGOCTAValidate(data::Field& sender)
{
    if (!FAccountingOpen || tblDescuento->state() == data::DatasetState::Browse)
        return;
    const QString account = sender.asString().trimmed();
    if (account.isEmpty())
        return;
    const QString error = ReceiptAccounting::DialogAccountError(*m_posting, *tblDescuento->connection(), account);
    if (!error.isEmpty())
        refuseLine(error);
}

// Runs after the account has been accepted. A payables account means the line settles an open
// document, so the old description and code are cleared and the dialog's detail column becomes
// read-only, to be filled by the document search. With another account the column can be typed in
// again.
void TfmEntradaOrdc::tblDescuentoCDGOCTAChange(data::Field& sender)
{
    if (!FAccountingOpen || tblDescuento->state() == data::DatasetState::Browse)
        return;
    const QString account = sender.asString().trimmed();
    if (account.isEmpty())
        return;
    const bool payables = ReceiptAccounting::IsPayablesAccount(*m_posting, account);
    if (payables) {
        // The detail is an open document picked from the supplier's.
        tblDescuento->fieldByName(QStringLiteral("DESCMVK"))->clear();
        tblDescuento->fieldByName(QStringLiteral("CDGOINT"))->clear();
    }
    if (FGenFact) {
        ui::GridColumn detail = FGenFact->dbgDetalle->column(1);
        detail.readOnly = payables;
        FGenFact->dbgDetalle->setColumn(1, detail);
    }
}

// Chooses the search by column and by situation: accounts for the account column, open documents
// for the description of a payables line in the accounting dialog, and purchase concepts when that
// dialog is closed.
void TfmEntradaOrdc::conceptLookUp(const QString& column)
{
    if (!tblDescuento->active() || !tblDescuento->isEditing())
        return;
    if (column == QLatin1String("CDGOCTA")) {
        tblCuenta->refresh();
        if (SearchDialog().SearchTable(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                       QStringLiteral("Seleccione una Cuenta")) == TfmSrchDlg::mrOk)
            tblDescuento->fieldByName(QStringLiteral("CDGOCTA"))
                ->setAsString(tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString());
        return;
    }
    if (FAccountingOpen && column == QLatin1String("DESCMVK") &&
        ReceiptAccounting::IsPayablesAccount(*m_posting,
                                             tblDescuento->fieldByName(QStringLiteral("CDGOCTA"))->asString())) {
        openDocumentLookUp();
        return;
    }
    if (FAccountingOpen)
        return;
    // "Conceptos Adicionales": the purchase concepts.
    if (!tblConceptos->active())
        OpenTableOrAbort(*tblConceptos);
    tblConceptos->refresh();
    if (SearchDialog().SearchTable(dtsConceptos, tblConceptos, {QStringLiteral("CDGOIMP"), QStringLiteral("DESCIMP")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Concepto")) != TfmSrchDlg::mrOk)
        return;
    // Copies the concept's terms: its account, its side ("C" means credit), its percentage and
    // whether that applies to the VAT.
    ReceiptAccounting::Concept chosen;
    chosen.account = tblConceptos->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
    chosen.credit = tblConceptos->fieldByName(QStringLiteral("DBCRIMP"))->asString().trimmed() == QLatin1String("C");
    chosen.percent = tblConceptos->fieldByName(QStringLiteral("PORCIMP"))->asFloat();
    chosen.ofVat = tblConceptos->fieldByName(QStringLiteral("FIVAIMP"))->asBoolean();
    // Receives both possible bases, the VAT sum and the value of the goods, and the rules choose
    // by the concept.
    const double amount = ReceiptAccounting::ConceptAmount(
        chosen, FVatTotal, tblMaestro->fieldByName(QStringLiteral("TotalEntrada"))->asFloat(), FValueDecimals);
    tblDescuento->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(chosen.account);
    // A reversed document describes the line by the concept's name; a receipt uses the supplier's
    // name.
    if (FReversedConcepts)
        tblDescuento->fieldByName(QStringLiteral("DESCMVK"))
            ->setAsString(tblConceptos->fieldByName(QStringLiteral("DESCIMP"))->asString());
    else if (tblProveedor->findKey({tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed()}))
        tblDescuento->fieldByName(QStringLiteral("DESCMVK"))
            ->setAsString(tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString());
    // A document that turns the receipt around takes each concept on the
    // other side.
    const bool credit = chosen.credit != FReversedConcepts;
    tblDescuento->fieldByName(credit ? QStringLiteral("VRCRMVK") : QStringLiteral("VRDBMVK"))->setAsFloat(amount);
    setConceptValueColumn(!credit);
}

// Fills the line from the open document chosen. The balance may come with either sign, so its
// absolute value goes to the debit: -800 is entered as 800. NIT and name are set only when the
// third party exists or could be ensured.
void TfmEntradaOrdc::openDocumentLookUp()
{
    const QString account = tblDescuento->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
    const std::optional<ReceiptAccounting::PickedDocument> picked =
        PickOpenDocument(false, account, FGenFact ? static_cast<QWidget*>(FGenFact) : this, dtsDescuento);
    if (!picked)
        return;
    tblDescuento->fieldByName(QStringLiteral("DESCMVK"))->setAsString(picked->reference);
    tblDescuento->fieldByName(QStringLiteral("CDGOINT"))->setAsString(picked->party);
    tblDescuento->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(std::abs(picked->balance));
    if (m_posting->EnsureThirdParty(picked->nit, picked->name, gParams.UserName)) {
        tblDescuento->fieldByName(QStringLiteral("NITBMVK"))->setAsString(picked->nit);
        tblDescuento->fieldByName(QStringLiteral("BENEMVK"))->setAsString(picked->name);
    }
}

// Serves customers and suppliers with one flow; the flag selects tables, fields and captions. An
// empty result means the party was refused or the dialog was closed without a choice.
std::optional<ReceiptAccounting::PickedDocument> TfmEntradaOrdc::PickOpenDocument(bool customers,
                                                                                  const QString& account,
                                                                                  QWidget* parent,
                                                                                  data::DataSource* line)
{
    data::Table* parties = customers ? tblCliente : tblProveedorDoc;
    data::Table* documents = customers ? tblDocCli : tblDocPrv;
    const QString codeField = customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
    const QString party = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    if (!parties->active())
        OpenTableOrAbort(*parties);
    parties->refresh();
    // Places the list on the receipt's own party. When that party is missing, only a user who may
    // cross documents goes on, from whichever row is current.
    if (!parties->locate(codeField, party) && !gParams.CanCrossDocuments) {
        // Another party's documents are not this user's to take.
        Dialogs::warning(customers ? QStringLiteral("Cliente no Existe") : QStringLiteral("Proveedor no Existe"));
        return std::nullopt;
    }
    if (!documents->active())
        OpenTableOrAbort(*documents);
    // Only the documents of the line's account, the account bound as a value.
    documents->setFilter(customers ? QStringLiteral("CODKMFC = :account") : QStringLiteral("CODKMFP = :account"),
                         {{QStringLiteral("account"), account.trimmed()}});
    documents->setFiltered(true);
    documents->refresh();
    TfmDocumentos picker(parent);
    picker.setPartySearchVisible(gParams.CanCrossDocuments);
    picker.FLineDate = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    if (picker.SelectDocument(customers ? QStringLiteral("Clientes") : QStringLiteral("Proveedores"),
                              customers ? dtsDocCli : dtsDocPrv, nullptr, parties, line, nullptr,
                              customers ? dtsCliente : dtsProveedorDoc) != 1)
        return std::nullopt;
    ReceiptAccounting::PickedDocument picked;
    picked.reference = picker.FReferenceText;
    picked.party = picker.FPartyCode;
    picked.balance = picker.FDocumentBalance;
    // The dialog may have moved to another party, so NIT and name are looked up for the party it
    // returned and not for the one it started with.
    if (parties->locate(codeField, picker.FPartyCode)) {
        picked.nit = parties->fieldByName(customers ? QStringLiteral("NUIDMCL") : QStringLiteral("NUIDMPR"))->asString();
        picked.name = parties->fieldByName(customers ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV"))->asString();
    }
    return picked;
}

// ---------------------------------------------------------------------------
// "Contabilización"

void TfmEntradaOrdc::InsertVatLine(const QString& account, double amount)
{
    // The caller adds the amount to FVatTotal before calling, so a receipt whose VAT adds up to
    // nothing gets no line.
    if (!(FVatTotal > 0))
        return;
    const QString supplier = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    tblProveedor->findKey({supplier});
    VoucherLine line;
    line.source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
    line.prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
    line.number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    line.date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    line.voucherDate = line.date;
    line.account = account;
    line.debit = RoundToDecimals(amount, FValueDecimals);
    line.description = tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString();
    line.thirdParty = tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString();
    line.thirdPartyName = line.description;
    // Failures are told and not thrown, so a VAT line that cannot be saved does not keep the
    // accounting dialog from opening.
    try {
        ReceiptAccounting::SaveConceptLine(*m_posting, *tblMaestro, line, terms(), SessionPostingContext(),
                                           MakeTimeKey());
    } catch (const RuleError& e) {
        Dialogs::error(ReceiptAccounting::kVatFailure + QLatin1Char('\n') + e.texts().join(QLatin1Char('\n')));
    } catch (const data::DataError& e) {
        Dialogs::error(ReceiptAccounting::kVatFailure + QLatin1Char('\n') + e.message());
    }
}

void TfmEntradaOrdc::InsertAutoWithholdingLines()
{
    const QString supplier = tblMaestro->fieldByName(kReceiptSupplier)->asString().trimmed();
    // The header is read again first: the net value used as a base has to include the VAT lines
    // just saved.
    tblMaestro->refresh();
    const double net = tblMaestro->fieldByName(QStringLiteral("ValorNeto"))->asFloat();
    const QList<ReceiptAccounting::WithholdingLine> lines = ReceiptAccounting::AutoWithholdings(
        FParameters, ReceiptAccounting::SupplierTaxesOf(*tblMaestro->connection(), supplier), net, FVatTotal,
        FValueDecimals);
    tblProveedor->findKey({supplier});
    for (const ReceiptAccounting::WithholdingLine& w : lines) {
        VoucherLine line;
        line.source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
        line.prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
        line.number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
        line.date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
        line.account = w.account;
        line.credit = w.credit;
        line.description = tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString();
        line.thirdParty = tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString();
        // Each withholding is saved and caught by itself, so a failure names its label and the
        // remaining ones are still tried.
        try {
            ReceiptAccounting::SaveAutoLine(*tblMaestro->connection(), *m_posting, *tblMaestro, line,
                                            SessionPostingContext(), MakeTimeKey());
        } catch (const RuleError& e) {
            Dialogs::error(ReceiptAccounting::kWithholdingFailure + w.label + QLatin1Char('\n') +
                           e.texts().join(QLatin1Char('\n')));
        } catch (const data::DataError& e) {
            Dialogs::error(ReceiptAccounting::kWithholdingFailure + w.label + QLatin1Char('\n') + e.message());
        }
    }
    tblDescuento->refresh();
    tblMaestro->refresh();
}

// Finishes the receipt: totals, VAT lines, withholding, supplier statistics, then the accounting
// dialog. It can be opened several times, so FVatLinesDone and the statistics' own mark keep those
// steps from counting twice.
void TfmEntradaOrdc::bbtFactProvClick()
{
    if (!FDocumentOpen || tblMaestro->isEditing())
        return;
    // Outside a line's unit, so the totals get one of their own before the header is read again.
    data::UnitOfWork::run(*tblMaestro->store(), [this] { UpdateHeaderTotals(); });
    tblMaestro->refresh();
    if (!FHasLines) {
        Dialogs::warning(ReceiptAccounting::kPaymentFirstMessage);
        return;
    }
    const ReceiptAccounting::Voucher voucher{tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                             tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                                             tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString()};
    if (!FVatLinesDone) {
        // The sum kept while typing is replaced by the one by account: 171 on one account and 50
        // on another give 221 and two lines. Each amount is added before its line is saved,
        // because InsertVatLine tests the sum.
        FVatTotal = 0;
        for (const ReceiptAccounting::VatAmount& vat :
             ReceiptAccounting::VatByAccount(*tblMaestro->connection(), voucher, FParameters.VatAccount)) {
            FVatTotal += vat.amount;
            InsertVatLine(vat.account, vat.amount);
        }
        FVatLinesDone = true;
        tblMaestro->refresh();
    }
    if (FDocumentKind == QLatin1String("E"))
        InsertAutoWithholdingLines();

    TfmGenFact dialog(this);
    dialog.valueDecimals = FValueDecimals;
    // Points to a dialog on the stack, so it must not outlive this call. The guard below is
    // declared after the dialog and therefore runs before the dialog is destroyed.
    FGenFact = &dialog;
    FAccountingOpen = true;
    const auto closed = qScopeGuard([this] {
        FGenFact = nullptr;
        FAccountingOpen = false;
        setConceptFilter(true);
    });
    // Shows the whole voucher while the dialog is open; the guard brings the concept filter back
    // afterwards, however the method ends.
    setConceptFilter(false);
    UpdateSupplierStatistics(FStatisticsSign, ReceiptAccounting::PurchaseValue(*tblMaestro->connection(), voucher));
    dialog.lblNota->setText(SupplierReturns::HeaderNote(*tblMaestro));
    // Computed from the stored lines each time the dialog asks, so it follows the lines saved or
    // deleted meanwhile.
    dialog.balance = [this, voucher] {
        return ReceiptAccounting::VoucherBalance(*tblMaestro->connection(), voucher, FValueDecimals);
    };
    // Goes through runCommand like the window's own buttons, so a search started from the dialog
    // is handled the same way.
    dialog.lookUp = [this](const QString& column) { runCommand([this, column] { conceptLookUp(column); }); };
    // Tells the dialog whether a line is really being entered; an untouched insert does not count.
    dialog.lineBeingTyped = [this] {
        // The empty line the grid opens after a saved one is dropped.
        if (tblDescuento->state() == data::DatasetState::Insert && !tblDescuento->modified())
            tblDescuento->cancel();
        return tblDescuento->isEditing();
    };
    // Only an accepted dialog ends the receipt and lets the window close or start another.
    // Otherwise the document stays open, and the lines already saved stay with it.
    if (dialog.ShowAccounting(dtsDescuento)) {
        FDocumentOpen = false;
        UpdateControlStates();
        dtsMaestroDataChange();
    }
    tblMaestro->refresh();
    // A return's value is not what the order bought.
    if (FReversedConcepts)
        return;
    // The order's totals are updated after the dialog, from the header just read again, whether or
    // not the dialog was accepted. A refusal by the rules is shown and does not undo the
    // accounting.
    try {
        ReceiptAccounting::UpdateOrderTotals(*tblMaestro->connection(),
                                             tblMaestro->fieldByName(kReceiptOrder)->asString(),
                                             tblMaestro->fieldByName(QStringLiteral("TotalEntrada"))->asFloat(),
                                             tblMaestro->fieldByName(QStringLiteral("OTDBDCT"))->asFloat(),
                                             gParams.PrimaryCurrencyCode, SessionPostingContext());
    } catch (const RuleError& e) {
        Dialogs::error(e.texts().join(QLatin1Char('\n')));
    }
}

} // namespace zav
