// The closing voucher's window on a closed year, in the closing period
// where its command is, under a seeded random walk of keys: whatever is
// typed, pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h): the closing columns of the histories move by
// what the stored lines post (nothing once the closing is reverted), the
// months never, and the year is closed exactly while its closing lines are
// there. Reopened after a reversal, the window finds the year closed
// again, as the menu command leaves it. A short walk on a fixed
// seed; ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one.
#include "support/VoucherFixture.h"

#include "frame/forms/LineDocumentForm.h"
#include "ledger/LedgerWindows.h"
#include "ledger/rules/YearClosing.h"
#include "support/KeyWalk.h"
#include "support/MdiWindows.h"

#include <QMainWindow>
#include <QSqlQuery>
#include <cmath>

namespace zav::test::closing_voucher_key_walk_test {
namespace {

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20061231;
const QString kClosingLines = QStringLiteral("l.FNTEMVK = '55'");

class ClosingVoucherKeyWalkTest : public VoucherFixture
{
protected:
    ClosingVoucherKeyWalkTest()
    {
        RegisterLedgerWindows();
        add("TBLKONCB",
            {{"CDGOCTA", "4135"}, {"NOMBCTA", "VENTAS"}, {"TIPOCTA", "D"}, {"CIERCTA", "5905"}, {"IFSECTA", "0"}});
        add("TBLKONCB", {{"CDGOCTA", "5905"}, {"NOMBCTA", "GANANCIAS Y PERDIDAS"}, {"TIPOCTA", "D"}, {"IFSECTA", "0"}});
        add("TBLKONHI", {{"CDGOCTA", "4135"}, {"SALDO", -5000.0}, {"CLOSE", -5000.0}});
        closeYear();
        gParams.Month = QStringLiteral("13");
        gParams.PeriodStart = gParams.PeriodEnd = gParams.CutOffDate = QDate(2006, 12, 31);
        books.addCheck([this](QStringList& out) { checkClosing(out); });
        m_area = ShowMainWithMdiArea(m_main, QSize(1200, 900));
    }
    ~ClosingVoucherKeyWalkTest() override { CloseTestWindows(m_area); }

    // The closing run, as the menu command runs it on an open year.
    void closeYear()
    {
        YearClosing::ClosingRun run;
        run.year = dm.AdsLocal();
        run.global = dm.AdsGlobal();
        run.companyCode = gParams.CompanyCode;
        run.fiscalYear = 2006;
        run.userName = gParams.UserName;
        EXPECT_TRUE(YearClosing::RunYearClosing(run).done);
        gParams.YearClosed = true;
    }

    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    QSqlQuery query(const QString& sql) { return dm.AdsLocal()->store()->execute(sql); }

    // Every ledger history carries its year-end balance with its closing
    // columns into its closing balance; the year is closed while its
    // closing lines are there and open once they are gone.
    void checkClosing(QStringList& out)
    {
        QSqlQuery lines =
            query(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR l WHERE ") + kClosingLines);
        const int closingLines = lines.next() ? lines.value(0).toInt() : 0;
        for (const char* table : {"TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI", "TBLCLIHI", "TBLPRVHI"}) {
            QSqlQuery rows = query(QStringLiteral("SELECT CDGOCTA, SALDO, MDBCLOSE, MCRCLOSE, CLOSE FROM ") +
                                   QLatin1String(table));
            while (rows.next()) {
                const double close =
                    rows.value(1).toDouble() + rows.value(2).toDouble() - rows.value(3).toDouble();
                if (std::abs(rows.value(4).toDouble() - close) > 0.005)
                    out << QStringLiteral("%1 %2 closes at %3 where its balance and closing columns make %4")
                               .arg(QLatin1String(table), rows.value(0).toString().trimmed())
                               .arg(rows.value(4).toDouble(), 0, 'f', 2)
                               .arg(close, 0, 'f', 2);
            }
        }
        const QVariantList flag =
            column(QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = '000001' AND YEAR = 2006"));
        const bool closed = !flag.isEmpty() && flag.first().toBool();
        if (closed != (closingLines > 0) || gParams.YearClosed != closed)
            out << QStringLiteral("the year is %1 (the session takes it %2) with %3 closing lines stored")
                       .arg(closed ? QStringLiteral("closed") : QStringLiteral("open"),
                            gParams.YearClosed ? QStringLiteral("closed") : QStringLiteral("open"))
                       .arg(closingLines);
    }

    KeyWalk::Window walked()
    {
        KeyWalk::Window walk;
        walk.name = QStringLiteral("TfmNotaAsientoCie");
        // Once the walk has reverted the closing, the window opens again on
        // a closing run anew, as the menu command does on an open year.
        walk.open = [this]() -> LineDocumentForm* {
            if (!gParams.YearClosed)
                closeYear();
            return OpenFromMenu<LineDocumentForm>("TfmNotaAsientoCie", [this] { return told(); });
        };
        walk.values = {{QStringLiteral("DESCDCT"), {QStringLiteral("CIERRE")}},
                       {QStringLiteral("CDGOCTA"), {QStringLiteral("4135"), QStringLiteral("5905")}}};
        return walk;
    }

    LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("13")};
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(ClosingVoucherKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked());
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", "TfmNotaAsientoCie", walk.summary().toUtf8().constData());
}

TEST_F(ClosingVoucherKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("TfmNotaAsientoCie: %s; year %s\n", walk.summary().toUtf8().constData(),
                gParams.YearClosed ? "closed" : "open");
}

// The faults walks found, each as the walk that found it, each on a closing
// of its own.
class ClosingVoucherReplayTest : public ClosingVoucherKeyWalkTest,
                                 public ::testing::WithParamInterface<Fault<const char*>>
{
};

const Fault<const char*> kReplays[] = {
    // A line typed into the closing voucher was stored and posted: 4135's
    // history moved -5,000 where its lines post +1,000.
    {"ALineTypedIntoTheClosingVoucher", "TfmNotaAsientoCie", nullptr, 12, 47},
    // A second voucher of the closing source was typed in, and a line of 3
    // under it: 5905's history moved -5,000 where its lines post -3.
    {"ALineTypedIntoANewVoucherOfTheClosingSource", "TfmNotaAsientoCie", nullptr, 11, 832},
};

TEST_P(ClosingVoucherReplayTest, KeepsTheBooksWhole)
{
    KeyWalk walk(books, walked());
    EXPECT_EQ(walk.again(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Walks, ClosingVoucherReplayTest, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Fault<const char*>>& info) {
                             return std::string(info.param.what);
                         });

} // namespace zav::test::closing_voucher_key_walk_test
