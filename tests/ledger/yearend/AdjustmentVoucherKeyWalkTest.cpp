// The inflation-adjustment vouchers' window under a seeded random walk of
// keys, on a year with a monthly accounts adjustment run in the session's
// month: whatever is browsed, printed and deleted (a voucher undoes its run,
// a line undoes itself), the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h): the histories moved by what the stored lines
// post, the voucher's totals its lines', its run's control record there
// exactly while its voucher is. A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one.
#include "frame/data/TdmGlobal.h"
#include "frame/forms/LineDocumentForm.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/LedgerWindows.h"
#include "ledger/rules/InventoryVoucherFixture.h"
#include "support/KeyWalk.h"
#include "support/MdiWindows.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>

namespace zav::test::adjustment_voucher_key_walk_test {
namespace {

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20060331;

class AdjustmentVoucherKeyWalkTest : public InventoryVoucherFixture
{
protected:
    AdjustmentVoucherKeyWalkTest()
    {
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(global.path());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
        gParams.OptionLevel = QLatin1Char('0');
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gAdjustmentFolder = yearFolder;
        RegisterLedgerWindows();
        EXPECT_TRUE(GenerateAdjustment(companyYear, global.connection(), monthly()).done) << told();
        books.addCheck([this](QStringList& out) { checkRuns(out); });
        m_area = ShowMainWithMdiArea(m_main, QSize(1200, 900));
    }
    ~AdjustmentVoucherKeyWalkTest() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        CloseTestWindows(m_area);
        gAdjustmentFolder.clear();
        SetMainMdiArea(nullptr);
    }

    std::string told() const { return dialogs.texts().join(QLatin1Char('|')).toStdString(); }

    // A run's control record stays exactly while its voucher does: a
    // voucher deleted gives its period back to be adjusted again.
    void checkRuns(QStringList& out)
    {
        const int vouchers =
            companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'AI'"), {});
        const int runs = controlRecords();
        if ((vouchers > 0) != (runs > 0))
            out << QStringLiteral("%1 adjustment vouchers stored with %2 run control records").arg(vouchers).arg(runs);
    }

    KeyWalk::Window walked()
    {
        KeyWalk::Window walk;
        walk.name = QStringLiteral("TfmHistAjusteInf");
        walk.open = [this]() -> LineDocumentForm* {
            return OpenFromMenu<LineDocumentForm>("TfmHistAjusteInf", [this] { return told(); });
        };
        walk.values = {{QStringLiteral("DESCDCT"), {QStringLiteral("AJUSTE")}},
                       {QStringLiteral("CDGOCTA"), {QStringLiteral("1105"), QStringLiteral("1435")}}};
        return walk;
    }

    TdmGlobal dm;
    LedgerInvariants books{*companyYear.store(), QStringLiteral("03")};
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(AdjustmentVoucherKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked());
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", "TfmHistAjusteInf", walk.summary().toUtf8().constData());
}

TEST_F(AdjustmentVoucherKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("TfmHistAjusteInf: %s; run control records %d\n", walk.summary().toUtf8().constData(),
                controlRecords());
}

} // namespace zav::test::adjustment_voucher_key_walk_test
