#pragma once
// A fixed text of the layout; its caption may be set by the report's code
// before the run (company name, cut-off line).

#include "platform/report/ReportText.h"

namespace zav::report {

class ReportLabel : public ReportText
{
public:
    ReportLabel(const QRectF& geometry, const QString& caption);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

protected:
    QString valueText(const ReportContext& context) const override;

private:
    QString m_caption;
};

} // namespace zav::report
