/*
 * Shows one inventory item at a time and spreads what belongs to it over tabs: purchase and
 * customer orders, costs, prices, stock, substitutes, suppliers and yearly sales. tblArticulo is
 * the master; the detail tables follow its current record through dtsArticulo, and itemChanged
 * refreshes what that link does not cover, such as totals, visible tabs and cost-dependent
 * columns. The constructor builds tables and widgets, then Create opens the tables, binds the
 * columns and sets m_opened, before which itemChanged does nothing. The column names in m_columns
 * depend on the session month and are shared by the calculated fields and the grids.
 */
#include "inventory/items/TfmAnalisisInv.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

using MasterFormKit::Column;

// Serves as field name, as index name of several tables and as search key. In TBLINVSU the same
// field holds the code of the substitute or of the supplier, not that of the item being viewed.
const QString kItem = QStringLiteral("CDGOINV");

// Wraps the content in a page with a thin margin and appends it as the last tab, so the order of
// the calls is the order of the tabs. The content is often created with the window as parent; it
// is moved under the page here, which then owns it.
QWidget* tabPage(QTabWidget* tabs, const QString& objectName, const QString& title, QWidget* content)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    content->setParent(page);
    layout->addWidget(content, 1);
    tabs->addTab(page, title);
    return page;
}

// A field the dataset does not have counts as 0 instead of failing. This matters because some
// names passed in come from m_columns and vary with the month.
double number(data::Dataset& dataset, const QString& field)
{
    const data::Field* f = dataset.findField(field);
    return f ? f->asFloat() : 0.0;
}

} // namespace

