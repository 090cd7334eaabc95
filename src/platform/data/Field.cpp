/*
 * Turns values into the form a field stores and reads them back as text, number, date or logical.
 * Field keeps the column's definition but no value: value() and setValue() pass through the
 * Dataset, and the readers such as asString() and asFloat() convert what value() returns.
 * coerceValue() works from the FieldDef alone, so it needs no Field or Dataset. Both directions
 * share the parsers at the top, so text assigned to a Date, numeric or Logical field and text read
 * from a Character field as one of those follow the same rules.
 */
#include "platform/data/Field.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Expression.h"

#include <QLocale>
#include <cmath>

namespace zav::data {

namespace {

// A null that still carries its type, so an empty date can be told from an unset logical; the
// default branch gives an untyped, invalid QVariant.
QVariant nullOf(FieldType type)
{
    switch (type) {
    case FieldType::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case FieldType::Timestamp:
        return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Logical:
        return QVariant(QMetaType::fromType<bool>());
    default:
        return {};
    }
}

// Drops only the space character and only at the end: leading blanks, tabs and line ends stay.
QString rtrimBlanks(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    text.truncate(n);
    return text;
}

// A string of white space counts as no value, so an emptied input gives 0 or a null date instead
// of a parse error.
bool isBlank(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

double parseNumber(const QString& text, const QString& fieldName)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    // The C locale goes first so that a decimal point reads the same everywhere: "12.5" is taken
    // at once, while "12,5" fails here and is left to the default locale, which accepts it if it
    // writes decimals with a comma.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    if (!ok)
        throw DataError(QStringLiteral("\"%1\" no es un valor numérico válido para el campo %2").arg(t, fieldName));
    return v;
}

// nullopt stands for blank, kept apart from false: coerceValue() stores it as null, asBoolean()
// reads it as false. Case does not matter; S and SI are the Spanish yes.
std::optional<bool> parseLogical(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return std::nullopt;
    if (t == QLatin1String("T") || t == QLatin1String(".T.") || t == QLatin1String("TRUE") || t == QLatin1String("S") ||
        t == QLatin1String("Y") || t == QLatin1String("1") || t == QLatin1String("SI"))
        return true;
    if (t == QLatin1String("F") || t == QLatin1String(".F.") || t == QLatin1String("FALSE") ||
        t == QLatin1String("N") || t == QLatin1String("0") || t == QLatin1String("NO"))
        return false;
    throw DataError(QStringLiteral("\"%1\" no es un valor lógico válido").arg(text));
}

QDate parseDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    // Only the ten-character form with a dash after the year, as in 2024-03-05, is accepted here;
    // other text goes on to the next forms.
    if (iso.isValid() && t.size() == 10 && t.at(4) == QLatin1Char('-'))
        return iso;
    if (t.size() == 8 && t.at(0).isDigit() && t.at(2).isDigit() && t.at(4).isDigit()) {
        const QDate compact = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        // 5/3/2024 also has eight characters with digits at 0, 2 and 4, but it is no yyyyMMdd
        // date, so it falls through to the engine's format.
        if (compact.isValid())
            return compact;
    }
    return parseEngineDate(t);
}

} // namespace

Field::Field(Dataset* dataset, const FieldDef& def, FieldKind kind) : m_dataset(dataset), m_def(def), m_kind(kind) {}

QVariant Field::value() const
{
    return m_dataset->fieldValue(this);
}

void Field::setValue(const QVariant& value)
{
    m_dataset->setFieldValue(this, value);
}

bool Field::isNull() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return true;
    if (m_def.type == FieldType::Character || m_def.type == FieldType::Memo)
        return v.toString().isEmpty();
    // A stored 0 or false is a value, not a null.
    return false;
}

QVariant Field::coerce(const QVariant& value) const
{
    return coerceValue(m_def, value);
}

