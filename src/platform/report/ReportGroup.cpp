/*
 * Works out the key of the context's current row.
 */
#include "platform/report/ReportGroup.h"

namespace zav::report {

ReportGroup::ReportGroup(ReportBand* level, const QString& field, ReportValueFn key)
    : m_level(level), m_field(field), m_key(std::move(key))
{
}

QVariant ReportGroup::key(const ReportContext& context) const
{
    // The function wins over the field; with neither, every row gets the same invalid key.
    if (m_key)
        return m_key(context);
    if (!m_field.isEmpty())
        return context.value(m_field);
    return {};
}

} // namespace zav::report
