#pragma once
// Lower-case Spanish words of a whole number from 0 to 999,999,999, as the
// cheques, vouchers and certificates print them (upper-cased, followed by
// " PESOS M/CTE"). The words carry no accents and keep the blanks where two
// pieces meet: 1,000 is " un  mil " and 500,000 "quinientos  mil ", and the
// printed texts have always looked that way.
#include "frame/core/TNumWordsLangDriver.h"

namespace zav {

class TNumWordsEspanol : public TNumWordsLangDriver
{
public:
    // A converter with the currency names of a telephone country code (1, 2,
    // 33, 39, 41, 43, 44, 49, 61, 64, 353); `useEuro` picks the euro names
    // for 33 and 353. Any other code raises ConversionError.
    static TNumWordsEspanol CreateForCountry(int countryCode, bool useEuro);

    // Raises ConversionError for a negative number or one above 999,999,999.
    QString NumberToWords(qint64 n) const override;
    QString CurrencyToWords(double amount) const override;
    // As NumberToWords, but a final one is "un" ("treinta y un "), and a whole
    // number of millions reads "un millon de " / "... millones de ".
    QString NumberToWordsBeforeNoun(qint64 n) const override;

    // The single word of 1..15, of the tens 20..90 and of 100, 500, 700 and
    // 900; empty for any other number.
    QString UnitsWord(int n) const;

private:
    TNumWordsEspanol() = default;
    QString words(qint64 n, bool beforeNoun) const;
    QString hundredsWord(int h, bool moreFollows) const;
    QString tensOfThousandsWords(int t, int u) const;
};

// The whole pesos of an amount's absolute value in capital words followed by
// " PESOS M/CTE", as vouchers and certificates print it; the amount is
// rounded to cents first, so 1135999.9999999 reads as 1,136,000. Raises
// ConversionError above 999,999,999.
QString PesosInWords(double amount);

} // namespace zav
