/*
 * Prints order lines grouped by the group item of their items, either all the pending ones or the
 * overdue ones. The two public constructors differ in the title and the overdue flag they pass to
 * the protected one, which does the whole layout. Load asks OrdersByItem for the groups with that
 * flag and writes a row per order line, with the group's heading repeated in it.
 */
#include "purchasing/reports/TrptOrdcPendXArt.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "purchasing/reports/OrderLineColumns_p.h"

namespace zav {

QString TrptOrdcPendXArt::Title()
{
    return QString::fromUtf8("Informe Ordenes Pendientes por Artículo");
}

QString TrptOrdcVencXArt::Title()
{
    return QString::fromUtf8("Ordenes no satisfechas oportunamente por Artículo");
}

TrptOrdcPendXArt::TrptOrdcPendXArt(const PurchaseOrderReports::CodeRange& groups, const QDate& today)
    : TrptOrdcPendXArt(Title(), false, groups, today)
{
}

TrptOrdcVencXArt::TrptOrdcVencXArt(const PurchaseOrderReports::CodeRange& groups, const QDate& today)
    : TrptOrdcPendXArt(Title(), true, groups, today)
{
}

TrptOrdcPendXArt::TrptOrdcPendXArt(const QString& caption, bool overdue, const PurchaseOrderReports::CodeRange& groups,
                                   const QDate& today)
    : GroupedReport(caption, Style::payables()), m_overdue(overdue), m_groups(groups), m_today(today)
{
    // The two reports get different object names, although they share one layout and one Load.
    setObjectName(overdue ? QStringLiteral("rptOrdcVencXArt") : QStringLiteral("rptOrdcPendXArt"));
    setLandscape();
    setMargins(order_line_columns::kMargins);
    setColumns(order_line_columns::Columns(QStringLiteral("FCHA REQUERIDA"), QStringLiteral("FCHA.REQ."), true, true));
    // Four ancestor levels, from the farthest, then the group item itself.
    Level& group = addGroup(QStringLiteral("Grupo"));
    const Bands head = group.header(40, 7);
    for (int line = 0; line < 5; ++line) {
        const QString code = line < 4 ? QStringLiteral("Cdgo_%1").arg(4 - line) : QStringLiteral("Grupo");
        const QString name = line < 4 ? QStringLiteral("Desc_%1").arg(4 - line) : QStringLiteral("DescGrupo");
        paperField(head.paper, QRectF(2 * line, 5 * line, 30, 5), code, Kind::Text, line == 4);
        textField(head.text, line, line, 20, code);
        paperField(head.paper, QRectF(2 * line + 32, 5 * line, 100, 5), name, Kind::Text, line == 4);
        textField(head.text, line, line + 22, 40, name);
    }
    captions(head, 28, 5, true);
    setTextPage(160, {gParams.CompanyName, title()});
}

bool TrptOrdcPendXArt::Load()
{
    for (const PurchaseOrderReports::GroupOrders& g :
         PurchaseOrderReports::OrdersByItem(*dmGlobal->AdsLocal(), m_groups, m_overdue, m_today, gParams.Month)) {
        for (const PurchaseOrderReports::OrderLine& l : g.lines) {
            Row row = addRow();
            // The group's heading prints from the fields of the rows, so each row has to carry
            // them. A group without lines adds no row and gets no heading.
            row.set("Grupo", g.code, "DescGrupo", g.description);
            for (int level = 0; level < 4; ++level)
                row.set(QStringLiteral("Cdgo_%1").arg(level + 1), g.ancestorCode[level],
                        QStringLiteral("Desc_%1").arg(level + 1), g.ancestorName[level]);
            order_line_columns::Write(row, l);
        }
    }
    return true;
}

} // namespace zav
