/*
 * Serves the launchers of the ledger reports: the dialog's height for each kind, and the account
 * ranges they start from, read from the chart of accounts.
 */
#include "ledger_reports/rules/LedgerReportKinds.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

int LedgerOptionsHeight(int kind)
{
    // Indexed by the value of LedgerReportKind, so the order must follow the enum: Annex, 3, takes
    // the fourth height, 350.
    static const int heights[kLedgerReportKinds] = {170, 350, 170, 350, 240, 240, 200, 262, 150, 220, 350, 260};
    return kind >= 0 && kind < kLedgerReportKinds ? heights[kind] : 350;
}

QString AnnexRangeStart(data::Connection& year, const QString& typed)
{
    const QString code = CodeSpan::storedForm(typed);
    QString start = code;
    year.store()->executeRows(
        QStringLiteral("SELECT TIPOCTA, DEPDCTA FROM TBLKONCB WHERE CDGOCTA = ?"), {code},
        [&](const QSqlQuery& q) {
            // The start moves to the parent only for a detail account that has one; a code missing
            // from the chart stays as typed, in its stored form.
            if (q.value(0).toString().trimmed() == QLatin1String("D") && !q.value(1).toString().trimmed().isEmpty())
                start = q.value(1).toString().trimmed();
        },
        QStringLiteral("TBLKONCB"));
    return start;
}

CodeSpan PrefixEndedSpan(const QString& first, const QString& last)
{
    // A blank start gives the default span, and the typed end is then ignored.
    if (first.trimmed().isEmpty())
        return {};
    // Above every character a code may hold: "1105" ends after "110599".
    return {first, CodeSpan::storedForm(last) + QString::fromUcs4(U"\U0010FFFF")};
}

ChartSpan ChartRangeDefaults(data::Connection& year)
{
    QStringList codes;
    const data::Store& store = *year.store();
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA FROM TBLKONCB ORDER BY ") +
            store.dialect().orderByTerm(QStringLiteral("CDGOCTA")),
        {}, [&](const QSqlQuery& q) { codes << q.value(0).toString().trimmed(); }, QStringLiteral("TBLKONCB"));
    ChartSpan span;
    if (codes.isEmpty())
        return span;
    // A chart with a single account uses it for both ends; an empty chart leaves both empty.
    span.second = codes.size() > 1 ? codes.at(1) : codes.first();
    span.last = codes.last();
    return span;
}

} // namespace zav
