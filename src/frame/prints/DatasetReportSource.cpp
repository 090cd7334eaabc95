/*
 * Feeds a report from a dataset's own cursor: first() and next() move the current row, and value()
 * reads from it until eof() says stop. A null or inactive dataset gives no rows and no field
 * names.
 */
#include "frame/prints/DatasetReportSource.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace zav {

void DatasetReportSource::first()
{
    if (m_dataset && m_dataset->active())
        m_dataset->first();
}

void DatasetReportSource::next()
{
    if (m_dataset && m_dataset->active())
        m_dataset->next();
}

bool DatasetReportSource::eof() const
{
    // A closed dataset has no rows to print rather than failing the report.
    return !m_dataset || !m_dataset->active() || m_dataset->isEmpty() || m_dataset->eof();
}

QVariant DatasetReportSource::value(const QString& field) const
{
    // eof() also rules out a null or closed dataset, so m_dataset can be dereferenced below.
    if (eof())
        return {};
    data::Field* f = m_dataset->findField(field);
    return f ? f->value() : QVariant();
}

QStringList DatasetReportSource::fieldNames() const
{
    QStringList names;
    if (m_dataset && m_dataset->active())
        for (data::Field* f : m_dataset->fields())
            names << f->fieldName();
    return names;
}

} // namespace zav