// The order matters: m_columns and the lookup tables come first because the builders and the
// calculated fields use them, then the tab widget that the builders add their pages to, and the
// signal connections last. No table is opened here; that is left to Create.
TfmAnalisisInv::TfmAnalisisInv(QWidget* owner)
    : TfmAnalysisPane(owner, {QStringLiteral("TBLINVCB"), kItem, QStringLiteral("Artículo no existe"),
                              QStringLiteral("tblArticulo"), QStringLiteral("dtsArticulo"), true})
{
    setObjectName(QStringLiteral("fmAnalisisInv"));
    setWindowTitle(QStringLiteral("Análisis de Inventario"));
    resize(900, 560);
    // The names are picked once per window. The grids and the calculated fields have to use this
    // same set, or a grid would show one month's column beside a value worked out from another's.
    m_columns = ItemAnalysis::ColumnsForMonth(ItemAnalysis::SessionMonth(gParams));

    tblArticulo = masterTable();
    dtsArticulo = masterSource();
    // Lookup tables are read only and are not linked to the current item, since they must be able
    // to resolve whatever code a row carries. The index given is on the field, or the first of the
    // fields, that the lookups search by.
    auto lookupTable = [this](const char* name, const char* table, const char* index) {
        data::Table* t = makeTable(QLatin1String(name), QLatin1String(table), QLatin1String(index));
        t->setReadOnly(true);
        return t;
    };
    tblPedidos = lookupTable("tblPedidos", "TBLPDCCB", "NUMEPDC");
    tblBodegas = lookupTable("tblBodegas", "TBLPARWH", "CDGOWHS");
    tblListas = lookupTable("tblListas", "TBLPARMX", "TIPOPMX");
    tblProveedores = lookupTable("tblProveedores", "TBLPRVCB", "CDGOPRV");
    tblGrupos = lookupTable("tblGrupos", "TBLPARIN", "CDGOPAR");
    // A second table object over TBLINVCB, so that a substitute's description can be looked up
    // without involving tblArticulo, whose current record drives the whole window.
    tblSustitutos = lookupTable("tblSustitutos", "TBLINVCB", "CDGOINV");

    using data::FieldType;
    // The account comes from the item's group: the item's CDGOPAR is matched with the CDGOPAR of
    // TBLPARIN and that row's CTAINVF is shown as if it were a field of the item.
    tblArticulo->addLookupField(QStringLiteral("CTAINVF"), FieldType::Character, 20, QStringLiteral("CDGOPAR"),
                                tblGrupos, QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"));
    for (const char* name : {"CostoPromedio", "Cantvend", "Vlrventa", "Vlrcosto"})
        tblArticulo->addCalculatedField(QLatin1String(name), FieldType::Double, 0, 2);
    // Works out the figures that TBLINVCB does not store. CostoPromedio is read again by the
    // calculated fields of tblCostos and tblExistencias, and the other three fill the last column
    // of the history tab. Each calculation makes two calls on the local connection, so anything
    // added here is paid for on every item record calculated.
    tblArticulo->onCalcFields = [this](data::Dataset& item) {
        data::Connection& local = *dmGlobal->AdsLocal();
        const QString code = item.fieldByName(kItem)->asString();
        item.fieldByName(QStringLiteral("CostoPromedio"))
            ->setValue(ItemAnalysis::GlobalAverageCost(local, code, m_columns.averageCost));
        // Unlike m_columns, the period is read from the session parameters at each calculation.
        // One call gives units, value and cost, so the three fields always cover the same dates.
        const ItemAnalysis::Period period = ItemAnalysis::CurrentYearSalesPeriod(gParams);
        const ItemAnalysis::Sales sales = ItemAnalysis::ItemSales(local, code, period.from, period.to);
        item.fieldByName(QStringLiteral("Cantvend"))->setValue(sales.units);
        item.fieldByName(QStringLiteral("Vlrventa"))->setValue(sales.value);
        item.fieldByName(QStringLiteral("Vlrcosto"))->setValue(sales.cost);
    };

    // buildHeader is passed as a callback and runs inside layOutColumn. The tab widget returned
    // must be stored before the builders run, because they add their pages to pgcAnalisis.
    pgcAnalisis = layOutColumn(tlbAnalisis, [this] { return buildHeader(); }, true);
    buildOrders();
    buildCustomerOrders();
    buildCosts();
    buildPrices();
    buildStock();
    buildOthers();
    buildHistory();

    // This strip sits below the tabs, so the item's code and description stay in view whichever
    // tab is open. Neither edit takes the focus, which leaves edtArticulo as the place where a
    // code is typed.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlInferior"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    dbeCodigo = masterEdit(bottom, QStringLiteral("dbeCodigo"), kItem);
    dbeCodigo->setFocusPolicy(Qt::NoFocus);
    dbeCodigo->setMaximumWidth(180);
    row->addWidget(dbeCodigo);
    dbeDescripcion = masterEdit(bottom, QStringLiteral("dbeDescripcion"), QStringLiteral("DESCMIN"));
    dbeDescripcion->setFocusPolicy(Qt::NoFocus);
    row->addWidget(dbeDescripcion, 1);
    // The cast is not checked: the window's layout has to be a QVBoxLayout by this point, so this
    // must stay after layOutColumn and be revised if the layout type changes.
    static_cast<QVBoxLayout*>(layout())->addWidget(bottom);

    // Moving to another item and opening or closing the table both end in itemChanged. One move
    // may raise both signals; that only repeats the work, because itemChanged overwrites what it
    // shows and accumulates nothing.
    connect(dtsArticulo, &data::DataSource::dataChanged, this, [this] { runCommand([this] { itemChanged(); }); });
    connect(dtsArticulo, &data::DataSource::stateChanged, this, [this] { runCommand([this] { itemChanged(); }); });
}

// Puts the navigator and the exit button on the toolbar and returns the row with the code search,
// which layOutColumn places. It needs dtsArticulo, so the master source must be set before it is
// called.
QWidget* TfmAnalisisInv::buildHeader()
{
    nvgArticulo = browseNavigator(tlbAnalisis, QStringLiteral("nvgArticulo"), dtsArticulo);
    tbtSalir = exitButton(tlbAnalisis);
    tbtSalir->setFocusPolicy(Qt::NoFocus);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlArticulo"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Artículo"), header);
    row->addWidget(label);
    // codeSearch is handed spbBuscar together with its click handler, so the button's caption can
    // be set only after this call.
    edtArticulo = codeSearch(row, header, QStringLiteral("edtArticulo"), 20, 180, spbBuscar, [this] { spbBuscarClick(); });
    label->setBuddy(edtArticulo);
    spbBuscar->setText(QStringLiteral("Buscar Articulo"));
    row->addStretch(1);
    return header;
}

// Makes a read-only detail table whose rows are those of the current item. The index must begin
// with the item's code, since the master link selects the rows by matching masterField with the
// index key; moving tblArticulo is then enough to change the rows, and the builders need no search
// of their own.
data::Table* TfmAnalisisInv::linkedTable(const QString& name, const QString& table, const QString& index,
                                         const QString& masterField)
{
    data::Table* t = makeTable(name, table, index);
    t->setReadOnly(true);
    t->setMasterSource(dtsArticulo);
    t->setMasterFields(masterField);
    return t;
}

