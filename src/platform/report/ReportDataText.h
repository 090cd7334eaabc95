#pragma once
// A field of the band's row, formatted with the display format. Bound to
// another source, it reads that source where it stands (a header table beside
// the lines the report runs over).

#include "platform/report/ReportText.h"

namespace zav::report {

class ReportDataSource;

class ReportDataText : public ReportText
{
public:
    ReportDataText(const QRectF& geometry, const QString& field);

    QString field() const { return m_field; }
    void setField(const QString& field) { m_field = field; }
    ReportDataSource* dataSource() const { return m_source; }
    void setDataSource(ReportDataSource* source) { m_source = source; }

protected:
    QString valueText(const ReportContext& context) const override;

private:
    QString m_field;
    ReportDataSource* m_source = nullptr;
};

} // namespace zav::report
