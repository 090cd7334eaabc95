#include "partners/reports/TfmCxPReports.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "partners/reports/TrptAnalizCxP.h"
#include "partners/reports/TrptComprasXProv.h"
#include "partners/suppliers/TrptDirProv.h"
#include "partners/reports/TrptEstCtaProvCxP.h"
#include "partners/reports/TrptEstadisProvProd.h"
#include "partners/suppliers/TrptEtiquetaProv.h"
#include "partners/reports/TrptExtractoProv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

const QString kPayablesSupplierWord = QStringLiteral("Proveedor");

QLineEdit* payablesCodeEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    KeepUpperCase(edit);
    return edit;
}

QPushButton* payablesSearchButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMaximumWidth(28);
    return button;
}

QDateEdit* payablesDateEdit(QWidget* parent, const QString& name, const QDate& date)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setDate(date);
    return edit;
}

// A pair of code edits with their search buttons, under from and to labels.
void payablesRangeRow(QGridLayout* grid, int row, const QString& fromLabel, QLineEdit* from, QPushButton* fromSearch,
                      const QString& toLabel, QLineEdit* to, QPushButton* toSearch)
{
    grid->addWidget(new QLabel(fromLabel), row, 0);
    grid->addWidget(from, row, 1);
    grid->addWidget(fromSearch, row, 2);
    grid->addWidget(new QLabel(toLabel), row, 3);
    grid->addWidget(to, row, 4);
    grid->addWidget(toSearch, row, 5);
}

} // namespace

TfmCxPReports::TfmCxPReports(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmCxPReports"));
    setWindowTitle(QStringLiteral("Reportes Cuentas por Pagar"));
    resize(640, 520);

    tblProveedores = makeTable(QStringLiteral("tblProveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblProveedores->setReadOnly(true);
    dtsProveedores = makeSource(tblProveedores, QStringLiteral("dtsProveedores"));
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentas->setReadOnly(true);
    // Detail accounts of the supplier interface.
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfaz"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfaz"), QStringLiteral("2")}});
    tblCuentas->setFiltered(true);
    dtsCuentas = makeSource(tblCuentas, QStringLiteral("dtsCuentas"));
    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulos->setReadOnly(true);
    dtsArticulos = makeSource(tblArticulos, QStringLiteral("dtsArticulos"));
    for (data::DataSource* source : {dtsProveedores, dtsCuentas, dtsArticulos})
        source->setAutoEdit(false);

    buildControls();
    SetReport(Directorio);
    // At opening the classification is offered whole for the directory.
    rgpClasificacion->setVisible(true);
    offerClassifications(true, true);
}

