/*
 * Formats what the report's function computes from the context.
 */
#include "platform/report/ReportExpression.h"
#include "platform/report/DisplayFormat.h"

namespace zav::report {

ReportExpression::ReportExpression(const QRectF& geometry, ReportValueFn value)
    : ReportText(Kind::Expression, geometry), m_value(std::move(value))
{
}

QString ReportExpression::valueText(const ReportContext& context) const
{
    // Calling an empty std::function throws, so without one the text is empty.
    return m_value ? DisplayFormat::apply(m_value(context), displayFormat()) : QString();
}

} // namespace zav::report
