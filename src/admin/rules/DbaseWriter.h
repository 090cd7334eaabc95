#pragma once
// Writes a dBASE III table (with its ".DBT" memo file when a field is a
// memo) in the Windows Latin code page (1252). The table is written under a
// temporary name beside its final one and takes that name only in publish(),
// so a run that fails leaves no half-written file behind under the real name.
#include "admin/rules/DbaseFile.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QFile;

namespace zav {

class DbaseWriter
{
public:
    ~DbaseWriter(); // removes the temporary files unless published
    DbaseWriter(const DbaseWriter&) = delete;
    DbaseWriter& operator=(const DbaseWriter&) = delete;

    // Starts the table that publish() puts at `path` (its ".DBT" beside it).
    // Null with *error set when a field cannot be written in dBASE or the
    // folder cannot take the file.
    static std::unique_ptr<DbaseWriter> create(const QString& path, const QList<DbaseField>& fields,
                                               QString* error);

    // Appends one row: one value per field, a null value written empty.
    bool append(const QVariantList& values, QString* error);
    // Finishes the files and gives them their final names.
    bool publish(QString* error);
    qint64 count() const { return m_count; }

private:
    DbaseWriter() = default;
    bool writeHeader(QString* error);

    QString m_path;
    QString m_tempPath;
    QString m_tempMemoPath;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QFile> m_memo;
    QList<DbaseField> m_fields;
    qint64 m_count = 0;
    quint32 m_nextBlock = 1;
    bool m_published = false;
};

// The ".DBT" file that goes with a ".DBF" path (same case as its extension).
QString dbaseMemoPath(const QString& tablePath);

} // namespace zav
