/*
 * Keeps a process's shared or exclusive use of one folder at a time, moving between the states
 * Out, Shared and Exclusive. The public methods decide the transitions and hand the locking itself
 * to attach(), lockShared(), lockExclusive(), downgrade() and detach(). While a folder is held
 * exclusively, a small text file in it names the holder, so a process that is refused can say who
 * is in the way. The lock decides and the file only informs.
 */
#include "platform/data/UseLock.h"

#include "platform/data/DataError.h"
#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>

namespace zav::data {

// User "ana" with pid 812 gives "ana (proceso 812)", and with host "PC2" "ana en PC2 (proceso
// 812)".
QString UseLockHolder::describe() const
{
    const QString who = user.isEmpty() ? QStringLiteral("otro usuario") : user;
    if (host.isEmpty())
        return QStringLiteral("%1 (proceso %2)").arg(who).arg(pid);
    return QStringLiteral("%1 en %2 (proceso %3)").arg(who, host).arg(pid);
}

UseLock::~UseLock() = default;

namespace {

void requireFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("No existe el directorio %1").arg(folder));
}

} // namespace

void UseLock::acquireShared(const QString& folder)
{
    const QString target = os::canonicalPath(folder);
    if (m_state != State::Out && m_folder == target) {
        // The exclusive lock already covers shared use, so the request is only remembered:
        // endExclusive() will then step down to shared instead of letting the folder go.
        if (m_state == State::Exclusive)
            m_sharedBeforeExclusive = true;
        return;
    }
    // The previous folder is given up before the new one is tried, so a failure from here on
    // leaves no folder held.
    release();
    requireFolder(folder);
    attach(target);
    if (!lockShared()) {
        detach(State::Out);
        const auto holder = exclusiveHolder(target);
        // The holder may have left since the refusal, in which case no name is found.
        const QString who = holder ? holder->describe() : QStringLiteral("otro usuario");
        throw LockError(QStringLiteral("%1 está en uso exclusivo de %2; intente más tarde").arg(target, who));
    }
    m_folder = target;
    m_state = State::Shared;
}

bool UseLock::tryExclusive(const QString& folder)
{
    const QString target = os::canonicalPath(folder);
    if (m_state == State::Exclusive && m_folder == target)
        return true;
    // Unlike acquireShared(), this never drops a lock held on another folder; it throws instead.
    if (m_state != State::Out && m_folder != target)
        throw DataError(
            QStringLiteral("La sesión ya trabaja en %1; %2 necesita su propio bloqueo de uso").arg(m_folder, folder));
    const bool wasShared = m_state == State::Shared;
    if (!wasShared) {
        requireFolder(folder);
        attach(target);
    }
    if (!lockExclusive(wasShared)) {
        // A refused conversion keeps the shared lock as it was.
        if (!wasShared)
            detach(State::Out);
        return false;
    }
    m_folder = target;
    m_state = State::Exclusive;
    m_sharedBeforeExclusive = wasShared;
    // The result is ignored: without the record the lock still stands, and others merely see a
    // holder with no name.
    writeHolderRecord(m_folder);
    return true;
}

void UseLock::endExclusive()
{
    if (m_state != State::Exclusive)
        return;
    // The record is only believed under the lock; removing it keeps a later
    // reader from a stale name in the moment before the next holder writes.
    QFile::remove(QDir(m_folder).filePath(holderFileName()));
    if (m_sharedBeforeExclusive) {
        downgrade();
        m_state = State::Shared;
        m_sharedBeforeExclusive = false;
    } else {
        release();
    }
}

void UseLock::release()
{
    // The record goes while the lock is still held; removed afterwards, it could be the next
    // holder's.
    if (m_state == State::Exclusive)
        QFile::remove(QDir(m_folder).filePath(holderFileName()));
    if (m_state != State::Out)
        detach(m_state);
    m_state = State::Out;
    m_sharedBeforeExclusive = false;
    m_folder.clear();
}

std::optional<UseLockHolder> UseLock::exclusiveHolder(const QString& folder) const
{
    const QString target = os::canonicalPath(folder);
    // Our own lock is answered from memory, without testing the lock or reading the file.
    if (m_state == State::Exclusive && m_folder == target)
        return currentProcessHolder();
    if (!heldExclusivelyByOther(target))
        return std::nullopt;
    // An unreadable record still yields an empty holder, because nullopt would mean that nobody
    // holds the folder.
    return readHolderRecord(target).value_or(UseLockHolder{});
}

QString UseLock::holderFileName()
{
    return QStringLiteral("zavrino.uso");
}

UseLockHolder UseLock::currentProcessHolder() const
{
    UseLockHolder h;
    h.user = m_userName;
    h.host = QSysInfo::machineHostName();
    h.pid = QCoreApplication::applicationPid();
    return h;
}

bool UseLock::writeHolderRecord(const QString& folder) const
{
    const UseLockHolder h = currentProcessHolder();
    // QSaveFile puts the new content in place only at commit(), so a reader never meets a
    // half-written record.
    QSaveFile file(QDir(folder).filePath(holderFileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = QStringLiteral("user=%1\nhost=%2\npid=%3\n").arg(h.user, h.host).arg(h.pid);
    file.write(text.toUtf8());
    return file.commit();
}

std::optional<UseLockHolder> UseLock::readHolderRecord(const QString& folder)
{
    QFile file(QDir(folder).filePath(holderFileName()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    UseLockHolder h;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only the first "=" separates, so a value may contain more of them. Lines without one are
        // skipped, as is the empty piece after the last newline.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("user"))
            h.user = value;
        else if (key == QLatin1String("host"))
            h.host = value;
        else if (key == QLatin1String("pid"))
            h.pid = value.toLongLong();
    }
    return h;
}

} // namespace zav::data
