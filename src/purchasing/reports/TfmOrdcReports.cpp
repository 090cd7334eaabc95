/*
 * Launches seven purchasing reports from one window: the user picks a report, the panels it needs
 * appear, and RunReport turns their contents into plain values for the report and returns its
 * preview. reportChanged is the hub: it shows the panels, has orderChanged and modeChanged settle
 * the details, and reads from the year's folder what the VAT listing and the certificates need.
 * The list of accounts and sources lives in m_accounts and is written to disk at each addition or
 * removal, with the memory copy put back if the write fails. The constructor leaves the window
 * usable for choosing a report; Create then opens the tables of the VAT listing.
 */
#include "purchasing/reports/TfmOrdcReports.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/stockanalysis/TrptArtPtoReordern.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"
#include "purchasing/reports/TrptArtVendXProv.h"
#include "purchasing/reports/TrptCertiRetenido.h"
#include "purchasing/reports/TrptIvaCompras.h"
#include "purchasing/reports/TrptIvaOtrasFtes.h"
#include "purchasing/reports/TrptOrdcPendXArt.h"
#include "purchasing/reports/TrptOrdcPendXProv.h"
#include "purchasing/rules/PurchaseReportSettings.h"
#include "purchasing/rules/PurchasingParameters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kOrdcSupplierWord = QStringLiteral("Proveedor");
const QString kOrdcItemWord = QStringLiteral("Articulo");

// The range as the reports take it: plain values, bound in their queries.
PurchaseOrderReports::CodeRange ordcRange(const TfmReportLauncher::CodeRange& range, bool ranged)
{
    // Without a range the default value goes to the query, so a blank or leftover text in the
    // edits has no effect on it.
    if (!ranged)
        return {};
    return {true, range.first().trimmed(), range.last().trimmed()};
}

// dmGlobal and its local connection must exist by the time this is called. The folder is asked for
// at each use and not kept.
QString ordcYearFolder()
{
    return dmGlobal->AdsLocal()->path();
}

// A pair of code edits with their search buttons, under from and to labels.
void ordcRangeRow(QGroupBox* box, const TfmReportLauncher::CodeRange& range)
{
    // The layout belongs to the box, and the edits and buttons placed in it become the box's
    // children, so hiding the box hides the whole range.
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QString::fromUtf8("Código Inicial")), 0, 0);
    grid->addWidget(range.from, 0, 1);
    grid->addWidget(range.searchFrom, 0, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("Código Final")), 1, 0);
    grid->addWidget(range.to, 1, 1);
    grid->addWidget(range.searchTo, 1, 2);
}

} // namespace

TfmOrdcReports::TfmOrdcReports(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmOrdcReports"));
    setWindowTitle(QStringLiteral("Reportes de Compras"));
    resize(720, 560);
    // Kept because reportChanged returns the window to this height at each change of report.
    m_designedHeight = 560;

    const auto readOnly = [this](const char* name, const char* table, const char* index) {
        data::Table* t = makeTable(QLatin1String(name), QLatin1String(table), QLatin1String(index));
        t->setReadOnly(true);
        return t;
    };
    tblProveedor = readOnly("tblProveedor", "TBLPRVCB", "CDGOPRV");
    tblArticulo = readOnly("tblArticulo", "TBLINVCB", "CDGOINV");
    tblFuente = readOnly("tblFuente", "TBLPARFT", "CDGOFTE");
    tblTercero = readOnly("tblTercero", "TBLKONTC", "NITBTCR");
    TblCuentas = readOnly("TblCuentas", "TBLKONCB", "CDGOCTA");
    // The VAT accounts: detail accounts of no interface that move payments
    // to third parties.
    TblCuentas->setFilter(QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfaz AND PAGTCTA = :pagos"),
                          {{QStringLiteral("tipo"), QStringLiteral("D")},
                           {QStringLiteral("interfaz"), QStringLiteral("0")},
                           {QStringLiteral("pagos"), true}});
    // The filter lasts as long as the window, so the account search offers only accounts that meet
    // it.
    TblCuentas->setFiltered(true);
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    dtsArticulo = makeSource(tblArticulo, QStringLiteral("dtsArticulo"));
    dtsFuente = makeSource(tblFuente, QStringLiteral("dtsFuente"));
    dtsTercero = makeSource(tblTercero, QStringLiteral("dtsTercero"));
    dtsCuentas = makeSource(TblCuentas, QStringLiteral("dtsCuentas"));
    // With automatic editing off, browsing a look-up cannot put its table into edit state.
    for (data::DataSource* source : {dtsProveedor, dtsArticulo, dtsFuente, dtsTercero, dtsCuentas})
        source->setAutoEdit(false);

    buildControls();
    // Needs the controls built above. Checking the button fires idToggled, which already runs
    // reportChanged and settles the panels.
    SetReport(ArticulosXProveedor);
    reportChanged();
}

