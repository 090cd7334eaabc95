/*
 * Lets a user build a dispatch order: a header row in tblMaestro, the invoices put on it in
 * tblDetalle, and packing rows shown from tblEmpaques, the last two linked by DESPACHO. The
 * constructor only wires tables and widgets; FormCreate must then open the tables before anything
 * is shown. Choosing a customer fills the delivery address and the list of pending invoices, and
 * an invoice taken from that list goes through AddListedInvoice, which stores the header first and
 * then has the Dispatch rules add the line. Those rules work on the connection rather than on the
 * form's tables, so the tables and the invoice list are read again afterwards. FNewOrder carries
 * the state between steps: it is raised by a new record and blocks another one until the order is
 * finished.
 */
#include "sales_reports/dispatch/TfmDespacho.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "sales_reports/dispatch/TFmItemsDesp.h"
#include "sales_reports/dispatch/TRptDespachos.h"
#include "sales_reports/rules/Dispatch.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kFinishCurrent = QStringLiteral("Debe finalizar el Documento actual");

// Trims the field so that one holding only blanks counts as empty: "   " becomes "", and the
// isEmpty tests across the form rely on that. Keys handed to the Dispatch rules are read through
// here too, so they carry no padding.
QString text(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

// Gives weights and packages in the invoice list the same configured format. The result is for
// display; AddListedInvoice never reads these two columns back.
QString quantity(double value)
{
    return report::DisplayFormat::formatFloat(value, gParams.QuantityFormat);
}

} // namespace

