#include "inventory/rules/ItemPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zav::ItemPictures {

namespace {

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_' || c == '.';
}

// The name of the file in the folder that matches name ignoring case (the
// exact name first); empty when there is none.
QString matchInFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    if (QFileInfo(dir.filePath(name)).isFile())
        return name;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

// The path of name inside folder, or empty when it would leave the folder
// (a name is one path element: it holds no separator and is not "." or "..").
QString inside(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return QDir(folder).filePath(name);
}

} // namespace

QString Folder(const QString& globalDataFolder)
{
    return QDir(globalDataFolder).filePath(kFolderName);
}

QString FileName(const QString& itemCode)
{
    QString name;
    for (const char c : itemCode.trimmed().toUtf8()) {
        // A leading dot would hide the file.
        if (keptAsIs(c) && !(c == '.' && name.isEmpty()))
            name += QLatin1Char(c);
        else
            name += QStringLiteral("%%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return name + QStringLiteral(".bmp");
}

QString FileToShow(const QString& folder, const QString& itemCode, const QString& pictureName)
{
    const QString wanted = pictureName.trimmed().isEmpty() ? kNoPictureFile : FileName(itemCode);
    const QString found = matchInFolder(folder, wanted);
    return found.isEmpty() ? QString() : inside(folder, found);
}

QString Store(const QString& folder, const QString& itemCode, const QString& sourceFile)
{
    if (!QFileInfo(sourceFile).isFile() || !QDir().mkpath(folder))
        return {};
    const QString name = FileName(itemCode);
    const QString existing = matchInFolder(folder, name);
    const QString target = inside(folder, existing.isEmpty() ? name : existing);
    if (target.isEmpty())
        return {};
    // Copy beside the target first, so a failed copy leaves the old picture.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(sourceFile, partial))
        return {};
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return {};
    }
    return name;
}

} // namespace zav::ItemPictures
