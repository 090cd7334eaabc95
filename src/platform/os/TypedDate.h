#pragma once
// A date as a bookkeeper types it: day, month and year in the order of the
// system's short-date pattern, either separated ("1/2/26", "10-11-2026",
// "31.12.2026") or as digits alone ("10112026", "101126"); day and month of
// one or two digits, a two- or four-digit year. The year may be left out
// ("15/3", "1503"), or month and year ("15"): they are those of the fill date
// (the date the entry held, or the working date). What is read is exactly
// the date typed or a refusal with a Spanish sentence saying why: a day the
// month lacks is never carried into the next month, nor a section into
// another.
#include <QDate>
#include <QString>

namespace zav::os {

struct TypedDate
{
    enum Outcome
    {
        Date,  // date holds the day typed
        Empty, // nothing but blanks and separators was typed
        Refused,
    };
    Outcome outcome = Empty;
    QDate date;
    QString message; // Refused: what the user is told
};

// Reads text in the order of pattern (Qt pattern letters, "dd/MM/yyyy" when
// empty). A two-digit year is the one nearest referenceYear (within fifty
// years either side): with 2026, "26" is 2026, "80" is 1980. Without a fill
// date, a date typed without its year is refused.
TypedDate readTypedDate(const QString& text, const QString& pattern, int referenceYear, const QDate& fill = {});

// The same in the system's short-date order, the year of today as reference.
TypedDate readTypedDate(const QString& text, const QDate& fill = {});

} // namespace zav::os
