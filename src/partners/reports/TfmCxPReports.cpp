/*
 * Builds the window for the payables reports and runs the one chosen. The report's radio button
 * drives the flow: its toggle calls reportChanged, which shows the groups that report reads,
 * offers its classifications and widens or narrows the chart of accounts. RunReport then reads the
 * same controls, passes supplier choices through SupplierFilter where they are needed, and gives a
 * new report object to its preview. The tables are made in the constructor but opened in Create,
 * so code that runs before Create must check that a table is active.
 */
#include "partners/reports/TfmCxPReports.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "partners/reports/TrptAnalizCxP.h"
#include "partners/reports/TrptComprasXProv.h"
#include "partners/reports/TrptEstCtaProvCxP.h"
#include "partners/reports/TrptEstadisProvProd.h"
#include "partners/reports/TrptExtractoProv.h"
#include "partners/suppliers/TrptDirProv.h"
#include "partners/suppliers/TrptEtiquetaProv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The word handed to the range check to name what the codes stand for.
const QString kPayablesSupplierWord = QStringLiteral("Proveedor");

// A pair of code edits with their search buttons, under from and to labels.
void payablesRangeRow(QGridLayout* grid, int row, const QString& fromLabel, QLineEdit* from, QToolButton* fromSearch,
                      const QString& toLabel, QLineEdit* to, QToolButton* toSearch)
{
    // Column order is label, edit, button, twice over, six columns in all. The grid takes the
    // widgets into its group box, so callers need not add them again.
    grid->addWidget(new QLabel(fromLabel), row, 0);
    grid->addWidget(from, row, 1);
    grid->addWidget(fromSearch, row, 2);
    grid->addWidget(new QLabel(toLabel), row, 3);
    grid->addWidget(to, row, 4);
    grid->addWidget(toSearch, row, 5);
}

} // namespace

// The order matters: the tables come first because buildControls hands them to the look-ups, and
// the controls must exist before SetReport, whose signal reaches reportChanged.
TfmCxPReports::TfmCxPReports(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmCxPReports"));
    setWindowTitle(QStringLiteral("Reportes Cuentas por Pagar"));
    resize(640, 520);

    tblProveedores = makeTable(QStringLiteral("tblProveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    // The three tables serve look-ups alone, so they are read-only and their sources do not start
    // editing by themselves.
    tblProveedores->setReadOnly(true);
    dtsProveedores = makeSource(tblProveedores, QStringLiteral("dtsProveedores"));
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentas->setReadOnly(true);
    // Detail accounts of the supplier interface.
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfaz"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfaz"), QStringLiteral("2")}});
    // Starts filtered, the state reportChanged expects for a report other than the purchases.
    tblCuentas->setFiltered(true);
    dtsCuentas = makeSource(tblCuentas, QStringLiteral("dtsCuentas"));
    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulos->setReadOnly(true);
    dtsArticulos = makeSource(tblArticulos, QStringLiteral("dtsArticulos"));
    for (data::DataSource* source : {dtsProveedores, dtsCuentas, dtsArticulos})
        source->setAutoEdit(false);

    buildControls();
    // Checking the first button fires its toggle and so lays the window out for the directory. The
    // tables are still closed at this point.
    SetReport(Directorio);
    // At opening the classification is offered whole for the directory.
    rgpClasificacion->setVisible(true);
    offerClassifications(true, true);
}

