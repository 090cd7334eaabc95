// The trial balance, the ledger and balances book and the folio pages on
// the fixture company, run as their launchers run them: the text twins as
// the character printer gets them, the official book without the company,
// its tax number and its title on paper and twin, the spelled cut-off line
// of a book from the accounting reports window, a zero amount printed
// blank, one page per folio, and a report asked for twice.
#include "ledger_reports/books/TrptBalanceComp.h"
#include "ledger_reports/books/TrptFolio.h"
#include "ledger_reports/books/TrptLibroMayor.h"

#include "frame/prints/ReportRegistry.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "platform/data/Store.h"
#include "platform/report/PageList.h"
#include "platform/report/TextReport.h"
#include "support/GoldenText.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"

#include <QMdiSubWindow>

namespace ledger_books_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

// Given to each twin as its print time in place of the clock, so a comparison with a stored twin
// gives the same result on whatever day it runs.
const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

// Both helpers hand back what the run returns: a new preview, or null when nothing new was made,
// either because there was nothing to print or because a preview with that title is already open.
// Tests that run one title twice therefore delete the first preview before the second run.
class LedgerBooksTest : public test::LedgerReportsFixture
{
protected:
    TfrmPreview* trialBalance(bool accumulated)
    {
        TrialBalanceOptions options;
        options.accumulated = accumulated;
        // Zero suppression is on for every trial balance made here; the blank columns checked in
        // the zero amount test depend on it.
        options.suppressZeros = true;
        return TrptBalanceComp::RunTrialBalance(options);
    }
    TfrmPreview* ledgerBook(bool official, bool cutOffInTitle = false)
    {
        // The period comes from the session's context and not from the 3: after workIn(13) this
        // same call prints the closing of December, otherwise it prints March.
        auto book = std::make_unique<TrptLibroMayor>(3, SessionPostingContext());
        book->setOfficial(official);
        book->setCutOffInTitle(cutOffInTitle);
        // The run takes ownership of the book, so both settings have to be made before it is moved
        // away.
        return GroupedReport::Run(std::move(book), QStringLiteral("Error al imprimir el reporte"));
    }
};

} // namespace

TEST_F(LedgerBooksTest, TrialBalanceTwinsOfTheMonthAndAccumulatedAsThePrinterGetsThem)
{
    for (const auto& [accumulated, reference] :
         {std::pair{false, "balance_comprobacion_mes.txt"}, std::pair{true, "balance_comprobacion_acumulado.txt"}}) {
        SCOPED_TRACE(reference);
        TfrmPreview* preview = trialBalance(accumulated);
        ASSERT_NE(preview, nullptr) << told();
        EXPECT_EQ(preview->FReportTitle, "Balance de Comprobación");
        test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/") + QLatin1String(reference),
                               test::printedTwinText(preview, kPrintedAt));
        // Both passes use the same title. With the month's preview still open, the accumulated run
        // would only bring it forward and return null.
        delete preview;
    }
}

