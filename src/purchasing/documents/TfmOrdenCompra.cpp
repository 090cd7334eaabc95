/*
 * Edits purchase orders as a header (TBLOCPCB) with lines (TBLOCPIT), on top of the document form
 * TfmNotaOrdc. Field handlers installed when the datasets open check values as they are entered,
 * and the before-post handlers check the row again as it is saved. Saving or deleting a line moves
 * its units on order under item, warehouse and required date; the values remembered in
 * tblDetalleBeforeEdit let an edited line take off what it held before. The header's totals are
 * recomputed from the stored order, and the orders saved in this window have their balances
 * initialised once more when it closes.
 */
#include "purchasing/documents/TfmOrdenCompra.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/PartnerFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/forms/TypedCodes.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/prints/ReportLibrary.h"
#include "inventory/items/TfmAnalisisInv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/FieldDisplay.h"
#include "purchasing/rules/PurchaseOrders.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

// Header and lines both hold the order number, the supplier and the required date under the same
// field names, so one constant serves both datasets.
const QString kOrder = QStringLiteral("NUMEOCP");
const QString kSupplier = QStringLiteral("CDGOPRV");
const QString kItem = QStringLiteral("CDGOINV");
const QString kWarehouse = QStringLiteral("BODEGENT");
const QString kUnits = QStringLiteral("CAPDOCP");
const QString kReceived = QStringLiteral("CADSOCP");
const QString kUnitValue = QStringLiteral("VUNIOCP");
const QString kRequired = QStringLiteral("FLLEOCP");
const QString kCurrency = QStringLiteral("MONEOCP");

// Needs dmGlobal to exist. Actdato, which runs while the window closes, tests that before it gets
// here.
data::Connection& orderYear()
{
    return *dmGlobal->AdsLocal();
}

// Does not return: the exception stops the assignment, save or delete that is under way, so
// callers need no return after it. The user has already read the reason, which is why
// FillLinesFromReorder catches OperationAborted without showing anything more.
void refuse(const QString& message)
{
    Dialogs::warning(message);
    throw data::OperationAborted();
}

} // namespace

