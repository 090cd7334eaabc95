/*
 * Reads a period's invoice lines and return lines into one list of rows, sums them, and works out
 * one day's net sale and profit per code. Read builds a single union statement, fills in the
 * ranges that suit the option and turns each record into a Row; Totals then adds rows or other
 * subtotals. DayFigures runs its own queries for the day, while DayOfRow takes the same two
 * figures from a row already read. The signs differ between the two: Read negates returns in the
 * SQL, DayFigures reads them positive and subtracts them. The name lookups return hashes keyed by
 * trimmed codes, as the rows and day figures are.
 */
#include "sales_reports/rules/SalesStatistics.h"

#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav::SalesStatistics {

namespace {

// A range counts only when both ends are filled. One blank end drops the whole range instead of
// leaving it open: first "100" with a blank last reads every code.
bool given(const QString& first, const QString& last)
{
    return !first.trimmed().isEmpty() && !last.trimmed().isEmpty();
}

// A null TRM, as the outer join gives for a line without an invoice header, converts to 0 and so
// counts at 1 like a stored 0. Without this such lines would be valued at zero.
double rate(const QVariant& trm)
{
    const double r = trm.toDouble();
    return r == 0 ? 1.0 : r;
}

// The slot lines of one part of the union (its date field and zone field
// differ); both parts carry the same slots so a range narrows sales and
// returns alike.
data::QueryTemplate::Line customers()
{
    // Read turns the slot on by this name and binds both ends there, so the name and the two
    // placeholders must match its text exactly. The column is called the same under alias a in
    // both parts of the union, which is why one line serves both; the zone's column is not, so its
    // slot is written out in each part.
    return data::QueryTemplate::slot(QStringLiteral("clientes"),
                                     QStringLiteral("AND a.CDGOCLI >= :CustIni AND a.CDGOCLI <= :CustFin"));
}
data::QueryTemplate::Line salesmen()
{
    return data::QueryTemplate::slot(QStringLiteral("vendedores"),
                                     QStringLiteral("AND a.CDGORPV >= :VendIni AND a.CDGORPV <= :VendFin"));
}
data::QueryTemplate::Line items()
{
    return data::QueryTemplate::slot(QStringLiteral("items"),
                                     QStringLiteral("AND a.CDGOINV >= :ItemIni AND a.CDGOINV <= :ItemFin"));
}

// The statement must select the code first and the name second. Codes are trimmed to match those
// in the rows, and a repeated code keeps the last name read.
QHash<QString, QString> names(data::Connection& year, const QString& sql, const QVariantList& values = {})
{
    QHash<QString, QString> out;
    year.store()->executeRows(sql, values, [&](const QSqlQuery& q) {
        out.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    });
    return out;
}

} // namespace

// Return rows come in negative, except in returns, where they are positive, and in grossSale,
// where they count 0. At rate 1, a sale of 1000 with discount 100 and a return of 200 with
// discount 20 give sale 800, grossSale 1000, returns 200, discount 80 and net 720.
void Totals::add(const Row& row)
{
    quantity += row.quantity;
    sale += row.saleValue();
    grossSale += row.grossSale();
    discount += row.discountValue();
    returns += row.returnsValue();
    net += row.net();
    cost += row.cost();
    profit += row.profit();
}

// Adds a subtotal into a larger total. The margin is not summed but worked out from the summed net
// and profit: nets 100 and 300 with profits 50 and 30 give 20 percent, not the average of 50 and
// 10.
void Totals::add(const Totals& o)
{
    quantity += o.quantity;
    sale += o.sale;
    grossSale += o.grossSale;
    discount += o.discount;
    returns += o.returns;
    net += o.net;
    cost += o.cost;
    profit += o.profit;
}

