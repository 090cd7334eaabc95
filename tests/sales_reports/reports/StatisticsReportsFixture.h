#pragma once
// The sales statistics fixture of March 2024
// (sales_reports/rules/SalesStatisticsFixture.h) in a real company-year with
// the session on March and the sales reports' windows registered.
#include "inventory/InventoryFixture.h"
#include "sales_reports/SalesReportWindows.h"
#include "sales_reports/rules/SalesStatisticsFixture.h"

namespace zav::test {

class StatisticsReportsFixture : public InventoryFixture
{
protected:
    StatisticsReportsFixture()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        RegisterSalesReportWindows();
        fillStatisticsRows([this](const char* table, const QStringList& fields, const QList<QVariantList>& rows) {
            insert(table, fields, rows);
        });
    }
};

} // namespace zav::test
