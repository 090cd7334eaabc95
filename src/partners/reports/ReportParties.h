#pragma once
// The customer or the supplier heading a group of a receivables or payables
// report: its party block and the fields of its own the reports print
// beside it.
#include "frame/prints/GroupedReport.h"

namespace zav {

struct ReportCustomer;
struct SupplierHeading;

// The party block, the zone (ZONAMCL), the salesman (VENDMCL and his name
// NOMBRPV) and the last payment (UPGOMCL); the row, for the rest of it.
GroupedReport::Row WriteCustomer(GroupedReport::Row row, const ReportCustomer& customer);
// The party block, the kind (TIPOMPR), the class caption (Clase) and the
// last payment (UPGOMPR).
GroupedReport::Row WriteSupplier(GroupedReport::Row row, const SupplierHeading& supplier);

} // namespace zav
