/*
 * Turns a field's value into screen text and supplies the date pattern that goes with it. text()
 * asks mask() for a number's mask and formats through it; with no mask it falls back to
 * editText(), the plain form. The session's currency mask and the money rule are shared state: the
 * setters change them, and later calls see the change at once because nothing is cached.
 * widestText() goes through text() as well, so the width it stands for follows the same masks.
 */
#include "platform/ui/FieldDisplay.h"

#include "platform/data/Field.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace zav::ui::FieldDisplay {

namespace {

// A double carries 15 significant digits; money shows two decimals, which
// leaves thirteen whole digits for the largest amount a Double field holds.
constexpr int kDoubleWholeDigits = 13;
constexpr int kDoubleDecimals = 2;

// Hands out a reference to one static string, so the setter and the reader share it; empty means
// no session mask is set.
QString& sessionCurrencyMask()
{
    static QString mask;
    return mask;
}

FieldDisplay::MoneyFieldRule& moneyRule()
{
    static FieldDisplay::MoneyFieldRule rule = nullptr;
    return rule;
}

QString localNumber(double value, int decimals)
{
    // QString::number writes a point whatever the locale and never groups thousands, so the
    // replacement touches only the decimal point: 1234.5 with two decimals becomes "1234.50", then
    // "1234,50" where the separator is a comma.
    QString t = QString::number(value, 'f', decimals);
    t.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
    return t;
}

// The largest magnitude of a field's numbers: every place a nine.
double largestMagnitude(const data::Field* field)
{
    switch (field->dataType()) {
    case data::FieldType::Integer:
        // The negative end of a 32-bit integer, one further from zero than the positive end; the
        // 16-bit case below is alike.
        return 2147483648.0;
    case data::FieldType::Short:
        return 32768.0;
    case data::FieldType::Numeric: {
        const int decimals = qMax(0, field->decimals());
        // The size counts the decimal point as a place. Size 10 with 2 decimals leaves 10 - 2 - 1
        // = 7 whole digits, giving 10^7 - 0.01 = 9999999.99; size 5 with none gives 99999. At
        // least one whole digit is kept.
        const int whole = qMax(1, field->size() - decimals - (decimals > 0 ? 1 : 0));
        return std::pow(10.0, whole) - std::pow(10.0, -decimals);
    }
    default:
        return std::pow(10.0, kDoubleWholeDigits) - std::pow(10.0, -kDoubleDecimals);
    }
}

} // namespace

QString datePattern()
{
    // The system's order of day, month and year and its numeric widths, in
    // digits only: a month the system writes by name ("14 Dec 2026") shows
    // as its number, so every date shown can be typed back as it reads.
    const QString system = os::SystemLocale::shortDatePattern();
    QString day;
    QString month;
    QStringList order;
    bool quoted = false;
    for (qsizetype i = 0; i < system.size();) {
        const QChar c = system.at(i);
        if (c == u'\'') {
            // Quoted stretches are literal text, so letters in them are not date parts. A doubled
            // quote flips the flag twice and changes nothing.
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < system.size() && system.at(i + run) == c)
            ++run;
        if (!quoted) {
            // A run of three or more is the weekday's name and is passed over: "ddd d/M/yy" takes
            // its day from the single d.
            if (c == u'd' && run <= 2 && day.isEmpty()) {
                day = QString(run, u'd');
                order << day;
            } else if (c == u'M' && month.isEmpty()) {
                month = run <= 2 ? QString(run, u'M') : QStringLiteral("MM");
                order << month;
            } else if (c == u'y' && !order.contains(QStringLiteral("yyyy"))) {
                // A year of any width becomes four digits, so "d MMM yy" yields the parts d, MM
                // and yyyy.
                order << QStringLiteral("yyyy");
            }
        }
        i += run;
    }
    // A pattern lacking a day, month or year cannot be typed back as a full date, so a fixed one
    // is used.
    if (order.size() != 3)
        return QStringLiteral("dd/MM/yyyy");
    QChar separator = os::SystemLocale::dateSeparatorOf(system);
    // These three are separators DateEdit's validator accepts. With parts of at most 2, 2 and 4
    // digits the text also fits its ten-character limit.
    if (separator != u'/' && separator != u'-' && separator != u'.')
        separator = u'/';
    return order.join(separator);
}

QString currencyFormat()
{
    if (!sessionCurrencyMask().isEmpty())
        return sessionCurrencyMask();
    // The symbol goes in quotes: a symbol such as "Bs." must not read as a
    // decimal point.
    const QString symbol = QLocale().currencySymbol();
    // Without a symbol the quotes are left out too, and the mask is the bare number pattern.
    const QString quoted = symbol.isEmpty() ? QString() : QLatin1Char('"') + symbol + QLatin1Char('"');
    return quoted + QStringLiteral("###,##0.00");
}

void setCurrencyFormat(const QString& mask)
{
    sessionCurrencyMask() = mask;
}

void setMoneyFieldRule(MoneyFieldRule rule)
{
    moneyRule() = rule;
}

bool isMoney(const data::Field* field)
{
    if (!field || !data::fieldTypeNumeric(field->dataType()))
        return false;
    // The program's rule is asked only when the field is not marked itself.
    return field->currency() || (moneyRule() && moneyRule()(field->fieldName()));
}

QString mask(const data::Field* field)
{
    // A display format on a field that is not a number is ignored here, so text() shows such a
    // value plainly.
    if (!field || !data::fieldTypeNumeric(field->dataType()))
        return {};
    if (!field->displayFormat().isEmpty())
        return field->displayFormat();
    return isMoney(field) ? currencyFormat() : QString();
}

QString editText(const data::Field* field, const QVariant& value)
{
    // Tested before the field, so a null value is empty text even without one.
    if (value.isNull() || !value.isValid())
        return QString();
    if (!field)
        return value.toString();
    switch (field->dataType()) {
    case data::FieldType::Numeric:
    case data::FieldType::Double:
        return localNumber(value.toDouble(), field->decimals());
    case data::FieldType::Integer:
    case data::FieldType::Short:
        return QString::number(value.toLongLong());
    case data::FieldType::Date:
        return value.toDate().toString(datePattern());
    case data::FieldType::Timestamp:
        return value.toDateTime().toString(datePattern() + QStringLiteral(" HH:mm:ss"));
    case data::FieldType::Logical:
        return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default:
        return value.toString();
    }
}

QString text(const data::Field* field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QString m = mask(field);
    if (!m.isEmpty())
        return report::DisplayFormat::formatFloat(value.toDouble(), m);
    return editText(field, value);
}

QString widestText(const data::Field* field)
{
    if (!field || !data::fieldTypeNumeric(field->dataType()))
        return {};
    const double largest = largestMagnitude(field);
    // Whole numbers go in as qint64, the type editText() reads them as; an Integer field with no
    // mask gives "-2147483648".
    if (field->dataType() == data::FieldType::Integer || field->dataType() == data::FieldType::Short)
        return text(field, qint64(-largest));
    // Negative because the sign takes room too: the size 10 field above, unmasked, gives
    // "-9999999,99" with a comma separator.
    return text(field, -largest);
}

} // namespace zav::ui::FieldDisplay