TfmOrdenCompra::TfmOrdenCompra(QWidget* owner) : TfmNotaOrdc(owner)
{
    setObjectName(QStringLiteral("fmOrdenCompra"));
    setWindowTitle(QStringLiteral("Colocar Ordenes de Compra"));
    tblMaestro->setTableName(QStringLiteral("TBLOCPCB"));
    tblMaestro->setIndexName(kOrder);
    tblMaestro->setTag(1);
    tblDetalle->setTableName(QStringLiteral("TBLOCPIT"));
    tblDetalle->setIndexName(QStringLiteral("ORDENUM"));
    tblDetalle->setMasterFields(kOrder);

    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), kSupplier);
    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), kItem);
    // This filter narrows the lookups and the search window. A typed code is checked by
    // PurchaseOrders::FindOrderItem, which works on the connection and not on this table.
    tblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblArticulo->setFiltered(true);
    tblBodega = makeTable(QStringLiteral("tblBodega"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    tblConsecutivo = makeTable(QStringLiteral("tblConsecutivo"), QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
    tblRepresentantes = codeList(QStringLiteral("tblRepresentantes"), QStringLiteral("06"));
    tblZonas = codeList(QStringLiteral("tblZonas"), QStringLiteral("08"));
    tblLineas = codeList(QStringLiteral("tblLineas"), QStringLiteral("09"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    dtsArticulo = makeSource(tblArticulo, QStringLiteral("dtsArticulo"));
    dtsBodega = makeSource(tblBodega, QStringLiteral("dtsBodega"));

    // The lookup fields follow the code held by the row, so dtsMaestroDataChange can show the
    // supplier of a saved order without moving tblProveedor itself.
    tblMaestro->addLookupField(QStringLiteral("NombProv"), data::FieldType::Character, 35, kSupplier, tblProveedor,
                               kSupplier, QStringLiteral("NOMBPRV"));
    tblMaestro->addLookupField(QStringLiteral("DirProv"), data::FieldType::Character, 35, kSupplier, tblProveedor,
                               kSupplier, QStringLiteral("DIR1MPR"));
    tblDetalle->addLookupField(QStringLiteral("NombArticulo"), data::FieldType::Character, 50, kItem, tblArticulo,
                               kItem, QStringLiteral("DESCMIN"));
    tblDetalle->addLookupField(QStringLiteral("Referencia"), data::FieldType::Character, 20, kItem, tblArticulo,
                               kItem, QStringLiteral("REFEMIN"));
    tblDetalle->onNewRecord = [this](data::Dataset& d) { tblDetalleNewRecord(d); };

    buildHeaderPanel();
    dbmObservaciones->setDataSource(dtsMaestro);
    dbmObservaciones->setDataField(QStringLiteral("NOTAS"));

    const std::pair<const char*, QString> columns[] = {
        {"CDGOINV", QStringLiteral("COD. ITEM")},         {"NombArticulo", QStringLiteral("DESCRIPCION")},
        {"Referencia", QStringLiteral("REFERENCIA")},     {"CAPDOCP", QStringLiteral("CANT. ORDENADA")},
        {"CADSOCP", QStringLiteral("CANT. RECIBIDA")},    {"VUNIOCP", QStringLiteral("VLR. UNIT")},
        {"PODSOCP", QStringLiteral("% DSCTO")},           {"PIVAOCP", QStringLiteral("% IVA")},
        {"BODEGENT", QStringLiteral("BODEGA")}};
    for (const auto& [field, title] : columns) {
        const QString name = QString::fromLatin1(field);
        // Description and reference are looked up from the item. The received units are not typed
        // here either: the quantity and delete checks measure the line against them.
        const bool readOnly =
            name == QLatin1String("NombArticulo") || name == QLatin1String("Referencia") || name == kReceived;
        dbgDetalle->addColumn(name, title, 0, readOnly);
    }
    // Positions 0 and 8 are the item and the warehouse in the list above; reordering that list
    // means changing them here. Each column is altered as a copy, so it has to be set back.
    for (int i : {0, 8}) {
        ui::GridColumn c = dbgDetalle->column(i);
        c.upperCase = true;
        dbgDetalle->setColumn(i, c);
    }

    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Análisis"));
    ToolButton1->setToolTip(QStringLiteral("Ver análisis de inventario"));
    ToolButton1->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(ToolButton1);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { runCommand([this] { ToolButton1Click(); }); });

    // A saved order whose required date changes moves its lines' units on
    // order in the same unit of work as the header.
    FormTable* header = formTable();
    // The wrapper already installed is kept and still handles the writes that are not edits, such
    // as a new header's. In Edit state it is passed over: the move of the required date and the
    // plain write run together in the unit opened here.
    auto inherited = header->aroundWrite;
    header->aroundWrite = [this, inherited](const FormTable::Write& write) {
        if (tblMaestro->state() != data::DatasetState::Edit) {
            inherited(write);
            return;
        }
        data::UnitOfWork::run(*tblMaestro->store(), [&] {
            PurchaseOrders::MoveRequiredDate(orderYear(), tblMaestro->fieldByName(kOrder)->asString(),
                                             tblMaestro->fieldByName(kRequired)->asDate(), SessionPostingContext());
            write();
        });
    };
    resize(980, 620);
}

// Builds one of three read-only tables over the same TBLPARMX, told apart by the list number in
// the tag: "08" is kept as 8. The tables stay closed until FormCreate hands them to
// PartnerFormKit::OpenCodeLists.
data::Table* TfmOrdenCompra::codeList(const QString& name, const QString& list)
{
    data::Table* t = makeTable(name, QStringLiteral("TBLPARMX"), QStringLiteral("TIPOPMX"));
    t->setTag(list.toInt()); // the list it shows, once opened
    t->setReadOnly(true);
    t->addCalculatedField(QStringLiteral("Descripcion"), data::FieldType::Character, 40);
    t->onCalcFields = [](data::Dataset& d) {
        // A code "01" with the name "NORTE" shows as "01 - NORTE". The text is cut to 40
        // characters, the length the calculated field was declared with.
        const QString shown = d.fieldByName(QStringLiteral("CDGOPMX"))->asString().trimmed() + QStringLiteral(" - ") +
                              d.fieldByName(QStringLiteral("NOMBPMX"))->asString().trimmed();
        d.fieldByName(QStringLiteral("Descripcion"))->setAsString(shown.left(40));
    };
    return t;
}

// Called from the constructor once the tables and sources exist, because the edits bind to
// dtsMaestro and the combos take their lists from the code tables. The labels made here are tested
// for null in showTotals and dtsMaestroDataChange, which do nothing with them until this has run.
void TfmOrdenCompra::buildHeaderPanel()
{
    auto* grid = new QGridLayout(pnlCabecera);
    auto label = [this](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    auto edit = [this](const QString& name, const QString& field, QWidget* parent) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, field, name, parent);
        e->setUpperCase(true);
        return e;
    };
    edtNumero = edit(QStringLiteral("edtNumero"), kOrder, pnlCabecera);
    // The number can be neither typed nor focused: what a new order shows is provisional until
    // TakeNumberOnInsert puts the real one into the written row.
    edtNumero->setControlReadOnly(true);
    edtNumero->setFocusPolicy(Qt::NoFocus);
    DBEdit1 = edit(QStringLiteral("DBEdit1"), kSupplier, pnlCabecera);
    spbBuscarProv = new QToolButton(pnlCabecera);
    spbBuscarProv->setObjectName(QStringLiteral("spbBuscarProv"));
    spbBuscarProv->setText(QStringLiteral("..."));
    spbBuscarProv->setToolTip(QStringLiteral("Buscar Proveedor"));
    spbBuscarProv->setFocusPolicy(Qt::NoFocus);
    connect(spbBuscarProv, &QToolButton::clicked, this, [this] { runCommand([this] { pickSupplier(); }); });
    lblNombreProv = new QLabel(pnlCabecera);
    lblNombreProv->setObjectName(QStringLiteral("lblNombreProv"));
    lblDireccionProv = new QLabel(pnlCabecera);
    lblDireccionProv->setObjectName(QStringLiteral("lblDireccionProv"));
    // editingFinished comes on Enter as well as on leaving the edit, so supplierLeft can run more
    // than once for the same code and has to bear being repeated.
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] { runCommand([this] { supplierLeft(); }); });

    grid->addWidget(label(QStringLiteral("Orden Nro"), pnlCabecera), 0, 0);
    grid->addWidget(edtNumero, 0, 1);
    grid->addWidget(label(QStringLiteral("Proveedor"), pnlCabecera), 1, 0);
    grid->addWidget(DBEdit1, 1, 1);
    grid->addWidget(spbBuscarProv, 1, 2);
    grid->addWidget(lblNombreProv, 1, 3);
    grid->addWidget(lblDireccionProv, 1, 4);

    grbDatos = new QGroupBox(pnlCabecera);
    grbDatos->setObjectName(QStringLiteral("grbDatos"));
    auto* data = new QGridLayout(grbDatos);
    dbdFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHOCP"), QStringLiteral("dbdFecha"), grbDatos);
    dbdRequerida = ui::bind<ui::DBDateEdit>(dtsMaestro, kRequired, QStringLiteral("dbdRequerida"), grbDatos);
    auto list = [this](data::Table* table, const QString& field, const QString& name) {
        ui::DBLookupComboBox* c = PartnerFormKit::ListCombo(makeSource(table), QStringLiteral("CDGOPMX"),
                                                            QStringLiteral("Descripcion"), dtsMaestro, field, name);
        c->setParent(grbDatos);
        return c;
    };
    cbxRepresentante = list(tblRepresentantes, QStringLiteral("CDGORPC"), QStringLiteral("cbxRepresentante"));
    cbxZona = list(tblZonas, QStringLiteral("ZONAOCP"), QStringLiteral("cbxZona"));
    cbxLinea = list(tblLineas, QStringLiteral("CLINOCP"), QStringLiteral("cbxLinea"));
    edtConfirmacion = edit(QStringLiteral("edtConfirmacion"), QStringLiteral("NORDPRV"), grbDatos);
    dbdConfirmacion =
        ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FORDPRV"), QStringLiteral("dbdConfirmacion"), grbDatos);
    cmbMoneda = new QComboBox(grbDatos);
    cmbMoneda->setObjectName(QStringLiteral("cmbMoneda"));
    // activated is sent only for a choice made by the user. SetOrderCurrencyFormats sets the
    // combo's index from code, and with currentIndexChanged that would come back into
    // cmbMonedaChange.
    connect(cmbMoneda, &QComboBox::activated, this, [this](int index) { runCommand([this, index] { cmbMonedaChange(index); }); });
    const QString hint = QStringLiteral("dd/mm/aaaa");
    for (ui::DBDateEdit* d : {dbdFecha, dbdRequerida, dbdConfirmacion})
        d->setToolTip(hint);
    const std::pair<QString, QWidget*> cells[] = {
        {QStringLiteral("Fecha"), dbdFecha},
        {QStringLiteral("Requerida"), dbdRequerida},
        {QStringLiteral("MONEDA"), cmbMoneda},
        {QStringLiteral("Rep. Compras"), cbxRepresentante},
        {QStringLiteral("Zona"), cbxZona},
        {QStringLiteral("Línea Crédito"), cbxLinea},
        {QStringLiteral("Nro. Confirmación"), edtConfirmacion},
        {QStringLiteral("Fecha Confirmación"), dbdConfirmacion}};
    // Three caption and control pairs go to a row. Zona is at i = 4, so it lands in row 1 (4 / 3),
    // with its caption in column 2 and its combo in column 3.
    int i = 0;
    for (const auto& [caption, widget] : cells) {
        data->addWidget(label(caption, grbDatos), i / 3, (i % 3) * 2);
        data->addWidget(widget, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    grid->addWidget(grbDatos, 2, 0, 1, 5);

    lblVlrMercancia = new QLabel(pnlCabecera);
    lblVlrMercancia->setObjectName(QStringLiteral("lblVlrMercancia"));
    lblVlrIva = new QLabel(pnlCabecera);
    lblVlrIva->setObjectName(QStringLiteral("lblVlrIva"));
    lblTotal = new QLabel(pnlCabecera);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    grid->addWidget(label(QStringLiteral("Vlr. Mercancía"), pnlCabecera), 3, 0);
    grid->addWidget(lblVlrMercancia, 3, 1);
    grid->addWidget(label(QStringLiteral("Vlr. IVA"), pnlCabecera), 3, 2);
    grid->addWidget(lblVlrIva, 3, 3);
    grid->addWidget(label(QStringLiteral("Total"), pnlCabecera), 3, 4);
    grid->addWidget(lblTotal, 3, 5);
}

void TfmOrdenCompra::FormCreate()
{
    // Entry 0 is the primary currency and entry 1, present only when a secondary code is set, the
    // secondary. SetOrderCurrencyFormats picks by these positions, and cmbMonedaChange reads the
    // code back from the start of the text. Clearing first keeps a repeated call from doubling the
    // entries.
    cmbMoneda->clear();
    cmbMoneda->addItem(gParams.PrimaryCurrencyCode + QStringLiteral("-") + gParams.PrimaryCurrencyName);
    if (!gParams.SecondaryCurrencyCode.trimmed().isEmpty())
        cmbMoneda->addItem(gParams.SecondaryCurrencyCode + QStringLiteral("-") + gParams.SecondaryCurrencyName);
    for (data::Table* t : {tblProveedor, tblArticulo, tblBodega, tblConsecutivo})
        OpenTableOrAbort(*t);
    PartnerFormKit::OpenCodeLists({tblRepresentantes, tblZonas, tblLineas});
    TfmNotaOrdc::FormCreate();
    SetOrderCurrencyFormats();
}

// ---------------------------------------------------------------------------
// Header

void TfmOrdenCompra::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroAfterOpen(dataset);
    const std::pair<const char*, const char*> required[] = {
        {"NUMEOCP", "Orden Nro"}, {"CDGOPRV", "Proveedor"},    {"FECHOCP", "Fecha"},         {"FLLEOCP", "Requerida"},
        {"CDGORPC", "Rep. Compras"}, {"MONEOCP", "MONEDA"}, {"ZONAOCP", "Zona"}, {"CLINOCP", "Línea Crédito"}};
    for (const auto& [name, caption] : required) {
        data::Field* f = dataset.fieldByName(QString::fromLatin1(name));
        f->setRequired(true);
        // The captions are read as UTF-8 for the accents in "Línea Crédito"; the field names are
        // plain ASCII.
        f->setDisplayLabel(QString::fromUtf8(caption));
    }
    dataset.fieldByName(QStringLiteral("FECHOCP"))->onValidate = [](data::Field& f) {
        const QString error = PurchaseOrders::OrderDateError(f.asDate(), SessionPostingContext());
        if (!error.isEmpty())
            refuse(error);
    };
    dataset.fieldByName(QStringLiteral("FECHOCP"))->onChange = [this](data::Field& f) {
        // The other dates are never before the order's.
        for (const QString& name : {kRequired, QStringLiteral("FORDPRV")}) {
            data::Field* other = tblMaestro->fieldByName(name);
            // Only the required date is filled when empty; an empty confirmation date stays empty.
            // With the order moved to the 10th, a required date of the 5th becomes the 10th, one
            // of the 15th stays, and a confirmation date of the 8th becomes the 10th.
            if ((name == kRequired && other->isNull()) || (!other->isNull() && other->asDate() < f.asDate()))
                other->setAsDate(f.asDate());
        }
    };
    dataset.fieldByName(kRequired)->onValidate = [this](data::Field& f) {
        const QString error =
            PurchaseOrders::RequiredDateError(tblMaestro->fieldByName(QStringLiteral("FECHOCP"))->asDate(), f.asDate());
        if (error.isEmpty())
            return;
        Dialogs::warning(error);
        // The edit shows the order's date again.
        QTimer::singleShot(0, this, [this] {
            // This runs from the event loop, after the refused assignment has unwound. The header
            // may have left its edit by then, so the state is tested again before the field is
            // set.
            if (tblMaestro->isEditing())
                tblMaestro->fieldByName(kRequired)->setAsDate(
                    tblMaestro->fieldByName(QStringLiteral("FECHOCP"))->asDate());
        });
        throw data::OperationAborted();
    };
    // Unlike the required date, a refused confirmation date is not replaced by the order's date:
    // the assignment is simply stopped.
    dataset.fieldByName(QStringLiteral("FORDPRV"))->onValidate = [this](data::Field& f) {
        const QString error = PurchaseOrders::ConfirmationDateError(
            tblMaestro->fieldByName(QStringLiteral("FECHOCP"))->asDate(), f.asDate());
        if (!error.isEmpty())
            refuse(error);
    };
}

void TfmOrdenCompra::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroBeforeInsert(dataset);
    // Until the supplier is left only the supplier can be entered.
    showLineGroups(false);
}

