/*
 * Maintains companies and their fiscal years, keeping the rows in step with the folders and tables
 * on disk. The company table is the master and the year table follows it by CODI_EMPRE, each on
 * its own page. The disk work goes through m_setup and hangs on the table events: a folder is
 * prepared before a new row is posted, and a year's tables are created after it. While they are
 * being created, m_creating locks the year controls and keeps the window from closing, because
 * events are still handled during that time.
 */
#include "frame/admin/TfmEmpresas.h"

#include "frame/admin/TrptEmpresas.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TableCreation.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNavigator.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The names pass through fromLatin1, so they must be plain ASCII literals. The edit has no parent
// yet; the layout it is added to gives it one.
ui::DBEdit* boundEdit(data::DataSource* source, const char* field, const char* name)
{
    return ui::bind<ui::DBEdit>(source, QString::fromLatin1(field), QString::fromLatin1(name));
}

} // namespace

TfmEmpresas::TfmEmpresas(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmEmpresas"));
    setWindowTitle(QStringLiteral("Empresas"));
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    // The table comes from the base form; here it is pointed at the global connection, the same
    // one the year table uses.
    tblMaestro->setConnection(global);
    tblMaestro->setTableName(QStringLiteral("zavempre"));
    tblMaestro->setIndexName(QStringLiteral("CODI_EMPRE"));
    tblMaestro->setTag(1);
    m_tblAnnos = std::make_unique<data::Table>(global);
    m_tblAnnos->setTableName(QStringLiteral("ZavEjerc"));
    m_tblAnnos->setIndexName(QStringLiteral("CODI_EMPRE"));
    // This link limits the year table to the company shown: moving to another company changes the
    // years listed on the second page.
    m_tblAnnos->setMasterSource(dtsMaestro);
    m_tblAnnos->setMasterFields(QStringLiteral("CODI_EMPRE"));
    m_dsAnnos = new data::DataSource(m_tblAnnos.get(), this);
    // A year row is only inserted or deleted here: typing never edits it.
    m_dsAnnos->setAutoEdit(false);
    // Without a global connection m_setup stays null, and the methods that use it test for that. A
    // company delete or a new year is then refused.
    if (global) {
        m_setup = std::make_unique<FiscalYearSetup>(*global, gParams.UserName);
        m_setup->setSessionUse(dmGlobal->SessionUse());
    }

    // Page "Datos Empresa".
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos Empresa"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = boundEdit(dtsMaestro, "CODI_EMPRE", "edtCodigo");
    edtCodigo->setUpperCase(true);
    form->addRow(QStringLiteral("Directorio Empresa"), edtCodigo);
    form->addRow(QStringLiteral("Razón Social"), boundEdit(dtsMaestro, "EMPRESA", "edtEmpresa"));
    form->addRow(QStringLiteral("N.I.T."), boundEdit(dtsMaestro, "NITEMPR", "edtNit"));
    form->addRow(QStringLiteral("Correo Electrónico"), boundEdit(dtsMaestro, "EMAIL", "edtEmail"));
    form->addRow(QStringLiteral("Página Web"), boundEdit(dtsMaestro, "WEBPAGE", "edtWeb"));
    form->addRow(QStringLiteral("Principal"), boundEdit(dtsMaestro, "DIRECC1", "edtDireccion1"));
    form->addRow(QStringLiteral("Alterna"), boundEdit(dtsMaestro, "DIRECC2", "edtDireccion2"));
    form->addRow(QStringLiteral("Ciudad"), boundEdit(dtsMaestro, "CIUDAD", "edtCiudad"));
    form->addRow(QStringLiteral("País"), boundEdit(dtsMaestro, "PAIS", "edtPais"));
    form->addRow(QStringLiteral("P.B.X."), boundEdit(dtsMaestro, "TELEFONO1", "edtTelefono1"));
    form->addRow(QStringLiteral("Directo"), boundEdit(dtsMaestro, "TELEFONO2", "edtTelefono2"));
    form->addRow(QStringLiteral("Fax"), boundEdit(dtsMaestro, "TELFAX", "edtFax"));
    // The company type is kept in the company table's DMONPRI. The year table has a field with the
    // same name that holds the name of the functional currency, so the two must not be mixed up.
    cmbTipo = ui::bind<ui::DBComboBox>(dtsMaestro, QStringLiteral("DMONPRI"), QStringLiteral("cmbTipo"));
    cmbTipo->setItems({QStringLiteral("Estandar"), QStringLiteral("Librerias")});
    form->addRow(QStringLiteral("Tipo de Empresa"), cmbTipo);

    // Page "Períodos Contables".
    tbsPeriodos = new QWidget;
    tbsPeriodos->setObjectName(QStringLiteral("tbsPeriodos"));
    auto* periodos = new QVBoxLayout(tbsPeriodos);
    lblEmpresa = new QLabel;
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    periodos->addWidget(lblEmpresa);
    auto* bar = new QHBoxLayout;
    navAnnos = new ui::DBNavigator;
    navAnnos->setObjectName(QStringLiteral("navAnnos"));
    navAnnos->setDataSource(m_dsAnnos);
    // There is no delete button among these: a year is removed with btnEliminarAno, which goes
    // through m_setup, where a plain row delete would bypass it.
    navAnnos->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                ui::DBNavigator::Last | ui::DBNavigator::Insert | ui::DBNavigator::Post |
                                ui::DBNavigator::Cancel);
    bar->addWidget(navAnnos);
    btnEliminarAno = new QToolButton;
    btnEliminarAno->setObjectName(QStringLiteral("btnEliminarAno"));
    btnEliminarAno->setText(QStringLiteral("Eliminar Año"));
    btnEliminarAno->setToolTip(QStringLiteral("Eliminar Año"));
    bar->addWidget(btnEliminarAno);
    periodos->addLayout(bar);
    auto* year = new QFormLayout;
    year->addRow(QStringLiteral("Año :"), boundEdit(m_dsAnnos, "YEAR", "edtAnno"));
    auto* start = new QHBoxLayout;
    start->addWidget(boundEdit(m_dsAnnos, "MESINI", "edtMesIni"));
    lblMesInicio = new QLabel;
    lblMesInicio->setObjectName(QStringLiteral("lblMesInicio"));
    start->addWidget(lblMesInicio);
    year->addRow(QStringLiteral("Inicio Contabilidad : "), start);
    periodos->addLayout(year);
    // The field name serves as the object name too, so the currency edits are found as CMONPRI or
    // SMONSEC, without the edt prefix the others carry.
    auto currency = [&](const char* title, const char* code, const char* symbol, const char* name) {
        auto* group = new QGroupBox(QString::fromUtf8(title));
        auto* f = new QFormLayout(group);
        f->addRow(QStringLiteral("Código"), boundEdit(m_dsAnnos, code, code));
        f->addRow(QStringLiteral("Simbolo"), boundEdit(m_dsAnnos, symbol, symbol));
        f->addRow(QStringLiteral("Nombre"), boundEdit(m_dsAnnos, name, name));
        periodos->addWidget(group);
    };
    currency("Moneda Funcional", "CMONPRI", "SMONPRI", "DMONPRI");
    currency("Moneda Extranjera", "CMONSEC", "SMONSEC", "DMONSEC");
    auto* decimals = new QGroupBox(QStringLiteral("Aproximación Decimal"));
    auto* d = new QFormLayout(decimals);
    d->addRow(QStringLiteral("En Valores"), boundEdit(m_dsAnnos, "DECVLR", "edtDecVlr"));
    d->addRow(QStringLiteral("En Cantidades"), boundEdit(m_dsAnnos, "DECQTTY", "edtDecQtty"));
    d->addRow(QStringLiteral("Valores Moneda Extranjera"), boundEdit(m_dsAnnos, "DECMONS", "edtDecMons"));
    periodos->addWidget(decimals);
    grpProgreso = new QGroupBox(QStringLiteral("Creación Tablas Año Contable "));
    grpProgreso->setObjectName(QStringLiteral("grpProgreso"));
    auto* p = new QVBoxLayout(grpProgreso);
    pgbProgreso = new QProgressBar;
    pgbProgreso->setObjectName(QStringLiteral("pgbProgreso"));
    lblTabla = new QLabel;
    lblTabla->setObjectName(QStringLiteral("lblTabla"));
    p->addWidget(pgbProgreso);
    p->addWidget(lblTabla);
    grpProgreso->hide();
    periodos->addWidget(grpProgreso);
    pgcControl->insertTab(1, tbsPeriodos, QStringLiteral("Períodos Contables"));

    connect(btnEliminarAno, &QToolButton::clicked, this, [this] { runCommand([this] { EliminarAnoClick(); }); });
    connect(m_dsAnnos, &data::DataSource::stateChanged, this, [this] { UpdateControlStates(); });
    // Runs when the year row or its data change. A month of 3 shows MonthNames.value(2); with no
    // row the month counts as 0, and that or a value outside 1 to 12 leaves the label blank.
    connect(m_dsAnnos, &data::DataSource::dataChanged, this, [this] {
        const int month = m_tblAnnos->active() && !m_tblAnnos->isEmpty()
                              ? m_tblAnnos->fieldByName(QStringLiteral("MESINI"))->asInteger()
                              : 0;
        lblMesInicio->setText(month >= 1 && month <= 12 ? MonthNames.value(month - 1) : QString());
        UpdateControlStates();
    });
    // createYearTables runs on the window's own thread, so the bar and label would not repaint
    // without processEvents. The same call also lets clicks through, which is why m_creating has
    // to block the year controls and the close.
    if (m_setup)
        m_setup->setProgress([this](int percent, const QString& table) {
            pgbProgreso->setValue(percent);
            lblTabla->setText(table);
            QCoreApplication::processEvents();
        });

    // The post handlers work as a pair: annosBeforePost notes whether the row is an insert, and
    // annosAfterPost gets that note because the table is no longer in insert state by then.
    m_tblAnnos->onNewRecord = [this](data::Dataset&) { annosNewRecord(); };
    m_tblAnnos->beforePost = [this](data::Dataset&) { annosBeforePost(); };
    m_tblAnnos->afterPost = [this](data::Dataset&) { annosAfterPost(m_yearInserting); };
}