void TfmCxPReports::buildControls()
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
    edtCodigoIni = payablesCodeEdit(gbxCodigos, QStringLiteral("edtCodigoIni"));
    edtCodigoFin = payablesCodeEdit(gbxCodigos, QStringLiteral("edtCodigoFin"));
    spbCodigoIni = payablesSearchButton(gbxCodigos, QStringLiteral("spbCodigoIni"));
    spbCodigoFin = payablesSearchButton(gbxCodigos, QStringLiteral("spbCodigoFin"));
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
    for (QRadioButton* button : {rbProveedor, rbZona, rbTipo})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                classificationChanged();
        });

    gbxFechaAnalisis = new QGroupBox(QString::fromUtf8("Fecha Análisis"), pnlClasificacion);
    gbxFechaAnalisis->setObjectName(QStringLiteral("gbxFechaAnalisis"));
    dteAnalisis = payablesDateEdit(gbxFechaAnalisis, QStringLiteral("dteAnalisis"), gParams.CutOffDate);
    (new QHBoxLayout(gbxFechaAnalisis))->addWidget(dteAnalisis);
    panel->addWidget(gbxFechaAnalisis);

    gbxCuentas = new QGroupBox(QStringLiteral("Cuenta Contable"), pnlClasificacion);
    gbxCuentas->setObjectName(QStringLiteral("gbxCuentas"));
    auto* accounts = new QGridLayout(gbxCuentas);
    edtCuentaIni = payablesCodeEdit(gbxCuentas, QStringLiteral("edtCuentaIni"));
    edtCuentaFin = payablesCodeEdit(gbxCuentas, QStringLiteral("edtCuentaFin"));
    spbCuentaIni = payablesSearchButton(gbxCuentas, QStringLiteral("spbCuentaIni"));
    spbCuentaFin = payablesSearchButton(gbxCuentas, QStringLiteral("spbCuentaFin"));
    payablesRangeRow(accounts, 0, QStringLiteral("Desde"), edtCuentaIni, spbCuentaIni, QStringLiteral("Hasta"),
                     edtCuentaFin, spbCuentaFin);
    panel->addWidget(gbxCuentas);

    gbxArticulos = new QGroupBox(QStringLiteral("Rango de Item"), pnlClasificacion);
    gbxArticulos->setObjectName(QStringLiteral("gbxArticulos"));
    auto* items = new QGridLayout(gbxArticulos);
    edtArticuloIni = payablesCodeEdit(gbxArticulos, QStringLiteral("edtArticuloIni"));
    edtArticuloFin = payablesCodeEdit(gbxArticulos, QStringLiteral("edtArticuloFin"));
    spbArticuloIni = payablesSearchButton(gbxArticulos, QStringLiteral("spbArticuloIni"));
    spbArticuloFin = payablesSearchButton(gbxArticulos, QStringLiteral("spbArticuloFin"));
    payablesRangeRow(items, 0, QString::fromUtf8("Artículo Inicial"), edtArticuloIni, spbArticuloIni,
                     QString::fromUtf8("Artículo Final"), edtArticuloFin, spbArticuloFin);
    chkDetallado = new QCheckBox(QStringLiteral("Informe Detallado"), gbxArticulos);
    chkDetallado->setObjectName(QStringLiteral("chkDetallado"));
    items->addWidget(chkDetallado, 1, 0, 1, 3);
    panel->addWidget(gbxArticulos);

    gbxFechas = new QGroupBox(QStringLiteral("Rango de Fechas a Imprimir"), pnlClasificacion);
    gbxFechas->setObjectName(QStringLiteral("gbxFechas"));
    auto* dates = new QHBoxLayout(gbxFechas);
    dteDesde = payablesDateEdit(gbxFechas, QStringLiteral("dteDesde"), gParams.PeriodStart);
    dteHasta = payablesDateEdit(gbxFechas, QStringLiteral("dteHasta"), gParams.PeriodEnd);
    dates->addWidget(new QLabel(QStringLiteral("Del")));
    dates->addWidget(dteDesde);
    dates->addWidget(new QLabel(QStringLiteral("Al")));
    dates->addWidget(dteHasta);
    panel->addWidget(gbxFechas);
    panel->addStretch(1);

    // Look-ups: the button or F4 in the field fills that field.
    const auto lookup = [](QLineEdit* edit, QPushButton* button, const std::function<void()>& pick) {
        QObject::connect(button, &QPushButton::clicked, edit, pick);
        MasterFormKit::OnF4(edit, pick);
    };
    lookup(edtCodigoIni, spbCodigoIni, [this] { pickSupplier(edtCodigoIni); });
    lookup(edtCodigoFin, spbCodigoFin, [this] { pickSupplier(edtCodigoFin); });
    lookup(edtCuentaIni, spbCuentaIni, [this] { pickAccount(edtCuentaIni); });
    lookup(edtCuentaFin, spbCuentaFin, [this] { pickAccount(edtCuentaFin); });
    lookup(edtArticuloIni, spbArticuloIni,
           [this] { pickItem(edtArticuloIni, QString::fromUtf8("Seleccione un Artículo")); });
    lookup(edtArticuloFin, spbArticuloFin,
           [this] { pickItem(edtArticuloFin, QStringLiteral("Seleccione un Articulo")); });
}

bool TfmCxPReports::Create()
{
    try {
        for (data::Table* table : {tblProveedores, tblCuentas, tblArticulos})
            OpenTableOrAbort(*table);
        fillList(cmbZona, QStringLiteral("08"));
        fillList(cmbTipo, QStringLiteral("07"));
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError& error) {
        Dialogs::error(QStringLiteral("Error abriendo las tablas\n") + error.message());
        return false;
    }
    setAccountRangeToChart();
    edtCodigoIni->setFocus();
    return true;
}

