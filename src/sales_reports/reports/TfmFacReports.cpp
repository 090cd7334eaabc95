/*
 * Builds a window where the user picks one invoicing report, fills the panel it needs and previews
 * it. The constructor makes the tables and controls; Create must follow, because it opens the
 * masters and fills the warehouse, price list and zone lists. The checked radio button is the one
 * record of the chosen report: reportChanged shows the matching panel and resets its values, and
 * RunReport reads the same choice, checks the typed codes and sends the panel's values to a report
 * object. Session values such as the period and the month come from gParams. A null preview means
 * that nothing new was opened.
 */
#include "sales_reports/reports/TfmFacReports.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/orders/TrptPedidoStd.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/reports/TRPedRngoMnv.h"
#include "sales_reports/reports/TRptFactExp.h"
#include "sales_reports/reports/TrptArtSinMovimiento.h"
#include "sales_reports/reports/TrptDocumentosClientes.h"
#include "sales_reports/reports/TrptListaPrecios.h"
#include "sales_reports/reports/TrptListadoDian.h"
#include "sales_reports/reports/TrptListadoIVA.h"
#include "sales_reports/reports/TrptListadoVtaContado.h"
#include "sales_reports/reports/TrptPedidosPendientes.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The position in this array is the id of the radio button, and CurrentReport casts that id
// straight to Report. The order must therefore follow the values of the Report enumeration; a name
// moved or inserted out of step would label one report and run another. The texts are UTF-8, so
// they are read with fromUtf8.
const char* const kFacReportNames[InvoicingReportChoices::kReportCount] = {"Lista de Precios de Venta",
                                                                           "Artículos Sin Movimiento",
                                                                           "Pedidos Pendientes",
                                                                           "Pedidos de Clientes",
                                                                           "Remisiones a Clientes",
                                                                           "Facturas a Clientes",
                                                                           "Devoluciones de Clientes",
                                                                           "Listado Declaración I.V.A.",
                                                                           "Remisiones por Facturar",
                                                                           "Listado Facturación DIAN",
                                                                           "Ventas de Contado",
                                                                           "Pedidos en Formato por Rango",
                                                                           "Listado de Facturas Exportación"};

// "< Todas >", then code, hyphen and name of each row of the list.
void facFillCodeNames(QComboBox* list, const QString& sql, const QVariantMap& params)
{
    // Emptying the list first lets it be filled again without doubling its rows. The query must
    // give the code as its first column and the name as its second, since the fields are read by
    // position.
    list->clear();
    // The first entry carries an empty code as its item data, while the other entries carry the
    // code of their row.
    list->addItem(QStringLiteral("< Todas >"), QString());
    data::Query rows(dmGlobal->AdsLocal());
    rows.setSql(sql);
    rows.setParams(params);
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        // The code is trimmed before it is both shown and stored, so padding in the column does
        // not reach a report. A row with "01  " and "Principal " shows as "01 - Principal" and
        // stores "01".
        const QString code = rows.field(0)->asString().trimmed();
        list->addItem(code + QStringLiteral(" - ") + rows.field(1)->asString().trimmed(), code);
    }
    list->setCurrentIndex(0);
}

// Lays the widgets out two to a line, with the captions in column 0. Widget i goes to line i / 2
// and column 1 + i % 2, so edit, button, edit, button gives two lines, each with the edit in
// column 1 and its button in column 2. Captions use the same index as the widgets, so the second
// edit's caption is the third in the list and the one between is left blank.
QWidget* facRow(QWidget* parent, const QList<QWidget*>& widgets, const QStringList& captions)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < widgets.size(); ++i) {
        // The caption list may be shorter than the widget list. A caption at an odd index would
        // fall in the same cell as the one before it, which is why those entries stay empty.
        if (i < captions.size() && !captions[i].isEmpty())
            grid->addWidget(new QLabel(captions[i], box), i / 2, 0);
        // Adding a widget to the grid makes the new box its parent. Other methods rely on this:
        // the parent of edtPedIni is the whole order number row, captions and buttons included.
        grid->addWidget(widgets[i], i / 2, 1 + i % 2);
    }
    return box;
}

} // namespace