// Sets up tables, header fields, the invoice page and the signal wiring. No table is opened here,
// so nothing in this body may read a row directly; the lambdas that do so run later, once
// FormCreate has opened the tables.
TfmDespacho::TfmDespacho(QWidget* owner) : LineDocumentForm(owner)
{
    setObjectName(QStringLiteral("fmDespacho"));
    setWindowTitle(QString::fromUtf8("Datos Despacho de Mercancía Facturada"));
    tblMaestro->setTableName(QStringLiteral("TBLDESPCB"));
    tblMaestro->setIndexName(QStringLiteral("FNTEDES"));
    tblMaestro->setTag(1);
    tblDetalle->setTableName(QStringLiteral("TBLDESPIT"));
    tblDetalle->setIndexName(QStringLiteral("DESPACHO"));
    tblDetalle->setMasterFields(QStringLiteral("DESPACHO"));

    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    tblClientes->setReadOnly(true);
    tblCiudades = makeTable(QStringLiteral("tblCiudades"), QStringLiteral("TBLPARCD"), QStringLiteral("DEPTO"));
    tblCiudades->setReadOnly(true);
    tblDeptos = makeTable(QStringLiteral("tblDeptos"), QStringLiteral("TBLDEPTO"), QStringLiteral("DEPTO"));
    tblDeptos->setReadOnly(true);
    tblConsecutivo = makeTable(QStringLiteral("tblConsecutivo"), QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
    tblEmpaques = makeTable(QStringLiteral("tblEmpaques"), QStringLiteral("TBLEMPDES"), QStringLiteral("DESPACHO"));
    tblEmpaques->setReadOnly(true);
    tblEmpaques->setMasterSource(dtsMaestro);
    tblEmpaques->setMasterFields(QStringLiteral("DESPACHO"));

    // The destination's name on the orders' grid.
    tblMaestro->addCalculatedField(QStringLiteral("NombDestino"), data::FieldType::Character, 20);
    // Works out NombDestino for a row of the orders' grid from department and city together, since
    // tblCiudades is searched by that pair. With no city, no match, or tblCiudades still closed,
    // the name stays empty and is written all the same, so a row never shows a name left from
    // another.
    tblMaestro->onCalcFields = [this](data::Dataset& row) {
        const QString city = text(row, "CDGOCTY");
        const QString department = text(row, "DEPTO");
        QString name;
        if (!city.isEmpty() && tblCiudades->active())
            name = tblCiudades
                       ->lookup(QStringLiteral("DEPTO;CDGOCTY"), QVariantList{department, city}, QStringLiteral("NOMBCTY"))
                       .toString()
                       .trimmed();
        row.fieldByName(QStringLiteral("NombDestino"))->setAsString(name);
    };

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Orden de Despacho"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));

    // --- Header ------------------------------------------------------------------
    auto* grid = new QGridLayout(pnlCabecera);
    // Binds a header field to dtsMaestro and forces upper case. Widgets made through these helpers
    // belong to pnlCabecera, which deletes them.
    auto edit = [this](const char* name, const char* field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    auto label = [this](const QString& caption) { return new QLabel(caption, pnlCabecera); };
    auto searchButton = [this](const char* name, const QString& hint) {
        auto* b = new QToolButton(pnlCabecera);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setToolTip(hint);
        // A button that takes no focus leaves it in the edit beside it. Otherwise pressing the
        // customer button would end the edit in dedCust and run dedCustExit before the search had
        // opened.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto display = [this](const char* name) {
        auto* l = new QLabel(pnlCabecera);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    edtDespacho = edit("edtDespacho", "DESPACHO");
    // The number is not typed: TakeNumberOnInsert supplies it when a new order is inserted. Until
    // then the box is blank, and several methods here treat a blank DESPACHO as an order not yet
    // stored.
    edtDespacho->setControlReadOnly(true);
    edtDespacho->setFocusPolicy(Qt::NoFocus);
    auto* dedFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHDES"), QStringLiteral("dedFecha"),
                                              pnlCabecera);
    dedCust = edit("dedCust", "CDGOCLI");
    sbSrchCus = searchButton("sbSrchCus", QStringLiteral("Seleccione un Cliente"));
    edtGuia = edit("edtGuia", "GUIA");
    // The guide is filled in by CarrierChosen together with the carrier. Typing it by hand could
    // pair the order with a guide that does not belong to that carrier.
    edtGuia->setControlReadOnly(true);
    edtGuia->setFocusPolicy(Qt::NoFocus);
    edtCiudad = edit("edtCiudad", "CDGOCTY");
    sbSrchCiudad = searchButton("sbSrchCiudad", QStringLiteral("Seleccione una ciudad"));
    lblCiudad = display("lblCiudad");
    lblDepto = display("lblDepto");
    auto* edtEntregar = edit("edtEntregar", "NOMBDSP");
    auto* edtDir1 = edit("edtDir1", "DIR1DSP");
    auto* edtDir2 = edit("edtDir2", "DIR2DSP");

    // r is the current grid row, raised before each new band of widgets. The city and department
    // names take row 2, columns 3 and 5, which puts them under the destination field and its
    // search button on row 1.
    int r = 0;
    grid->addWidget(label(QStringLiteral("Despacho")), r, 0);
    grid->addWidget(edtDespacho, r, 1);
    grid->addWidget(label(QStringLiteral("Fecha")), r, 2);
    grid->addWidget(dedFecha, r, 3);
    grid->addWidget(label(QStringLiteral("GUIA No")), r, 4);
    grid->addWidget(edtGuia, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Cliente :")), r, 0);
    grid->addWidget(dedCust, r, 1);
    grid->addWidget(sbSrchCus, r, 2);
    grid->addWidget(label(QStringLiteral("Ciudad Destino")), r, 3);
    grid->addWidget(edtCiudad, r, 4);
    grid->addWidget(sbSrchCiudad, r, 5);
    ++r;
    grid->addWidget(lblCiudad, r, 3, 1, 2);
    grid->addWidget(lblDepto, r, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Entregar A:")), r, 0);
    grid->addWidget(edtEntregar, r, 1, 1, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("Direccion")), r, 0);
    grid->addWidget(edtDir1, r, 1, 1, 2);
    grid->addWidget(edtDir2, r, 3, 1, 3);

    // The carrier and its terms for the destination.
    auto* carrierBox = new QGroupBox(pnlCabecera);
    carrierBox->setObjectName(QStringLiteral("grbTransportador"));
    auto* carrier = new QGridLayout(carrierBox);
    // Not bound to a field, unlike the edits around it: its entries depend on the destination.
    // fillCarriers loads it and selects the order's carrier, and CarrierChosen writes the user's
    // choice back to CDGOTRP.
    dblcbCarrier = new QComboBox(carrierBox);
    dblcbCarrier->setObjectName(QStringLiteral("dblcbCarrier"));
    dblcbCarrier->setMinimumWidth(260);
    carrier->addWidget(new QLabel(QStringLiteral("Transportador"), carrierBox), 0, 0);
    carrier->addWidget(dblcbCarrier, 0, 1, 1, 3);
    carrier->addWidget(new QLabel(QStringLiteral("Factor Tarifa"), carrierBox), 1, 0);
    carrier->addWidget(ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDTARIFA"), QStringLiteral("edtFactor"),
                                            carrierBox),
                       1, 1);
    carrier->addWidget(new QLabel(QStringLiteral("No. Cuenta"), carrierBox), 1, 2);
    carrier->addWidget(ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CTFLPDC"), QStringLiteral("edtCuenta"),
                                            carrierBox),
                       1, 3);
    auto* terms = new QGroupBox(QString::fromUtf8("Información Transportadora"), carrierBox);
    auto* termsGrid = new QGridLayout(terms);
    // These four labels are plain text that showCarrierTerms fills; they have no field of their
    // own in the order.
    lblVlrKilo = new QLabel(terms);
    lblVlrKilo->setObjectName(QStringLiteral("lblVlrKilo"));
    lblCantMin = new QLabel(terms);
    lblCantMin->setObjectName(QStringLiteral("lblCantMin"));
    lblCantMax = new QLabel(terms);
    lblCantMax->setObjectName(QStringLiteral("lblCantMax"));
    lblDias = new QLabel(terms);
    lblDias->setObjectName(QStringLiteral("lblDias"));
    termsGrid->addWidget(new QLabel(QStringLiteral("Vlr Kilogramo"), terms), 0, 0);
    termsGrid->addWidget(lblVlrKilo, 0, 1);
    termsGrid->addWidget(new QLabel(QString::fromUtf8("Cantidad Mínima"), terms), 0, 2);
    termsGrid->addWidget(lblCantMin, 0, 3);
    termsGrid->addWidget(new QLabel(QString::fromUtf8("Cantidad Máxima"), terms), 1, 0);
    termsGrid->addWidget(lblCantMax, 1, 1);
    termsGrid->addWidget(new QLabel(QStringLiteral("Dias para Entrega"), terms), 1, 2);
    termsGrid->addWidget(lblDias, 1, 3);
    carrier->addWidget(terms, 2, 0, 1, 4);
    ++r;
    grid->addWidget(carrierBox, r, 0, 1, 6);

    // Totals and the dispatch's terms.
    auto* totals = new QGroupBox(pnlCabecera);
    totals->setObjectName(QStringLiteral("grbTotales"));
    auto* tg = new QGridLayout(totals);
    // For figures the form shows but does not let the user type. They stay out of the tab order,
    // so Tab goes from one editable field to the next.
    auto readOnly = [this, totals](const char* name, const char* field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), totals);
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    tg->addWidget(new QLabel(QStringLiteral("Unidades"), totals), 0, 0);
    tg->addWidget(readOnly("edtBultos", "BULTOS"), 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("Peso Kg."), totals), 0, 2);
    tg->addWidget(readOnly("edtPeso", "PESO"), 0, 3);
    // Kept as a member, like lblVlrOtros and edtVlrOtros below, because showCarrierTerms changes
    // it with the carrier: this one becomes read-only when the carrier insures, and the other two
    // are visible only when the carrier's terms include handling.
    edtAforo = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("AFORO"), QStringLiteral("edtAforo"), totals);
    tg->addWidget(new QLabel(QStringLiteral("Seguro por"), totals), 1, 0);
    tg->addWidget(edtAforo, 1, 1);
    lblVlrOtros = new QLabel(QStringLiteral("Valor Otros"), totals);
    lblVlrOtros->setObjectName(QStringLiteral("lblVlrOtros"));
    edtVlrOtros = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("VLR_OTR"), QStringLiteral("edtVlrOtros"), totals);
    tg->addWidget(lblVlrOtros, 1, 2);
    tg->addWidget(edtVlrOtros, 1, 3);
    tg->addWidget(new QLabel(QStringLiteral("Dice Contener"), totals), 2, 0);
    tg->addWidget(ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CONT"), QStringLiteral("edtContiene"), totals), 2,
                  1, 1, 3);
    tg->addWidget(new QLabel(QStringLiteral("Fecha Despacho"), totals), 3, 0);
    tg->addWidget(ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FLLEFAC"), QStringLiteral("dedFechaDesp"),
                                           totals),
                  3, 1);
    tg->addWidget(new QLabel(QStringLiteral("Valor del Flete"), totals), 3, 2);
    tg->addWidget(readOnly("edtFlete", "FLETE"), 3, 3);
    tg->addWidget(new QLabel(QStringLiteral("Total Facturado"), totals), 4, 0);
    lblTotalFacturado = new QLabel(totals);
    lblTotalFacturado->setObjectName(QStringLiteral("lblTotalFacturado"));
    tg->addWidget(lblTotalFacturado, 4, 1);
    tg->addWidget(new QLabel(QStringLiteral("Despachado por"), totals), 4, 2);
    tg->addWidget(ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("DESPACHAD"), QStringLiteral("edtDespachado"),
                                       totals),
                  4, 3);
    // The four option groups store the option's position ("0".."3").
    const std::tuple<const char*, const char*, const char*, QStringList> groups[] = {
        {"rgSeguro", "INSURANCE", "Condiciones Seguro",
         {QStringLiteral("Cargo Cliente"), QStringLiteral("Transportador"), QStringLiteral("A Nuestro Cargo."),
          QStringLiteral("Su Riesgo")}},
        {"rgEntrega", "DELIVERY", "Entrega", {QStringLiteral("Recoge Cliente"), QStringLiteral("Enviar Cliente")}},
        {"rgDespacho", "DISPATCH", "Despacho", {QStringLiteral("Local"), QStringLiteral("Fuera")}},
        {"rgFlete", "FREIGHT", "Pago Fletes",
         {QStringLiteral("C.O.D."), QStringLiteral("Prepago/Fact."), QStringLiteral("Nta. Cuenta")}},
    };
    int col = 0;
    for (const auto& [name, field, title, items] : groups) {
        auto* g = ui::bind<ui::DBRadioGroup>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name),
                                             QString::fromLatin1(title), totals);
        // The order of the items is what gets stored, so inserting or moving one would change the
        // meaning of saved orders and of the values CarrierChosen writes. In rgSeguro, "2" is "A
        // Nuestro Cargo."; in rgEntrega, "1" is "Enviar Cliente"; in rgDespacho, "0" is "Local".
        g->setItems(items);
        tg->addWidget(g, 5, col++);
    }
    ++r;
    grid->addWidget(totals, r, 0, 1, 6);

    dbgEmpaques = new ui::DBGrid(pnlCabecera);
    dbgEmpaques->setObjectName(QStringLiteral("dbgEmpaques"));
    dbgEmpaques->setDataSource(makeSource(tblEmpaques, QStringLiteral("dtsEmpaques")));
    dbgEmpaques->setColumns({MasterFormKit::Column(QStringLiteral("CBTEFAC"), QStringLiteral("FACTURA"), true),
                             MasterFormKit::Column(QStringLiteral("EMPAQUE"), QStringLiteral("EMP"), true),
                             MasterFormKit::Column(QStringLiteral("CANTIDAD"), QStringLiteral("CANTIDAD"), true)});
    dbgEmpaques->setReadOnly(true);
    dbgEmpaques->setFocusPolicy(Qt::NoFocus);
    dbgEmpaques->setMaximumHeight(120);
    ++r;
    grid->addWidget(dbgEmpaques, r, 0, 1, 6);

    // --- Lines: the customer's invoices beside the order's ---------------------------
    tbsDetalle = new QWidget;
    tbsDetalle->setObjectName(QStringLiteral("tbsDetalle"));
    // The page is created without a parent, and insertTab hands it to the tab control, which then
    // owns it. Index 1 makes it the second page.
    pgcControl->insertTab(1, tbsDetalle, QStringLiteral("Detalle de Despacho"));
    auto* lines = new QHBoxLayout(tbsDetalle);
    auto* left = new QGroupBox(QStringLiteral("FACTURAS DEL CLIENTE"), tbsDetalle);
    auto* leftLayout = new QVBoxLayout(left);
    // The column order is a contract: FillInvoiceList writes source, prefix, number, weight and
    // packages in these positions, and AddListedInvoice reads columns 0 to 2 back as the invoice's
    // key.
    ListaFacturas = new QTableWidget(0, 5, left);
    ListaFacturas->setObjectName(QStringLiteral("ListaFacturas"));
    ListaFacturas->setHorizontalHeaderLabels({QStringLiteral("FNTE-FACT"), QStringLiteral("PREF-FACT"),
                                              QStringLiteral("FACTURA"), QStringLiteral("PESO"),
                                              QStringLiteral("CAJAS/BULTOS")});
    // The cell text is the only place the key is held, so editing a cell would make
    // AddListedInvoice ask for a different invoice.
    ListaFacturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListaFacturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because Enter and a drop both take the list's current row as the invoice
    // to add. With several rows selected, just one of them would be added.
    ListaFacturas->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaFacturas->setDragEnabled(true);
    ListaFacturas->setDragDropMode(QAbstractItemView::DragOnly);
    ListaFacturas->verticalHeader()->hide();
    connect(ListaFacturas, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { runCommand([this, row] { AddListedInvoice(row); }); });
    leftLayout->addWidget(ListaFacturas);
    auto* right = new QGroupBox(QStringLiteral("FACTURAS A DESPACHAR"), tbsDetalle);
    lines->addWidget(left, 1);
    lines->addWidget(right, 1);
    // Must come before the settings on dbgDetalle below, which need the grid to be there already.
    buildLines(right);
    dbgDetalle->setColumns({MasterFormKit::Column(QStringLiteral("CBTEFAC"), QStringLiteral("FACTURA"), true),
                            MasterFormKit::Column(QStringLiteral("DESPACHO"), QStringLiteral("DESPACHO"), true),
                            MasterFormKit::Column(QStringLiteral("BULTOS"), QStringLiteral("BLTS/CAJAS"), true),
                            MasterFormKit::Column(QStringLiteral("PESO"), QStringLiteral("PESO"), true),
                            MasterFormKit::Column(QStringLiteral("FLETE"), QStringLiteral("FLETE"), true),
                            MasterFormKit::Column(QStringLiteral("SEGURO"), QStringLiteral("SEGURO"), true),
                            MasterFormKit::Column(QStringLiteral("VLRFACTUR"), QStringLiteral("VLR FACT"), true)});
    // Line values are not edited in place. A line comes from the customer's list or is deleted,
    // and tblDetalleBeforeEdit refuses an edit that gets past the grid.
    dbgDetalle->setReadOnly(true);
    dbgDetalle->setAcceptDrops(true);
    // In a scrolling widget, drag and drop events are delivered to the viewport, not to the outer
    // frame. The viewport therefore has to accept drops and carry the event filter; without the
    // filter, eventFilter would not see the dragged invoice.
    dbgDetalle->viewport()->setAcceptDrops(true);
    dbgDetalle->viewport()->installEventFilter(this);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("DESPACHO"), QStringLiteral("DESPACHO")),
                            MasterFormKit::Column(QStringLiteral("CDGOCLI"), QStringLiteral("CLIENTE")),
                            MasterFormKit::Column(QStringLiteral("BULTOS"), QStringLiteral("BLTS-CJAS")),
                            MasterFormKit::Column(QStringLiteral("PESO"), QStringLiteral("PESO")),
                            MasterFormKit::Column(QStringLiteral("NombDestino"), QStringLiteral("DESTINO"), true),
                            MasterFormKit::Column(QStringLiteral("FLETE"), QStringLiteral("FLETE"))});

    // Takes the user to the invoice page and puts focus in the list, which is what FormKeyDown
    // checks before it treats Enter as adding an invoice.
    tbtBuscarFactura = addToolButton(ToolBar1, "tbtBuscarFactura", QStringLiteral("Buscar Factura"), [this] {
        pgcControl->setCurrentWidget(tbsDetalle);
        ListaFacturas->setFocus();
    });
    tbtSeleccion = new QToolButton(pnlCabecera);
    tbtSeleccion->setObjectName(QStringLiteral("tbtSeleccion"));
    tbtSeleccion->setText(QStringLiteral("Seleccion de Facturas"));
    tbtSeleccion->setFocusPolicy(Qt::NoFocus);
    connect(tbtSeleccion, &QToolButton::clicked, this, [this] { runCommand([this] { tbtSeleccionClick(); }); });
    // Column 6 lies just outside the six columns, 0 to 5, that the header's wide boxes span, so
    // the button adds a column of its own instead of covering a field.
    grid->addWidget(tbtSeleccion, 0, 6);
    tbtImprimir->setToolTip(QStringLiteral("Imprimir Despacho"));

    // F4 in the customer field and the "..." button share one path, so both are limited by the
    // state check in sbSrchCusClick.
    auto customerSearch = [this] {
        runCommand([this] { sbSrchCusClick(); });
    };
    MasterFormKit::OnF4(dedCust, customerSearch);
    connect(sbSrchCus, &QToolButton::clicked, this, customerSearch);
    auto citySearch = [this] {
        runCommand([this] { sbSrchCiudadClick(); });
    };
    MasterFormKit::OnF4(edtCiudad, citySearch);
    connect(sbSrchCiudad, &QToolButton::clicked, this, citySearch);
    // Qt raises editingFinished on Enter as well as when focus leaves, so this can run more than
    // once for the same customer. dedCustExit ignores it unless the order is being inserted.
    connect(dedCust, &QLineEdit::editingFinished, this, [this] { runCommand([this] { dedCustExit(); }); });
    // The destination and the carrier show what they name as they change.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        static const QStringList shown{QStringLiteral("CDGOCTY"), QStringLiteral("DEPTO"), QStringLiteral("CDGOTRP")};
        // A change that names no field is skipped, as is one to a field the labels do not depend
        // on. Without the filter, each edit of, say, the address would query the carrier's terms
        // and the invoiced total again.
        if (field && shown.contains(field->fieldName(), Qt::CaseInsensitive))
            dtsMaestroDataChange();
    });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so
    // fillCarriers can select the order's carrier without being taken for a new choice. The code
    // is copied before the command runs, so a refill of the list meanwhile cannot change it.
    connect(dblcbCarrier, &QComboBox::activated, this, [this](int index) {
        const QString code = dblcbCarrier->itemData(index).toString();
        runCommand([this, code] { CarrierChosen(code); });
    });
    resize(980, 700);
}

