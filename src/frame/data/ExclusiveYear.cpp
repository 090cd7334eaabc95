/*
 * Takes a folder's use lock exclusively on construction and gives it back through end(), which the
 * destructor also calls. The constructors lead to the one that chooses between the caller's lock
 * and a lock made by the store; m_use points at the chosen one, and m_own is set only in the
 * second case. A refused lock shows as held() being false.
 */
#include "frame/data/ExclusiveYear.h"

#include "frame/data/SessionYearUse.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "platform/os/Paths.h"

namespace zav {

const QString kYearInUse = QStringLiteral("El Año Contable está en uso por otro usuario");

ExclusiveYear::ExclusiveYear(const QString& folder, data::Store& store, SessionYearUse* session, const QString& user)
    : ExclusiveYear(folder, store, session && session->holdsFolder(folder) ? session->useLock() : nullptr, user)
{
}

ExclusiveYear::ExclusiveYear(const QString& folder, data::Store& store, data::UseLock* sessionUse, const QString& user)
    : m_folder(folder)
{
    // The session's lock serves only when it is already shared or exclusive on this same folder;
    // the path is made canonical so that another spelling of it still matches.
    if (sessionUse && (sessionUse->isShared() || sessionUse->isExclusive()) &&
        sessionUse->folder() == os::canonicalPath(folder))
        m_use = sessionUse;
    if (!m_use) {
        m_own = store.createUseLock();
        m_own->setUserName(user);
        m_use = m_own.get();
    }
    m_held = m_use->tryExclusive(m_folder);
}

ExclusiveYear::ExclusiveYear(data::Store& year, SessionYearUse* session, const QString& user)
    : ExclusiveYear(year.folder(), year, session, user)
{
}

ExclusiveYear::~ExclusiveYear()
{
    try {
        end();
    } catch (const data::DataError&) {
        // Giving the year back cannot fail the work already done; the lock
        // goes with the process anyway.
    }
}

bool ExclusiveYear::end()
{
    if (!m_held)
        return false;
    // Cleared before the release, so a release that throws is not tried again by the destructor.
    m_held = false;
    if (m_own)
        m_own->release();
    else
        m_use->endExclusive();
    return true;
}

std::optional<data::UseLockHolder> ExclusiveYear::holder() const
{
    return m_use->exclusiveHolder(m_folder);
}

std::optional<data::UseLockHolder> ExclusiveYear::holderOf(const QString& folder, data::Store& store)
{
    return store.createUseLock()->exclusiveHolder(folder);
}

QString ExclusiveYear::refusal() const
{
    const auto who = holder();
    return kYearInUse + QLatin1Char('\r') + m_folder + (who ? QLatin1Char('\r') + who->describe() : QString());
}

} // namespace zav
