#pragma once
// A company-year taken for work that needs every other user out (the
// year-end closing, deleting the year, the balance recalculation): the
// session's own lock when the session is in this year (its shared use turns
// exclusive and comes back to shared use at the end), otherwise a lock of its
// own, given back at the end. The guard ends the exclusive use when it goes,
// also when an exception passes through, so no ending leaves the year held.
//
//     ExclusiveYear use(folder, *store, session, user);
//     if (!use.held())
//         return refuse(use.refusal());      // someone else is in
//     ... work ...
#include "platform/data/UseLock.h"

#include <QString>
#include <memory>
#include <optional>

namespace zav::data {
class Store;
} // namespace zav::data

namespace zav {

class SessionYearUse;

// "El Año Contable está en uso por otro usuario": the refusal's first line.
extern const QString kYearInUse;

class ExclusiveYear
{
public:
    // folder: the year's folder; store: any store of the installation (it
    // makes the lock of the engine in use); session: the session's use of
    // its year, or nullptr.
    ExclusiveYear(const QString& folder, data::Store& store, SessionYearUse* session, const QString& user);
    // The folder of the year's own store.
    ExclusiveYear(data::Store& year, SessionYearUse* session, const QString& user);
    // Any folder (the installation's): sessionUse is the session's own use
    // lock, taken instead of a lock of the guard's own when it is in that
    // folder.
    ExclusiveYear(const QString& folder, data::Store& store, data::UseLock* sessionUse, const QString& user);
    ~ExclusiveYear();
    ExclusiveYear(const ExclusiveYear&) = delete;
    ExclusiveYear& operator=(const ExclusiveYear&) = delete;

    // Who holds the folder exclusively now, asked through a lock of the
    // store's engine that holds nothing; std::nullopt when nobody does.
    static std::optional<data::UseLockHolder> holderOf(const QString& folder, data::Store& store);

    bool held() const { return m_held; }
    // Whether the lock is the session's own (it stays in the year after).
    bool sessionLock() const { return !m_own; }
    QString folder() const { return m_folder; }
    // Who holds the year exclusively, when someone does.
    std::optional<data::UseLockHolder> holder() const;
    // kYearInUse, the folder and, when known, who holds it exclusively.
    QString refusal() const;
    // Ends the exclusive use now (the destructor then does nothing); true
    // when the year was held.
    bool end();
    // Lets go of the lock held by the guard itself, for a caller whose year
    // is gone: the session's own lock is left to the session.
    void forget() { m_held = false; }

private:
    QString m_folder;
    std::unique_ptr<data::UseLock> m_own;
    data::UseLock* m_use = nullptr;
    bool m_held = false;
};

} // namespace zav
