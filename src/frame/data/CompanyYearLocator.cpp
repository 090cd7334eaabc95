#include "frame/data/CompanyYearLocator.h"

#include "frame/data/FiscalYearSetup.h"
#include "frame/data/FolderStructure.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"

#include <QFileInfo>

namespace zav {

CompanyYearLocator::CompanyYearLocator(data::Connection& global, const QString& companyCode, int year)
    : m_global(global), m_folder(FiscalYearSetup(global, QString()).yearFolder(companyCode, year))
{
}

CompanyYearLocator::~CompanyYearLocator() = default;

bool CompanyYearLocator::exists() const
{
    return QFileInfo(m_folder).isDir();
}

void CompanyYearLocator::bringUpToDate()
{
    if (m_upToDate)
        return;
    if (!exists())
        throw data::DataError(QStringLiteral("La carpeta ") + m_folder + QStringLiteral(" no existe"));
    std::shared_ptr<data::Store> store = data::Store::open(m_folder, data::Store::Opening::ExistingOnly);
    const FolderStructure::Layouts layouts = FolderStructure::InstalledLayouts(*m_global.store());
    std::unique_ptr<data::UseLock> use = m_global.store()->createUseLock();
    const FolderStructure::Outcome outcome = FolderStructure::BringUpToDate(*store, layouts, *use);
    if (outcome.stampDue) {
        // Stamped while in the year, as a session does, so no work that has
        // the year alone changes its tables in between; only the next
        // check is at stake when it fails.
        try {
            use->acquireShared(m_folder);
            use->endExclusive();
            FolderStructure::Stamp(*store, layouts);
        } catch (const data::DataError& e) {
            qWarning("CompanyYearLocator: no se marcó %s como al día: %s", qUtf8Printable(m_folder),
                     qUtf8Printable(e.message()));
        }
    }
    // Read only: the year is not kept in use.
    use->release();
    m_upToDate = true;
}

data::Connection& CompanyYearLocator::connection()
{
    bringUpToDate();
    if (!m_year) {
        m_year = std::make_unique<data::Connection>();
        m_year->setCreatesStore(false);
        m_year->setConnectPath(m_folder);
        m_year->connect();
    }
    return *m_year;
}

} // namespace zav
