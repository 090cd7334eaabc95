#pragma once
// Rows held in memory: tests, benchmarks and reports built from computed
// lists rather than from a table.

#include "platform/report/ReportDataSource.h"

#include <QHash>
#include <QList>

namespace zav::report {

class MemoryDataSource : public ReportDataSource
{
public:
    explicit MemoryDataSource(const QStringList& fields = {});

    void setFields(const QStringList& fields);
    // One value per field, in the order of the fields; missing ones are null.
    void addRow(const QVariantList& values);
    void clear();
    int rowCount() const { return int(m_rows.size()); }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // upper-case name -> column
    QList<QVariantList> m_rows;
    int m_row = 0;
};

} // namespace zav::report
