/*
 * Supplies the column names, SQL conditions and totals behind a one-item stock and sales analysis.
 * A session month is read from the parameters as a number, and that number is turned into the
 * month-suffixed column names that history queries are built with; one such name can then be
 * handed to the average-cost query. The sales and order totals are separate single-row aggregate
 * queries that bind the item code. Nothing is kept between calls, so each result depends only on
 * its arguments, the database and, for a session without a usable year or period end, today's
 * date.
 */
#include "inventory/rules/ItemAnalysis.h"

#include "frame/core/Parametros.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QLatin1Char>

namespace zav::ItemAnalysis {

namespace {

// Pads to two digits, as the column names need: 3 gives "03" and 12 gives "12".
QString two(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace

// A comparison with null is not true in SQL, so a line with a null in either quantity meets
// neither this condition nor the filled one.
QString PendingCustomerOrderFilter()
{
    return QStringLiteral("CADSPDC < CAPDPDC");
}

QString FilledCustomerOrderFilter()
{
    return QStringLiteral("CADSPDC >= CAPDPDC");
}

QString PendingPurchaseOrderFilter()
{
    return QStringLiteral("CAPDOCP > CADSOCP");
}

QString FilledPurchaseOrderFilter()
{
    return QStringLiteral("CADSOCP = CAPDOCP");
}

// For month 3 the opening units come from SANU03, the movements from MDBU03 and MCRU03, and the
// current units from SANU04, because a month's balance is stored as the next month's opening.
MonthColumns ColumnsForMonth(int month)
{
    // Must be taken before the clamp below, which turns 13 into 12 and would leave the closing
    // period looking like December.
    const bool closing = month == 13;
    if (month < 1 || month > 12)
        month = 12;
    const QString mm = two(month);
    MonthColumns c;
    StockColumns& s = c.stock;
    s.unitsSold = QStringLiteral("UNDVEN") + mm;
    s.valueSold = QStringLiteral("VLRVEN") + mm;
    s.unitsBought = QStringLiteral("UNDCMP") + mm;
    s.valueBought = QStringLiteral("VLRCMP") + mm;
    s.openingUnits = QStringLiteral("SANU") + mm;
    s.debitUnits = QStringLiteral("MDBU") + mm;
    s.creditUnits = QStringLiteral("MCRU") + mm;
    s.openingValue = QStringLiteral("SANV") + mm;
    s.debitValue = QStringLiteral("MDBV") + mm;
    s.creditValue = QStringLiteral("MCRV") + mm;
    if (closing) {
        s.currentUnits = QStringLiteral("CLOSEU");
        // Replaces the SANV12 set above: the closing period starts from the value December ended
        // with, the same SALDOV that month 12 shows as its current value.
        s.openingValue = QStringLiteral("SALDOV");
        s.currentValue = QStringLiteral("CLOSE");
    } else if (month == 12) {
        s.currentUnits = QStringLiteral("SALDOU");
        s.currentValue = QStringLiteral("SALDOV");
    } else {
        // Only months 1 to 11 get here, so month + 1 never passes 12.
        s.currentUnits = QStringLiteral("SANU") + two(month + 1);
        s.currentValue = QStringLiteral("SANV") + two(month + 1);
    }
    c.warehouseCost = QStringLiteral("VUCOSTO") + mm;
    c.margin = QStringLiteral("MARGEN") + mm;
    c.saleValue = QStringLiteral("VLRVTA") + mm;
    c.averageCost = QStringLiteral("VUCS") + mm;
    return c;
}

// "07" gives 7 and "13" stays 13 for the closing period; blank text, letters, "0" or "14" give 12.
int SessionMonth(const Parametros& params)
{
    bool ok = false;
    const int month = params.Month.trimmed().toInt(&ok);
    return ok && month >= 1 && month <= 13 ? month : 12;
}

Sales ItemSales(data::Connection& connection, const QString& item, const QDate& from, const QDate& to)
{
    data::Query q(&connection);
    // Cost is multiplied line by line before summing: 2 units at 10 and 3 at 20 give 80. BETWEEN
    // takes in both end dates, and the fields are read below by position, so the order of the
    // three sums matters.
    q.setSql(QStringLiteral("SELECT SUM(VTVTFAC) AS Valor1, SUM(CANSFAC * COSTFAC) AS Valor2, SUM(CANSFAC) AS Valor3 "
                            "FROM TBLFACIT WHERE CDGOINV = :Articulo AND FECHFAC BETWEEN :fecini AND :fecfin"));
    q.bind(QStringLiteral("Articulo"), item);
    q.bind(QStringLiteral("fecini"), from);
    q.bind(QStringLiteral("fecfin"), to);
    q.open();
    Sales sales;
    if (!q.eof()) {
        sales.value = q.field(0)->asFloat();
        sales.cost = q.field(1)->asFloat();
        sales.units = q.field(2)->asFloat();
    }
    q.close();
    return sales;
}

Period CurrentYearSalesPeriod(const Parametros& params)
{
    bool ok = false;
    int year = params.Year.trimmed().toInt(&ok);
    // The year falls back in steps: the session's year, then the year of the period end, then
    // today's.
    if (!ok || year <= 0)
        year = params.PeriodEnd.isValid() ? params.PeriodEnd.year() : QDate::currentDate().year();
    return {QDate(year, 1, 1), params.PeriodEnd};
}

double GlobalAverageCost(data::Connection& connection, const QString& item, const QString& column)
{
    data::Query q(&connection);
    // The column is one of the month columns named above, never a caller's text.
    q.setSql(QStringLiteral("SELECT H.%1 FROM TBLINVCB A, TBLPARIN G, TBLINVHI H "
                            "WHERE A.CDGOINV = :Articulo AND G.CDGOPAR = A.CDGOPAR "
                            "AND H.CDGOINV = A.CDGOINV AND H.CDGOCTA = G.CTAINVF")
                 .arg(column));
    q.bind(QStringLiteral("Articulo"), item);
    q.open();
    const double cost = q.eof() ? 0.0 : q.field(0)->asFloat();
    q.close();
    return cost;
}

PendingOrderTotals PendingCustomerOrders(data::Connection& connection, const QString& item)
{
    data::Query q(&connection);
    // Repeats the condition of PendingCustomerOrderFilter as text; a change to one must be made in
    // the other, or the totals stop matching the lines listed as pending.
    q.setSql(QStringLiteral("SELECT SUM(CAPDPDC), SUM(VLR_BRUTO) FROM TBLPDCIT "
                            "WHERE CDGOINV = :Articulo AND CADSPDC < CAPDPDC"));
    q.bind(QStringLiteral("Articulo"), item);
    q.open();
    PendingOrderTotals totals;
    if (!q.eof()) {
        totals.quantity = q.field(0)->asFloat();
        totals.value = q.field(1)->asFloat();
    }
    q.close();
    return totals;
}

} // namespace zav::ItemAnalysis