// The order number is a required field, so it is filled here with the numbering's own code as a
// placeholder; the number that is stored comes from TakeNumberOnInsert. The order starts in the
// primary currency with a rate of 1, and the focus goes to the supplier, whose entry brings the
// rest of the window into view.
void TfmOrdenCompra::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("FECHOCP"))
        ->setAsDate(PurchaseOrders::DefaultOrderDate(QDate::currentDate(), SessionPostingContext()));
    dataset.fieldByName(kCurrency)->setAsString(gParams.PrimaryCurrencyCode);
    dataset.fieldByName(QStringLiteral("VLR_TASA"))->setAsFloat(1);
    // The order's number is taken as it is written.
    dataset.fieldByName(kOrder)->setAsString(QString::number(gParams.PurchaseOrdersNumbering));
    showLineGroups(false);
    DBEdit1->setFocus();
}

void TfmOrdenCompra::showLineGroups(bool shown)
{
    grbDatos->setVisible(shown);
    pgcDetalle->setVisible(shown);
}

// Turns a typed supplier code into a usable order: finds the supplier, copies its defaults to a
// new order, shows its name and address and reveals the remaining fields and the lines. An empty
// code leaves everything as it was, and outside an edit nothing happens.
void TfmOrdenCompra::supplierLeft()
{
    if (!tblMaestro->isEditing())
        return;
    const QString code = tblMaestro->fieldByName(kSupplier)->asString().trimmed();
    if (code.isEmpty())
        return;
    if (!tblProveedor->findKey({code})) {
        Dialogs::warning(QStringLiteral("Proveedor no existe"));
        // The focus change that brought the control here may still be in progress, so the focus is
        // taken back once the event loop runs again.
        QTimer::singleShot(0, DBEdit1, [this] { DBEdit1->setFocus(); });
        return;
    }
    // Representative, credit line and zone are copied on new orders alone, so a saved order keeps
    // its own. On a new order the copy overwrites what those fields hold, also when the supplier
    // is entered a second time. findKey above has placed tblProveedor on the row read here.
    if (tblMaestro->state() == data::DatasetState::Insert) {
        const std::pair<const char*, const char*> copies[] = {
            {"CDGORPC", "PREPMPR"}, {"CLINOCP", "SECUMPR"}, {"ZONAOCP", "ZONAMPR"}};
        for (const auto& [to, from] : copies)
            tblMaestro->fieldByName(QString::fromLatin1(to))
                ->setAsString(tblProveedor->fieldByName(QString::fromLatin1(from))->asString());
    }
    lblNombreProv->setText(tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString());
    lblDireccionProv->setText(tblProveedor->fieldByName(QStringLiteral("DIR1MPR"))->asString());
    showLineGroups(true);
}