TfmFacReports::TfmFacReports(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmFacReports"));
    setWindowTitle(QString::fromUtf8("Informes de Facturación"));
    resize(760, 520);
    // Makes a table on the given index and marks it read-only before it is handed out, so the
    // window can browse the masters but not change them. Nothing is opened here; Create does that
    // for the masters.
    const auto readOnly = [this](const char* name, const char* table, const char* index) {
        data::Table* t = makeTable(QLatin1String(name), QLatin1String(table), QLatin1String(index));
        t->setReadOnly(true);
        return t;
    };
    tblClientes = readOnly("tblClientes", "TBLCLICB", "CDGOCLI");
    tblArticulos = readOnly("tblArticulos", "TBLINVCB", "CDGOINV");
    // The item searches of the price list and of the pending orders share this table, so both
    // offer just the rows whose TIPOMIN is "D".
    tblArticulos->setFilter(QStringLiteral("TIPOMIN = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    tblArticulos->setFiltered(true);
    tblVendedores = readOnly("tblVendedores", "TBLRPVCB", "CDGORPV");
    tblPedidos = readOnly("tblPedidos", "TBLPDCCB", "NUMEPDC");
    tblBodegas = readOnly("tblBodegas", "TBLPARWH", "CDGOWHS");
    dtsClientes = makeSource(tblClientes, QStringLiteral("dtsClientes"));
    dtsArticulos = makeSource(tblArticulos, QStringLiteral("dtsArticulos"));
    dtsVendedores = makeSource(tblVendedores, QStringLiteral("dtsVendedores"));
    dtsPedidos = makeSource(tblPedidos, QStringLiteral("dtsPedidos"));
    // The sources serve look-ups over read-only tables, so they are kept from starting an edit by
    // themselves. The warehouse table has no source because its list is filled by a query.
    for (data::DataSource* source : {dtsClientes, dtsArticulos, dtsVendedores, dtsPedidos})
        source->setAutoEdit(false);
    buildControls();
    // The controls must exist by now, since checking a button runs reportChanged through the
    // group's signal. The combo boxes are still empty at this point, and reportChanged allows for
    // that.
    SetReport(InvoicingReportChoices::ListaPrecios);
    reportChanged();
}

void TfmFacReports::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tlbReportes = new QToolBar(this);
    tlbReportes->setObjectName(QStringLiteral("tlbReportes"));
    layout->addWidget(tlbReportes);
    const auto tool = [this](const QString& name, const QString& caption) {
        auto* button = new QToolButton(tlbReportes);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tlbReportes->addWidget(button);
        return button;
    };
    tbtPreview = tool(QStringLiteral("tbtPreview"), QStringLiteral("Vista Preliminar "));
    tbtSalir = tool(QStringLiteral("tbtSalir"), QStringLiteral("Salir"));
    // The preview pointer RunReport returns is dropped here; it serves callers that start a report
    // from code.
    connect(tbtPreview, &QToolButton::clicked, this, [this] { runCommand([this] { RunReport(); }); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    rgrReportes = new QGroupBox(QStringLiteral("Seleccione el Reporte"), this);
    rgrReportes->setObjectName(QStringLiteral("rgrReportes"));
    auto* reports = new QVBoxLayout(rgrReportes);
    grpReportes = new QButtonGroup(this);
    // The loop index is used three times: for the name, for the object name and as the group id
    // that CurrentReport later reads back.
    for (int i = 0; i < InvoicingReportChoices::kReportCount; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kFacReportNames[i]), rgrReportes);
        button->setObjectName(QStringLiteral("rbReporte%1").arg(i));
        grpReportes->addButton(button, i);
        reports->addWidget(button);
    }
    reports->addStretch(1);
    body->addWidget(rgrReportes);
    // A change of report raises this signal twice, once for the button that goes off and once for
    // the one that comes on. Acting on the second alone keeps the reset in reportChanged to one
    // run for each change.
    connect(grpReportes, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            reportChanged();
    });
    auto* panels = new QVBoxLayout;
    body->addLayout(panels, 1);

    // A look-up joins the table and source to search with the code and description columns, their
    // captions and the title of the search. This one serves both the single customer edit and the
    // customer range of the pending orders.
    const Lookup customers{tblClientes,
                           dtsClientes,
                           QStringLiteral("CDGOCLI"),
                           QStringLiteral("NOMBCLI"),
                           {QString::fromUtf8("Código"), QStringLiteral("Cliente")},
                           QStringLiteral("Seleccione el Cliente"),
                           true};
    const Lookup items{tblArticulos,
                       dtsArticulos,
                       QStringLiteral("CDGOINV"),
                       QStringLiteral("DESCMIN"),
                       {QString::fromUtf8("Código"), QString::fromUtf8("Descripción")},
                       QString::fromUtf8("Seleccione el Artículo"),
                       true};
    const Lookup salesmen{tblVendedores,
                          dtsVendedores,
                          QStringLiteral("CDGORPV"),
                          QStringLiteral("NOMBRPV"),
                          {QString::fromUtf8("Código"), QStringLiteral("Nombre")},
                          QStringLiteral("Seleccione el vendedor"),
                          true};
    const Lookup orders{tblPedidos,
                        dtsPedidos,
                        QStringLiteral("NUMEPDC"),
                        QStringLiteral("CDGOCLI"),
                        {QString::fromUtf8("Nº Pedido"), QString::fromUtf8("Código Cliente")},
                        QStringLiteral("Seleccione el Pedido"),
                        true};

    // The price list.
    pnlPrecios = new QGroupBox(QStringLiteral("Rango a Imprimir"), this);
    pnlPrecios->setObjectName(QStringLiteral("pnlPrecios"));
    auto* prices = new QGridLayout(pnlPrecios);
    // The range comes back as two edits and their two search buttons. The edits are kept as
    // members because the checks and requests read them; the buttons are needed just for the
    // layout.
    const CodeRange priceItems =
        codeRange(QStringLiteral("edtCodIni"), QStringLiteral("edtCodFin"), QStringLiteral("spbCodIni"),
                  QStringLiteral("spbCodFin"), QString::fromUtf8("Buscar Artículo"), items, true);
    edtCodIni = priceItems.from;
    edtCodFin = priceItems.to;
    prices->addWidget(facRow(pnlPrecios, {edtCodIni, priceItems.searchFrom, edtCodFin, priceItems.searchTo},
                             {QString::fromUtf8("Código Inicial"), {}, QString::fromUtf8("Código Final")}),
                      0, 0, 1, 2);
    cbxBodega = new QComboBox(pnlPrecios);
    cbxBodega->setObjectName(QStringLiteral("cbxBodega"));
    cbxLista = new QComboBox(pnlPrecios);
    cbxLista->setObjectName(QStringLiteral("cbxLista"));
    prices->addWidget(new QLabel(QStringLiteral("Bodega"), pnlPrecios), 1, 0);
    prices->addWidget(cbxBodega, 1, 1);
    prices->addWidget(new QLabel(QStringLiteral("Lista de Precios"), pnlPrecios), 2, 0);
    prices->addWidget(cbxLista, 2, 1);
    // Radio buttons with the same parent exclude each other, so this box of its own keeps the sort
    // order apart from the other choices in the window.
    auto* order = new QGroupBox(QStringLiteral("Ordenado Por"), pnlPrecios);
    auto* orderLayout = new QHBoxLayout(order);
    rbtCodigo = new QRadioButton(QString::fromUtf8("Código"), order);
    rbtCodigo->setObjectName(QStringLiteral("rbtCodigo"));
    rbtCodigo->setChecked(true);
    rbtAlfabetico = new QRadioButton(QString::fromUtf8("Alfabético"), order);
    rbtAlfabetico->setObjectName(QStringLiteral("rbtAlfabetico"));
    orderLayout->addWidget(rbtCodigo);
    orderLayout->addWidget(rbtAlfabetico);
    prices->addWidget(order, 3, 0, 1, 2);
    panels->addWidget(pnlPrecios);

    // Dates, customer and orders.
    pnlFechas = new QGroupBox(QStringLiteral("Rango a Imprimir"), this);
    pnlFechas->setObjectName(QStringLiteral("pnlFechas"));
    auto* dates = new QVBoxLayout(pnlFechas);
    gbxSeleccion = new QGroupBox(pnlFechas);
    gbxSeleccion->setObjectName(QStringLiteral("gbxSeleccion"));
    auto* selection = new QHBoxLayout(gbxSeleccion);
    rbtClienteFecha = new QRadioButton(QStringLiteral("Cliente y Fecha"), gbxSeleccion);
    rbtClienteFecha->setObjectName(QStringLiteral("rbtClienteFecha"));
    // Checked before its signal is connected, so selectionChanged does not run while the date and
    // order edits it touches are still null.
    rbtClienteFecha->setChecked(true);
    rbtRango = new QRadioButton(QStringLiteral("Rango "), gbxSeleccion);
    rbtRango->setObjectName(QStringLiteral("rbtRango"));
    selection->addWidget(rbtClienteFecha);
    selection->addWidget(rbtRango);
    dates->addWidget(gbxSeleccion);
    edtCliente = codeEdit(QStringLiteral("edtCliente"), true);
    QToolButton* customerSearch =
        searchButton(edtCliente, QStringLiteral("spbCliente"), QStringLiteral("Buscar Cliente"), customers);
    // The row is kept as a member so that the caption, the edit and the search button are shown,
    // hidden and disabled together.
    m_clienteRow = facRow(pnlFechas, {edtCliente, customerSearch}, {QStringLiteral("Cliente")});
    dates->addWidget(m_clienteRow);
    dtpDel = periodStartEdit(QStringLiteral("dtpDel"));
    dtpAl = periodEndEdit(QStringLiteral("dtpAl"));
    // The empty widget takes the place of a search button. Without it dtpAl would have index 1 and
    // land beside dtpDel, and its caption would no longer match.
    dates->addWidget(
        facRow(pnlFechas, {dtpDel, new QWidget, dtpAl}, {QStringLiteral("Del"), {}, QStringLiteral("Al")}));
    const CodeRange orderRange =
        codeRange(QStringLiteral("edtPedIni"), QStringLiteral("edtPedFin"), QStringLiteral("spbPedIni"),
                  QStringLiteral("spbPedFin"), QStringLiteral("Buscar Pedido"), orders, true);
    edtPedIni = orderRange.from;
    edtPedFin = orderRange.to;
    dates->addWidget(facRow(pnlFechas, {edtPedIni, orderRange.searchFrom, edtPedFin, orderRange.searchTo},
                            {QStringLiteral("Pedidos Desde :"), {}, QStringLiteral("Hasta :")}));
    panels->addWidget(pnlFechas);
    // One connection is enough for the pair: the two buttons exclude each other, so choosing
    // either of them toggles this one.
    connect(rbtClienteFecha, &QRadioButton::toggled, this, [this] { selectionChanged(); });

    // Pending orders.
    pnlPendientes = new QGroupBox(QStringLiteral(" Clasificado Por "), this);
    pnlPendientes->setObjectName(QStringLiteral("pnlPendientes"));
    auto* pending = new QVBoxLayout(pnlPendientes);
    auto* kinds = new QHBoxLayout;
    rbtPorCliente = new QRadioButton(QStringLiteral("Cliente"), pnlPendientes);
    rbtPorCliente->setObjectName(QStringLiteral("rbtPorCliente"));
    rbtPorCliente->setChecked(true);
    rbtPorZona = new QRadioButton(QStringLiteral("Zona "), pnlPendientes);
    rbtPorZona->setObjectName(QStringLiteral("rbtPorZona"));
    rbtPorItem = new QRadioButton(QStringLiteral("Item"), pnlPendientes);
    rbtPorItem->setObjectName(QStringLiteral("rbtPorItem"));
    rbtPorVendedor = new QRadioButton(QStringLiteral("Vendedor"), pnlPendientes);
    rbtPorVendedor->setObjectName(QStringLiteral("rbtPorVendedor"));
    // The connections are made after the default was checked, so classificationChanged first runs
    // when the four range rows exist. Choosing another button then calls it twice, for the button
    // going off and the one coming on; it works out all four rows from the current state, so the
    // repeat changes nothing.
    for (QRadioButton* b : {rbtPorCliente, rbtPorZona, rbtPorItem, rbtPorVendedor}) {
        kinds->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this] { classificationChanged(); });
    }
    pending->addLayout(kinds);
    const CodeRange customerRange =
        codeRange(QStringLiteral("edtCliIni"), QStringLiteral("edtCliFin"), QStringLiteral("spbCliIni"),
                  QStringLiteral("spbCliFin"), QStringLiteral("Buscar Cliente"), customers, true);
    edtCliIni = customerRange.from;
    edtCliFin = customerRange.to;
    m_rangoCliente = facRow(pnlPendientes, {edtCliIni, customerRange.searchFrom, edtCliFin, customerRange.searchTo},
                            {QStringLiteral("Cliente Inicial"), {}, QStringLiteral("Cliente Final")});
    cbxZona = new QComboBox(pnlPendientes);
    cbxZona->setObjectName(QStringLiteral("cbxZona"));
    m_rangoZona = facRow(pnlPendientes, {cbxZona}, {QStringLiteral("Zona de Ventas")});
    const CodeRange itemRange =
        codeRange(QStringLiteral("edtItemIni"), QStringLiteral("edtItemFin"), QStringLiteral("spbItemIni"),
                  QStringLiteral("spbItemFin"), QString::fromUtf8("Buscar Artículo"), items, true);
    edtItemIni = itemRange.from;
    edtItemFin = itemRange.to;
    m_rangoItem = facRow(pnlPendientes, {edtItemIni, itemRange.searchFrom, edtItemFin, itemRange.searchTo},
                         {QString::fromUtf8("Código Inicial"), {}, QString::fromUtf8("Código Final")});
    const CodeRange salesmanRange =
        codeRange(QStringLiteral("edtVendIni"), QStringLiteral("edtVendFin"), QStringLiteral("spbVendIni"),
                  QStringLiteral("spbVendFin"), QStringLiteral("Buscar Vendedor"), salesmen, true);
    edtVendIni = salesmanRange.from;
    edtVendFin = salesmanRange.to;
    m_rangoVendedor = facRow(pnlPendientes, {edtVendIni, salesmanRange.searchFrom, edtVendFin, salesmanRange.searchTo},
                             {QStringLiteral("Vendedor Inicial"), {}, QStringLiteral("Vendedor Final")});
    // The four rows are stacked in the same panel, and classificationChanged leaves just the row
    // of the checked classification visible.
    for (QWidget* w : {m_rangoCliente, m_rangoZona, m_rangoItem, m_rangoVendedor})
        pending->addWidget(w);
    panels->addWidget(pnlPendientes);
    panels->addStretch(1);
}

