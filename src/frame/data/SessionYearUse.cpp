#include "frame/data/SessionYearUse.h"

#include "frame/data/FiscalYearSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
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

SessionYearUse::SessionYearUse(data::Connection& global) : m_global(global) {}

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
    if (holdsFolder(folder))
        return;
    // A lock of its own for the new year: a refusal then leaves the year held
    // before untouched, instead of the session ending up in no year at all.
    std::unique_ptr<data::UseLock> use = m_global.store()->createUseLock();
    use->setUserName(m_userName);
    use->acquireShared(folder);
    m_use = std::move(use);
    m_companyCode = companyCode.trimmed();
    m_year = year;
}

void SessionYearUse::release()
{
    m_use.reset();
    m_companyCode.clear();
    m_year = 0;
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