TfmEmpresas::~TfmEmpresas() = default;

// The year table must be open before its fields are looked up, so its labels are set after
// OpenTableOrAbort; the company fields are taken once the base form has done its own start.
void TfmEmpresas::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    const std::pair<const char*, const char*> required[] = {{"CODI_EMPRE", "DIRECTORIO EMPRESA"},
                                                            {"EMPRESA", "RAZON SOCIAL EMPRESA"},
                                                            {"DIRECC1", "DIRECCION PRINCIPAL"},
                                                            {"TELEFONO1", "P..B.X."}};
    for (auto [field, label] : required) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(field));
        f->setConstraintErrorMessage(QStringLiteral("R"));
        f->setDisplayLabel(QString::fromLatin1(label));
    }
    OpenTableOrAbort(*m_tblAnnos);
    const std::pair<const char*, const char*> yearRequired[] = {{"YEAR", "AÑO CONTABLE"},
                                                                {"MESINI", "MES INICIO CONTABILIDAD"},
                                                                {"CMONPRI", "CODIGO MONEDA FUNCIONAL"},
                                                                {"DMONPRI", "NOMBRE MONEDA FUNCIONAL"},
                                                                {"SMONPRI", "SIMBOLO MONEDA FUNCIONAL"}};
    for (auto [field, label] : yearRequired) {
        data::Field* f = m_tblAnnos->fieldByName(QString::fromLatin1(field));
        f->setConstraintErrorMessage(QStringLiteral("R"));
        // These labels hold accented letters, so they need fromUtf8; the company labels above are
        // plain ASCII and come out right with fromLatin1.
        f->setDisplayLabel(QString::fromUtf8(label));
    }
}

