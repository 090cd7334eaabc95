#include "platform/report/ReportDataSource.h"

namespace zav::report {

ReportDataSource::~ReportDataSource() = default;

} // namespace zav::report
