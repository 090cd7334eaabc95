/*
 * Reads one field and formats it, without keeping any value between prints.
 */
#include "platform/report/ReportDataText.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataSource.h"

namespace zav::report {

ReportDataText::ReportDataText(const QRectF& geometry, const QString& field)
    : ReportText(Kind::DataText, geometry), m_field(field)
{
}

QString ReportDataText::valueText(const ReportContext& context) const
{
    QVariant value;
    // A bound source wins over the context; at its end the value is an invalid QVariant, not a
    // read without a current row.
    if (m_source)
        value = m_source->eof() ? QVariant() : m_source->value(m_field);
    else
        value = context.value(m_field);
    return DisplayFormat::apply(value, displayFormat());
}

} // namespace zav::report
