/*
 * Joins a subclass's value with the print hook.
 */
#include "platform/report/ReportText.h"

namespace zav::report {

ReportText::ReportText(Kind kind, const QRectF& geometry) : ReportElement(kind, geometry) {}

QString ReportText::printText(const ReportContext& context) const
{
    QString text = valueText(context);
    // Runs last and edits in place, so it sees formatted text.
    if (m_printHook)
        m_printHook(text);
    return text;
}

} // namespace zav::report
