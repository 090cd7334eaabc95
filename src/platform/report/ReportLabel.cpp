/*
 * Hands the caption on without applying the display format, whatever the context holds.
 */
#include "platform/report/ReportLabel.h"

namespace zav::report {

ReportLabel::ReportLabel(const QRectF& geometry, const QString& caption)
    : ReportText(Kind::Label, geometry), m_caption(caption)
{
}

QString ReportLabel::valueText(const ReportContext&) const
{
    return m_caption;
}

} // namespace zav::report
