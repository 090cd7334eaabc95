/*
 * Checks how typed text becomes a date, an empty result or a refusal with its message, under
 * day-first, month-first and year-first patterns. Tables of typed text go through readTypedDate()
 * with a fixed reference year of 2026, so no result depends on the day the tests run. Refusals
 * come in two kinds that must stay apart: text that cannot be read as a date, and a readable date
 * that does not exist.
 */
#include "platform/os/TypedDate.h"

#include <gtest/gtest.h>

using zav::os::readTypedDate;
using zav::os::TypedDate;

namespace TypedDateTest {

struct Case
{
    const char* typed;
    QDate date;           // the date read; null for a refusal or the empty date
    std::string message; // the refusal; empty when a date (or nothing) is read
};

// The case itself chooses the check: a message means a refusal, otherwise a valid date means a
// date was read, and with neither the outcome must be Empty. A refusal must also leave the date
// invalid, so a caller cannot pick up half a result.
void expectRead(const QString& pattern, const Case& c)
{
    SCOPED_TRACE(std::string(c.typed) + " in " + pattern.toStdString());
    const TypedDate r = readTypedDate(QString::fromUtf8(c.typed), pattern, 2026);
    if (!c.message.empty()) {
        EXPECT_EQ(r.outcome, TypedDate::Refused);
        EXPECT_EQ(r.message.toStdString(), c.message);
        EXPECT_FALSE(r.date.isValid());
    } else if (c.date.isValid()) {
        EXPECT_EQ(r.outcome, TypedDate::Date) << r.message.toStdString();
        EXPECT_EQ(r.date, c.date);
    } else {
        EXPECT_EQ(r.outcome, TypedDate::Empty);
    }
}

// The refusal of text that is no date in day/month/year order.
std::string unreadable(const std::string& typed)
{
    return "\"" + typed + "\" no es una fecha. Digite la fecha como día/mes/año, por ejemplo 31/12/2026";
}

TEST(TypedDate, DayFirstTakesExactlyWhatWasTyped)
{
    // Two-digit years fall in the hundred years from 1977 to 2076: with reference year 2026, 76
    // gives 2076 and 77 gives 1977. Digits without separators are split by the pattern when there
    // are six or eight, so 101126 is 10/11/26, while seven are refused. Separators alone, as an
    // unfilled input mask leaves them, count as empty. 10/13/2026 is refused as a date that does
    // not exist; day and month are not swapped to make it fit.
    const Case cases[] = {
        {"10/11/2026", QDate(2026, 11, 10), ""},
        {"14/12/2026", QDate(2026, 12, 14), ""},
        {"1/2/2026", QDate(2026, 2, 1), ""},
        {"01-02-26", QDate(2026, 2, 1), ""},
        {"31.12.2026", QDate(2026, 12, 31), ""},
        {" 5/6/26 ", QDate(2026, 6, 5), ""},
        {"10112026", QDate(2026, 11, 10), ""},
        {"101126", QDate(2026, 11, 10), ""},
        {"29/02/2024", QDate(2024, 2, 29), ""},
        {"1/1/80", QDate(1980, 1, 1), ""},
        {"1/1/76", QDate(2076, 1, 1), ""},
        {"1/1/77", QDate(1977, 1, 1), ""},
        {"", QDate(), ""},
        {"  /  /    ", QDate(), ""},
        {"31/02/2026", QDate(), "La fecha 31/02/2026 no existe"},
        {"29/02/2026", QDate(), "La fecha 29/02/2026 no existe"},
        {"10/13/2026", QDate(), "La fecha 10/13/2026 no existe"},
        {"00/01/2026", QDate(), "La fecha 00/01/2026 no existe"},
        {"31022026", QDate(), "La fecha 31/02/2026 no existe"},
        {"10/11", QDate(), unreadable("10/11")},
        {"10/11/202", QDate(), unreadable("10/11/202")},
        {"100/1/2026", QDate(), unreadable("100/1/2026")},
        {"1011202", QDate(), unreadable("1011202")},
        {"10//11/2026", QDate(), unreadable("10//11/2026")},
        {"1O/11/2026", QDate(), unreadable("1O/11/2026")},
        {"10/11/2026/1", QDate(), unreadable("10/11/2026/1")},
    };
    for (const Case& c : cases)
        expectRead(QStringLiteral("dd/MM/yyyy"), c);
}

TEST(TypedDate, OtherOrdersFollowThePattern)
{
    // The pattern has a two-digit year and single letters, yet four-digit years are accepted, and
    // the refusal shows day and month padded to two digits: 2/30/2026 becomes 02/30/2026.
    const Case monthFirst[] = {
        {"11/10/2026", QDate(2026, 11, 10), ""},
        {"11102026", QDate(2026, 11, 10), ""},
        {"2/30/2026", QDate(), "La fecha 02/30/2026 no existe"},
    };
    for (const Case& c : monthFirst)
        expectRead(QStringLiteral("M/d/yy"), c);
    // 10-11-2026 would be a good date day first, but under this pattern it is refused instead of
    // being read in another order.
    const Case yearFirst[] = {
        {"2026-11-10", QDate(2026, 11, 10), ""},
        {"20261110", QDate(2026, 11, 10), ""},
        {"261110", QDate(2026, 11, 10), ""},
        {"10-11-2026", QDate(), "\"10-11-2026\" no es una fecha. Digite la fecha como año/mes/día, por ejemplo "
                                "2026/12/31"},
    };
    for (const Case& c : yearFirst)
        expectRead(QStringLiteral("yyyy-MM-dd"), c);
}

// With a fill date of 10 February 2026, "15" takes month and year from it, and "15/4" or "1504"
// only the year. The completed date must still exist: "30" becomes 30/02/2026 and is refused, not
// moved to the end of the month. Three digits or a trailing separator are not read as a shortened
// date.
TEST(TypedDate, ADateWithoutItsYearOrMonthTakesThemFromTheFillDate)
{
    const QDate fill(2026, 2, 10);
    const struct
    {
        const char* typed;
        QDate date;
        // Null marks a case that must be read as a date.
        const char* message;
    } cases[] = {
        {"15", QDate(2026, 2, 15), nullptr},
        {"5", QDate(2026, 2, 5), nullptr},
        {"15/4", QDate(2026, 4, 15), nullptr},
        {"1504", QDate(2026, 4, 15), nullptr},
        {"30", QDate(), "La fecha 30/02/2026 no existe"},
        {"31/4", QDate(), "La fecha 31/04/2026 no existe"},
        {"153", QDate(), "\"153\" no es una fecha. Digite la fecha como día/mes/año, por ejemplo 31/12/2026"},
        {"15/4/", QDate(), "\"15/4/\" no es una fecha. Digite la fecha como día/mes/año, por ejemplo 31/12/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const TypedDate r = readTypedDate(QString::fromUtf8(c.typed), QStringLiteral("dd/MM/yyyy"), 2026, fill);
        if (c.message) {
            EXPECT_EQ(r.outcome, TypedDate::Refused);
            EXPECT_EQ(r.message.toStdString(), c.message);
        } else {
            EXPECT_EQ(r.outcome, TypedDate::Date) << r.message.toStdString();
            EXPECT_EQ(r.date, c.date);
        }
    }
    // Month first: the day and month typed in that order.
    EXPECT_EQ(readTypedDate(QStringLiteral("4/15"), QStringLiteral("M/d/yy"), 2026, fill).date, QDate(2026, 4, 15));
    // Without a fill date the year must be typed.
    EXPECT_EQ(readTypedDate(QStringLiteral("15"), QStringLiteral("dd/MM/yyyy"), 2026).outcome, TypedDate::Refused);
}

} // namespace TypedDateTest
