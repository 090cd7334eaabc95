// The listing kit fits its columns to the paper. On the page: columns wider
// than the printable width narrow in proportion, a heading wraps within its
// column (in a smaller font when one of its words is wider than the column),
// a name too long for its column is cut where the column ends and an amount
// is never cut. On the text twin: a line wider than 80 characters prints
// condensed, one wider than 132 narrows to fit, and each value stays under
// its heading.
#include "frame/prints/MasterListing.h"

#include "frame/core/Parametros.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/PageList.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "support/PrintedPageChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace master_listing_test {

using namespace zav;

namespace {

const char* kTable = R"(
table ITEMS
  CODIGO Character 20
  NOMBRE Character 60
  VALOR  Numeric 14 2
  ACTIVO Logical
)";

const QString kLongName = QStringLiteral("MMMMMMMMMMMM WWWWWWWWWWWW MMMMMMMMMMMM WWWWWWWWWWWW");

// What a listing lays: a heading, its field (empty: a flag of ACTIVO), its
// width in millimetres and, when not zero, its place and width on the twin.
struct ListedColumn
{
    const char* heading;
    const char* field;
    double widthMm;
    int textColumn = 0;
    int textWidth = 0;
};

class Listing : public MasterListing
{
public:
    Listing(data::Connection* connection, const QList<ListedColumn>& columns)
        : MasterListing(connection, QStringLiteral("ITEMS"), QStringLiteral("Articulos"))
    {
        double x = 0;
        for (const ListedColumn& c : columns) {
            const QString heading = QString::fromLatin1(c.heading);
            if (c.textWidth > 0) {
                addColumnAt(heading, QLatin1String(c.field), x, c.widthMm, c.textColumn, c.textWidth);
            } else if (*c.field == 0) {
                addFlagColumn(heading, QStringLiteral("ACTIVO"), c.widthMm);
            } else if (QLatin1String(c.field) == QLatin1String("VALOR")) {
                report::ReportDataText* value = addColumn(heading, QStringLiteral("VALOR"), c.widthMm);
                value->setDisplayFormat(gParams.ValueFormat);
                value->setAlignment(Qt::AlignRight);
            } else {
                addColumn(heading, QLatin1String(c.field), c.widthMm);
            }
            x += c.widthMm;
        }
    }
};

class MasterListingTest : public ::testing::Test
{
protected:
    MasterListingTest()
    {
        saved = gParams;
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        store.insertRows(
            QStringLiteral("ITEMS"),
            {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("VALOR"), QStringLiteral("ACTIVO")},
            {{"A1", "CORTO", 1234567.89, true}, {"B2", kLongName, 0.5, false}});
    }
    ~MasterListingTest() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        gParams = saved;
    }

    Parametros saved;
    test::TempStore store{QString::fromLatin1(kTable)};
    test::ScriptedDialogs dialogs;
};

QStringList wordsOn(const report::ReportPage& page)
{
    QStringList words;
    for (const report::PagePrimitive& item : page.items)
        words << item.text.split(u' ', Qt::SkipEmptyParts);
    return words;
}

} // namespace

TEST_F(MasterListingTest, ColumnsFitThePagePrintableWidthWithoutPrintingOverEachOther)
{
    const struct
    {
        const char* what;
        QList<ListedColumn> columns;
        bool narrowed;
    } cases[] = {
        {"fits as laid", {{"CODIGO", "CODIGO", 30}, {"NOMBRE", "NOMBRE", 80}, {"VALOR", "VALOR", 40}}, false},
        {"wider than the page",
         {{"CODIGO", "CODIGO", 40},
          {"NOMBRE", "NOMBRE", 90},
          {"VALOR", "VALOR", 40},
          {"CIERRA SALDOS TERCEROS", "", 20}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listing listing(&store.connection(), c.columns);
        TfrmPreview* preview = listing.ReportePreview();
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(preview->pages().pageCount(), 1);
        const report::ReportPage& page = preview->pages().page(0);
        const QRectF printable = preview->pages().pageSetup().printableRectMm();
        EXPECT_EQ(test::printedOutside(page, printable), QStringList());
        EXPECT_EQ(test::overprinted(page), QStringList());

        const QStringList words = wordsOn(page);
        for (const ListedColumn& column : c.columns)
            for (const QString& word : QString::fromLatin1(column.heading).split(u' '))
                EXPECT_TRUE(words.contains(word)) << word.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("$1.234.567,89"))); // an amount prints whole

        // The long name begins its column and stops at its end.
        const report::PagePrimitive* name = nullptr;
        for (const report::PagePrimitive& item : page.items)
            if (item.text.startsWith(QStringLiteral("MMMMMMMMMMMM")))
                name = &item;
        ASSERT_NE(name, nullptr);
        EXPECT_NE(name->text, kLongName);
        // Narrowed in proportion when the columns were wider than the page.
        double total = 0;
        for (const ListedColumn& column : c.columns)
            total += column.widthMm;
        const double scale = c.narrowed ? printable.width() / total : 1.0;
        EXPECT_NEAR(name->rect.left(), printable.left() + c.columns[0].widthMm * scale, 1e-6);
        EXPECT_NEAR(name->rect.width(), c.columns[1].widthMm * scale, 1e-6);
        delete preview;
    }
}

TEST_F(MasterListingTest, TextTwinPrintsCondensedOrNarrowsAndKeepsEachValueUnderItsHeading)
{
    const struct
    {
        const char* what;
        QList<ListedColumn> columns;
        int lineWidth;
        bool condensed;
    } cases[] = {
        {"eighty characters", {{"CODIGO", "CODIGO", 30, 0, 10}, {"NOMBRE", "NOMBRE", 80, 11, 40}}, 80, false},
        {"wider than eighty",
         {{"CODIGO", "CODIGO", 30, 0, 10}, {"NOMBRE", "NOMBRE", 80, 11, 60}, {"VALOR", "VALOR", 40, 72, 20}},
         132,
         true},
        {"wider than condensed",
         {{"CODIGO", "CODIGO", 30, 0, 20}, {"NOMBRE", "NOMBRE", 80, 21, 100}, {"VALOR", "VALOR", 40, 122, 40}},
         132,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listing listing(&store.connection(), c.columns);
        const report::TextPages pages = listing.Rpt_Texto().render();
        ASSERT_EQ(pages.pageCount(), 1);
        EXPECT_EQ(pages.setup().columns, c.lineWidth);
        EXPECT_EQ(pages.setup().condensed, c.condensed);
        const QStringList lines = pages.page(0);
        QString heading;
        QString row;
        for (const QString& line : lines) {
            EXPECT_LE(line.size(), c.lineWidth) << line.toStdString();
            if (line.startsWith(QStringLiteral("CODIGO")))
                heading = line;
            if (line.startsWith(QStringLiteral("B2")))
                row = line;
        }
        ASSERT_FALSE(heading.isEmpty()) << lines.join(u'\n').toStdString();
        ASSERT_FALSE(row.isEmpty()) << lines.join(u'\n').toStdString();
        const qsizetype name = heading.indexOf(QStringLiteral("NOMBRE"));
        ASSERT_GT(name, 0);
        EXPECT_EQ(row.mid(name, 4), QStringLiteral("MMMM")) << row.toStdString();
        EXPECT_EQ(row.at(name - 1), u' ');
        const qsizetype value = heading.indexOf(QStringLiteral("VALOR"));
        if (value > 0) {
            EXPECT_EQ(row.at(value - 1), u' ') << "the name ran into the amount: " << row.toStdString();
        }
    }
}

}  // namespace master_listing_test
