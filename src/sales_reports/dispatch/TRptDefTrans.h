#pragma once
// "Definición Transportadores": every carrier in code order with its way of
// transport ("Otro" for a code that names none), minimum and maximum weight
// and whether it insures, and under it its tariffs, one line per city with
// the five bands (weight limit and value) and the delivery days; the text
// twin prints the same for character printers.
#include "frame/prints/MasterListing.h"

#include <memory>

namespace zav {

class TfrmPreview;

class TRptDefTrans : public MasterListing
{
    Q_OBJECT
public:
    TRptDefTrans();
    ~TRptDefTrans() override;
    static QString Title();
    // The open preview of the listing brought forward, or a new preview
    // (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
    void ReporteBeforePrint(report::ReportContext& context) override;

private:
    std::unique_ptr<data::Table> m_tariffs;
    std::unique_ptr<DatasetReportSource> m_tariffSource;
};

} // namespace zav
