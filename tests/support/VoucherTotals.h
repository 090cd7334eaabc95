#pragma once
// For the document window tests: the voucher headers (TBLKONDC) whose
// totals are not the sums of their lines (TBLKONTR), as "number: debits/
// credits against the lines' debits/credits"; empty when every header adds
// up.
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace zav::test {

inline QStringList HeadersApartFromTheirLines(data::Store& store)
{
    QSqlQuery q = store.execute(
        QStringLiteral("SELECT d.CBTEDCT, d.SUDBDCT, d.SUCRDCT, "
                       "COALESCE((SELECT SUM(VRDBMVK) FROM TBLKONTR t WHERE t.FNTEMVK = d.FNTEDCT AND "
                       "t.PREFMVK = d.PREFDCT AND t.CBTEMVK = d.CBTEDCT), 0), "
                       "COALESCE((SELECT SUM(VRCRMVK) FROM TBLKONTR t WHERE t.FNTEMVK = d.FNTEDCT AND "
                       "t.PREFMVK = d.PREFDCT AND t.CBTEMVK = d.CBTEDCT), 0) FROM TBLKONDC d"));
    // A total added line by line and the lines summed in another order
    // agree to the cent; on figures past what a double holds to the cent
    // (a key walk types absurd amounts) they agree to their last digits.
    const auto apart = [](double total, double lines) {
        return qAbs(total - lines) > qMax(0.001, 1e-14 * qMax(qAbs(total), qAbs(lines)));
    };
    QStringList out;
    while (q.next())
        if (apart(q.value(1).toDouble(), q.value(3).toDouble()) || apart(q.value(2).toDouble(), q.value(4).toDouble()))
            out << QStringLiteral("%1: %2/%3 against %4/%5")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString());
    return out;
}

} // namespace zav::test
