#pragma once
// Companies and fiscal years on disk: a company's folder under the
// installation folder, a year's folder under it ("MVTO" + year) with every
// company-year table of the dictionary and the document sources the program
// itself relies on, and their deletion. Free of widgets: the companies window,
// the installer's demo and the test installations all go through here.
//
// Messages are the ones the companies window shows, through the dialogs
// service; the questions asked before a delete stay in the window.
//
// A delete removes the data first and the company or year row only when that
// succeeded, so a half-deleted year keeps its row and can be deleted again,
// instead of leaving a folder that "Periodo Contable ya Existe" refuses
// forever. A year is deleted only while nobody else works in it (the
// exclusive use of its folder).
#include <QString>
#include <QVariantHash>
#include <functional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav {

class SessionYearUse;

// A new fiscal year's row of ZavEjerc.
struct FiscalYearDef
{
    QString companyCode;
    int year = 2000;
    int firstMonth = 1;
    QString primaryCode;
    QString primaryName;
    QString primarySymbol;
    QString secondaryCode;
    QString secondaryName;
    QString secondarySymbol;
    int quantityDecimals = 2;
    int valueDecimals = 2;
    int foreignDecimals = 2;
};

class FiscalYearSetup
{
public:
    enum class TablesResult
    {
        Created,           // every table and the sources
        CreatedWithErrors, // some table could not be created; the rest stands
        Stopped,           // the walk stopped on an error; no sources seeded
    };

    // global: the connection of the installation folder (global tables and
    // the dictionary). userName is stamped on the seeded sources.
    FiscalYearSetup(data::Connection& global, const QString& userName);

    QString globalFolder() const;
    QString companyFolder(const QString& companyCode) const;
    QString yearFolder(const QString& companyCode, int year) const;
    static QString yearFolderName(int year); // "MVTO2006"

    // Progress of the table creation: percent done and the table just made.
    using Progress = std::function<void(int percent, const QString& table)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The session this process works in, when there is one: its own use of
    // a year is no other user, so deleting the year it is in takes its lock
    // exclusively instead of being refused by it, and gives the year back
    // once the year is gone.
    void setSessionUse(SessionYearUse* session) { m_session = session; }

    // --- Companies -----------------------------------------------------------
    // Creates the company's folder; an existing one is emptied first when
    // overwrite is true and kept as it is otherwise. False, with "Error Al
    // Crear Directorio " + folder shown, when it cannot be made.
    bool createCompanyFolder(const QString& companyCode, bool overwrite);
    // The whole of a new company: its folder (an existing one is kept) and
    // its zavempre row (fields by name; CODI_EMPRE is required).
    bool addCompany(const QVariantHash& fields);
    // Refused while the company has fiscal years; otherwise deletes its
    // folder and then its row. False, with the reason shown, when refused or
    // when the folder could not be removed (the row then stays).
    bool deleteCompany(const QString& companyCode);

    // --- Fiscal years ----------------------------------------------------------
    // Before the year row is saved: refuses an existing folder ("Periodo
    // Contable ya Existe \r" + folder), checks that the dictionary can be
    // read ("Error Apertura Tabla de Estructuras") and creates the folder
    // ("Error Al Crear Directorio \r" + folder). False leaves nothing behind.
    bool prepareYearFolder(const QString& companyCode, int year);
    // After the year row is saved: every dictionary table in the year's
    // folder, then the reserved sources and their counters.
    TablesResult createYearTables(const QString& companyCode, int year);
    // The whole of a new year: folder, ZavEjerc row, tables and sources.
    // False when refused or when nothing could be saved; a year whose tables
    // came with errors is kept and counts as created.
    bool addFiscalYear(const FiscalYearDef& def);
    // Deletes the year's folder and then its row; refused, with everything
    // left in place, while another session is in the year.
    bool deleteFiscalYear(const QString& companyCode, int year);
    bool hasFiscalYears(const QString& companyCode) const;

    // The reserved sources "21", "22", "AI", "CC" and "55" of a new year and
    // their thirteen counter rows each, in one unit of work. Throws DataError.
    static void SeedYearSources(const QString& yearFolder, const QString& userName);

private:
    data::Connection& m_global;
    QString m_userName;
    Progress m_progress;
    SessionYearUse* m_session = nullptr;
};

} // namespace zav
