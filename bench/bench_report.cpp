// Rendering speed of the banded engine: a 200-page listing from rows in
// memory, reported as seconds per 50 pages (the target is well under one).
#include "BenchSupport.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSum.h"
#include "platform/report/ReportSystemData.h"

#include <benchmark/benchmark.h>

using namespace zav::report;

namespace {

constexpr int kRowsPerPage = 48; // 4.5 mm rows in the 217.4 mm a Letter page leaves below the headers
// The small size keeps two pages, so a page break is still rendered.
const int kPages = zav::bench::sized(200, 2);
// Two rows short of full pages, so the summary still fits on page 200.
const int kRows = kRowsPerPage * kPages - 2;

// Writes the rows the listing prints. The month stays within 1 to 12 and the day within 1 to 28,
// so every date exists. Each row carries a debit or a credit and zero in the other: every third
// row, starting at 0, is a credit.
void fill(MemoryDataSource& rows)
{
    rows.setFields({"CUENTA", "FECHA", "DOCUMENTO", "DESCRIPCION", "DEBITO", "CREDITO"});
    for (int i = 0; i < kRows; ++i) {
        rows.addRow({QStringLiteral("1105%1").arg(i / 500, 4, 10, QLatin1Char('0')),
                     QDate(2004, 1 + i % 12, 1 + i % 28), QStringLiteral("CB-%1").arg(i, 6, 10, QLatin1Char('0')),
                     QStringLiteral("Movimiento de prueba número %1").arg(i), i % 3 ? 1234.5 * i : 0.0,
                     i % 3 ? 0.0 : 987.25 * i});
    }
}

// The band heights and margins decide kRowsPerPage: 279.4 mm of Letter less 40 of margins, 16 of
// page header and 6 of column header leaves 217.4, or 48 rows of 4.5 mm. Change one of them and
// that constant has to follow.
void layout(Report& report, MemoryDataSource& rows)
{
    PageSetup setup = PageSetup::letter();
    setup.setMarginsMm(QMarginsF(30, 20, 20, 20));
    report.setPageSetup(setup);
    report.setDataSource(&rows);
    ReportBand* header = report.addBand(BandKind::PageHeader, 16);
    header->addSystemData(QRectF(0, 0, 60, 4), SystemDataKind::DateTime, QStringLiteral("Impreso  "));
    header->addSystemData(QRectF(130, 0, 35, 4), SystemDataKind::PageNumber, QStringLiteral("Pag  "));
    header->addLabel(QRectF(0, 5, 165, 4), QStringLiteral("EMPRESA DE PRUEBA S.A."))->setAlignment(Qt::AlignHCenter);
    ReportBand* columns = report.addBand(BandKind::ColumnHeader, 6);
    for (const char* title : {"Fecha", "Documento", "Descripción", "Débitos", "Créditos"})
        columns->addLabel(QRectF(0, 0, 30, 4), QString::fromUtf8(title));
    ReportBand* detail = report.addBand(BandKind::Detail, 4.5);
    detail->addDataText(QRectF(0, 0, 20, 4), "FECHA");
    detail->addDataText(QRectF(22, 0, 25, 4), "DOCUMENTO");
    detail->addDataText(QRectF(48, 0, 60, 4), "DESCRIPCION");
    // Both amount columns share one set-up; the first letter of the field picks the left edge.
    for (const char* field : {"DEBITO", "CREDITO"}) {
        ReportDataText* amount = detail->addDataText(QRectF(field[0] == 'D' ? 110 : 138, 0, 27, 4), field);
        amount->setDisplayFormat(QStringLiteral("$###,##0.00"));
        amount->setAlignment(Qt::AlignRight);
        // Blanks the zero side of each row. The text arrives already formatted, so both decimal
        // separators are tested.
        amount->setPrintHook([](QString& text) {
            if (text == QLatin1String("$0,00") || text == QLatin1String("$0.00"))
                text.clear();
        });
    }
    // The last page holds 46 rows, 207 mm, so 10.4 mm remain for these 6. After 48 rows only 1.4
    // mm would be left.
    ReportBand* summary = report.addBand(BandKind::Summary, 6);
    summary->addSum(QRectF(110, 0, 27, 4), "DEBITO")->setDisplayFormat(QStringLiteral("$###,##0.00"));
    summary->addSum(QRectF(138, 0, 27, 4), "CREDITO")->setDisplayFormat(QStringLiteral("$###,##0.00"));
}

// Carries the page count to main, which needs it to turn the time per render into time per 50
// pages.
int g_pages = 0;

void BM_RenderDetailReport(benchmark::State& state)
{
    // Declared before the report that points to it, so it is destroyed after it. Rows and layout
    // are made once, and only rendering is timed.
    MemoryDataSource rows;
    fill(rows);
    Report report;
    layout(report, rows);
    int pages = 0;
    for (auto _ : state) {
        const PageList list = report.render();
        pages = list.pageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    g_pages = pages;
    // Inverted rate: seconds of rendering per 50 pages.
    state.counters["s_per_50_pages"] =
        benchmark::Counter(pages / 50.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderDetailReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The aim is well under a second per 50 pages.
    if (const double ms = reporter.find("BM_RenderDetailReport"); ms > 0 && g_pages > 0) {
        // The time is in milliseconds for the whole listing: 800 ms for 200 pages gives 0.2 s per
        // 50.
        const double perFifty = ms / 1000.0 * 50 / g_pages;
        zav::bench::figure(QStringLiteral("Reporte con bandas, 50 páginas"),
                           QStringLiteral("%1 s").arg(perFifty, 0, 'f', 3), QStringLiteral("< 1 s"), perFifty < 1);
    }
    return reporter.failed() ? 1 : 0;
}
