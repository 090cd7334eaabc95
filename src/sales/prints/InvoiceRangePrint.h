#pragma once
// A range of stored invoices printed in one preview by the invoice layouts
// that lay one invoice each (the standard layout and the three stationery
// models): every invoice is laid by its layout in turn and their pages are
// gathered, in the order given, under the layout's title. An open preview of
// that title is the caller's to look for. The gathered preview prints its
// pages; a character printer gets them as plain text, not the layouts' text
// twins, which lay one invoice each.
#include "sales/prints/TrptFacMva.h"

#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct ParametrosFact;
class TfrmPreview;

struct InvoiceRangeKey
{
    QString source; // FNTEFAC
    QString prefix; // PREFFAC
    QString number; // CBTEFAC
};

namespace InvoiceRangePrint {

QString StandardTitle(); // "FACTURAS A CLIENTES"
// The text above the lines of the standard layout in a range.
QString StandardLead(); // "Valor en venta de los siguientes articulos :"

// Nothing stored among the keys: told, and no preview (nullptr). A total
// that has no words stops the stationery print with its reason.
TfrmPreview* PrintStandard(data::Connection* companyYear, const QList<InvoiceRangeKey>& invoices,
                           const ParametrosFact& texts);
TfrmPreview* PrintPreprinted(data::Connection* companyYear, TrptFacMva::Model model,
                             const QList<InvoiceRangeKey>& invoices);

} // namespace InvoiceRangePrint

} // namespace zav
