// The sales VAT listing and the daily invoicing voucher as printed on the
// invoicing fixture: their text twins as the printer gets them, the summary
// kind with the VAT by rate only, and the voucher of a day without invoices
// that still prints its heading.
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/TfrmPreview.h"
#include "sales_reports/reports/SalesReportsFixture.h"
#include "sales_reports/reports/TRptFactExp.h"
#include "sales_reports/reports/TrptArtSinMovimiento.h"
#include "sales_reports/reports/TrptDocumentosClientes.h"
#include "sales_reports/reports/TrptListaPrecios.h"
#include "sales_reports/reports/TrptListadoDian.h"
#include "sales_reports/reports/TrptListadoIVA.h"
#include "sales_reports/reports/TrptListadoVtaContado.h"
#include "sales_reports/reports/TrptPedidosPendientes.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include <gtest/gtest.h>

namespace vat_and_dian_reports_test {

using namespace zav;

namespace {

// Runs sales reports through GroupedReport::Run on seeded March data and checks the preview that
// comes back, mostly through its plain text twin. Two listings are compared whole with golden
// files. The others are searched for figures that must appear or headings that must not. The table
// of cases near the end builds its reports through factories, so one loop covers them all. The
// last test changes the stored invoices and the amount format before it runs its report, then lays
// the same preview out again for paper, draft and condensed draft.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));
// Both ends lie inside the period, so it covers the whole of March. The print moment above is
// fixed as well, so the expected text does not depend on the clock.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

} // namespace

class VatAndDianReports : public test::SalesReportsFixture
{
};

// Compares the complete text, so a change in wording, order, spacing or a figure shows up against
// the expected file. The null check is an ASSERT because the following lines dereference the
// preview.
TEST_F(VatAndDianReports, VatListingPrintsItsDocumentsTotalsAndVatByRate)
{
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<TrptListadoIVA>(kFrom, kTo, SalesVatListing::Kind::General), QStringLiteral("x"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->FReportTitle, SalesVatListing::kTitle);
    test::expectGoldenFile(QStringLiteral("tests/sales_reports/expected/listado_iva.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(VatAndDianReports, WithholdingKindHeadsItsConceptsAndSummaryKindPrintsOnlyRates)
{
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<TrptListadoIVA>(kFrom, kTo, SalesVatListing::Kind::ReteIca), QStringLiteral("x"));
    ASSERT_NE(preview, nullptr);
    const std::string twin = test::printedTwinText(preview, kPrintedAt);
    EXPECT_NE(twin.find("ReteIca"), std::string::npos);
    // The VAT by rate block belongs to other kinds: the summary below must contain this same
    // heading, while the ReteIca listing must not.
    EXPECT_EQ(twin.find("IVA DEL"), std::string::npos);
    // Its own preview beside the other kind's.
    TfrmPreview* summary = GroupedReport::Run(
        std::make_unique<TrptListadoIVA>(kFrom, kTo, SalesVatListing::Kind::Resumen), QStringLiteral("x"), false);
    ASSERT_NE(summary, nullptr);
    const std::string rates = test::printedTwinText(summary, kPrintedAt);
    EXPECT_NE(rates.find("IVA DEL 19%"), std::string::npos);
    EXPECT_NE(rates.find("POR Devoluciones DE"), std::string::npos);
    // A customer's name would mean that document rows had slipped into the summary, which should
    // hold the rates alone.
    EXPECT_EQ(rates.find("CLIENTE UNO"), std::string::npos);
}

// Here M1 selects invoices of the period, so the whole voucher can be held against its expected
// file. The next test changes just this argument.
TEST_F(VatAndDianReports, DianVoucherPrintsInvoicesAndItsThreeSections)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TrptListadoDian>(kFrom, kTo, QStringLiteral("M1")), QStringLiteral("x"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->FReportTitle, DailyInvoicingVoucher::kTitle);
    test::expectGoldenFile(QStringLiteral("tests/sales_reports/expected/listado_dian.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

// The dates are the same as in the test above. The voucher comes out empty because no invoice
// answers to M9, not because the period has none.
TEST_F(VatAndDianReports, DianVoucherOfADayWithoutInvoicesSaysSoWithoutSections)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TrptListadoDian>(kFrom, kTo, QStringLiteral("M9")), QStringLiteral("x"));
    ASSERT_NE(preview, nullptr);
    const std::string twin = test::printedTwinText(preview, kPrintedAt);
    EXPECT_NE(twin.find("Documentos Emitidos: 0"), std::string::npos);
    EXPECT_EQ(twin.find("MEDIOS DE PAGO"), std::string::npos);
    EXPECT_EQ(twin.find("TOTALES POR DEPARTAMENTO"), std::string::npos);
    // The longer heading was just shown to be absent, so a match here must come from a totals line
    // of its own, which prints even with nothing issued.
    EXPECT_NE(twin.find("TOTALES"), std::string::npos);
}

} // namespace vat_and_dian_reports_test

namespace vat_and_dian_reports_test {

// Every other report of the window prints its text twin whole (the shared
// main checks that no column is cut) with the figures its rules gave.
TEST_F(VatAndDianReports, EveryListingPrintsItsTwinWithItsFigures)
{
    // An empty customer code selects all customers, which is why the totals expected below add up
    // several of them: 1.490,00 in orders is 1.090,00 of one customer and 400,00 of another.
    const CustomerDocumentListings::Selection all{kFrom, kTo, {}};
    SalesListings::PriceRequest prices;
    prices.month = QStringLiteral("03");
    // Sets the grouping and the closing date and leaves the rest of the request at its defaults,
    // so the four pending order cases differ by their grouping alone.
    const auto pending = [](PendingOrders::By by) {
        PendingOrders::Request r;
        r.by = by;
        r.periodEnd = kTo;
        return r;
    };
    using Listing = TrptDocumentosClientes::Listing;
    const struct
    {
        const char* name;
        // A factory rather than a finished report: Run takes ownership of what it is given, and
        // each report is built when its turn comes. The lambdas capture by reference, so the
        // selections above must outlive the loop.
        std::function<std::unique_ptr<GroupedReport>()> make;
        // Fragments looked for anywhere in the twin, in the printed form of the amounts, with a
        // point for thousands and a comma for decimals.
        std::vector<std::string> shows;
    } cases[] = {
        {"pedidos",
         [&] { return std::make_unique<TrptDocumentosClientes>(Listing::Orders, all); },
         {"000101", "TOTAL PEDIDO", "1.490,00"}},
        {"remisiones",
         [&] { return std::make_unique<TrptDocumentosClientes>(Listing::Remissions, all); },
         {"RM-01-000002", "F1-01-000001", "710,00"}},
        {"facturas",
         [&] { return std::make_unique<TrptDocumentosClientes>(Listing::Invoices, all); },
         {"TOTAL FACTURA", "1.344,90"}},
        {"devoluciones",
         [&] { return std::make_unique<TrptDocumentosClientes>(Listing::Returns, all); },
         {"TOTAL CONCEPTOS ADICIONALES", "-70,00", "238,00"}},
        {"pendientes",
         [&] { return std::make_unique<TrptDocumentosClientes>(Listing::PendingRemissions, all); },
         {"RM-01-000003", "60,00"}},
        {"por cliente",
         [&] { return std::make_unique<TrptPedidosPendientes>(pending(PendingOrders::By::Customer)); },
         {"Total Pedido", "Total Cliente", "700,00"}},
        {"por zona",
         [&] { return std::make_unique<TrptPedidosPendientes>(pending(PendingOrders::By::Zone)); },
         {"Total Zona", "700,00"}},
        {"por item",
         [&] { return std::make_unique<TrptPedidosPendientes>(pending(PendingOrders::By::Item)); },
         {"Total Item", "600,00"}},
        {"por vendedor",
         [&] { return std::make_unique<TrptPedidosPendientes>(pending(PendingOrders::By::Salesman)); },
         {"VENDEDOR DOS", "Total Vendedor"}},
        {"precios", [&] { return std::make_unique<TrptListaPrecios>(prices, kTo); }, {"Global", "125,00"}},
        {"sin movimiento", [&] { return std::make_unique<TrptArtSinMovimiento>(kFrom, kTo); }, {"D4", "280,00"}},
        {"contado",
         [&] { return std::make_unique<TrptListadoVtaContado>(QStringLiteral("110505"), kFrom, kTo); },
         {"F1-01-000001", "995,00"}},
        {"exportacion",
         [&] { return std::make_unique<TRptFactExp>(kFrom, kTo, QString()); },
         {"000002", "3.000,00", "900200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmPreview* preview = GroupedReport::Run(c.make(), QStringLiteral("x"), false);
        // ASSERT leaves the whole test, so a report without a preview also stops the cases after
        // it. A missing figure is only an EXPECT: the loop goes on and prints the full twin beside
        // it.
        ASSERT_NE(preview, nullptr) << told();
        const std::string twin = test::printedTwinText(preview, kPrintedAt);
        for (const std::string& shown : c.shows)
            EXPECT_NE(twin.find(shown), std::string::npos) << shown << "\n" << twin;
    }
}

// Amounts in the millions widen their columns and narrow the ones beside
// them; a document's number and date on its heading print whole all the
// same, on paper and on the draft printer alike.
TEST_F(VatAndDianReports, DocumentHeadingsKeepTheirNumberAndDateWholeBesideWideAmounts)
{
    gParams.ValueFormat = QStringLiteral("$###,##0.00");
    // Replaces the first character of the number and keeps the rest, so 000001 becomes 100001.
    // Header and lines must change alike, or the lines would no longer belong to their invoice.
    for (const char* table : {"TBLFACCB", "TBLFACIT"})
        dm.AdsLocal()->store()->execute(
            QStringLiteral("UPDATE %1 SET FNTEFAC = ?, PREFFAC = ?, CBTEFAC = ? || substr(CBTEFAC, 2)")
                .arg(QLatin1String(table)),
            {QStringLiteral("08"), QStringLiteral("12"), QStringLiteral("1")});
    // Their voucher headers with them: the listing shows posted invoices.
    dm.AdsLocal()->store()->execute(
        QStringLiteral("UPDATE TBLKONDC SET FNTEDCT = ?, PREFDCT = ?, CBTEDCT = ? || substr(CBTEDCT, 2)"),
        {QStringLiteral("08"), QStringLiteral("12"), QStringLiteral("1")});
    // The amounts agree with each other: 19% of 125,000,000 is 23,750,000. Without a WHERE clause
    // the update reaches all invoice lines, so each heading has wide amounts near it.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLFACIT SET VUVTFAC = ?, VTVTFAC = ?, VTIVFAC = ?"),
                                    {2500000.0, 125000000.0, 23750000.0});
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<TrptDocumentosClientes>(TrptDocumentosClientes::Listing::Invoices,
                                                 CustomerDocumentListings::Selection{kFrom, kTo, {}}),
        QStringLiteral("x"), false);
    ASSERT_NE(preview, nullptr) << told();
    const struct
    {
        const char* look;
        bool draft, condensed;
    } looks[] = {{"papel", false, false}, {"borrador", true, false}, {"condensada", true, true}};
    for (const auto& l : looks) {
        SCOPED_TRACE(l.look);
        ApplyDraftPrintMode(*preview->FQuickReport, l.draft, l.condensed);
        // The same preview serves the three looks, so its pages have to be generated again after
        // each change of mode before they are read.
        preview->generate();
        const QStringList texts = pageTexts(preview->pages());
        // The list is searched for an equal element, not for a fragment: a number or date that was
        // cut, or joined to other text, does not count as found.
        for (const char* whole : {"08-12-100001", "5/03/24", "08-12-100002", "10/03/24"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(whole))) << whole << "\n" << test::paperTexts(preview->pages());
        EXPECT_EQ(test::paperFaults(preview->pages()), QStringList());
    }
}

} // namespace vat_and_dian_reports_test
