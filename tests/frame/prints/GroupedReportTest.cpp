// The grouped-report base: a column declared once is laid in the same order
// on paper and on the text twin, each group closes with the sums of its
// amounts and the summary with the grand total, a run with nothing to print
// says so and makes no preview (an open one comes forward without loading
// again), a name too long for its column is cut before the next one and an
// amount as large as the company will ever print fits its column whole.
#include "frame/prints/GroupedReport.h"

#include "frame/core/Parametros.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "support/PrintedPageChecks.h"
#include "support/ScriptedDialogs.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace grouped_report_test {

using namespace zav;

namespace {

struct GroupedLine
{
    QString party, document, name;
    QDate date;
    double amount = 0;
};

// A report as a subsystem writes one: a column list, a group by party with
// its block and sums, a summary and a Load over computed lines.
class GroupedListing : public GroupedReport
{
public:
    explicit GroupedListing(const QList<GroupedLine>& lines, const QString& title = QStringLiteral("Listado Agrupado"))
        : GroupedReport(title, Style::receivables()), m_lines(lines)
    {
        setColumns({Column("Documento", "DOC", Kind::Text, 25, 10), Column("Nombre", "NOMBRE", Kind::Text, 60, 30),
                    Column("Fecha", "FECHA", Kind::Date, 22, 10), Column("Valor", "VALOR", Kind::Amount, 30, 14)});
        Level& party = addGroup(kPartyCode);
        const Bands head = party.header(22, 5);
        partyBlock(head, PartyBlock::customer(true), 0, 0);
        captions(head, 16, 4);
        const Bands foot = party.footer(6, 1);
        paperLabel(foot.paper, QRectF(0, 0, 40, 5), QStringLiteral("TOTAL CLIENTE"));
        textLabel(foot.text, 0, 0, 0, QStringLiteral("TOTAL CLIENTE"));
        sumsUnder(foot, {QStringLiteral("VALOR")}, Under(0, 0));
        const Bands total = summary(6, 1);
        paperLabel(total.paper, QRectF(0, 0, 40, 5), QStringLiteral("TOTAL GENERAL"));
        textLabel(total.text, 0, 0, 0, QStringLiteral("TOTAL GENERAL"));
        sumsUnder(total, {QStringLiteral("VALOR")}, Under(0, 0));
        setTextPage(80, {QStringLiteral("EMPRESA DE PRUEBA"), QStringLiteral("LISTADO AGRUPADO")});
        Rpt_Texto().setPrintedAt(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    }

    using GroupedReport::setLandscape;

    bool Load() override
    {
        ++loads;
        for (const GroupedLine& l : m_lines)
            addRow()
                .party({l.party, QStringLiteral("CLIENTE ") + l.party, {QStringLiteral("CALLE 1")}, {}, {}, {}})
                .set(QStringLiteral("DOC"), l.document)
                .set(QStringLiteral("NOMBRE"), l.name)
                .set(QStringLiteral("FECHA"), l.date)
                .set(QStringLiteral("VALOR"), l.amount);
        return true;
    }

    // Nothing to test a row-less run without a preview against.
    static inline int loads = 0;

private:
    QList<GroupedLine> m_lines;
};

class GroupedReportTest : public ::testing::Test
{
protected:
    GroupedReportTest()
    {
        saved = gParams;
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        GroupedListing::loads = 0;
    }
    ~GroupedReportTest() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        gParams = saved;
    }

    // The report loaded and run into its preview by the one entry.
    TfrmPreview* run(const QList<GroupedLine>& lines)
    {
        return GroupedReport::Run(std::make_unique<GroupedListing>(lines), QStringLiteral("Error al imprimir"));
    }
    static QStringList textLines(TfrmPreview* preview)
    {
        const report::TextPages pages = preview->FTextReport->render();
        QStringList lines;
        for (int p = 0; p < pages.pageCount(); ++p)
            lines << pages.page(p);
        return lines;
    }
    // The first text of the page that is text (or starts so).
    static const report::PagePrimitive* paperText(const report::ReportPage& page, const QString& text,
                                                  bool start = false)
    {
        for (const report::PagePrimitive& item : page.items)
            if (item.kind == report::PagePrimitive::Kind::Text &&
                (start ? item.text.startsWith(text) : item.text == text))
                return &item;
        return nullptr;
    }