void TfmOrdenCompra::pickSupplier()
{
    if (!tblMaestro->isEditing())
        return;
    // Refreshed so that the search also offers suppliers added since the table was opened. A
    // chosen row is read from where the search leaves tblProveedor; the supplier's defaults are
    // not copied here but in supplierLeft.
    tblProveedor->refresh();
    if (SearchDialog().SearchTable(dtsProveedor, tblProveedor, {kSupplier, QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Proveedor")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(kSupplier)->setAsString(tblProveedor->fieldByName(kSupplier)->asString());
    DBEdit1->setFocus();
}

// The test for a blank secondary code matters: without it, an order with an empty currency would
// equal an empty code and count as foreign. Both codes are compared trimmed.
bool TfmOrdenCompra::foreignOrder() const
{
    return tblMaestro->active() && !gParams.SecondaryCurrencyCode.trimmed().isEmpty() &&
           tblMaestro->fieldByName(kCurrency)->asString().trimmed() == gParams.SecondaryCurrencyCode.trimmed();
}

// Balances, totals and the lines' save all take their decimals from here while a line is worked
// on, so that they round by the same currency.
int TfmOrdenCompra::orderDecimals() const
{
    return foreignOrder() ? gParams.ForeignDecimals : gParams.ValueDecimals;
}

void TfmOrdenCompra::cmbMonedaChange(int index)
{
    if (!tblMaestro->isEditing() || index < 0)
        return;
    // An entry reads code, hyphen, name, and its first character is taken as the code. This holds
    // for currency codes of one character; a longer code would be cut.
    tblMaestro->fieldByName(kCurrency)->setAsString(cmbMoneda->itemText(index).left(1));
    SetOrderCurrencyFormats();
}

// Brings masks, currency combo and total labels into line with the order's currency. It is called
// when either dataset opens or the header changes, so header and lines may not both be open yet
// and each is tested before its fields are touched.
void TfmOrdenCompra::SetOrderCurrencyFormats()
{
    // The grid shows the company's money in the one look every window gives
    // it, a foreign order's in the foreign currency's.
    const QString mask = foreignOrder() ? gParams.ForeignFormat : ui::FieldDisplay::currencyFormat();
    if (tblDetalle->active())
        tblDetalle->fieldByName(kUnitValue)->setDisplayFormat(mask);
    if (tblMaestro->active())
        for (const char* name : {"VLR_BRUTO", "VLR_IVA"})
            tblMaestro->fieldByName(QString::fromLatin1(name))->setDisplayFormat(mask);
    if (cmbMoneda->count() > 1)
        cmbMoneda->setCurrentIndex(foreignOrder() ? 1 : 0);
    // The combo is not bound to a field, so neither its index nor its enabled state follows the
    // header by itself; both are set here on each header change.
    cmbMoneda->setEnabled(tblMaestro->isEditing());
    showTotals();
}

void TfmOrdenCompra::showTotals()
{
    // lblTotal is the last of the three total labels buildHeaderPanel creates, so its presence
    // stands for the other two as well.
    if (!lblTotal)
        return;
    // The state is asked besides isEmpty because an order being entered has values to show before
    // any row is stored. Without a row the labels show zero. The total is added up here and not
    // read from a field: merchandise 1000 and VAT 190 give 1190.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const double merchandise = hasRow ? tblMaestro->fieldByName(QStringLiteral("VLR_BRUTO"))->asFloat() : 0;
    const double vat = hasRow ? tblMaestro->fieldByName(QStringLiteral("VLR_IVA"))->asFloat() : 0;
    const QString mask = foreignOrder() ? gParams.ForeignFormat : gParams.ValueFormat;
    lblVlrMercancia->setText(report::DisplayFormat::formatFloat(merchandise, mask));
    lblVlrIva->setText(report::DisplayFormat::formatFloat(vat, mask));
    lblTotal->setText(report::DisplayFormat::formatFloat(merchandise + vat, mask));
}

void TfmOrdenCompra::dtsMaestroDataChange()
{
    TfmNotaOrdc::dtsMaestroDataChange();
    if (!lblNombreProv)
        return;
    const bool editing = tblMaestro->isEditing();
    const bool newOrder = tblMaestro->state() == data::DatasetState::Insert;
    // The supplier can be changed only while the order is new. Lines copy its code when they are
    // created, so a later change in the header would leave them under the old supplier.
    spbBuscarProv->setVisible(newOrder);
    DBEdit1->setControlReadOnly(!newOrder);
    const bool hasRow = tblMaestro->active() && (editing || !tblMaestro->isEmpty());
    lblNombreProv->setText(hasRow ? tblMaestro->fieldByName(QStringLiteral("NombProv"))->asString() : QString());
    lblDireccionProv->setText(hasRow ? tblMaestro->fieldByName(QStringLiteral("DirProv"))->asString() : QString());
    // A new order is left as it stands, since showing the groups here would undo the hiding that
    // lasts until supplierLeft has accepted a supplier.
    if (!newOrder)
        showLineGroups(true);
    SetOrderCurrencyFormats();
}

// Takes the number while the row is being written and not when the insert starts, so an order that
// is given up before saving uses none.
void TfmOrdenCompra::TakeNumberOnInsert(QVariantList& values)
{
    const QString number = TakeNextOrderNumber();
    // The numbering has said why; nothing is written.
    if (number.isEmpty())
        throw data::OperationAborted();
    // The values are placed by field index, so this replaces the placeholder that
    // tblMaestroNewRecord put in the same field.
    values[tblMaestro->fieldByName(kOrder)->index()] = number;
}

QString TfmOrdenCompra::TakeNextOrderNumber()
{
    return PurchaseOrders::TakeNextOrderNumber(*tblConsecutivo, gParams.PurchaseOrdersNumbering);
}

// The number is read from the header's current row, so this has to be called while the header
// still stands on the order whose number goes back.
void TfmOrdenCompra::ReleaseOrderNumber()
{
    PurchaseOrders::ReleaseOrderNumber(*tblConsecutivo, tblMaestro->fieldByName(kOrder)->asString());
}

void TfmOrdenCompra::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The supplier is found by its trimmed code and stored so (typed after
    // a space, it would name no supplier, nor would the order's lines).
    TrimTypedCodes(dataset, {"CDGOPRV"});
    const QString supplier = dataset.fieldByName(kSupplier)->asString().trimmed();
    // An empty code passes this test; the field is marked required in tblMaestroAfterOpen. The
    // supplier is looked up again here because a save can come without supplierLeft having
    // accepted the code.
    if (!supplier.isEmpty() && !tblProveedor->findKey({supplier}))
        refuse(QStringLiteral("Proveedor no existe"));
    TfmNotaOrdc::tblMaestroBeforePost(dataset);
    // The representative, zone and credit line name rows of their lists,
    // whether chosen here or brought from the supplier.
    for (const PurchaseOrders::ListedCode& listed : PurchaseOrders::HeaderListedCodes()) {
        const QString error =
            PurchaseOrders::ListedCodeError(orderYear(), listed, dataset.fieldByName(listed.field)->asString());
        if (!error.isEmpty())
            refuse(error);
    }
    // Rounding comes last, so it also covers amounts the inherited handler may have set. A foreign
    // order is rounded to the foreign currency's decimals, any other by the general rule.
    if (foreignOrder())
        RoundFloatFieldsTo(dataset, gParams.ForeignDecimals, SessionPostingContext());
    else
        RoundFloatFields(dataset, SessionPostingContext());
}

// Remembers each order number once, however often its header is saved, for Actdato to work through
// when the window closes.
void TfmOrdenCompra::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroAfterPost(dataset);
    const QString order = dataset.fieldByName(kOrder)->asString().trimmed();
    if (!order.isEmpty() && !m_savedOrders.contains(order))
        m_savedOrders << order;
}

void TfmOrdenCompra::UpdateHeaderTotals()
{
    // Inside the line's unit: its order's pending balances are written with
    // it, so a receipt finds the order pending while this window is open.
    const QString order = tblMaestro->fieldByName(kOrder)->asString();
    const PostingContext context = SessionPostingContext();
    PurchaseOrders::InitialiseBalances(orderYear(), {order}, context, orderDecimals());
    // The totals are computed from the order's lines as the connection has them, not by adding the
    // changed line to the old figures. WriteTotals puts them into tblMaestro, which is where
    // showTotals then reads them.
    const PurchaseOrders::OrderTotals totals = PurchaseOrders::ComputeTotals(orderYear(), order, orderDecimals());
    PurchaseOrders::WriteTotals(*tblMaestro, totals, context);
    showTotals();
}

// ---------------------------------------------------------------------------
// Lines

void TfmOrdenCompra::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNotaOrdc::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(kItem)->setRequired(true);
    dataset.fieldByName(kItem)->setDisplayLabel(QStringLiteral("Artículo"));
    // FindOrderItem fills the error text when it refuses the code, and the exception then keeps
    // the code out of the field.
    dataset.fieldByName(kItem)->onValidate = [this](data::Field& f) {
        QString error;
        PurchaseOrders::FindOrderItem(orderYear(), f.asString(), &error);
        if (!error.isEmpty()) {
            Dialogs::error(error);
            throw data::OperationAborted();
        }
    };
    dataset.fieldByName(kItem)->onChange = [this](data::Field& f) {
        const PurchaseOrders::OrderItem item = PurchaseOrders::FindOrderItem(orderYear(), f.asString(), nullptr);
        if (item.code.isEmpty())
            return;
        data::Field* value = tblDetalle->fieldByName(kUnitValue);
        // The last purchase value only fills an empty price, while the VAT rate is replaced on
        // every change of item. With a last value of 500, a price of 0 becomes 500 and a typed 450
        // stays. tblDetalleBeforePost has to work around this when it rewrites the code.
        if (item.lastPurchaseValue > 0 && value->asFloat() == 0)
            value->setAsFloat(item.lastPurchaseValue);
        tblDetalle->fieldByName(QStringLiteral("PIVAOCP"))->setAsFloat(item.vatPercent);
    };
    // The ordered quantity is judged together with the units already received on the line, so the
    // same number can be accepted on one line and refused on another.
    dataset.fieldByName(kUnits)->onValidate = [this](data::Field& f) {
        const QString error = PurchaseOrders::QuantityError(f.asFloat(), tblDetalle->fieldByName(kReceived)->asFloat());
        if (!error.isEmpty())
            refuse(error);
    };
    dataset.fieldByName(kUnitValue)->onValidate = [](data::Field& f) {
        const QString error = PurchaseOrders::UnitValueError(f.asFloat());
        if (!error.isEmpty())
            refuse(error);
    };
    SetOrderCurrencyFormats();
}

// Clears what the last edited line left behind, so a new line starts with no earlier units, item,
// warehouse or date to take off.
void TfmOrdenCompra::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmNotaOrdc::tblDetalleBeforeInsert(dataset);
    m_previousUnits = 0;
    m_previousItem.clear();
    m_previousWarehouse.clear();
    m_previousRequired = QDate();
}