TfmDespacho::~TfmDespacho() = default;

// Opens the tables in dependency order and then shows the first row. A table that fails to open
// ends the sequence, since the form cannot work with part of its data.
void TfmDespacho::FormCreate()
{
    // The lookup tables come before the base class's part, so that once it brings up the orders,
    // the city names in the grid and the header labels can be found at once.
    for (data::Table* t : {tblClientes, tblCiudades, tblDeptos, tblConsecutivo})
        OpenTableOrAbort(*t);
    LineDocumentForm::FormCreate();
    // Opened after the base part because it follows tblMaestro through DESPACHO and needs the
    // order row to be there.
    OpenTableOrAbort(*tblEmpaques);
    for (const char* name : {"CDGOCLI", "FECHDES", "NOMBDSP", "CDGOTRP", "CDGOCTY"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setConstraintErrorMessage(QStringLiteral("R"));
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOCLI", "Cliente"}, {"FECHDES", "Fecha"},          {"NOMBDSP", "Entregar A"},
        {"CDGOTRP", "Transportador"}, {"CDGOCTY", "Ciudad Destino"}, {"DESPACHO", "Despacho"}};
    for (const auto& [field, caption] : labels)
        tblMaestro->fieldByName(QString::fromLatin1(field))->setDisplayLabel(QString::fromUtf8(caption));
    // Orders found on opening are stored ones, so none of them counts as unfinished.
    FNewOrder = false;
    dtsMaestroDataChange();
}

// Brings the header into line with the current order: who may change the customer, the
// destination's names, the carriers on offer and their terms. It runs on notifications and is also
// called once at the end of FormCreate.
void TfmDespacho::dtsMaestroDataChange()
{
    LineDocumentForm::dtsMaestroDataChange();
    // A notification can arrive before the labels have been made or before tblCiudades is open.
    // Going on would use a null label or search a closed table.
    if (!lblCiudad || !tblCiudades->active())
        return;
    // A new order in an otherwise empty table counts as a row because it is being edited, even
    // though nothing is stored yet. fillCarriers and showCarrierTerms repeat the same test.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const bool newOrder = tblMaestro->state() == data::DatasetState::Insert;
    // The customer can be changed only while the order is being inserted. Afterwards the lines
    // hold that customer's invoices, and another customer would no longer match them.
    sbSrchCus->setEnabled(newOrder);
    dedCust->setControlReadOnly(!newOrder);
    QString cityName;
    QString departmentName;
    if (hasRow) {
        const QString city = text(*tblMaestro, "CDGOCTY");
        const QString department = text(*tblMaestro, "DEPTO");
        // Both codes are required, as a city is identified by the pair. A blank or unknown code
        // leaves its label empty, and the department's name is still shown when only the city is
        // missing.
        if (!city.isEmpty() && !department.isEmpty() &&
            tblCiudades->locate(QStringLiteral("DEPTO;CDGOCTY"), QVariantList{department, city}))
            cityName = text(*tblCiudades, "NOMBCTY");
        if (!department.isEmpty() && tblDeptos->locate(QStringLiteral("DEPTO"), department))
            departmentName = text(*tblDeptos, "NOMBRE");
    }
    lblCiudad->setText(cityName);
    lblDepto->setText(departmentName);
    fillCarriers();
    showCarrierTerms();
}

// Reloads the carriers when the destination changes and then selects the order's own carrier on
// every call. Moving between orders for the same city therefore costs no new query for the list.
void TfmDespacho::fillCarriers()
{
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const QString city = hasRow ? text(*tblMaestro, "CDGOCTY") : QString();
    const QString department = hasRow ? text(*tblMaestro, "DEPTO") : QString();
    const QString current = hasRow ? text(*tblMaestro, "CDGOTRP") : QString();
    // Joins both codes into one value to compare with the destination last loaded. City "001" in
    // department "11" gives "001|11", while no row gives "|". The separator keeps codes of
    // different lengths apart: "1" with "23" and "12" with "3" would both read "123" without it.
    const QString destination = city + QLatin1Char('|') + department;
    if (destination != m_carrierDestination) {
        m_carrierDestination = destination;
        QSignalBlocker quiet(dblcbCarrier);
        dblcbCarrier->clear();
        // The list has been cleared by now, so an order without a city offers no carriers instead
        // of keeping those of the previous destination.
        if (!city.isEmpty())
            for (const auto& c : Dispatch::CarriersForDestination(*tblMaestro->connection(), city, department))
                dblcbCarrier->addItem(c.caption(), c.code);
    }
    QSignalBlocker quiet(dblcbCarrier);
    // findData gives -1 when the order has no carrier or its carrier does not serve this
    // destination; the box then shows nothing selected, while CDGOTRP keeps its value.
    dblcbCarrier->setCurrentIndex(dblcbCarrier->findData(current));
    dblcbCarrier->setEnabled(tblMaestro->isEditing() || hasRow);
}

// Reads the carrier's terms for the destination and the order's invoiced total afresh on each
// call. It changes widgets only, never the order.
void TfmDespacho::showCarrierTerms()
{
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    Dispatch::CarrierTerms terms;
    if (hasRow)
        terms = Dispatch::CarrierTermsFor(*tblMaestro->connection(), text(*tblMaestro, "CDGOTRP"),
                                          text(*tblMaestro, "CDGOCTY"), text(*tblMaestro, "DEPTO"));
    // When no terms are found the labels are blanked instead of showing 0, which would look like a
    // real rate or limit.
    lblVlrKilo->setText(terms.found ? QString::number(terms.firstRate) : QString());
    lblCantMin->setText(terms.found ? QString::number(terms.minWeight) : QString());
    lblCantMax->setText(terms.found ? QString::number(terms.maxWeight) : QString());
    lblDias->setText(terms.found ? QString::number(terms.days) : QString());
    edtAforo->setControlReadOnly(terms.insures);
    lblVlrOtros->setVisible(terms.handling);
    edtVlrOtros->setVisible(terms.handling);
    const double invoiced =
        hasRow ? Dispatch::InvoicedTotal(*tblMaestro->connection(), text(*tblMaestro, "DESPACHO")) : 0;
    lblTotalFacturado->setText(hasRow ? report::DisplayFormat::formatFloat(invoiced, gParams.ValueFormat) : QString());
}

// Refuses a second new order while FNewOrder is up. The flag outlasts the post: an order inserted
// and stored without invoices still blocks the next one, and adding its first invoice or deleting
// it lowers the flag.
void TfmDespacho::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroBeforeInsert(dataset);
    if (FNewOrder) {
        Dialogs::warning(kFinishCurrent);
        // Throwing is what stops the insert; returning after the warning would let it go ahead.
        throw data::OperationAborted();
    }
}

