// The journals and movement listings on the fixture company, run as their
// launchers run them: the text twins of the detailed and consolidated
// journal and of the daily summary as the character printer gets them, the
// official journal without company, tax number and title, the daily
// summary's paper and twin agreeing in the closing period, the listings'
// totals by date, source and voucher, the payments by account with their
// place in the chart, pages that read clean, and the menu's direct preview.
#include "ledger_reports/books/PaymentsReport.h"
#include "ledger_reports/books/TrptComprobDiario.h"
#include "ledger_reports/books/TrptLibroDiario.h"
#include "ledger_reports/books/TrptLibroDiarioCons.h"
#include "ledger_reports/books/TrptListDoc.h"
#include "ledger_reports/books/TrptMovtoProc.h"

#include "frame/prints/ReportRegistry.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "platform/data/Store.h"
#include "platform/report/PageList.h"
#include "support/GoldenText.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"
#include "support/VoucherLedger.h"

#include <QRegularExpression>

namespace journal_reports_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

// The time stamped on every twin, fixed so that the reference files can be compared character by
// character.
const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

// Adds to the shared company fixture a way to insert single voucher lines and to read a preview as
// twin text. Each test first adds the lines that make its case, then runs the report, since a
// preview shows the data as it was when it ran.
class JournalReportsTest : public test::LedgerReportsFixture
{
protected:
    // Returned as a QString so that the tests can search it and count in it as they do with the
    // paper's texts.
    static QString twin(TfrmPreview* preview)
    {
        return QString::fromStdString(test::printedTwinText(preview, kPrintedAt));
    }
    // A voucher line straight into the line table.
    void line(const char* source, const char* prefix, const char* number, const QDate& date, const char* account,
              double debit, double credit, const char* nit = "")
    {
        // Writes the line alone, without a voucher header and without checking that debits equal
        // credits. Callers that want a balanced voucher call it twice, as with 70 to 1105 and 70
        // from 4135.
        test::VoucherLedger(&company.year())
            .add("TBLKONTR", {{"FNTEMVK", source},
                              {"PREFMVK", prefix},
                              {"CBTEMVK", number},
                              {"FECHMVK", date},
                              {"CDGOCTA", account},
                              {"DESCMVK", "AJUSTE"},
                              {"NITBMVK", nit},
                              {"USERMVK", "LUIS"},
                              {"VRDBMVK", debit},
                              {"VRCRMVK", credit}});
    }
    static void expectCleanPaper(TfrmPreview* preview)
    {
        // The faults are joined into the failure message, so a failing run names what is wrong on
        // the page.
        EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
            << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    }
};

} // namespace