// An absent value becomes what its type counts as empty: "" for Character and Memo, 0 for numbers,
// a typed null for Date, Timestamp and Logical.
QVariant coerceValue(const FieldDef& def, const QVariant& value)
{
    switch (def.type) {
    case FieldType::Character: {
        if (!value.isValid() || value.isNull())
            return QString();
        // A date becomes text in the engine's format, not in the ISO form that QVariant would
        // give.
        QString text = value.typeId() == QMetaType::QDate ? formatEngineDate(value.toDate()) : value.toString();
        text = rtrimBlanks(text);
        // The cut can expose new trailing blanks, hence the second trim: "AB CD" at length 3 is
        // cut to "AB " and stored as "AB". A length of 0 means no limit.
        if (def.length > 0 && text.size() > def.length)
            text = rtrimBlanks(text.left(def.length));
        return text;
    }
    case FieldType::Memo:
        // Unlike Character, a Memo keeps its trailing blanks and has no width.
        return value.isValid() && !value.isNull() ? value.toString() : QString();
    case FieldType::Numeric:
    case FieldType::Double: {
        double v = 0.0;
        if (isBlank(value))
            v = 0.0;
        else if (value.typeId() == QMetaType::QString)
            v = parseNumber(value.toString(), def.name);
        else if (value.typeId() == QMetaType::Bool)
            v = value.toBool() ? 1.0 : 0.0;
        else
            v = value.toDouble();
        // Stops infinity and NaN, which a double passed in may hold, before the rounding below.
        if (!std::isfinite(v))
            throw DataError(QStringLiteral("Valor numérico no válido para el campo %1").arg(def.name));
        if (def.type == FieldType::Numeric && def.decimals >= 0) {
            // The column keeps the field's decimals, as the fixed-width
            // number it stands for.
            const double scale = std::pow(10.0, def.decimals);
            // With 2 decimals, 12.346 becomes 1234.6, then 1235, then 12.35. From 1e15 up a double
            // has hardly any digits left for a fraction, so the value stays as it came.
            const double scaled = v * scale;
            if (std::fabs(scaled) < 1e15)
                v = std::round(scaled) / scale;
        }
        // Turns negative zero into plain zero: -0.001 at 2 decimals rounds to -0.0.
        return v == 0.0 ? 0.0 : v;
    }
    case FieldType::Integer:
    case FieldType::Short: {
        if (isBlank(value))
            return 0;
        double v = 0.0;
        if (value.typeId() == QMetaType::QString)
            v = parseNumber(value.toString(), def.name);
        else if (value.typeId() == QMetaType::Bool)
            v = value.toBool() ? 1 : 0;
        else
            v = value.toDouble();
        const double limit = def.type == FieldType::Short ? 32767.0 : 2147483647.0;
        // Tested before rounding, so the result of lround() fits the type. The limits are
        // symmetric: a Short refuses -32768 as well as 32767.2, while 2.5 is stored as 3.
        if (!std::isfinite(v) || std::fabs(v) > limit)
            throw DataError(QStringLiteral("Valor fuera de rango para el campo %1").arg(def.name));
        return int(std::lround(v));
    }
    case FieldType::Date: {
        if (isBlank(value))
            return nullOf(FieldType::Date);
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = parseDate(value.toString());
        // Text holding just the format's separators gets past isBlank(), but parseEngineDate()
        // reads it as the empty date, which ends here as null.
        return d.isValid() ? QVariant(d) : nullOf(FieldType::Date);
    }
    case FieldType::Timestamp: {
        if (isBlank(value))
            return nullOf(FieldType::Timestamp);
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else {
            const QString t = value.toString().trimmed();
            dt = QDateTime::fromString(t, Qt::ISODateWithMs);
            if (!dt.isValid()) {
                // Text that is not ISO is split at its blanks: "05/03/2024 14:30:00" gives a date
                // for parseDate() and a time. A missing or unreadable time counts as midnight.
                const QDate d = parseDate(t.section(QLatin1Char(' '), 0, 0));
                const QTime time = QTime::fromString(t.section(QLatin1Char(' '), 1, 1), QStringLiteral("HH:mm:ss"));
                dt = QDateTime(d, time.isValid() ? time : QTime(0, 0));
            }
        }
        return dt.isValid() ? QVariant(dt) : nullOf(FieldType::Timestamp);
    }
    case FieldType::Logical: {
        if (!value.isValid() || value.isNull())
            return nullOf(FieldType::Logical);
        if (value.typeId() == QMetaType::QString) {
            const auto b = parseLogical(value.toString());
            return b ? QVariant(*b) : nullOf(FieldType::Logical);
        }
        return value.toBool();
    }
    }
    return value;
}

void Field::focusControl()
{
    m_dataset->notifyFocusField(this);
}

QString Field::asString() const
{
    const QVariant v = value();
    // With no current record the value is null too, so reading gives empty text rather than an
    // error.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_def.type) {
    case FieldType::Character:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Numeric:
    case FieldType::Double:
        // Fifteen significant digits hide binary noise: the sum of 0.1 and 0.2 prints as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Integer:
    case FieldType::Short:
        return QString::number(v.toInt());
    case FieldType::Date:
        return formatEngineDate(v.toDate());
    case FieldType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        return formatEngineDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case FieldType::Logical:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    }
    return v.toString();
}

void Field::setAsString(const QString& text)
{
    // Nothing is parsed here; setValue() converts by the field's type, so "" clears a Date and
    // sets a number to 0.
    setValue(text);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    switch (m_def.type) {
    case FieldType::Character:
    case FieldType::Memo:
        // Blank text gives 0; text that is no number throws, naming the field.
        return parseNumber(v.toString(), m_def.name);
    case FieldType::Logical:
        return v.toBool() ? 1.0 : 0.0;
    case FieldType::Date:
    case FieldType::Timestamp:
        throw DataError(QStringLiteral("El campo %1 no es numérico").arg(m_def.name));
    default:
        return v.toDouble();
    }
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Nulls and refused types behave as
// in asFloat().
int Field::asInteger() const
{
    return int(std::lround(asFloat()));
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_def.type) {
    case FieldType::Date:
        // startOfDay() still gives a valid time on a day whose midnight is skipped by a clock
        // change.
        return v.toDate().startOfDay();
    case FieldType::Timestamp:
        return v.toDateTime();
    case FieldType::Character:
    case FieldType::Memo: {
        const QDate d = parseDate(v.toString());
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    default:
        throw DataError(QStringLiteral("El campo %1 no es una fecha").arg(m_def.name));
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return false;
    switch (m_def.type) {
    case FieldType::Logical:
        return v.toBool();
    case FieldType::Character:
    case FieldType::Memo:
        // Blank text is false, but text outside the known yes and no words throws.
        return parseLogical(v.toString()).value_or(false);
    case FieldType::Date:
    case FieldType::Timestamp:
        throw DataError(QStringLiteral("El campo %1 no es lógico").arg(m_def.name));
    default:
        return v.toDouble() != 0.0;
    }
}

} // namespace zav::data
