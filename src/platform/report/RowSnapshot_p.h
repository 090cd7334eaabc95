#pragma once
// A copy of one row of a data source, taken before the source moves on, so a
// group footer can still print the group's last row.

#include "platform/report/ReportDataSource.h"

#include <QHash>
#include <memory>

namespace zav::report {

class RowSnapshot
{
public:
    using Index = std::shared_ptr<const QHash<QString, int>>; // upper-case name -> position

    RowSnapshot() = default;
    RowSnapshot(const Index& index, const QStringList& names, const ReportDataSource& source) : m_index(index)
    {
        m_values.reserve(names.size());
        for (const QString& name : names)
            m_values.append(source.value(name));
    }

    bool lookup(const QString& field, QVariant* value) const
    {
        if (!m_index)
            return false;
        const int at = m_index->value(field.toUpper(), -1);
        if (at < 0 || at >= m_values.size())
            return false;
        *value = m_values[at];
        return true;
    }

private:
    Index m_index;
    QVariantList m_values;
};

} // namespace zav::report