bool TfmFacReports::Create()
{
    // When the opening does not succeed the method ends here with false, and the lists keep the
    // state they had.
    if (!OpenedForWindow([&] {
            OpenTableOrAbort(*tblClientes);
            OpenTableOrAbort(*tblArticulos);
            OpenTableOrAbort(*tblVendedores);
            OpenTableOrAbort(*tblBodegas);
        }))
        return false;
    facFillCodeNames(cbxBodega, QStringLiteral("SELECT CDGOWHS, NOMBWHS FROM TBLPARWH ORDER BY CDGOWHS"), {});
    // TBLPARMX holds more than one kind of list, told apart by TIPOPMX: "11" selects the price
    // lists here and "03" the sales zones below.
    facFillCodeNames(cbxLista,
                     QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = :tipo ORDER BY CDGOPMX"),
                     {{QStringLiteral("tipo"), QStringLiteral("11")}});
    facFillCodeNames(cbxZona,
                     QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = :tipo ORDER BY CDGOPMX"),
                     {{QStringLiteral("tipo"), QStringLiteral("03")}});
    // Run again now that the lists have rows, so the window starts on the first entry of the
    // warehouse and price lists and on the session's period as it stands at this moment.
    reportChanged();
    return true;
}

TfmFacReports::Report TfmFacReports::CurrentReport() const
{
    // The group answers -1 when no button is checked. The price list stands in for that case, so
    // callers always get a report.
    const int id = grpReportes->checkedId();
    return id < 0 ? InvoicingReportChoices::ListaPrecios : Report(id);
}

