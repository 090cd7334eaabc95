/*
 * Lets the user choose a company, a year and a month, and turns that choice into the open session.
 * A company click fills the company fields of gParams and the year list; the year gives the
 * working folder MVTO<year> under the company's folder, and its first month gives the month list.
 * The text of m_pnlPath is not mere display: it is the folder StartSession opens. StartSession
 * checks the choice, takes the year, connects the folder and reads the year's parameters, in that
 * order. Callers must come in through exec(), which loads the lists before the dialog is shown.
 */
#include "frame/session/TfmIniSesion.h"
#include "frame/core/MoneyFields.h"
#include "frame/core/DocumentCodes.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/AdsAlias.h"
#include "frame/data/DataUtils.h"
#include "frame/data/FolderStructure.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TdmGlobal.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/session/TfmMain.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/Paths.h"
#include "platform/ui/FieldDisplay.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Appended to a path that was not found. StartSession takes its folder from the same label, so a
// marked path such as ".../MVTO2024**INEXISTENTE" is refused there as well.
const QString kMissing = QStringLiteral("**INEXISTENTE");

// The code is padded to six places, so "DEMO" gives "  DEMO - " and then the name. companyClick
// cuts the first six characters back out as the code, and FormShow finds the earlier company by
// comparing the whole text; a change of layout here must be followed in both.
QString companyEntry(const QString& code, const QString& name)
{
    return code.trimmed().rightJustified(6, QLatin1Char(' ')) + QStringLiteral(" - ") + name;
}

bool folderExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

void openIfClosed(data::Dataset& dataset)
{
    if (!dataset.active())
        OpenTableOrAbort(dataset);
}

// Telephones are stored as numbers. Zero stands for none and gives an empty text; format 'f'
// without decimals keeps long numbers whole, where the default format would turn 6012345678 into
// 6.01235e+09.
QString phoneText(const data::Field* field)
{
    const double value = field->asFloat();
    return value == 0.0 ? QString() : QString::number(value, 'f', 0);
}

} // namespace

