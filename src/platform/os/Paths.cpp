/*
 * Picks the per-user folders, creating them on request, and offers two path helpers.
 * ZAVRINO_USER_DIR moves both folders: /tmp/t gives /tmp/t/config and /tmp/t/run.
 */
#include "platform/os/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zav::os {

static QString ensure(const QString& dir)
{
    QDir().mkpath(dir);
    return dir;
}

QString userConfigDir()
{
    const QByteArray over = qgetenv("ZAVRINO_USER_DIR");
    if (!over.isEmpty())
        return ensure(QString::fromLocal8Bit(over) + QStringLiteral("/config"));
    return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/zavrino"));
}

QString userRuntimeDir()
{
    const QByteArray over = qgetenv("ZAVRINO_USER_DIR");
    if (!over.isEmpty())
        return ensure(QString::fromLocal8Bit(over) + QStringLiteral("/run"));
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/zavrino-") + qEnvironmentVariable("USER");
    return ensure(base + QStringLiteral("/zavrino"));
}

QString canonicalPath(const QString& path)
{
    // canonicalFilePath() is empty for a path that does not exist; the fallback then tidies "."
    // and ".." without resolving links.
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

QString findUpwards(const QString& start, const QString& marker)
{
    QDir dir(start);
    // Tests start itself first, then each parent until cdUp() fails at the root; no match gives an
    // empty string.
    do {
        if (QFileInfo::exists(dir.filePath(marker)))
            return dir.absolutePath();
    } while (dir.cdUp());
    return {};
}

} // namespace zav::os
