// The prints of serialised goods and of the physical count: the count cards
// of the stock items in tree order on paper and on the character printer,
// the serials list of a period narrowed by its ranges, and the packing list.
#include "inventory/InventoryFixture.h"
#include "inventory/serials/SerialReports.h"
#include "support/TextTwinPrint.h"

#include <QLocale>

namespace serial_prints_test {

using namespace zav;

// Runs three prints and compares the texts on their preview pages with the rows or lines given to
// them. The count cards are also sent through the character printer's text twin, where line
// positions and control codes matter. The fixture adds nothing of its own, so each test inserts
// the rows it needs before printing.
class SerialPrintsTest : public test::InventoryFixture
{
};

TEST_F(SerialPrintsTest, CountCardsPrintStockItemsInTreeOrderTwoPerItem)
{
    // Group 20 is stored before group 10, so sorting by code would give a different order from the
    // one expected below.
    insert("TBLARTRP", {"CDGOINV", "DEPDMIN", "DESCMIN", "TIPOMIN"},
           {{"20", "", "HOGAR", "G"},
            {"2005", "20", "OLLA EXPRESS", "D"},
            {"10", "", "FERRETERIA", "G"},
            {"1001", "10", "TALADRO", "D"}});
    TfrmPreview* preview = TrptTarjetaIF::Print();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QString::fromUtf8("Tarjetas de Inventario Físico"));
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_EQ(texts, (QStringList{"20", "2005", "OLLA EXPRESS", "20", "2005", "OLLA EXPRESS", "10", "1001", "TALADRO",
                                  "10", "1001", "TALADRO"}))
        << "only the detail band prints, left copy then right copy, in the table's order";

    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    // Must stop the test here, as the twin is dereferenced further down.
    ASSERT_TRUE(twin.has_value());
    QStringList expected;
    // Builds one card of 15 lines with the group, item and description at offsets 4, 6 and 8. Each
    // value is printed twice on its line, the left copy after one space and the right copy after
    // 45 characters.
    auto card = [&](const QString& group, const QString& item, const QString& description) {
        auto pair = [](const QString& s) -> QString {
            return QString(QLatin1Char(' ') + s).leftJustified(45, QLatin1Char(' ')) + s;
        };
        for (int line = 0; line < 15; ++line)
            expected << (line == 4 ? pair(group) : line == 6 ? pair(item) : line == 8 ? pair(description) : QString());
    };
    card("20", "2005", "OLLA EXPRESS");
    card("10", "1001", "TALADRO");
    // The page starts with the printer's set-up codes and ends with a form
    // feed after the last printed line.
    const QString printed = QString::fromLatin1(*twin);
    QStringList lines = printed.split(QStringLiteral("\r\n"));
    // The second card starts at offset 15 and its description is at 15 + 8 = 23, so 24 lines are
    // printed; the piece holding the form feed makes 25.
    ASSERT_EQ(lines.size(), 25) << printed.toStdString();
    EXPECT_TRUE(lines.first().endsWith(QLatin1Char('\x0f'))) << "the set-up codes end the first line";
    EXPECT_TRUE(lines.last().startsWith(QLatin1Char('\f')));
    // A card's first line is blank, so only the set-up codes stand here; clearing them lets the
    // line match the expected one.
    lines.first().clear();
    lines.removeLast();
    EXPECT_EQ(lines, expected.mid(0, 24)) << "the blank lines after the last card are not sent";
    EXPECT_EQ(printed.count(QStringLiteral("TALADRO")), 2);
}

TEST_F(SerialPrintsTest, TheSerialsListShowsThePeriodByItemWithTheItemsReference)
{
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN"},
           {{"A", "ARTICULO A", "REF-A", "D"}, {"B", "ARTICULO B", "REF-B", "D"}});
    // SB1 is dated before SA1, so ordering by date would put it first and fail the item-order
    // check. SA2 falls one day after the period.
    insert("TBLSERIAL", {"CDGOINV", "SERIAL", "MANIFIESTO", "FECHA", "FNTEFAC", "CBTEFAC"},
           {{"B", "SB1", "M2", QDate(2024, 3, 3), "FV", "100001"},
            {"A", "SA1", "M1", QDate(2024, 3, 5), "", ""},
            {"A", "SA2", "M3", QDate(2024, 4, 1), "", ""}});
    auto form = std::make_unique<TRptSeriales>();
    form->DateFrom = QDate(2024, 3, 1);
    form->DateTo = QDate(2024, 3, 31);
    // The form is handed over to the call, so its dates have to be set before this.
    TfrmPreview* preview = TRptSeriales::RunSerialsReport(std::move(form), false, false, {}, {}, {}, {});
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("Seriales"));
    const QStringList texts = pageTexts(preview->pages());
    const auto at = [&](const char* s) { return texts.indexOf(QString::fromLatin1(s)); };
    // A missing text gives -1, which would pass the order check below, so SA1 must be found first.
    ASSERT_GE(at("SA1"), 0) << texts.join('|').toStdString();
    EXPECT_LT(at("SA1"), at("SB1")) << "by item code";
    EXPECT_EQ(at("SA2"), -1) << "outside the period";
    EXPECT_GE(at("REF-A"), 0) << "the description is the item's reference";
    // The expected dates use the default locale's short format, so the check does not depend on
    // one date style.
    const QLocale locale;
    EXPECT_TRUE(texts.contains(QStringLiteral("Del ") + locale.toString(QDate(2024, 3, 1), QLocale::ShortFormat) +
                               QStringLiteral(" Al ") + locale.toString(QDate(2024, 3, 31), QLocale::ShortFormat)))
        << texts.join('|').toStdString();
}

TEST_F(SerialPrintsTest, ThePackingListPrintsEveryLineEmptyOnesIncluded)
{
    TfrmPreview* preview =
        TRptpackList::PreviewPackingList({QStringLiteral("TV-32 TELEVISOR 32"), QString(), QStringLiteral("S1,S2,S3")});
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(preview->FReportTitle.isEmpty());
    // The empty string keeps its place between the two texts, so a skipped blank line would fail
    // here.
    EXPECT_EQ(pageTexts(preview->pages()), (QStringList{"TV-32 TELEVISOR 32", "", "S1,S2,S3"}));
    EXPECT_EQ(preview->pages().pageCount(), 1);

    TfrmPreview* empty = TRptpackList::PreviewPackingList({});
    ASSERT_NE(empty, nullptr) << "an empty list still previews";
}

} // namespace serial_prints_test
