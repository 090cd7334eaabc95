#pragma once
// "DESPACHO": a dispatch order as the carrier receives it: the order's
// consignee, destination and carrier with its totals, then its invoices
// with their value, packages, weight, insurance and freight.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/Dispatch.h"

namespace zav {

class TfrmPreview;

class TRptDespachos : public GroupedReport
{
    Q_OBJECT
public:
    explicit TRptDespachos(const QString& dispatch);

    bool Load() override;

    inline static const QString kTitle = QStringLiteral("DESPACHO");

    // Previews the order (an open preview of the print comes forward).
    static TfrmPreview* Print(const QString& dispatch);

private:
    QString m_dispatch;
    Dispatch::PrintedOrder m_order;
};

} // namespace zav
