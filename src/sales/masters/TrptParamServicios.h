#pragma once
// "Parametros Servicios": every service concept with its account, VAT
// percent, default value and VAT class in words; the text twin prints the
// same columns under the company, the cut-off date and the title.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TrptParamServicios : public MasterListing
{
    Q_OBJECT
public:
    TrptParamServicios();

    static QString Title() { return QStringLiteral("Parametros Servicios"); }
    // The open preview brought forward, or a new preview of every concept.
    static TfrmPreview* Print();
};

} // namespace zav
