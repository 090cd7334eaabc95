#pragma once
// "Listado de Ciudades": every city in code order: code, name and country; the text twin ("LISTADO DE CIUDADES") prints
// the same columns for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TRptCiudades : public MasterListing
{
    Q_OBJECT
public:
    TRptCiudades();

    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every row (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
