/*
 * Builds a landscape purchasing report grouped by supplier, for both paper and draft text output.
 * The constructor fixes the columns and the group header, and Load then adds one flat row per
 * item, so the field names used in the two must match exactly. The supplier range is kept from
 * construction until Load passes it to the query with the session's month.
 */
#include "purchasing/reports/TrptArtVendXProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

namespace zav {

QString TrptArtVendXProv::Title()
{
    return QString::fromUtf8("Artículos por Proveedor");
}

TrptArtVendXProv::TrptArtVendXProv(const PurchaseOrderReports::CodeRange& suppliers)
    : GroupedReport(Title(), Style::payables()), m_suppliers(suppliers)
{
    setObjectName(QStringLiteral("rptArtVendXProv"));
    setDraftLook(true);
    setLandscape();
    // VUUSMIN is a Text column because Load hands it over already formatted, so it has to be
    // right-aligned here explicitly. The text widths add up to 116, which leaves 16 of the 132
    // characters set below for gaps; a wider column must fit in that.
    setColumns({Column("CODIGO", "CDGOINV", Kind::Text, 22, 12), Column("DESCRIPCION", "DESCMIN", Kind::Text, 50, 26),
                Column("REFERENCIA", "REFEMIN", Kind::Text, 22, 10), Column("UN", "UDALMIN", Kind::Text, 8, 2),
                Column("VR FOB US$", "VUUSMIN", Kind::Text, 20, 10).aligned(Qt::AlignRight),
                Column("VR UNT ULT COMP", "VUCSMIN", Kind::Amount, 24, 12).twin("VR.ULT.COMP"),
                Column("CANTIDAD EXISTENCIA", "CantExistencias", Kind::Quantity, 24, 10).twin("CANT.EXIST"),
                Column("VLR TOTAL EXISTENCIA", "VlrExistencias", Kind::Amount, 26, 14).twin("VLR.EXIST"),
                Column("UND. VEND MES", "UndVendMes", Kind::Quantity, 20, 10).twin("UND.V.MES"),
                Column("UND. VEND AÑO", "UndVendAno", Kind::Quantity, 20, 10).twin("UND.V.AÑO")});
    // Rows are grouped by supplier code, so the rows of one supplier must arrive together.
    Level& supplier = addGroup(QStringLiteral("CDGOPRV"));
    const Bands head = supplier.header(12, 3);
    label(head, QRectF(0, 0, 25, 5), 0, 0, "PROVEEDOR:", {}, true);
    paperField(head.paper, QRectF(25, 0, 30, 5), "CDGOPRV", Kind::Text, true);
    // The ten-character label starts at 0, so the code starts at 11 and its 10 characters end just
    // before the name at 22.
    textField(head.text, 0, 11, 10, "CDGOPRV");
    paperField(head.paper, QRectF(57, 0, 100, 5), "NOMBPRV", Kind::Text, true);
    textField(head.text, 0, 22, 50, "NOMBPRV");
    captions(head, 6, 1);
    setTextPage(132, {gParams.CompanyName, title()});
}

bool TrptArtVendXProv::Load()
{
    // Supplier code and name are repeated on every item row because the group header reads them
    // from there.
    for (const PurchaseOrderReports::SupplierItems& s :
         PurchaseOrderReports::ItemsBySupplier(*dmGlobal->AdsLocal(), m_suppliers, gParams.Month))
        for (const PurchaseOrderReports::SupplierItem& i : s.items)
            addRow()
                .set("CDGOPRV", s.code, "NOMBPRV", s.name, "CDGOINV", i.code, "DESCMIN", i.description)
                .set("REFEMIN", i.reference, "UDALMIN", i.unit, "VUCSMIN", i.lastCost)
                // The foreign price in the session's foreign-currency format.
                .set("VUUSMIN", formatted(Kind::Amount, i.foreignPrice, gParams.ForeignFormat))
                .set("CantExistencias", i.stock, "VlrExistencias", i.stockValue(), "UndVendMes", i.soldMonth)
                .set("UndVendAno", i.soldYear);
    // The result is true even when no rows were added, so it does not tell the caller that the
    // range was empty.
    return true;
}

} // namespace zav