// A new line starts with one unit ordered, none received and the supplier's discount, if the
// supplier's row is found. The required date is not set here: tblDetalleBeforePost copies it from
// the header on each save.
void TfmOrdenCompra::tblDetalleNewRecord(data::Dataset& dataset)
{
    dataset.fieldByName(kOrder)->setValue(tblMaestro->fieldByName(kOrder)->value());
    const QString supplier = tblMaestro->fieldByName(kSupplier)->asString();
    dataset.fieldByName(kSupplier)->setAsString(supplier);
    if (tblProveedor->findKey({supplier.trimmed()}))
        dataset.fieldByName(QStringLiteral("PODSOCP"))
            ->setAsFloat(tblProveedor->fieldByName(QStringLiteral("PORDMPR"))->asFloat());
    dataset.fieldByName(QStringLiteral("ISATOCP"))->setAsString(QStringLiteral("0"));
    dataset.fieldByName(QStringLiteral("USEROCP"))->setAsString(gParams.UserName);
    dataset.fieldByName(kUnits)->setAsFloat(1);
    dataset.fieldByName(kReceived)->setAsFloat(0);
}

// Keeps the values the line was stored with, before any field changes. PostDetailLine needs them
// to take the old units off the right item, warehouse and date, since by then the fields hold the
// new ones.
void TfmOrdenCompra::tblDetalleBeforeEdit(data::Dataset& dataset)
{
    TfmNotaOrdc::tblDetalleBeforeEdit(dataset);
    m_previousUnits = dataset.fieldByName(kUnits)->asFloat();
    m_previousItem = dataset.fieldByName(kItem)->asString();
    m_previousWarehouse = dataset.fieldByName(kWarehouse)->asString();
    m_previousRequired = dataset.fieldByName(kRequired)->asDate();
}