// Creates the toolbar, the report buttons and one group box per kind of choice. Nothing is checked
// while it runs, so the handlers connected on the way do not fire before the later groups exist.
void TfmCxPReports::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tlbReportes = new QToolBar(this);
    tlbReportes->setObjectName(QStringLiteral("tlbReportes"));
    layout->addWidget(tlbReportes);
    // Makes a text-only button with a name and puts it on the toolbar, which is also its parent
    // and deletes it.
    const auto tool = [this](const QString& name, const QString& caption) {
        auto* button = new QToolButton(tlbReportes);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tlbReportes->addWidget(button);
        return button;
    };
    tbtPreview = tool(QStringLiteral("tbtPreview"), QStringLiteral("Vista Preliminar"));
    tbtImprimir = tool(QStringLiteral("tbtImprimir"), QStringLiteral("Imprimir"));
    tbtSalir = tool(QStringLiteral("tbtSalir"), QStringLiteral("Salir"));
    // Both run the report into its preview, where it is printed.
    connect(tbtPreview, &QToolButton::clicked, this, [this] { RunReport(); });
    connect(tbtImprimir, &QToolButton::clicked, this, [this] { RunReport(); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    rgpReporte = new QGroupBox(QStringLiteral("Seleccione el Reporte"), this);
    rgpReporte->setObjectName(QStringLiteral("rgpReporte"));
    auto* reports = new QVBoxLayout(rgpReporte);
    grpReporte = new QButtonGroup(this);
    // A name's position becomes its button id, and CurrentReport casts that id to Report. The
    // order here, the enum's values and the bound of 7 in the loop have to change together.
    const char* const names[] = {
        "Directorio de Proveedores",    "Extracto Movimiento Cuenta",     "Estado de Cuenta",
        "Análisis de Vencimientos",     "Relación Compras por Proveedor", "Etiquetas de Correspondencia",
        "Estadística por Prov. y Prod."};
    for (int i = 0; i < 7; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(names[i]), rgpReporte);
        button->setObjectName(QStringLiteral("rbReporte%1").arg(i));
        grpReporte->addButton(button, i);
        reports->addWidget(button);
    }
    reports->addStretch(1);
    body->addWidget(rgpReporte);
    // A change of report toggles two buttons, the old one off and the new one on. Acting on the
    // second alone runs reportChanged once.
    connect(grpReporte, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            reportChanged();
    });

    pnlClasificacion = new QWidget(this);
    pnlClasificacion->setObjectName(QStringLiteral("pnlClasificacion"));
    auto* panel = new QVBoxLayout(pnlClasificacion);
    panel->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pnlClasificacion, 1);

    gbxCodigos = new QGroupBox(QString::fromUtf8("Rango de Códigos"), pnlClasificacion);
    gbxCodigos->setObjectName(QStringLiteral("gbxCodigos"));
    auto* codes = new QGridLayout(gbxCodigos);
    // A supplier look-up closed without a choice leaves a blank (no range).
    const CodeRange suppliers =
        codeRange(QStringLiteral("edtCodigoIni"), QStringLiteral("edtCodigoFin"), QStringLiteral("spbCodigoIni"),
                  QStringLiteral("spbCodigoFin"), QStringLiteral("Buscar Proveedor"),
                  {tblProveedores,
                   dtsProveedores,
                   QStringLiteral("CDGOPRV"),
                   QStringLiteral("NOMBPRV"),
                   {QStringLiteral("Código"), QStringLiteral("Nombre")},
                   QStringLiteral("Seleccione un Proveedor"),
                   true},
                  true);
    // Kept as a member because SupplierFilter checks the pair as a range later; the account range
    // is read straight from its edits and is not kept.
    m_suppliers = suppliers;
    edtCodigoIni = suppliers.from;
    edtCodigoFin = suppliers.to;
    spbCodigoIni = suppliers.searchFrom;
    spbCodigoFin = suppliers.searchTo;
    payablesRangeRow(codes, 0, QString::fromUtf8("Código Inicial"), edtCodigoIni, spbCodigoIni,
                     QString::fromUtf8("Código Final"), edtCodigoFin, spbCodigoFin);
    panel->addWidget(gbxCodigos);

    rgpClasificacion = new QGroupBox(QString::fromUtf8("Clasificación"), pnlClasificacion);
    rgpClasificacion->setObjectName(QStringLiteral("rgpClasificacion"));
    auto* classes = new QGridLayout(rgpClasificacion);
    rbProveedor = new QRadioButton(QStringLiteral("Proveedor"), rgpClasificacion);
    rbProveedor->setObjectName(QStringLiteral("rbProveedor"));
    rbZona = new QRadioButton(QStringLiteral("Zona"), rgpClasificacion);
    rbZona->setObjectName(QStringLiteral("rbZona"));
    rbTipo = new QRadioButton(QStringLiteral("Tipo de Proveedor"), rgpClasificacion);
    rbTipo->setObjectName(QStringLiteral("rbTipo"));
    cmbZona = new QComboBox(rgpClasificacion);
    cmbZona->setObjectName(QStringLiteral("cmbZona"));
    cmbTipo = new QComboBox(rgpClasificacion);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    classes->addWidget(rbProveedor, 0, 0);
    classes->addWidget(rbZona, 1, 0);
    classes->addWidget(rbTipo, 2, 0);
    classes->addWidget(cmbZona, 1, 1);
    classes->addWidget(cmbTipo, 2, 1);
    panel->addWidget(rgpClasificacion);
    // As with the reports, the button going off is ignored, so one change makes one call. The
    // three exclude each other because they share a parent.
    for (QRadioButton* button : {rbProveedor, rbZona, rbTipo})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                classificationChanged();
        });

    gbxFechaAnalisis = new QGroupBox(QString::fromUtf8("Fecha Análisis"), pnlClasificacion);
    gbxFechaAnalisis->setObjectName(QStringLiteral("gbxFechaAnalisis"));
    // Starts at the session's cut-off date, but the user may change it. RunReport takes the
    // account statement's month from the session first, not from this edit.
    dteAnalisis = dateEdit(QStringLiteral("dteAnalisis"), gParams.CutOffDate);
    (new QHBoxLayout(gbxFechaAnalisis))->addWidget(dteAnalisis);
    panel->addWidget(gbxFechaAnalisis);

    gbxCuentas = new QGroupBox(QStringLiteral("Cuenta Contable"), pnlClasificacion);
    gbxCuentas->setObjectName(QStringLiteral("gbxCuentas"));
    auto* accounts = new QGridLayout(gbxCuentas);
    const CodeRange accountRange =
        codeRange(QStringLiteral("edtCuentaIni"), QStringLiteral("edtCuentaFin"), QStringLiteral("spbCuentaIni"),
                  QStringLiteral("spbCuentaFin"), QStringLiteral("Buscar Cuenta"),
                  {tblCuentas,
                   dtsCuentas,
                   QStringLiteral("CDGOCTA"),
                   QStringLiteral("NOMBCTA"),
                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                   QStringLiteral("Seleccione una Cuenta"),
                   false},
                  true);
    edtCuentaIni = accountRange.from;
    edtCuentaFin = accountRange.to;
    spbCuentaIni = accountRange.searchFrom;
    spbCuentaFin = accountRange.searchTo;
    payablesRangeRow(accounts, 0, QStringLiteral("Desde"), edtCuentaIni, spbCuentaIni, QStringLiteral("Hasta"),
                     edtCuentaFin, spbCuentaFin);
    panel->addWidget(gbxCuentas);

    gbxArticulos = new QGroupBox(QStringLiteral("Rango de Item"), pnlClasificacion);
    gbxArticulos->setObjectName(QStringLiteral("gbxArticulos"));
    auto* items = new QGridLayout(gbxArticulos);
    // One look-up description serves both item buttons, with the caption replaced between the two
    // calls.
    Lookup item{tblArticulos,
                dtsArticulos,
                QStringLiteral("CDGOINV"),
                QStringLiteral("DESCMIN"),
                {QStringLiteral("Código"), QStringLiteral("Nombre")},
                QStringLiteral("Seleccione un Artículo"),
                false};
    edtArticuloIni = codeEdit(QStringLiteral("edtArticuloIni"), true);
    edtArticuloFin = codeEdit(QStringLiteral("edtArticuloFin"), true);
    spbArticuloIni =
        searchButton(edtArticuloIni, QStringLiteral("spbArticuloIni"), QStringLiteral("Buscar Artículo"), item);
    item.caption = QStringLiteral("Seleccione un Articulo");
    spbArticuloFin =
        searchButton(edtArticuloFin, QStringLiteral("spbArticuloFin"), QStringLiteral("Buscar Artículo"), item);
    payablesRangeRow(items, 0, QString::fromUtf8("Artículo Inicial"), edtArticuloIni, spbArticuloIni,
                     QString::fromUtf8("Artículo Final"), edtArticuloFin, spbArticuloFin);
    chkDetallado = new QCheckBox(QStringLiteral("Informe Detallado"), gbxArticulos);
    chkDetallado->setObjectName(QStringLiteral("chkDetallado"));
    // Sits on row 1, under the range, and spans three columns so that its text does not widen the
    // label column.
    items->addWidget(chkDetallado, 1, 0, 1, 3);
    panel->addWidget(gbxArticulos);

    gbxFechas = new QGroupBox(QStringLiteral("Rango de Fechas a Imprimir"), pnlClasificacion);
    gbxFechas->setObjectName(QStringLiteral("gbxFechas"));
    auto* dates = new QHBoxLayout(gbxFechas);
    dteDesde = periodStartEdit(QStringLiteral("dteDesde"));
    dteHasta = periodEndEdit(QStringLiteral("dteHasta"));
    dates->addWidget(new QLabel(QStringLiteral("Del")));
    dates->addWidget(dteDesde);
    dates->addWidget(new QLabel(QStringLiteral("Al")));
    dates->addWidget(dteHasta);
    panel->addWidget(gbxFechas);
    panel->addStretch(1);
}

