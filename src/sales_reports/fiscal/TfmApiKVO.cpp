/*
 * Opens the fiscal store named in the configuration file and runs the shift close, the day close
 * and the daily report on it. LoadFiscalSettings comes first, as it fills the settings, the
 * connection and the memory that the other operations use. The day close and the report share this
 * one dialog: each shows its own panel and waits in exec, while the button's handler checks the
 * date, keeps it in m_chosen and accepts. Once exec returns Accepted, the waiting method works
 * with m_chosen.
 */
#include "sales_reports/fiscal/TfmApiKVO.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/ProgramData.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/os/InstallConfig.h"
#include "frame/core/HourglassCursor.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/fiscal/TrptComDiaKVO.h"
#include "sales_reports/rules/FiscalMemory.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kNotInitialised =
    QString::fromUtf8("No ha sido ejecutada la opción de inicialización de archivos fiscales");

// Hands back two things: the panel as the result and the date edit through the reference to the
// caller's pointer. The panel is not yet in the owner's layout, which lets the constructor append
// buttons to its row first.
QWidget* datePanel(QWidget* owner, const char* name, const QString& caption, ui::DateEdit*& edit,
                   const char* editName)
{
    auto* panel = new QWidget(owner);
    panel->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(caption, panel));
    edit = new ui::DateEdit(panel);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setAllowEmpty(false);
    row->addWidget(edit);
    return panel;
}

QPushButton* button(QWidget* owner, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in a date field
    // could then press one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfmApiKVO::TfmApiKVO(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmApiKVO"));
    auto* layout = new QVBoxLayout(this);
    pnlCierre = datePanel(this, "pnlCierre", QStringLiteral("Fecha Cierre :"), dClose, "dClose");
    btnProcesar = button(pnlCierre, "btnProcesar", QStringLiteral("Procesar Cierre"));
    btnSalir = button(pnlCierre, "btnSalir", QStringLiteral("&Salir"));
    pnlCierre->layout()->addWidget(btnProcesar);
    pnlCierre->layout()->addWidget(btnSalir);
    pnlInforme = datePanel(this, "pnlInforme", QStringLiteral("Fecha Informe :"), dInforme, "dInforme");
    btnInforme = button(pnlInforme, "btnInforme", QStringLiteral("Generar Informe"));
    pnlInforme->layout()->addWidget(btnInforme);
    layout->addWidget(pnlCierre);
    layout->addWidget(pnlInforme);
    connect(btnProcesar, &QPushButton::clicked, this, [this] { ProcesarClick(); });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnInforme, &QPushButton::clicked, this, [this] { InformeClick(); });
}

TfmApiKVO::~TfmApiKVO() = default;

QString TfmApiKVO::ConfigFolder()
{
    return gParams.InstallPath;
}

QString TfmApiKVO::configPath() const
{
    return fiscal::ConfigFile(ConfigFolder());
}

int TfmApiKVO::LoadFiscalSettings()
{
    ParametrosKVO record;
    return LoadFiscalSettings(record);
}

// Returns 0 when ready, 13 when the store opened although the configuration file is missing, and
// 23 when the file cannot be read or the store cannot be opened. After 23 there is no memory left,
// not even one from an earlier load. The caller's record stays untouched if the file is
// unreadable, but is already filled if only the store fails.
int TfmApiKVO::LoadFiscalSettings(ParametrosKVO& record)
{
    // The memory goes before the connection it was built on.
    m_memory.reset();
    m_fiscal.reset();
    const QString path = configPath();
    const bool missing = !QFileInfo::exists(path);
    if (missing)
        Dialogs::error(QString::fromUtf8("Archivo de Configuración Inexistente"));
    const os::IniFile ini(path);
    if (!ini.isReadable()) {
        Dialogs::error(QStringLiteral("Error al abrir archivo fiscal"));
        return 23;
    }
    os::InstallConfig config = os::InstallConfig::read();
    // An empty install path is replaced by the configuration folder before the settings are read
    // with it.
    if (config.installPath().isEmpty())
        config.setInstallPath(ConfigFolder());
    record = fiscal::ReadSettings(ini, config, QDate::currentDate());
    m_settings = record;
    gParametrosKVO = record;
    data::Connection* year = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    try {
        // Thrown to reach the handler below, so a missing year ends like a store that fails to
        // open: one message and 23.
        if (!year)
            throw data::DataError(QStringLiteral("No hay una empresa abierta"));
        auto connection = std::make_unique<data::Connection>();
        connection->setConnectPath(record.FiscalDirectory);
        FiscalMemory::BringUp(*connection, ProgramDataDir());
        // The connection becomes a member only after BringUp succeeds. The memory is built on the
        // member, so this move has to come before it; should that step throw, the handler clears
        // the connection again.
        m_fiscal = std::move(connection);
        m_memory = std::make_unique<FiscalMemory>(*m_fiscal, *year, m_settings, fiscal::ReadMaps(ini));
    } catch (const data::DataError& e) {
        m_fiscal.reset();
        Dialogs::error(QString::fromUtf8("Error Abriendo archivos de información fiscal\r") + e.message());
        return 23;
    }
    return missing ? 13 : 0;
}

