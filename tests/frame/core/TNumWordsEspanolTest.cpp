/*
 * Checks the wording of whole numbers in Spanish, alone and before a noun, along with the range
 * errors, the single number words and the currency names of each country. Drivers come from
 * CreateForCountry, which takes a country number and a euro flag and throws a ConversionError for
 * a country it does not support. The wording tests compare texts blank for blank, so uneven
 * spacing is part of the expected result.
 */
#include "frame/core/TNumWordsEspanol.h"
#include "frame/core/ZavUtils.h"

#include <gtest/gtest.h>

namespace t_num_words_espanol_test {

using namespace zav;

namespace {

// One number and its exact wording, used by both the plain and the before-noun test.
struct WordsCase
{
    qint64 n;
    const char* words; // UTF-8, blanks exactly as printed
};

} // namespace

// The blanks depend on the path taken: 1000 gives " un  mil " with a leading, a double and a
// trailing blank, while 2000 gives "dos mil ". Trimming or joining blanks in the driver would
// break these rows. The form of one also depends on what follows: 21001 has "veintiun mil", but
// 21000000 has "veintiuno millones".
TEST(TNumWordsEspanol, NumberToWordsKeepsTheBlanksOfEachPiece)
{
    const WordsCase cases[] = {
        {0, "Cero"},
        {1, "uno"},
        {7, "siete"},
        {10, "diez"},
        {15, "quince"},
        {16, "dieciseis"},
        {19, "diecinueve"},
        {20, "veinte"},
        {21, "veintiuno"},
        {22, "veintidos"},
        {31, "treinta y uno"},
        {40, "cuarenta"},
        {99, "noventa y nueve"},
        {100, "cien"},
        {101, "ciento uno"},
        {115, "ciento quince"},
        {116, "ciento dieciseis"},
        {200, "doscientos "},
        {555, "quinientos cincuenta y cinco"},
        {777, "setecientos setenta y siete"},
        {1000, " un  mil "},
        {1001, " un  mil uno"},
        {2000, "dos mil "},
        {16000, "dieciseis mil "},
        {21001, "veintiun mil uno"},
        {31000, "treinta y un mil "},
        {100000, "cien mil "},
        {101000, "ciento  un  mil "},
        {500000, "quinientos  mil "},
        {999999, "novecientos noventa y nueve mil novecientos noventa y nueve"},
        {1000000, "un millon "},
        {1000001, "un millon uno"},
        {2000000, "dos millones "},
        {21000000, "veintiuno millones "},
        {999999999, "novecientos noventa y nueve millones novecientos noventa y nueve mil novecientos noventa y nueve"},
    };
    const TNumWordsEspanol driver = TNumWordsEspanol::CreateForCountry(1, false);
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(driver.NumberToWords(c.n), QString::fromUtf8(c.words));
    }
}

// A final one is shortened in 1, 31 and 101, but 21 keeps "veintiuno", and 31 gains a trailing
// blank. The "de" appears only when nothing follows the millions: 3000000 ends in "millones de ",
// 3000001 in "millones un".
TEST(TNumWordsEspanol, BeforeNounEndsInUnAndNamesWholeMillionsWithDe)
{
    const WordsCase cases[] = {
        {0, "Cero"},
        {1, "un"},
        {21, "veintiuno"},
        {31, "treinta y un "},
        {101, "ciento un"},
        {1000, " un  mil "},
        {1000000, "un millon de "},
        {3000000, "tres millones de "},
        {3000001, "tres millones un"},
        {3000031, "tres millones treinta y un "},
    };
    const TNumWordsEspanol driver = TNumWordsEspanol::CreateForCountry(1, false);
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(driver.NumberToWordsBeforeNoun(c.n), QString::fromUtf8(c.words));
    }
}