// Adds NombBodega by matching the row's BDGAMIN with CDGOWHS in TBLPARWH. stockColumns puts this
// field first, so a table shown with those columns has to pass through here.
void TfmAnalisisInv::addWarehouseName(data::Table* table)
{
    table->addLookupField(QStringLiteral("NombBodega"), data::FieldType::Character, 25, QStringLiteral("BDGAMIN"),
                          tblBodegas, QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS"));
}

// The name is calculated because its key pairs a constant with the row's LISTA. This takes the
// table's onCalcFields, so a further calculated field on a price table has to be filled in the
// same handler.
void TfmAnalisisInv::addListName(data::Table* table)
{
    // The lists' names are the code list of kind "11".
    table->addCalculatedField(QStringLiteral("NombreLista"), data::FieldType::Character, 35);
    table->onCalcFields = [this](data::Dataset& row) {
        const QVariant name =
            tblListas->lookup(QStringLiteral("TIPOPMX;CDGOPMX"),
                              QVariantList{QStringLiteral("11"), row.fieldByName(QStringLiteral("LISTA"))->value()},
                              QStringLiteral("NOMBPMX"));
        // A list code without an entry gives a null result, shown as an empty name; the price row
        // itself still appears.
        row.fieldByName(QStringLiteral("NombreLista"))->setValue(name.isNull() ? QString() : name.toString());
    };
}

// Pending and filled orders are the same rows of TBLOCPIT, reached through the same index and told
// apart only by the filter. Each has its own table object, so the two grids scroll independently
// while sharing one set of columns.
void TfmAnalisisInv::buildOrders()
{
    tblOrdPend = linkedTable(QStringLiteral("tblOrdPend"), QStringLiteral("TBLOCPIT"), QStringLiteral("INVEORD"));
    tblOrdPend->setFilter(ItemAnalysis::PendingPurchaseOrderFilter());
    tblOrdPend->setFiltered(true);
    tblOrdSat = linkedTable(QStringLiteral("tblOrdSat"), QStringLiteral("TBLOCPIT"), QStringLiteral("INVEORD"));
    tblOrdSat->setFilter(ItemAnalysis::FilledPurchaseOrderFilter());
    tblOrdSat->setFiltered(true);
    const QList<ui::GridColumn> columns{Column(QStringLiteral("NUMEOCP"), QStringLiteral("ORDEN Nro")),
                                        Column(QStringLiteral("CDGOPRV"), QStringLiteral("PROVEEDOR")),
                                        Column(QStringLiteral("CAPDOCP"), QStringLiteral("CANT. PED")),
                                        Column(QStringLiteral("CADSOCP"), QStringLiteral("CANT. RECIB")),
                                        Column(QStringLiteral("VUNIOCP"), QStringLiteral("VLR. UNIT"))};
    dbgOrdPend = readOnlyGrid(this, QStringLiteral("dbgOrdPend"), makeSource(tblOrdPend, QStringLiteral("dtsOrdPend")));
    dbgOrdPend->setColumns(columns);
    tbsOrdPend =
        tabPage(pgcAnalisis, QStringLiteral("tbsOrdPend"), QStringLiteral("Ordenes de Compra Pendientes"), dbgOrdPend);
    dbgOrdSat = readOnlyGrid(this, QStringLiteral("dbgOrdSat"), makeSource(tblOrdSat, QStringLiteral("dtsOrdSat")));
    dbgOrdSat->setColumns(columns);
    tbsOrdSat =
        tabPage(pgcAnalisis, QStringLiteral("tbsOrdSat"), QStringLiteral("Ordenes de Compra Satisfechas"), dbgOrdSat);
}

// Splits TBLPDCIT by filter in the same way as the purchase orders. The pending page also carries
// two totals, so its grid is wrapped in a widget with a row of labels beneath it.
void TfmAnalisisInv::buildCustomerOrders()
{
    tblPedPend = linkedTable(QStringLiteral("tblPedPend"), QStringLiteral("TBLPDCIT"), QStringLiteral("INVEPED"));
    tblPedPend->setFilter(ItemAnalysis::PendingCustomerOrderFilter());
    tblPedPend->setFiltered(true);
    tblPedSat = linkedTable(QStringLiteral("tblPedSat"), QStringLiteral("TBLPDCIT"), QStringLiteral("INVEPED"));
    tblPedSat->setFilter(ItemAnalysis::FilledCustomerOrderFilter());
    tblPedSat->setFiltered(true);
    // The date of a filled order is taken from the order's header in TBLPDCCB, found by its
    // number. tblPedidos therefore has to be open before these rows are shown, and Create opens it
    // with the lookups.
    tblPedSat->addLookupField(QStringLiteral("FechaPedido"), data::FieldType::Date, 0, QStringLiteral("NUMEPDC"),
                              tblPedidos, QStringLiteral("NUMEPDC"), QStringLiteral("FECHPDC"));
    // The two grids differ only in the field behind FECHA: pending rows use their own FECHDCT,
    // filled rows the looked-up FechaPedido. Any other column changed here changes in both.
    auto columns = [](const QString& date) {
        return QList<ui::GridColumn>{Column(QStringLiteral("NUMEPDC"), QStringLiteral("PEDINUM")),
                                     Column(QStringLiteral("CDGOCLI"), QStringLiteral("CLIENTE")),
                                     Column(QStringLiteral("CAPDPDC"), QStringLiteral("CANT. PED")),
                                     Column(QStringLiteral("CADSPDC"), QStringLiteral("CANT. DESP.")),
                                     Column(QStringLiteral("VUNIPDC"), QStringLiteral("VLR. UNIT")),
                                     Column(QStringLiteral("FNTEDCT"), QStringLiteral("FT")),
                                     Column(QStringLiteral("PREFDCT"), QStringLiteral("PREF")),
                                     Column(QStringLiteral("CBTEDCT"), QStringLiteral("COMPROB")),
                                     Column(date, QStringLiteral("FECHA")),
                                     Column(QStringLiteral("PIVAPDC"), QStringLiteral("% IVA")),
                                     Column(QStringLiteral("VLR_BRUTO"), QStringLiteral("VLR. BRUTO")),
                                     Column(QStringLiteral("VLR_IVA"), QStringLiteral("VLR. IVA")),
                                     Column(QStringLiteral("VLR_DSCTO"), QStringLiteral("DESCUENTO"))};
    };

    auto* pending = new QWidget(this);
    auto* layout = new QVBoxLayout(pending);
    layout->setContentsMargins(0, 0, 0, 0);
    dbgPedPend =
        readOnlyGrid(pending, QStringLiteral("dbgPedPend"), makeSource(tblPedPend, QStringLiteral("dtsPedPend")));
    dbgPedPend->setColumns(columns(QStringLiteral("FECHDCT")));
    layout->addWidget(dbgPedPend, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Total Cantidad Pendiente"), pending));
    // The totals are not summed from the grid's rows. itemChanged asks ItemAnalysis for them with
    // the item's code, so they can be set without moving the grid's current row.
    lblTotalCantidad = amountLabel(pending, QStringLiteral("lblTotalCantidad"));
    totals->addWidget(lblTotalCantidad);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("Valor Pedidos"), pending));
    lblValorPedidos = amountLabel(pending, QStringLiteral("lblValorPedidos"));
    totals->addWidget(lblValorPedidos);
    totals->addStretch(1);
    layout->addLayout(totals);
    tbsPedPend = tabPage(pgcAnalisis, QStringLiteral("tbsPedPend"), QStringLiteral("Pedidos Pendientes"), pending);

    dbgPedSat = readOnlyGrid(this, QStringLiteral("dbgPedSat"), makeSource(tblPedSat, QStringLiteral("dtsPedSat")));
    dbgPedSat->setColumns(columns(QStringLiteral("FechaPedido")));
    tbsPedSat = tabPage(pgcAnalisis, QStringLiteral("tbsPedSat"), QStringLiteral("Pedidos Satisfechos"), dbgPedSat);
}

