// The standard remission print on a stored remission: its blocks on the
// paper with the weight under "Peso Rem:", the amount in words with its
// currency and cents filled to its width, the dispatch conditions by the
// delivery chosen, and a second print bringing the open preview forward.
#include "sales/prints/TrptRemisionMnv.h"
#include "sales/prints/TrptRemisionStd.h"

#include "sales/SalesFixture.h"
#include "sales/rules/RemissionPrintData.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include "frame/prints/TfrmPreview.h"

namespace remission_prints_test {

using namespace zav;

namespace {

// Stores two contrasting remissions: 000045 is delivered out of town with weight, carrier and
// order, while 000046 is collected by the customer and has nearly all its optional fields empty.
class RemissionPrintsTest : public test::SalesFixture
{
protected:
    RemissionPrintsTest()
    {
        // The standard layout prints these two company lines, so they need known values before a
        // report is made.
        gParams.CompanyAddress1 = QStringLiteral("CALLE 10 # 20-30");
        gParams.CompanyAddress2 = QStringLiteral("MEDELLIN - COLOMBIA");
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "DIR2MCL"},
               {{"C001", "FERRETERIA CENTRAL LTDA", "CRA 50 # 10-20", "LOCAL 3"}});
        // Remission 000045 totals 1,100 - 50.50 + 200 = 1,249.50, chosen with cents so that the
        // words need their "CON 50/100". Its CTFLPDC of "7777" is easy to tell from the weight of
        // 37.25 should the two be mixed up.
        insert("TBLREMCB", {"FUENTE",    "PREFIJO", "CBNTE",   "CDGOCLI", "PEDIPDC", "FECHA",    "FLLEREM",  "CDGORPV",
                            "ZONA",      "NORDCLI", "NOMBDSP", "DIR1DSP", "CTFLPDC", "DELIVERY", "DISPATCH", "FREIGHT",
                            "INSURANCE", "SUBTREM", "VTDSREM", "VTIVREM", "PESO",    "NOTAS",    "CTY1DSP",  "CDGOTRP"},
               {{"RM",
                 "00",
                 "000045",
                 "C001",
                 "100007",
                 QDate(2024, 3, 15),
                 QDate(2024, 3, 16),
                 "01",
                 "02",
                 "OC-4512",
                 "BODEGA ITAGUI",
                 "CALLE 30 # 65-10",
                 "7777",
                 "1",
                 "1",
                 "1",
                 "1",
                 1100.0,
                 50.5,
                 200.0,
                 37.25,
                 "Entregar en la mañana",
                 "ITAGUI",
                 "T01"},
                {"RM",    "00", "000046", "C001", "",  QDate(2024, 3, 18),
                 QDate(), "01", "02",     "",     "",  "",
                 "0",     "0",  "0",      "2",    "3", 1250.0,
                 0.0,     0.0,  0.0,      "",     "",  ""}});
        // The remission holds just the code "T01"; the stationery layout must look up the name
        // here.
        insert("TBLTRASP", {"CODITRA", "NOMBTRA"}, {{"T01", "TRANSPORTES RAPIDOS"}});
        insert("TBLREMIT",
               {"FUENTE", "PREFIJO", "CBNTE", "CDGOINV", "DESCREM", "REFEREM", "CANSREM", "VUVTREM", "VTVTREM"},
               {{"RM", "00", "000045", "TOR-001", "TORNILLO HEXAGONAL 1/2", "HX-12", 10.0, 110.0, 1100.0},
                {"RM", "00", "000046", "TUE-002", "TUERCA DE SEGURIDAD", "TS-2", 5.0, 250.0, 1250.0}});
    }
};

} // namespace

