#pragma once
// The fiscal engine of fiscal invoicing: a small modal window that is also
// the engine object. Each fiscal invoice window owns one while it is open;
// the main menu's fiscal commands make one for a single command (by name:
// LoadFiscalSettings, CloseFiscalShift, CloseFiscalDay,
// PrintDailyFiscalReport, and the settings as the properties PATH_KVO,
// MAQUINA, PREFIJO, F_INICIAL, F_FINAL, AUTORIZ, F_AUTORI).
//
// It reads KVO_CFG.INI of the installation folder, opens the fiscal memory
// (sales_reports/rules/FiscalMemory) and runs its closes; the window shows
// the date of a daily close (panel pnlCierre) or of the daily report
// (pnlInforme).
#include "sales_reports/rules/FiscalSettings.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace zav::data {
class Connection;
}

namespace zav::ui {
class DateEdit;
}

namespace zav {

class FiscalMemory;

class TfmApiKVO : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString PATH_KVO READ fiscalDirectory)
    Q_PROPERTY(QString MAQUINA READ machine)
    Q_PROPERTY(QString PREFIJO READ prefix)
    Q_PROPERTY(double F_INICIAL READ firstNumber)
    Q_PROPERTY(double F_FINAL READ lastNumber)
    Q_PROPERTY(QString AUTORIZ READ authorisation)
    Q_PROPERTY(QDate F_AUTORI READ authorisationDate)
public:
    explicit TfmApiKVO(QWidget* owner = nullptr);
    ~TfmApiKVO() override;

    // Reads the configuration into record and gParametrosKVO and opens the
    // fiscal memory: 0 ready, 13 the configuration file is missing (its
    // defaults apply), 23 the file or the fiscal memory could not be opened.
    int LoadFiscalSettings(ParametrosKVO& record);
    Q_INVOKABLE int LoadFiscalSettings();
    // 0 when the memory is open; else told, 6.
    Q_INVOKABLE int EnsureFiscalFilesReady();
    // "Parcial": the next invoice opens a new shift.
    Q_INVOKABLE void CloseFiscalShift();
    // "Diario": the day of a chosen date closed.
    Q_INVOKABLE void CloseFiscalDay();
    // The daily report of a chosen date.
    Q_INVOKABLE void PrintDailyFiscalReport();

    bool Initialised() const { return m_memory != nullptr; }
    // The open fiscal memory, its maps read again from the configuration;
    // nullptr before LoadFiscalSettings succeeded.
    FiscalMemory* Memory();
    const ParametrosKVO& Settings() const { return m_settings; }
    // Where KVO_CFG.INI is looked for: the installation folder.
    static QString ConfigFolder();

    QString fiscalDirectory() const { return m_settings.FiscalDirectory; }
    QString machine() const { return m_settings.MachineId; }
    QString prefix() const { return m_settings.FiscalPrefix; }
    double firstNumber() const { return m_settings.FirstAuthorisedNumber; }
    double lastNumber() const { return m_settings.LastAuthorisedNumber; }
    QString authorisation() const { return m_settings.AuthorisationNumber; }
    QDate authorisationDate() const { return m_settings.AuthorisationDate; }

    // --- Components ---------------------------------------------------------------
    QWidget* pnlCierre = nullptr;
    ui::DateEdit* dClose = nullptr;
    QPushButton* btnProcesar = nullptr;
    QPushButton* btnSalir = nullptr;
    QWidget* pnlInforme = nullptr;
    ui::DateEdit* dInforme = nullptr;
    QPushButton* btnInforme = nullptr;

private:
    void ProcesarClick();
    void InformeClick();
    QString configPath() const;

    ParametrosKVO m_settings;
    std::unique_ptr<data::Connection> m_fiscal;
    std::unique_ptr<FiscalMemory> m_memory;
    QDate m_chosen;
};

} // namespace zav
