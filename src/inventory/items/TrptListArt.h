#pragma once
// "Listado de Articulos": the items in tree order as the work table TBLARTRP
// holds them (its physical order), with code, description, level and parent;
// the text twin prints the same columns. The preview opens on the rows the
// table holds; then the user is asked whether to build the table (when it is
// empty) or to build it again, so a rebuild is printed by the next listing.
#include "frame/prints/MasterListing.h"

#include <functional>

namespace zav {

class TfrmPreview;

class TrptListArt : public MasterListing
{
    Q_OBJECT
public:
    TrptListArt();

    static QString Title();
    // The open preview of the listing brought forward (nullptr), or a new
    // preview followed by the question about the work table.
    static TfrmPreview* Print();

    // Asks whether to build the work table (again) and builds it on Yes,
    // showing how far it got through progress; "No se ha generado el
    // reporte" when an empty table is left empty. True when it was built.
    static bool OfferRebuild(const std::function<void(qint64 done, qint64 total)>& progress = {});
};

} // namespace zav