void TfmFacReports::SetReport(Report report)
{
    // The value must be the id of one of the group's buttons, because the result of button() is
    // used without a test. Checking a button that was off runs reportChanged and clears the panel;
    // choosing the report already selected raises no signal, so the typed codes stay.
    grpReportes->button(int(report))->setChecked(true);
}

void TfmFacReports::reportChanged()
{
    const Report report = CurrentReport();
    // A new choice starts clean: no customer or item codes, the session's
    // period, every warehouse and price list.
    for (QLineEdit* e : {edtCliente, edtCodIni, edtCodFin, edtItemIni, edtItemFin})
        e->clear();
    dtpDel->setDate(gParams.PeriodStart);
    dtpAl->setDate(gParams.PeriodEnd);
    // The lists are empty until Create fills them, and this method already runs in the
    // constructor, so index 0 is chosen just when it exists.
    if (cbxBodega->count() > 0)
        cbxBodega->setCurrentIndex(0);
    if (cbxLista->count() > 0)
        cbxLista->setCurrentIndex(0);
    // Exactly one of the three panels is visible: the price list and the pending orders have their
    // own, and the other reports share the dates panel. Within it, "Ventas de Contado" shows the
    // dates alone, "Facturas a Clientes" adds the customer, and "Pedidos de Clientes" adds the
    // customer, the selection box and the order numbers.
    pnlPrecios->setVisible(report == InvoicingReportChoices::ListaPrecios);
    pnlPendientes->setVisible(report == InvoicingReportChoices::PedidosPendientes);
    pnlFechas->setVisible(report != InvoicingReportChoices::ListaPrecios &&
                          report != InvoicingReportChoices::PedidosPendientes);
    const bool customer =
        report == InvoicingReportChoices::PedidosClientes || report == InvoicingReportChoices::RemisionesClientes ||
        report == InvoicingReportChoices::FacturasClientes || report == InvoicingReportChoices::DevolucionesClientes ||
        report == InvoicingReportChoices::RemisionesPorFacturar || report == InvoicingReportChoices::PedidosFormato ||
        report == InvoicingReportChoices::FacturasExportacion;
    m_clienteRow->setVisible(customer);
    const bool orders =
        report == InvoicingReportChoices::PedidosClientes || report == InvoicingReportChoices::PedidosFormato;
    gbxSeleccion->setVisible(orders);
    // Works on the row that facRow built around the edit, so the captions and search buttons go
    // with it.
    edtPedIni->parentWidget()->setVisible(orders);
    // These two come last because they refine what was just set: selectionChanged depends on the
    // report now chosen, and classificationChanged picks the range row inside the pending orders
    // panel.
    selectionChanged();
    classificationChanged();
}