// Needs no fixture, as the words are worked out from the amount and the currency name alone.
TEST(RemissionPrintTexts, TheWordsCarryTheCurrencyAndTheCutCentsFilledToTheirWidth)
{
    const QString words = RemissionPrint::TotalInWords(1250.5, QStringLiteral("Pesos"));
    // The text is filled up with stars to a constant width, so its length is the same whatever the
    // amount.
    EXPECT_EQ(words.size(), RemissionPrint::kWordsWidth);
    // The words are the converter's own (its "UN  MIL" included).
    EXPECT_TRUE(words.startsWith(QStringLiteral("SON: "))) << words.toStdString();
    // For 1,250.50 the cents follow the currency as "CON 50/100", and the star directly after them
    // shows that the filling starts without a space.
    EXPECT_TRUE(words.contains(QStringLiteral(" MIL DOSCIENTOS CINCUENTA PESOS CON 50/100*"))) << words.toStdString();
    EXPECT_TRUE(words.endsWith(QStringLiteral("****")));
    const QString whole = RemissionPrint::TotalInWords(1250, QStringLiteral("Pesos"));
    EXPECT_TRUE(whole.contains(QStringLiteral(" MIL DOSCIENTOS CINCUENTA PESOS*"))) << whole.toStdString();
    // A whole amount drops the cents altogether instead of saying "CON 00/100".
    EXPECT_FALSE(whole.contains(QStringLiteral("CON "))) << whole.toStdString();
    // The cents are cut, never rounded.
    EXPECT_TRUE(RemissionPrint::TotalInWords(10.999, QStringLiteral("Pesos")).contains(QStringLiteral("CON 99/100")));
}

// Walks through the codes for delivery, dispatch, freight and insurance. Delivery decides first:
// with "0" the customer collects and the other costs are left out; with "1" freight and insurance
// are added to the sentence.
TEST(RemissionPrintTexts, DispatchConditionsFollowTheDelivery)
{
    RemissionPrint::Remission r;
    // The first two rows carry freight and insurance codes that must leave no trace in the text.
    // The last row has insurance "9", which has no wording of its own, so the sentence ends after
    // the freight.
    const struct
    {
        const char *delivery, *dispatch, *freight, *insurance, *expected;
    } cases[] = {
        {"0", "0", "2", "3", "El Cliente recoge localmente"},
        {"0", "1", "1", "1", "El Cliente recoge fuera de la ciudad"},
        {"1", "0", "0", "0", "Despachar al cliente localmente fletes COD Transp. y seguros por cuenta del cliente"},
        {"1", "1", "2", "9", "Despachar al cliente fuera de la ciudad fletes Pre-pagado a su cuenta"},
    };
    // One remission is reused for all rows, so all four codes are set in each pass and none is
    // left from the row before.
    for (const auto& c : cases) {
        r.delivery = QString::fromLatin1(c.delivery);
        r.dispatch = QString::fromLatin1(c.dispatch);
        r.freight = QString::fromLatin1(c.freight);
        r.insurance = QString::fromLatin1(c.insurance);
        EXPECT_EQ(RemissionPrint::DispatchConditions(r), QString::fromLatin1(c.expected)) << c.delivery << c.freight;
    }
}

