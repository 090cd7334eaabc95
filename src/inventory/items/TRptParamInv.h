#pragma once
// "Parámetros de Inventario": every inventory group in the order the window
// lists them, a block each with its code and name, its three stock accounts
// and the matrix of its sales, discount, return and cost-of-sales accounts
// by VAT kind; the text twin ("PARAMETROS DE INVENTARIO") prints the same
// blocks for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TRptParamInv : public MasterListing
{
    Q_OBJECT
public:
    // The rows in the order of the index (empty: the table's natural order).
    explicit TRptParamInv(const QString& indexName = {});

    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every group (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print(const QString& indexName);
};

} // namespace zav
