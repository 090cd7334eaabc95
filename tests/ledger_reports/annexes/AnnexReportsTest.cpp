// The accounting and income-tax annexes on the fixture company, run as the
// options dialog runs them: their text twins as the character printer gets
// them, the official answer leaving the company, its tax number and the
// title off paper and twin, the paper's kind titles, marks and totals.
#include "ledger_reports/annexes/TrptAnexoContable.h"
#include "ledger_reports/annexes/TrptAnexoRenta.h"

#include "platform/data/Store.h"
#include "support/GoldenText.h"
#include "support/LedgerReportsFixture.h"

namespace annex_reports_test {

using namespace zav;

namespace {

// A fixed printing time keeps the twins identical from run to run; with the clock's time the
// comparison with the reference files would fail.
const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));
// Only 2 prints the company's heading. The official test also passes 0 and expects the same result
// as for 1.
constexpr int kTestAnswer = 2, kOfficialAnswer = 1;

class AnnexReportsTest : public test::LedgerReportsFixture
{
protected:
    // Static, so that the lambdas in the annex table can call it without capturing the test.
    static AnnexOptions everyBreakdown()
    {
        AnnexOptions options;
        options.customers = options.suppliers = options.items = options.thirdParties = options.analysis =
            options.costCentres = true;
        return options;
    }
};

} // namespace

TEST_F(AnnexReportsTest, AccountingAnnexTwinAsThePrinterGetsIt)
{
    // Moves the session to December. Without this call the fixture works in March, as the cut-off
    // text in the last test shows.
    workIn(12);
    TfrmPreview* preview = TrptAnexoContable::RunAccountingAnnex(kAnnexConsolidated, everyBreakdown(), kTestAnswer);
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Libro de Inventario y Balance");
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/anexo_contable.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(AnnexReportsTest, IncomeTaxAnnexTwinAsThePrinterGetsIt)
{
    workIn(12);
    // Default options here, unlike the accounting annex, which is run with every breakdown
    // switched on.
    TfrmPreview* preview = TrptAnexoRenta::RunIncomeTaxAnnex(5, {}, kTestAnswer);
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Anexos de Balance Para Declaración de Renta");
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/anexo_renta.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

// Runs each annex with three answers and checks both directions: the heading must be there for 2
// and gone for 1 and 0. The first case proves that the texts are spelt as printed, so their
// absence in the others means something.
TEST_F(AnnexReportsTest, OfficialAnswerLeavesCompanyTaxNumberAndTitleOffBothAnnexes)
{
    const struct
    {
        const char* name;
        std::function<TfrmPreview*(int answer)> run;
        const char* title;
        const char* twinTitle; // empty: the twin prints no title
    } annexes[] = {
        {"accounting", [](int answer) { return TrptAnexoContable::RunAccountingAnnex(3, everyBreakdown(), answer); },
         "Libro de Inventario y Balance", "LIBRO DE INVENTARIO Y BALANCE"},
        {"income tax", [](int answer) { return TrptAnexoRenta::RunIncomeTaxAnnex(3, {}, answer); },
         "Anexos de Balance Para Declaración de Renta", ""},
    };
    const QStringList header{"EMPRESA DE PRUEBA", "Nit: 800123456-1"};
    for (const auto& annex : annexes)
        for (const int answer : {kTestAnswer, kOfficialAnswer, 0}) {
            SCOPED_TRACE(std::string(annex.name) + " " + std::to_string(answer));
            const bool official = answer != kTestAnswer;
            TfrmPreview* preview = annex.run(answer);
            ASSERT_NE(preview, nullptr) << told();
            // The paper is a list and contains() matches a whole printed text, while the twin is
            // one string and is searched for a part. A text printed with something added would be
            // found in the twin only.
            const QStringList paper = paperTexts(preview);
            const QString twin = QString::fromStdString(test::printedTwinText(preview, kPrintedAt));
            for (const QString& text : header) {
                EXPECT_EQ(paper.contains(text), !official) << text.toStdString();
                EXPECT_EQ(twin.contains(text), !official) << text.toStdString();
            }
            EXPECT_EQ(paper.contains(QString::fromUtf8(annex.title)), !official);
            if (*annex.twinTitle)
                EXPECT_EQ(twin.contains(QString::fromUtf8(annex.twinTitle)), !official);
            // The figures stay.
            EXPECT_TRUE(paper.contains(QStringLiteral("CAJA")));
            // CAJA is looked for under every answer, so an empty report cannot pass as an official
            // one.
            EXPECT_TRUE(twin.contains(QStringLiteral("CAJA")));
            // Each round removes its own preview before the next annex is run.
            delete preview;
        }
}

TEST_F(AnnexReportsTest, PaperShowsKindTitlesMarksAndTotals)
{
    // GASTOS' header misses its closing by two.
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONHI SET SAN04 = SAN04 + 2 WHERE CDGOCTA = ?"),
                                          {QStringLiteral("5105")});
    // The header changed above is what puts the "*" among the texts expected below: 5105 no longer
    // agrees with its closing.
    TfrmPreview* preview = TrptAnexoContable::RunAccountingAnnex(3, everyBreakdown(), kTestAnswer);
    ASSERT_NE(preview, nullptr) << told();
    const QStringList paper = paperTexts(preview);
    EXPECT_TRUE(paper.contains(QStringLiteral("Fecha Corte al mes de Marzo 2024"))) << paper.join(u'|').toStdString();
    // Whole texts are compared, so the two leading blanks of the kind titles count. The paper
    // writes CENTRO in the singular, while the plural is the twin's.
    for (const char* text : {"  CLIENTES", "  CENTRO DE COSTO", "  CODIGOS ANALISIS", "  TERCEROS",
                             "Totales por Detalle", "TOTAL", "*", "SALDO ANTERIOR", "SALDO ACTUAL"})
        EXPECT_TRUE(paper.contains(QString::fromLatin1(text))) << text;
    // The twin's subtitles are its own.
    EXPECT_FALSE(paper.contains(QStringLiteral("  CENTROS DE COSTO")));
}

} // namespace annex_reports_test
