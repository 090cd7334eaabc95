#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <array>
#include <cmath>
#include <optional>

namespace zav::report {

namespace {

// The parts of one section of a float mask.
struct FloatMask
{
    QString prefix;      // before the first digit placeholder
    QString suffix;      // after the last one
    int minInteger = 0;  // digits from the first "0" of the whole part on
    int minDecimals = 0; // up to the last "0" after the point
    int maxDecimals = 0; // every placeholder after the point
    bool grouping = false;
    bool anyPlaceholder = false;
};

QStringList splitSections(const QString& mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    sections.append(current);
    return sections;
}

FloatMask parseSection(const QString& section)
{
    FloatMask m;
    bool inDecimals = false;
    bool seenZero = false;
    int decimalPlaces = 0;
    QString literal; // text waiting to know whether it falls before or after the digits
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            literal += section.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (placeholder || c == QLatin1Char('.') || (c == QLatin1Char(',') && !inDecimals)) {
            if (!m.anyPlaceholder) {
                m.prefix = literal;
                literal.clear();
            }
            // Literal text between placeholders stays where it is only in the
            // masks nobody writes; it is kept as part of the suffix.
            if (c == QLatin1Char('.')) {
                if (!inDecimals) {
                    inDecimals = true;
                    m.anyPlaceholder = true;
                } else {
                    literal += c;
                }
            } else if (c == QLatin1Char(',')) {
                m.grouping = true;
                m.anyPlaceholder = true;
            } else if (inDecimals) {
                ++decimalPlaces;
                if (c == QLatin1Char('0'))
                    m.minDecimals = decimalPlaces;
                m.anyPlaceholder = true;
            } else {
                if (c == QLatin1Char('0'))
                    seenZero = true;
                if (seenZero)
                    ++m.minInteger;
                m.anyPlaceholder = true;
            }
            continue;
        }
        literal += c;
    }
    m.maxDecimals = decimalPlaces;
    if (m.anyPlaceholder)
        m.suffix = literal;
    else
        m.prefix = literal;
    return m;
}

QString group(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

QString DisplayFormat::formatFloat(double value, const QString& mask)
{
    const QLocale locale;
    // A report formats its columns with a few masks (amounts and quantities
    // row after row): each is read once, not for every figure.
    struct Parsed
    {
        QString mask;
        QStringList sections;
        FloatMask positive;
    };
    constexpr size_t kKept = 4;
    thread_local std::array<std::optional<Parsed>, kKept> kept;
    thread_local size_t nextKept = 0;
    const Parsed* found = nullptr;
    for (const std::optional<Parsed>& p : kept)
        if (p && p->mask == mask) {
            found = &*p;
            break;
        }
    if (!found) {
        QStringList split = splitSections(mask);
        std::optional<Parsed>& slot = kept[nextKept];
        nextKept = (nextKept + 1) % kKept;
        slot = Parsed{mask, split, parseSection(split[0])};
        found = &*slot;
    }
    const QStringList& sections = found->sections;
    const FloatMask& positive = found->positive;
    if (!positive.anyPlaceholder && sections.size() == 1)
        return positive.prefix; // a mask of text only prints that text

    // Rounded half away from zero, as money is rounded everywhere else.
    const double scale = std::pow(10.0, positive.maxDecimals);
    double rounded = std::round(std::fabs(value) * scale) / scale;
    const bool negative = value < 0 && rounded != 0;
    FloatMask m = positive;
    bool sign = negative;
    if (rounded == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        m = parseSection(sections[2]);
        sign = false;
    } else if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
        m = parseSection(sections[1]);
        sign = false; // the negative section shows the sign its own way
    }
    if (!m.anyPlaceholder)
        return m.prefix;
    if (m.maxDecimals != positive.maxDecimals) {
        const double s = std::pow(10.0, m.maxDecimals);
        rounded = std::round(std::fabs(value) * s) / s;
    }

    const QString fixed = QString::number(rounded, 'f', m.maxDecimals);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString decimals = point < 0 ? QString() : fixed.mid(point + 1);
    while (decimals.size() > m.minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (whole == QLatin1String("0") && m.minInteger == 0)
        whole.clear();
    if (whole.size() < m.minInteger)
        whole = QString(m.minInteger - whole.size(), QLatin1Char('0')) + whole;
    if (m.grouping)
        whole = group(whole, locale.groupSeparator());

    QString out;
    if (sign)
        out += QLatin1Char('-');
    out += m.prefix;
    out += whole;
    if (!decimals.isEmpty()) {
        out += locale.decimalPoint();
        out += decimals;
    }
    out += m.suffix;
    return out;
}

QString DisplayFormat::apply(const QVariant& value, const QString& mask)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A text prints as it is: the commonest value of a report, asked for on
    // every text of every page, comes back without looking up the locale.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!mask.isEmpty())
            return formatFloat(value.toDouble(), mask);
        {
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            return plain.toString(value.toDouble(), 'g', 15);
        }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return mask.isEmpty() ? value.toString() : formatFloat(value.toDouble(), mask);
    case QMetaType::QDate:
        return mask.isEmpty() ? locale.toString(value.toDate(), QLocale::ShortFormat) : value.toDate().toString(mask);
    case QMetaType::QDateTime:
        return mask.isEmpty() ? locale.toString(value.toDateTime(), QLocale::ShortFormat)
                              : value.toDateTime().toString(mask);
    case QMetaType::QTime:
        return mask.isEmpty() ? locale.toString(value.toTime(), QLocale::ShortFormat) : value.toTime().toString(mask);
    default:
        return value.toString();
    }
}

} // namespace zav::report
