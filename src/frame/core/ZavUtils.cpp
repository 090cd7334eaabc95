#include "frame/core/ZavUtils.h"

#include "platform/os/SystemLocale.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace zav {

double RoundToDecimals(const QVariant& value, int decimals)
{
    double v = 0.0;
    if (!value.isNull()) {
        bool ok = false;
        v = value.toDouble(&ok);
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' no es un valor numérico válido").arg(value.toString()));
    }
    // Each step is held as a double on purpose: the stored fraction decides
    // the near-ties (2.135 lies just below, 2.145 just above), and only the
    // fraction is scaled, so large amounts keep their whole part exactly.
    const double whole = std::trunc(v);
    const double fraction = v - whole;
    const double scale = std::pow(10.0, decimals);
    const double scaled = fraction * scale;
    const double rounded = std::nearbyint(scaled); // ties to even, the default rounding mode
    const double result = whole + rounded / scale;
    // No "-0" in a display or a comparison of texts.
    return result == 0.0 ? 0.0 : result;
}

QString PadText(int length, QChar side, QChar fill, const QString& text)
{
    if (side != u'L' && side != u'R')
        return text;
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= length)
        return trimmed;
    const QString filler(length - trimmed.size(), fill);
    return side == u'L' ? trimmed + filler : filler + trimmed;
}

int IndexOfText(const QString& text, const QStringList& items, int lastIndex)
{
    const int last = std::min<qsizetype>(lastIndex, items.size() - 1);
    for (int i = 0; i <= last; ++i) {
        if (items.at(i) == text)
            return i + 1;
    }
    return -1;
}

int IndexInStringList(const QString& text, const QStringList& list)
{
    return int(list.lastIndexOf(text));
}

QString CommercialDaysBetween(const QDate& from, const QDate& to)
{
    const int yearFrom = from.year(), monthFrom = from.month(), dayFrom = from.day();
    int yearTo = to.year(), monthTo = to.month();
    const int dayTo = to.day();

    // Borrow a 30-day month when the day of the month goes back; day 31 is
    // not shortened, so 1 to 31 January is a whole month.
    int days = dayTo - dayFrom;
    if (dayTo < dayFrom) {
        --monthTo;
        days += 30;
    }
    if (days == 30) {
        ++monthTo;
        days = 0;
    }
    int months = monthTo - monthFrom;
    if (monthTo < monthFrom) {
        --yearTo;
        months += 12;
    }
    if (months == 12) {
        ++yearTo;
        months = 0;
    }
    return QString::number((yearTo - yearFrom) * 360 + months * 30 + days);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

QDate LastDayOfMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return QDate::currentDate();
    int day = 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        day = 30;
    else if (month == 2)
        day = IsLeapYear(year) ? 29 : 28;
    return QDate(year, month, day);
}

double BinaryTextToNumber(const QString& text, double defaultValue)
{
    double value = 0.0;
    for (const QChar c : text) {
        if (c == u'0')
            value = value * 2;
        else if (c == u'1')
            value = value * 2 + 1;
        else
            return 0.0;
    }
    return value == 0.0 ? defaultValue : value;
}

QString MakeTimeKey()
{
    return MakeTimeKey(QDateTime::currentDateTime());
}

QString MakeTimeKey(const QDateTime& now)
{
    constexpr qint64 msecsPerDay = 86400000;
    const qint64 msecs = QDate(1, 1, 1).daysTo(now.date()) * msecsPerDay + now.time().msecsSinceStartOfDay();
    // Characters 7 to 14 of the 14-digit count: its last eight digits.
    return QString::number(msecs).rightJustified(14, u'0').mid(6, 8);
}

QString WithTrailingBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString ExpandYearText(const QString& formatPart, const QString& yearText)
{
    if (formatPart.size() < 3 || yearText.size() > 3)
        return yearText;
    bool ok = false;
    const int value = yearText.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' no es un año válido").arg(yearText));
    return (value > 79 ? QStringLiteral("19") : QStringLiteral("20")) + yearText;
}

QString DateToDottedText(const QDate& date)
{
    // An empty date has no text; the caller's padding stands in for it.
    if (!date.isValid())
        return QString();
    const int year = date.year();
    QString yearText = QString::number(year);
    if (year >= 0 && year < 100)
        yearText = (year >= 80 ? QStringLiteral("19") : QStringLiteral("20")) + PadText(2, u'R', u'0', yearText);
    return yearText + u'.' + PadText(2, u'R', u'0', QString::number(date.month())) + u'.' +
           PadText(2, u'R', u'0', QString::number(date.day()));
}

namespace {

// One number of a date text: digits only, blanks around allowed.
int dateNumber(const QString& field, bool* ok)
{
    const QString t = field.trimmed();
    *ok = !t.isEmpty() && t.size() <= 4;
    for (const QChar c : t)
        *ok = *ok && c.isDigit() && c.unicode() < 128;
    return *ok ? t.toInt() : 0;
}

} // namespace

QDate DateFromYmdText(const QString& text)
{
    const ConversionError invalid(QStringLiteral("'%1' no es una fecha válida").arg(text));
    const QString yearText = text.mid(0, 4);
    const QString monthText = text.mid(5, 2);
    const QString dayText = text.mid(8, 2);

    // The three parts go in the order of the system short-date pattern, each
    // known by its first letter, and are read back in that order.
    const os::LocaleSettings locale = os::SystemLocale::current();
    const QStringList patternParts = locale.dateSeparator.isNull()
                                         ? QStringList{locale.shortDatePattern}
                                         : locale.shortDatePattern.split(locale.dateSeparator);
    int year = -1, month = -1, day = -1;
    for (const QString& rawPart : patternParts) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        bool ok = false;
        switch (part.front().toLower().unicode()) {
        case u'y': {
            QString expanded;
            try {
                expanded = ExpandYearText(part, yearText);
            } catch (const ConversionError&) {
                throw invalid;
            }
            const QString digits = expanded.trimmed();
            year = dateNumber(digits, &ok);
            if (ok && digits.size() <= 2)
                year += year > 79 ? 1900 : 2000;
            break;
        }
        case u'm':
            month = dateNumber(monthText, &ok);
            break;
        case u'd':
            day = dateNumber(dayText, &ok);
            break;
        default:
            continue;
        }
        if (!ok)
            throw invalid;
    }
    const QDate date(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !date.isValid())
        throw invalid;
    return date;
}

} // namespace zav