void TfmOrdenCompra::tblDetalleBeforePost(data::Dataset& dataset)
{
    // Set before the inherited handler runs, so that it finds the decimals of this order's
    // currency.
    FValueDecimals = orderDecimals();
    TfmNotaOrdc::tblDetalleBeforePost(dataset);
    const QString error = PurchaseOrders::LineSaveError(orderYear(), dataset.fieldByName(kWarehouse)->asString(),
                                                        dataset.fieldByName(kUnitValue)->asFloat());
    if (!error.isEmpty())
        refuse(error);
    // Past what the books carry to the cent the line could be neither
    // totalled into its order nor moved on order: refused as it is saved.
    const QString tooLarge = PurchaseOrders::LineAmountError(
        dataset.fieldByName(kUnits)->asFloat(), dataset.fieldByName(kUnitValue)->asFloat(),
        dataset.fieldByName(QStringLiteral("PODSOCP"))->asFloat(), dataset.fieldByName(QStringLiteral("PIVAOCP"))->asFloat());
    if (!tooLarge.isEmpty())
        refuse(tooLarge);
    // The line keeps the item's own code, however it was typed (a bar code,
    // spaces round the code, a save that never left the column): its units
    // on order, the receipts and the rebuild of the units on order all go
    // by that code. The line's values typed stay as they are.
    data::Field* item = dataset.fieldByName(kItem);
    QString missing;
    const PurchaseOrders::OrderItem found = PurchaseOrders::FindOrderItem(orderYear(), item->asString(), &missing);
    if (!missing.isEmpty()) {
        Dialogs::error(missing);
        throw data::OperationAborted();
    }
    if (item->asString() != found.code) {
        // Assigning the code runs the item's onChange, which replaces the VAT rate and fills a
        // price of zero. Both are kept and put back: if 5 was typed over an item rate of 19, the
        // assignment sets 19 and the restore returns 5.
        const QVariant unitValue = dataset.fieldByName(kUnitValue)->value();
        const QVariant vat = dataset.fieldByName(QStringLiteral("PIVAOCP"))->value();
        item->setAsString(found.code);
        dataset.fieldByName(kUnitValue)->setValue(unitValue);
        dataset.fieldByName(QStringLiteral("PIVAOCP"))->setValue(vat);
    }
    // PostDetailLine books the units under the text of this field, so spaces round the code must
    // be gone before the save.
    data::Field* warehouse = dataset.fieldByName(kWarehouse);
    if (warehouse->asString() != warehouse->asString().trimmed())
        warehouse->setAsString(warehouse->asString().trimmed());
    // Only a new line takes a sequence; an edited one keeps its own. It is asked for by order and
    // item, so it has to come after the item's code has been settled above. An empty result means
    // none is left, and the save stops.
    if (dataset.state() == data::DatasetState::Insert) {
        const QString sequence =
            NextOrderLineSequence(tblMaestro->fieldByName(kOrder)->asString(), dataset.fieldByName(kItem)->asString());
        if (sequence.isEmpty()) {
            Dialogs::error(PurchaseOrders::LineSequenceFullMessage());
            throw data::OperationAborted();
        }
        dataset.fieldByName(QStringLiteral("SEQUOCP"))->setAsString(sequence);
    }
    // The line follows the header's date on each save, the date PostDetailLine books its units
    // under. UnpostDetailLine takes them off by the line's own copy, so the two have to agree.
    dataset.fieldByName(kRequired)->setValue(tblMaestro->fieldByName(kRequired)->value());
}

