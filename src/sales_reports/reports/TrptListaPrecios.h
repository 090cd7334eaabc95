#pragma once
// "Precios de Venta": the sales prices of the working month by price list,
// item and warehouse ("Global" for an item priced alike in every
// warehouse), narrowed by item range, warehouse and list, by code or by
// description.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/SalesListings.h"

namespace zav {

class TrptListaPrecios : public GroupedReport
{
    Q_OBJECT
public:
    TrptListaPrecios(const SalesListings::PriceRequest& request, const QDate& periodEnd);
    bool Load() override;

private:
    SalesListings::PriceRequest m_request;
};

} // namespace zav
