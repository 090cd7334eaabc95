/*
 * Creates and deletes companies and their fiscal years, keeping folders on disk in step with rows
 * in zavempre and ZavEjerc. Adding a year runs in a fixed order: make the folder, save the row,
 * create the tables from the dictionary, then seed the numbering sources. Deleting goes the other
 * way, folder first and row last, so the row remains as the handle for another attempt. Failures
 * are mostly reported here in a dialog and reach the caller as false or a TablesResult.
 */
#include "frame/data/FiscalYearSetup.h"

#include "frame/data/ExclusiveYear.h"
#include "frame/core/DocumentCodes.h"

#include "frame/data/SessionYearUse.h"
#include "frame/data/TableCreation.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/data/UseLock.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>
#include <exception>

namespace zav {

namespace {

// One row of TBLPARFT as seeded into a new year; sourceClass goes to CLASFTE.
struct ReservedSource
{
    const char* code;
    const char* name;
    int sourceClass;
    bool orderSource; // "21" and "22" carry a default series digit
};

// The sources every year starts with: the order sources of sales and
// purchasing, the inflation adjustments, and the closing-period and closing
// entries, the last three of the journal voucher class.
constexpr ReservedSource kReservedSources[] = {
    {"21", "PEDIDOS DE CLIENTES ", 21, true},   {"22", "ORDENES DE COMPRA ", 22, true},
    {"AI", "AJUSTES POR INFLACION ", 2, false}, {"CC", "NOTAS CONTABILIDAD - CIERRE ", 2, false},
    {"55", "ASIENTOS DE CIERRE ", 2, false},
};

} // namespace

FiscalYearSetup::FiscalYearSetup(data::Connection& global, const QString& userName)
    : m_global(global), m_userName(userName)
{
}

QString FiscalYearSetup::globalFolder() const
{
    return m_global.path();
}

QString FiscalYearSetup::companyFolder(const QString& companyCode) const
{
    return QDir(globalFolder()).filePath(companyCode.trimmed());
}

QString FiscalYearSetup::yearFolderName(int year)
{
    return QStringLiteral("MVTO") + QString::number(year);
}

QString FiscalYearSetup::yearFolder(const QString& companyCode, int year) const
{
    // Company 01 and year 2024 give the folder 01/MVTO2024 below the global folder.
    return QDir(companyFolder(companyCode)).filePath(yearFolderName(year));
}

// --- Companies ---------------------------------------------------------------

bool FiscalYearSetup::createCompanyFolder(const QString& companyCode, bool overwrite)
{
    const QString folder = companyFolder(companyCode);
    if (QFileInfo(folder).isDir()) {
        // An existing folder is accepted as it stands unless overwrite is set; then its whole tree
        // is deleted and an empty folder made in its place.
        if (!overwrite)
            return true;
        if (!DeleteDirectoryTree(folder))
            return false;
    }
    if (!QDir().mkpath(folder)) {
        Dialogs::error(QStringLiteral("Error Al Crear Directorio ") + folder);
        return false;
    }
    return true;
}

bool FiscalYearSetup::addCompany(const QVariantHash& fields)
{
    const QString code = fields.value(QStringLiteral("CODI_EMPRE")).toString().trimmed().toUpper();
    if (code.isEmpty()) {
        Dialogs::error(QStringLiteral("Falta el código de la empresa"));
        return false;
    }
    // The folder comes before the row. If the insert below fails the folder stays, and a second
    // attempt accepts it because overwrite is false.
    if (!createCompanyFolder(code, false))
        return false;
    try {
        auto store = m_global.store();
        QStringList names{QStringLiteral("CODI_EMPRE")};
        QVariantList values{code};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // The code is already the first column, in its trimmed upper-case form; taking it from
            // the map as well would name the column twice. The comparison ignores case because the
            // caller's key may be written differently.
            if (it.key().compare(QStringLiteral("CODI_EMPRE"), Qt::CaseInsensitive) == 0)
                continue;
            names << it.key();
            values << it.value();
        }
        data::BulkInsert insert(*store, QStringLiteral("zavempre"), names);
        insert.add(values);
        insert.finish();
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Grabando Empresa ") + code + QLatin1Char('\r') + e.message());
        return false;
    }
    return true;
}

bool FiscalYearSetup::hasFiscalYears(const QString& companyCode) const
{
    QSqlQuery q = m_global.store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZavEjerc WHERE CODI_EMPRE = ?"),
                                            {companyCode.trimmed()}, QStringLiteral("ZavEjerc"));
    return q.next() && q.value(0).toInt() > 0;
}