void TfmFacReports::selectionChanged()
{
    // Only the orders choose between customer and dates or numbers; every
    // other report takes its customer and dates.
    const Report report = CurrentReport();
    const bool orders =
        report == InvoicingReportChoices::PedidosClientes || report == InvoicingReportChoices::PedidosFormato;
    // The radio button counts just for the order reports. If "Rango " was left checked there and
    // the user moves on to "Facturas a Clientes", orders is false, byCustomer is true, and the
    // customer and dates can be filled in again.
    const bool byCustomer = !orders || rbtClienteFecha->isChecked();
    // The list type is written out because the row and the date edits have different pointer
    // types, from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{m_clienteRow, dtpDel, dtpAl})
        w->setEnabled(byCustomer);
    edtPedIni->parentWidget()->setEnabled(!byCustomer);
}

void TfmFacReports::classificationChanged()
{
    m_rangoCliente->setVisible(rbtPorCliente->isChecked());
    m_rangoZona->setVisible(rbtPorZona->isChecked());
    m_rangoItem->setVisible(rbtPorItem->isChecked());
    m_rangoVendedor->setVisible(rbtPorVendedor->isChecked());
}

bool TfmFacReports::checkCode(QLineEdit* edit, InvoicingReportChoices::Master master)
{
    // An edit that is blank or holds just spaces passes without a query, so an optional code can
    // be left out. The connection is asked just for a code that was typed.
    if (edit->text().trimmed().isEmpty() || InvoicingReportChoices::Exists(*dmGlobal->AdsLocal(), master, edit->text()))
        return true;
    Dialogs::warning(InvoicingReportChoices::MissingMessage(master));
    edit->setFocus();
    return false;
}

