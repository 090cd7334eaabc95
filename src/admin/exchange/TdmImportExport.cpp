/*
 * Keeps the choices of one row exchange run and passes them to the free functions that export,
 * import or delete rows. DataModuleCreate fills the lists; m_tables, m_selected and m_files stay
 * in step, so one row number names a table, its tick and its file. Before ExportTable, ImportTable
 * or DeleteImportedRows, the chosen year must have been opened by ConnectWorkFolder, because they
 * work on m_work without testing it.
 */
#include "admin/exchange/TdmImportExport.h"

#include "frame/data/CompanyYearLocator.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QDir>
#include <QSqlQuery>

namespace zav {

TdmImportExport::TdmImportExport(data::Connection& global) : m_global(global) {}

// Defined here, where CompanyYearLocator is a complete type, because the unique_ptr m_work needs
// that to delete it.
TdmImportExport::~TdmImportExport() = default;

void TdmImportExport::DataModuleCreate()
{
    m_tables = ReadExchangeTables(m_global);
    m_selected = QList<bool>(m_tables.size(), false);
    // Must follow the filling of m_tables, since it builds one path per table.
    SetExchangeFolder({});
    m_years.clear();
    // The LEFT JOIN keeps a year whose company has no zavempre row; its name is then empty.
    m_global.store()->executeRows(
        QStringLiteral("SELECT e.CODI_EMPRE, e.YEAR, c.EMPRESA FROM ZavEjerc e LEFT JOIN zavempre c "
                       "ON c.CODI_EMPRE = e.CODI_EMPRE ORDER BY e.CODI_EMPRE, e.YEAR"),
        {},
        [&](const QSqlQuery& q) {
            // The query gives code, year, name but the struct takes code, name, year, hence
            // columns 0, 2, 1.
            m_years << ExchangeYear{q.value(0).toString().trimmed(), q.value(2).toString().trimmed(),
                                    q.value(1).toInt()};
        },
        QStringLiteral("ZavEjerc"));
}

void TdmImportExport::SelectAllTables(bool value)
{
    for (bool& s : m_selected)
        s = value;
}

void TdmImportExport::ToggleTableSelection(int row)
{
    if (row >= 0 && row < m_selected.size())
        m_selected[row] = !m_selected[row];
}

// Rebuilds the whole list, so paths set by SetExchangeFile are lost. m_exchangeFolder, which
// ExportTable uses, is not touched.
void TdmImportExport::SetExchangeFolder(const QString& folder)
{
    m_files.clear();
    for (const ExchangeTable& t : m_tables)
        m_files << (folder.isEmpty() ? QStringLiteral("../") + t.table.toUpper() + QStringLiteral(".DBF")
                                     : ExchangeFilePath(folder, t.table));
}

void TdmImportExport::SetExchangeFile(int row, const QString& path)
{
    if (row >= 0 && row < m_files.size())
        m_files[row] = path;
}

QList<int> TdmImportExport::ListSelectedTables() const
{
    QList<int> out;
    for (int i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            out << i;
    return out;
}

bool TdmImportExport::CheckCompanyYearFolder(int yearRow, QString* message)
{
    if (yearRow < 0 || yearRow >= m_years.size()) {
        *message = QStringLiteral("Debe seleccionar la empresa y el año");
        return false;
    }
    const ExchangeYear& y = m_years[yearRow];
    CompanyYearLocator locator(m_global, y.companyCode, y.year);
    if (!locator.exists()) {
        *message = QStringLiteral("Ruta Archivos inexistente : ") + QDir::toNativeSeparators(locator.folder());
        return false;
    }
    return true;
}

// yearRow is not checked here, so call CheckCompanyYearFolder first. A second call replaces the
// year opened before.
void TdmImportExport::ConnectWorkFolder(int yearRow)
{
    const ExchangeYear& y = m_years.at(yearRow);
    m_work = std::make_unique<CompanyYearLocator>(m_global, y.companyCode, y.year);
    m_work->bringUpToDate();
}

ExchangeOutcome TdmImportExport::ExportTable(int row, bool byDates, const QDate& first, const QDate& last,
                                             const ExchangeProgress& progress)
{
    ExchangeExportRun run;
    run.folder = m_exchangeFolder;
    run.byDates = byDates;
    run.first = first;
    run.last = last;
    run.progress = progress;
    // The zav:: is needed: without it the name would find this member instead of the free
    // function.
    return zav::ExportTable(m_work->connection(), m_tables.at(row), run);
}

ExchangeOutcome TdmImportExport::ImportTable(int row, const ExchangeProgress& progress)
{
    ExchangeImportRun run;
    run.file = m_files.at(row);
    run.progress = progress;
    return zav::ImportTable(m_work->connection(), m_tables.at(row), run);
}

ExchangeOutcome TdmImportExport::DeleteImportedRows(int row, const ExchangeProgress& progress)
{
    ExchangeImportRun run;
    run.file = m_files.at(row);
    run.progress = progress;
    return zav::DeleteImportedRows(m_work->connection(), m_tables.at(row), run);
}

} // namespace zav
