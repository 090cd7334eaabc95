/*
 * Finds the source folder anew on each call: the environment variable wins, else the search climbs
 * from the program's folder, or from the current folder before an application object exists.
 */
#include "support/SourceTree.h"

#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace zav::test {

QString sourceDir()
{
    const QString env = qEnvironmentVariable("ZAV_SOURCE_DIR");
    if (!env.isEmpty())
        return env;
    const QString start = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return os::findUpwards(start, QStringLiteral("data/dictionary"));
}

QString sourcePath(const QString& relative)
{
    return QDir(sourceDir()).filePath(relative);
}

} // namespace zav::test
