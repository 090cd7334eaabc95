#pragma once
// Periods of a fiscal year closed to a user (ZAVMESES of the installation
// folder): one row per user, company and year, whose PERFIL holds one flag
// per period the session dialog lists for that year, from the year's first
// month to the closing period ("0" open, "1" closed). No row, an empty
// PERFIL or a flag beyond the text means open. The built-in privileged user
// is never restricted.
#include <QString>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav {

class PeriodRestrictions
{
public:
    // Position (from 0) of a period (1..13) in the flag text of a year that
    // starts in firstMonth; -1 for a month before the start, which the
    // session dialog does not list.
    static int flagIndex(int firstMonth, int period);
    // One "0" per listed period: 14 - firstMonth flags.
    static QString openFlags(int firstMonth);
    // True when the flag of the period in flags is "1".
    static bool isClosed(const QString& flags, int firstMonth, int period);
};

// The session start's check: true when the user may not enter the period of
// that company and year. global is the installation folder's connection.
// Throws DataError when ZAVMESES cannot be read.
bool IsPeriodRestricted(data::Connection& global, const QString& userName, const QString& companyCode, int year,
                        int firstMonth, int period);

} // namespace zav