// Builds every control and wires it. The order matters where a handler touches several panels:
// initial states are set before the signals are connected, so no handler runs while a panel it
// uses is still null.
void TfmOrdcReports::buildControls()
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
    tbtImprimir = tool(QStringLiteral("tbtImprimir"), QStringLiteral("Imprimir"));
    tbtSalir = tool(QStringLiteral("tbtSalir"), QStringLiteral("Salir"));
    // Both run the report into its preview, where it is printed.
    connect(tbtPreview, &QToolButton::clicked, this, [this] { runCommand([this] { RunReport(); }); });
    connect(tbtImprimir, &QToolButton::clicked, this, [this] { runCommand([this] { RunReport(); }); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    rgrOptionReport = new QGroupBox(QStringLiteral("Seleccione el Reporte"), this);
    rgrOptionReport->setObjectName(QStringLiteral("rgrOptionReport"));
    auto* reports = new QVBoxLayout(rgrOptionReport);
    // The box only draws the frame; the group is what gives each radio button the number that
    // CurrentReport reads.
    grpOptionReport = new QButtonGroup(this);
    const char* const names[] = {"Artículos vend. por Proveedor", "Artículos en punto de Reorden",
                                 "Ordenes de compra pendientes",  "Ordenes vencidas por recibir",
                                 "Listado IVA compras",           "Certificado ICA",
                                 "Certificado IVA"};
    // The button's number is later cast to Report, so the captions must stay in the order of that
    // enumeration. A new report needs its caption, its value and this count changed together.
    for (int i = 0; i < 7; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(names[i]), rgrOptionReport);
        button->setObjectName(QStringLiteral("rbReporte%1").arg(i));
        grpOptionReport->addButton(button, i);
        reports->addWidget(button);
    }
    left->addWidget(rgrOptionReport);
    // Each change is signalled twice, once for the button that goes off and once for the one that
    // comes on. Only the second counts, or the files would be read twice.
    connect(grpOptionReport, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            reportChanged();
    });
    rgrOrdenadoPor = new QGroupBox(QStringLiteral("Ordenado por"), this);
    rgrOrdenadoPor->setObjectName(QStringLiteral("rgrOrdenadoPor"));
    auto* order = new QVBoxLayout(rgrOrdenadoPor);
    rbtnProveedor = new QRadioButton(QStringLiteral("Proveedor"), rgrOrdenadoPor);
    rbtnProveedor->setObjectName(QStringLiteral("rbtnProveedor"));
    rbtnArticulo = new QRadioButton(QString::fromUtf8("Artículo"), rgrOrdenadoPor);
    rbtnArticulo->setObjectName(QStringLiteral("rbtnArticulo"));
    // Set before the connection below: orderChanged uses the range panels, which are not built
    // yet.
    rbtnProveedor->setChecked(true);
    order->addWidget(rbtnProveedor);
    order->addWidget(rbtnArticulo);
    left->addWidget(rgrOrdenadoPor);
    left->addStretch(1);
    // One connection covers both buttons, since turning either on turns the other off and toggles
    // this one.
    connect(rbtnProveedor, &QRadioButton::toggled, this, [this] { orderChanged(); });

    auto* panels = new QVBoxLayout;
    body->addLayout(panels, 1);

    // A cancelled look-up of a range leaves a single blank: no range.
    pnlProveedores = new QGroupBox(QStringLiteral("Rango de Proveedores"), this);
    pnlProveedores->setObjectName(QStringLiteral("pnlProveedores"));
    m_suppliers = codeRange(QStringLiteral("edtProvIni"), QStringLiteral("edtProvFin"), QStringLiteral("spbProvIni"),
                            QStringLiteral("spbProvFin"), QStringLiteral("Buscar Proveedor"),
                            {tblProveedor,
                             dtsProveedor,
                             QStringLiteral("CDGOPRV"),
                             QStringLiteral("NOMBPRV"),
                             {QString::fromUtf8("Código"), QStringLiteral("Nombre")},
                             QStringLiteral("Seleccione Un Proveedor"),
                             true},
                            true);
    // Second names for the same two widgets; the reports read them through m_suppliers.
    edtProvIni = m_suppliers.from;
    edtProvFin = m_suppliers.to;
    ordcRangeRow(pnlProveedores, m_suppliers);
    panels->addWidget(pnlProveedores);

    pnlArticulos = new QGroupBox(QString::fromUtf8("Rango de Artículos"), this);
    pnlArticulos->setObjectName(QStringLiteral("pnlArticulos"));
    m_items = codeRange(QStringLiteral("edtArtIni"), QStringLiteral("edtArtFin"), QStringLiteral("spbArtIni"),
                        QStringLiteral("spbArtFin"), QString::fromUtf8("Buscar Artículo"),
                        {tblArticulo,
                         dtsArticulo,
                         QStringLiteral("CDGOINV"),
                         QStringLiteral("DESCMIN"),
                         {QString::fromUtf8("Código"), QString::fromUtf8("Descripción")},
                         QStringLiteral("Seleccione el Item de Inventario"),
                         true},
                        true);
    edtArtIni = m_items.from;
    edtArtFin = m_items.to;
    ordcRangeRow(pnlArticulos, m_items);
    panels->addWidget(pnlArticulos);

    // The certificates: third party, dates and clause.
    pnlTercero = new QGroupBox(QStringLiteral("Tercero"), this);
    pnlTercero->setObjectName(QStringLiteral("pnlTercero"));
    auto* third = new QGridLayout(pnlTercero);
    edtTercero = codeEdit(QStringLiteral("edtTercero"), true);
    spbTercero = searchButton(edtTercero, QStringLiteral("spbTercero"), QStringLiteral("Buscar Tercero"),
                              {tblTercero,
                               dtsTercero,
                               QStringLiteral("NITBTCR"),
                               QStringLiteral("BENETCR"),
                               {QStringLiteral("NIT"), QStringLiteral("NOMBRE")},
                               QStringLiteral("Seleccione un Tercero"),
                               true});
    third->addWidget(new QLabel(QStringLiteral("Tercero")), 0, 0);
    third->addWidget(edtTercero, 0, 1, 1, 2);
    third->addWidget(spbTercero, 0, 3);
    // The certificates have their own pair of dates, apart from the VAT listing's, so changing one
    // period leaves the other alone.
    dtmFchaIni2 = periodStartEdit(QStringLiteral("dtmFchaIni2"));
    dtmFchaFin2 = periodEndEdit(QStringLiteral("dtmFchaFin2"));
    third->addWidget(new QLabel(QStringLiteral("Del")), 1, 0);
    third->addWidget(dtmFchaIni2, 1, 1);
    third->addWidget(new QLabel(QStringLiteral("Al")), 1, 2);
    third->addWidget(dtmFchaFin2, 1, 3);
    third->addWidget(new QLabel(QString::fromUtf8("Texto cláusula certificado :")), 2, 0, 1, 3);
    SbtClausula = new QPushButton(QStringLiteral("Guardar"), pnlTercero);
    SbtClausula->setObjectName(QStringLiteral("SbtClausula"));
    SbtClausula->setToolTip(QString::fromUtf8("Guardar texto de la cláusula"));
    third->addWidget(SbtClausula, 2, 3);
    MemClausula = new QPlainTextEdit(pnlTercero);
    MemClausula->setObjectName(QStringLiteral("MemClausula"));
    // Tab moves on to the next control and so cannot be typed into the clause.
    MemClausula->setTabChangesFocus(true);
    third->addWidget(MemClausula, 3, 0, 1, 4);
    connect(SbtClausula, &QPushButton::clicked, this, [this] { runCommand([this] { saveClause(); }); });
    panels->addWidget(pnlTercero);

    // The VAT listings: dates, the parameter mode and the list mode.
    PnlCtas = new QGroupBox(QStringLiteral("Inserte las cuentas para los reportes de iva"), this);
    PnlCtas->setObjectName(QStringLiteral("PnlCtas"));
    auto* vat = new QGridLayout(PnlCtas);
    dedtFInicial = periodStartEdit(QStringLiteral("dedtFInicial"));
    dedtFFinal = periodEndEdit(QStringLiteral("dedtFFinal"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Del")));
    dates->addWidget(dedtFInicial);
    dates->addWidget(new QLabel(QStringLiteral("Al")));
    dates->addWidget(dedtFFinal);
    vat->addLayout(dates, 0, 0, 1, 2);

    // Shared by the two source searches, so both offer the same table, columns and title.
    const Lookup sources{tblFuente,
                         dtsFuente,
                         QStringLiteral("CDGOFTE"),
                         QStringLiteral("DESCFTE"),
                         {QString::fromUtf8("Código"), QString::fromUtf8("Descripción")},
                         QStringLiteral("Seleccione el Tipo de Documento"),
                         true};
    cbxCtasFtes = new QCheckBox(QStringLiteral("Cuentas y Fuentes"), PnlCtas);
    cbxCtasFtes->setObjectName(QStringLiteral("cbxCtasFtes"));
    // The starting mode; the modeChanged call at the end of this method applies it to the
    // controls.
    cbxCtasFtes->setChecked(true);
    vat->addWidget(cbxCtasFtes, 1, 0);
    gbxFtes = new QGroupBox(QStringLiteral("Fuentes"), PnlCtas);
    gbxFtes->setObjectName(QStringLiteral("gbxFtes"));
    auto* parameter = new QGridLayout(gbxFtes);
    lblCtaParCaption = new QLabel(QString::fromUtf8("Cuentas del parámetro "), gbxFtes);
    lblCtaPar = new QLabel(gbxFtes);
    lblCtaPar->setObjectName(QStringLiteral("lblCtaPar"));
    parameter->addWidget(lblCtaParCaption, 0, 0);
    parameter->addWidget(lblCtaPar, 0, 1, 1, 2);
    // Radio buttons exclude each other within one parent, so these three and the pair in
    // gbxCtasFtes are separate choices, one for each mode.
    rbtnEntDev = new QRadioButton(QStringLiteral("Entradas y Devoluciones por Compras"), gbxFtes);
    rbtnEntDev->setObjectName(QStringLiteral("rbtnEntDev"));
    rbtnEntDev->setChecked(true);
    rbtnFntePar = new QRadioButton(QStringLiteral("Fuente"), gbxFtes);
    rbtnFntePar->setObjectName(QStringLiteral("rbtnFntePar"));
    EdtFntePar = codeEdit(QStringLiteral("EdtFntePar"), true);
    rbtnOtras = new QRadioButton(QStringLiteral("Otras fuentes"), gbxFtes);
    rbtnOtras->setObjectName(QStringLiteral("rbtnOtras"));
    parameter->addWidget(rbtnEntDev, 1, 0, 1, 3);
    parameter->addWidget(rbtnFntePar, 2, 0);
    parameter->addWidget(EdtFntePar, 2, 1);
    parameter->addWidget(searchButton(EdtFntePar, QStringLiteral("spbFntePar"), QStringLiteral("Buscar Fuente"), sources),
                         2, 2);
    parameter->addWidget(rbtnOtras, 3, 0, 1, 3);
    vat->addWidget(gbxFtes, 2, 0);

    cbxUsarCtas = new QCheckBox(QStringLiteral("Usar las siguientes cuentas y fuentes"), PnlCtas);
    cbxUsarCtas->setObjectName(QStringLiteral("cbxUsarCtas"));
    vat->addWidget(cbxUsarCtas, 1, 1);
    auto* listBox = new QWidget(PnlCtas);
    auto* list = new QGridLayout(listBox);
    list->setContentsMargins(0, 0, 0, 0);
    lblVtasRpte = new QLabel(QStringLiteral("Cuenta Iva Compras"), listBox);
    EdtVtasRpte = codeEdit(QStringLiteral("EdtVtasRpte"), true);
    // A cancelled account search leaves the edit as it was.
    QToolButton* accountSearch =
        searchButton(EdtVtasRpte, QStringLiteral("spbVtasRpte"), QStringLiteral("Buscar Cuenta"),
                     {TblCuentas,
                      dtsCuentas,
                      QStringLiteral("CDGOCTA"),
                      QStringLiteral("NOMBCTA"),
                      {QString::fromUtf8("Código"), QStringLiteral("Nombre")},
                      QStringLiteral("Seleccione una Cuenta"),
                      false});
    list->addWidget(lblVtasRpte, 0, 0);
    list->addWidget(EdtVtasRpte, 0, 1);
    list->addWidget(accountSearch, 0, 2);
    gbxCtasFtes = new QGroupBox(QStringLiteral("Fuentes"), listBox);
    gbxCtasFtes->setObjectName(QStringLiteral("gbxCtasFtes"));
    auto* listSources = new QGridLayout(gbxCtasFtes);
    rbtnFnte = new QRadioButton(QStringLiteral("Fuente"), gbxCtasFtes);
    rbtnFnte->setObjectName(QStringLiteral("rbtnFnte"));
    rbtnFnte->setChecked(true);
    EdtFnteRpte = codeEdit(QStringLiteral("EdtFnteRpte"), true);
    rbtnTodas = new QRadioButton(QStringLiteral("Todas las fuentes"), gbxCtasFtes);
    rbtnTodas->setObjectName(QStringLiteral("rbtnTodas"));
    listSources->addWidget(rbtnFnte, 0, 0);
    listSources->addWidget(EdtFnteRpte, 0, 1);
    listSources->addWidget(
        searchButton(EdtFnteRpte, QStringLiteral("spbFnteRpte"), QStringLiteral("Buscar Fuente"), sources), 0, 2);
    listSources->addWidget(rbtnTodas, 1, 0, 1, 3);
    list->addWidget(gbxCtasFtes, 1, 0, 1, 3);
    sbtAdicionar = new QPushButton(QStringLiteral("&Adicionar"), listBox);
    sbtAdicionar->setObjectName(QStringLiteral("sbtAdicionar"));
    sbtEliminar = new QPushButton(QStringLiteral("&Eliminar"), listBox);
    sbtEliminar->setObjectName(QStringLiteral("sbtEliminar"));
    list->addWidget(sbtAdicionar, 2, 0);
    list->addWidget(sbtEliminar, 2, 1);
    sgrdCtas = new QTableWidget(1, 2, listBox);
    sgrdCtas->setObjectName(QStringLiteral("sgrdCtas"));
    sgrdCtas->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Fuente")});
    // Cells cannot be typed in: rows change only through the add and remove buttons, which keep
    // m_accounts and the file in step with the grid.
    sgrdCtas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgrdCtas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Removal works on one row, whose number is its index in m_accounts.
    sgrdCtas->setSelectionMode(QAbstractItemView::SingleSelection);
    sgrdCtas->verticalHeader()->setVisible(false);
    list->addWidget(sgrdCtas, 3, 0, 1, 3);
    vat->addWidget(listBox, 2, 1);
    panels->addWidget(PnlCtas);
    // clicked and not toggled, because modeChanged sets the other box itself and would otherwise
    // call itself again.
    connect(cbxCtasFtes, &QCheckBox::clicked, this, [this] { modeChanged(cbxCtasFtes); });
    connect(cbxUsarCtas, &QCheckBox::clicked, this, [this] { modeChanged(cbxUsarCtas); });
    // A change of choice fires for the button going off and for the one coming on.
    // sourceOptionsChanged only reads the buttons, so running it twice gives the same result.
    for (QRadioButton* b : {rbtnEntDev, rbtnFntePar, rbtnOtras, rbtnFnte, rbtnTodas})
        connect(b, &QRadioButton::toggled, this, [this] { sourceOptionsChanged(); });
    connect(sbtAdicionar, &QPushButton::clicked, this, [this] { runCommand([this] { addReportAccount(); }); });
    connect(sbtEliminar, &QPushButton::clicked, this, [this] { runCommand([this] { removeReportAccount(); }); });

    // The items a purchases listing was refused for.
    pnlLista = new QGroupBox(QString::fromUtf8("Artículos sin tipo de gravamen"), this);
    pnlLista->setObjectName(QStringLiteral("pnlLista"));
    ListView1 = new QTreeWidget(pnlLista);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Articulo"), QString::fromUtf8("Descripción")});
    ListView1->setColumnWidth(0, 70);
    ListView1->setColumnWidth(1, 150);
    (new QVBoxLayout(pnlLista))->addWidget(ListView1);
    // Stays hidden until showVatListing has items to put in it.
    pnlLista->setVisible(false);
    panels->addWidget(pnlLista);
    panels->addStretch(1);
    modeChanged(cbxCtasFtes);
}

// Opens the two tables the VAT listing searches, then settles the panels again. On false the
// window is not ready for use.
bool TfmOrdcReports::Create()
{
    if (!OpenedForWindow([&] {
            OpenTableOrAbort(*TblCuentas);
            OpenTableOrAbort(*tblFuente);
        }))
        return false;
    reportChanged();
    return true;
}

TfmOrdcReports::Report TfmOrdcReports::CurrentReport() const
{
    const int id = grpOptionReport->checkedId();
    // The group answers -1 when no button is checked; that counts as the first report.
    return id < 0 ? ArticulosXProveedor : Report(id);
}

// The work is done by the idToggled signal, so choosing the report already chosen changes nothing
// and reads nothing again.
void TfmOrdcReports::SetReport(Report report)
{
    grpOptionReport->button(int(report))->setChecked(true);
}

// Brings the whole window in line with the chosen report. Stored values are read each time, so
// text typed into the clause and not saved is lost when a certificate is chosen again.
void TfmOrdcReports::reportChanged()
{
    const Report report = CurrentReport();
    const bool orders = report == OrdenesPendientes || report == OrdenesVencidas;
    rgrOrdenadoPor->setVisible(orders);
    pnlTercero->setVisible(report == CertificadoIca || report == CertificadoIva);
    PnlCtas->setVisible(report == ListadoIva);
    // The list belongs to the last run of a listing, so it goes away with any change of report.
    pnlLista->setVisible(false);
    orderChanged();
    if (report == ListadoIva) {
        // Passing the box that is on keeps the current mode: modeChanged then turns the other off.
        // Passing one that is off would switch modes.
        modeChanged(cbxCtasFtes->isChecked() ? cbxCtasFtes : cbxUsarCtas);
        const std::optional<ParametrosOrdc> parameters = PurchasingParameters::ReadFile(ordcYearFolder());
        // When the parameters cannot be read the caption is left empty and the window goes on.
        lblCtaPar->setText(parameters ? PurchaseReportSettings::ParameterAccountsCaption(*parameters) : QString());
        loadReportAccounts();
    }
    // Each certificate has its own stored clause, so going from ICA to VAT replaces the text.
    if (report == CertificadoIca || report == CertificadoIva)
        MemClausula->setPlainText(PurchaseReportSettings::ReadClause(
            ordcYearFolder(), report == CertificadoIca ? PurchaseReportSettings::Certificate::Ica
                                                       : PurchaseReportSettings::Certificate::Vat));
    resize(width(), m_designedHeight);
    // Once the frame has taken the new size (and, at opening, exists).
    QTimer::singleShot(0, this, [this] { centerOnMainForm(); });
}

// Settles the two range panels alone. Items by supplier takes suppliers and the reorder report
// takes items, whatever the order chosen; only the two order reports follow the radio buttons.
void TfmOrdcReports::orderChanged()
{
    const Report report = CurrentReport();
    const bool orders = report == OrdenesPendientes || report == OrdenesVencidas;
    pnlProveedores->setVisible(report == ArticulosXProveedor || (orders && rbtnProveedor->isChecked()));
    pnlArticulos->setVisible(report == PuntoReorden || (orders && rbtnArticulo->isChecked()));
}

void TfmOrdcReports::modeChanged(QCheckBox* clicked)
{
    // The two modes exclude each other.
    QCheckBox* other = clicked == cbxCtasFtes ? cbxUsarCtas : cbxCtasFtes;
    // The other box takes the opposite state, so exactly one stays on. Clicking cbxCtasFtes off
    // turns cbxUsarCtas on, and it can never happen that neither is chosen.
    other->setChecked(!clicked->isChecked());
    const bool parameterMode = cbxCtasFtes->isChecked();
    gbxFtes->setEnabled(parameterMode);
    for (QWidget* w : std::initializer_list<QWidget*>{lblVtasRpte, EdtVtasRpte, gbxCtasFtes, sbtAdicionar,
                                                      sbtEliminar, sgrdCtas})
        w->setEnabled(!parameterMode);
    // The source edits also depend on the radio buttons, so they are settled once the mode is.
    sourceOptionsChanged();
}

// Looks at the radio buttons only and not at the mode: Qt keeps a child disabled while its group
// is, so an edit enabled here stays closed in the mode not in use.
void TfmOrdcReports::sourceOptionsChanged()
{
    EdtFntePar->setEnabled(rbtnFntePar->isChecked());
    // The parameter's accounts are shown as active for a single source or for other sources, and
    // greyed for purchases and returns.
    const bool accountsShown = !rbtnEntDev->isChecked();
    lblCtaParCaption->setEnabled(accountsShown);
    lblCtaPar->setEnabled(accountsShown);
    EdtFnteRpte->setEnabled(rbtnFnte->isChecked());
}

// What is in memory is replaced by the stored list, so both start out equal.
void TfmOrdcReports::loadReportAccounts()
{
    m_accounts = PurchaseReportSettings::ReadReportAccounts(ordcYearFolder());
    showReportAccounts();
}

void TfmOrdcReports::showReportAccounts()
{
    // An empty list still shows one empty row.
    sgrdCtas->setRowCount(std::max<int>(1, int(m_accounts.size())));
    // Every cell is set anew, and the table deletes the item it replaces. With two entries there
    // are two filled rows; with none, the single row gets blank cells.
    for (int row = 0; row < sgrdCtas->rowCount(); ++row) {
        const bool filled = row < m_accounts.size();
        sgrdCtas->setItem(row, 0, new QTableWidgetItem(filled ? m_accounts[row].account : QString()));
        sgrdCtas->setItem(row, 1, new QTableWidgetItem(filled ? m_accounts[row].source : QString()));
    }
}

// Writes the whole of m_accounts. On false the error has been shown, and the caller must put back
// the list it had before.
bool TfmOrdcReports::saveReportAccounts()
{
    QString error;
    if (PurchaseReportSettings::WriteReportAccounts(ordcYearFolder(), m_accounts, &error))
        return true;
    Dialogs::error(error);
    return false;
}

// Adds the typed account with its source, or with the mark for all sources. The pair is checked
// before the list is touched, and the edits are cleared only after the file is written, so a
// refusal leaves what was typed.
void TfmOrdcReports::addReportAccount()
{
    const bool anySource = rbtnTodas->isChecked();
    const QString account = EdtVtasRpte->text().trimmed();
    const QString source = EdtFnteRpte->text().trimmed();
    const PurchaseReportSettings::RowCheck check =
        PurchaseReportSettings::CheckReportAccountRow(*dmGlobal->AdsLocal(), account, source, anySource);
    if (check != PurchaseReportSettings::RowCheck::Ok) {
        // The keyboard goes to the source edit only when the source is what is missing; any other
        // refusal points to the account.
        Dialogs::error(PurchaseReportSettings::RowCheckMessage(check));
        (check == PurchaseReportSettings::RowCheck::NoSource ? EdtFnteRpte : EdtVtasRpte)->setFocus();
        return;
    }
    // The copy allows the list to be put back if the write fails, so memory and grid never show a
    // row the file lacks.
    const QList<VatListings::AccountSource> before = m_accounts;
    m_accounts.append({account, anySource ? VatListings::kAllSources : source});
    if (!saveReportAccounts()) {
        m_accounts = before;
        return;
    }
    showReportAccounts();
    EdtVtasRpte->clear();
    EdtFnteRpte->clear();
    EdtVtasRpte->setFocus();
}

void TfmOrdcReports::removeReportAccount()
{
    // With no row selected the first one is taken. The confirmation names the entry, so the user
    // sees which one it is.
    const int row = sgrdCtas->currentRow() < 0 ? 0 : sgrdCtas->currentRow();
    // The blank row of an empty list stops here: row 0 is not below a size of 0.
    if (row >= m_accounts.size())
        return;
    const VatListings::AccountSource chosen = m_accounts[row];
    if (Dialogs::message(MsgIcon::Question,
                         QStringLiteral("Desea borrar las cuentas : ") + chosen.account + QStringLiteral(" y ") +
                             chosen.source + QStringLiteral(" de la lista ?"),
                         MsgButtons(Yes | No), QStringLiteral("Confirmar")) != Yes)
        return;
    const QList<VatListings::AccountSource> before = m_accounts;
    m_accounts.removeAt(row);
    if (!saveReportAccounts())
        m_accounts = before;
    // Runs after a failed write as well, when it shows the restored list.
    showReportAccounts();
}

void TfmOrdcReports::saveClause()
{
    const Report report = CurrentReport();
    // The clause is stored by certificate, so for another report there is nowhere to save it.
    if (report != CertificadoIca && report != CertificadoIva)
        return;
    QString error;
    if (!PurchaseReportSettings::WriteClause(ordcYearFolder(),
                                             report == CertificadoIca ? PurchaseReportSettings::Certificate::Ica
                                                                      : PurchaseReportSettings::Certificate::Vat,
                                             MemClausula->toPlainText(), &error))
        Dialogs::error(error);
}

// Centres the window in the main form's area. It works only while the window sits in an MDI frame;
// anywhere else it leaves the position alone.
void TfmOrdcReports::centerOnMainForm()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || !frame->mdiArea())
        return;
    const QSize area = frame->mdiArea()->viewport()->size();
    // In an area 1000 wide a frame of 720 goes to 140. In one of 600 the sum gives -60, and the
    // floor of 0 keeps the top left corner, and with it the title bar, in view.
    frame->move(std::max(0, (area.width() - frame->width()) / 2), std::max(0, (area.height() - frame->height()) / 2));
}

