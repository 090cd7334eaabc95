#pragma once
// The session's shared use of its company-year. A session that works in a
// year holds the year's folder shared (see data::UseLock) from its start
// until it changes company, year or user or ends, so work that needs the year
// to itself (deleting it, the year-end closing, the balance recalculation)
// sees that someone is in and is refused, and a year held exclusively by
// such work keeps new sessions out.
//
// Free of widgets: the session start and the main window call it, and so
// does the second process of the multi-user tests.
//
//     SessionYearUse& use = *dmGlobal->SessionUse();
//     use.setUserName(gParams.UserName);
//     use.take(gParams.CompanyCode, 2024);   // throws LockError when held exclusively
//     ...
//     use.release();                         // change of session, exit
#include <QString>
#include <memory>

namespace zav::data {
class Connection;
class UseLock;
} // namespace zav::data

namespace zav {

class SessionYearUse
{
public:
    // global: the installation's connection; a year's folder is found under
    // it as the companies window finds it, so the session and a delete of the
    // year always lock the same folder.
    explicit SessionYearUse(data::Connection& global);
    ~SessionYearUse();
    SessionYearUse(const SessionYearUse&) = delete;
    SessionYearUse& operator=(const SessionYearUse&) = delete;

    // The name recorded when the session's own work takes its year
    // exclusively through useLock().
    void setUserName(const QString& user);

    // Enters the company-year as one of its users, giving back the year held
    // before once the new one is held. The year already held is kept as it
    // is. Throws data::LockError, naming the holder when known, while
    // someone uses the year exclusively, and data::DataError when the use
    // cannot be kept at all (no folder, no server); either way what was held
    // before is still held.
    void take(const QString& companyCode, int year);
    // Gives the year back. Safe to call when nothing is held.
    void release();

    bool holds() const;
    // Whether the year held is the one in this folder (compared as canonical
    // paths, as the locks compare them).
    bool holdsFolder(const QString& folder) const;
    // The canonical folder held; empty when none.
    QString folder() const;
    QString companyCode() const { return m_companyCode; }
    int year() const { return m_year; }

    // The lock held on the year, for the session's own work that needs the
    // year to itself (its shared use turns exclusive while nobody else is
    // in); nullptr when nothing is held.
    data::UseLock* useLock() const { return m_use.get(); }

private:
    data::Connection& m_global;
    std::unique_ptr<data::UseLock> m_use;
    QString m_userName;
    QString m_companyCode;
    int m_year = 0;
};

} // namespace zav
