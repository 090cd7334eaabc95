#include "platform/data/UseLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSysInfo>

namespace zav::data {

QString UseLockHolder::describe() const
{
    const QString who = user.isEmpty() ? QStringLiteral("otro usuario") : user;
    if (host.isEmpty())
        return QStringLiteral("%1 (proceso %2)").arg(who).arg(pid);
    return QStringLiteral("%1 en %2 (proceso %3)").arg(who, host).arg(pid);
}

UseLock::~UseLock() = default;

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