QString TfmOrdenCompra::NextOrderLineSequence(const QString& order, const QString& item)
{
    return PurchaseOrders::NextOrderLineSequence(orderYear(), order, item);
}

// Must run while the line is still in Edit or Insert state, because the state tells a changed line
// from a new one. Changing 10 units in warehouse A to 6 in B takes 10 off A and adds 6 to B;
// within one warehouse the same change nets to 4 fewer.
void TfmOrdenCompra::PostDetailLine()
{
    const PostingContext context = SessionPostingContext();
    // What the line held goes off its item and warehouse, what it holds
    // now goes on: a changed item or warehouse moves its units too.
    if (tblDetalle->state() == data::DatasetState::Edit)
        PurchaseOrders::MoveOnOrder(orderYear(), m_previousItem, m_previousWarehouse, m_previousRequired, context,
                                    -m_previousUnits);
    PurchaseOrders::MoveOnOrder(orderYear(), tblDetalle->fieldByName(kItem)->asString(),
                                tblDetalle->fieldByName(kWarehouse)->asString(),
                                tblMaestro->fieldByName(kRequired)->asDate(), context,
                                tblDetalle->fieldByName(kUnits)->asFloat());
}

// The check comes before the inherited handler, so a line refused for its received units goes no
// further.
void TfmOrdenCompra::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    const QString error = PurchaseOrders::LineDeleteError(dataset.fieldByName(kReceived)->asFloat());
    if (!error.isEmpty())
        refuse(error);
    TfmNotaOrdc::tblDetalleBeforeDelete(dataset);
}

// The whole ordered quantity goes off, not the part still to come, so the check on received units
// has to stand before the move. It repeats the one in tblDetalleBeforeDelete so that this step
// holds by itself.
void TfmOrdenCompra::UnpostDetailLine()
{
    const QString error = PurchaseOrders::LineDeleteError(tblDetalle->fieldByName(kReceived)->asFloat());
    if (!error.isEmpty())
        refuse(error);
    PurchaseOrders::MoveOnOrder(orderYear(), tblDetalle->fieldByName(kItem)->asString(),
                                tblDetalle->fieldByName(kWarehouse)->asString(),
                                tblDetalle->fieldByName(kRequired)->asDate(), SessionPostingContext(),
                                -tblDetalle->fieldByName(kUnits)->asFloat());
}

void TfmOrdenCompra::dbgDetalleColExit(int column)
{
    TfmNotaOrdc::dbgDetalleColExit(column);
    if (dbgDetalle->column(column).fieldName != kItem || !tblDetalle->active() || !tblDetalle->isEditing())
        return;
    // A bar code typed in the item column becomes the item's code.
    data::Field* item = tblDetalle->fieldByName(kItem);
    // No error text is asked for, so an unknown code passes silently here and is left as typed.
    const PurchaseOrders::OrderItem found = PurchaseOrders::FindOrderItem(orderYear(), item->asString(), nullptr);
    // The typed text is compared trimmed, so a right code with spaces round it is not rewritten
    // here; tblDetalleBeforePost, which compares the exact text, does that at the save.
    if (!found.code.isEmpty() && found.code != item->asString().trimmed())
        item->setAsString(found.code);
}

// Gives an empty string for an item that is not found, without a message.
QString TfmOrdenCompra::typedItemCode(const QString& typed) const
{
    return PurchaseOrders::FindOrderItem(orderYear(), typed, nullptr).code;
}

