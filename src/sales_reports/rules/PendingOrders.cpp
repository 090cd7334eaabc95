/*
 * Lists order lines with units still to dispatch, and words the report's title and subtitle. The
 * classification in the request drives everything: it picks the wording, the sort order and the
 * one condition that may narrow the rows. Read builds a single statement from these choices and
 * copies each row into a Line, leaving the pending value to Line itself. Grouping is left to the
 * caller, who can rely on the sort order.
 */
#include "sales_reports/rules/PendingOrders.h"

#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QLocale>
#include <QSqlQuery>

namespace zav::PendingOrders {

QString Title(By by)
{
    switch (by) {
    case By::Customer:
        return QStringLiteral("Pedidos Pendientes Cliente");
    case By::Zone:
        return QStringLiteral("Pedidos Pendientes Zonas");
    case By::Item:
        return QStringLiteral("Pedidos Pendientes Item");
    case By::Salesman:
        // Salesman leaves the switch and takes the return below, so the function returns a title
        // on every path.
        break;
    }
    return QStringLiteral("Pedidos Pendientes Vendedor");
}

QString Subtitle(By by, const QDate& periodEnd)
{
    // Indexed by the enum's value, so the words must stay in the order By declares them: By::Zone
    // is 1 and gives "Zona".
    const char* const words[] = {"Cliente", "Zona", "Artículo", "Vendedor"};
    return QStringLiteral("Informe de pedidos pendientes por ") + QString::fromUtf8(words[int(by)]) +
           QStringLiteral(" Al ") + QLocale().toString(periodEnd, QLocale::ShortFormat);
}

QList<Line> Read(data::Connection& year, const Request& request)
{
    // Also indexed by the enum's value; reordering By without these strings would sort a report by
    // the wrong field. Zone and salesman come from the order's header, customer and item from its
    // line.
    const char* const orders[] = {
        "ORDER BY a.CDGOCLI, a.NUMEPDC, a.CDGOINV", "ORDER BY d.ZONAPDC, a.CDGOCLI, a.NUMEPDC, a.CDGOINV",
        "ORDER BY a.CDGOINV, a.CDGOCLI, a.NUMEPDC", "ORDER BY d.CDGORPV, a.NUMEPDC, a.CDGOINV"};
    // The comparison is strict: 10 ordered and 10 dispatched is left out, while 10 ordered and 4
    // dispatched stays, with 6 units pending. The outer joins keep lines whose customer, item or
    // salesman has no master record.
    data::QueryTemplate t{
        "SELECT a.NUMEPDC, a.CDGOCLI, b.NOMBCLI, a.CDGOINV, c.DESCMIN, d.FECHPDC, a.CAPDPDC, a.CADSPDC, a.VUNIPDC, "
        "a.PODSPDC, a.PIVAPDC, d.ZONAPDC, d.CDGORPV, r.NOMBRPV",
        "FROM TBLPDCIT a JOIN TBLPDCCB d ON a.NUMEPDC = d.NUMEPDC",
        "LEFT OUTER JOIN TBLCLICB b ON a.CDGOCLI = b.CDGOCLI",
        "LEFT OUTER JOIN TBLINVCB c ON a.CDGOINV = c.CDGOINV",
        "LEFT OUTER JOIN TBLRPVCB r ON d.CDGORPV = r.CDGORPV",
        "WHERE d.FECHPDC <= :FechaFin AND a.CAPDPDC > a.CADSPDC",
        data::QueryTemplate::slot(QStringLiteral("clientes"),
                                  QStringLiteral("AND a.CDGOCLI >= :CustIni AND a.CDGOCLI <= :CustFin")),
        data::QueryTemplate::slot(QStringLiteral("zona"), QStringLiteral("AND d.ZONAPDC = :Zona")),
        data::QueryTemplate::slot(QStringLiteral("items"),
                                  QStringLiteral("AND a.CDGOINV >= :CdgoIni AND a.CDGOINV <= :CdgoFin")),
        data::QueryTemplate::slot(QStringLiteral("vendedores"),
                                  QStringLiteral("AND d.CDGORPV >= :VendIni AND d.CDGORPV <= :VendFin")),
        QString::fromLatin1(orders[int(request.by)])};
    // Bound apart from the optional conditions because the date limit is part of the statement in
    // each classification.
    t.bind(QStringLiteral("FechaFin"), request.periodEnd);
    const QString first = request.first.trimmed(), last = request.last.trimmed();
    // At most one condition is switched on, the one of the chosen classification, so a zone left
    // over in a request by customer has no effect.
    switch (request.by) {
    case By::Customer:
        if (request.ranged)
            t.on(QStringLiteral("clientes"), {{QStringLiteral("CustIni"), first}, {QStringLiteral("CustFin"), last}});
        break;
    // Zone takes a single value and does not look at the ranged flag; a blank zone means no
    // narrowing.
    case By::Zone:
        if (!request.zone.trimmed().isEmpty())
            t.on(QStringLiteral("zona"), {{QStringLiteral("Zona"), request.zone.trimmed()}});
        break;
    case By::Item:
        if (request.ranged)
            t.on(QStringLiteral("items"), {{QStringLiteral("CdgoIni"), first}, {QStringLiteral("CdgoFin"), last}});
        break;
    case By::Salesman:
        if (request.ranged)
            t.on(QStringLiteral("vendedores"), {{QStringLiteral("VendIni"), first}, {QStringLiteral("VendFin"), last}});
        break;
    }
    const data::SqlFragment s = t.statement();
    QList<Line> lines;
    year.store()->executeRows(s.sql, s.values, [&](const QSqlQuery& q) {
        Line l;
        l.order = q.value(0).toString().trimmed();
        l.customer = q.value(1).toString().trimmed();
        l.customerName = q.value(2).toString().trimmed();
        l.item = q.value(3).toString().trimmed();
        l.description = q.value(4).toString().trimmed();
        l.date = q.value(5).toDate();
        l.ordered = q.value(6).toDouble();
        l.dispatched = q.value(7).toDouble();
        l.unitPrice = q.value(8).toDouble();
        l.discountPercent = q.value(9).toDouble();
        l.vatPercent = q.value(10).toDouble();
        l.zone = q.value(11).toString().trimmed();
        l.salesman = q.value(12).toString().trimmed();
        l.salesmanName = q.value(13).toString().trimmed();
        lines.append(l);
    });
    return lines;
}

} // namespace zav::PendingOrders