int TfmApiKVO::EnsureFiscalFilesReady()
{
    if (Initialised())
        return 0;
    Dialogs::warning(kNotInitialised);
    return 6;
}

FiscalMemory* TfmApiKVO::Memory()
{
    // The maps are read again from the file at each call, so a change to them applies without a
    // new load. The other settings stay as last loaded. The result is null before a successful
    // load.
    if (m_memory)
        m_memory->setMaps(fiscal::ReadMaps(os::IniFile(configPath())));
    return m_memory.get();
}

void TfmApiKVO::CloseFiscalShift()
{
    // Has to stay ahead of the work below, because Memory() can return null.
    if (EnsureFiscalFilesReady() != 0)
        return;
    try {
        HourglassCursor wait;
        Memory()->CloseShift();
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Incovenientes al efectuar cierre parcial\r") + e.message());
    }
}

void TfmApiKVO::CloseFiscalDay()
{
    if (EnsureFiscalFilesReady() != 0)
        return;
    setWindowTitle(QString::fromUtf8("Cierre Diario K.V.O."));
    pnlCierre->show();
    pnlInforme->hide();
    dClose->setDate(QDate::currentDate());
    // Closing the dialog in any way other than an accepted date ends here, and no day is closed.
    if (exec() != QDialog::Accepted)
        return;
    try {
        HourglassCursor wait;
        Memory()->CloseDay(m_chosen, QDateTime::currentDateTime());
    } catch (const RuleError& e) {
        // One RuleError can hold several messages; they are shown one after another, each with its
        // own icon.
        for (const RuleMessage& m : e.messages())
            Dialogs::message(m.icon, m.text);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se puede abrir origen de datos\r") + e.message());
    }
}

void TfmApiKVO::ProcesarClick()
{
    // A typed text that the edit does not accept leaves the dialog open and m_chosen unchanged.
    if (!dClose->acceptTyped())
        return;
    const QDate date = dClose->date();
    bool any = false;
    try {
        // The validity test comes first, so an invalid date is not looked up and gets the same
        // warning as a date without shifts.
        any = date.isValid() && m_memory->HasShiftsOn(date);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se puede abrir origen de datos\r") + e.message());
        return;
    }
    if (!any) {
        Dialogs::warning(QStringLiteral("No existen facturas para la fecha dada"));
        return;
    }
    // Set only together with accept(), so the waiting method does not see a date that failed the
    // checks.
    m_chosen = date;
    accept();
}

void TfmApiKVO::PrintDailyFiscalReport()
{
    if (EnsureFiscalFilesReady() != 0)
        return;
    setWindowTitle(QStringLiteral("Comprobante de Informe Diario"));
    pnlCierre->hide();
    pnlInforme->show();
    dInforme->setDate(QDate::currentDate());
    if (exec() != QDialog::Accepted)
        return;
    // The rates come fresh from the file, while the settings and the fiscal directory are those of
    // the last load. Run takes over ownership of the report.
    auto report = std::make_unique<TrptComDiaKVO>(m_settings, fiscal::ReadMaps(os::IniFile(configPath())).rates,
                                                  m_chosen, m_settings.FiscalDirectory);
    GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir el reporte"), false);
}

void TfmApiKVO::InformeClick()
{
    if (!dInforme->acceptTyped())
        return;
    const QDate date = dInforme->date();
    bool any = false;
    try {
        // Unlike ProcesarClick, this looks for a close on the date and not for shifts, so a day
        // that has shifts but no close is refused.
        any = date.isValid() && m_memory->HasCloseOn(date);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se puede abrir origen de datos\r") + e.message());
        return;
    }
    if (!any) {
        Dialogs::warning(QStringLiteral("No existe cierre para la fecha dada"));
        return;
    }
    m_chosen = date;
    accept();
}

} // namespace zav