bool FiscalYearSetup::deleteCompany(const QString& companyCode)
{
    const QString code = companyCode.trimmed();
    try {
        // Asked inside the try because the count query can throw DataError. A company with years
        // is refused before its folder is touched, since the year folders lie inside it and would
        // go with it.
        if (hasFiscalYears(code)) {
            Dialogs::warning(
                QStringLiteral("Empresa posee información de años contables\rDebe borrar la información de los años "
                               "previo\ra borrar la empresa"));
            return false;
        }
        const QString folder = companyFolder(code);
        // The row goes only once the folder is gone: a company whose folder
        // could not be removed keeps its row and can be deleted again.
        if (QFileInfo(folder).isDir() && !DeleteDirectoryTree(folder))
            return false;
        auto store = m_global.store();
        data::Transaction tx(*store);
        store->executeUpdate(QStringLiteral("DELETE FROM zavempre WHERE CODI_EMPRE = ?"), {code},
                             QStringLiteral("zavempre"));
        tx.commit();
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Borrando Empresa ") + code + QLatin1Char('\r') + e.message());
        return false;
    }
    return true;
}

// --- Fiscal years --------------------------------------------------------------

bool FiscalYearSetup::prepareYearFolder(const QString& companyCode, int year)
{
    const QString folder = yearFolder(companyCode, year);
    // Anything with this name refuses the year, a plain file included. addFiscalYear relies on
    // this: once past here, the folder is one made by the current call.
    if (QFileInfo::exists(folder)) {
        Dialogs::warning(QStringLiteral("Periodo Contable ya Existe \r") + folder);
        return false;
    }
    // The dictionary is read before the folder is made, so a failure here
    // leaves no empty folder that would refuse the year for good.
    try {
        auto store = m_global.store();
        // A dictionary that lacks a table is turned into the same exception as a store that will
        // not open, so both end in the one message below.
        if (!store->hasTable(QStringLiteral("ZAVSTRUC")) || !store->hasTable(QStringLiteral("ZAVFILES")))
            throw data::DataError(QStringLiteral("Falta el diccionario"));
    } catch (const data::DataError&) {
        Dialogs::error(QStringLiteral("Error Apertura Tabla de Estructuras"));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        Dialogs::error(QStringLiteral("Error Al Crear Directorio \r") + folder);
        return false;
    }
    return true;
}

FiscalYearSetup::TablesResult FiscalYearSetup::createYearTables(const QString& companyCode, int year)
{
    const QString folder = yearFolder(companyCode, year);
    QStringList tables;
    data::Table estructura(&m_global);
    data::Table indices(&m_global);
    try {
        // ZAVSTRUC holds a row per field, so DISTINCT reduces it to one name per table. The names
        // are gathered in full before the loop, which gives the progress its total.
        QSqlQuery q = m_global.store()->execute(
            QStringLiteral("SELECT DISTINCT MAESTRO FROM ZAVSTRUC ORDER BY MAESTRO"), {}, QStringLiteral("ZAVSTRUC"));
        while (q.next())
            tables << q.value(0).toString().trimmed();
        // Both dictionary tables are opened once, on their MAESTRO index, and handed to each
        // CreateTableFromDictionary call instead of being reopened per table.
        estructura.setTableName(QStringLiteral("ZAVSTRUC.DBF"));
        estructura.setIndexName(QStringLiteral("MAESTRO"));
        estructura.open();
        indices.setTableName(QStringLiteral("ZAVFILES.DBF"));
        indices.setIndexName(QStringLiteral("MAESTRO"));
        indices.open();
    } catch (const data::DataError&) {
        Dialogs::error(QStringLiteral("Error Apertura Tabla de Estructuras"));
        return TablesResult::Stopped;
    }

    bool hadErrors = false;
    int done = 0;
    for (const QString& table : tables) {
        try {
            // A false result is remembered and the loop goes on to the next table; an exception
            // ends the work at once, leaving the tables made so far in the folder.
            if (!CreateTableFromDictionary(folder, table, estructura, indices))
                hadErrors = true;
        } catch (const std::exception&) {
            Dialogs::error(QStringLiteral("Error Creando Tabla ") + table);
            return TablesResult::Stopped;
        }
        ++done;
        // Reported after each table that did not throw, including one that returned false. With 7
        // tables the third gives 300 / 7 = 42.86, rounded to 43. The division is by at least 1, as
        // the loop body runs only when the list has entries.
        if (m_progress)
            m_progress(int(std::lround(100.0 * done / tables.size())), table);
    }

    try {
        // Must follow the loop, because it inserts into two of the year's own tables, TBLPARFT and
        // TBLFTEHI. A DataError here does not stop the creation; it only lowers the result to
        // CreatedWithErrors.
        SeedYearSources(folder, m_userName);
    } catch (const data::DataError&) {
        hadErrors = true;
    }
    if (hadErrors) {
        Dialogs::info(QStringLiteral("Se presentaron errores al crear tablas del Año\rEfectuar Verificación"));
        return TablesResult::CreatedWithErrors;
    }
    return TablesResult::Created;
}

