/*
 * Reads an INI file into a list of lines, answers lookups from that list, edits it in memory and
 * writes it back whole. Each line keeps its original text beside the parsed name and value, so
 * comments, blank lines and untouched entries survive a save as they were written. Lookups go
 * through sectionIndex(), sectionEnd() and entryIndex(), ignore case and take the first match.
 * Changes set m_modified and reach the disk when save() is called. Writers refuse names and values
 * that parse() would not read back the same.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace zav::os {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The profile functions strip spaces and tabs only, not every Unicode space.
QString stripBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// One pair of matching quotes around a value is dropped on reading.
bool hasQuotePair(const QString& s)
{
    return s.size() >= 2 && isQuote(s.front()) && s.back() == s.front();
}

// Removes one pair, not all: "'x'" in double quotes gives 'x' with its single quotes, which is
// what makeEntry() counts on.
QString unquote(const QString& s)
{
    return hasQuotePair(s) ? s.mid(1, s.size() - 2) : s;
}

// A NUL character is refused along with the line breaks.
bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
}

} // namespace

// The result of load() is not returned here; m_readable keeps it, and save() refuses when it is
// false.
IniFile::IniFile(const QString& fileName) : m_fileName(fileName)
{
    load();
}

// Starts from nothing, so calling it again discards unsaved changes. After a failure the list is
// empty and readers give their defaults.
bool IniFile::load()
{
    m_lines.clear();
    m_eol = QStringLiteral("\n");
    m_error.clear();
    m_modified = false;
    m_readable = true;

    const QFileInfo info(m_fileName);
    // A missing file is an empty one, not an error: m_readable stays true and save() can create
    // it.
    if (!info.exists())
        return true;
    QFile file(m_fileName);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        m_readable = false;
        m_error = info.isDir() ? QStringLiteral("es una carpeta") : file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readable = false;
        m_error = file.errorString();
        return false;
    }
    // The byte order mark would otherwise stick to the first line and hide a section header there.
    // save() does not write it back.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Files of this program are UTF-8; a file carried over from the original
    // installations is in the Windows ANSI code page, whose Spanish letters
    // Latin-1 decodes the same.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8.decode(bytes);
    if (utf8.hasError())
        content = QString::fromLatin1(bytes);
    parse(content);
    return true;
}

void IniFile::parse(const QString& content)
{
    // One CRLF anywhere makes save() end every line with CRLF, so a file with mixed endings comes
    // out uniform.
    if (content.contains(QStringLiteral("\r\n")))
        m_eol = QStringLiteral("\r\n");
    QStringList raw = content.split(u'\n');
    // The newline that ends the last line leaves an empty piece after it; kept, it would add a
    // blank line on each load and save. Only one piece goes, so real blank lines at the end stay.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QString& text : raw) {
        if (text.endsWith(u'\r'))
            text.chop(1);
        Line line;
        // The text is kept untrimmed; trimming is for recognising the line only.
        line.text = text;
        const QString t = stripBlanks(text);
        if (t.startsWith(u';')) {
            // comment
        } else if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            // A header without its closing bracket is not a section: it stays as plain text, and
            // the entries below it belong to the section before. What follows the bracket is
            // ignored but kept in the text.
            if (close > 0) {
                line.kind = Line::Section;
                line.name = stripBlanks(t.mid(1, close - 1));
            }
        } else {
            const qsizetype eq = t.indexOf(u'=');
            // A line with no '=' or starting with it has no key and stays as plain text. For Name
            // = "Ana " the sign is at 5, the key is Name and the value is Ana with its final
            // space, since blanks are stripped before the quotes.
            if (eq > 0) {
                const QString key = stripBlanks(t.left(eq));
                if (!key.isEmpty()) {
                    line.kind = Line::Entry;
                    line.name = key;
                    line.value = unquote(stripBlanks(t.mid(eq + 1)));
                }
            }
        }
        m_lines << line;
    }
}

bool IniFile::save(QFileDevice::Permissions permissions)
{
    // Saving what could not be read would replace the file's content with
    // only the changes.
    if (!m_readable) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no se pudo leer el archivo");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure on
    // the way leaves the old content in place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // Set before the first byte: the temporary file becomes the final one.
    if (permissions && !file.setPermissions(permissions)) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    QString content;
    // Rebuilt from the text of each line, not from name and value. The last line gets an ending
    // too, and the output is UTF-8 even when the file was read as Latin-1.
    for (const Line& line : std::as_const(m_lines))
        content += line.text + m_eol;
    const QByteArray bytes = content.toUtf8();
    // A short write never reaches commit(). On failure m_modified stays set, since the changes are
    // still only in memory.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_error.clear();
    m_modified = false;
    return true;
}

int IniFile::sectionIndex(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines.at(i);
        if (l.kind == Line::Section && l.name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Index just past the block, which is the next header or the end of the list. With [A], x=1, a
// blank line and [B] at 0 to 3, the end of header 0 is 3, so the blank line belongs to A.
int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && m_lines.at(i).kind != Line::Section)
        ++i;
    return i;
}

int IniFile::entryIndex(int header, const QString& key) const
{
    // Accepts the -1 of sectionIndex(), so callers can nest the two calls without testing for a
    // missing section.
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& l = m_lines.at(i);
        if (l.kind == Line::Entry && l.name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::sectionExists(const QString& section) const
{
    return sectionIndex(section) >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return entryIndex(sectionIndex(section), key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines) {
        if (l.kind != Line::Section)
            continue;
        // Names that differ only in case are one section, listed with its first spelling.
        if (!out.contains(l.name, Qt::CaseInsensitive))
            out << l.name;
    }
    return out;
}

// The member pointer chooses name or value. Both lists come from the same walk, so keys() and
// values() match position by position, repeated keys included.
QStringList IniFile::entries(const QString& section, QString Line::*part) const
{
    QStringList out;
    const int header = sectionIndex(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines.at(i).kind == Line::Entry)
            out << m_lines.at(i).*part;
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    return entries(section, &Line::name);
}

QStringList IniFile::values(const QString& section) const
{
    return entries(section, &Line::value);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int i = entryIndex(sectionIndex(section), key);
    return i < 0 ? defaultValue : m_lines.at(i).value;
}

// The whole text must be a decimal number that fits an int: an empty value, 12abc or one too large
// gives the default.
int IniFile::readInt(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok, 10);
    return ok ? v : defaultValue;
}

double IniFile::readDouble(const QString& section, const QString& key, double defaultValue) const
{
    QString text = readString(section, key);
    // The writer uses its own locale's decimal separator and no grouping,
    // so one '.' or ',' is the decimal point whatever this machine's locale.
    if (text.count(u'.') + text.count(u',') > 1)
        return defaultValue;
    text.replace(u',', u'.');
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text, &ok);
    // Texts such as inf and nan can convert without error, so the finite test sends them to the
    // default.
    return ok && std::isfinite(v) ? v : defaultValue;
}

// Numbers only: 0 is false, any other integer true. A word such as true is not an integer and
// gives the default.
bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInt(section, key, defaultValue ? 1 : 0) != 0;
}

// A ']' would end the name early on reading, and outer blanks would be stripped, so the section
// would not be found again under its name.
bool IniFile::validSection(const QString& section)
{
    return !section.isEmpty() && stripBlanks(section) == section && !section.contains(u']') && !hasLineBreak(section);
}

// Each test matches a branch of parse(): '=' would cut the key short, a leading ';' would make the
// line a comment and a leading '[' a section.
bool IniFile::validKey(const QString& key)
{
    return !key.isEmpty() && stripBlanks(key) == key && !key.contains(u'=') && !key.startsWith(u';') &&
           !key.startsWith(u'[') && !hasLineBreak(key);
}

bool IniFile::validValue(const QString& value)
{
    return !hasLineBreak(value);
}

IniFile::Line IniFile::makeEntry(const QString& key, const QString& value)
{
    Line l;
    l.kind = Line::Entry;
    l.name = key;
    l.value = value;
    // Quotes protect what reading would strip: outer blanks, or a quote pair that is part of the
    // value. The value 'x' is written as "'x'" and loses only the added pair on reading. l.value
    // holds the bare value, as after parse().
    const bool quote = stripBlanks(value) != value || hasQuotePair(value);
    l.text = key + u'=' + (quote ? QString(u'"' + value + u'"') : value);
    return l;
}

IniFile::Line IniFile::makeSection(const QString& name)
{
    Line l;
    l.kind = Line::Section;
    l.name = name;
    l.text = u'[' + name + u']';
    return l;
}

// Puts a text of several lines on one line. The backslash is doubled so that a path such as
// C:\new, written C:\\new, does not come back with a line break at \n. CRLF, CR and LF all become
// \n, so they return as LF.
QString IniFile::escapeLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\r') {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString IniFile::unescapeLineBreaks(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // Takes escapes from left to right in one pass, so \\n gives a backslash and an n, not a
        // line break. An unknown escape or a backslash at the end is kept as it is.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            if (next == u'n') {
                out += u'\n';
                ++i;
                continue;
            }
            if (next == u'\\') {
                out += u'\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool IniFile::writeText(const QString& section, const QString& key, const QString& text)
{
    return writeString(section, key, escapeLineBreaks(text));
}

QString IniFile::readText(const QString& section, const QString& key, const QString& defaultValue) const
{
    // Existence is tested first so that the default is returned untouched, without its backslashes
    // being read as escapes.
    if (!valueExists(section, key))
        return defaultValue;
    return unescapeLineBreaks(readString(section, key));
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Checked before anything changes, so false means the list is as it was.
    if (!validSection(section) || !validKey(key) || !validValue(value))
        return false;
    const int header = sectionIndex(section);
    if (header < 0) {
        // A blank line separates the new section from what precedes it, unless the list is empty
        // or already ends in one.
        if (!m_lines.isEmpty() && !stripBlanks(m_lines.last().text).isEmpty())
            m_lines << Line{};
        m_lines << makeSection(section) << makeEntry(key, value);
        m_modified = true;
        return true;
    }
    const int i = entryIndex(header, key);
    if (i >= 0) {
        // An equal value leaves the line alone, with its own spacing and quotes, and does not mark
        // the file modified. A different one rewrites the line as key=value.
        if (m_lines.at(i).value != value) {
            // Keep the key as the file spells it.
            m_lines[i] = makeEntry(m_lines.at(i).name, value);
            m_modified = true;
        }
        return true;
    }
    // After the section's last non-blank line, so the blank lines that
    // separate it from the next section stay in place.
    int at = sectionEnd(header);
    // With [A], x=1, a blank line and [B] at 0 to 3, at goes from 3 to 2 and the entry lands right
    // under x=1. The bound keeps it below the header when the section is empty.
    while (at > header + 1 && stripBlanks(m_lines.at(at - 1).text).isEmpty())
        --at;
    m_lines.insert(at, makeEntry(key, value));
    m_modified = true;
    return true;
}

void IniFile::eraseKey(const QString& section, const QString& key)
{
    const int i = entryIndex(sectionIndex(section), key);
    if (i >= 0) {
        m_lines.removeAt(i);
        m_modified = true;
    }
}

void IniFile::eraseSection(const QString& section)
{
    // Every block of that name goes, so a later duplicate cannot surface as
    // the section once the first is gone.
    for (int header = sectionIndex(section); header >= 0; header = sectionIndex(section)) {
        // The count takes in the header, its entries, comments and blank lines. Each pass removes
        // at least the header, so the loop ends.
        m_lines.remove(header, sectionEnd(header) - header);
        m_modified = true;
    }
}

// Replaces the section's entries with the given ones, in their order, and keeps its header,
// comments and blank lines. An empty list leaves the section without entries.
bool IniFile::rewriteSection(const QString& section, const QList<QPair<QString, QString>>& entries)
{
    if (!validSection(section))
        return false;
    // All the new lines are made and checked before m_lines is touched, so one bad entry refuses
    // the whole rewrite.
    QList<Line> fresh;
    for (const auto& [key, value] : entries) {
        if (!validKey(key) || !validValue(value))
            return false;
        fresh << makeEntry(key, value);
    }

    const int header = sectionIndex(section);
    if (header < 0) {
        if (!m_lines.isEmpty() && !stripBlanks(m_lines.last().text).isEmpty())
            m_lines << Line{};
        m_lines << makeSection(section) << fresh;
        m_modified = true;
        return true;
    }

    // Later blocks of the same name go, as with eraseSection.
    for (int i = sectionEnd(header); i < m_lines.size();) {
        // After a removal i stays put, because the next block has moved into its place. The blocks
        // removed lie after header, so its index remains valid.
        const Line& l = m_lines.at(i);
        if (l.kind == Line::Section && l.name.compare(section, Qt::CaseInsensitive) == 0)
            m_lines.remove(i, sectionEnd(i) - i);
        else
            ++i;
    }

    const int end = sectionEnd(header);
    QList<Line> body;
    int lastNonBlank = -1;
    bool placed = false;
    for (int i = header + 1; i < end; ++i) {
        const Line& l = m_lines.at(i);
        if (l.kind == Line::Entry) {
            // The new entries go where the first old one stood; the other old ones are just
            // dropped. From ; c, a=1, ; d, b=2 and the new k=v results ; c, k=v, ; d.
            if (!placed) {
                body << fresh;
                placed = true;
            }
            lastNonBlank = int(body.size()) - 1;
            continue;
        }
        body << l;
        if (!stripBlanks(l.text).isEmpty())
            lastNonBlank = int(body.size()) - 1;
    }
    // With no old entry to mark the place, the new ones follow the last comment and stay ahead of
    // the closing blank lines. If there is no such line, lastNonBlank is -1 and they start at 0,
    // right under the header.
    if (!placed) {
        for (int k = 0; k < fresh.size(); ++k)
            body.insert(lastNonBlank + 1 + k, fresh.at(k));
    }
    // Starts after the header, which keeps the spelling it has in the file.
    m_lines.remove(header + 1, end - header - 1);
    for (int k = 0; k < body.size(); ++k)
        m_lines.insert(header + 1 + k, body.at(k));
    // Set even when the new entries equal the old ones; no comparison is made here.
    m_modified = true;
    return true;
}

} // namespace zav::os
