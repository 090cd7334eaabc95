// Texts in a draft printer font measure by their cells, the same on every
// machine whichever fixed-pitch fonts it has installed: 12 characters an
// inch at 10 points, and a date just as wide as its box is not cut.
#include "frame/prints/PrintedText.h"

#include "platform/report/ReportFont.h"

#include <gtest/gtest.h>

namespace printed_text_test {

using namespace zav;

report::ReportFont draftFont(const QString& family, double points)
{
    report::ReportFont font;
    font.family = family;
    font.pointSize = points;
    font.fixedPitch = true;
    return font;
}

TEST(PrintedText, DraftFontMeasuresByItsCellsWhateverFamilyTheMachineHas)
{
    const QString text = QStringLiteral("Teléfono 123");
    const double width = PrintedWidthMm(draftFont(QStringLiteral("Draft 12cpi"), 10), text);
    EXPECT_NEAR(width, 25.4, 0.1) << "twelve characters, one inch";
    for (const char* family : {"Draft 17cpi", "DejaVu Sans Mono", "Liberation Mono", "Courier New"})
        EXPECT_DOUBLE_EQ(PrintedWidthMm(draftFont(QString::fromLatin1(family), 10), text), width) << family;
    EXPECT_NEAR(PrintedWidthMm(draftFont(QStringLiteral("Draft 12cpi"), 8), text), width * 0.8, 0.2);
}

TEST(PrintedText, DraftTextsFitTheirBoxesAsTheReportsAreLaidOut)
{
    const struct
    {
        const char* text;
        double points, roomMm;
        qsizetype fits;
    } cases[] = {
        {"31/03/24", 10, 17.0, 8},   // a date column less its gap: whole
        {"30/11/2023", 10, 17.0, 8}, // two characters too many
        {"Documento", 8, 15.3, 9},
        {"Documento", 8, 15.0, 8},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(FittingLength(draftFont(QStringLiteral("Draft 12cpi"), c.points), text, c.roomMm), c.fits)
            << c.text << " in " << c.roomMm << " mm";
    }
}

} // namespace printed_text_test