TEST(TNumWordsEspanol, OutOfRangeNumbersRaiseConversionErrors)
{
    struct Case
    {
        qint64 n;
        const char* message;
    };
    // -1 and 1000000000 lie just outside the range, whose top value 999999999 is worded in the
    // plain test. 5000000000 does not fit in 32 bits: cut to that size it would become 705032704,
    // a number inside the range, and give words instead of the error. The check must therefore
    // come before any narrowing.
    const Case cases[] = {
        {-1, "NumWords - Debe Ser un Número Positivo!!"},
        {1000000000, "NumWords - Lo siento, Esto es solo un entero ..."},
        {5000000000LL, "NumWords - Lo siento, Esto es solo un entero ..."},
    };
    const TNumWordsEspanol driver = TNumWordsEspanol::CreateForCountry(1, false);
    for (const Case& c : cases) {
        for (const bool beforeNoun : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.n << (beforeNoun ? " before noun" : ""));
            try {
                beforeNoun ? driver.NumberToWordsBeforeNoun(c.n) : driver.NumberToWords(c.n);
                // Reached only if the call returns normally; without this line a missing exception
                // would go unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const ConversionError& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
    }
}

// UnitsWord is a plain lookup that composes nothing. 200 gives an empty text here although
// NumberToWords can word it, and so does 0, so a caller has to handle an empty result.
TEST(TNumWordsEspanol, UnitsWordKnowsOnlyItsOwnNumbers)
{
    const TNumWordsEspanol driver = TNumWordsEspanol::CreateForCountry(1, false);
    EXPECT_EQ(driver.UnitsWord(15), QStringLiteral("quince"));
    EXPECT_EQ(driver.UnitsWord(90), QStringLiteral("noventa"));
    EXPECT_EQ(driver.UnitsWord(700), QStringLiteral("setecientos"));
    for (const int n : {0, 16, 21, 200, 600})
        EXPECT_TRUE(driver.UnitsWord(n).isEmpty()) << n;
}

TEST(TNumWordsEspanol, CreateForCountryNamesTheCountrysCurrency)
{
    struct Case
    {
        int country;
        bool euro;
        const char* singular;
        const char* plural;
        const char* cent;
        const char* cents;
    };
    // The euro flag is a request, not a guarantee: 33 gives Euro with it and Franc without it, but
    // 44 stays with Pound even when it is set. Country 39 has no cent names, so both come back
    // empty.
    const Case cases[] = {
        {1, false, "Dollar", "Dollars", "Cent", "Cents"},
        {64, false, "Dollar", "Dollars", "Cent", "Cents"},
        {33, true, "Euro", "Euros", "Cent", "Cents"},
        {33, false, "Franc", "Francs", "Centime", "Centimes"},
        {39, false, "Lira", "Lire", "", ""},
        {41, false, "Franken", "Franken", "Rappen", "Rappen"},
        {43, false, "Schilling", "Schillinge", "Grosche", "Groschen"},
        {49, false, "Mark", "Mark", "Pfennig", "Pfennige"},
        {353, true, "Euro", "Euros", "Cent", "Cents"},
        {353, false, "Pound", "Pounds", "Penny", "Pence"},
        {44, true, "Pound", "Pounds", "Penny", "Pence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.country << (c.euro ? " euro" : ""));
        const TNumWordsEspanol driver = TNumWordsEspanol::CreateForCountry(c.country, c.euro);
        EXPECT_EQ(driver.CurrencySingular(), QString::fromLatin1(c.singular));
        EXPECT_EQ(driver.CurrencyPlural(), QString::fromLatin1(c.plural));
        EXPECT_EQ(driver.CentSingular(), QString::fromLatin1(c.cent));
        EXPECT_EQ(driver.CentPlural(), QString::fromLatin1(c.cents));
    }
    // An unsupported country must throw, not fall back to the currency of another one.
    try {
        TNumWordsEspanol::CreateForCountry(57, false);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("NumWords - Country Not Supported"));
    }
}

// The notice comes back as an ordinary text and nothing is thrown, so a caller that prints the
// result prints the notice.
TEST(TNumWordsEspanol, CurrencyToWordsIsNotSupported)
{
    const TNumWordsEspanol driver = TNumWordsEspanol::CreateForCountry(1, false);
    EXPECT_EQ(driver.CurrencyToWords(12.5), QStringLiteral("Currency support not yet included"));
}

}  // namespace t_num_words_espanol_test
