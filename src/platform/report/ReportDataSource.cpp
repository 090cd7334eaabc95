/*
 * Supplies the fallback for sources that do not keep rows as lists.
 */
#include "platform/report/ReportDataSource.h"

namespace zav::report {

ReportDataSource::~ReportDataSource() = default;

bool ReportDataSource::rowValues(QVariantList*) const
{
    return false;
}

} // namespace zav::report
