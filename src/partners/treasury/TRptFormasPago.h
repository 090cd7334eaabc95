#pragma once
// "Formas de Pago": every payment mean by code with its description,
// account, the state its instruments are born in and whether they require a
// support document, on paper and on its text twin ("FORMAS DE PAGO") for
// character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TRptFormasPago : public MasterListing
{
    Q_OBJECT
public:
    TRptFormasPago();

    // The listing's title, which its preview carries.
    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every payment mean (nullptr when one was brought forward or none was
    // made).
    static TfrmPreview* Print();
};

} // namespace zav
