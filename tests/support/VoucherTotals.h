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
    QStringList apart;
    while (q.next())
        if (qAbs(q.value(1).toDouble() - q.value(3).toDouble()) > 0.001 ||
            qAbs(q.value(2).toDouble() - q.value(4).toDouble()) > 0.001)
            apart << QStringLiteral("%1: %2/%3 against %4/%5")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString());
    return apart;
}

} // namespace zav::test