    Parametros saved;
    test::ScriptedDialogs dialogs;
};

const QList<GroupedLine> kTwoParties{{"A1", "000101", "UNO", QDate(2024, 3, 1), 100.5},
                                     {"A1", "000102", "DOS", QDate(2024, 3, 2), 200.25},
                                     {"B2", "000201", "TRES", QDate(2024, 3, 3), 1000}};

} // namespace

// A report turned to landscape prints its page number at the landscape
// page's right edge and centres the company on the landscape width.
TEST_F(GroupedReportTest, ALandscapePagePlacesItsHeaderOnItsOwnWidth)
{
    auto report = std::make_unique<GroupedListing>(kTwoParties);
    report->setLandscape();
    TfrmPreview* preview = GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir"));
    ASSERT_NE(preview, nullptr) << dialogs.texts().join(u'|').toStdString();
    const QRectF printable = preview->pages().pageSetup().printableRectMm();
    ASSERT_GT(printable.width(), printable.height());
    bool page = false;
    bool company = false;
    for (const report::PagePrimitive& item : preview->pages().page(0).items) {
        if (item.text == QStringLiteral("Pag  1")) {
            page = true;
            EXPECT_NEAR(item.rect.right(), printable.right(), 0.01);
        }
        if (item.text == QStringLiteral("EMPRESA DE PRUEBA") && item.alignment & Qt::AlignHCenter) {
            company = true;
            EXPECT_NEAR(item.rect.center().x(), printable.center().x(), 0.01);
        }
    }
    EXPECT_TRUE(page && company) << test::paperTexts(preview->pages());
}

TEST_F(GroupedReportTest, ColumnDeclaredOnceHasTheSameOrderAndWidthOnPaperAndTwin)
{
    TfrmPreview* preview = run(kTwoParties);
    ASSERT_NE(preview, nullptr) << dialogs.texts().join(u'|').toStdString();
    const report::ReportPage& page = preview->pages().page(0);
    const double left = preview->pages().pageSetup().printableRectMm().left();
    const struct
    {
        const char* caption;
        const char* value;
        double xMm, widthMm;
        int column, chars;
    } columns[] = {{"Documento", "000101", 0, 25, 0, 10},
                   {"Nombre", "UNO", 25, 60, 11, 30},
                   {"Fecha", "1/03/24", 85, 22, 42, 10},
                   {"Valor", "$100,50", 107, 30, 53, 14}};
    const QStringList lines = textLines(preview);
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("Documento.*")));
    ASSERT_GE(heading, 0) << lines.join(u'\n').toStdString();
    const QString row = lines.value(heading + 1);
    for (const auto& c : columns) {
        SCOPED_TRACE(c.caption);
        const report::PagePrimitive* caption = paperText(page, QString::fromLatin1(c.caption));
        const report::PagePrimitive* value = paperText(page, QString::fromLatin1(c.value));
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_NEAR(caption->rect.left(), left + c.xMm, 1e-6);
        EXPECT_NEAR(caption->rect.width(), c.widthMm, 1e-6);
        EXPECT_NEAR(value->rect.left(), caption->rect.left(), 1e-6) << "the value sits under its heading";
        EXPECT_NEAR(value->rect.width(), caption->rect.width(), 1e-6);
        // On the twin the heading and the value start at the column's place,
        // the amount's end at the column's end.
        EXPECT_EQ(lines[heading].indexOf(QString::fromLatin1(c.caption)), c.column);
        const QString text = QString::fromLatin1(c.value);
        EXPECT_EQ(row.indexOf(text), c.column) << row.toStdString();
    }
}

