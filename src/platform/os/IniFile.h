#pragma once
// An INI file read and written the way the original platform's profile
// functions do it, so files written by one side read the same on the other:
//
// - Section and key names compare case-insensitively; a name refers to the
//   first section (or key) of that name in the file.
// - Around a key and around a value the blanks are stripped, and then one
//   pair of matching single or double quotes around the value. Nothing else is
//   interpreted: '=' after the first one and ';' inside a value are part of it.
//   Lines whose first non-blank character is ';' are comments.
// - Every line this class does not change (comments, blank lines, unknown
//   sections, lines without '=') is written back exactly as it was read.
//
// The whole file lives in memory; save() replaces it atomically, so a reader
// never sees half a file. Not QSettings: its value encoding (quoting, escapes,
// @Variant) would change what the other programs reading the file expect.
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::os {

class IniFile
{
public:
    // Reads fileName when it exists; a missing file is an empty INI.
    explicit IniFile(const QString& fileName);

    QString fileName() const { return m_fileName; }
    // False when the file exists but could not be read (status after the
    // constructor or the last load()).
    bool isReadable() const { return m_readable; }
    QString errorString() const { return m_error; }

    // Reads the file again, dropping unsaved changes.
    bool load();
    // Writes the whole file atomically; false (with errorString) on failure,
    // in which case the file on disk is unchanged. A file that could not be
    // read is never overwritten. With permissions given
    // the new file has them from its first byte (a file holding a secret is
    // never readable by others, not even for a moment).
    bool save(QFileDevice::Permissions permissions = {});
    bool isModified() const { return m_modified; }

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Sections in file order, as spelt in the file (first of each name).
    QStringList sections() const;
    // Keys of a section in file order, as spelt in the file.
    QStringList keys(const QString& section) const;
    // Every value of a section in file order, one per key line.
    QStringList values(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // A decimal integer with optional sign; anything else gives the default.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    // A decimal number whose decimal separator is '.' or ','; files are
    // written with the writer's locale separator and never with grouping.
    // Anything else, including infinities and NaN, gives the default.
    double readDouble(const QString& section, const QString& key, double defaultValue) const;
    // Read as an integer: 0 is false, any other number true, anything else
    // gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets a value, adding the key at the end of its section and the section
    // at the end of the file when missing. A value that reading would alter
    // (surrounding blanks, surrounding quotes) is written inside double
    // quotes, so it reads back as given. Refuses (false) names that could
    // not be read back and any line break, which would let a value write
    // other keys or sections.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // A text of several lines (a printed clause) kept in one value: each
    // line break is written as the two characters "\n" and a backslash as
    // "\\", so the value stays one line and reads back whole. A "\r\n" or
    // lone "\r" break is kept as "\n".
    bool writeText(const QString& section, const QString& key, const QString& text);
    QString readText(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The escape writeText applies, and its inverse (an unknown escape and a
    // final lone backslash are kept as written).
    static QString escapeLineBreaks(const QString& text);
    static QString unescapeLineBreaks(const QString& value);

    // Removes the key's line; nothing when missing.
    void eraseKey(const QString& section, const QString& key);
    // Removes every section of that name with its lines.
    void eraseSection(const QString& section);
    // Replaces the key lines of a section with the given keys and values, in
    // that order, where its first key line stood; comments and blank lines
    // of the section stay. Creates the section when missing. Nothing changes
    // when a name or value is refused (as writeString).
    bool rewriteSection(const QString& section, const QList<QPair<QString, QString>>& entries);

private:
    struct Line
    {
        enum Kind
        {
            Other,   // comment, blank, or anything that is not a key line
            Section, // [name]
            Entry,   // key=value
        };
        Kind kind = Other;
        QString text;  // as read, or as formatted when written by us
        QString name;  // section name or key, blanks stripped
        QString value; // value as read: blanks and one pair of quotes stripped
    };

    void parse(const QString& content);
    int sectionIndex(const QString& section) const;
    // End (exclusive) of the section whose header is at index.
    int sectionEnd(int header) const;
    int entryIndex(int header, const QString& key) const;
    // One part (name or value) of every key line of the section, in order.
    QStringList entries(const QString& section, QString Line::*part) const;
    static Line makeEntry(const QString& key, const QString& value);
    static Line makeSection(const QString& name);
    static bool validSection(const QString& section);
    static bool validKey(const QString& key);
    static bool validValue(const QString& value);

    QString m_fileName;
    QList<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
    QString m_error;
    bool m_readable = true;
    bool m_modified = false;
};

} // namespace zav::os
