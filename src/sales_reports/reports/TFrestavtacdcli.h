#pragma once
// The combined sales statistics: customer–item, salesman–item,
// salesman–customer and salesman–customer–item. Each level prints its
// quantity, gross sale, discount, returns, net, profit and margin over the
// period; the customer–item and salesman–customer–item layouts may print
// every sale and return line under its item.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/SalesStatistics.h"

namespace zav {

class TFrestavtacdcli : public GroupedReport
{
    Q_OBJECT
public:
    // request.option: CustomerItem, SalesmanItem, SalesmanCustomer or
    // SalesmanCustomerItem.
    TFrestavtacdcli(const SalesStatistics::Request& request, bool detailed);

    bool Load() override;

    static QString TitleFor(SalesStatistics::Option option);

private:
    SalesStatistics::Request m_request;
    bool m_detailed;
    SalesStatistics::Totals m_total;
};

} // namespace zav