// The pair is judged first as a range and then code by code. The second code is looked up just
// when the first one passed, so the user sees one warning at a time, with the focus on the edit it
// concerns.
bool TfmFacReports::checkRange(QLineEdit* first, QLineEdit* last, InvoicingReportChoices::Master master)
{
    if (InvoicingReportChoices::CheckRange(first->text(), last->text()) == InvoicingReportChoices::Range::Broken) {
        Dialogs::warning(InvoicingReportChoices::kRangeMessage);
        first->setFocus();
        return false;
    }
    return checkCode(first, master) && checkCode(last, master);
}

TfrmPreview* TfmFacReports::RunReport()
{
    const Report report = CurrentReport();
    // The customer is checked once here for the reports that ask for it, before any of them is
    // built. Ranges are checked later, in the methods that use them.
    if (InvoicingReportChoices::ChecksCustomer(report) &&
        !checkCode(edtCliente, InvoicingReportChoices::Master::Customer))
        return nullptr;
    // A local object, so it lasts through the whole choice below and ends on whichever return is
    // taken.
    HourglassCursor hourglass;
    switch (report) {
    case InvoicingReportChoices::ListadoIva:
        return showVatListing();
    case InvoicingReportChoices::ListadoDian:
        return showDianVoucher();
    case InvoicingReportChoices::PedidosPendientes:
        return showPendingOrders();
    case InvoicingReportChoices::ListaPrecios:
        return showPriceList();
    case InvoicingReportChoices::PedidosFormato:
        return showOrderForms();
    case InvoicingReportChoices::ArticulosSinMovimiento:
        return GroupedReport::Run(std::make_unique<TrptArtSinMovimiento>(dtpDel->date(), dtpAl->date()),
                                  QStringLiteral("Error consultando transacciones de inventario"));
    case InvoicingReportChoices::VentasContado:
        return showCashSales();
    case InvoicingReportChoices::FacturasExportacion:
        return GroupedReport::Run(
            std::make_unique<TRptFactExp>(dtpDel->date(), dtpAl->date(), edtCliente->text().trimmed()),
            QStringLiteral("Error al generar el listado"));
    // This report has two outcomes. By number range it prints the order forms from the first to
    // the last number; by customer and date it builds a listing through showDocuments, like the
    // remissions, invoices and returns.
    case InvoicingReportChoices::PedidosClientes:
        if (rbtRango->isChecked())
            return TrptPedidoStd::Print(edtPedIni->text().trimmed(), edtPedFin->text().trimmed(), 0);
        return showDocuments(TrptDocumentosClientes::Listing::Orders);
    case InvoicingReportChoices::RemisionesClientes:
        return showDocuments(TrptDocumentosClientes::Listing::Remissions);
    case InvoicingReportChoices::FacturasClientes:
        return showDocuments(TrptDocumentosClientes::Listing::Invoices);
    case InvoicingReportChoices::DevolucionesClientes:
        return showDocuments(TrptDocumentosClientes::Listing::Returns);
    case InvoicingReportChoices::RemisionesPorFacturar:
        return showDocuments(TrptDocumentosClientes::Listing::PendingRemissions);
    default:
        break;
    }
    return nullptr;
}

