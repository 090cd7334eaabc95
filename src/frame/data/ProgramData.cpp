/*
 * Looks for the program's data folder in three places, in a fixed order, and returns the first
 * that applies.
 */
#include "frame/data/ProgramData.h"

#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zav {

QString ProgramDataDir()
{
    const QString env = qEnvironmentVariable("ZAVRINO_DATA_DIR");
    if (!env.isEmpty())
        return env;
    // applicationDirPath needs an application object, so before one exists the environment
    // variable is the one source.
    if (!QCoreApplication::instance())
        return {};
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString installed = QDir(programDir).filePath(QStringLiteral("../share/zavrino"));
    if (QFileInfo(installed + QStringLiteral("/dictionary")).isDir())
        return QDir::cleanPath(installed);
    // The search yields the folder above data, hence the data part appended below.
    const QString tree = os::findUpwards(programDir, QStringLiteral("data/dictionary"));
    return tree.isEmpty() ? QString() : QDir(tree).filePath(QStringLiteral("data"));
}

} // namespace zav
