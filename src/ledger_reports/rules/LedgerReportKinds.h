#pragma once
// The ledger reports as the options dialog serves them, by kind (0 to 11),
// and what the two launchers need of the chart to run them.
#include "ledger_reports/rules/JournalListings.h"

#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav {

enum class LedgerReportKind
{
    Chart = 0,
    None1 = 1,
    ProcessedMovement = 2,
    Annex = 3,
    Payments = 4,
    AuxiliaryBooks = 5,
    Folios = 6,
    LegalBooks = 7,
    Statements = 8,
    TrialBalance = 9,
    None10 = 10,
    DocumentList = 11,
};
inline constexpr int kLedgerReportKinds = 12;

// The options dialog's height for the kind, as designed (350 for a kind
// out of range).
int LedgerOptionsHeight(int kind);

// The start of the accounting annex's range: the typed code, or the parent
// of that code when it is a detail account, so the annex takes in the
// whole group the account belongs to.
QString AnnexRangeStart(data::Connection& year, const QString& typed);

// An account range whose end takes in every account whose code begins with
// the typed end (the accounting reports window's annex).
CodeSpan PrefixEndedSpan(const QString& first, const QString& last);

// The options dialog's first account range: the chart's second account in
// code order (the first is the chart's root) and its last one.
struct ChartSpan
{
    QString second, last;
};
ChartSpan ChartRangeDefaults(data::Connection& year);

} // namespace zav