TEST_F(RemissionPrintsTest, TheStandardPrintShowsTheRemissionWithItsWeightAndComesForwardWhenAskedAgain)
{
    // The preview returned here stays open for the rest of the test, which is what the second
    // print further down relies on.
    TfrmPreview* preview = TrptRemisionStd::Print(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000045"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, TrptRemisionStd::Title());
    const QStringList faults = test::paperFaults(preview->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QStringList shown = pageTexts(preview->pages());
    // The pieces are compared whole, so the leading blanks of " El Cliente" and "  Despachar a:"
    // count. The dispatch sentence comes from the four codes of "1" in the stored row.
    for (const char* expected :
         {"REMISION A CLIENTES", "Remisión de Productos a Clientes No.", "RM-00-000045", " El Cliente",
          "C001 FERRETERIA CENTRAL LTDA", "  Despachar a:", "BODEGA ITAGUI", "Peso Rem:", "37,25", "OC-4512",
          "CALLE 10 # 20-30", "MEDELLIN - COLOMBIA", "TORNILLO HEXAGONAL 1/2", "$1.100,00", "$50,50", "$200,00",
          "$1.249,50", "Entregar en la mañana",
          "Despachar al cliente fuera de la ciudad fletes Pre-pagado / Factura transportador a nuestro riesgo"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.join(u'|').toStdString();
    // The carrier's account is not the weight.
    EXPECT_FALSE(shown.contains(QStringLiteral("7777"))) << shown.join(u'|').toStdString();
    // Looked for in the joined texts because the words may break between two pieces at a space.
    // The total of 1,249.50 gives "CUARENTA Y NUEVE" and 50 hundredths.
    EXPECT_TRUE(shown.join(u' ').contains(QString::fromUtf8("MIL DOSCIENTOS CUARENTA Y NUEVE PESOS CON 50/100")))
        << shown.join(u'|').toStdString();

    // Asked again, even for another remission: the open preview comes
    // forward and nothing new is made.
    const int open = int(previewsTitled(TrptRemisionStd::Title()).size());
    TrptRemisionStd::Print(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000046"));
    // Compared with the count taken just before the second call, so the check is about that call
    // alone.
    EXPECT_EQ(int(previewsTitled(TrptRemisionStd::Title()).size()), open);
    preview->close();
}

// Loads the report without a preview and reads single labels by name, which reaches texts that
// depend on the delivery code.
TEST_F(RemissionPrintsTest, ACollectedRemissionPrintsOnlyWhoCollectsAndWhere)
{
    TrptRemisionStd report(dm.AdsLocal());
    ASSERT_TRUE(report.LoadRemission(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000046")));
    // Delivery "0" and dispatch "0" give the local pick-up sentence, and the stored freight "2"
    // and insurance "3" do not appear in it.
    EXPECT_EQ(report.Shown(QStringLiteral("qrlCondDesp")), QStringLiteral("El Cliente recoge localmente"));
    // A weight of zero is printed as a number and not left blank.
    EXPECT_EQ(report.Shown(QStringLiteral("qrlPeso")), QStringLiteral("0,00"));
    // A number that is not stored is reported by the return value, not by an empty report.
    EXPECT_FALSE(report.LoadRemission(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000099")));
}

TEST_F(RemissionPrintsTest, TheStationeryLayoutFillsItsBoxesAndItsTwinPrintsTheSameValues)
{
    TfrmPreview* preview = TrptRemisionMnv::Print(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000045"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, TrptRemisionMnv::Title());
    // Half a letter sheet, 8.5 by 5.5 inches.
    EXPECT_EQ(preview->pages().pageSetup().pageSizeMm(), QSizeF(215.9, 139.7));
    const QStringList shown = pageTexts(preview->pages());
    // "ITAGUI" has to be a piece of its own, the city of the delivery, and would not be satisfied
    // by "BODEGA ITAGUI". The weight shares one piece with its label, including the two blanks
    // between them.
    for (const char* expected :
         {"RM-00-000045", "FERRETERIA CENTRAL LTDA", "CRA 50 # 10-20", "15/03/2024", "100007", "ITAGUI",
          "TRANSPORTES RAPIDOS", "TOR-001", "10,00", "TORNILLO HEXAGONAL 1/2", "Entregar en la mañana", "peso:  37,25"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.join(u'|').toStdString();
    // The twin is compared in full with a fixed print time, so it gives the same text on any day.
    test::expectGoldenFile(QStringLiteral("tests/sales/prints/expected/remision_zeravid.txt"),
                           test::printedTwinText(preview, QDateTime(QDate(2024, 3, 20), QTime(9, 30))));
    // With a preview of this layout open, asking for another remission returns nullptr and leaves
    // the first one in place; the count below confirms that it is still there.
    EXPECT_EQ(TrptRemisionMnv::Print(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000046")), nullptr);
    EXPECT_EQ(previewsTitled(TrptRemisionMnv::Title()).size(), 1);
    preview->close();
}

} // namespace remission_prints_test
