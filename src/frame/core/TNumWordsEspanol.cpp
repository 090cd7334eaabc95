/*
 * Spells whole numbers up to 999,999,999 in unaccented Spanish. The public conversions share
 * words(), which splits the number into millions, thousands and units, and builds each part from
 * hundredsWord, tensOfThousandsWords and UnitsWord. CreateForCountry is the way to obtain a
 * converter, since the constructor is private; the country affects only the stored currency names.
 * PesosInWords wraps it all for printed amounts.
 */
#include "frame/core/TNumWordsEspanol.h"

#include "frame/core/ZavUtils.h"

#include <cmath>

namespace zav {

TNumWordsEspanol TNumWordsEspanol::CreateForCountry(int countryCode, bool useEuro)
{
    TNumWordsEspanol driver;
    // Shared by the country cases below; each fills in the names on the driver being built.
    const auto euro = [&] {
        driver.setCurrencyNames(QStringLiteral("Euro"), QStringLiteral("Euros"), QStringLiteral("Cent"),
                                QStringLiteral("Cents"));
    };
    const auto pound = [&] {
        driver.setCurrencyNames(QStringLiteral("Pound"), QStringLiteral("Pounds"), QStringLiteral("Penny"),
                                QStringLiteral("Pence"));
    };
    switch (countryCode) {
    case 1:
    case 2:
    case 61:
    case 64:
        driver.setCurrencyNames(QStringLiteral("Dollar"), QStringLiteral("Dollars"), QStringLiteral("Cent"),
                                QStringLiteral("Cents"));
        break;
    case 33:
        if (useEuro)
            euro();
        else
            driver.setCurrencyNames(QStringLiteral("Franc"), QStringLiteral("Francs"), QStringLiteral("Centime"),
                                    QStringLiteral("Centimes"));
        break;
    case 39:
        driver.setCurrencyNames(QStringLiteral("Lira"), QStringLiteral("Lire"), QString(), QString());
        break;
    case 41:
        driver.setCurrencyNames(QStringLiteral("Franken"), QStringLiteral("Franken"), QStringLiteral("Rappen"),
                                QStringLiteral("Rappen"));
        break;
    case 43:
        driver.setCurrencyNames(QStringLiteral("Schilling"), QStringLiteral("Schillinge"), QStringLiteral("Grosche"),
                                QStringLiteral("Groschen"));
        break;
    case 49:
        driver.setCurrencyNames(QStringLiteral("Mark"), QStringLiteral("Mark"), QStringLiteral("Pfennig"),
                                QStringLiteral("Pfennige"));
        break;
    case 353:
        if (useEuro)
            euro();
        else
            pound();
        break;
    case 44:
        pound();
        break;
    default:
        throw ConversionError(QStringLiteral("NumWords - Country Not Supported"));
    }
    return driver;
}

QString TNumWordsEspanol::NumberToWords(qint64 n) const
{
    return words(n, false);
}

QString TNumWordsEspanol::CurrencyToWords(double) const
{
    return QStringLiteral("Currency support not yet included");
}

QString TNumWordsEspanol::NumberToWordsBeforeNoun(qint64 n) const
{
    return words(n, true);
}

QString TNumWordsEspanol::UnitsWord(int n) const
{
    static const char* const small[] = {"",     "uno",   "dos",  "tres", "cuatro", "cinco", "seis",    "siete",
                                        "ocho", "nueve", "diez", "once", "doce",   "trece", "catorce", "quince"};
    static const char* const tens[] = {"",          "",        "veinte",  "treinta", "cuarenta",
                                       "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
    if (n >= 1 && n <= 15)
        return QString::fromLatin1(small[n]);
    // Whole tens only: 40 picks tens[4], "cuarenta", while 41 falls through to the switch and
    // gives an empty string.
    if (n >= 20 && n <= 90 && n % 10 == 0)
        return QString::fromLatin1(tens[n / 10]);
    switch (n) {
    case 100:
        return QStringLiteral("cien");
    case 500:
        return QStringLiteral("quinientos");
    case 700:
        return QStringLiteral("setecientos");
    case 900:
        return QStringLiteral("novecientos");
    // Zero ends here too, so callers can append the word of a zero digit without testing for it.
    default:
        return QString();
    }
}

QString TNumWordsEspanol::hundredsWord(int h, bool moreFollows) const
{
    switch (h) {
    case 0:
        return QString();
    case 1:
        // "cien" stands alone, as in 100 or 100,000; with tens or units after it the word is
        // "ciento ".
        return moreFollows ? QStringLiteral("ciento ") : QStringLiteral("cien");
    case 5:
    case 7:
    case 9:
        // The irregular hundreds are looked up whole, as UnitsWord(500) for "quinientos"; the
        // default case composes the rest, as "dos" + "cientos ".
        return UnitsWord(h * 100) + u' ';
    default:
        return UnitsWord(h) + QStringLiteral("cientos ");
    }
}

// The tens and units of the thousands, where a final one is always "un".
QString TNumWordsEspanol::tensOfThousandsWords(int t, int u) const
{
    switch (t) {
    case 0:
        // The blanks around "un" belong to the printed form: with the " mil " added by words(),
        // 1,000 becomes " un  mil ".
        return u == 1 ? QStringLiteral(" un ") : UnitsWord(u);
    case 1:
        // 10 to 15 have words of their own; 16 to 19 are glued, 16 giving "dieciseis".
        return u > 5 ? QString(QStringLiteral("dieci") + UnitsWord(u)) : UnitsWord(10 + u);
    case 2:
        if (u == 0)
            return QStringLiteral("veinte");
        return u == 1 ? QStringLiteral("veintiun") : QString(QStringLiteral("veinti") + UnitsWord(u));
    default:
        if (u == 0)
            return UnitsWord(t * 10);
        if (u == 1)
            return UnitsWord(t * 10) + QStringLiteral(" y un");
        return UnitsWord(t * 10) + QStringLiteral(" y ") + UnitsWord(u);
    }
}

QString TNumWordsEspanol::words(qint64 n, bool beforeNoun) const
{
    // Both limits are checked before the number is narrowed to int below.
    if (n < 0)
        throw ConversionError(QStringLiteral("NumWords - Debe Ser un Número Positivo!!"));
    if (n > 999999999)
        throw ConversionError(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."));

    // For 1,136,000 this gives millions 1 and thousands 136, so h1, t1 and u1 are 1, 3 and 6 and
    // the last three digits are 0; the result is "un millon ciento treinta y seis mil ".
    const int millions = int(n / 1000000);
    const int belowMillion = int(n % 1000000);
    const int thousands = belowMillion / 1000;
    const int h1 = thousands / 100, t1 = thousands / 10 % 10, u1 = thousands % 10;
    const int units = belowMillion % 1000;
    const int h0 = units / 100, t0 = units / 10 % 10, u0 = units % 10;
    // "de" joins the millions to the noun only when nothing follows them: "un millon de ", but "un
    // millon " before further digits.
    const bool wholeMillions = belowMillion == 0;

    QString r;
    if (millions == 1)
        r += beforeNoun && wholeMillions ? QStringLiteral("un millon de ") : QStringLiteral("un millon ");
    else if (millions > 1)
        r += NumberToWords(millions) +
             (beforeNoun && wholeMillions ? QStringLiteral(" millones de ") : QStringLiteral(" millones "));

    r += hundredsWord(h1, t1 != 0 || u1 != 0);
    r += tensOfThousandsWords(t1, u1);
    // Tested on the whole group, so that 200,000, with tens and units at zero, still gets its
    // "mil".
    if (thousands != 0)
        r += QStringLiteral(" mil ");

    r += hundredsWord(h0, t0 != 0 || u0 != 0);
    switch (t0) {
    case 0:
        // Only here and in the compound tens does beforeNoun change a final one; the thousands
        // above use "un" in either form.
        r += u0 == 1 ? (beforeNoun ? QStringLiteral("un") : QStringLiteral("uno")) : UnitsWord(u0);
        break;
    case 1:
        r += u0 > 5 ? QString(QStringLiteral("dieci") + UnitsWord(u0)) : UnitsWord(10 + u0);
        break;
    case 2:
        r += u0 == 0 ? QStringLiteral("veinte") : QString(QStringLiteral("veinti") + UnitsWord(u0));
        break;
    default:
        if (u0 == 0)
            r += UnitsWord(t0 * 10);
        else if (u0 == 1 && beforeNoun)
            r += UnitsWord(t0 * 10) + QStringLiteral(" y un ");
        else
            r += UnitsWord(t0 * 10) + QStringLiteral(" y ") + UnitsWord(u0);
        break;
    }

    // Every piece is empty only for 0.
    if (r.isEmpty())
        r = QStringLiteral("Cero");
    return r;
}

QString PesosInWords(double amount)
{
    // Rounding to cents comes before the division that drops them: 1135999.9999999 becomes
    // 113600000 cents and then 1136000, while 1250.75 still reads as 1250.
    const auto cents = static_cast<qint64>(std::llround(std::fabs(static_cast<long double>(amount)) * 100.0L));
    // Any supported country would give the same words, as NumberToWords does not read the currency
    // names.
    const TNumWordsEspanol words = TNumWordsEspanol::CreateForCountry(1, false);
    // Blanks are not collapsed, so 1,000 prints as " UN  MIL  PESOS M/CTE".
    return words.NumberToWords(cents / 100).toUpper() + QStringLiteral(" PESOS M/CTE");
}

} // namespace zav