// The rows are the item's warehouse rows in TBLINVHB. The grid gets no columns here, because the
// unit cost column depends on the item's cost level and is chosen in itemChanged.
void TfmAnalisisInv::buildCosts()
{
    tblCostos = linkedTable(QStringLiteral("tblCostos"), QStringLiteral("TBLINVHB"), kItem);
    // The item's global average cost in every warehouse row.
    tblCostos->addCalculatedField(QStringLiteral("VlrCostoGlobal"), data::FieldType::Double, 0, 2);
    // The value is read from the current record of tblArticulo, not from the row. That fits
    // because the master link keeps these rows to the current item; without the link, rows would
    // show another item's cost.
    tblCostos->onCalcFields = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("VlrCostoGlobal"))
            ->setValue(number(*tblArticulo, QStringLiteral("CostoPromedio")));
    };
    dbgCostos = readOnlyGrid(this, QStringLiteral("dbgCostos"), makeSource(tblCostos, QStringLiteral("dtsCostos")));
    tbsCostos = tabPage(pgcAnalisis, QStringLiteral("tbsCostos"), QStringLiteral("Costos"), dbgCostos);
}

// Builds two tabs with the same title over the same table, one for items priced as a whole and one
// with prices by warehouse. itemChanged keeps exactly one of them visible, so the user sees a
// single price tab.
void TfmAnalisisInv::buildPrices()
{
    tblPrecio = linkedTable(QStringLiteral("tblPrecio"), QStringLiteral("TBLINVLP"), kItem);
    tblPrecioXBodega =
        linkedTable(QStringLiteral("tblPrecioXBodega"), QStringLiteral("TBLINVLP"), QStringLiteral("BDGAMIN"));
    for (data::Table* prices : {tblPrecio, tblPrecioXBodega})
        addListName(prices);
    dbgPrecio = readOnlyGrid(this, QStringLiteral("dbgPrecio"), makeSource(tblPrecio, QStringLiteral("dtsPrecio")));
    tbsPrecios = tabPage(pgcAnalisis, QStringLiteral("tbsPrecios"), QStringLiteral("Precios"), dbgPrecio);
    dbgPrecioXBodega = readOnlyGrid(this, QStringLiteral("dbgPrecioXBodega"),
                                    makeSource(tblPrecioXBodega, QStringLiteral("dtsPrecioXBodega")));
    tbsPreciosBodega =
        tabPage(pgcAnalisis, QStringLiteral("tbsPreciosBodega"), QStringLiteral("Precios"), dbgPrecioXBodega);
}