// Starts the order with today as both its date and its dispatch date. The invoice list is emptied
// because it still shows the previous order's customer; dedCustExit fills it once a customer is
// known.
void TfmDespacho::tblMaestroNewRecord(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroNewRecord(dataset);
    FNewOrder = true;
    const QDate today = QDate::currentDate();
    dataset.fieldByName(QStringLiteral("FECHDES"))->setAsDate(today);
    dataset.fieldByName(QStringLiteral("FLLEFAC"))->setAsDate(today);
    ListaFacturas->setRowCount(0);
}

// Puts the next dispatch number straight into the values about to be inserted, at the position of
// the DESPACHO field. Taking it this late means an order cancelled while being typed uses up no
// number.
void TfmDespacho::TakeNumberOnInsert(QVariantList& values)
{
    try {
        values[tblMaestro->fieldByName(QStringLiteral("DESPACHO"))->index()] =
            Dispatch::TakeDispatchNumber(*tblConsecutivo, gParams.PurchaseOrdersNumbering);
    } catch (const RuleError& e) {
        RefuseNumber(e.text());
    }
}

// A new order gets its number during the post, so the packing rows, linked by that number, are
// read again once it is stored.
void TfmDespacho::tblMaestroAfterPost(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroAfterPost(dataset);
    tblEmpaques->refresh();
}

