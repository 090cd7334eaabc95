#pragma once
// The font of a printed text as the layout states it. Kept apart from QFont so
// the page list can be saved, compared and loaded on a machine without the
// family installed; QFont is built from it only when a page is painted.
#include <QString>

namespace zav::report {

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool fixedPitch = false; // draft printer fonts: one character per cell

    bool operator==(const ReportFont&) const = default;
};

} // namespace zav::report