// The item's own stock, the goods in TBLINVMC and those in TBLINVRC have the same month columns,
// so one column list serves the three grids. Only tblExistencias has SalActVlrGlobal, so only its
// grid may be given stockColumns(true).
void TfmAnalisisInv::buildStock()
{
    tblExistencias = linkedTable(QStringLiteral("tblExistencias"), QStringLiteral("TBLINVHB"), kItem);
    tblExistenciasMc = linkedTable(QStringLiteral("tblExistenciasMc"), QStringLiteral("TBLINVMC"), kItem);
    tblExistenciasRc = linkedTable(QStringLiteral("tblExistenciasRc"), QStringLiteral("TBLINVRC"), kItem);
    for (data::Table* stock : {tblExistencias, tblExistenciasMc, tblExistenciasRc})
        addWarehouseName(stock);
    // An item costed globally values its units at the global average cost.
    tblExistencias->addCalculatedField(QStringLiteral("SalActVlrGlobal"), data::FieldType::Double, 0, 2);
    // With 12 units in a warehouse and a global average cost of 1500, the row shows 12 * 1500 =
    // 18000. The units come from the row and the cost from the current item; if either field is
    // absent the product is 0.
    tblExistencias->onCalcFields = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("SalActVlrGlobal"))
            ->setValue(number(row, m_columns.stock.currentUnits) *
                       number(*tblArticulo, QStringLiteral("CostoPromedio")));
    };
    dbgExistencias = readOnlyGrid(this, QStringLiteral("dbgExistencias"),
                                  makeSource(tblExistencias, QStringLiteral("dtsExistencias")));
    tbsExistencias =
        tabPage(pgcAnalisis, QStringLiteral("tbsExistencias"), QStringLiteral("Existencias"), dbgExistencias);
    dbgExistenciasMc = readOnlyGrid(this, QStringLiteral("dbgExistenciasMc"),
                                    makeSource(tblExistenciasMc, QStringLiteral("dtsExistenciasMc")));
    tbsConsignados =
        tabPage(pgcAnalisis, QStringLiteral("tbsConsignados"), QStringLiteral("Consignados"), dbgExistenciasMc);
    dbgExistenciasRc = readOnlyGrid(this, QStringLiteral("dbgExistenciasRc"),
                                    makeSource(tblExistenciasRc, QStringLiteral("dtsExistenciasRc")));
    tbsRecibidos = tabPage(pgcAnalisis, QStringLiteral("tbsRecibidos"), QStringLiteral("Recibida en Consignación"),
                           dbgExistenciasRc);
}