// Reads the company row currently shown, or the code typed so far while a company is being
// inserted. Trimmed because the result is used in folder names and as the key of the year rows.
QString TfmEmpresas::companyCode() const
{
    return tblMaestro->fieldByName(QStringLiteral("CODI_EMPRE"))->asString().trimmed();
}

// Has to be called again whenever m_creating changes, as nothing else re-reads that flag.
void TfmEmpresas::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // A call that comes before the second page is built ends after the base part, since the year
    // controls are not there yet.
    if (!navAnnos)
        return;
    // The years follow the company shown: not while the company is edited.
    const bool companyEditing = tblMaestro->isEditing();
    navAnnos->setEnabled(!companyEditing && !m_creating);
    // Deleting needs a settled row: an open table that is not empty and not in the middle of an
    // edit or insert. EliminarAnoClick repeats the table tests for itself.
    btnEliminarAno->setEnabled(!companyEditing && !m_creating && m_tblAnnos->active() && !m_tblAnnos->isEmpty() &&
                               !m_tblAnnos->isEditing());
    if (lblEmpresa && tblMaestro->active() && !tblMaestro->isEmpty())
        lblEmpresa->setText(tblMaestro->fieldByName(QStringLiteral("EMPRESA"))->asString());
}

// Only a new company needs a folder; changes to an existing one end after the base checks. The
// folder is made before the row is posted, so a failure aborts the post and leaves no company
// without a folder.
void TfmEmpresas::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    if (dataset.state() != data::DatasetState::Insert || !m_setup)
        return;
    const QString code = companyCode().toUpper();
    const QString folder = m_setup->companyFolder(code);
    // Stays false when the folder does not exist and when the user cancels the question. The call
    // below is made in either case, and its result decides whether the post goes on.
    bool overwrite = false;
    if (QFileInfo(folder).isDir())
        overwrite = Dialogs::message(MsgIcon::Question,
                                     QStringLiteral("Directorio Existe ") + folder + QStringLiteral(" Sobreescribir"),
                                     Ok | Cancel) == Ok;
    if (!m_setup->createCompanyFolder(code, overwrite))
        throw data::OperationAborted();
}

