#pragma once
// "Listado de Bancos": every bank by code with its name, account number at
// the bank, ledger account and post-dated cheques' account, on paper and on
// its text twin ("LISTADO DE BANCOS") for character printers.
#include "frame/prints/MasterListing.h"

namespace zav {

class TfrmPreview;

class TrptBancos : public MasterListing
{
    Q_OBJECT
public:
    TrptBancos();

    static QString Title();
    // The open preview of the listing brought forward, or a new preview of
    // every bank (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