void TfmDespacho::tblMaestroAfterCancel(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroAfterCancel(dataset);
    // A new order cancelled before it was stored leaves nothing to finish.
    if (FNewOrder && text(*tblMaestro, "DESPACHO").isEmpty())
        FNewOrder = false;
    FillInvoiceList();
}

// Calls the TfmMaestroSimple version by name, passing over LineDocumentForm, and then refuses an
// order that is already on a guide. The refusal throws before FNewOrder is cleared, so a rejected
// delete leaves the unfinished mark as it was.
void TfmDespacho::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
    if (!text(dataset, "GUIA").isEmpty()) {
        Dialogs::warning(Dispatch::kOrderOnGuideMessage);
        throw data::OperationAborted();
    }
    FNewOrder = false;
}

// Releases the whole order in one call to the rules instead of deleting line by line. The result
// is always true; a failure can come out only as an exception.
bool TfmDespacho::DeleteAllDetailLines()
{
    Dispatch::ReleaseOrder(*tblMaestro->connection(), text(*tblMaestro, "DESPACHO"), text(*tblMaestro, "GUIA"));
    return true;
}

void TfmDespacho::tblDetalleBeforeInsert(data::Dataset&)
{
    // A line is an invoice of the customer's list put on the order, never
    // typed here.
    throw data::OperationAborted();
}

