/*
 * Spells an amount in Spanish by splitting it from the largest group down: trillions, billions,
 * millions, thousands, then three and two digits. A group of zero adds no words, and the pieces
 * may carry blanks at their ends, which ConvertToWords trims and collapses once at the end. The
 * gender set on the object reaches the units and hundreds, while the counts of millions and above
 * are passed as masculine.
 */
#include "frame/core/TLetras.h"

#include "platform/os/SystemLocale.h"

#include <cmath>

namespace zav {

namespace {

const QString kOverflowMarker = QStringLiteral("# # # # # # # # #");

QString unitWordOf(int n, bool feminine)
{
    static const char* const units[] = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
    if (n == 1 && feminine)
        return QStringLiteral("una");
    return n >= 1 && n <= 9 ? QString::fromLatin1(units[n]) : QString();
}

QString twoDigitsOf(int n, bool feminine)
{
    // UTF-16 literals because "dieciséis" has an accent; the unit words are plain ASCII and can go
    // through fromLatin1.
    static const char16_t* const teens[] = {u"diez",   u"once",      u"doce",       u"trece",     u"catorce",
                                            u"quince", u"dieciséis", u"diecisiete", u"dieciocho", u"diecinueve"};
    static const char16_t* const tens[] = {u"",          u"",        u"veinte",  u"treinta", u"cuarenta",
                                           u"cincuenta", u"sesenta", u"setenta", u"ochenta", u"noventa"};
    if (n < 10)
        return unitWordOf(n, feminine);
    if (n < 20)
        return QString::fromUtf16(teens[n - 10]);
    const int t = n / 10, u = n % 10;
    if (t == 2) {
        // 22, 23 and 26 gain an accent when joined, so they are spelled out; the others are glued,
        // as 21 giving "veintiun" or "veintiuna".
        switch (u) {
        case 0:
            return QStringLiteral("veinte");
        case 2:
            return QStringLiteral("veintidós");
        case 3:
            return QStringLiteral("veintitrés");
        case 6:
            return QStringLiteral("veintiséis");
        default:
            return QStringLiteral("veinti") + unitWordOf(u, feminine);
        }
    }
    if (u == 0)
        return QString::fromUtf16(tens[t]);
    return QString::fromUtf16(tens[t]) + QStringLiteral(" y ") + unitWordOf(u, feminine);
}

// Runs of blanks reduced to one blank.
QString singleBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u' ' && out.endsWith(u' '))
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

TLetras::TLetras() : m_separador(os::SystemLocale::decimalSeparator()) {}

QString TLetras::twoDigits(int n) const
{
    return twoDigitsOf(n, !m_masculino);
}

QString TLetras::threeDigits(int n, bool feminine) const
{
    // Exactly 100 is "cien"; 101 goes on to "ciento un".
    if (n == 100)
        return QStringLiteral("cien");
    if (n < 100)
        return twoDigitsOf(n, feminine);
    const int h = n / 100, rest = n % 100;
    if (h == 1)
        return QStringLiteral("ciento ") + twoDigitsOf(rest, feminine);
    const QString ending = feminine ? QStringLiteral("as ") : QStringLiteral("os ");
    switch (h) {
    case 5:
        return QStringLiteral("quinient") + ending + twoDigitsOf(rest, feminine);
    case 7:
        return QStringLiteral("setecient") + ending + twoDigitsOf(rest, feminine);
    case 9:
        return QStringLiteral("novecient") + ending + twoDigitsOf(rest, feminine);
    // Regular hundreds are composed: 200 is "dos" + "cient" + "os ", or "as " in the feminine.
    default:
        return unitWordOf(h, feminine) + QStringLiteral("cient") + ending + twoDigitsOf(rest, feminine);
    }
}

QString TLetras::thousands(int n, bool feminine) const
{
    if (n < 1000)
        return threeDigits(n, feminine);
    // One thousand takes no count: 1250 is "mil " followed by the words of 250.
    if (n < 2000)
        return QStringLiteral("mil ") + threeDigits(n % 1000, feminine);
    return threeDigits(n / 1000, feminine) + QStringLiteral(" mil ") + threeDigits(n % 1000, feminine);
}

// The counts of millions, billions and trillions are masculine whatever the
// gender of the amount: "veintiun millones" even for feminine words.
QString TLetras::millions(quint64 n) const
{
    // billions() passes a remainder below 10^12, so the count is at most 999,999, which fits an
    // int and the range of thousands().
    const int count = int(n / 1000000u);
    const int rest = int(n % 1000000u);
    const bool feminine = !m_masculino;
    if (count == 0)
        return thousands(rest, feminine);
    if (count == 1)
        return QStringLiteral("un millón ") + thousands(rest, feminine);
    return thousands(count, false) + QStringLiteral(" millones ") + thousands(rest, feminine);
}

QString TLetras::billions(quint64 n) const
{
    constexpr quint64 unit = 1000000000000u;
    // The same reasoning holds here: the remainder from trillions() is below 10^18, so this count
    // also stays under a million.
    const int count = int(n / unit);
    const quint64 rest = n % unit;
    if (count == 0)
        return millions(rest);
    if (count == 1)
        return QStringLiteral("un billón ") + millions(rest);
    return thousands(count, false) + QStringLiteral(" billones ") + millions(rest);
}

QString TLetras::trillions(quint64 n) const
{
    constexpr quint64 unit = 1000000000000000000u;
    const int count = int(n / unit);
    const quint64 rest = n % unit;
    // A quint64 can reach about 1.8 * 10^19, so the count can be as high as 18; from 10 on the
    // marker replaces the words.
    if (count > 9)
        return kOverflowMarker;
    if (count == 0)
        return billions(rest);
    if (count == 1)
        return QStringLiteral("un trillón ") + billions(rest);
    return thousands(count, false) + QStringLiteral(" trillones ") + billions(rest);
}

QString TLetras::ConvertToWords()
{
    // The member itself is overwritten, so Numero() returns the absolute value afterwards.
    m_numero = std::fabs(m_numero);
    const long double amount = m_numero;

    QString words;
    int cents = 0;
    // NaN fails every comparison, hence the explicit finite test. The upper bound also keeps the
    // cast to quint64 in range.
    if (!std::isfinite(amount) || amount >= 1e19L) {
        words = kOverflowMarker;
    } else if (amount < 1e15L) {
        // Round to whole cents before splitting, so that the cents never come
        // from the binary fraction of the amount: 1234.56 has 56 cents and
        // 12.999 is thirteen, not twelve with no cents.
        const qint64 totalCents = std::llround(amount * 100.0L);
        // Below 10^15 the total in cents is at most about 10^17, well inside qint64. For 1234.56
        // it is 123456, which splits into 1234 and 56.
        words = trillions(quint64(totalCents / 100));
        cents = int(totalCents % 100);
    } else {
        // Beyond 10^15 a double holds no cents; the whole part is the amount.
        words = trillions(quint64(std::trunc(amount)));
    }

    const QString centsPart = cents == 0 ? QString() : QString(twoDigits(cents) + u' ' + m_centavos);
    const QString trimmedWords = words.trimmed();
    QString result;
    // With no whole part the currency name is left out: 0.50 reads "cincuenta" and the cent name,
    // and a zero amount gives an empty string.
    if (trimmedWords.isEmpty())
        result = centsPart;
    else if (centsPart.isEmpty())
        result = trimmedWords + u' ' + m_moneda;
    else
        result = trimmedWords + u' ' + m_moneda + QStringLiteral(" con ") + centsPart;
    // Lowering applies to the whole text, the currency and cent names included.
    return singleBlanks(result.toLower());
}

} // namespace zav
