/*
 * Loads one voucher from the year's database, decides whether its debit and credit totals call for
 * the difference marker, and builds the filter that picks the headers of a session period.
 * VoucherMovementOf runs two queries with the same key, first the header and then the lines, and
 * gathers both in one result. The totals come from the header row and are not summed again from
 * the lines. The other two functions work on their arguments alone.
 */
#include "ledger_reports/rules/VoucherMovements.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

namespace {

// Adding 0.0 turns a negative zero, which rounding a tiny negative amount can leave, into a plain
// zero, so that no "-0" is shown.
double amount(const QVariant& value, int decimals)
{
    return RoundToDecimals(value.toDouble(), decimals) + 0.0;
}

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

} // namespace

VoucherMovement VoucherMovementOf(data::Connection& year, const QString& source, const QString& prefix,
                                  const QString& number, int decimals)
{
    VoucherMovement v;
    data::Store& store = *year.store();
    const QVariantList key{source, prefix, number};
    // The left join keeps a voucher whose source has no row in TBLPARFT; its source name is then
    // empty. Without a header row, found stays false and the totals stay 0.
    store.executeRows(
        QStringLiteral("SELECT D.FNTEDCT, F.DESCFTE, D.PREFDCT, D.CBTEDCT, D.DESCDCT, D.USERDCT, D.FECHDCT, "
                       "D.SUDBDCT, D.SUCRDCT FROM TBLKONDC D LEFT JOIN TBLPARFT F ON F.CDGOFTE = D.FNTEDCT "
                       "WHERE D.FNTEDCT = ? AND D.PREFDCT = ? AND D.CBTEDCT = ?"),
        key,
        [&](const QSqlQuery& q) {
            v.found = true;
            v.source = text(q, 0);
            v.sourceName = text(q, 1);
            v.prefix = text(q, 2);
            v.number = text(q, 3);
            v.description = text(q, 4);
            v.user = text(q, 5);
            v.date = store.dialect().fromStoredValue(q.value(6), data::FieldType::Date).toDate();
            v.debit = amount(q.value(7), decimals);
            v.credit = amount(q.value(8), decimals);
        },
        QStringLiteral("TBLKONDC"));
    // The lines are read even when no header was found, so found tells about the header alone.
    // Ordering by the record number column gives the lines a fixed order.
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA, CDGOINT, DESCMVK, VRDBMVK, VRCRMVK, NITBMVK, BENEMVK, BODEMVI, BODDMVI, "
                       "CANEMVI, CANSMVI, CDGOCCTO, CDGOANA FROM TBLKONTR "
                       "WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? ORDER BY ") +
            data::Dialect::recnoColumn(),
        key,
        [&](const QSqlQuery& q) {
            VoucherMovementLine l;
            l.account = text(q, 0);
            l.party = text(q, 1);
            l.description = text(q, 2);
            // The two sides are subtracted before rounding, and the sign tells them apart: a debit
            // of 0 and a credit of 250 give -250.
            l.value = RoundToDecimals(q.value(3).toDouble() - q.value(4).toDouble(), decimals) + 0.0;
            l.nit = text(q, 5);
            l.beneficiary = text(q, 6);
            l.inWarehouse = text(q, 7);
            l.outWarehouse = text(q, 8);
            l.unitsIn = q.value(9).toDouble();
            l.unitsOut = q.value(10).toDouble();
            l.costCentre = text(q, 11);
            l.analysis = text(q, 12);
            v.lines.append(l);
        },
        QStringLiteral("TBLKONTR"));
    return v;
}

bool ShowsDifferenceMarker(double debit, double credit, int decimals)
{
    const double d = RoundToDecimals(debit, decimals), c = RoundToDecimals(credit, decimals);
    // Both sides are rounded first, so with 2 decimals 100.001 and 100.004 count as equal and show
    // no marker, while 0 and 0 do.
    return d != c || (d == 0 && c == 0);
}

VoucherHeaderFilter VoucherHeaderFilterFor(const PostingContext& context, ClosingVoucherSource closing)
{
    // Month "13" is the closing period, where the vouchers are picked by source and the period's
    // dates play no part.
    if (context.month == QLatin1String("13")) {
        if (closing == ClosingVoucherSource::ClosingCC)
            return {
                QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo"),
                {{QStringLiteral("fuente"), QStringLiteral("CC")}, {QStringLiteral("prefijo"), QStringLiteral("13")}}};
        return {QStringLiteral("FNTEDCT = :fuente"), {{QStringLiteral("fuente"), QStringLiteral("55")}}};
    }
    // Headers with a blank number are left out, and both end dates belong to the period.
    return {QStringLiteral("CBTEDCT <> ' ' AND FECHDCT >= :desde AND FECHDCT <= :hasta"),
            {{QStringLiteral("desde"), context.periodStart}, {QStringLiteral("hasta"), context.periodEnd}}};
}

} // namespace zav
