#pragma once
// Listing of the exchange rates of the working period, in date order.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptTasaCambio : public MasterListing
{
    Q_OBJECT
public:
    explicit TrptTasaCambio(QObject* owner = nullptr);
    ~TrptTasaCambio() override;

    // The rates of the period, opened on TBLTASAS (throws SilentAbort when
    // the table would not open, already told).
    data::Table* tblReporte() const { return &table(); }
    void OpenReportTable();
    void ReporteBeforePrint(report::ReportContext& context) override;
};

} // namespace zav
