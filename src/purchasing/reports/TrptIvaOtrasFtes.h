#pragma once
// "Listado IVA Otras Fuentes": the movements of the VAT accounts made by
// documents other than goods receipts and returns to suppliers, with the
// sum of their VAT.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/VatListings.h"

namespace zav {

class TrptIvaOtrasFtes : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptIvaOtrasFtes(const VatListings::OtherSourcesRequest& request);

    bool Load() override;

private:
    VatListings::OtherSourcesRequest m_request;
    double m_total = 0;
};

} // namespace zav
