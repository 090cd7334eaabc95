/*
 * Serves rows from a list through a cursor, finding a field's column by its upper-cased name.
 */
#include "platform/report/MemoryDataSource.h"

namespace zav::report {

MemoryDataSource::MemoryDataSource(const QStringList& fields)
{
    setFields(fields);
}

void MemoryDataSource::setFields(const QStringList& fields)
{
    m_fields = fields;
    m_index.clear();
    // Of two names that differ only in case, the later column wins. Rows already added stay as
    // they are and are read by position.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i].toUpper(), i);
}

void MemoryDataSource::addRow(const QVariantList& values)
{
    m_rows.append(values);
}

void MemoryDataSource::clear()
{
    m_rows.clear();
    m_row = 0;
}

void MemoryDataSource::first()
{
    m_row = 0;
}

void MemoryDataSource::next()
{
    if (m_row < m_rows.size())
        ++m_row;
}

bool MemoryDataSource::eof() const
{
    return m_row >= m_rows.size();
}

QVariant MemoryDataSource::value(const QString& field) const
{
    if (eof())
        return {};
    const int column = m_index.value(field.toUpper(), -1);
    const QVariantList& row = m_rows[m_row];
    // An unknown field or a row shorter than the field list gives a null value.
    return column >= 0 && column < row.size() ? row[column] : QVariant();
}

QStringList MemoryDataSource::fieldNames() const
{
    return m_fields;
}

} // namespace zav::report
