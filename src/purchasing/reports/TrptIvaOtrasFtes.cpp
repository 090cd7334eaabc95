/*
 * Lists the VAT movements that come from other sources, one row each, and closes with their total.
 * The constructor keeps the request and lays out the columns and the closing band. Load then runs
 * the request, stores the total in m_total and adds the rows. The total is taken from the listing
 * as it comes and not added up from the rows here.
 */
#include "purchasing/reports/TrptIvaOtrasFtes.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

#include <QLocale>

namespace zav {

TrptIvaOtrasFtes::TrptIvaOtrasFtes(const VatListings::OtherSourcesRequest& request)
    : GroupedReport(VatListings::kOtherSourcesTitle, Style::payables()), m_request(request)
{
    setObjectName(QStringLiteral("rptIvaOtrasFtes"));
    setDraftLook(true);
    setCutOffLine(QStringLiteral("Del ") + QLocale().toString(request.from, QLocale::ShortFormat) +
                  QStringLiteral(" Al ") + QLocale().toString(request.to, QLocale::ShortFormat));
    setColumns({Column("N I T", "NITBMVK", Kind::Text, 24, 12), Column("PROVEEDOR", "Proveedor", Kind::Text, 50, 25),
                Column("FECHA", "FECHMVK", Kind::Date, 20, 10), Column("F T", "FNTEMVK", Kind::Text, 8, 3),
                Column("PREF", "PREFMVK", Kind::Text, 10, 4), Column("COMPTE", "CBTEMVK", Kind::Text, 16, 6),
                Column("VLR IVA", "Valor", Kind::Amount, 30, 15), Column("CUENTA", "CDGOCTA", Kind::Text, 24, 12)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    const Bands total = summary(8, 2);
    // The label ends at 100 + 26 = 126, just short of the 128 taken by the widths of the six
    // columns that stand before the amount.
    label(total, QRectF(100, 1, 26, 5), 0, 50, QStringLiteral("Total Iva :"), {}, true);
    // Read through a closure because m_total is still 0 while the constructor runs; Load sets it
    // before the band prints.
    valueUnder(total, QStringLiteral("Valor"), Under(1, 0).bolded().zeros(), [this] { return m_total; });
    setTextPage(96, {gParams.CompanyName, title(), cutOffLine()});
}

bool TrptIvaOtrasFtes::Load()
{
    const VatListings::OtherSourcesListing listing = VatListings::OtherSourcesVat(*dmGlobal->AdsLocal(), m_request);
    m_total = listing.total;
    for (const VatListings::OtherSourcesLine& l : listing.lines)
        addRow()
            .set("NITBMVK", l.nit, "Proveedor", l.name, "FECHMVK", l.date, "FNTEMVK", l.source)
            .set("PREFMVK", l.prefix, "CBTEMVK", l.number, "Valor", l.value, "CDGOCTA", l.account);
    return true;
}

} // namespace zav
