#pragma once
// The sales statistics by one key: customer, salesman, item or zone, and
// salesman with zone. Each key prints its period's quantity, sale, net and
// profit (the customer's also discount and cost) and, beside them, the net
// sale and gross profit of the cut-off day with their margin. The customer
// and item statistics may print one line per sale and return under their
// key instead of one line per key.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/SalesStatistics.h"

namespace zav {

class TFrestavta : public GroupedReport
{
    Q_OBJECT
public:
    // request.option: Customer, Salesman, Item, Zone or SalesmanZone.
    TFrestavta(const SalesStatistics::Request& request, const QDate& cutOff, bool detailed);

    bool Load() override;

    // The title each statistic's preview bears.
    static QString TitleFor(SalesStatistics::Option option);

private:
    SalesStatistics::Request m_request;
    QDate m_cutOff;
    bool m_detailed;
    SalesStatistics::Day m_dayTotal;
    double m_marginSum = 0;
};

} // namespace zav