TEST_F(LedgerBooksTest, LedgerBookTwinAsThePrinterGetsIt)
{
    TfrmPreview* preview = ledgerBook(false);
    ASSERT_NE(preview, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/libro_mayor.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(LedgerBooksTest, OfficialBookLeavesCompanyTaxNumberAndTitleOffPaperAndTwin)
{
    const QStringList header{"EMPRESA DE PRUEBA", "Nit: 800123456-1"};
    // The unofficial pass is the control: it proves that the header texts do print and are found,
    // so that their absence from the official book means something.
    for (const bool official : {false, true}) {
        SCOPED_TRACE(official ? "official" : "test");
        TfrmPreview* preview = ledgerBook(official);
        ASSERT_NE(preview, nullptr) << told();
        const QStringList paper = paperTexts(preview);
        const QString twin = QString::fromStdString(test::printedTwinText(preview, kPrintedAt));
        for (const QString& text : header) {
            // The paper is a list, so a text must equal a whole printed item; the twin is one
            // string, where finding it anywhere is enough.
            EXPECT_EQ(paper.contains(text), !official) << text.toStdString();
            EXPECT_EQ(twin.contains(text), !official) << text.toStdString();
        }
        // The title is in mixed case on paper and in capitals in the twin, so each needs its own
        // spelling; with a shared one, the official pass would succeed without testing anything.
        EXPECT_EQ(paper.contains(QStringLiteral("Libro Mayor y Balance")), !official);
        EXPECT_EQ(twin.contains(QStringLiteral("LIBRO MAYOR Y BALANCE")), !official);
        // The figures and the cut-off stay.
        EXPECT_TRUE(paper.contains(QStringLiteral("Fecha Corte 31/03/2024")));
        EXPECT_TRUE(twin.contains(QStringLiteral("Fecha Corte 31/03/2024")));
        EXPECT_TRUE(paper.contains(QStringLiteral("CAJA")));
        // The spelled form belongs to setCutOffInTitle, which is off here, so just the numeric
        // form may appear.
        EXPECT_FALSE(paper.contains(QStringLiteral("Fecha Corte Marzo 31 de 2024")));
        delete preview;
    }
}

TEST_F(LedgerBooksTest, BookFromTheReportsWindowSpellsItsCutOffInTheTitleBand)
{
    // Period 13 is the closing one: it is still dated 31 December, and the suffix after the date
    // is what tells it from December itself.
    workIn(13);
    // Official and spelled cut-off together: the official book drops its title, yet the cut-off
    // line must survive in the title band.
    TfrmPreview* preview = ledgerBook(true, true);
    ASSERT_NE(preview, nullptr) << told();
    const QStringList paper = paperTexts(preview);
    EXPECT_TRUE(paper.contains(QStringLiteral("Fecha Corte Diciembre 31 de 2024 - Cierre")));
    EXPECT_FALSE(paper.contains(QStringLiteral("Fecha Corte 31/12/2024 - Cierre")));
    const QString twin = QString::fromStdString(test::printedTwinText(preview, kPrintedAt));
    // The label is in capitals in the twin and the line ends in another word than on paper, so the
    // string expected of the paper can't be reused.
    EXPECT_TRUE(twin.contains(QStringLiteral("FECHA CORTE Diciembre 31 de 2024 - Cambio"))) << twin.toStdString();
    EXPECT_FALSE(twin.contains(QStringLiteral("Fecha Corte 31/12/2024")));
}

TEST_F(LedgerBooksTest, AZeroAmountPrintsBlankAndTheSummaryShowsItsZeros)
{
    TfrmPreview* preview = trialBalance(false);
    ASSERT_NE(preview, nullptr) << told();
    // Account 2 of March: an opening of -400 and nothing else on its line.
    const report::ReportPage& page = preview->pages().page(0);
    // Stays at -1 when no item reads PASIVO, and the assertion below then stops the test before an
    // unrelated line is gathered.
    double top = -1;
    for (const report::PagePrimitive& item : page.items)
        if (item.text == QStringLiteral("PASIVO"))
            top = item.rect.top();
    ASSERT_GE(top, 0);
    // Collects the text items standing at the height of PASIVO, in page order. Tops are floating
    // point, hence the tolerance of 0.01 instead of equality. Empty texts are kept on purpose:
    // each suppressed zero then shows as an empty place between two bars.
    QStringList line;
    for (const report::PagePrimitive& item : page.items)
        if (item.kind == report::PagePrimitive::Kind::Text && qAbs(item.rect.top() - top) < 0.01)
            line << item.text;
    EXPECT_EQ(line.join(u'|').toStdString(), "2|PASIVO|-$400,00||||||||");
    // The balancing line's zero under the debits prints.
    EXPECT_TRUE(paperTexts(preview).contains(QStringLiteral("$0,00")));
}

TEST_F(LedgerBooksTest, FoliosPrintOnePagePerNumberAndAreNeverBroughtForward)
{
    // Both ends are included: 150 - 101 + 1 = 50 pages, so page index 49 carries folio 101 + 49 =
    // 150.
    TfrmPreview* first = TrptFolio::RunFolios(QStringLiteral("LIBRO MAYOR"), 101, 150);
    ASSERT_NE(first, nullptr) << told();
    // Previews are brought forward by title and folios have none, which is why the second run
    // below gets its own preview while this one is still open.
    EXPECT_EQ(first->FReportTitle, QString());
    EXPECT_EQ(first->pages().pageCount(), 50);
    // Empty items are left out, so the joined string holds just the four texts a folio page shows.
    const auto pageTexts = [](TfrmPreview* preview, int page) {
        QStringList texts;
        for (const report::PagePrimitive& item : preview->pages().page(page).items)
            if (!item.text.isEmpty())
                texts << item.text;
        return texts.join(u'|').toStdString();
    };
    EXPECT_EQ(pageTexts(first, 0), "LIBRO MAYOR|FOLIO No 101|EMPRESA DE PRUEBA|Nit: 800123456-1");
    EXPECT_EQ(pageTexts(first, 49), "LIBRO MAYOR|FOLIO No 150|EMPRESA DE PRUEBA|Nit: 800123456-1");
    // The twin: fifty pages too, each ended by a form feed.
    const QString twin = QString::fromStdString(test::printedTwinText(first, kPrintedAt));
    EXPECT_EQ(twin.count(QStringLiteral("FOLIO No ")), 50);
    EXPECT_TRUE(twin.contains(QStringLiteral("FOLIO No 150")));
    // A form feed is character 0c, and the twin text spells it out as a visible mark that can be
    // counted.
    EXPECT_EQ(twin.count(QStringLiteral("<0c>")), 50);

    // A second run makes a new preview, of one page.
    TfrmPreview* second = TrptFolio::RunFolios(QStringLiteral("LIBRO DIARIO"), 1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->pages().pageCount(), 1);
    EXPECT_EQ(pageTexts(second, 0), "LIBRO DIARIO|FOLIO No 1|EMPRESA DE PRUEBA|Nit: 800123456-1");

    // A text of blanks prints nothing.
    dialogs.clear();
    EXPECT_EQ(TrptFolio::RunFolios(QStringLiteral("   "), 1, 3), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Digitar el Texto para los folios"))) << told();
}

TEST_F(LedgerBooksTest, ASecondRequestForAnOpenTitleBringsItsPreviewForward)
{
    TfrmPreview* preview = trialBalance(true);
    ASSERT_NE(preview, nullptr) << told();
    auto* other = TrptFolio::RunFolios(QStringLiteral("LIBRO MAYOR"), 1, 1);
    ASSERT_NE(other, nullptr);
    // The folios now in front; the trial balance asked again is not run again.
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONHI SET MDB01 = MDB01 + 1000"));
    // Null here means "no new preview", not a failure; the empty told() at the end is what
    // separates this case from an error or an empty report.
    EXPECT_EQ(trialBalance(true), nullptr);
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 2);
    // The preview is the content of an MDI subwindow, and the area reports that frame as active,
    // so the frame is what must be compared.
    auto* frame = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(m_area->activeSubWindow(), frame);
    EXPECT_TRUE(told().empty()) << told();
}

TEST_F(LedgerBooksTest, AYearWithoutAccountsHasNothingToPrint)
{
    company.year().store()->executeUpdate(QStringLiteral("DELETE FROM TBLKONCB"));
    EXPECT_EQ(trialBalance(false), nullptr);
    EXPECT_EQ(ledgerBook(false), nullptr);
    // One message for each of the two reports, since the dialogs keep their texts across both
    // runs.
    EXPECT_EQ(dialogs.texts().count(QStringLiteral("No hay información para imprimir")), 2) << told();
}

TEST_F(LedgerBooksTest, TheReportKindQuestionAndItsAnswers)
{
    dialogs.reply(1).reply(2).replyCancel();
    // The replies are used up in the order they were queued, and a braced list is evaluated left
    // to right, so answers[0] gets 1, answers[1] gets 2 and answers[2] the cancel, which comes
    // back as 0.
    const int answers[] = {GroupedReport::AskReportKind(), GroupedReport::AskReportKind(),
                           GroupedReport::AskReportKind()};
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(answers[1], 2);
    EXPECT_EQ(answers[2], 0);
    EXPECT_TRUE(GroupedReport::IsOfficialKind(answers[0]));
    EXPECT_FALSE(GroupedReport::IsOfficialKind(answers[1]));
    EXPECT_TRUE(GroupedReport::IsOfficialKind(answers[2])); // closing the question is official
    const DialogRequest& asked = dialogs.requests().first();
    EXPECT_EQ(asked.caption, "Confirmación");
    EXPECT_EQ(asked.text, "Tipo de Reporte");
    // Compares the first two captions alone, whatever else the request carries after them.
    EXPECT_EQ(asked.captions.mid(0, 2), QStringList({"Oficial", "de Prueba"}));
}

TEST_F(LedgerBooksTest, ByNameTheBooksRunOnTheSessionsPeriod)
{
    // Creation by name works from the registry, so the names must be registered before the loop
    // asks for them.
    RegisterLedgerReportWindows();
    for (const char* name : {"TrptBalanceComp", "TrptLibroMayor"}) {
        SCOPED_TRACE(name);
        // The cast gives null if the name yields no object or one of another type. The bare
        // pointer is then wrapped, as the run takes ownership.
        auto* report = qobject_cast<GroupedReport*>(CreateReportOfClass(QString::fromLatin1(name), nullptr));
        ASSERT_NE(report, nullptr);
        TfrmPreview* preview =
            GroupedReport::Run(std::unique_ptr<GroupedReport>(report), QStringLiteral("Error al imprimir el reporte"));
        ASSERT_NE(preview, nullptr) << told();
        // This paperTexts returns one string for all the pages, unlike the fixture's list, so the
        // search is for a substring.
        EXPECT_TRUE(test::paperTexts(preview->pages()).find("Fecha Corte 31/03/2024") != std::string::npos);
        delete preview;
    }
    UnregisterReportClass(QStringLiteral("TrptBalanceComp"));
    UnregisterReportClass(QStringLiteral("TrptLibroMayor"));
}

} // namespace ledger_books_test
