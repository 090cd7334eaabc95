#include "platform/report/ReportContext.h"
#include "platform/report/RowSnapshot_p.h"

namespace zav::report {

QVariant ReportContext::value(const QString& field) const
{
    QVariant v;
    if (m_row && m_row->lookup(field, &v))
        return v;
    // A field the source does not list (a calculated one, say) can only be
    // read where the source stands.
    return m_source && !m_source->eof() ? m_source->value(field) : QVariant();
}

} // namespace zav::report