// Unlike an insert, which is dropped silently, an edit tells the user why nothing happened.
// Neither handler calls the base version.
void TfmDespacho::tblDetalleBeforeEdit(data::Dataset&)
{
    Dialogs::error(QStringLiteral("Registro no puede ser modificado"));
    throw data::OperationAborted();
}

// Takes the invoice's key from the current row of tblDetalle, so it has to run while the line
// being removed is still the current one. Once the cursor has moved, it would release a different
// invoice.
void TfmDespacho::UnpostDetailLine()
{
    Dispatch::ReleaseInvoice(*tblDetalle->connection(),
                             {text(*tblDetalle, "FNTEFAC"), text(*tblDetalle, "PREFFAC"), text(*tblDetalle, "CBTEFAC")});
}

// Has the rules recalculate the order and keeps the weight result in m_overMaxWeight, because a
// dialog here would hold the unit open while it waits for the user.
void TfmDespacho::UpdateHeaderTotals()
{
    const Dispatch::OrderOutcome outcome =
        Dispatch::RecalcOrder(*tblMaestro->connection(), *tblMaestro, gParams.ValueDecimals);
    // Told once the line's unit has ended.
    m_overMaxWeight = outcome.overMaxWeight;
}

// Delivers the warning left by UpdateHeaderTotals and then resets it, so that the next deletion
// does not repeat an old one. The base part goes first, so its work is complete before a dialog
// can appear.
void TfmDespacho::tblDetalleAfterDelete(data::Dataset& dataset)
{
    LineDocumentForm::tblDetalleAfterDelete(dataset);
    showAfterLinesChanged(m_overMaxWeight);
    m_overMaxWeight = false;
}

