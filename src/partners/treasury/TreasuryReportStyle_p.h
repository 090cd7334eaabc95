#pragma once
// What the treasury reports share: the receivables' look with the amounts
// right-aligned on the twin, and the twin's page header (the print date and
// page, the company, the cut-off line and the title).
#include "frame/core/Parametros.h"
#include "frame/prints/GroupedReport.h"

namespace zav::treasury_report {

inline GroupedReport::Style style()
{
    GroupedReport::Style s = GroupedReport::Style::receivables();
    s.textAmountsRight = true;
    return s;
}

// The twin's dates: eight characters, or ten with the year whole.
inline QString shortDate()
{
    return QStringLiteral("dd/MM/yy");
}
inline QString longDate()
{
    return QStringLiteral("dd/MM/yyyy");
}

} // namespace zav::treasury_report