// Runs the chosen report with what the panels hold. A null result does not always mean failure: a
// refused range or source gives null, and so does a reorder preview that was already open.
TfrmPreview* TfmOrdcReports::RunReport()
{
    switch (CurrentReport()) {
    case ArticulosXProveedor:
        return showItemsBySupplier();
    case PuntoReorden:
        return showReorder();
    case OrdenesPendientes:
        return showOrders(false);
    case OrdenesVencidas:
        return showOrders(true);
    case ListadoIva:
        return showVatListing();
    case CertificadoIca:
        return showCertificate(true);
    case CertificadoIva:
        return showCertificate(false);
    }
    return nullptr;
}

TfrmPreview* TfmOrdcReports::showItemsBySupplier()
{
    bool ranged = false;
    // check sets ranged and answers false when the range is not acceptable, in which case no
    // report is built.
    if (!m_suppliers.check(kOrdcSupplierWord, ranged))
        return nullptr;
    return GroupedReport::Run(std::make_unique<TrptArtVendXProv>(ordcRange(m_suppliers, ranged)),
                              QStringLiteral("Error al imprimir los artículos por proveedor"));
}

TfrmPreview* TfmOrdcReports::showReorder()
{
    // Comes before the range check: a preview already open is brought forward as it is, without
    // looking at the codes typed since.
    if (ActivatePreviewIfOpen(TrptArtPtoReordern::Title()))
        return nullptr;
    bool ranged = false;
    if (!m_items.check(kOrdcItemWord, ranged))
        return nullptr;
    // The reorder report has a range type of its own, so it is filled here and not by ordcRange,
    // with the same trimming.
    Replenishment::CodeRange groups;
    if (ranged)
        groups = {true, m_items.first().trimmed(), m_items.last().trimmed()};
    return TrptArtPtoReordern::Print(groups);
}