// Compares three books with their reference files after adding one voucher that repeats an
// existing number under another prefix, so the references also fix how vouchers are told apart.
TEST_F(JournalReportsTest, JournalsAndDailySummaryTwinsAsThePrinterGetsThem)
{
    // A second voucher numbered 000002 in March, under prefix 04: its own
    // voucher total.
    line("NC", "04", "000002", QDate(2024, 3, 25), "1105", 70, 0, "800100200");
    line("NC", "04", "000002", QDate(2024, 3, 25), "4135", 0, 70);
    // The reference is both the file name and the trace text, so a failure names the book it
    // belongs to.
    const struct
    {
        const char* reference;
        std::function<TfrmPreview*()> run;
    } cases[] = {
        {"libro_diario.txt", [] { return TrptLibroDiario::RunJournal(false); }},
        {"libro_diario_consolidado.txt", [] { return TrptLibroDiarioCons::RunJournal(2, false); }},
        {"comprobante_diario.txt",
         [] {
             // The daily summary is built here with the session's posting context and handed over
             // to the common runner, which takes ownership.
             return GroupedReport::Run(std::make_unique<TrptComprobDiario>(SessionPostingContext()),
                                       QStringLiteral("Error al imprimir el reporte"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        TfrmPreview* preview = c.run();
        ASSERT_NE(preview, nullptr) << told();
        expectCleanPaper(preview);
        test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/") + QLatin1String(c.reference),
                               test::printedTwinText(preview, kPrintedAt));
        // Deleted before the next book runs, so that previews do not pile up over the loop.
        delete preview;
    }
}

TEST_F(JournalReportsTest, TheJournalTotalsEachVoucherOfItsWholeKeyOnPaper)
{
    // Same source and number as the voucher of prefix 03 already in March; only the prefix
    // differs.
    line("NC", "04", "000002", QDate(2024, 3, 25), "1105", 70, 0);
    line("NC", "04", "000002", QDate(2024, 3, 25), "4135", 0, 70);
    TfrmPreview* preview = TrptLibroDiario::RunJournal(false);
    ASSERT_NE(preview, nullptr) << told();
    const QStringList paper = paperTexts(preview);
    // Three vouchers, three totals. Grouping by source and number alone would merge prefixes 03
    // and 04 and give two.
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL COMPROBANTE")), 3);
    EXPECT_EQ(paper.count(QStringLiteral("$70,00")), 4);  // two lines and the two sides of their voucher
    // 700 already in March plus the 70 added here. Each of the two totals shows it once as debit
    // and once as credit, which makes four.
    EXPECT_EQ(paper.count(QStringLiteral("$770,00")), 4); // the source's total and the general one
}

// Each book is run both ways. The test run proves that the heading texts are spelt as printed, and
// the official run that they are left out.
TEST_F(JournalReportsTest, OfficialJournalsLeaveCompanyTaxNumberAndTitleOffPaperAndTwin)
{
    const struct
    {
        const char* title;
        const char* twinTitle;
        std::function<TfrmPreview*(bool)> run;
    } books[] = {
        {"Libro Diario", "LIBRO DIARIO", [](bool official) { return TrptLibroDiario::RunJournal(official); }},
        {"Libro de Registro Diario Consolidado", "LIBRO DE REGISTRO DIARIO CONSOLIDADO",
         [](bool official) { return TrptLibroDiarioCons::RunJournal(1, official); }},
    };
    for (const auto& book : books)
        for (const bool official : {false, true}) {
            SCOPED_TRACE(std::string(book.title) + (official ? " official" : " test"));
            TfrmPreview* preview = book.run(official);
            ASSERT_NE(preview, nullptr) << told();
            // The paper's list is matched by whole text and the twin by part of the string, and
            // the twin writes the title in capitals, hence the two titles in the table.
            const QStringList paper = paperTexts(preview);
            const QString text = twin(preview);
            for (const char* header : {"EMPRESA DE PRUEBA", "Nit: 800123456-1"}) {
                EXPECT_EQ(paper.contains(QString::fromLatin1(header)), !official) << header;
                EXPECT_EQ(text.contains(QString::fromLatin1(header)), !official) << header;
            }
            EXPECT_EQ(paper.contains(QString::fromLatin1(book.title)), !official);
            EXPECT_EQ(text.contains(QString::fromLatin1(book.twinTitle)), !official);
            // The cut-off date is no part of what the official book drops, so it is expected in
            // both runs.
            EXPECT_TRUE(paper.contains(QStringLiteral("Fecha Corte 31/03/2024")));
            EXPECT_TRUE(text.contains(QStringLiteral("Fecha Corte 31/03/2024")));
            delete preview;
        }
}

TEST_F(JournalReportsTest, DailySummaryPaperAndTwinSumTheSameClosingLines)
{
    // Period 13 is the closing, printed with the date 31/12/2024. The lines added next test its
    // limits: one has a closing source but an earlier date, the other has the date but an ordinary
    // source.
    workIn(13);
    // A closing line of 20 December: not of the period's dates.
    line("55", "01", "000002", QDate(2024, 12, 20), "4135", 5, 0);
    // Dated on the closing day, yet NC is not a closing source, so NOTAS DE CONTABILIDAD must not
    // appear below.
    line("NC", "12", "000005", QDate(2024, 12, 31), "4135", 0, 5);
    TfrmPreview* preview = GroupedReport::Run(std::make_unique<TrptComprobDiario>(SessionPostingContext()),
                                              QStringLiteral("Error al imprimir el reporte"));
    ASSERT_NE(preview, nullptr) << told();
    expectCleanPaper(preview);
    const QStringList paper = paperTexts(preview);
    const QString text = twin(preview);
    // The date is printed, but not within the cut-off caption that the monthly books carry.
    EXPECT_TRUE(paper.contains(QStringLiteral("31/12/2024")));
    EXPECT_FALSE(paper.contains(QStringLiteral("Fecha Corte 31/12/2024")));
    // 750 + 150 of the closing entries, in both; never the 5 of the 20th.
    EXPECT_EQ(paper.count(QStringLiteral("$900,00")), 2) << paper.join(u'|').toStdString();
    // The twin must reach the same sum as the paper, as often as the paper shows it; a different
    // choice of lines in either would break one of the two counts.
    EXPECT_EQ(text.count(QStringLiteral("$900,00")), 2) << text.toStdString();
    // Joining the paper's texts turns the whole-text match into a search within the text, so both
    // outputs are tested alike.
    for (const QString& printed : {paper.join(u'|'), text}) {
        // 755 would be the 750 of the closing plus the 5 of 20 December, the sign that lines had
        // been taken by source without looking at the date.
        EXPECT_FALSE(printed.contains(QStringLiteral("$755,00")));
        EXPECT_FALSE(printed.contains(QStringLiteral("NOTAS DE CONTABILIDAD")));
        EXPECT_TRUE(printed.contains(QStringLiteral("ASIENTOS DE CIERRE")));
    }
}

TEST_F(JournalReportsTest, ProcessedMovementTotalsByVoucherSourceAndDateAndTheDocumentListBySource)
{
    // Dated the 20th on purpose, the day of an existing NC voucher, so that one date and one
    // source hold two vouchers. On another day the source and date totals below would be three
    // each.
    line("NC", "04", "000002", QDate(2024, 3, 20), "1105", 70, 0);
    line("NC", "04", "000002", QDate(2024, 3, 20), "4135", 0, 70);
    TfrmPreview* movement =
        TrptMovtoProc::RunProcessedMovement(QDate(2024, 3, 1), QDate(2024, 3, 31), ClosingMovements::Excluded);
    ASSERT_NE(movement, nullptr) << told();
    expectCleanPaper(movement);
    QStringList paper = paperTexts(movement);
    // 05/03 (one voucher), 20/03 (two vouchers of one source).
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL COMPROBANTE")), 3);
    // The source total starts again with each date: one for 05/03 and one for 20/03, although the
    // 20th has two vouchers.
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL FUENTE")), 2);
    EXPECT_EQ(paper.count(QStringLiteral("TOTAL FECHA")), 2);
    EXPECT_TRUE(paper.contains(QStringLiteral("Del 01/03/2024 Al 31/03/2024")));
    // The user name that the helper writes on its lines.
    EXPECT_TRUE(paper.contains(QStringLiteral("LUIS")));
    // The detail: the item code, a blank, the description.
    EXPECT_FALSE(paper.filter(QRegularExpression(QStringLiteral("^C001 FA 03 000123"))).isEmpty());
    const QString movementTwin = twin(movement);
    EXPECT_TRUE(movementTwin.contains(QStringLiteral("MOVIMIENTO PROCESADO")));
    EXPECT_TRUE(movementTwin.contains(QStringLiteral("TOTAL FECHA :")));
    EXPECT_FALSE(movementTwin.contains(QStringLiteral("LUIS"))); // the user is on paper only

    // Covers the whole year, while the movement above covers March only. Its total adds up voucher
    // headers, so the 70 inserted above, which has no header, is not in the 3.100.
    TfrmPreview* list = TrptListDoc::RunDocumentList(QString(), QString(), QDate(2024, 1, 1), QDate(2024, 12, 31));
    ASSERT_NE(list, nullptr) << told();
    expectCleanPaper(list);
    paper = paperTexts(list);
    // The year's NC headers, under the source and in all.
    EXPECT_EQ(paper.count(QStringLiteral("3.100,00")), 4) << paper.join(u'|').toStdString();
    const QString listTwin = twin(list);
    EXPECT_TRUE(listTwin.contains(QStringLiteral("#TR")));
    EXPECT_FALSE(listTwin.contains(QStringLiteral("3.100,00"))); // no totals on the twin
}

TEST_F(JournalReportsTest, PaymentsByAccountShowTheirPlaceInTheChartAndTheClosingCaption)
{
    // The closing period is what adds "- Cierre" to the cut-off caption checked below.
    workIn(13);
    TfrmPreview* preview = TrptPgoTerCta::RunAccountPayments(QString(), QString());
    ASSERT_NE(preview, nullptr) << told();
    expectCleanPaper(preview);
    const QStringList paper = paperTexts(preview);
    EXPECT_TRUE(paper.contains(QStringLiteral("Fecha Corte 31/12/2024 - Cierre")));
    // The most distant ancestor first, the account last.
    const qsizetype top = paper.indexOf(QStringLiteral("PATRIMONIO"));
    // Stops here when the heading is missing, because the slice taken next needs a valid position.
    ASSERT_GE(top, 0) << paper.join(u'|').toStdString();
    // Each level prints its code and then its name. The slice begins at the first level's name, so
    // it goes on with 31 and CAPITAL SOCIAL, then 3105 and CAPITAL.
    EXPECT_EQ(paper.mid(top, 5), QStringList({"PATRIMONIO", "31", "CAPITAL SOCIAL", "3105", "CAPITAL"}));
    EXPECT_TRUE(paper.contains(QStringLiteral("-$1.150,00")));
    const QString text = twin(preview);
    EXPECT_TRUE(text.contains(QStringLiteral("PAGOS A TERCEROS")));
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL :")));
    delete preview;

    // The payments by third party of a range holding an asterisk: only it.
    test::VoucherLedger rows(&company.year());
    // The party needs a row for its name and another for its balance. The code holds a real
    // asterisk: read as a wildcard, 80* would also match 800100200, which is TERCERO UNO, and the
    // last check would fail.
    rows.add("TBLKONTC", {{"NITBTCR", "80*"}, {"BENETCR", "TERCERO ASTERISCO"}});
    rows.add("TBLKONTH", {{"CDGOCTA", "3105"}, {"NITBCTA", "80*"}, {"CLOSE", 7.0}});
    preview = TrptPgoTer::RunThirdPartyPayments(QStringLiteral("80*"), QStringLiteral("80*"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList parties = paperTexts(preview);
    EXPECT_TRUE(parties.contains(QStringLiteral("TERCERO ASTERISCO")));
    EXPECT_FALSE(parties.contains(QStringLiteral("TERCERO UNO")));
}

// Follows the menu's path: the report is created from its class name and then run, first on a
// month with movement and then on an empty one.
TEST_F(JournalReportsTest, TheMenusDailySummaryRunsByNameOnTheSessionsMonth)
{
    // The class name must be registered before a report can be created from it.
    RegisterLedgerReportWindows();
    // Created without a parent, because the unique_ptr given to the runner becomes its only owner.
    auto* report = qobject_cast<GroupedReport*>(CreateReportOfClass(QStringLiteral("TrptComprobDiario"), nullptr));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->objectName(), "rptComprobDiario");
    TfrmPreview* preview =
        GroupedReport::Run(std::unique_ptr<GroupedReport>(report), QStringLiteral("Error al imprimir el reporte"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Comprobante de Diario");
    delete preview;
    // A month without movement has nothing to print.
    workIn(5);
    // A new object is needed: the first was given away to the runner, and this one is created once
    // the session is already in May.
    report = qobject_cast<GroupedReport*>(CreateReportOfClass(QStringLiteral("TrptComprobDiario"), nullptr));
    // With nothing to print the runner returns null and tells the user so; there is no preview to
    // delete.
    EXPECT_EQ(GroupedReport::Run(std::unique_ptr<GroupedReport>(report), QStringLiteral("Error")), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No hay información para imprimir"))) << told();
    // Takes these two names out of the registries again, so that they do not stay behind for later
    // tests.
    UnregisterReportClass(QStringLiteral("TrptComprobDiario"));
    UnregisterWindowClass(QStringLiteral("TfmLibroDiarioNivelCta"));
}

} // namespace journal_reports_test
