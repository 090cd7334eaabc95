#pragma once
// Print date and time, page number and page count, after an optional fixed
// text ("Impreso  ", "Pag  ").

#include "platform/report/ReportText.h"

namespace zav::report {

enum class SystemDataKind : int
{
    Date,
    Time,
    DateTime,
    PageNumber,
    PageCount, // filled in when the last page is done
};

class ReportSystemData : public ReportText
{
public:
    ReportSystemData(const QRectF& geometry, SystemDataKind data, const QString& prefix = {});

    SystemDataKind data() const { return m_data; }
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString& prefix) { m_prefix = prefix; }

protected:
    QString valueText(const ReportContext& context) const override;

private:
    SystemDataKind m_data;
    QString m_prefix;
};

} // namespace zav::report
