#pragma once
// A text computed by the report's own code at the moment it prints
// (calculated fields, running balances kept by the report form).

#include "platform/report/ReportContext.h"
#include "platform/report/ReportText.h"

namespace zav::report {

class ReportExpression : public ReportText
{
public:
    ReportExpression(const QRectF& geometry, ReportValueFn value);

    void setValueFunction(ReportValueFn value) { m_value = std::move(value); }

protected:
    QString valueText(const ReportContext& context) const override;

private:
    ReportValueFn m_value;
};

} // namespace zav::report