// Shared by adding and deleting a line. Exceeding the weight only warns and the change stands. The
// refreshes follow because the packing rows, the pending invoices and the invoiced total all
// depend on which invoices the order holds.
void TfmDespacho::showAfterLinesChanged(bool overMaxWeight)
{
    if (overMaxWeight)
        Dialogs::warning(Dispatch::kOverMaxWeightMessage);
    tblEmpaques->refresh();
    FillInvoiceList();
    showCarrierTerms();
}

// Rebuilds the list from the customer's pending invoices. It is emptied first, so that each early
// return, for no order or no customer, leaves an empty list and not another customer's invoices.
// With 3 pending invoices it ends up with rows 0 to 2.
void TfmDespacho::FillInvoiceList()
{
    ListaFacturas->setRowCount(0);
    if (!tblMaestro->active() || (tblMaestro->isEmpty() && !tblMaestro->isEditing()))
        return;
    const QString customer = text(*tblMaestro, "CDGOCLI");
    if (customer.isEmpty())
        return;
    const auto pending = Dispatch::PendingInvoices(*tblMaestro->connection(), customer);
    ListaFacturas->setRowCount(int(pending.size()));
    for (int i = 0; i < pending.size(); ++i) {
        const auto& p = pending[i];
        const QStringList cells{p.key.source, p.key.prefix, p.key.number, quantity(p.weight), quantity(p.packages)};
        for (int c = 0; c < cells.size(); ++c)
            ListaFacturas->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

// The single path by which Enter, a double click or a drop puts an invoice on the order. A row
// outside the list, such as the -1 that currentRow gives when nothing is selected, is ignored.
void TfmDespacho::AddListedInvoice(int row)
{
    if (row < 0 || row >= ListaFacturas->rowCount())
        return;
    if (tblMaestro->isEmpty() && !tblMaestro->isEditing())
        return;
    // The order is stored first, with its checks and its number.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    const Dispatch::InvoiceKey invoice{ListaFacturas->item(row, 0)->text(), ListaFacturas->item(row, 1)->text(),
                                       ListaFacturas->item(row, 2)->text()};
    Dispatch::OrderOutcome outcome;
    try {
        outcome = Dispatch::AddInvoice(*tblMaestro->connection(), *tblMaestro, invoice, gParams.ValueDecimals);
    } catch (...) {
        // After a failure the lines and the list are read again, so the screen shows what the
        // database holds, for example when the invoice is no longer pending. The exception then
        // goes on to the caller.
        tblDetalle->refresh();
        FillInvoiceList();
        throw;
    }
    // Reached only when the invoice was added. After a failed first attempt the order still counts
    // as unfinished, and a new one remains blocked.
    FNewOrder = false;
    tblDetalle->refresh();
    showAfterLinesChanged(outcome.overMaxWeight);
}

// Copies the customer's name, address and destination into a new order and lists the pending
// invoices. It does nothing outside an insert, so leaving the field on a stored order keeps the
// delivery address that order was given.
void TfmDespacho::dedCustExit()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = text(*tblMaestro, "CDGOCLI");
    // The locate also moves tblClientes to the customer, and the copies below read from that row.
    // An unknown code copies nothing.
    if (customer.isEmpty() || !tblClientes->locate(QStringLiteral("CDGOCLI"), customer))
        return;
    // Each pair is the order's field followed by the customer's field it is filled from.
    const std::pair<const char*, const char*> copies[] = {{"DIR1DSP", "DIR1MCL"}, {"DIR2DSP", "DIR2MCL"},
                                                          {"DEPTO", "DEPTO"},     {"NOMBDSP", "NOMBCLI"},
                                                          {"CDGOCTY", "CDGOCTY"}};
    for (const auto& [to, from] : copies)
        tblMaestro->fieldByName(QString::fromLatin1(to))->setAsString(text(*tblClientes, from));
    FillInvoiceList();
}