// The checks run from the cheapest to the one that cannot be undone: the base checks, then the
// fiscal years, then the user's consent, and last the removal of the folder. Each refusal throws
// OperationAborted, which stops the delete with the row still in place.
void TfmEmpresas::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
    // Without m_setup neither the years nor the folder can be looked up, so the delete is refused.
    if (!m_setup)
        throw data::OperationAborted();
    const QString code = companyCode();
    if (m_setup->hasFiscalYears(code)) {
        Dialogs::warning(
            QStringLiteral("Empresa posee información de años contables\rDebe borrar la información de los años "
                           "previo\ra borrar la empresa"));
        throw data::OperationAborted();
    }
    const QString folder = m_setup->companyFolder(code);
    if (QFileInfo(folder).isDir()) {
        if (Dialogs::message(
                MsgIcon::Question,
                QStringLiteral("* * * * ATENCION * * * *\rSeguro de Borrar Empresa y Directorio de Trabajo\r") +
                    folder + QStringLiteral("\rEsto Borrará la información contable de la empresa"),
                Ok | Cancel) != Ok)
            throw data::OperationAborted();
        // The row goes only once its folder is gone, so a failure can be
        // tried again.
        if (!DeleteDirectoryTree(folder))
            throw data::OperationAborted();
    } else if (Dialogs::message(MsgIcon::Question, QStringLiteral("Seguro de Borrar Empresa"), Ok | Cancel) != Ok) {
        // With no folder on disk there is just the row to lose, so the question is shorter and
        // names no path.
        throw data::OperationAborted();
    }
}

// Fills a new year row with starting values the user can still change before posting. The company
// code comes first because it ties the row to the company shown.
void TfmEmpresas::annosNewRecord()
{
    m_tblAnnos->fieldByName(QStringLiteral("CODI_EMPRE"))->setAsString(companyCode());
    // The year after the company's last one; a company's first year is
    // this one.
    int year = QDate::currentDate().year();
    try {
        data::Query last(m_tblAnnos->connection());
        last.setSql(QStringLiteral("SELECT MAX(YEAR) FROM ZavEjerc WHERE CODI_EMPRE = :empresa"));
        last.bind(QStringLiteral("empresa"), companyCode());
        last.open();
        // MAX over no rows still returns one row, holding a null, so a company's first year is
        // recognised by the null and not by an empty result. With years 2021 and 2023 stored the
        // proposal is 2024: gaps are not filled.
        if (!last.isEmpty() && !last.fields().first()->isNull())
            year = last.fields().first()->asInteger() + 1;
    } catch (const std::exception&) {
        // Nothing read: the current year stands.
    }
    m_tblAnnos->fieldByName(QStringLiteral("YEAR"))->setAsInteger(year);
    m_tblAnnos->fieldByName(QStringLiteral("MESINI"))->setAsInteger(1);
    m_tblAnnos->fieldByName(QStringLiteral("DECQTTY"))->setAsInteger(2);
    m_tblAnnos->fieldByName(QStringLiteral("DECVLR"))->setAsInteger(2);
    m_tblAnnos->fieldByName(QStringLiteral("DECMONS"))->setAsInteger(2);
}

