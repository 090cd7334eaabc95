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
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"99", 13, 0.0}});
        insert("TBLDESPCB", {"DESPACHO", "GUIA", "CDGOTRP", "BULTOS", "PESO", "FLETE"},
               {{"100001", "", "800111222", 3.0, 40.0, 12000.0}});
        books.addNumberedTable(QStringLiteral("TBLGUIACB"), QStringLiteral("CBTEGUIA"), QStringLiteral("99"));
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
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

TEST_F(GuideKeyWalkTest, KeepsTheGuidesInStepWithTheirCounterUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps)), "");
    // Whatever the walk did, a carrier never has two open guides.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT TRANSP FROM TBLGUIACB WHERE CERRADO = 'N' "
                                   "GROUP BY TRANSP HAVING COUNT(*) > 1) X")),
              0);
    std::printf("TfmGuia: %s\n", walk.summary().toUtf8().constData());
}

} // namespace guide_key_walk_test
