/*
 * Lays out one block of account captions and data fields on a report band, in millimetres for
 * paper and in character cells for the text twin. Both functions follow the same order: the
 * optional heading, three stock accounts, the matrix heading with its VAT kinds, then four family
 * rows whose fields come from one shared table. No state is kept between calls; the returned
 * height tells the caller where the next content can start.
 */
#include "inventory/items/AccountBlocks_p.h"

#include "platform/report/ReportBand.h"
#include "platform/report/TextReport.h"

namespace zav::InventoryAccountBlocks {

namespace {

// The matrix columns of each family, by VAT kind.
const char* const kFamilyFields[4][3] = {{"CTAVTAG", "CTAVTAE", "CTAVTAX"},
                                         {"CTADESG", "CTADESE", "CTADESX"},
                                         {"CTADEVG", "CTADEVE", "CTADEVX"},
                                         {"CTACVNG", "CTACVNE", "CTACVNX"}};

constexpr double kLine = 5;

} // namespace

double AddToPaper(report::ReportBand* band, double top, const Captions& captions, const QStringList& stockFields)
{
    double y = top;
    if (!captions.stockHeading.isEmpty()) {
        band->addLabel(QRectF(0, y, 100, kLine), captions.stockHeading);
        y += kLine;
    }
    // value() gives an empty string when a list is too short, so the row still takes its space.
    for (int i = 0; i < 3; ++i) {
        band->addLabel(QRectF(5, y, 90, kLine), captions.stockLines.value(i));
        band->addDataText(QRectF(100, y, 45, kLine), stockFields.value(i));
        y += kLine;
    }
    y += 1;
    // The columns start at 48, 86 and 124 mm, each 36 wide, so the matrix ends at 160.
    band->addLabel(QRectF(0, y, 47, kLine), captions.othersHeading);
    for (int k = 0; k < 3; ++k)
        band->addLabel(QRectF(48 + k * 38, y, 36, kLine), captions.kindColumns.value(k));
    y += kLine;
    for (int f = 0; f < 4; ++f) {
        band->addLabel(QRectF(5, y, 42, kLine), captions.familyRows.value(f));
        for (int k = 0; k < 3; ++k)
            band->addDataText(QRectF(48 + k * 38, y, 36, kLine), QString::fromLatin1(kFamilyFields[f][k]));
        y += kLine;
    }
    // With a stock heading 5 + 15 + 1 + 5 + 20 = 46 mm, without it 41.
    return y - top;
}

int AddToText(report::ReportBand* band, int top, const Captions& captions, const QStringList& stockFields)
{
    using report::TextReport;
    int line = top;
    if (!captions.stockHeading.isEmpty())
        band->addLabel(TextReport::cell(line++, 0, 40), captions.stockHeading);
    for (int i = 0; i < 3; ++i) {
        band->addLabel(TextReport::cell(line, 2, 44), captions.stockLines.value(i));
        band->addDataText(TextReport::cell(line, 47, 20), stockFields.value(i));
        ++line;
    }
    // The kinds start at columns 18, 39 and 60, each 20 wide, filling the line up to 80.
    band->addLabel(TextReport::cell(line, 0, 17), captions.othersHeading);
    for (int k = 0; k < 3; ++k)
        band->addLabel(TextReport::cell(line, 18 + k * 21, 20), captions.kindColumns.value(k));
    ++line;
    for (int f = 0; f < 4; ++f) {
        band->addLabel(TextReport::cell(line, 0, 17), captions.familyRows.value(f));
        for (int k = 0; k < 3; ++k)
            band->addDataText(TextReport::cell(line, 18 + k * 21, 20), QString::fromLatin1(kFamilyFields[f][k]));
        ++line;
    }
    return line - top;
}

} // namespace zav::InventoryAccountBlocks
