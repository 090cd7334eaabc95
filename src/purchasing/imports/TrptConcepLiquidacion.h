#pragma once
// "Conceptos de Liquidacion de Importaciones": every import concept in code
// order, its code and description, under the company and the cut-off date;
// the text twin prints the same for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TrptConcepLiquidacion : public MasterListing
{
    Q_OBJECT
public:
    TrptConcepLiquidacion();

    static QString Title() { return QStringLiteral("Conceptos de Liquidacion de Importaciones"); }
    // The open preview of the listing brought forward, or a new preview of
    // every concept (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