QList<Row> Read(data::Connection& year, const Request& request)
{
    // Columns are named so the ordering of the union reads them; the order
    // of each option is one of these fixed texts.
    const char* const orders[] = {
        "CDGOCLI, CDGOINV",          "CDGORPV, CDGOCLI, CDGOINV", "CDGOINV, CDGOCLI",
        "ZONA, CDGOCLI, CDGOINV, CDGORPV", "CDGOCLI, CDGOINV, CDGORPV", "CDGORPV, ZONA, CDGOCLI, CDGOINV",
        "CDGORPV, CDGOINV, CDGOCLI", "CDGORPV, CDGOCLI",          "CDGORPV, CDGOCLI, CDGOINV"};
    // Both SELECT lists must keep the same columns in the same places, since the row reader below
    // goes by position. A return of 2 units worth 100 at unit cost 30 comes out as quantity -2,
    // sale -100 and cost -60, so its profit is -40. The ordering text is picked by the option's
    // number, so the orders array must follow the Option enum; TIPO DESC puts a sale before a
    // return when the keys and the date are equal.
    data::QueryTemplate t{
        "SELECT 'V' AS TIPO, a.CDGORPV AS CDGORPV, b.NOMBRPV AS NOMBRPV, a.FNTEFAC AS FUENTE, a.PREFFAC AS PREFIJO, "
        "a.CBTEFAC AS CBNTE, a.CDGOCLI AS CDGOCLI, a.CDGOINV AS CDGOINV, a.ZONAFAC AS ZONA, a.CANSFAC AS CANTIDAD, "
        "a.VTVTFAC AS VENTA, a.VTIVFAC AS IVA, a.COSTFAC AS COSTO, a.VTDSFAC AS DSCTO, 0 AS DEVOLUCION, "
        "a.FECHFAC AS FECHA, h.TRM AS TRM",
        "FROM TBLFACIT a JOIN TBLRPVCB b ON a.CDGORPV = b.CDGORPV",
        "LEFT OUTER JOIN TBLFACCB h ON h.FNTEFAC = a.FNTEFAC AND h.PREFFAC = a.PREFFAC AND h.CBTEFAC = a.CBTEFAC",
        "WHERE a.FECHFAC BETWEEN :FecIni AND :FecFin",
        customers(),
        salesmen(),
        items(),
        data::QueryTemplate::slot(QStringLiteral("zona"), QStringLiteral("AND a.ZONAFAC = :Zona")),
        "UNION ALL",
        "SELECT 'D', a.CDGORPV, b.NOMBRPV, a.FUENTE, a.PREFIJO, a.CBNTE, a.CDGOCLI, a.CDGOINV, a.ZONA, -a.CANTIDAD, "
        "-a.VTVTDEV, -a.VTIVDEV, a.COSTO, -a.VTDSDEV, a.VTVTDEV, a.FECHA, 0",
        "FROM TBLDEVIT a JOIN TBLRPVCB b ON a.CDGORPV = b.CDGORPV",
        "WHERE a.FECHA BETWEEN :FecIni AND :FecFin",
        customers(),
        salesmen(),
        items(),
        data::QueryTemplate::slot(QStringLiteral("zona"), QStringLiteral("AND a.ZONA = :Zona")),
        QStringLiteral("ORDER BY ") + QString::fromLatin1(orders[int(request.option)]) +
            QStringLiteral(", FECHA, TIPO DESC, FUENTE, PREFIJO, CBNTE, CDGOINV")};
    t.bind(QStringLiteral("FecIni"), request.from).bind(QStringLiteral("FecFin"), request.to);
    const Option o = request.option;
    // The option is tested as well as the range, so codes left in the request for another option
    // do not narrow this one.
    if ((o == Option::CustomerItem || o == Option::SalesmanCustomerItem) &&
        given(request.customerFirst, request.customerLast))
        t.on(QStringLiteral("clientes"), {{QStringLiteral("CustIni"), request.customerFirst.trimmed()},
                                          {QStringLiteral("CustFin"), request.customerLast.trimmed()}});
    if ((o == Option::SalesmanItem || o == Option::SalesmanCustomer || o == Option::SalesmanCustomerItem) &&
        given(request.salesmanFirst, request.salesmanLast))
        t.on(QStringLiteral("vendedores"), {{QStringLiteral("VendIni"), request.salesmanFirst.trimmed()},
                                            {QStringLiteral("VendFin"), request.salesmanLast.trimmed()}});
    if ((o == Option::CustomerItem || o == Option::SalesmanItem || o == Option::SalesmanCustomerItem) &&
        given(request.itemFirst, request.itemLast))
        t.on(QStringLiteral("items"), {{QStringLiteral("ItemIni"), request.itemFirst.trimmed()},
                                       {QStringLiteral("ItemFin"), request.itemLast.trimmed()}});
    if (o == Option::SalesmanZone && !request.zone.trimmed().isEmpty())
        t.on(QStringLiteral("zona"), {{QStringLiteral("Zona"), request.zone.trimmed()}});

    const data::SqlFragment s = t.statement();
    QList<Row> rows;
    year.store()->executeRows(s.sql, s.values, [&](const QSqlQuery& q) {
        Row r;
        r.isReturn = q.value(0).toString() == u"D";
        r.salesman = q.value(1).toString().trimmed();
        r.salesmanName = q.value(2).toString().trimmed();
        r.source = q.value(3).toString().trimmed();
        r.prefix = q.value(4).toString().trimmed();
        r.number = q.value(5).toString().trimmed();
        r.customer = q.value(6).toString().trimmed();
        r.item = q.value(7).toString().trimmed();
        r.zone = q.value(8).toString().trimmed();
        r.quantity = q.value(9).toDouble();
        r.sale = q.value(10).toDouble();
        r.vat = q.value(11).toDouble();
        r.unitCost = q.value(12).toDouble();
        r.discount = q.value(13).toDouble();
        r.returned = q.value(14).toDouble();
        r.date = q.value(15).toDate();
        // Returns carry no exchange rate of their own: they count at 1.
        r.trm = r.isReturn ? 1.0 : rate(q.value(16));
        rows.append(r);
    });
    return rows;
}

