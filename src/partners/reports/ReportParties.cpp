/*
 * Fills a grouped report row with a customer's or a supplier's heading: the shared party block
 * first, then the fields particular to that side. The row comes in by value and is handed back, so
 * the caller can go on setting fields on the result.
 */
#include "partners/reports/ReportParties.h"

#include "partners/rules/PayablesReports.h"
#include "partners/rules/ReceivablesReports.h"

namespace zav {

GroupedReport::Row WriteCustomer(GroupedReport::Row row, const ReportCustomer& c)
{
    row.party({c.code, c.name, {c.address1, c.address2, c.address3}, c.telephones, c.idType, c.idNumber})
        .set(QStringLiteral("ZONAMCL"), c.zone)
        .set(QStringLiteral("VENDMCL"), c.salesman)
        .set(QStringLiteral("NOMBRPV"), c.salesmanName)
        .set(QStringLiteral("UPGOMCL"), c.lastPayment);
    return row;
}

GroupedReport::Row WriteSupplier(GroupedReport::Row row, const SupplierHeading& s)
{
    // The class is stored as its caption, ready to print, not as the origin code.
    row.party({s.code, s.name, {s.address[0], s.address[1], s.address[2]}, s.phones, s.idType, s.idNumber})
        .set(QStringLiteral("TIPOMPR"), s.kind)
        .set(QStringLiteral("Clase"), SupplierOriginCaption(s.origin))
        .set(QStringLiteral("UPGOMPR"), s.lastPayment);
    return row;
}

} // namespace zav