// Works only on a new order, in line with the customer field being read-only otherwise. The chosen
// customer is read from the row the search leaves current in tblClientes.
void TfmDespacho::sbSrchCusClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    if (SearchDialog().SearchTable(nullptr, tblClientes, {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                   {QStringLiteral("CLIENTE        "), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Cliente")) != TfmSrchDlg::mrOk ||
        tblClientes->isEmpty())
        return;
    tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->setAsString(text(*tblClientes, "CDGOCLI"));
    dedCust->setFocus();
    // Called directly because setting the field from code does not raise editingFinished; without
    // it the address and the invoice list would wait until the user left the field.
    dedCustExit();
}

// Needs the order to be in edit or insert already and does not start an edit itself. Unlike the
// customer, the destination can still be changed on a stored order.
void TfmDespacho::sbSrchCiudadClick()
{
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(nullptr, tblCiudades,
                                   {QStringLiteral("CDGOCTY"), QStringLiteral("NOMBCTY"), QStringLiteral("DEPTO")},
                                   {QStringLiteral("CODG"), QStringLiteral("NOMBRE"), QStringLiteral("DEPTO")},
                                   QStringLiteral("Seleccione una ciudad")) != TfmSrchDlg::mrOk ||
        tblCiudades->isEmpty())
        return;
    // City and department are written together, since either code alone does not identify the
    // destination for the name or for the carriers.
    tblMaestro->fieldByName(QStringLiteral("CDGOCTY"))->setAsString(text(*tblCiudades, "CDGOCTY"));
    tblMaestro->fieldByName(QStringLiteral("DEPTO"))->setAsString(text(*tblCiudades, "DEPTO"));
    edtCiudad->setFocus();
}

// Gives the order a carrier together with that carrier's open guide. The guide is looked up before
// the order goes into edit, so a refused carrier leaves the order as it was. The changes are not
// posted here.
void TfmDespacho::CarrierChosen(const QString& code)
{
    if (tblMaestro->isEmpty() && !tblMaestro->isEditing())
        return;
    const QString guide = Dispatch::OpenGuideOf(*tblMaestro->connection(), code);
    if (guide.isEmpty()) {
        Dialogs::warning(Dispatch::kNoOpenGuideMessage);
        // The carrier the order had stays.
        QSignalBlocker quiet(dblcbCarrier);
        // The box already shows the user's new choice, so it is set back to the carrier the order
        // still has. An order without one goes back to no selection.
        dblcbCarrier->setCurrentIndex(dblcbCarrier->findData(text(*tblMaestro, "CDGOTRP")));
        return;
    }
    if (!tblMaestro->isEditing())
        tblMaestro->edit();
    tblMaestro->fieldByName(QStringLiteral("CDGOTRP"))->setAsString(code);
    tblMaestro->fieldByName(QStringLiteral("GUIA"))->setAsString(guide);
    const Dispatch::CarrierTerms terms = Dispatch::CarrierTermsFor(
        *tblMaestro->connection(), code, text(*tblMaestro, "CDGOCTY"), text(*tblMaestro, "DEPTO"));
    // A carrier that does not insure sets the insurance to "2", "A Nuestro Cargo."; one that does
    // leaves the present value alone. Delivery and dispatch are then set to "1", "Enviar Cliente",
    // and "0", "Local", whatever they held before.
    if (!terms.insures)
        tblMaestro->fieldByName(QStringLiteral("INSURANCE"))->setAsString(QStringLiteral("2"));
    tblMaestro->fieldByName(QStringLiteral("DELIVERY"))->setAsString(QStringLiteral("1"));
    tblMaestro->fieldByName(QStringLiteral("DISPATCH"))->setAsString(QStringLiteral("0"));
    showCarrierTerms();
}

// Needs a stored order that is not being edited, since the dialog is given the order's number and
// customer, and a new order has no number until it is posted.
void TfmDespacho::tbtSeleccionClick()
{
    if (tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    TFmItemsDesp dialog(this);
    dialog.ShowPendingInvoices(text(*tblMaestro, "DESPACHO"), text(*tblMaestro, "CDGOCLI"));
}

// Hands over just the order's number; with no order in the table there is nothing to print and the
// button does nothing.
void TfmDespacho::tbtImprimirClick()
{
    if (tblMaestro->isEmpty())
        return;
    TRptDespachos::Print(text(*tblMaestro, "DESPACHO"));
}

// Handles the invoice list first and leaves the remaining keys to the base class. Returning true
// marks the key as used, so it gets no second meaning in the form.
bool TfmDespacho::FormKeyDown(QKeyEvent* event)
{
    // Enter on an invoice of the customer's list puts it on the order, as
    // dragging it onto the order's lines does.
    if (QApplication::focusWidget() == ListaFacturas &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->modifiers()) {
        const int row = ListaFacturas->currentRow();
        runCommand([this, row] { AddListedInvoice(row); });
        return true;
    }
    return LineDocumentForm::FormKeyDown(event);
}

bool TfmDespacho::eventFilter(QObject* watched, QEvent* event)
{
    if (dbgDetalle && watched == dbgDetalle->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The cast holds for both event types, because Qt derives its drag enter and drag move
            // events from QDropEvent.
            auto* drag = static_cast<QDropEvent*>(event);
            // Only the customer's list's invoices are taken.
            if (drag->source() == ListaFacturas) {
                // Both stages have to be accepted, or Qt would not deliver the drop. Returning
                // true keeps the grid's own handling from turning it down.
                drag->acceptProposedAction();
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() == ListaFacturas) {
                drop->acceptProposedAction();
                // The dropped data is not decoded. Dragging starts on the selected row and the
                // list allows one selection, so its current row is the invoice being dropped.
                const int row = ListaFacturas->currentRow();
                runCommand([this, row] { AddListedInvoice(row); });
                return true;
            }
        }
    }
    return LineDocumentForm::eventFilter(watched, event);
}

} // namespace zav
