// The transport guide window under a seeded random walk of keys: whatever
// is typed, pressed and answered, the guides' numbers stay in step with
// their counter and the books stay whole (support/KeyWalk.h). A short walk
// on a fixed seed; ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one.
#include "frame/forms/LineDocumentForm.h"
#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"
#include "support/KeyWalk.h"

namespace guide_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20240309;

class GuideKeyWalkTest : public test::SalesFixture
{
protected:
    GuideKeyWalkTest()
    {
        RegisterSalesReportWindows();
        gParams.PurchaseOrdersNumbering = 1;
        insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"},
               {{"800111222", "TRANSPORTES RAPIDOS", "T"}, {"800555666", "CARGA LIBRE", "T"}});
        // The first carrier's guide is open with a dispatch on it, the
        // second carrier's dispatch waits for a guide: a new guide for the
        // first is refused until its guide is closed (the button, with the
        // guide in edit) or deleted (its dispatch freed).
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"99", 13, 1.0}});
        insert("TBLGUIACB", {"CBTEGUIA", "TRANSP", "CERRADO"}, {{"100001", "800111222", "N"}});
        insert("TBLDESPCB", {"DESPACHO", "GUIA", "CDGOTRP", "BULTOS", "PESO", "FLETE"},
               {{"100001", "100001", "800111222", 3.0, 40.0, 12000.0},
                {"100002", "", "800555666", 2.0, 10.0, 5000.0}});
        books.addNumberedTable(QStringLiteral("TBLGUIACB"), QStringLiteral("CBTEGUIA"), QStringLiteral("99"));
        books.addCheck([this](QStringList& out) { checkGuides(out); });
    }

    // A dispatch names no guide there is not; a closed guide carries the
    // totals of its dispatches.
    void checkGuides(QStringList& out)
    {
        const int orphans = count(QStringLiteral(
            "SELECT COUNT(*) FROM TBLDESPCB d WHERE TRIM(COALESCE(GUIA, '')) <> '' AND "
            "NOT EXISTS (SELECT 1 FROM TBLGUIACB g WHERE TRIM(g.CBTEGUIA) = TRIM(d.GUIA))"));
        if (orphans > 0)
            out << QStringLiteral("dispatches on a guide there is not: %1").arg(orphans);
        const int totals = count(QStringLiteral(
            "SELECT COUNT(*) FROM TBLGUIACB g WHERE g.CERRADO = 'S' AND EXISTS (SELECT 1 FROM (SELECT "
            "COALESCE(SUM(BULTOS), 0) B, COALESCE(SUM(PESO), 0) P, COALESCE(SUM(FLETE), 0) F FROM TBLDESPCB d WHERE "
            "TRIM(d.GUIA) = TRIM(g.CBTEGUIA)) t WHERE ABS(t.B - COALESCE(g.TOTALCAJ, 0)) > 0.001 OR "
            "ABS(t.P - COALESCE(g.TOTALPES, 0)) > 0.001 OR ABS(t.F - COALESCE(g.VLRTOTAL, 0)) > 0.001)"));
        if (totals > 0)
            out << QStringLiteral("closed guides whose totals are not their dispatches': %1").arg(totals);
    }
    KeyWalk::Window walked()
    {
        KeyWalk::Window walk;
        walk.name = QStringLiteral("TfmGuia");
        walk.open = [this]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>("TfmGuia", [this] { return told(); });
        };
        walk.values = {{QStringLiteral("TRANSP"), {QStringLiteral("800111"), QStringLiteral("800555")}},
                       {QStringLiteral("DETALLE"), {QStringLiteral("RUTA NORTE")}},
                       {QStringLiteral("edtFlete"), {QStringLiteral("10000"), QStringLiteral("0")}},
                       {QStringLiteral("edtConcepto"), {QStringLiteral("ACUERDO")}}};
        // "Cerrar Guia" is a button no key reaches.
        walk.buttons << QStringLiteral("BitBtn1");
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(GuideKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked());
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", "TfmGuia", walk.summary().toUtf8().constData());
}

TEST_F(GuideKeyWalkTest, KeepsTheGuidesInStepWithTheirCounterUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps)), "");
    // Whatever the walk did, a carrier never has two open guides.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT TRANSP FROM TBLGUIACB WHERE CERRADO = 'N' "
                                   "GROUP BY TRANSP HAVING COUNT(*) > 1) X")),
              0);
    std::printf("TfmGuia: %s; guides %s\n", walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) || ', closed ' || COALESCE(SUM(CASE WHEN CERRADO = 'S' THEN 1 ELSE 0 END), 0) || ', dispatches on "
                                   "a guide ' || (SELECT COUNT(*) FROM TBLDESPCB WHERE GUIA <> '') FROM TBLGUIACB"))
                    .c_str());
}

} // namespace guide_key_walk_test
