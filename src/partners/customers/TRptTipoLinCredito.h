#pragma once
// "Líneas de Crédito": every credit line in code order: code, name, entity, the description of its type and its longest term; the text twin ("LINEAS DE CREDITO") prints
// the same columns for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TRptTipoLinCredito : public MasterListing
{
    Q_OBJECT
public:
    TRptTipoLinCredito();

    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every row (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
