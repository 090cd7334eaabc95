#pragma once
// "Representantes de Ventas": every sales representative in code order: code and name; the text twin ("REPRESENTANTES DE VENTAS") prints
// the same columns for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TRptRepVentas : public MasterListing
{
    Q_OBJECT
public:
    TRptRepVentas();

    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every row (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
