/*
 * Accumulates a total and a count together, so the aggregate kind matters only when the result is
 * read.
 */
#include "platform/report/ReportSum.h"
#include "platform/report/DisplayFormat.h"

namespace zav::report {

ReportSum::ReportSum(const QRectF& geometry, const QString& field) : ReportText(Kind::Sum, geometry), m_field(field) {}

ReportSum::ReportSum(const QRectF& geometry, ReportValueFn value)
    : ReportText(Kind::Sum, geometry), m_value(std::move(value))
{
}

void ReportSum::reset()
{
    m_total = 0;
    m_count = 0;
}

void ReportSum::add(const ReportContext& context)
{
    const QVariant v = m_value ? m_value(context) : context.value(m_field);
    // Leaves before the count changes: 10, null and 20 give a total of 30 and a count of 2, so the
    // average is 15.
    if (v.isNull())
        return;
    m_total += v.toDouble();
    ++m_count;
}

double ReportSum::result() const
{
    switch (m_aggregate) {
    case AggregateKind::Sum:
        return m_total;
    case AggregateKind::Average:
        // Without any value the average is 0, not a division by zero.
        return m_count > 0 ? m_total / m_count : 0.0;
    case AggregateKind::Count:
        return m_count;
    }
    return 0;
}

QString ReportSum::valueText(const ReportContext&) const
{
    return DisplayFormat::apply(result(), displayFormat());
}

} // namespace zav::report
