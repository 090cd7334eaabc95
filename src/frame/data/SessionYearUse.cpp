#include "frame/data/SessionYearUse.h"

#include "frame/data/FiscalYearSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/TableDef.h"
#include "platform/data/UseLock.h"

#include <QDir>
#include <QFileInfo>

namespace zav {

namespace {

QString canonical(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
}

} // namespace

SessionYearUse::SessionYearUse(data::Connection& global) : m_global(global), m_structureWaitMs(FolderStructure::kWaitMs)
{
}

SessionYearUse::~SessionYearUse()
{
    release();
}

void SessionYearUse::setUserName(const QString& user)
{
    m_userName = user;
    if (m_use)
        m_use->setUserName(user);
}

void SessionYearUse::take(const QString& companyCode, int year)
{
    const QString folder = FiscalYearSetup(m_global, m_userName).yearFolder(companyCode, year);
    if (holdsFolder(folder)) {
        // Entered again (another month of the year): its records are looked
        // at again, with the year to this session for the moment it takes
        // when nobody else is in.
        if (m_store) {
            bool alone = false;
            try {
                alone = m_use->tryExclusive(folder);
            } catch (const data::DataError&) {
            }
            m_agreement = YearAgreement::OpenYear(m_global, *m_store, companyCode, year, alone);
            if (alone)
                m_use->endExclusive();
        }
        return;
    }
    // A lock of its own for the new year: a refusal then leaves the year held
    // before untouched, instead of the session ending up in no year at all.
    std::unique_ptr<data::UseLock> use = m_global.store()->createUseLock();
    use->setUserName(m_userName);
    std::shared_ptr<data::Store> store;
    FolderStructure::Outcome outcome;
    // A missing folder is left to the use lock, which names it.
    if (QFileInfo(folder).isDir()) {
        store = data::Store::open(folder, data::Store::Opening::ExistingOnly);
        if (m_structureCheck)
            outcome = FolderStructure::BringUpToDate(*store, layouts(), *use, m_structureWaitMs);
    }
    // The year's records in the installation follow its own rows, brought
    // into line while the year is to this session alone: after bringing its
    // tables up the session already holds it so, otherwise it takes it when
    // nobody else is in, and no step of another session is then between its
    // two databases' writes.
    YearAgreement::Agreement agreement;
    if (store) {
        const bool alone = use->isExclusive() || use->tryExclusive(folder);
        agreement = YearAgreement::OpenYear(m_global, *store, companyCode, year, alone);
    }
    // After bringing the year up the session holds it alone: entering it now
    // turns that into shared use with nobody let in between.
    use->acquireShared(folder);
    use->endExclusive();
    if (outcome.stampDue) {
        // Only the next session's check is at stake: a year that takes no
        // stamp (a read-only folder) is compared whole again then.
        try {
            FolderStructure::Stamp(*store, layouts());
        } catch (const data::DataError& e) {
            qWarning("SessionYearUse: no se marcó %s como al día: %s", qUtf8Printable(folder),
                     qUtf8Printable(e.message()));
        }
    }
    m_use = std::move(use);
    m_store = std::move(store);
    m_mismatches = outcome.mismatches;
    m_agreement = agreement;
    m_companyCode = companyCode.trimmed();
    m_year = year;
}

void SessionYearUse::release()
{
    m_use.reset();
    m_store.reset();
    m_mismatches.clear();
    m_agreement = {};
    m_companyCode.clear();
    m_year = 0;
}

const FolderStructure::Layouts& SessionYearUse::layouts()
{
    if (!m_layouts)
        m_layouts = FolderStructure::InstalledLayouts(*m_global.store());
    return *m_layouts;
}

bool SessionYearUse::holds() const
{
    return m_use && (m_use->isShared() || m_use->isExclusive());
}

bool SessionYearUse::holdsFolder(const QString& folder) const
{
    return holds() && m_use->folder() == canonical(folder);
}

QString SessionYearUse::folder() const
{
    return holds() ? m_use->folder() : QString();
}

} // namespace zav
