#pragma once
// The customer orders on the pre-printed order form: no captions, one order
// a page with its date, address, customer and number, its lines, and a
// footer with the delivery date, the salesman, the total and an "X" in the
// cash box (credit-line type "01") or in the credit box.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/OrderForms.h"

namespace zav {

class TRPedRngoMnv : public GroupedReport
{
    Q_OBJECT
public:
    explicit TRPedRngoMnv(const OrderForms::Selection& selection);
    bool Load() override;

private:
    OrderForms::Selection m_selection;
};

} // namespace zav