// Pending and overdue orders differ only in the report class built. The order chosen decides both
// the range that is read and the class, so the codes are of the kind the report groups by.
TfrmPreview* TfmOrdcReports::showOrders(bool overdue)
{
    bool ranged = false;
    const bool bySupplier = rbtnProveedor->isChecked();
    const CodeRange& range = bySupplier ? m_suppliers : m_items;
    if (!range.check(bySupplier ? kOrdcSupplierWord : kOrdcItemWord, ranged))
        return nullptr;
    const PurchaseOrderReports::CodeRange codes = ordcRange(range, ranged);
    // Taken once and handed to the report, so all of its lines are compared with the same day even
    // if it runs past midnight.
    const QDate today = QDate::currentDate();
    std::unique_ptr<GroupedReport> report;
    if (bySupplier)
        report = overdue ? std::make_unique<TrptOrdcVencXProv>(codes, today)
                         : std::make_unique<TrptOrdcPendXProv>(codes, today);
    else
        report = overdue ? std::make_unique<TrptOrdcVencXArt>(codes, today)
                         : std::make_unique<TrptOrdcPendXArt>(codes, today);
    return GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir las ordenes de compra"));
}

// Decides between the purchases listing and the one by other sources from the mode and its radio
// buttons. The edits and buttons of the mode not in use are ignored, whatever they hold.
TfrmPreview* TfmOrdcReports::showVatListing()
{
    const bool parameterMode = cbxCtasFtes->isChecked();
    // Each mode has its own single-source button and edit. In parameter mode with rbtnFntePar on,
    // the source is the text of EdtFntePar.
    const bool bySource = parameterMode ? rbtnFntePar->isChecked() : rbtnFnte->isChecked();
    const QString source = (parameterMode ? EdtFntePar : EdtFnteRpte)->text().trimmed();
    switch (VatListings::ChooseListing(parameterMode, rbtnEntDev->isChecked(), bySource, source)) {
    case VatListings::Listing::Refused:
        Dialogs::error(VatListings::kMissingSourceMessage);
        return nullptr;
    case VatListings::Listing::Purchases: {
        QList<VatListings::UnclassifiedItem> items;
        // Besides the preview, the run hands back the items without a tax type. When there are
        // some, the panel lists them so they can be corrected.
        TfrmPreview* preview = TrptIvaCompras::RunListing(dedtFInicial->date(), dedtFFinal->date(), &items);
        // Cleared even when nothing comes back, so items from an earlier run do not linger.
        ListView1->clear();
        for (const VatListings::UnclassifiedItem& item : std::as_const(items))
            ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{item.code, item.description}));
        pnlLista->setVisible(!items.isEmpty());
        return preview;
    }
    case VatListings::Listing::OtherSources:
        break;
    }
    VatListings::OtherSourcesRequest request;
    request.from = dedtFInicial->date();
    request.to = dedtFFinal->date();
    // rows and source are filled only when they apply and otherwise stay at their defaults. In
    // list mode by source both are set; in parameter mode with other sources neither is.
    request.parameterMode = parameterMode;
    if (!parameterMode)
        request.rows = m_accounts;
    if (bySource)
        request.source = source;
    return GroupedReport::Run(std::make_unique<TrptIvaOtrasFtes>(request),
                              QStringLiteral("Error al generar el listado"));
}

// The clause is taken from the screen, so the certificate carries the text as edited even if it
// was never saved.
TfrmPreview* TfmOrdcReports::showCertificate(bool ica)
{
    return TrptCertiRetenido::RunCertificate(ica ? TrptCertiRetenido::Tax::Ica : TrptCertiRetenido::Tax::Vat,
                                             edtTercero->text().trimmed(), dtmFchaIni2->date(), dtmFchaFin2->date(),
                                             MemClausula->toPlainText());
}

} // namespace zav
