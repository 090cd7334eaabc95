#pragma once
// The invoicing fixture of March 2024 (sales_reports/rules/InvoicingFixture.h)
// in a real company-year with the session on March, this machine M1 and the
// sales reports' windows registered.
#include "inventory/InventoryFixture.h"
#include "sales_reports/SalesReportWindows.h"
#include "sales_reports/rules/InvoicingFixture.h"

namespace zav::test {

class SalesReportsFixture : public InventoryFixture
{
protected:
    SalesReportsFixture()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        gParams.MachineCode = QStringLiteral("M1");
        gParams.CompanyNit = QStringLiteral("900123456");
        RegisterSalesReportWindows();
        fillInvoicingRows([this](const char* table, const QStringList& fields, const QList<QVariantList>& rows) {
            insert(table, fields, rows);
        });
    }
};

} // namespace zav::test
