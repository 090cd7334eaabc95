#pragma once
// A copy of one row of a data source, taken before the source moves on, so a
// group footer can still print the group's last row.

#include "platform/report/ReportDataSource.h"

#include <QHash>
#include <memory>

namespace zav::report {

// Where each field of a source's rows stands in a snapshot: by its
// upper-case name, and by every spelling the report's texts have asked for
// (they ask row after row, so a spelling is folded to upper case once).
class SnapshotIndex
{
public:
    void add(const QString& upperName, int position) { m_byUpper.insert(upperName, position); }
    int find(const QString& field) const
    {
        const auto spelled = m_bySpelling.constFind(field);
        if (spelled != m_bySpelling.constEnd())
            return *spelled;
        const int at = m_byUpper.value(field.toUpper(), -1);
        if (m_bySpelling.size() < 4096)
            m_bySpelling.insert(field, at);
        return at;
    }

private:
    QHash<QString, int> m_byUpper;
    mutable QHash<QString, int> m_bySpelling;
};

class RowSnapshot
{
public:
    using Index = std::shared_ptr<const SnapshotIndex>;

    RowSnapshot() = default;
    RowSnapshot(const Index& index, const QStringList& names, const ReportDataSource& source)
        : m_index(index), m_count(names.size())
    {
        if (source.rowValues(&m_values))
            return;
        m_values.reserve(names.size());
        for (const QString& name : names)
            m_values.append(source.value(name));
    }

    bool lookup(const QString& field, QVariant* value) const
    {
        if (!m_index)
            return false;
        const int at = m_index->find(field);
        if (at < 0 || at >= m_count)
            return false;
        // A field past the row's own values is one the row never set.
        *value = at < m_values.size() ? m_values[at] : QVariant();
        return true;
    }

private:
    Index m_index;
    QVariantList m_values;
    qsizetype m_count = 0;
};

} // namespace zav::report