TfrmPreview* TfmFacReports::showVatListing()
{
    // Tested before the question, so the user is not asked for a kind of listing when a preview
    // with this title is already open.
    if (ActivatePreviewIfOpen(SalesVatListing::kTitle))
        return nullptr;
    const int answer =
        ShowMultiButtonDialog(QString::fromUtf8("Confirmación"), QStringLiteral("Tipo de Listado"), MsgIcon::Question,
                              {QStringLiteral("General"), QStringLiteral("ReteIca"), QStringLiteral("ReteIva"),
                               QStringLiteral("ReteFuente"), QStringLiteral("Resumen")});
    // The number of the button pressed is turned into the kind of listing by KindOfAnswer, so the
    // order of the captions above must agree with that mapping.
    return GroupedReport::Run(
        std::make_unique<TrptListadoIVA>(dtpDel->date(), dtpAl->date(), SalesVatListing::KindOfAnswer(answer)),
        QStringLiteral("Error al generar el listado"));
}

TfrmPreview* TfmFacReports::showDianVoucher()
{
    return GroupedReport::Run(std::make_unique<TrptListadoDian>(dtpDel->date(), dtpAl->date(), gParams.MachineCode),
                              QStringLiteral("Error al generar el comprobante"));
}

TfrmPreview* TfmFacReports::showDocuments(TrptDocumentosClientes::Listing listing)
{
    // The five document listings use the same period and customer, and differ just in the listing
    // value passed in. A blank customer travels as an empty string.
    const CustomerDocumentListings::Selection selection{dtpDel->date(), dtpAl->date(), edtCliente->text().trimmed()};
    return GroupedReport::Run(std::make_unique<TrptDocumentosClientes>(listing, selection),
                              QStringLiteral("Error al generar el listado"));
}

TfrmPreview* TfmFacReports::showPendingOrders()
{
    PendingOrders::Request request;
    // The dates panel is hidden for this report, so the closing date is the session's and not the
    // one in dtpAl.
    request.periodEnd = gParams.PeriodEnd;
    // These stay null for the zone, which is chosen from a list and has no pair of codes to check.
    // In the other branches they point to the edits of the chosen classification, and master names
    // the table their codes must exist in.
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
    InvoicingReportChoices::Master master = InvoicingReportChoices::Master::Customer;
    if (rbtPorZona->isChecked()) {
        request.by = PendingOrders::By::Zone;
        request.zone = chosenIn(cbxZona).code;
    } else if (rbtPorItem->isChecked()) {
        request.by = PendingOrders::By::Item;
        first = edtItemIni;
        last = edtItemFin;
        master = InvoicingReportChoices::Master::Item;
    } else if (rbtPorVendedor->isChecked()) {
        request.by = PendingOrders::By::Salesman;
        first = edtVendIni;
        last = edtVendFin;
        master = InvoicingReportChoices::Master::Salesman;
    } else {
        first = edtCliIni;
        last = edtCliFin;
    }
    if (first) {
        if (!checkRange(first, last, master))
            return nullptr;
        // checkRange has already refused a broken pair, so this second call just separates a real
        // range from the pair without one. The codes are copied in both cases, and the flag tells
        // the report how to take them.
        request.ranged =
            InvoicingReportChoices::CheckRange(first->text(), last->text()) == InvoicingReportChoices::Range::Ranged;
        request.first = first->text().trimmed();
        request.last = last->text().trimmed();
    }
    return GroupedReport::Run(std::make_unique<TrptPedidosPendientes>(request),
                              QStringLiteral("Error al generar el informe de pedidos pendientes"));
}