void TfmCxPReports::fillList(QComboBox* list, const QString& kind)
{
    data::Query rows(dmGlobal->AdsLocal());
    rows.setSql(QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = :tipo ORDER BY NOMBPMX"));
    rows.setParams({{QStringLiteral("tipo"), kind}});
    rows.open();
    list->clear();
    for (rows.first(); !rows.eof(); rows.next())
        list->addItem(rows.fieldByName(QStringLiteral("NOMBPMX"))->asString(),
                      rows.fieldByName(QStringLiteral("CDGOPMX"))->asString());
    // Nothing is chosen until the user picks.
    list->setCurrentIndex(-1);
}

void TfmCxPReports::setAccountRangeToChart()
{
    if (!tblCuentas->active())
        return;
    tblCuentas->first();
    edtCuentaIni->setText(tblCuentas->eof() ? QString()
                                            : tblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString());
    tblCuentas->last();
    edtCuentaFin->setText(tblCuentas->eof() && tblCuentas->bof()
                              ? QString()
                              : tblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

TfmCxPReports::Report TfmCxPReports::CurrentReport() const
{
    const int id = grpReporte->checkedId();
    return id < 0 ? Directorio : Report(id);
}

void TfmCxPReports::SetReport(Report report)
{
    grpReporte->button(int(report))->setChecked(true);
}

void TfmCxPReports::offerClassifications(bool zone, bool type)
{
    rbZona->setVisible(zone);
    rbTipo->setVisible(type);
    rbProveedor->setChecked(true);
    classificationChanged();
}

void TfmCxPReports::classificationChanged()
{
    cmbZona->setVisible(rbZona->isChecked());
    cmbTipo->setVisible(rbTipo->isChecked());
}

void TfmCxPReports::reportChanged()
{
    const Report report = CurrentReport();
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
    if (tblCuentas->filtered() == allAccounts) {
        tblCuentas->setFiltered(!allAccounts);
        if (tblCuentas->active())
            tblCuentas->first();
    }
}

void TfmCxPReports::pickSupplier(QLineEdit* edit)
{
    const int chosen = SearchDialog().SearchTable(
        dtsProveedores, tblProveedores, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
        {QString::fromUtf8("Código"), QStringLiteral("Nombre")}, QStringLiteral("Seleccione un Proveedor"));
    edit->setText(chosen == TfmSrchDlg::mrOk ? tblProveedores->fieldByName(QStringLiteral("CDGOPRV"))->asString()
                                             : QStringLiteral(" "));
    edit->setFocus();
}

void TfmCxPReports::pickAccount(QLineEdit* edit)
{
    if (SearchDialog().SearchTable(dtsCuentas, tblCuentas, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) == TfmSrchDlg::mrOk)
        edit->setText(tblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString());
    edit->setFocus();
}

void TfmCxPReports::pickItem(QLineEdit* edit, const QString& caption)
{
    if (SearchDialog().SearchTable(dtsArticulos, tblArticulos, {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN")},
                                   {QString::fromUtf8("Código"), QStringLiteral("Nombre")},
                                   caption) == TfmSrchDlg::mrOk)
        edit->setText(tblArticulos->fieldByName(QStringLiteral("CDGOINV"))->asString());
    edit->setFocus();
}

std::optional<PartnerFilter> TfmCxPReports::SupplierFilter()
{
    bool ranged = false;
    if (!CheckRangeEdits(*edtCodigoIni, *edtCodigoFin, kPayablesSupplierWord, ranged))
        return std::nullopt;
    PartnerChoice choice;
    choice.codeField = QStringLiteral("CDGOPRV");
    if (ranged) {
        choice.firstCode = edtCodigoIni->text();
        choice.lastCode = edtCodigoFin->text();
    }
    if (rbZona->isChecked()) {
        if (cmbZona->currentIndex() < 0) {
            Dialogs::error(QStringLiteral("Debe Seleccionar la Zona"));
            return std::nullopt;
        }
        choice.classField = QStringLiteral("ZONAMPR");
        choice.classCode = cmbZona->currentData().toString();
        choice.captionPrefix = QStringLiteral("Zona: ");
        choice.className = cmbZona->currentText();
    } else if (rbTipo->isChecked()) {
        if (cmbTipo->currentIndex() < 0) {
            Dialogs::error(QStringLiteral("Debe Seleccionar el tipo de Proveedor"));
            return std::nullopt;
        }
        choice.classField = QStringLiteral("TIPOMPR");
        choice.classCode = cmbTipo->currentData().toString();
        choice.captionPrefix = QStringLiteral("Tipo de Proveedor: ");
        choice.className = cmbTipo->currentText();
    }
    return BuildPartnerFilter(choice);
}

TfrmPreview* TfmCxPReports::RunReport()
{
    const Report report = CurrentReport();
    std::optional<PartnerFilter> suppliers;
    if (report != Estadistica && report != ComprasProveedor) {
        suppliers = SupplierFilter();
        if (!suppliers)
            return nullptr;
    }
    AccountRange accounts;
    if (!edtCuentaIni->text().trimmed().isEmpty())
        accounts = {edtCuentaIni->text().trimmed(), edtCuentaFin->text().trimmed()};
    switch (report) {
    case Directorio:
        return TrptDirProv::Preview(
            std::make_unique<TrptDirProv>(suppliers->expression, suppliers->params, suppliers->caption));
    case Etiquetas:
        return TrptEtiquetaProv::Preview(std::make_unique<TrptEtiquetaProv>(suppliers->expression, suppliers->params));
    case Extracto:
        return TrptExtractoProv::Preview(
            std::make_unique<TrptExtractoProv>(*suppliers, dteDesde->date(), dteHasta->date(), accounts));
    case EstadoCuenta: {
        const int month = gParams.CutOffDate.isValid() ? gParams.CutOffDate.month() : dteAnalisis->date().month();
        return TrptEstCtaProvCxP::Preview(std::make_unique<TrptEstCtaProvCxP>(*suppliers, dteAnalisis->date(), month));
    }
    case Vencimientos:
        return TrptAnalizCxP::Preview(std::make_unique<TrptAnalizCxP>(*suppliers, dteAnalisis->date(), accounts));
    case ComprasProveedor: {
        PurchasesSelection selection;
        selection.accounts = accounts;
        selection.firstSupplier = edtCodigoIni->text();
        selection.lastSupplier = edtCodigoFin->text();
        selection.from = dteDesde->date();
        selection.to = dteHasta->date();
        selection.firstItem = edtArticuloIni->text();
        selection.lastItem = edtArticuloFin->text();
        selection.detailed = chkDetallado->isChecked();
        return TrptComprasXProv::Preview(std::make_unique<TrptComprasXProv>(selection));
    }
    case Estadistica:
        return TrptEstadisProvProd::Preview(
            std::make_unique<TrptEstadisProvProd>(gParams.PeriodStart, gParams.PeriodEnd, QDate::currentDate()));
    }
    return nullptr;
}

} // namespace zav
