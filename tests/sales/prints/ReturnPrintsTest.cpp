// The customer sales return print on a stored return: its blocks on the
// paper with the lines' own sums under "Sub-Total" and the header's balance
// under "TOTAL" and "SALDO A FAVOR", the concepts, the words, a second
// request bringing the open preview forward, and the text twin's bytes.
#include "sales/prints/TrptDevolucion.h"

#include "sales/SalesFixture.h"
#include "sales/rules/ReturnPrintData.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include "frame/prints/TfrmPreview.h"

namespace return_prints_test {

using namespace zav;

namespace {

// Seeds two stored returns for the tests: 100003 with an invoice, an order, a discount, VAT, a
// note and a freight concept, and 100004 with none of these. The expected texts are worked out
// from these rows, so a changed amount has to be followed through to the list of texts and the
// golden file.
class ReturnPrintsTest : public test::SalesFixture
{
protected:
    ReturnPrintsTest()
    {
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "DIR2MCL"},
               {{"C001", "FERRETERIA CENTRAL LTDA", "CRA 50 # 10-20", "LOCAL 3"}});
        // SUBTOTAL carries the freight concept (+100) besides the lines' 1,350.
        insert("TBLDEVCB", {"FUENTE", "PREFIJO", "CBNTE", "CDGOCLI", "FACTURA", "PEDIDO", "FECHA", "CDGORPV", "ZONA",
                            "SUBTOTAL", "VTDSDEV", "VTIVDEV", "NOTAS"},
               {{"DV", "00", "100003", "C001", "FV03100012", "100007", QDate(2024, 3, 20), "01", "02", 1450.0, 50.0,
                 247.0, "Empaque roto"},
                {"DV", "00", "100004", "C001", "", "", QDate(2024, 3, 21), "01", "02", 250.0, 0.0, 0.0, ""}});
        // For 100003 the lines give 1,100 + 250 = 1,350, less 50 is 1,300, plus 247 of VAT (19 %)
        // and 100 of freight is 1,647. The header reaches the same balance by 1,450 - 50 + 247.
        insert("TBLDEVIT", {"FUENTE", "PREFIJO", "CBNTE", "CDGOINV", "DESCDEV", "REFERENCIA", "CANTIDAD", "VUVTDEV",
                            "VTVTDEV", "VTDSDEV"},
               {{"DV", "00", "100003", "TOR-001", "TORNILLO HEXAGONAL 1/2", "HX-12", 10.0, 110.0, 1100.0, 50.0},
                {"DV", "00", "100003", "TUE-002", "TUERCA DE SEGURIDAD", "TS-2", 1.0, 250.0, 250.0, 0.0},
                {"DV", "00", "100004", "TUE-002", "TUERCA DE SEGURIDAD", "TS-2", 1.0, 250.0, 250.0, 0.0}});
        // The printed word "FLETES" comes from this row; the concept stored with the return holds
        // just the code and the value.
        insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP"}, {{"FL", "F", "FLETES"}});
        insert("TBLDEVAD", {"FUENTE", "PREFIJO", "CBNTE", "CDGOCON", "VALOR"}, {{"DV", "00", "100003", "FL", 100.0}});
    }
};

} // namespace

TEST_F(ReturnPrintsTest, ThePrintShowsTheReturnAndComesForwardWhenAskedAgain)
{
    TfrmPreview* preview = TrptDevolucion::Print(QStringLiteral("DV"), QStringLiteral("00"), QStringLiteral("100003"));
    // An assertion, because everything below dereferences the preview.
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, TrptDevolucion::Title());
    const QStringList faults = test::paperFaults(preview->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The list's contains() compares whole texts, so each expected entry must match one printed
    // text exactly, the blanks around "Datos Cliente" included.
    const QStringList shown = pageTexts(preview->pages());
    for (const char* expected :
         {"ENTRADA POR DEVOLUCION RECIBIDA DE CLIENTES No.", "DV-00-100003", " Datos Cliente ",
          "C001 FERRETERIA CENTRAL LTDA", "Factura No.", "FV03100012", "Fecha Factura :", "20/03/2024", "100007",
          "Valor en venta de los siguientes articulos :", "TORNILLO HEXAGONAL 1/2", "FLETES", "$100,00",
          "$1.350,00", "$50,00", "$1.300,00", "$247,00", "SALDO A FAVOR", "$1.647,00", "Empaque roto",
          "FIRMA ACEPTACION"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.join(u'|').toStdString();
    // The title names the preview only.
    EXPECT_FALSE(shown.contains(TrptDevolucion::Title()));
    // The amount in words is searched in the joined texts, so it is found even when the paper
    // breaks it at a blank into several texts.
    EXPECT_TRUE(shown.join(u' ').contains(QStringLiteral("SON: MIL SEISCIENTOS CUARENTA Y SIETE")))
        << shown.join(u'|').toStdString();
    // A fixed print moment keeps the twin's bytes independent of the clock.
    test::expectGoldenFile(QStringLiteral("tests/sales/prints/expected/devolucion_clientes.txt"),
                           test::printedTwinText(preview, QDateTime(QDate(2024, 3, 20), QTime(9, 30))));

    // Asked again, even for another return: the open preview comes forward.
    const int open = int(previewsTitled(TrptDevolucion::Title()).size());
    // The count is compared with the one taken just before, so a second window would raise it by
    // one and fail.
    TrptDevolucion::Print(QStringLiteral("DV"), QStringLiteral("00"), QStringLiteral("100004"));
    EXPECT_EQ(int(previewsTitled(TrptDevolucion::Title()).size()), open);
    preview->close();
}

TEST_F(ReturnPrintsTest, AReturnWithoutInvoiceOrConceptsPrintsThemEmpty)
{
    // Loads the report directly, without a preview, so that single labels can be read by their
    // names.
    TrptDevolucion report(dm.AdsLocal());
    ASSERT_TRUE(report.LoadReturn(QStringLiteral("DV"), QStringLiteral("00"), QStringLiteral("100004")));
    EXPECT_EQ(report.Shown(QStringLiteral("qrlFactura")), QString());
    // Without concepts, discount or VAT nothing separates the total from the balance: both are the
    // line's 250.
    EXPECT_EQ(report.Shown(QStringLiteral("qrlSaldo")), report.Shown(QStringLiteral("qrlTotal")));
    const std::optional<ReturnPrint::Return> r =
        ReturnPrint::Load(*dm.AdsLocal(), QStringLiteral("DV"), QStringLiteral("00"), QStringLiteral("100004"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->concepts.isEmpty());
    // No return 100099 was inserted: loading an unknown number answers false.
    EXPECT_FALSE(report.LoadReturn(QStringLiteral("DV"), QStringLiteral("00"), QStringLiteral("100099")));
}

} // namespace return_prints_test
