/*
 * Reads the rows of four sales listings: prices, items without movement, cash sales and export
 * invoices. Each reader runs its SQL on the year's store and turns the rows into plain records,
 * with text trimmed by a shared helper. Some columns exist once per month, so their names are put
 * together from a month number; since column names cannot be bound, the number is kept apart from
 * free text. The functions share no state and can be called in any order.
 */
#include "sales_reports/rules/SalesListings.h"

#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

namespace zav::SalesListings {

namespace {

// A NULL column, such as one from an outer join without a match, comes out as an empty string.
QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// A month "01".."12" of a working month; the closing period is December.
int monthOf(const QString& month)
{
    // Text that is no number converts to 0 and so falls to 12, as "13" does.
    const int m = month.toInt();
    return m >= 1 && m <= 12 ? m : 12;
}

QString twoDigits(int month)
{
    // Pads to the two digits the column names use: 3 gives "03".
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace

QString PriceColumn(const QString& month)
{
    // "4" gives VLRVTA04 and "13" gives VLRVTA12, so the result is one of twelve names whatever
    // the month text holds.
    return QStringLiteral("VLRVTA") + twoDigits(monthOf(month));
}

QString PriceListSubtitle(const QDate& periodEnd)
{
    // QString::number writes the year without a group separator, which a locale's number format
    // could insert.
    return QStringLiteral("Precios de Venta para ") + QLocale().standaloneMonthName(periodEnd.month()) +
           QStringLiteral(" de ") + QString::number(periodEnd.year());
}

QList<PriceRow> PriceList(data::Connection& year, const PriceRequest& request)
{
    // The column comes from the fixed set VLRVTA01..VLRVTA12, never from
    // the user's text.
    data::QueryTemplate t{
        QStringLiteral("SELECT a.CDGOINV, a.DESCMIN, a.TPCSMIN, a.PIVAMIN, a.REFEMIN, b.BDGAMIN, b.LISTA, b.") +
            PriceColumn(request.month),
        "FROM TBLINVCB a JOIN TBLINVLP b ON a.CDGOINV = b.CDGOINV",
        "WHERE 1 = 1",
        data::QueryTemplate::slot(QStringLiteral("items"),
                                  QStringLiteral("AND a.CDGOINV >= :CdgoIni AND a.CDGOINV <= :CdgoFin")),
        data::QueryTemplate::slot(QStringLiteral("bodega"), QStringLiteral("AND b.BDGAMIN = :Bodega")),
        data::QueryTemplate::slot(QStringLiteral("lista"), QStringLiteral("AND b.LISTA = :Lista")),
        request.alphabetical ? "ORDER BY b.LISTA, a.DESCMIN, b.BDGAMIN" : "ORDER BY b.LISTA, a.CDGOINV, b.BDGAMIN"};
    // The three conditions are independent and can be combined; one that is not switched on leaves
    // its field unrestricted.
    if (request.ranged)
        t.on(QStringLiteral("items"), {{QStringLiteral("CdgoIni"), request.first.trimmed()},
                                       {QStringLiteral("CdgoFin"), request.last.trimmed()}});
    if (!request.warehouse.trimmed().isEmpty())
        t.on(QStringLiteral("bodega"), {{QStringLiteral("Bodega"), request.warehouse.trimmed()}});
    if (!request.list.trimmed().isEmpty())
        t.on(QStringLiteral("lista"), {{QStringLiteral("Lista"), request.list.trimmed()}});
    const data::SqlFragment s = t.statement();
    QList<PriceRow> rows;
    year.store()->executeRows(s.sql, s.values, [&](const QSqlQuery& q) {
        PriceRow r;
        r.item = text(q, 0);
        r.description = text(q, 1);
        r.global = q.value(2).toBool();
        r.vatPercent = q.value(3).toDouble();
        r.reference = text(q, 4);
        r.warehouse = text(q, 5);
        r.list = text(q, 6);
        r.price = q.value(7).toDouble();
        rows.append(r);
    });
    return rows;
}

QString NoMovementSubtitle(const QDate& from, const QDate& to)
{
    const QLocale locale;
    return QString::fromUtf8("Listado de Artículos sin Movimiento Del ") + locale.toString(from, QLocale::ShortFormat) +
           QStringLiteral(" Al ") + locale.toString(to, QLocale::ShortFormat);
}

// Works in two passes: the first collects the idle items and remembers their positions, the second
// attaches stock per warehouse to them.
QList<IdleItem> ItemsWithoutMovement(data::Connection& year, const QDate& from, const QDate& to)
{
    data::Store& store = *year.store();
    QList<IdleItem> items;
    QHash<QString, int> at;
    // The test on CDGOINT also drops NULLs from the subquery; a single NULL there would make NOT
    // IN true for no row, and the listing would come out empty.
    store.executeRows(QStringLiteral("SELECT CDGOINV, DESCMIN, REFEMIN, CDGOCTA FROM TBLINVCB WHERE TIPOMIN <> ? AND "
                                     "CDGOINV NOT IN (SELECT DISTINCT CDGOINT FROM TBLKONTR WHERE CDGOINT <> '' AND "
                                     "FECHMVK >= ? AND FECHMVK <= ?) ORDER BY CDGOINV"),
                      {QStringLiteral("G"), from, to}, [&](const QSqlQuery& q) {
                          // The size before the append is the index the new item gets. The list
                          // must keep its order until the second pass is done, or these positions
                          // would point at other items.
                          at.insert(text(q, 0), int(items.size()));
                          items.append({text(q, 0), text(q, 1), text(q, 2), text(q, 3), {}});
                      });
    if (items.isEmpty())
        return items;
    // Units at the end of the end date's month: the next month's opening,
    // or the year's balance after December; that month's unit cost.
    const int month = to.month();
    // An end date in November reads SANU12 with VUCOSTO11; one in December reads SALDOU with
    // VUCOSTO12.
    const QString units = month < 12 ? QStringLiteral("SANU") + twoDigits(month + 1) : QStringLiteral("SALDOU");
    const QString cost = QStringLiteral("VUCOSTO") + twoDigits(month);
    store.executeRows(QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + units + QStringLiteral(", ") + cost +
                          QStringLiteral(" FROM TBLINVHB WHERE BDGAMIN <> '' ORDER BY CDGOINV, BDGAMIN"),
                      {}, [&](const QSqlQuery& q) {
                          // The query returns stock of moved items too, and those are skipped
                          // here. An idle item without stock rows stays in the list with an empty
                          // stock.
                          const auto it = at.constFind(text(q, 0));
                          if (it != at.constEnd())
                              items[*it].stock.append({text(q, 1), q.value(2).toDouble(), q.value(3).toDouble()});
                      });
    return items;
}

QList<CashSale> CashSales(data::Connection& year, const QString& cashAccount, const QDate& from, const QDate& to)
{
    QList<CashSale> sales;
    // Yields one row per matching ledger entry, not per invoice. The cash amount comes from the
    // entry, while subtotal, discount, VAT and date come from the invoice. The four values must
    // stay in the order of the placeholders.
    year.store()->executeRows(
        QStringLiteral("SELECT K.FNTEMVK, K.PREFMVK, K.CBTEMVK, K.VRDBMVK, F.SUBTFAC, F.VTDSFAC, F.VTIVFAC, F.FECHFAC "
                       "FROM TBLKONTR K JOIN TBLFACCB F ON K.FNTEMVK = F.FNTEFAC AND K.PREFMVK = F.PREFFAC AND "
                       "K.CBTEMVK = F.CBTEFAC WHERE K.ORITMVK = ? AND K.CDGOCTA = ? AND F.FECHFAC >= ? AND "
                       "F.FECHFAC <= ? ORDER BY K.FNTEMVK, K.PREFMVK, K.CBTEMVK"),
        {QStringLiteral("46"), cashAccount.trimmed(), from, to}, [&](const QSqlQuery& q) {
            CashSale s;
            s.source = text(q, 0);
            s.prefix = text(q, 1);
            s.number = text(q, 2);
            s.cash = q.value(3).toDouble();
            s.subtotal = q.value(4).toDouble();
            s.discount = q.value(5).toDouble();
            s.vat = q.value(6).toDouble();
            s.date = q.value(7).toDate();
            sales.append(s);
        });
    return sales;
}

QList<ExportInvoice> ExportInvoices(data::Connection& year, const QDate& from, const QDate& to, const QString& customer)
{
    // Decides both the customer condition and the sort order, so the two always agree.
    const bool one = !customer.trimmed().isEmpty();
    // The piece starting with AND a.CBTEFAC continues the join condition before it and must stay
    // right behind it. As part of the outer join it keeps invoices without a TBLCLIFC row; moved
    // to the WHERE clause it would drop them.
    data::QueryTemplate t{
        "SELECT a.FNTEFAC, a.PREFFAC, a.CBTEFAC, a.FECHFAC, a.CDGOCLI, a.AFORO, a.SUBTFAC, "
        "R.VCTOMFC, R.SALDO, C.NOMBCLI, C.NUIDMCL",
        "FROM TBLFACCB a",
        "LEFT OUTER JOIN TBLCLICB C ON a.CDGOCLI = C.CDGOCLI",
        "LEFT OUTER JOIN TBLCLIFC R ON a.FNTEFAC = R.TIDOMFC AND a.PREFFAC = R.PREFMFC",
        "AND a.CBTEFAC = R.NUDOMFC",
        "WHERE a.FECHFAC >= :FechaIni AND a.FECHFAC <= :FechaFin AND a.AFORO > 0",
        data::QueryTemplate::slot(QStringLiteral("cliente"), QStringLiteral("AND a.CDGOCLI = :Cliente")),
        one ? "ORDER BY a.CDGOCLI, a.FNTEFAC, a.PREFFAC, a.CBTEFAC" : "ORDER BY a.FNTEFAC, a.PREFFAC, a.CBTEFAC"};
    t.bind(QStringLiteral("FechaIni"), from).bind(QStringLiteral("FechaFin"), to);
    if (one)
        t.on(QStringLiteral("cliente"), {{QStringLiteral("Cliente"), customer.trimmed()}});
    const data::SqlFragment s = t.statement();
    QList<ExportInvoice> invoices;
    year.store()->executeRows(s.sql, s.values, [&](const QSqlQuery& q) {
        ExportInvoice e;
        e.source = text(q, 0);
        e.prefix = text(q, 1);
        e.number = text(q, 2);
        e.date = q.value(3).toDate();
        e.customer = text(q, 4);
        e.rate = q.value(5).toDouble();
        e.subtotal = q.value(6).toDouble();
        // Without a TBLCLIFC row the due date is an invalid QDate and the balance below is 0, so a
        // zero balance alone does not prove that such a row exists.
        e.due = q.value(7).toDate();
        e.balance = q.value(8).toDouble();
        e.name = text(q, 9);
        e.nit = text(q, 10);
        invoices.append(e);
    });
    return invoices;
}

} // namespace zav::SalesListings
