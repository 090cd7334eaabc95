#pragma once
// A dBASE table read from disk: the journal-line files prepared outside the
// program and the exchange files another installation wrote. Text is in the
// Windows Latin code page (1252), the one the files of the original program
// carry; memo text comes from the ".DBT" file beside the table.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QFile;

namespace zav {

struct DbaseField
{
    QString name; // upper case, at most ten characters
    char type = 'C'; // C, N, F, D, L, M
    int length = 0;
    int decimals = 0;
};

class DbaseFile
{
public:
    ~DbaseFile();
    DbaseFile(const DbaseFile&) = delete;
    DbaseFile& operator=(const DbaseFile&) = delete;

    // Opens the table; null with *error set (a Spanish sentence) when the file
    // is missing or not a dBASE table.
    static std::unique_ptr<DbaseFile> open(const QString& path, QString* error);

    const QList<DbaseField>& fields() const { return m_fields; }
    // The field's position, names matched without regard to case; -1 if absent.
    int fieldIndex(const QString& name) const;
    qint64 recordCount() const { return m_count; }

    // Reads row `row` (0-based) into `values`, one per field: text as
    // QString (right-trimmed), numbers as double, dates as QDate, logicals as
    // bool, memos as QString; an empty field is a null QVariant. A row marked
    // deleted sets *deleted. False with *error set when the row cannot be read.
    bool read(qint64 row, QVariantList* values, bool* deleted, QString* error);

private:
    DbaseFile() = default;
    QString memoText(const QByteArray& blockField, QString* error);

    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QFile> m_memo;
    bool m_memoDbase4 = false;
    int m_memoBlock = 512;
    QList<DbaseField> m_fields;
    QList<int> m_offsets;
    qint64 m_count = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
};

} // namespace zav