TEST_F(GroupedReportTest, EachGroupClosesWithItsSumsAndTheSummaryWithTheGrandTotal)
{
    TfrmPreview* preview = run(kTwoParties);
    ASSERT_NE(preview, nullptr);
    QStringList paper;
    for (const report::PagePrimitive& item : preview->pages().page(0).items)
        paper << item.text;
    const QStringList totals = paper.filter(QRegularExpression(QStringLiteral("^\\$[0-9.]+,[0-9]{2}$")));
    EXPECT_EQ(totals, QStringList({"$100,50", "$200,25", "$300,75", "$1.000,00", "$1.000,00", "$1.300,75"}));

    QStringList twin;
    for (const QString& line : textLines(preview))
        if (line.startsWith(QStringLiteral("TOTAL")) || line.startsWith(QStringLiteral("CLIENTE :")))
            twin << line.simplified();
    EXPECT_EQ(twin, QStringList({"CLIENTE : A1 CLIENTE A1", "TOTAL CLIENTE $300,75", "CLIENTE : B2 CLIENTE B2",
                                 "TOTAL CLIENTE $1.000,00", "TOTAL GENERAL $1.300,75"}));
}

TEST_F(GroupedReportTest, NothingToPrintIsToldAndAnOpenPreviewComesForwardWithoutLoadingAgain)
{
    EXPECT_EQ(run({}), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay información para imprimir")});
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());

    dialogs.clear();
    ASSERT_NE(run(kTwoParties), nullptr);
    EXPECT_EQ(GroupedListing::loads, 2);
    EXPECT_EQ(run(kTwoParties), nullptr) << "the open preview of that title is brought forward";
    EXPECT_EQ(GroupedListing::loads, 2) << "nothing was loaded again";
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(GroupedReportTest, LongNamesAreCutAtTheirColumnAndHugeAmountsFitWhole)
{
    const QString longName = QString(QStringLiteral("MUY LARGO ")).repeated(30);
    ASSERT_EQ(longName.size(), 300);
    const QString huge = QStringLiteral("$999.999.999.999,99");
    TfrmPreview* preview = run({{"A1", "000101", longName, QDate(2024, 3, 1), 999999999999.99},
                                {longName.left(20), "000102", "CORTO", QDate(2024, 3, 2), -999999999999.99}});
    ASSERT_NE(preview, nullptr);
    for (int p = 0; p < preview->pages().pageCount(); ++p) {
        const report::ReportPage& page = preview->pages().page(p);
        EXPECT_EQ(test::printedOutside(page, preview->pages().pageSetup().printableRectMm()), QStringList());
        EXPECT_EQ(test::overprinted(page), QStringList());
    }
    const report::ReportPage& page = preview->pages().page(0);
    const report::PagePrimitive* name = paperText(page, QStringLiteral("MUY LARGO"), true);
    ASSERT_NE(name, nullptr);
    EXPECT_LT(name->text.size(), longName.size());
    // Each amount prints whole and inside its column; the name ends inside
    // its own.
    for (const QString& amount : QStringList{huge, QStringLiteral("-") + huge}) {
        const report::PagePrimitive* printed = paperText(page, amount);
        ASSERT_NE(printed, nullptr) << amount.toStdString();
        EXPECT_GE(test::inkRect(*printed).left(), printed->rect.left()) << amount.toStdString();
    }
    EXPECT_LE(test::inkRect(*name).right(), name->rect.right());

    // The twin cuts the name at its column and widens the amount's.
    const QStringList lines = textLines(preview);
    QString row;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("000101")))
            row = line;
    ASSERT_FALSE(row.isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(row.contains(huge)) << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral(" 1/03/24 "))) << "the name stops before the date: " << row.toStdString();
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80) << line.toStdString();
}

}  // namespace grouped_report_test