void TfmAnalisisInv::buildOthers()
{
    // Both lists hang on the item by CODSMIN: substitutes name other items,
    // alternate suppliers name suppliers, in CDGOINV.
    tblSustituto = linkedTable(QStringLiteral("tblSustituto"), QStringLiteral("TBLINVSU"), QStringLiteral("CODSMIN_S"));
    tblSustituto->addLookupField(QStringLiteral("DescSustituto"), data::FieldType::Character, 50, kItem, tblSustitutos,
                                 kItem, QStringLiteral("DESCMIN"));
    tblProvAlter = linkedTable(QStringLiteral("tblProvAlter"), QStringLiteral("TBLINVSU"), QStringLiteral("CODSMIN_N"));
    tblProvAlter->addLookupField(QStringLiteral("NombProveedor"), data::FieldType::Character, 35, kItem, tblProveedores,
                                 QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"));
    dbgSustituto =
        readOnlyGrid(this, QStringLiteral("dbgSustituto"), makeSource(tblSustituto, QStringLiteral("dtsSustituto")));
    dbgSustituto->setColumns({Column(kItem, QStringLiteral("CODIGO")),
                              Column(QStringLiteral("DescSustituto"), QStringLiteral("DESCRIPCION"))});
    tbsSustitutos = tabPage(pgcAnalisis, QStringLiteral("tbsSustitutos"), QStringLiteral("Sustitutos"), dbgSustituto);
    dbgProvAlter =
        readOnlyGrid(this, QStringLiteral("dbgProvAlter"), makeSource(tblProvAlter, QStringLiteral("dtsProvAlter")));
    dbgProvAlter->setColumns({Column(kItem, QStringLiteral("CODIGO")),
                              Column(QStringLiteral("NombProveedor"), QStringLiteral("NOMBRE")),
                              Column(QStringLiteral("REFEMIN"), QStringLiteral("REFEMIN"))});
    tbsProvAlternos =
        tabPage(pgcAnalisis, QStringLiteral("tbsProvAlternos"), QStringLiteral("Proveedores Alternos"), dbgProvAlter);
}

// Lays out three measures by three years. The first two years are stored in the item's record; the
// last comes from the fields calculated in the constructor. The year labels are left blank here
// and filled by Create.
void TfmAnalisisInv::buildHistory()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    gbxHistoricos = new QGroupBox(QStringLiteral("Datos Históricos"), page);
    gbxHistoricos->setObjectName(QStringLiteral("gbxHistoricos"));
    auto* grid = new QGridLayout(gbxHistoricos);
    for (int i = 0; i < 3; ++i) {
        lblAnio[i] = new QLabel(gbxHistoricos);
        lblAnio[i]->setObjectName(QStringLiteral("lblAnio%1").arg(i + 1));
        lblAnio[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(lblAnio[i], 0, i + 1);
    }
    // The position in fields is the year column, oldest first, and must match the order of
    // lblAnio. For r = 1 and c = 2 the loop makes dbeVentas3, bound to Vlrventa, in grid row 2 and
    // column 3; row 0 holds the years and column 0 the titles.
    const struct
    {
        const char* title;
        const char* name;
        const char* fields[3];
    } rows[] = {
        {"Unid. Vendidas", "Unidades", {"UVHIMIN1", "UVHIMIN2", "Cantvend"}},
        {"Total Ventas", "Ventas", {"VNHIMIN1", "VNHIMIN2", "Vlrventa"}},
        {"Total Costos", "Costos", {"CSHIMIN1", "CSHIMIN2", "Vlrcosto"}},
    };
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[r].title), gbxHistoricos), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            ui::DBEdit* edit =
                masterEdit(gbxHistoricos, QStringLiteral("dbe%1%2").arg(QLatin1String(rows[r].name)).arg(c + 1),
                           QLatin1String(rows[r].fields[c]));
            edit->setAlignment(Qt::AlignRight);
            grid->addWidget(edit, r + 1, c + 1);
        }
    }
    layout->addWidget(gbxHistoricos);
    layout->addStretch(1);
    tbsHistoricos = tabPage(pgcAnalisis, QStringLiteral("tbsHistoricos"), QStringLiteral("Históricos"), page);
}

// Gives the columns of one stock grid, named for the month held in m_columns. globalValue changes
// only the current value: units at the global average cost when true, the stored balance when
// false. The opening, debit and credit values stay as stored in both cases.
QList<ui::GridColumn> TfmAnalisisInv::stockColumns(bool globalValue) const
{
    const ItemAnalysis::StockColumns& s = m_columns.stock;
    return {Column(QStringLiteral("NombBodega"), QStringLiteral("BODEGA")),
            Column(s.unitsSold, QStringLiteral("UND. VEND")),
            Column(s.valueSold, QStringLiteral("VALOR")),
            Column(s.unitsBought, QStringLiteral("UND. COMPRA")),
            Column(s.valueBought, QStringLiteral("VALOR")),
            Column(s.openingUnits, QStringLiteral("SALDO ANT UND")),
            Column(s.debitUnits, QStringLiteral("DEBITO UND")),
            Column(s.creditUnits, QStringLiteral("CREDITO UND")),
            Column(s.currentUnits, QStringLiteral("SALDO ACT UND")),
            Column(s.openingValue, QStringLiteral("SALDO ANT VALOR")),
            Column(s.debitValue, QStringLiteral("DEBITO VALOR")),
            Column(s.creditValue, QStringLiteral("CREDITO VALOR")),
            Column(globalValue ? QStringLiteral("SalActVlrGlobal") : s.currentValue, QStringLiteral("SALDO ACT VALOR")),
            Column(QStringLiteral("USER"), QStringLiteral("USUARIO"))};
}

