/*
 * Prints order lines grouped by supplier, either the pending ones or the overdue ones. Both public
 * constructors pass their title and an overdue flag to the protected one, which lays out the
 * columns and the supplier's heading. Load passes the same flag to OrdersBySupplier and writes a
 * row per order line, with the supplier's code, name and telephones in each.
 */
#include "purchasing/reports/TrptOrdcPendXProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "purchasing/reports/OrderLineColumns_p.h"

namespace zav {

QString TrptOrdcPendXProv::Title()
{
    return QStringLiteral("Informe de Ordenes Pendientes por Proveedor");
}

QString TrptOrdcVencXProv::Title()
{
    return QStringLiteral("Ordenes no satisfechas oportunamente por proveedor");
}

TrptOrdcPendXProv::TrptOrdcPendXProv(const PurchaseOrderReports::CodeRange& suppliers, const QDate& today)
    : TrptOrdcPendXProv(Title(), false, suppliers, today)
{
}

TrptOrdcVencXProv::TrptOrdcVencXProv(const PurchaseOrderReports::CodeRange& suppliers, const QDate& today)
    : TrptOrdcPendXProv(Title(), true, suppliers, today)
{
}

TrptOrdcPendXProv::TrptOrdcPendXProv(const QString& caption, bool overdue,
                                     const PurchaseOrderReports::CodeRange& suppliers, const QDate& today)
    : GroupedReport(caption, Style::payables()), m_overdue(overdue), m_suppliers(suppliers), m_today(today)
{
    setObjectName(overdue ? QStringLiteral("rptOrdcVencXProv") : QStringLiteral("rptOrdcPendXProv"));
    setLandscape();
    setMargins(order_line_columns::kMargins);
    // The flag changes the date column as well as the lines read: the overdue report heads it as
    // the required date, the pending one as the arrival at port. The last two arguments are
    // opposites, so exactly one of them is on.
    setColumns(order_line_columns::Columns(
        overdue ? QStringLiteral("FECH REQUERIDA") : QStringLiteral("FCHA LLEG PTO"),
        overdue ? QStringLiteral("FECH.REQ.") : QStringLiteral("LLEG.PTO"), !overdue, overdue));
    Level& supplier = addGroup(QStringLiteral("CDGOPRV"));
    const Bands head = supplier.header(22, 4);
    label(head, QRectF(0, 0, 20, 5), 0, 0, "CODIGO", {}, true);
    label(head, QRectF(35, 0, 50, 5), 0, 12, "NOMBRE DEL PROVEEDOR", {}, true);
    label(head, QRectF(140, 0, 30, 5), 0, 56, "TELEFONOS", {}, true);
    paperField(head.paper, QRectF(0, 6, 30, 5), "CDGOPRV");
    textField(head.text, 1, 0, 10, "CDGOPRV");
    paperField(head.paper, QRectF(35, 6, 100, 5), "NOMBPRV");
    textField(head.text, 1, 12, 42, "NOMBPRV");
    paperField(head.paper, QRectF(140, 6, 120, 5), "Telefonos");
    textField(head.text, 1, 56, 70, "Telefonos");
    captions(head, 12, 2, true);
    setTextPage(160, {gParams.CompanyName, title()});
}

bool TrptOrdcPendXProv::Load()
{
    for (const PurchaseOrderReports::SupplierOrders& s : PurchaseOrderReports::OrdersBySupplier(
             *dmGlobal->AdsLocal(), m_suppliers, m_overdue, m_today, gParams.Month)) {
        // Empty numbers are dropped before joining, so a gap in the list leaves no extra blanks:
        // "A", "" and "B" print as "A  B".
        QStringList phones;
        for (const QString& p : s.phones)
            if (!p.isEmpty())
                phones << p;
        for (const PurchaseOrderReports::OrderLine& l : s.lines) {
            Row row = addRow();
            // The heading reads these fields from the rows, so they are repeated in each one. A
            // supplier without order lines adds no row and no heading.
            row.set("CDGOPRV", s.code, "NOMBPRV", s.name, "Telefonos", phones.join(QStringLiteral("  ")));
            order_line_columns::Write(row, l);
        }
    }
    return true;
}

} // namespace zav