void TfmOrdenCompra::dbgDetalleEditButtonClick()
{
    if (!tblDetalle->active() || !tblDetalle->isEditing())
        return;
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    // The column is known by its field name, so its place in the grid does not matter, and columns
    // other than item and warehouse do nothing. A chosen item is assigned like a typed one, which
    // runs the item's validation and brings its price and VAT rate.
    if (column == kItem) {
        tblArticulo->refresh();
        if (SearchDialog().SearchTable(dtsArticulo, tblArticulo,
                                       {kItem, QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN"),
                                        QStringLiteral("VUCSMIN"), QStringLiteral("VUCLMIN")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA"),
                                        QStringLiteral("COSTO PRMD"), QStringLiteral("VLR ULT CMP")},
                                       QStringLiteral("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(kItem)->setAsString(tblArticulo->fieldByName(kItem)->asString());
    } else if (column == kWarehouse) {
        tblBodega->refresh();
        if (SearchDialog().SearchTable(dtsBodega, tblBodega,
                                       {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS"), QStringLiteral("LOCALWHS")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("LOCALIZACION")},
                                       QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(kWarehouse)->setAsString(tblBodega->fieldByName(QStringLiteral("CDGOWHS"))->asString());
    }
}

bool TfmOrdenCompra::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // While a cell is being edited the focus may sit on a child of the grid, hence the ancestor
    // test.
    const bool inGrid = focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus));
    if (event->key() == Qt::Key_F4) {
        if (inGrid) {
            runCommand([this] { dbgDetalleEditButtonClick(); });
            return true;
        }
        // The search button is visible only on a new order, so its visibility also decides whether
        // F4 may change the supplier.
        if (focus == DBEdit1 && spbBuscarProv->isVisible()) {
            runCommand([this] { pickSupplier(); });
            return true;
        }
    }
    if (event->key() == Qt::Key_F5 && inGrid) {
        runCommand([this] { FillLinesFromReorder(); });
        return true;
    }
    // Keys not handled above, including F4 and F5 pressed elsewhere, go on to the inherited form.
    return TfmNotaOrdc::FormKeyDown(event);
}

// Adds one line for each reorder suggestion of the order's supplier. Each line is posted by
// itself, so one that is refused does not undo those before it, and the loop goes on with the
// next. Nothing is added without an order or while a line is still being edited.
void TfmOrdenCompra::FillLinesFromReorder()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblDetalle->isEditing())
        return;
    const QList<PurchaseOrders::ReorderSuggestion> suggestions =
        PurchaseOrders::ReorderSuggestions(orderYear(), tblMaestro->fieldByName(kSupplier)->asString());
    // A suggestion names no warehouse: the lines take the one of the line
    // the cursor stands on (none without lines: the line's save asks for it).
    const QString warehouse = tblDetalle->isEmpty() ? QString() : tblDetalle->fieldByName(kWarehouse)->asString();
    for (const PurchaseOrders::ReorderSuggestion& s : suggestions) {
        try {
            tblDetalle->append();
            // The item goes first because its onChange brings the purchase value and VAT rate.
            // Only if the price is still zero does the line take 1: a suggestion of 12 units for
            // an item never bought becomes 12 at 1.
            tblDetalle->fieldByName(kItem)->setAsString(s.item);
            if (tblDetalle->fieldByName(kUnitValue)->asFloat() == 0)
                tblDetalle->fieldByName(kUnitValue)->setAsFloat(1);
            tblDetalle->fieldByName(kUnits)->setAsFloat(s.units);
            tblDetalle->fieldByName(kWarehouse)->setAsString(warehouse);
            tblDetalle->post();
            // The suggestion is cleared after the line has been saved, so a refused line keeps its
            // suggestion for another F5.
            data::UnitOfWork::run(*tblDetalle->store(), [&] {
                PurchaseOrders::ClearReorderSuggestion(orderYear(), s.item, SessionPostingContext());
            });
        } catch (const data::OperationAborted&) {
            if (tblDetalle->isEditing())
                tblDetalle->cancel();
        } catch (const data::DataError& e) {
            // The failure may come from clearing the suggestion, when the line is already saved
            // and there is no edit to cancel; hence the test.
            if (tblDetalle->isEditing())
                tblDetalle->cancel();
            Dialogs::error(PurchaseOrders::kReorderFailure + e.message());
        }
    }
}

void TfmOrdenCompra::ToolButton1Click()
{
    // The analysis opens for the item of the current line, so without lines, or with a blank item,
    // the button does nothing.
    if (!tblDetalle->active() || tblDetalle->isEmpty())
        return;
    const QString item = tblDetalle->fieldByName(kItem)->asString().trimmed();
    if (!item.isEmpty())
        OpenItemAnalysis(item);
}

void TfmOrdenCompra::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // The callback below captures these by reference, so it can be used only while this method is
    // running.
    const QString order = tblMaestro->fieldByName(kOrder)->asString();
    const QString currency = tblMaestro->fieldByName(kCurrency)->asString();
    FormatLibraryPrint::Run(QStringLiteral("4"), StandardButton, [&](const QString& format, int folder) {
        return ReportLibrary::ImprimirOrden(QStringLiteral("3"), format, order, currency, folder);
    });
}

// Initialises the balances of the orders saved in this window, in one unit of work. The list is
// emptied only after that succeeds, so a failure keeps the orders for a later call. The error is
// shown and not passed on.
void TfmOrdenCompra::Actdato()
{
    if (m_savedOrders.isEmpty() || !dmGlobal)
        return;
    try {
        data::UnitOfWork::run(*tblDetalle->store(), [&] {
            PurchaseOrders::InitialiseBalances(orderYear(), m_savedOrders, SessionPostingContext(),
                                               gParams.ValueDecimals);
        });
        m_savedOrders.clear();
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
}

bool TfmOrdenCompra::FormClose()
{
    // The inherited form may refuse to close, and then the balances are left alone because work on
    // the orders goes on. Once it agrees the window closes, even if Actdato has reported an error.
    if (!TfmNotaOrdc::FormClose())
        return false;
    Actdato();
    return true;
}

} // namespace zav