// Returns true once the window is open and showing the first item, and false if a table could not
// be opened or read, with the user already told. Opening, binding and the first refresh must keep
// this order, because itemChanged relies on open tables.
bool TfmAnalisisInv::Create()
{
    HourglassCursor hourglass;
    try {
        // The years end with that of the cut date, or today's when no valid cut date is set. A cut
        // starting in 2024 gives 2022, 2023 and 2024, in the order of the history columns.
        const int year = gParams.CutStartDate.isValid() ? gParams.CutStartDate.year() : QDate::currentDate().year();
        for (int i = 0; i < 3; ++i)
            lblAnio[i]->setText(QString::number(year - 2 + i));
        // The lookups first, so the first item's figures find them open.
        for (data::Table* table : {tblGrupos, tblBodegas, tblListas, tblProveedores, tblSustitutos, tblPedidos})
            OpenTableOrAbort(*table);
        for (data::Table* table :
             {tblPedPend, tblArticulo, tblProvAlter, tblSustituto, tblExistencias, tblExistenciasMc, tblExistenciasRc,
              tblPrecio, tblPrecioXBodega, tblCostos, tblPedSat, tblOrdPend, tblOrdSat})
            OpenTableOrAbort(*table);
        bindColumns();
        pgcAnalisis->setCurrentWidget(tbsOrdSat);
        // Set only now, so the signals raised while the tables were opening did not start a
        // refresh halfway. The explicit itemChanged below fills the window even if first() reports
        // no change because the table already stands on its first record.
        m_opened = true;
        tblArticulo->first();
        itemChanged();
        edtArticulo->setFocus();
        return true;
    } catch (const SilentAbort&) {
        // The table that would not open has told the user already.
    } catch (const data::DataError& e) {
        // Unlike an aborted opening, a data error has not been shown yet, so its message is given
        // here.
        Dialogs::error(e.message());
    }
    return false;
}