// Opens the tables and fills the lists; to be called once after construction and before the window
// is used. A false return means something would not open, and the account range and focus are then
// left alone.
bool TfmCxPReports::Create()
{
    if (!OpenedForWindow([&] {
            for (data::Table* table : {tblProveedores, tblCuentas, tblArticulos})
                OpenTableOrAbort(*table);
            // The lists are filled inside the same guarded block as the tables, so a failure in
            // either ends in the one false return.
            fillCodeList(cmbZona, QStringLiteral("08"), false);
            fillCodeList(cmbTipo, QStringLiteral("07"), false);
        }))
        return false;
    // Must follow the opening, as the method does nothing while the accounts are closed.
    setAccountRangeToChart();
    edtCodigoIni->setFocus();
    return true;
}

// Proposes the whole chart as the account range by reading the codes at both ends of the filtered
// table. The range runs from lowest to highest only as long as the table is walked in code order.
// It leaves the table on its last row.
void TfmCxPReports::setAccountRangeToChart()
{
    if (!tblCuentas->active())
        return;
    tblCuentas->first();
    // At eof right after first() there are no rows, and the edit is left blank instead of reading
    // a field.
    edtCuentaIni->setText(tblCuentas->eof() ? QString()
                                            : tblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString());
    tblCuentas->last();
    // After last() eof alone does not prove the table empty, so bof is asked too. Both together
    // mean there is no row to read.
    edtCuentaFin->setText(tblCuentas->eof() && tblCuentas->bof()
                              ? QString()
                              : tblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

TfmCxPReports::Report TfmCxPReports::CurrentReport() const
{
    const int id = grpReporte->checkedId();
    // checkedId gives -1 while no button is checked; the directory stands in for that.
    return id < 0 ? Directorio : Report(id);
}

void TfmCxPReports::SetReport(Report report)
{
    // Works through the button so that its signal updates the window. Asking for the report
    // already chosen emits nothing and leaves the other choices as they are.
    grpReporte->button(int(report))->setChecked(true);
}

// Shows the classes a report accepts and goes back to the plain supplier one. Without that reset a
// zone or type picked for one report would stay checked, though hidden, and still narrow the next.
void TfmCxPReports::offerClassifications(bool zone, bool type)
{
    rbZona->setVisible(zone);
    rbTipo->setVisible(type);
    rbProveedor->setChecked(true);
    // Called directly because no signal comes when the supplier button was already checked, and
    // the two lists would then keep their old visibility.
    classificationChanged();
}

void TfmCxPReports::classificationChanged()
{
    // Each list shows beside its own button alone. A hidden list keeps its choice, but
    // SupplierFilter looks at the button first.
    cmbZona->setVisible(rbZona->isChecked());
    cmbTipo->setVisible(rbTipo->isChecked());
}

// Fits the groups to the chosen report. The visibility rules must agree with what RunReport reads,
// or a report would run on values the user cannot see.
void TfmCxPReports::reportChanged()
{
    const Report report = CurrentReport();
    // The statistics take their dates from the session and nothing from the panel, so the whole
    // panel goes.
    pnlClasificacion->setVisible(report != Estadistica);
    rgpClasificacion->setVisible(report == EstadoCuenta);
    switch (report) {
    case Directorio:
    case Etiquetas:
        offerClassifications(true, true);
        break;
    case Extracto:
    case EstadoCuenta:
    case Vencimientos:
        offerClassifications(true, false);
        break;
    default:
        // The purchases and the statistics do not go through SupplierFilter, so no class is
        // offered for them.
        offerClassifications(false, false);
        break;
    }
    gbxCodigos->setVisible(report != Estadistica);
    gbxFechaAnalisis->setVisible(report == EstadoCuenta || report == Vencimientos);
    gbxCuentas->setVisible(report == Extracto || report == Vencimientos || report == ComprasProveedor);
    gbxArticulos->setVisible(report == ComprasProveedor);
    gbxFechas->setVisible(report == Extracto || report == ComprasProveedor);
    // The purchases may be of any account of the chart; the other reports
    // look up payable accounts only.
    const bool allAccounts = report == ComprasProveedor;
    // Equality here means the filter is in the wrong state. Going to the purchases, filtered and
    // allAccounts are both true, so it is switched off; coming back both are false and it is
    // switched on. Between two other reports they differ and nothing moves.
    if (tblCuentas->filtered() == allAccounts) {
        tblCuentas->setFiltered(!allAccounts);
        // Tests for an open table because the constructor comes through here before Create. The
        // rows visible have just changed, so the cursor goes back to the first.
        if (tblCuentas->active())
            tblCuentas->first();
    }
}

// Turns the code range and the class into a filter for the supplier reports. An empty optional
// means a choice was refused and the run must stop; it does not mean all suppliers.
std::optional<PartnerFilter> TfmCxPReports::SupplierFilter()
{
    bool ranged = false;
    if (!m_suppliers.check(kPayablesSupplierWord, ranged))
        return std::nullopt;
    PartnerChoice choice;
    choice.codeField = QStringLiteral("CDGOPRV");
    // The codes are copied only when the check reported a range; otherwise the choice keeps its
    // default codes and is not narrowed by them.
    if (ranged) {
        choice.firstCode = edtCodigoIni->text();
        choice.lastCode = edtCodigoFin->text();
    }
    // Drives both classes through one loop. A further class needs a row here, a button and a list,
    // and no new branch below.
    const struct
    {
        QRadioButton* button;
        QComboBox* list;
        const char* refusal;
        const char* field;
        const char* caption;
    } classes[] = {{rbZona, cmbZona, "Debe Seleccionar la Zona", "ZONAMPR", "Zona: "},
                   {rbTipo, cmbTipo, "Debe Seleccionar el tipo de Proveedor", "TIPOMPR", "Tipo de Proveedor: "}};
    for (const auto& c : classes) {
        // With the supplier button checked both rows are skipped and the class fields keep their
        // defaults. The buttons exclude each other, so at most one row fills them.
        if (!c.button->isChecked())
            continue;
        const Choice chosen = chosenIn(c.list);
        // A class with nothing chosen in its list is refused, since dropping it silently would
        // report on every supplier.
        if (!chosen.chosen()) {
            Dialogs::error(QString::fromUtf8(c.refusal));
            return std::nullopt;
        }
        // A zone with code 01 and name NORTE gives the field ZONAMPR with 01 for the condition,
        // and "Zona: " with NORTE for the caption.
        choice.classField = QLatin1String(c.field);
        choice.classCode = chosen.code;
        choice.captionPrefix = QString::fromUtf8(c.caption);
        choice.className = chosen.name;
    }
    return BuildPartnerFilter(choice);
}

// Reads the choices, stops on a refusal with nullptr, and otherwise gives a new report to its
// preview, which takes ownership.
TfrmPreview* TfmCxPReports::RunReport()
{
    const Report report = CurrentReport();
    std::optional<PartnerFilter> suppliers;
    // After this block the optional holds a value for the five reports that dereference it below.
    // A new case that uses suppliers must not be exempted here.
    if (report != Estadistica && report != ComprasProveedor) {
        suppliers = SupplierFilter();
        if (!suppliers)
            return nullptr;
    }
    AccountRange accounts;
    // A blank first account means no account range, even if the last one is filled: the pair then
    // keeps its defaults. Both ends are trimmed.
    if (!edtCuentaIni->text().trimmed().isEmpty())
        accounts = {edtCuentaIni->text().trimmed(), edtCuentaFin->text().trimmed()};
    switch (report) {
    case Directorio:
        return TrptDirProv::Preview(
            std::make_unique<TrptDirProv>(suppliers->expression, suppliers->params, suppliers->caption));
    // Labels carry no heading, so the filter's caption is not passed.
    case Etiquetas:
        return TrptEtiquetaProv::Preview(std::make_unique<TrptEtiquetaProv>(suppliers->expression, suppliers->params));
    case Extracto:
        return GroupedReport::Run(
            std::make_unique<TrptExtractoProv>(*suppliers, dteDesde->date(), dteHasta->date(), accounts),
            QStringLiteral("Error al imprimir el extracto\n"));
    case EstadoCuenta: {
        // The session's cut-off month wins when that date is valid: with a cut-off of 31 March and
        // an analysis date of 15 May the month is 3. Only without a valid cut-off does the edited
        // date decide, giving 5.
        const int month = gParams.CutOffDate.isValid() ? gParams.CutOffDate.month() : dteAnalisis->date().month();
        return GroupedReport::Run(std::make_unique<TrptEstCtaProvCxP>(*suppliers, dteAnalisis->date(), month),
                                  QStringLiteral("Error al imprimir el estado de cuenta\n"));
    }
    case Vencimientos:
        return GroupedReport::Run(std::make_unique<TrptAnalizCxP>(*suppliers, dteAnalisis->date(), accounts),
                                  QStringLiteral("Error al imprimir el análisis de vencimientos\n"));
    case ComprasProveedor: {
        // The purchases take the supplier codes as typed, in their own structure, because they
        // bypass SupplierFilter. The accounts may come from the unfiltered chart here.
        PurchasesSelection selection;
        selection.accounts = accounts;
        selection.firstSupplier = edtCodigoIni->text();
        selection.lastSupplier = edtCodigoFin->text();
        selection.from = dteDesde->date();
        selection.to = dteHasta->date();
        selection.firstItem = edtArticuloIni->text();
        selection.lastItem = edtArticuloFin->text();
        selection.detailed = chkDetallado->isChecked();
        return GroupedReport::Run(std::make_unique<TrptComprasXProv>(selection),
                                  QStringLiteral("Error al imprimir las compras por proveedor\n"));
    }
    // Uses the session's period and today's date, so no control of the window affects it.
    case Estadistica:
        return GroupedReport::Run(
            std::make_unique<TrptEstadisProvProd>(gParams.PeriodStart, gParams.PeriodEnd, QDate::currentDate()),
            QStringLiteral("Error al imprimir la estadística\n"));
    }
    // Reached only if the report value matches none of the cases.
    return nullptr;
}

} // namespace zav