// Validates a new year, then has its folder prepared. The folder comes last so that a row refused
// by the checks leaves nothing on disk. Changes to an existing year skip all of this.
void TfmEmpresas::annosBeforePost()
{
    m_yearInserting = m_tblAnnos->state() == data::DatasetState::Insert;
    if (!m_yearInserting)
        return;
    if (!ValidarRequeridos(*m_tblAnnos))
        throw data::OperationAborted();
    const int month = m_tblAnnos->fieldByName(QStringLiteral("MESINI"))->asInteger();
    if (month < 1 || month > 12) {
        Dialogs::error(QStringLiteral("El valor del mes debe estar entre 1 y 12"));
        throw data::OperationAborted();
    }
    const int year = m_tblAnnos->fieldByName(QStringLiteral("YEAR"))->asInteger();
    // Both limits are accepted: 1985 and 2040 pass, 1984 and 2041 are refused.
    if (year < 1985 || year > 2040) {
        Dialogs::error(QStringLiteral("El año debe estar entre 1985 y 2040"));
        throw data::OperationAborted();
    }
    if (!m_setup || !m_setup->prepareYearFolder(companyCode(), year))
        throw data::OperationAborted();
}

// Creates the tables of a year that has just been inserted, after the post, so the year row
// already exists. The flag arrives as a copy, so clearing m_yearInserting does not affect this
// run.
void TfmEmpresas::annosAfterPost(bool inserted)
{
    if (!inserted || !m_setup)
        return;
    m_yearInserting = false;
    const int year = m_tblAnnos->fieldByName(QStringLiteral("YEAR"))->asInteger();
    // Set before the controls are refreshed and before the long call starts; otherwise the
    // navigator would still take clicks while the tables are being made.
    m_creating = true;
    UpdateControlStates();
    pgbProgreso->setValue(0);
    grpProgreso->show();
    m_setup->createYearTables(companyCode(), year);
    grpProgreso->hide();
    m_creating = false;
    UpdateControlStates();
}

// Asks before deleting and names the folder when there is one. It returns quietly when no settled
// year row is at hand, and a cancelled question leaves everything as it was.
void TfmEmpresas::EliminarAnoClick()
{
    if (!m_setup || !m_tblAnnos->active() || m_tblAnnos->isEmpty() || m_tblAnnos->isEditing())
        return;
    const int year = m_tblAnnos->fieldByName(QStringLiteral("YEAR"))->asInteger();
    const QString folder = m_setup->yearFolder(companyCode(), year);
    if (QFileInfo(folder).isDir()) {
        if (Dialogs::message(MsgIcon::Question,
                             QStringLiteral(" *** ATENCION *** \rSeguro de Borrar Año y Directorio de Trabajo\r") +
                                 folder + QStringLiteral("\rEsto Borrará la información contable del Año"),
                             Ok | Cancel) != Ok)
            return;
    } else if (Dialogs::message(MsgIcon::Question, QStringLiteral("Seguro de Borrar Año Contable"), Ok | Cancel) !=
               Ok) {
        return;
    }
    // The deletion goes through m_setup and not through m_tblAnnos, so the table has to be
    // refreshed for the year to leave the screen.
    m_setup->deleteFiscalYear(companyCode(), year);
    m_tblAnnos->refresh();
}

// The base form may refuse first; then an unsaved year row and a year still being created each
// keep the window open. The last case can really happen, because the progress callback handles
// events during the creation. The year table is closed only when all three let the window go.
bool TfmEmpresas::FormClose()
{
    if (!TfmMaestroSimple::FormClose())
        return false;
    if (m_tblAnnos->isEditing()) {
        Dialogs::warning(QStringLiteral("Debe Guardar o cancelar las modificaciones"));
        return false;
    }
    if (m_creating) {
        Dialogs::warning(QStringLiteral("Debe esperar a que termine de crear el periodo"));
        return false;
    }
    m_tblAnnos->close();
    return true;
}

// A preview of the companies that is already open is brought forward instead of building a second
// report. Otherwise the new report is handed over by unique_ptr, so this window does not own it.
void TfmEmpresas::tbtImprimirClick()
{
    TfmMaestroSimple::tbtImprimirClick();
    if (ActivatePreviewIfOpen(QStringLiteral("Empresas")))
        return;
    PreviewAndKeep(std::make_unique<TrptEmpresas>());
}

} // namespace zav
