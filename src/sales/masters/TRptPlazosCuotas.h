#pragma once
// "Plazos de Cuotas": every instalment term in stored order, code,
// description and days; the text twin ("INTERVALO EN DIAS") prints the same
// columns for character printers under the print date and page number.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TRptPlazosCuotas : public MasterListing
{
    Q_OBJECT
public:
    TRptPlazosCuotas();

    static QString Title() { return QStringLiteral("Plazos de Cuotas"); }
    // The open preview of the listing brought forward, or a new preview of
    // every term (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
