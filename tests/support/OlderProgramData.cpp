/*
 * Copies the source tree's dictionary and install folders into a temporary data folder, then lets
 * a test take tables or lines out of the copy, so the source tree itself is never edited. Removing
 * and replacing a line share editLine(), where a null replacement means removal.
 */
#include "support/OlderProgramData.h"

#include "support/SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zav::test {

namespace {

bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    // Folders are listed as well as files, so empty ones are copied too; QFile::copy() creates no
    // missing folder and refuses to overwrite an existing target.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

} // namespace

OlderProgramData::OlderProgramData()
{
    for (const char* part : {"dictionary", "install"}) {
        const QString name = QString::fromLatin1(part);
        // A failure does not stop the loop; if both parts fail, m_error names the last.
        if (!copyTree(sourcePath(QStringLiteral("data/") + name), QDir(path()).filePath(name)))
            m_error = QStringLiteral("no se pudo copiar data/") + name;
    }
}

QString OlderProgramData::path() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("data"));
}

bool OlderProgramData::removeTable(const QString& part, const QString& table)
{
    return QFile::remove(QDir(path()).filePath(QStringLiteral("dictionary/%1/%2.tbl").arg(part, table)));
}

bool OlderProgramData::removeLine(const QString& part, const QString& table, const QString& start)
{
    return editLine(part, table, start, nullptr);
}

bool OlderProgramData::replaceLine(const QString& part, const QString& table, const QString& start, const QString& line)
{
    return editLine(part, table, start, &line);
}

bool OlderProgramData::editLine(const QString& part, const QString& table, const QString& start, const QString* line)
{
    QFile file(QDir(path()).filePath(QStringLiteral("dictionary/%1/%2.tbl").arg(part, table)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    // The start is matched by whole words, with blanks and colons in the file's line as
    // separators: "A B" matches "  A  B: C" but not "A BC". The start itself is split at single
    // spaces only, so it must hold no colon or double space.
    const QStringList words = start.split(QLatin1Char(' '));
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList have = lines[i].split(QRegularExpression(QStringLiteral("[\\s:]+")), Qt::SkipEmptyParts);
        if (have.mid(0, words.size()) != words)
            continue;
        // A start that fits two lines is refused rather than guessed at. The file is reopened for
        // writing only after exactly one match, so a refusal leaves it untouched.
        if (found >= 0)
            return false;
        found = i;
    }
    if (found < 0)
        return false;
    if (line)
        lines[found] = *line;
    else
        lines.removeAt(found);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(lines.join(QLatin1Char('\n')).toUtf8()) >= 0;
}

} // namespace zav::test
