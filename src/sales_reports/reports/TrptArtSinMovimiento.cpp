/*
 * Lays out and fills a listing of items that did not move between two dates: the constructor fixes
 * the columns, caption and text page, and Load then turns the items found into rows of those
 * columns.
 */
#include "sales_reports/reports/TrptArtSinMovimiento.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "sales_reports/rules/SalesListings.h"

namespace zav {

TrptArtSinMovimiento::TrptArtSinMovimiento(const QDate& from, const QDate& to)
    : GroupedReport(SalesListings::kNoMovementTitle, Style::receivables()), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptArtSinMovimiento"));
    setDraftLook(true);
    // Has to come before setTextPage below, which takes its third heading line from cutOffLine().
    setCutOffLine(SalesListings::NoMovementSubtitle(from, to));
    setColumns({Column(QString::fromUtf8("Código Artículo"), "CDGOINV", Kind::Text, 30, 16),
                Column(QString::fromUtf8("Descripción"), "DESCMIN", Kind::Text, 55, 28),
                Column("Referencia", "REFEMIN", Kind::Text, 25, 12), Column("Cuenta", "CDGOCTA", Kind::Text, 22, 10),
                Column("Bodega", "BDGAMIN", Kind::Text, 12, 6),
                Column("Existencias", "EXISTENCIAS", Kind::Quantity, 22, 12),
                Column("Valor Existencias", "VALOR", Kind::Amount, 28, 17)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    setTextPage(132, {gParams.CompanyName, title(), cutOffLine()});
}

bool TrptArtSinMovimiento::Load()
{
    for (const SalesListings::IdleItem& i : SalesListings::ItemsWithoutMovement(*dmGlobal->AdsLocal(), m_from, m_to)) {
        const auto item = [&i](Row row) {
            return row.set("CDGOINV", i.item, "DESCMIN", i.description, "REFEMIN", i.reference, "CDGOCTA", i.account);
        };
        // An item without stock still gets one row, with warehouse, units and value left unset.
        // Otherwise it gets one row per warehouse: three warehouses repeat the item's four fields
        // on three rows.
        if (i.stock.isEmpty())
            item(addRow());
        for (const SalesListings::StockRow& s : i.stock)
            item(addRow()).set("BDGAMIN", s.warehouse, "EXISTENCIAS", s.units, "VALOR", s.value());
    }
    return true;
}

} // namespace zav