QHash<QString, Day> DayFigures(data::Connection& year, DayKey key, const QDate& cutOff)
{
    // Both arrays are indexed by the DayKey number and must keep its order. They differ only in
    // the zone's column.
    const char* const salesKeys[] = {"a.CDGOCLI", "a.CDGORPV", "a.CDGOINV", "a.ZONAFAC"};
    const char* const returnKeys[] = {"a.CDGOCLI", "a.CDGORPV", "a.CDGOINV", "a.ZONA"};
    QHash<QString, Day> out;
    const QVariantList day{cutOff};
    // The inner join gives no column here; it is there to drop lines whose salesman is not in
    // TBLRPVCB, as Read does.
    year.store()->executeRows(
        QStringLiteral("SELECT ") + QString::fromLatin1(salesKeys[int(key)]) +
            QStringLiteral(", a.CANSFAC, a.VTVTFAC, a.COSTFAC, a.VTDSFAC, h.TRM "
                           "FROM TBLFACIT a JOIN TBLRPVCB b ON a.CDGORPV = b.CDGORPV "
                           "LEFT OUTER JOIN TBLFACCB h ON h.FNTEFAC = a.FNTEFAC AND h.PREFFAC = a.PREFFAC AND "
                           "h.CBTEFAC = a.CBTEFAC WHERE a.FECHFAC = ?"),
        day, [&](const QSqlQuery& q) {
            const double trm = rate(q.value(5));
            // The day's net sale is the sale less its discount, as the
            // period's "Neto" is: its profit and margin stand on that net.
            const double net = (q.value(2).toDouble() - q.value(4).toDouble()) * trm;
            // The unit cost is used without the rate, as in Row::cost. For 2 units sold at 100
            // less 10, with rate 4000 and unit cost 30000, net is 360000, cost 60000 and profit
            // 300000.
            const double cost = q.value(1).toDouble() * q.value(3).toDouble();
            Day& d = out[q.value(0).toString().trimmed()];
            d.net += net;
            d.profit += net - cost;
        });
    if (key == DayKey::Customer)
        return out;
    year.store()->executeRows(QStringLiteral("SELECT ") + QString::fromLatin1(returnKeys[int(key)]) +
                                  QStringLiteral(", a.CANTIDAD, a.VTVTDEV, a.COSTO, a.VTDSDEV FROM TBLDEVIT a JOIN "
                                                 "TBLRPVCB b ON a.CDGORPV = b.CDGORPV WHERE a.FECHA = ?"),
                              day, [&](const QSqlQuery& q) {
                                  // Amounts are positive here and no rate applies, matching the 1
                                  // that Read gives returns. A returned unit worth 50 with cost 30
                                  // takes 50 off net and 20 off profit.
                                  const double net = q.value(2).toDouble() - q.value(4).toDouble();
                                  const double cost = q.value(1).toDouble() * q.value(3).toDouble();
                                  // A code with returns but no sales that day gets its entry here,
                                  // starting from zero, and ends up negative.
                                  Day& d = out[q.value(0).toString().trimmed()];
                                  d.net -= net;
                                  d.profit -= net - cost;
                              });
    return out;
}

// Return rows already carry negative amounts, so plain adding of these results gives sales less
// returns, for customers too, unlike DayFigures.
Day DayOfRow(const Row& row, const QDate& cutOff)
{
    if (row.date != cutOff)
        return {};
    return {row.net(), row.profit()};
}

QHash<QString, QString> SalesmanNames(data::Connection& year)
{
    return names(year, QStringLiteral("SELECT CDGORPV, NOMBRPV FROM TBLRPVCB"));
}

QHash<QString, QString> CustomerNames(data::Connection& year)
{
    return names(year, QStringLiteral("SELECT CDGOCLI, NOMBCLI FROM TBLCLICB"));
}

QHash<QString, QString> ItemNames(data::Connection& year)
{
    return names(year, QStringLiteral("SELECT CDGOINV, DESCMIN FROM TBLINVCB"));
}

QHash<QString, QString> ZoneNames(data::Connection& year)
{
    // Without the type filter, entries of other lists in the table could replace a zone's name
    // under the same code.
    return names(year, QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = ?"),
                 {QStringLiteral("03")});
}

} // namespace zav::SalesStatistics
