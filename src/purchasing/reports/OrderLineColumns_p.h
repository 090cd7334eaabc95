#pragma once
// The columns of an order line, shared by the pending and overdue order
// reports by supplier and by item, and the row each line writes.
#include "frame/prints/GroupedReport.h"
#include <QMarginsF>
#include "purchasing/rules/PurchaseOrderReports.h"

namespace zav::order_line_columns {

using Kind = GroupedReport::Kind;
using Column = GroupedReport::Column;

// dueCaption heads the line's date (dueTwin on the twin); guide adds the empty "GUIA NRO"
// column, dispatch the empty "DESPCH PROGRDO" one. On a landscape page of
// 10 mm margins every column keeps its width: a date prints with its
// four-digit year, and a heading wider than its column takes two lines
// (Heading).
inline QList<Column> Columns(const QString& dueCaption, const QString& dueTwin, bool dispatch, bool guide)
{
    QList<Column> columns{Column("CODIGO", "CDGOINV", Kind::Text, 16, 10),
                          Column("DESCRIPCION", "DESCMIN", Kind::Text, 56, 16),
                          Column("REFERENCIA", "REFEMIN", Kind::Text, 16, 8).twin("REFEREN."),
                          Column("ORDEN #", "NUMEOCP", Kind::Text, 13, 7),
                          Column("FECHA ORDEN", "FECHOCP", Kind::Date, 17, 10).twin("FECHA ORD."),
                          Column("CONFIRM #", "NORDPRV", Kind::Text, 14, 8).twin("CONFIRM#"),
                          Column("FECHA CONFIRM", "FORDPRV", Kind::Date, 17, 10).twin("FECHA CONF"),
                          Column("CANTIDAD ORDENADA", "CAPDOCP", Kind::Quantity, 15, 9).twin("CANT.ORD"),
                          Column("CANTIDAD RECIBIDA", "CADSOCP", Kind::Quantity, 15, 9).twin("CANT.REC"),
                          Column("VLR TOTAL PEND", "VlrTotPend", Kind::Amount, 19, 12).twin("VLR.PEND"),
                          Column("CANT EXISTEN", "CantExistencia", Kind::Quantity, 14, 9).twin("CANT.EXI"),
                          Column("CANT SOLIC", "CAOPDMIN", Kind::Quantity, 14, 9).twin("CANT.SOL")};
    if (dispatch)
        columns << Column("DESPCH PROGRDO", "DESPACHO", Kind::Text, 15, 6).twin("DESPCH");
    if (guide)
        columns << Column("GUIA NRO", "GUIAPRV", Kind::Text, 12, 6).twin("GUIA");
    columns << Column(dueCaption, "FLLEOCP", Kind::Date, 17, 10).twin(dueTwin)
            << Column("", "Marca", Kind::Text, 3, 1);
    return columns;
}

// The page the columns fit on.
inline const QMarginsF kMargins{10, 10, 10, 10};

inline void Write(GroupedReport::Row row, const PurchaseOrderReports::OrderLine& l)
{
    row.set("CDGOINV", l.item, "DESCMIN", l.description, "REFEMIN", l.reference, "NUMEOCP", l.order)
        .set("FECHOCP", l.orderDate, "NORDPRV", l.confirmation, "FORDPRV", l.confirmationDate)
        .set("CAPDOCP", l.ordered, "CADSOCP", l.received, "VlrTotPend", l.pendingValue())
        .set("CantExistencia", l.stock, "CAOPDMIN", l.requested, "FLLEOCP", l.due)
        .set("Marca", l.late ? QStringLiteral("*") : QString());
}

} // namespace zav::order_line_columns
