/*
 * Reads orders with their lines in one joined query and folds the flat rows into a list of Order
 * records. The selection decides which optional conditions join the statement; the row callback
 * then opens an order when the number changes and adds the row's line to it. The folding depends
 * on the rows arriving sorted by order number.
 */
#include "sales_reports/rules/OrderForms.h"

#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>

namespace zav::OrderForms {

QList<Order> Orders(data::Connection& year, const Selection& selection)
{
    // WHERE 1 = 1 lets each optional condition start with AND. The inner join leaves out orders
    // without lines, while the outer joins keep lines whose customer or item is not in its master,
    // with empty names.
    data::QueryTemplate t{
        "SELECT a.NUMEPDC, a.CDGOCLI, C.NOMBCLI, C.PHPBCLI, a.DIR1DSP, a.CDGORPV, a.FECHPDC, a.FLLEPDC, a.TIPOLIN, "
        "b.CDGOINV, V.DESCMIN, b.CAPDPDC, b.VUNIPDC, b.VLR_BRUTO - b.VLR_DSCTO + b.VLR_IVA",
        "FROM TBLPDCCB a JOIN TBLPDCIT b ON a.NUMEPDC = b.NUMEPDC",
        "LEFT OUTER JOIN TBLCLICB C ON a.CDGOCLI = C.CDGOCLI",
        "LEFT OUTER JOIN TBLINVCB V ON b.CDGOINV = V.CDGOINV",
        "WHERE 1 = 1",
        data::QueryTemplate::slot(QStringLiteral("fechas"),
                                  QStringLiteral("AND a.FECHPDC >= :FechaIni AND a.FECHPDC <= :FechaFin")),
        data::QueryTemplate::slot(QStringLiteral("cliente"), QStringLiteral("AND a.CDGOCLI = :Cliente")),
        data::QueryTemplate::slot(QStringLiteral("numeros"),
                                  QStringLiteral("AND a.NUMEPDC >= :NumIni AND a.NUMEPDC <= :NumFin")),
        "ORDER BY a.NUMEPDC, b.CDGOINV, b.SEQUPDC"};
    // A selection by numbers ignores the dates and the customer, even when they are filled in.
    if (selection.byNumbers) {
        t.on(QStringLiteral("numeros"), {{QStringLiteral("NumIni"), selection.first.trimmed()},
                                         {QStringLiteral("NumFin"), selection.last.trimmed()}});
    } else {
        t.on(QStringLiteral("fechas"),
             {{QStringLiteral("FechaIni"), selection.from}, {QStringLiteral("FechaFin"), selection.to}});
        if (!selection.customer.trimmed().isEmpty())
            t.on(QStringLiteral("cliente"), {{QStringLiteral("Cliente"), selection.customer.trimmed()}});
    }
    const data::SqlFragment s = t.statement();
    QList<Order> orders;
    year.store()->executeRows(s.sql, s.values, [&](const QSqlQuery& q) {
        const QString number = q.value(0).toString().trimmed();
        // Compares with the last order only, so without the sort on NUMEPDC one order would be
        // split into several.
        if (orders.isEmpty() || orders.last().number != number) {
            Order o;
            o.number = number;
            o.customer = q.value(1).toString().trimmed();
            o.name = q.value(2).toString().trimmed();
            o.phone = q.value(3).toString().trimmed();
            o.address = q.value(4).toString().trimmed();
            o.salesman = q.value(5).toString().trimmed();
            o.date = q.value(6).toDate();
            o.delivery = q.value(7).toDate();
            o.cash = q.value(8).toString().trimmed() == QLatin1String("01");
            orders.append(o);
        }
        // Taken after the append above, which may move the list's elements. A line of gross 1000,
        // discount 100 and VAT 171 adds 1071 to the total.
        Order& o = orders.last();
        const OrderLine line{q.value(9).toString().trimmed(), q.value(10).toString().trimmed(), q.value(11).toDouble(),
                             q.value(12).toDouble(), q.value(13).toDouble()};
        o.lines.append(line);
        o.total += line.total;
    });
    return orders;
}

} // namespace zav::OrderForms
