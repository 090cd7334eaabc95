/*
 * Turns typed text into a date in three steps: the pattern gives the order of day, month and year,
 * the text is cut into groups of digits, and each group is checked for width and read as the part
 * in its place. Parts left out keep the fill date's values, and QDate decides whether the
 * resulting day exists. Text without digits gives the default Empty outcome, and failures give
 * Refused with a Spanish sentence. The short overload supplies the pattern in force and today's
 * year.
 */
#include "platform/os/TypedDate.h"

#include "platform/os/SystemLocale.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

namespace zav::os {

namespace {

enum Part
{
    Day,
    Month,
    Year,
};

// Day, month and year in the order the pattern writes them.
std::array<Part, 3> orderOf(const QString& pattern)
{
    qsizetype at[3] = {-1, -1, -1};
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const int part = c == u'd' ? Day : c == u'M' ? Month : c == u'y' ? Year : -1;
        // Only the first letter of each kind counts, so "dd/MM/yyyy" gives at = {0, 3, 6}; a
        // pattern lacking one of the three falls back to day, month, year.
        if (part >= 0 && at[part] < 0)
            at[part] = i;
    }
    if (at[Day] < 0 || at[Month] < 0 || at[Year] < 0)
        return {Day, Month, Year};
    std::array<Part, 3> order = {Day, Month, Year};
    std::sort(order.begin(), order.end(), [&](Part a, Part b) { return at[a] < at[b]; });
    return order;
}

QString howToType(const std::array<Part, 3>& order)
{
    static const char* const names[] = {"día", "mes", "año"};
    static const char* const example[] = {"31", "12", "2026"};
    QStringList how;
    QStringList sample;
    for (Part p : order) {
        how << QString::fromUtf8(names[p]);
        sample << QString::fromLatin1(example[p]);
    }
    return QStringLiteral("Digite la fecha como %1, por ejemplo %2")
        .arg(how.join(QLatin1Char('/')), sample.join(QLatin1Char('/')));
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.' || c == u' ';
}

// Puts the two digits in the reference year's century, then shifts by a hundred years when that
// falls outside referenceYear - 49 to referenceYear + 50. With 2026, 80 first gives 2080, beyond
// 2076, so 1980; with 1980, 20 gives 1920, not above 1930, so 2020.
int fullYear(int twoDigits, int referenceYear)
{
    int year = referenceYear - referenceYear % 100 + twoDigits;
    if (year > referenceYear + 50)
        year -= 100;
    else if (year <= referenceYear - 50)
        year += 100;
    return year;
}

TypedDate refused(const QString& message)
{
    TypedDate r;
    r.outcome = TypedDate::Refused;
    r.message = message;
    return r;
}

} // namespace

TypedDate readTypedDate(const QString& text, const QString& pattern, int referenceYear, const QDate& fill)
{
    const std::array<Part, 3> order = orderOf(pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern);
    const QString typed = text.trimmed();
    const QString unreadable = QStringLiteral("\"%1\" no es una fecha. %2").arg(typed, howToType(order));

    // The groups of digits between separators, empty ones kept.
    QStringList groups{QString()};
    bool anyDigit = false;
    for (const QChar c : typed) {
        if (c.isDigit() && c.unicode() < 128) {
            groups.back() += c;
            anyDigit = true;
        } else if (isSeparator(c) || c == SystemLocale::dateSeparator()) {
            groups << QString();
        } else {
            return refused(unreadable);
        }
    }
    if (!anyDigit)
        return {};

    // The parts typed, in the pattern's order: all three, or without the
    // year (day and month), or the day alone; what is left out comes from
    // the fill date.
    std::vector<Part> parts(order.begin(), order.end());
    if (groups.size() == 1) {
        // Digits alone: two for day and month, two or four for the year.
        const QString digits = groups.front();
        if (digits.size() <= 2) {
            parts = {Day};
        } else if (digits.size() == 4) {
            // Four digits are read as day and month in the pattern's order, never as a lone year.
            parts.erase(std::find(parts.begin(), parts.end(), Year));
            groups = {digits.left(2), digits.mid(2)};
        } else if (digits.size() == 6 || digits.size() == 8) {
            const int yearWidth = int(digits.size()) - 4;
            groups.clear();
            qsizetype at = 0;
            // The cuts follow the pattern's order: with day first "101126" becomes 10, 11, 26, and
            // with year first "20261110" becomes 2026, 11, 10.
            for (Part p : order) {
                const int width = p == Year ? yearWidth : 2;
                groups << digits.mid(at, width);
                at += width;
            }
        } else {
            return refused(unreadable);
        }
    } else if (groups.size() == 2) {
        parts.erase(std::find(parts.begin(), parts.end(), Year));
    } else if (groups.size() != 3) {
        return refused(unreadable);
    }
    if (parts.size() < 3 && !fill.isValid())
        return refused(unreadable);

    // Indexed by Part, so this order of day, month, year must match the enum's values 0 to 2.
    int value[3] = {fill.isValid() ? fill.day() : 0, fill.isValid() ? fill.month() : 0,
                    fill.isValid() ? fill.year() : 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QString& g = groups.at(qsizetype(i));
        const Part p = parts[i];
        // Empty groups, kept by the split above, fail here: "1//26" has three groups but no month,
        // so it is refused.
        const bool widthOk = p == Year ? (g.size() == 2 || g.size() == 4) : (g.size() == 1 || g.size() == 2);
        if (!widthOk)
            return refused(unreadable);
        value[p] = g.toInt();
        if (p == Year && g.size() == 2)
            value[p] = fullYear(value[p], referenceYear);
    }
    // QDate rejects a day the month lacks, such as 31/02; the year has its own test because QDate
    // accepts years before 1.
    const QDate date(value[Year], value[Month], value[Day]);
    if (!date.isValid() || value[Year] < 1) {
        // Told as the whole date it would be, in the pattern's order.
        QStringList shown;
        for (Part p : order)
            shown << (p == Year ? QString::number(value[p]) : QStringLiteral("%1").arg(value[p], 2, 10, QLatin1Char('0')));
        return refused(QStringLiteral("La fecha %1 no existe").arg(shown.join(QLatin1Char('/'))));
    }
    TypedDate r;
    r.outcome = TypedDate::Date;
    r.date = date;
    return r;
}

TypedDate readTypedDate(const QString& text, const QDate& fill)
{
    return readTypedDate(text, SystemLocale::shortDatePattern(), QDate::currentDate().year(), fill);
}

} // namespace zav::os