// Sets the number formats and the columns that stay the same for the life of the window.
// dbgExistencias and dbgCostos are left out because their columns change with the item's cost
// level and are set in itemChanged. In each showAmounts call with two lists, the first holds money
// fields and the second quantities.
void TfmAnalisisInv::bindColumns()
{
    const ItemAnalysis::StockColumns& s = m_columns.stock;
    const QStringList stockMoney{s.valueSold,
                                 s.valueBought,
                                 s.openingValue,
                                 s.debitValue,
                                 s.creditValue,
                                 s.currentValue,
                                 QStringLiteral("SalActVlrGlobal")};
    const QStringList stockUnits{s.unitsSold,  s.unitsBought, s.openingUnits,
                                 s.debitUnits, s.creditUnits, s.currentUnits};
    for (data::Table* stock : {tblExistencias, tblExistenciasMc, tblExistenciasRc})
        showAmounts(*stock, stockMoney, stockUnits);
    dbgExistenciasMc->setColumns(stockColumns(false));
    dbgExistenciasRc->setColumns(stockColumns(false));
    showAmounts(*tblCostos, {m_columns.warehouseCost, QStringLiteral("VlrCostoGlobal")}, {s.currentUnits});
    for (data::Table* prices : {tblPrecio, tblPrecioXBodega})
        showAmounts(*prices, {m_columns.saleValue});
    const QList<ui::GridColumn> prices{Column(QStringLiteral("LISTA"), QStringLiteral("LISTA")),
                                       Column(QStringLiteral("NombreLista"), QStringLiteral("NOMBRE LISTA")),
                                       Column(QStringLiteral("BASE"), QStringLiteral("BASE")),
                                       Column(m_columns.margin, QStringLiteral("MARGEN")),
                                       Column(m_columns.saleValue, QStringLiteral("VALOR VENTA")),
                                       Column(QStringLiteral("USER"), QStringLiteral("USUARIO"))};
    dbgPrecio->setColumns(prices);
    // The warehouse column is added in front of the common list, since this table has a price per
    // warehouse. A column added to the common list reaches both price grids.
    dbgPrecioXBodega->setColumns(QList<ui::GridColumn>{Column(QStringLiteral("BDGAMIN"), QStringLiteral("BODEGA"))} +
                                 prices);
    for (data::Table* orders : {tblPedPend, tblPedSat})
        showAmounts(*orders,
                    {QStringLiteral("VUNIPDC"), QStringLiteral("VLR_BRUTO"), QStringLiteral("VLR_IVA"),
                     QStringLiteral("VLR_DSCTO")},
                    {QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC")});
    for (data::Table* orders : {tblOrdPend, tblOrdSat})
        showAmounts(*orders, {QStringLiteral("VUNIOCP")}, {QStringLiteral("CAPDOCP"), QStringLiteral("CADSOCP")});
    showAmounts(*tblArticulo,
                {QStringLiteral("VNHIMIN1"), QStringLiteral("VNHIMIN2"), QStringLiteral("Vlrventa"),
                 QStringLiteral("CSHIMIN1"), QStringLiteral("CSHIMIN2"), QStringLiteral("Vlrcosto")},
                {QStringLiteral("UVHIMIN1"), QStringLiteral("UVHIMIN2"), QStringLiteral("Cantvend")});
}

// True when the current item is costed globally, as marked by TPCSMIN. A closed or empty table
// gives false, and the order of the tests keeps the field from being read in those cases; the
// window then takes the form used for costs by warehouse.
bool TfmAnalisisInv::globalCost() const
{
    return tblArticulo->active() && !tblArticulo->isEmpty() &&
           tblArticulo->fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
}

// Brings the window in line with the current item: code, price tab, cost columns and pending
// totals. It is reached from the master's signals, from Create and after a search, so it must
// tolerate repeated calls and a table with no items.
void TfmAnalisisInv::itemChanged()
{
    if (!m_opened)
        return;
    const bool any = tblArticulo->active() && !tblArticulo->isEmpty();
    const QString code = any ? tblArticulo->fieldByName(kItem)->asString() : QString();
    // The text is left alone in one case only: the user is in the box and there is no current
    // item. With an empty table, a typed A12 stays while the box has the focus, and is cleared if
    // the focus is elsewhere.
    if (!edtArticulo->hasFocus() || !code.isEmpty())
        edtArticulo->setText(code);

    // The cost level decides which price list and which unit cost show.
    const bool global = globalCost();
    // Tabs are hidden by index, so the index is looked up each time instead of being remembered.
    // The two conditions are opposites and must stay so, or the user would see two tabs called
    // Precios or none.
    pgcAnalisis->setTabVisible(pgcAnalisis->indexOf(tbsPrecios), global);
    pgcAnalisis->setTabVisible(pgcAnalisis->indexOf(tbsPreciosBodega), !global);
    dbgCostos->setColumns(
        {Column(QStringLiteral("BDGAMIN"), QStringLiteral("BODEGA")),
         Column(m_columns.stock.currentUnits, QStringLiteral("CANTIDAD")),
         Column(global ? QStringLiteral("VlrCostoGlobal") : m_columns.warehouseCost, QStringLiteral("COSTO UNIT."))});
    dbgExistencias->setColumns(stockColumns(global));

    // Without an item there is no code to ask for, so default totals are used and no query is
    // made.
    const ItemAnalysis::PendingOrderTotals totals =
        any ? ItemAnalysis::PendingCustomerOrders(*dmGlobal->AdsLocal(), code) : ItemAnalysis::PendingOrderTotals();
    lblTotalCantidad->setText(quantityText(totals.quantity));
    lblValorPedidos->setText(valueText(totals.value));
}

// Moves to the typed item and returns true only if the table ends up on it. An empty box counts as
// a missing item. On failure the current item and the typed text both stay.
bool TfmAnalisisInv::edtArticuloLocate()
{
    const QString code = edtArticulo->text().trimmed();
    if (code.isEmpty()) {
        tellMissing();
        return false;
    }
    // LocateOrWarn moves only when the item is there; the message otherwise.
    LocateOrWarn(*tblArticulo, kItem, QStringLiteral("Artículo no existe"), code);
    // The result is judged by where the table stands, since a failed search leaves it on the
    // previous item. Stored codes are trimmed before comparing, so a padded A12 matches a typed
    // A12; the comparison is otherwise exact, upper and lower case included.
    const bool found = !tblArticulo->isEmpty() && tblArticulo->fieldByName(kItem)->asString().trimmed() == code;
    if (found)
        itemChanged();
    return found;
}

// The dialog works on tblArticulo itself, so after mrOk the chosen item is already the current
// record and its code can be read from there. With another result the typed code is untouched. The
// focus goes back to the code box either way.
void TfmAnalisisInv::spbBuscarClick()
{
    if (SearchDialog().SearchTable(dtsArticulo, tblArticulo,
                                   {kItem, QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                   {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Referencia")},
                                   QStringLiteral("Seleccione un Artículo")) == TfmSrchDlg::mrOk) {
        itemChanged();
        edtArticulo->setText(tblArticulo->fieldByName(kItem)->asString());
    }
    edtArticulo->setFocus();
}

// The code box gets the key first, with the search and the lookup passed in as actions. Only a key
// it does not use goes on to TfmOLM, so one key press is not handled twice.
bool TfmAnalisisInv::FormKeyDown(QKeyEvent* event)
{
    // An item not found leaves the current one; the code is there to be
    // corrected.
    if (codeEditKeyDown(event, edtArticulo, [this] { spbBuscarClick(); }, [this] { return edtArticuloLocate(); }))
        return true;
    return TfmOLM::FormKeyDown(event);
}

// Opens the window on a given item for callers elsewhere in the program. A blank code opens
// nothing and returns null, so callers must check the result. The form and the table are found by
// text: tblArticulo must match the name given in the constructor, and renaming either there would
// not be caught when compiling.
QWidget* OpenItemAnalysis(const QString& item)
{
    if (item.trimmed().isEmpty())
        return nullptr;
    return OpenMdiChildAndLocate(QStringLiteral("TfmAnalisisInv"), QStringLiteral("tblArticulo"),
                                 QStringLiteral("CDGOINV"), item.trimmed());
}

} // namespace zav
