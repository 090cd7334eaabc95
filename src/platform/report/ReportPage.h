#pragma once
// A finished page: what is drawn on it, in drawing order.

#include "platform/report/PagePrimitive.h"

#include <QList>

namespace zav::report {

struct ReportPage
{
    QList<PagePrimitive> items;

    bool operator==(const ReportPage&) const = default;
};

} // namespace zav::report