TfmIniSesion::TfmIniSesion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmIniSesion"));
    setWindowTitle(QStringLiteral("Inicio de Sesión"));

    m_lbEmpresa = new QListWidget(this);
    m_lbEmpresa->setObjectName(QStringLiteral("lbEmpresa"));
    // A fixed-width font keeps the right-justified codes and the dashes after them in one column.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_lbEmpresa->setFont(fixed);
    m_cmbAnnos = new QComboBox(this);
    m_cmbAnnos->setObjectName(QStringLiteral("cmbAnnos"));
    m_cmbMes = new QComboBox(this);
    m_cmbMes->setObjectName(QStringLiteral("cmbMes"));
    m_pnlPath = new QLabel(this);
    m_pnlPath->setObjectName(QStringLiteral("pnlPath"));
    m_pnlPath->setFrameShape(QFrame::StyledPanel);
    m_lblSinEmpresas = new QLabel(this);
    m_lblSinEmpresas->setObjectName(QStringLiteral("lblSinEmpresas"));
    m_lblSinEmpresas->setWordWrap(true);
    m_lblSinEmpresas->hide();
    m_btnOk = new QPushButton(QStringLiteral("Aceptar"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btnCancel->setObjectName(QStringLiteral("BitBtn2"));
    m_btnCreaEmp = new QPushButton(QStringLiteral("Crear Empresa"), this);
    m_btnCreaEmp->setObjectName(QStringLiteral("btnCreaEmp"));
    m_btnCreaEmp->hide();

    auto* companies = new QGroupBox(QStringLiteral("EMPRESAS DISPONIBLES"), this);
    auto* companiesLayout = new QVBoxLayout(companies);
    companiesLayout->addWidget(m_lbEmpresa);
    companiesLayout->addWidget(m_lblSinEmpresas);
    auto* period = new QGroupBox(QStringLiteral("PERIODO CONTABLE"), this);
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(new QLabel(QStringLiteral("Año :"), period), 0, 0);
    periodLayout->addWidget(m_cmbAnnos, 0, 1);
    periodLayout->addWidget(new QLabel(QStringLiteral("Mes :"), period), 1, 0);
    periodLayout->addWidget(m_cmbMes, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnCreaEmp);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(companies);
    layout->addWidget(period);
    layout->addWidget(m_pnlPath);
    layout->addLayout(buttons);
    resize(520, 420);

    // The signal also comes when code clears the list or moves its row. m_filling silences it
    // then, because m_lbPaths may not yet match the list and companyClick would load a company
    // nobody chose.
    connect(m_lbEmpresa, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            companyClick(row);
    });
    // activated comes from the user's choice and not from setCurrentIndex, so code that sets the
    // year has to call yearChange itself.
    connect(m_cmbAnnos, qOverload<int>(&QComboBox::activated), this, [this](int) { yearChange(); });
    connect(m_cmbMes, qOverload<int>(&QComboBox::activated), this, [this](int) { m_btnOk->setEnabled(true); });
    // StartSession accepts the dialog itself when it succeeds; after a refusal the dialog stays
    // open for another choice.
    connect(m_btnOk, &QPushButton::clicked, this, [this]() { StartSession(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnCreaEmp, &QPushButton::clicked, this, &TfmIniSesion::btnCreaEmpClick);
}

TfmIniSesion::~TfmIniSesion() = default;

// FormShow runs before the dialog is visible. A SilentAbort from it, as when a table cannot be
// opened, counts as a cancelled log-in and no window appears.
int TfmIniSesion::exec()
{
    try {
        FormShow();
    } catch (const SilentAbort&) {
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

QString TfmIniSesion::globalFolder() const
{
    const QString path = dmGlobal ? dmGlobal->AdsGlobal()->path() : QString();
    return os::canonicalPath(path.isEmpty() ? gParams.InstallPath : path);
}

// Runs at each exec() and again after a company has been created, so it resets what an earlier
// pass left and builds the lists anew.
void TfmIniSesion::FormShow()
{
    m_btnCreaEmp->hide();
    m_firstMonths.clear();

    data::Table* users = dmGlobal->TblUsers();
    // Closed first so that the user's row is looked up in a newly opened table; FillCompanyList
    // then finds it open and uses it as it is.
    users->close();
    OpenTableOrAbort(*users);
    if (users->locate(QStringLiteral("USUARIO"), gParams.UserName)) {
        m_profile = users->fieldByName(QStringLiteral("GRUPO"))->asString();
        gParams.UserGroup = m_profile;
    }

    m_btnOk->setEnabled(false);
    FillCompanyList();

    // When gParams already holds a company, its entry is looked for and chosen again. Code and
    // name must both match the listed text; a company renamed or no longer granted gives -1 and
    // nothing is preselected.
    if (!QString(gParams.CompanyCode + gParams.CompanyName).isEmpty()) {
        const int row = [&]() {
            const QString entry = companyEntry(gParams.CompanyCode, gParams.CompanyName);
            for (int i = 0; i < m_lbEmpresa->count(); ++i)
                if (m_lbEmpresa->item(i)->text() == entry)
                    return i;
            return -1;
        }();
        if (row >= 0) {
            selectCompanyEntry(row);
            m_cmbAnnos->setCurrentIndex(m_cmbAnnos->findText(gParams.Year));
            yearChange();
            const int month = gParams.Month.toInt();
            // The month is restored by name and not by number, because a year that starts in April
            // has April, not January, as its first item. A month outside the range leaves the box
            // without a choice.
            if (month >= 1 && month <= kClosingMonth)
                selectPeriodByName(MonthNames.at(month - 1));
            else
                m_cmbMes->setCurrentIndex(-1);
        }
    }
    m_cmbMes->setEnabled(true);
}

// An ordinary user gets the companies named in the fields FAMILI1 to FAMILI6 of the user's row, in
// that order; OVERSEE gets every row of the company table. Each entry added to the list adds its
// folder to m_lbPaths, so one row number serves both and neither may grow alone.
void TfmIniSesion::FillCompanyList()
{
    m_filling = true;
    m_lbEmpresa->clear();
    m_lbPaths.clear();
    data::Table* companies = dmGlobal->tblEmpresa();
    openIfClosed(*companies);
    const QString global = globalFolder();

    if (gParams.UserName != kOversee) {
        m_btnCreaEmp->hide();
        data::Table* users = dmGlobal->TblUsers();
        openIfClosed(*users);
        if (users->locate(QStringLiteral("USUARIO"), gParams.UserName)) {
            QStringList codes;
            for (int i = 1; i <= 6; ++i)
                codes.append(users->fieldByName(QStringLiteral("FAMILI%1").arg(i))->asString().trimmed());
            for (const QString& code : codes) {
                // An empty slot, or a code whose company no longer exists, adds nothing to either
                // list, which keeps them in step. LocateCompany leaves the company table on the
                // found row, and the lines below read from it.
                if (code.isEmpty() || !LocateCompany(code))
                    continue;
                const QString stored = companies->fieldByName(QStringLiteral("CODI_EMPRE"))->asString();
                m_lbEmpresa->addItem(
                    companyEntry(stored, companies->fieldByName(QStringLiteral("EMPRESA"))->asString()));
                // The folder is named by the trimmed code: a stored "  DEMO" lies in
                // <global>/DEMO.
                m_lbPaths.append(QDir(global).filePath(stored.trimmed()));
            }
        }
    } else {
        // Offered while gFirstActivation holds, which StartUp::Run sets before the main window is
        // made.
        m_btnCreaEmp->setVisible(gFirstActivation);
        companies->refresh();
        for (companies->first(); !companies->eof(); companies->next()) {
            const QString stored = companies->fieldByName(QStringLiteral("CODI_EMPRE"))->asString();
            m_lbEmpresa->addItem(companyEntry(stored, companies->fieldByName(QStringLiteral("EMPRESA"))->asString()));
            m_lbPaths.append(QDir(global).filePath(stored.trimmed()));
        }
    }
    // Cleared while m_filling is still set, so no company is loaded until one is chosen.
    m_lbEmpresa->setCurrentRow(-1);
    m_filling = false;
    // A user who may open no company is told why the list is empty and
    // whom to ask, rather than left before an empty list. OVERSEE is the
    // one who makes companies: an installation's first log-in meets an empty
    // list, and is told how to make the first one.
    m_lblSinEmpresas->setVisible(m_lbEmpresa->count() == 0);
    if (gParams.UserName != kOversee)
        m_lblSinEmpresas->setText(
            QStringLiteral("El usuario %1 no tiene empresas asignadas y no puede abrir ninguna. Pida al "
                           "administrador del sistema que le asigne las empresas en Seguridad > Usuarios.")
                .arg(gParams.UserName.trimmed()));
    else if (gFirstActivation)
        m_lblSinEmpresas->setText(
            QStringLiteral("Aún no hay empresas. Cree la primera con \"Crear Empresa\" y, en ella, su año fiscal; "
                           "luego elíjala aquí."));
    else
        m_lblSinEmpresas->setText(QStringLiteral("Aún no hay empresas. Créelas en Herramientas > Definición Empresas, "
                                                 "con su año fiscal."));
}

// Codes may be stored bare or right-justified to six places, so both forms are tried: "12" first,
// then "    12". On success the company table stands on the row found, and callers read its fields
// from there.
bool TfmIniSesion::LocateCompany(const QString& code)
{
    data::Table* companies = dmGlobal->tblEmpresa();
    openIfClosed(*companies);
    return companies->locate(QStringLiteral("CODI_EMPRE"), code.trimmed()) ||
           companies->locate(QStringLiteral("CODI_EMPRE"), code.trimmed().rightJustified(6, QLatin1Char(' ')));
}

// The signal is silenced and companyClick called directly, so the company loads exactly once, even
// when the row was already current and the list would have sent no signal.
void TfmIniSesion::selectCompanyEntry(int row)
{
    m_filling = true;
    m_lbEmpresa->setCurrentRow(row);
    m_filling = false;
    companyClick(row);
}

void TfmIniSesion::companyClick(int row)
{
    m_cmbMes->setCurrentIndex(-1);
    m_cmbAnnos->setCurrentIndex(-1);
    m_cmbMes->setEnabled(false);
    if (m_lbEmpresa->count() == 0) {
        m_btnOk->setEnabled(false);
        return;
    }
    // A row outside the list, such as the -1 of a lost selection, falls back to the first company;
    // m_filling keeps this correction from calling the method again.
    if (row < 0 || row >= m_lbEmpresa->count()) {
        row = 0;
        m_filling = true;
        m_lbEmpresa->setCurrentRow(0);
        m_filling = false;
    }
    const QString folder = m_lbPaths.value(row);
    const QString code = m_lbEmpresa->item(row)->text().left(6);
    if (folderExists(folder)) {
        m_pnlPath->setText(folder);
        // Enabled before the parameters are loaded, because yearChange, reached through
        // LoadCompanyParameters, may turn it off again when the year's folder is missing.
        m_btnOk->setEnabled(true);
        LoadCompanyParameters(code);
    } else {
        m_pnlPath->setText(folder + kMissing);
        m_btnOk->setEnabled(false);
        m_cmbAnnos->clear();
        m_cmbMes->clear();
        m_firstMonths.clear();
    }
    gParams.CompanyFolder = m_pnlPath->text();
}

// Copies the company's data into gParams as soon as the company is clicked, before any session
// starts, then lists its years and proposes the current one. A code that is not found leaves the
// year list empty and gParams as it was.
void TfmIniSesion::LoadCompanyParameters(const QString& code)
{
    m_cmbAnnos->clear();
    m_firstMonths.clear();
    const int thisYear = QDate::currentDate().year();

    data::Table* companies = dmGlobal->tblEmpresa();
    if (!LocateCompany(code))
        return;
    data::Table* years = dmGlobal->TblAnnos();
    openIfClosed(*years);

    auto text = [&](const char* name) { return companies->fieldByName(QString::fromLatin1(name))->asString(); };
    gParams.CompanyName = text("EMPRESA");
    gParams.CompanyNit = text("NITEMPR");
    gParams.CompanyAddress1 = text("DIRECC1");
    gParams.CompanyAddress2 = text("DIRECC2");
    gParams.CompanyCity = text("CIUDAD");
    gParams.CompanyCountry = text("PAIS");
    gParams.CompanyPhone1 = phoneText(companies->fieldByName(QStringLiteral("TELEFONO1")));
    gParams.CompanyPhone2 = phoneText(companies->fieldByName(QStringLiteral("TELEFONO2")));
    gParams.CompanyFax = phoneText(companies->fieldByName(QStringLiteral("TELFAX")));
    gParams.CompanyEmail = text("EMAIL");
    gParams.CompanyWebPage = text("WEBPAGE");
    gParams.CompanyType = text("DMONPRI");
    // Must be set before yearChange below: BuildMonthList looks up the user's period flags by this
    // code.
    gParams.CompanyCode = code;

    years->refresh();
    years->first();
    gParams.FirstYear = years->eof() ? QString() : years->fieldByName(QStringLiteral("YEAR"))->asString();
    for (; !years->eof(); years->next()) {
        m_cmbAnnos->addItem(years->fieldByName(QStringLiteral("YEAR"))->asString());
        // One first month for each year item, in the same order; BuildMonthList picks it by the
        // index of the chosen year.
        m_firstMonths.append(years->fieldByName(QStringLiteral("MESINI"))->asInteger());
    }
    // A company without the current year gets index -1. yearChange then marks the path as missing
    // and turns Aceptar off until the user picks a year.
    m_cmbAnnos->setCurrentIndex(m_cmbAnnos->findText(QString::number(thisYear)));
    yearChange();
    // The month proposed by BuildMonthList stands only while gParams.Month is empty. Once a month
    // is recorded, the box is left without a choice, for FormShow to restore or the user to pick.
    if (m_cmbAnnos->currentIndex() < 0)
        m_cmbMes->setCurrentIndex(-1);
    else if (!gParams.Month.isEmpty())
        m_cmbMes->setCurrentIndex(-1);
    else {
        m_cmbMes->setEnabled(true);
        BuildMonthList();
    }
}

// Forms the working folder from the company's folder and the year, as <global>/DEMO/MVTO2024, and
// puts it in m_pnlPath for StartSession. gParams.Year changes only when that folder exists.
void TfmIniSesion::yearChange()
{
    const int row = m_lbEmpresa->currentRow();
    const QString companyFolder = m_lbPaths.value(row);
    const QString folder = QDir(companyFolder).filePath(QStringLiteral("MVTO") + m_cmbAnnos->currentText());
    // The index is tested too: with no year chosen the name is a bare "MVTO", which must not pass
    // as a year's folder even if it exists.
    if (m_cmbAnnos->currentIndex() >= 0 && folderExists(folder)) {
        gParams.Year = m_cmbAnnos->currentText();
        m_pnlPath->setText(folder);
        m_btnOk->setEnabled(true);
        BuildMonthList();
    } else {
        m_pnlPath->setText(folder + kMissing);
        m_btnOk->setEnabled(false);
        m_cmbMes->clear();
    }
}

// Lists the months from the year's first one up to the closing period and reads the user's flags
// for that year. It depends on the chosen year, m_firstMonths and gParams.CompanyCode being set
// already.
void TfmIniSesion::BuildMonthList()
{
    m_cmbMes->clear();
    m_defaultFlags.clear();
    const int thisMonth = QDate::currentDate().month();
    // A first month outside 1..12 would list nothing but garbage: the year
    // then starts in January.
    int first = m_firstMonths.value(m_cmbAnnos->currentIndex(), 1);
    if (first < 1 || first > 12)
        first = 1;
    for (int m = first; m <= kClosingMonth; ++m) {
        m_cmbMes->addItem(MonthNames.at(m - 1));
        m_defaultFlags.append(QLatin1Char('0'));
    }
    m_cmbMes->setEnabled(true);
    // Item 0 is the first month, so the index is shifted by it: with April first, June gives 6 - 4
    // = 2. A current month earlier than the first one proposes item 0.
    m_cmbMes->setCurrentIndex(thisMonth >= first ? thisMonth - first : 0);

    // Emptied before the search, since a user with no row for this company and year must end with
    // empty flags, which PeriodAllowed takes as no restriction, and not with those of the previous
    // choice.
    m_periodFlags.clear();
    if (!m_tblPerfiles) {
        m_tblPerfiles = std::make_unique<data::Table>(dmGlobal->AdsGlobal());
        m_tblPerfiles->setName(QStringLiteral("tblPerfiles"));
        m_tblPerfiles->setTableName(QStringLiteral("ZAVMESES.DBF"));
        m_tblPerfiles->setIndexName(QStringLiteral("USUARIO"));
    }
    openIfClosed(*m_tblPerfiles);
    // The table stays open between calls; the refresh comes before the search so that the flags
    // are looked up in current rows.
    m_tblPerfiles->refresh();
    if (m_tblPerfiles->locate(
            QStringLiteral("USUARIO;YEAR;CODI_EMPRE"),
            QVariantList{gParams.UserName, m_cmbAnnos->currentText().toInt(), gParams.CompanyCode.trimmed()}))
        m_periodFlags = m_tblPerfiles->fieldByName(QStringLiteral("PERFIL"))->asString();
}

// A month the list lacks, such as one before the year's first month, gives -1 and leaves nothing
// chosen.
void TfmIniSesion::selectPeriodByName(const QString& name)
{
    m_cmbMes->setCurrentIndex(m_cmbMes->findText(name));
}

// A common month runs from its first to its last day: 2024 with "02" gives 1 to 29 February. The
// closing period is the single day 31 December, and so is a text that is no valid month, since
// toInt() turns what it cannot read into 0.
void TfmIniSesion::PeriodDates(int year, const QString& month, QDate& start, QDate& end)
{
    const int m = month.toInt();
    if (m == kClosingMonth || m < 1 || m > kClosingMonth) {
        start = QDate(year, 12, 31);
        end = start;
        return;
    }
    start = QDate(year, m, 1);
    int last = 31;
    if (m == 4 || m == 6 || m == 9 || m == 11)
        last = 30;
    else if (m == 2)
        last = IsLeapYear(year) ? 29 : 28;
    end = QDate(year, m, last);
}

// The position counts from 1 along the month list, not along the calendar: in a year listed from
// April, May is position 2. '0' opens a period and another character denies it, so flags "001"
// refuse the third item. OVERSEE is not restricted.
bool TfmIniSesion::PeriodAllowed(const QString& userName, const QString& flags, int position)
{
    if (userName == kOversee || flags.isEmpty())
        return true;
    // The stored flags lose trailing blanks; a period past their end has no
    // flag and stays open, as with no row at all.
    if (position < 1 || position > flags.size())
        return true;
    return flags.at(position - 1) == QLatin1Char('0');
}

// Needs the year taken and the work folder connected, because it asks SessionUse for the closing
// state and opens TBLPARFT through the local connection. Failures to open or read a table come
// back as false, for StartSession to report; gParams may be partly filled by then.
bool TfmIniSesion::LoadYearParameters()
{
    try {
        data::Table* years = dmGlobal->TblAnnos();
        openIfClosed(*years);
        years->first();
        if (!years->locate(QStringLiteral("YEAR"), gParams.Year.toInt()))
            return false;
        auto text = [&](const char* name) { return years->fieldByName(QString::fromLatin1(name))->asString(); };
        gParams.PrimaryCurrencyCode = text("CMONPRI");
        gParams.PrimaryCurrencySymbol = text("SMONPRI");
        gParams.PrimaryCurrencyName = text("DMONPRI");
        gParams.SecondaryCurrencyCode = text("CMONSEC");
        gParams.SecondaryCurrencySymbol = text("SMONSEC");
        gParams.SecondaryCurrencyName = text("DMONSEC");
        gParams.ValueDecimals = years->fieldByName(QStringLiteral("DECVLR"))->asInteger();
        gParams.QuantityDecimals = years->fieldByName(QStringLiteral("DECQTTY"))->asInteger();
        gParams.ForeignDecimals = years->fieldByName(QStringLiteral("DECMONS"))->asInteger();
        gParams.FirstMonth = years->fieldByName(QStringLiteral("MESINI"))->asInteger();
        gParams.YearClosed = years->fieldByName(QStringLiteral("A_CIERRE"))->asBoolean();
        // The year's own closing voucher says whether it is closed; the flag
        // follows it and may not have yet (a closing or reversal ended
        // between its two writes while others are in the year).
        if (const auto closed = dmGlobal->SessionUse()->yearClosed())
            gParams.YearClosed = *closed;

        // The number comes from the month's name and not from its place in the list: in a year
        // listed from April, May is item 1 but becomes "05". A name that is not a month ends the
        // load.
        const QString period = m_cmbMes->currentText();
        const int index = MonthNames.indexOf(period);
        if (index < 0)
            return false;
        gParams.Month = QString::number(index + 1).rightJustified(2, QLatin1Char('0'));
        gParams.Year = m_cmbAnnos->currentText();
        PeriodDates(gParams.Year.toInt(), gParams.Month, gParams.PeriodStart, gParams.PeriodEnd);
        // The cut dates start out equal to the limits of the period.
        gParams.CutStartDate = gParams.PeriodStart;
        gParams.CutOffDate = gParams.PeriodEnd;

        data::Table sources(dmGlobal->AdsLocal());
        sources.setName(QStringLiteral("tblParft"));
        sources.setTableName(QStringLiteral("TBLPARFT.DBF"));
        sources.setIndexName(QStringLiteral("CDGOFTE"));
        sources.open();
        // Both numberings come from one table, and the second search moves it off the first row,
        // so each value is read right after its own search. A missing row gives 0 and does not
        // stop the session.
        gParams.OrdersNumbering = sources.locate(QStringLiteral("CDGOFTE"), QStringLiteral("21"))
                                      ? sources.fieldByName(QStringLiteral("CONSDEF"))->asInteger()
                                      : 0;
        gParams.PurchaseOrdersNumbering = sources.locate(QStringLiteral("CDGOFTE"), QStringLiteral("22"))
                                              ? sources.fieldByName(QStringLiteral("CONSDEF"))->asInteger()
                                              : 0;
        sources.close();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError&) {
        return false;
    }
}

// Builds the number formats from the symbols and decimals in gParams: symbol "$" with 2 decimals
// gives "$###,##0.00". It also hands the display and calendar rules to the controls and has the
// main window enable its session menus when that hook is set.
void TfmIniSesion::computeFormats()
{
    gParams.ValueFormat = gParams.PrimaryCurrencySymbol.trimmed() + QStringLiteral("###,##0.") +
                          QString(gParams.ValueDecimals, QLatin1Char('0'));
    gParams.ForeignFormat = gParams.SecondaryCurrencySymbol.trimmed() + QStringLiteral("###,##0.") +
                            QString(gParams.ForeignDecimals, QLatin1Char('0'));
    gParams.QuantityFormat = QStringLiteral("###,##0.") + QString(gParams.QuantityDecimals, QLatin1Char('0'));
    // Amounts on screen take the company's symbol and decimals, as printed.
    ui::FieldDisplay::setCurrencyFormat(gParams.ValueFormat);
    ui::FieldDisplay::setMoneyFieldRule(&IsMoneyField);
    // An empty date's calendar opens on the working date: today inside the
    // session's period, else the period's first day.
    ui::DateEdit::setCalendarStart([] {
        // Nothing is captured: gParams is read at each call, so the rule follows later sessions.
        // With February 2024 open and today in March, the calendar opens on 1 February.
        const QDate today = QDate::currentDate();
        return today >= gParams.PeriodStart && today <= gParams.PeriodEnd ? today : gParams.PeriodStart;
    });
    TfmMain* main = TfmMain::instance();
    if (main && main->sessionHooks().enableSessionMenus)
        main->sessionHooks().enableSessionMenus();
}

// The tests run from the cheapest to the one with an effect: enterYear is itself a condition and
// takes hold of the year, so it is reached only when period, folder and permission have passed.
bool TfmIniSesion::StartSession()
{
    bool started = false;
    bool yearHeldBefore = false;
    const QString folder = m_pnlPath->text();
    if (m_cmbMes->currentText().isEmpty() || m_cmbAnnos->currentText().isEmpty()) {
        Dialogs::warning(QStringLiteral("Debe Seleccionar Período Contable"));
    } else if (!folderExists(folder)) {
        Dialogs::error(QStringLiteral("RUTA DE TRABAJO \r") + folder + QStringLiteral("\r") +
                       QStringLiteral(" INEXISTENTE"));
    } else if (!PeriodAllowed(gParams.UserName, m_periodFlags, m_cmbMes->currentIndex() + 1)) {
        // Refused before anything is switched: a denied period leaves the
        // open session (folder, connection, record) as it was.
        Dialogs::warning(QStringLiteral("Acceso denegado, consulte al administrador del sistema"));
    } else if (enterYear(folder, yearHeldBefore)) {
        try {
            // A failed alias is thrown as a DataError so that it ends in the same message and the
            // same release of the year as a failed connection.
            if (!WriteAdsAlias(QStringLiteral("ZavrinoTablas"), folder))
                throw data::DataError(QStringLiteral("No se pudo escribir el alias ZavrinoTablas"));
            gParams.WorkPath = folder;
            dmGlobal->ConnectWorkFolder(folder);
            // Comes after ConnectWorkFolder, since part of the parameters is read from the tables
            // of the folder just connected.
            if (!LoadYearParameters()) {
                Dialogs::error(QStringLiteral("Error En Parámetros del Año seleccionado"));
            } else {
                if (TfmMain* main = TfmMain::instance())
                    main->showSession(gParams.CompanyName, gParams.Year, m_cmbMes->currentText(), gParams.UserName,
                                      folder);
                gParams.MonthAccessAllowed = true;
                started = true;
            }
        } catch (const data::DataError& e) {
            Dialogs::error(QStringLiteral("Error Inesperado Mientras se Conectaba el Alias de Trabajo ") + e.message());
        }
        // A session that did not start is in no year, unless the year was
        // already the open session's.
        if (!started && !yearHeldBefore)
            dmGlobal->SessionUse()->release();
    }
    // Runs after refused attempts too, working from whatever gParams then holds, and before
    // accept(), so formats and menus are ready when exec() returns.
    computeFormats();
    if (started)
        accept();
    return started;
}

bool TfmIniSesion::enterYear(const QString& folder, bool& heldBefore)
{
    SessionYearUse* use = dmGlobal->SessionUse();
    // Asked before take(), which changes what is held. StartSession uses the answer after a
    // failure, to keep a year the open session was already in and release one taken just now.
    heldBefore = use->holdsFolder(folder);
    try {
        // Entered before anything is switched: a year someone holds
        // exclusively (being deleted or closed) refuses the session and
        // leaves the choice, and the open session, as they were.
        use->setUserName(gParams.UserName);
        use->take(gParams.CompanyCode, m_cmbAnnos->currentText().toInt());
        // A field stored otherwise than the dictionary says stays as it is;
        // the session records it and the log keeps it for whoever looks
        // after the installation.
        gParams.StructureMismatches = use->structureMismatches();
        for (const QString& mismatch : gParams.StructureMismatches)
            qWarning("Sesión: campo guardado distinto del diccionario: %s", qUtf8Printable(mismatch));
        // Emptied first, so repairs noted for a year entered earlier do not pass for this one's.
        gParams.YearRecordRepairs.clear();
        NoteYearRecordRepairs(use->recordRepairs());
        return true;
    } catch (const data::LockError& e) {
        Dialogs::warning(e.message());
    } catch (const StructureError& e) {
        // The year lacks what the program needs: no session on it.
        Dialogs::error(e.message());
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Inesperado Mientras se Conectaba el Alias de Trabajo ") + e.message());
    }
    return false;
}

void TfmIniSesion::btnCreaEmpClick()
{
    gParams.OptionLevel = QLatin1Char('0');
    // A QPointer, because the window may delete itself while it is shown; the pointer then becomes
    // null and the delete at the end does nothing.
    QPointer<QWidget> window = CreateWindowOfClass(QStringLiteral("TfmEmpresas"), this);
    if (!window)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        dialog->exec();
    } else {
        // A plain window shown modally: wait until it closes.
        window->setWindowFlags(Qt::Window);
        window->setWindowModality(Qt::ApplicationModal);
        // The loop below ends on destroyed, not on closing: without deletion on close it would
        // keep waiting after the window had gone from the screen.
        window->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop loop;
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        loop.exec();
    }
    delete window.data();
    // Rebuilds the lists so that a company just created can be chosen at once.
    FormShow();
}

} // namespace zav
