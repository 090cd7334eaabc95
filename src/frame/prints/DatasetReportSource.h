#pragma once
// The rows of a table or query as a report reads them: the program's
// datasets reach the report engine through this adapter. The dataset is
// walked in place (its current row moves), as the report forms always did.
#include "platform/report/ReportDataSource.h"

namespace zav::data {
class Dataset;
}

namespace zav {

class DatasetReportSource : public report::ReportDataSource
{
public:
    explicit DatasetReportSource(data::Dataset* dataset = nullptr) : m_dataset(dataset) {}

    data::Dataset* dataset() const { return m_dataset; }
    void setDataset(data::Dataset* dataset) { m_dataset = dataset; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;

private:
    data::Dataset* m_dataset;
};

} // namespace zav