TfrmPreview* TfmFacReports::showPriceList()
{
    // Checked before the request is filled, so a refused range leaves the user on the edit with
    // nothing built.
    if (!checkRange(edtCodIni, edtCodFin, InvoicingReportChoices::Master::Item))
        return nullptr;
    SalesListings::PriceRequest request;
    request.month = gParams.Month;
    request.ranged = InvoicingReportChoices::CheckRange(edtCodIni->text(), edtCodFin->text()) ==
                     InvoicingReportChoices::Range::Ranged;
    request.first = edtCodIni->text().trimmed();
    request.last = edtCodFin->text().trimmed();
    request.warehouse = chosenIn(cbxBodega).code;
    request.list = chosenIn(cbxLista).code;
    // One flag is enough for the order: when it is false the code order is the one chosen.
    request.alphabetical = rbtAlfabetico->isChecked();
    return GroupedReport::Run(std::make_unique<TrptListaPrecios>(request, gParams.PeriodEnd),
                              QStringLiteral("Error al generar la lista de precios"));
}

TfrmPreview* TfmFacReports::showCashSales()
{
    // An open preview ends the call here, before the invoicing parameters are read.
    if (ActivatePreviewIfOpen(SalesListings::kCashSalesTitle))
        return nullptr;
    // The cash account is the invoicing parameters'.
    ParametrosFact parameters;
    // Fills the structure passed in, so it must run before CashAccount is handed to the report.
    ReadInvoicingParameters(parameters, gParams.WorkPath);
    return GroupedReport::Run(
        std::make_unique<TrptListadoVtaContado>(parameters.CashAccount, dtpDel->date(), dtpAl->date()),
        QStringLiteral("Error al generar el listado"));
}

TfrmPreview* TfmFacReports::showOrderForms()
{
    // The answer is compared as 1 for the first button and 2 for the second. Any other answer ends
    // the method further down without printing.
    const int format =
        ShowMultiButtonDialog(QString::fromUtf8("Confirmación"), QString::fromUtf8("Formato de Impresión"),
                              MsgIcon::Question, {QString::fromUtf8("Estándar"), QStringLiteral("Zeravid")});
    const bool byNumbers = rbtRango->isChecked();
    // The standard form takes either the typed numbers or a range meant to span them all, with the
    // dates and customer as a further filter. The upper limit "zzzzzz" works as text: in plain
    // character order a number such as "004512" comes before it, because digits sort before
    // letters.
    if (format == 1) {
        if (byNumbers)
            return TrptPedidoStd::Print(edtPedIni->text().trimmed(), edtPedFin->text().trimmed(), 0);
        // Every order number, narrowed by the dates and the customer.
        return TrptPedidoStd::Print(QString(), QStringLiteral("zzzzzz"), 0,
                                    {dtpDel->date(), dtpAl->date(), edtCliente->text().trimmed()});
    }
    if (format != 2)
        return nullptr;
    // Unlike the standard form, this one receives both sets of values at once: the dates and
    // customer as well as the order numbers. byNumbers tells it which set the user chose, so it
    // must be set along with them.
    OrderForms::Selection selection;
    selection.byNumbers = byNumbers;
    selection.from = dtpDel->date();
    selection.to = dtpAl->date();
    selection.customer = edtCliente->text().trimmed();
    selection.first = edtPedIni->text().trimmed();
    selection.last = edtPedFin->text().trimmed();
    return GroupedReport::Run(std::make_unique<TRPedRngoMnv>(selection),
                              QStringLiteral("Error al imprimir los pedidos"));
}

} // namespace zav
