#pragma once
// Exclusive use of a company-year (or the installation) folder.
//
// Every session holds a shared lock on the folder it works in for as long as
// it is open there. Work that needs every other user out (reindexing, the
// year-end closing, deleting a company or a year, the balance recalculation)
// asks for the folder exclusively; it is refused, never queued, while any
// other session is in, and while it runs no other session can enter.
//
// The holder of the exclusive lock is recorded beside the lock (user name,
// machine and process, in the folder's file holderFileName()), so a session
// that is refused or that waits can say whom it waits for. The record is only
// believed while the exclusive lock is really held: a holder that died leaves
// a stale file that nobody reads as current.
//
// Each engine keeps the locks its own way (a lock file in the folder for
// SQLite, session advisory locks on PostgreSQL); both release them when the
// process ends, also when it is killed. One UseLock object holds at most one
// folder; a session that works in two folders keeps two objects. Two objects
// of one process on the same folder count as two sessions. What a session
// may do in which state is kept here; each engine only takes and lets go of
// its locks.
//
//     auto use = store->createUseLock();
//     use->setUserName(gParams.UserName);
//     use->acquireShared(folder);            // session start
//     ...
//     if (!use->tryExclusive(folder))        // reindex
//         Dialogs::warning(...);             // someone else is in
//     ... work ...
//     use->endExclusive();                   // back to shared use
#include <QString>
#include <optional>

namespace zav::data {

// Who holds a folder exclusively.
struct UseLockHolder
{
    QString user;
    QString host;
    qint64 pid = 0;
    // "USUARIO en MAQUINA (proceso 1234)", for messages.
    QString describe() const;
};

class UseLock
{
public:
    virtual ~UseLock();
    UseLock(const UseLock&) = delete;
    UseLock& operator=(const UseLock&) = delete;

    // The name recorded as holder when this object takes a folder exclusively.
    void setUserName(const QString& user) { m_userName = user; }
    QString userName() const { return m_userName; }

    // Enters the folder as one of its users. Throws LockError, naming the
    // holder when it is known, while another session uses it exclusively;
    // DataError when the lock cannot be kept at all. Entering the folder
    // already held is a no-op, except that a session holding it exclusively
    // then stays in when its exclusive use ends (work that had to have the
    // folder alone before anyone enters, such as bringing its tables up to
    // the dictionary, so no other session slips in between); another folder
    // releases the first one.
    void acquireShared(const QString& folder);
    // Takes the folder for this session alone: true when it now holds it
    // exclusively (a shared lock it held becomes the exclusive one), false,
    // with nothing changed, while any other session is in.
    bool tryExclusive(const QString& folder);
    // Ends exclusive use: back to shared use when the session had entered
    // the folder before tryExclusive, otherwise out.
    void endExclusive();
    // Leaves the folder (shared or exclusive). Safe to call when not in.
    void release();

    bool isShared() const { return m_state == State::Shared; }
    bool isExclusive() const { return m_state == State::Exclusive; }
    // The folder held (its canonical path), empty when none.
    QString folder() const { return m_folder; }

    // Who holds the folder exclusively now (another session or this one);
    // std::nullopt when nobody does.
    std::optional<UseLockHolder> exclusiveHolder(const QString& folder) const;

    // Name of the holder record kept in the folder.
    static QString holderFileName();
    // The holder of this process as recorded by tryExclusive().
    UseLockHolder currentProcessHolder() const;

protected:
    enum class State
    {
        Out,
        Shared,
        Exclusive,
    };

    UseLock() = default;

    // What each engine does; the states and their changes are kept here.
    // The folder is canonical and exists. attach() readies the engine's hold
    // on a folder before its first lock; lockShared() and lockExclusive()
    // only try, never wait (lockExclusive converts the shared lock this
    // object holds when holdingShared, and changes nothing when refused);
    // downgrade() turns the exclusive lock into a shared one without letting
    // anyone in between; detach() lets go of what is held (held says what)
    // and of the folder.
    virtual void attach(const QString& folder) = 0;
    virtual bool lockShared() = 0;
    virtual bool lockExclusive(bool holdingShared) = 0;
    virtual void downgrade() = 0;
    virtual void detach(State held) = 0;
    // Whether another session than this object holds folder exclusively.
    virtual bool heldExclusivelyByOther(const QString& folder) const = 0;

    // Writes the holder record of this process into the folder; call only
    // while holding the folder exclusively. Failure to write it is not an
    // error of the lock (the lock is what counts), so it returns false.
    bool writeHolderRecord(const QString& folder) const;
    // The record as written by the last exclusive holder, whoever it was.
    static std::optional<UseLockHolder> readHolderRecord(const QString& folder);

private:
    QString m_userName;
    QString m_folder;
    State m_state = State::Out;
    bool m_sharedBeforeExclusive = false;
};

} // namespace zav::data
