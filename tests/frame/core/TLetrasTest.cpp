/*
 * Checks the Spanish wording of money amounts against a table of amounts, genders and currency
 * names. Each case uses a fresh TLetras, which gets its amount, gender and names before
 * ConvertToWords is called. A second test pins what the conversion does to the stored amount.
 */
#include "frame/core/TLetras.h"

#include <gtest/gtest.h>

namespace t_letras_test {

using namespace zav;

TEST(TLetras, ConvertsAmountsWithCentsAndGender)
{
    struct Case
    {
        // A row written as a plain double, such as 1234.56, brings its small binary error along,
        // and rounding to cents must still give 56.
        long double amount;
        bool masculine;
        const char* currency;
        // Empty only in rows with a whole amount, whose wording has no cents part.
        const char* cents;
        const char* expected; // UTF-8
    };
    // A part that is zero is left out together with its name: 0.125 is 12.5 cents, rounds to 13
    // and gives "trece centavos" with no pesos, and 0 gives an empty text. The sign is not worded,
    // so -5 reads as 5. At the top end 9e18 still has words, while 1e19 gives number signs
    // followed by the currency.
    const Case cases[] = {
        {1, true, "PESOS", "CENTAVOS", "un pesos"}, // the currency name is used as set
        {1250.50L, true, "PESOS", "CENTAVOS", "mil doscientos cincuenta pesos con cincuenta centavos"},
        {0.75L, true, "PESOS", "CENTAVOS", "setenta y cinco centavos"},
        {0.01L, true, "Pesos", "Centavos", "un centavos"},
        {0, true, "PESOS", "CENTAVOS", ""},
        // Rounded to whole cents before the split, never truncated.
        {12.999L, true, "PESOS", "CENTAVOS", "trece pesos"},
        {1234.56, true, "PESOS", "CENTAVOS", "mil doscientos treinta y cuatro pesos con cincuenta y seis centavos"},
        {0.125L, true, "PESOS", "CENTAVOS", "trece centavos"},
        {-5, true, "PESOS", "CENTAVOS", "cinco pesos"},
        {16, true, "PESOS", "", "dieciséis pesos"},
        {22, true, "PESOS", "", "veintidós pesos"},
        {23, true, "PESOS", "", "veintitrés pesos"},
        {26, true, "PESOS", "", "veintiséis pesos"},
        {21, true, "PESOS", "", "veintiun pesos"},
        {31, true, "PESOS", "", "treinta y un pesos"},
        {100, true, "PESOS", "", "cien pesos"},
        {116, true, "PESOS", "", "ciento dieciséis pesos"},
        {1001, true, "PESOS", "", "mil un pesos"},
        {500000, true, "PESOS", "", "quinientos mil pesos"},
        {1000000, true, "PESOS", "", "un millón pesos"},
        {2000001, true, "PESOS", "", "dos millones un pesos"},
        {1000000000, true, "PESOS", "", "mil millones pesos"},
        {2500000000000.0L, true, "PESOS", "", "dos billones quinientos mil millones pesos"},
        {1e18L, true, "PESOS", "", "un trillón pesos"},
        {9e18L, true, "PESOS", "", "nueve trillones pesos"},
        {1e19L, true, "PESOS", "", "# # # # # # # # # pesos"},
        // Feminine units, hundreds and thousands; the big units stay masculine.
        {21, false, "LIBRAS", "", "veintiuna libras"},
        {1, false, "LIBRAS", "", "una libras"},
        {200, false, "LIBRAS", "", "doscientas libras"},
        {500, false, "LIBRAS", "", "quinientas libras"},
        {21000, false, "LIBRAS", "", "veintiuna mil libras"},
        {21000000, false, "LIBRAS", "", "veintiun millones libras"},
        {521000000, false, "LIBRAS", "", "quinientos veintiun millones libras"},
        {201000201, false, "LIBRAS", "", "doscientos un millones doscientas una libras"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << double(c.amount) << (c.masculine ? "" : " feminine"));
        TLetras letras;
        letras.setNumero(c.amount);
        letras.setMasculino(c.masculine);
        // The names are plain ASCII, so Latin-1 reads them exactly; the expected words carry
        // accents and have to be read as UTF-8.
        letras.setMoneda(QString::fromLatin1(c.currency));
        letras.setCentavos(QString::fromLatin1(c.cents));
        EXPECT_EQ(letras.ConvertToWords(), QString::fromUtf8(c.expected));
    }
}

// The conversion replaces the stored amount with its absolute value, so a caller that needs the
// sign must keep it beforehand. 12.5 is exact in binary, which is why plain equality works here.
TEST(TLetras, ConvertToWordsLeavesTheAmountPositive)
{
    TLetras letras;
    letras.setNumero(-12.5L);
    letras.ConvertToWords();
    EXPECT_EQ(letras.Numero(), 12.5L);
}

}  // namespace t_letras_test