bool FiscalYearSetup::addFiscalYear(const FiscalYearDef& def)
{
    const QString code = def.companyCode.trimmed();
    // Since an existing folder is refused here, the removal in the catch below can only take away
    // the folder this call has just made, not an earlier year's data.
    if (!prepareYearFolder(code, def.year))
        return false;
    try {
        auto store = m_global.store();
        data::BulkInsert insert(*store, QStringLiteral("ZavEjerc"),
                                {QStringLiteral("CODI_EMPRE"), QStringLiteral("YEAR"), QStringLiteral("MESINI"),
                                 QStringLiteral("CMONPRI"), QStringLiteral("DMONPRI"), QStringLiteral("SMONPRI"),
                                 QStringLiteral("CMONSEC"), QStringLiteral("DMONSEC"), QStringLiteral("SMONSEC"),
                                 QStringLiteral("DECQTTY"), QStringLiteral("DECVLR"), QStringLiteral("DECMONS")});
        insert.add({code, def.year, def.firstMonth, def.primaryCode, def.primaryName, def.primarySymbol,
                    def.secondaryCode, def.secondaryName, def.secondarySymbol, def.quantityDecimals, def.valueDecimals,
                    def.foreignDecimals});
        insert.finish();
    } catch (const data::DataError& e) {
        // Nothing saved: the empty folder goes too, so the year can be added again.
        QDir(yearFolder(code, def.year)).removeRecursively();
        Dialogs::error(QStringLiteral("Error Grabando Año Contable\r") + e.message());
        return false;
    }
    // Tables created with errors still count as a year added, the user having been told to run the
    // verification. After Stopped the result is false, but the row and the folder remain;
    // deleteFiscalYear can remove both.
    return createYearTables(code, def.year) != TablesResult::Stopped;
}

bool FiscalYearSetup::deleteFiscalYear(const QString& companyCode, int year)
{
    const QString code = companyCode.trimmed();
    const QString folder = yearFolder(code, year);
    try {
        auto store = m_global.store();
        // Without a folder there is nothing to lock or delete, so control goes straight to the
        // row. That lets a year be cleared when its folder went in an earlier attempt but its row
        // did not.
        if (QFileInfo(folder).isDir()) {
            // Nobody may be working in the year while its tables go; the
            // exclusive use is kept until the folder is gone. The session of
            // this process counts as nobody: its shared use turns exclusive.
            ExclusiveYear use(folder, *store, m_session, m_userName);
            if (!use.held()) {
                Dialogs::warning(use.refusal());
                return false;
            }
            // The row stays while any of the year's data does, so a year
            // half deleted can be deleted again and then created anew.
            const bool deleted = DeleteDirectoryTree(folder);
            // The order matters: forget() first, so that the guard's destructor at the end of this
            // block does not try to return a released lock to shared use. m_session cannot be null
            // here, because sessionLock() is true only when the guard took its lock from the
            // session.
            if (deleted && use.sessionLock()) {
                // A year whose folder is gone has nothing left to be in.
                use.forget();
                m_session->release();
            }
            // Leaving here with the guard still held makes its destructor end the exclusive use,
            // so a session that was in the year goes back to shared use.
            if (!deleted)
                return false;
        }
        data::Transaction tx(*store);
        store->executeUpdate(QStringLiteral("DELETE FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = ?"), {code, year},
                             QStringLiteral("ZavEjerc"));
        tx.commit();
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Borrando Año Contable\r") + folder + QLatin1Char('\r') + e.message());
        return false;
    }
    return true;
}

void FiscalYearSetup::SeedYearSources(const QString& yearFolder, const QString& userName)
{
    auto store = data::Store::open(yearFolder);
    // One transaction covers both tables, with a single commit at the end, so the sources and
    // their counter rows are saved together.
    data::Transaction tx(*store);
    {
        // Values are bound, never spliced into the statement: the user name
        // is whatever was typed at log-in.
        data::BulkInsert sources(*store, QStringLiteral("TBLPARFT"),
                                 {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE"), QStringLiteral("CLASFTE"),
                                  QStringLiteral("USERFTE"), QStringLiteral("TIPOCONS"), QStringLiteral("CONSDEF")});
        // All five sources get the same yearly numbering code and a CONSDEF of 0; only code, name
        // and class differ.
        for (const ReservedSource& src : kReservedSources)
            sources.add({QString::fromUtf8(src.code), QString::fromUtf8(src.name), src.sourceClass, userName,
                         QString(kNumberingYearly), 0});
        sources.finish();
    }
    {
        // Every source has its thirteen counter rows, the closing sources
        // too: they are numbered yearly, on the row of month 13.
        data::BulkInsert counters(*store, QStringLiteral("TBLFTEHI"),
                                  {QStringLiteral("CDGOFTE"), QStringLiteral("MES")});
        // Months run from 1 to kClosingMonth inclusive, so with month 13 as the last, the five
        // sources give 13 x 5 = 65 rows. Stopping at 12 would leave the closing sources without
        // the row they are numbered on.
        for (int month = 1; month <= kClosingMonth; ++month)
            for (const ReservedSource& src : kReservedSources)
                counters.add({QString::fromUtf8(src.code), month});
        counters.finish();
    }
    tx.commit();
}

} // namespace zav
