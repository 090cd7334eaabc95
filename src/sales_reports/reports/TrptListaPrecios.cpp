/*
 * Lists sales prices one row each: the constructor lays out the columns and keeps the request, and
 * Load passes that request to the price query and adds its rows in the order they come.
 */
#include "sales_reports/reports/TrptListaPrecios.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

namespace zav {

TrptListaPrecios::TrptListaPrecios(const SalesListings::PriceRequest& request, const QDate& periodEnd)
    : GroupedReport(SalesListings::kPriceListTitle, Style::receivables()), m_request(request)
{
    setObjectName(QStringLiteral("rptListaPrecios"));
    setDraftLook(true);
    // periodEnd feeds only this caption; it is not kept and does not narrow the rows Load reads.
    setCutOffLine(SalesListings::PriceListSubtitle(periodEnd));
    setColumns({Column("CODIGO", "CDGOINV", Kind::Text, 30, 16), Column("DESCRIPCION", "DESCMIN", Kind::Text, 60, 30),
                Column("% I.V.A.", "PIVAMIN", Kind::Text, 16, 8), Column("BODEGA", "BODEGA", Kind::Text, 16, 7),
                Column("PRECIO DE VENTA", "PRECIO", Kind::Amount, 30, 15),
                Column("Referencia", "REFEMIN", Kind::Text, 30, 16), Column("LISTA", "LISTA", Kind::Text, 12, 5)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    setTextPage(110, {gParams.CompanyName, title(), cutOffLine()});
}

bool TrptListaPrecios::Load()
{
    // The VAT rate goes in as text, with up to ten significant digits and no trailing zeros: 19
    // gives "19%" and 12.5 gives "12.5%".
    for (const SalesListings::PriceRow& r : SalesListings::PriceList(*dmGlobal->AdsLocal(), m_request))
        addRow()
            .set("CDGOINV", r.item, "DESCMIN", r.description, "PIVAMIN",
                 QString(QString::number(r.vatPercent, 'g', 10) + u'%'))
            .set("BODEGA", r.warehouseShown(), "PRECIO", r.price, "REFEMIN", r.reference, "LISTA", r.list);
    return true;
}

} // namespace zav
