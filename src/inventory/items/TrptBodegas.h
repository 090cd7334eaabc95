#pragma once
// "Listado de Bodegas": every warehouse in code order, a block each with its
// code, name and location, its three stock accounts under "CUENTAS
// INVENTARIOS" and, under "OTRAS CUENTAS", its sales, discount, return and
// cost-of-sales accounts by VAT kind; the text twin ("LISTADO DE BODEGAS")
// prints the same blocks for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TrptBodegas : public MasterListing
{
    Q_OBJECT
public:
    TrptBodegas();

    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every warehouse (nullptr when one was brought forward or none was
    // made).
    static TfrmPreview* Print();
};

} // namespace zav
