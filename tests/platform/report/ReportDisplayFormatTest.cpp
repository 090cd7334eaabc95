// Display masks as the layouts write them, with the Colombian separators the
// test main pins (decimal comma, thousands point).
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <gtest/gtest.h>

namespace report_display_format_test {

using zav::report::DisplayFormat;

TEST(ReportDisplayFormat, FloatMasksFormatAsWritten)
{
    struct Case
    {
        double value;
        const char* mask;
        const char* expected;
    };
    const Case cases[] = {
        {0, "$###,##0.00", "$0,00"},
        {1234567.891, "$###,##0.00", "$1.234.567,89"},
        {-1234.5, "$###,##0.00", "-$1.234,50"},
        {0.005, "$###,##0.00", "$0,01"},  // half away from zero
        {-0.004, "$###,##0.00", "$0,00"}, // rounds to zero: no sign
        {0, "###,###.00", ",00"},         // no forced whole digit
        {12.5, "###,###.#0", "12,50"},    // a 0 after # still forces the place
        {12.5, "###.##", "12,5"},
        {12, "###.##", "12"},          // no decimals left: no point
        {1500, "$###,##0.", "$1.500"}, // a value format of no decimals
        {7.25, "#0.0#%", "7,25%"},
        {7, "#0.0#%", "7,0%"},
        {5, "000", "005"},
        {-5, "#,##0.00;(#,##0.00)", "(5,00)"},
        {0, "#,##0.00;(#,##0.00);'cero'", "cero"},
        {42, "'Total: '#0", "Total: 42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFormat::formatFloat(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
            << c.value << " with " << c.mask;
}

TEST(ReportDisplayFormat, ValuesWithoutMaskPrintPlainlyAndNullPrintsNothing)
{
    EXPECT_EQ(DisplayFormat::apply(QVariant(), "$###,##0.00"), QString());
    EXPECT_EQ(DisplayFormat::apply(QVariant(QMetaType(QMetaType::Double)), "$###,##0.00"), QString());
    EXPECT_EQ(DisplayFormat::apply(1234.5, QString()), QStringLiteral("1234,5"));
    EXPECT_EQ(DisplayFormat::apply(17, QString()), QStringLiteral("17"));
    EXPECT_EQ(DisplayFormat::apply(17, "#,##0.00"), QStringLiteral("17,00"));
    EXPECT_EQ(DisplayFormat::apply(QStringLiteral("FACTURA"), "#,##0.00"), QStringLiteral("FACTURA"));
    EXPECT_EQ(DisplayFormat::apply(QDate(2004, 3, 5), "yyyy.MM.dd"), QStringLiteral("2004.03.05"));
}

}  // namespace report_display_format_test
