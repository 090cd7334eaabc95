// The formulas report on paper and on its text twin: T made of 2 G (costed
// globally at 12.50) and 15 A (5 in warehouse 01) with a credit account row
// of 30 and a debit one of 10; U with one component and no account rows; V
// with account rows only, which prints nothing.
#include "inventory/items/TrptImpFormulados.h"

#include "inventory/InventoryFixture.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "support/PrintedPageChecks.h"

namespace formulas_report_test {

using namespace zav;

namespace {

class FormulasReportTest : public test::InventoryFixture
{
protected:
    FormulasReportTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "UDALMIN"},
               {{"A", "HARINA", "D", false, "KG"},
                {"G", "LEVADURA", "D", true, "GR"},
                {"T", "TORTA", "D", false, "UN"},
                {"U", "PAN", "D", false, "UN"},
                {"V", "VARIOS", "D", false, "UN"}});
        insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "VUCS03"}, {{"143501", "G", 12.5}, {"143501", "A", 99.0}});
        insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "VUCOSTO03"}, {{"A", "01", 5.0}});
        insert("TBLINVFM", {"CDGOINV", "CDGFINV", "CANFMIN", "CDGOCTA", "DBCRMIN"},
               {{"T", "G", 2.0, "", ""},
                {"T", "A", 15.0, "", ""},
                {"T", "", 30.0, "613505", "C"},
                {"T", "", 10.0, "530535", "D"},
                {"U", "G", 1.0, "", ""},
                {"V", "", 1.0, "613505", "C"}});
    }
};

TEST_F(FormulasReportTest, PaperAndTwinPrintTheSameFigures)
{
    struct Case
    {
        const char* warehouse;
        QStringList printed, absent;
    };
    const Case cases[] = {
        // Without a warehouse A costs nothing: 25 of costs, 5 in general.
        {"",
         {"FORMULA:", "T", "TORTA", "$12,50", "$25,00", "TOTAL COSTOS: ", "TOTAL CUENTAS: ", "$20,00",
          "TOTAL GENERAL: ", "$5", "CODIGO", "NOMBRE CUENTA", "VALOR", "DB/CR", "COSTO DE VENTAS", "U"},
         {"VARIOS"}},
        {"01", {"$100,00", "$75,00", "$80", "$20,00"}, {"VARIOS"}},
    };
    for (const Case& c : cases) {
        TfrmPreview* preview =
            PrintFormulas(dm.AdsLocal(), FormulaItemRange{{}, "T", "V"}, QString::fromLatin1(c.warehouse));
        ASSERT_NE(preview, nullptr) << told();
        const QStringList paper = pageTexts(preview->pages());
        EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
            << test::paperFaults(preview->pages()).join(u'\n').toStdString();
        auto* report = preview->findChild<TrptImpFormulados*>();
        ASSERT_NE(report, nullptr);
        const QString twin = report->Rpt_Texto().render().pages().isEmpty()
                                 ? QString()
                                 : report->Rpt_Texto().render().page(0).join(u'\n');
        for (const QString& text : c.printed) {
            EXPECT_TRUE(paper.contains(text)) << c.warehouse << ": " << text.toStdString() << "\n"
                                              << paper.join(u'|').toStdString();
            // The twin formats the general total in the value format.
            const QString inTwin = text == QStringLiteral("$5")    ? QStringLiteral("$5,00")
                                   : text == QStringLiteral("$80") ? QStringLiteral("$80,00")
                                                                   : text;
            EXPECT_TRUE(twin.contains(inTwin.trimmed())) << c.warehouse << ": " << inTwin.toStdString() << "\n"
                                                         << twin.toStdString();
        }
        for (const QString& text : c.absent) {
            EXPECT_FALSE(paper.contains(text)) << text.toStdString();
            EXPECT_FALSE(twin.contains(text)) << text.toStdString();
        }
        // U has no account rows: one account heading and one pair of account
        // totals, T's.
        EXPECT_EQ(paper.count(QStringLiteral("NOMBRE CUENTA")), 1);
        EXPECT_EQ(paper.count(QStringLiteral("TOTAL CUENTAS: ")), 1);
        EXPECT_EQ(paper.count(QStringLiteral("TOTAL COSTOS: ")), 2);
        EXPECT_EQ(twin.count(QStringLiteral("NOMBRE CUENTA")), 1);
        EXPECT_EQ(twin.count(QStringLiteral("TOTAL COSTOS:")), 2);
        delete preview;
    }
    // An item without components has nothing to print.
    EXPECT_EQ(PrintFormulas(dm.AdsLocal(), FormulaItemRange{"V", {}, {}}, {}), nullptr);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("No hay información para imprimir")));
}

} // namespace

} // namespace formulas_report_test
