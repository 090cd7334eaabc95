/*
 * Computes the ledger book of one chart level: it takes the working period's history columns, has
 * them summed per level account, and keeps the lines with something to show while adding up their
 * totals. The cut-off line of the printed book is put together separately from the same context.
 */
#include "ledger_reports/rules/LedgerBook.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "ledger_reports/rules/LevelSums.h"

namespace zav {

LedgerBookFigures LedgerBook(data::Connection& year, const PostingContext& context, int level)
{
    LedgerBookFigures figures;
    figures.columns = PeriodColumnsFor(context, PeriodSpan::WorkingPeriod);
    const PeriodColumns& c = figures.columns;
    const QList<LevelAccount> accounts = AccountsOfLevel(year, level);
    QStringList codes;
    for (const LevelAccount& a : accounts)
        codes << a.code;
    // The four figures go in as opening, debits, credits and closing, and the sums come back in
    // that order; s[0] to s[3] below depend on it.
    const QHash<QString, QList<double>> sums = SumOverSubAccounts(
        year, codes, {QStringList{c.opening}, c.debits, c.credits, QStringList{c.closing}}, context.valueDecimals);
    for (const LevelAccount& a : accounts) {
        // The default of four zeros keeps the indexes valid for a code without an entry.
        const QList<double> s = sums.value(a.code, QList<double>(4, 0.0));
        const LedgerBookLine line{a.code, a.name, s[0], s[1], s[2], s[3]};
        if (!line.prints())
            continue;
        figures.lines.append(line);
        figures.totals.opening += line.opening;
        figures.totals.debit += line.debit;
        figures.totals.credit += line.credit;
        figures.totals.closing += line.closing;
    }
    LedgerBookLine& t = figures.totals;
    // Adding doubles leaves tiny residues even when each line is rounded, so the totals are
    // rounded once more.
    for (double* amount : {&t.opening, &t.debit, &t.credit, &t.closing})
        *amount = RoundToDecimals(*amount, context.valueDecimals);
    return figures;
}

QString LedgerBookCutOffLine(const PostingContext& context, bool twin)
{
    // The twin's line has always read " - Cambio" where the paper's reads
    // " - Cierre"; printed books keep it.
    const QString line =
        (twin ? QStringLiteral("FECHA CORTE ") : QStringLiteral("Fecha Corte ")) + SpelledDate(context.periodEnd);
    if (!context.inClosingPeriod())
        return line;
    return line + (twin ? QStringLiteral(" - Cambio") : QStringLiteral(" - Cierre"));
}

} // namespace zav
