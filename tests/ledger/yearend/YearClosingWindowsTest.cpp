// The year-end closing's windows: the menu command runs the closing after
// its confirmation, then opens the closing voucher, whose delete reverts
// the closing so the command runs it again; reverting needs the delete
// right; the closing vouchers are listed in any session month, their
// lines are not deleted one by one and nothing is written into them; the transfer of movements typed from
// the keyboard.
#include "support/VoucherFixture.h"

#include "frame/menu/MainMenu.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "ledger/yearend/TfmAsientosCierre.h"
#include "ledger/yearend/TfmNotaAsientoCie.h"
#include "ledger/yearend/TfmTrasladar.h"
#include "ledger/rules/MovementTransfer.h"
#include "ledger/rules/YearClosing.h"
#include "platform/data/DataError.h"
#include "platform/report/PageList.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace zav::test::year_closing_windows_test {
namespace {

// Supplies one income account with a balance and the account it closes into, so that a closing
// writes one voucher of two lines. Tests either run the closing from the menu or call closeYear()
// and then openVoucherWindow(), and they check the stored rows as well as what the window shows.
class YearClosingWindowsTest : public VoucherFixture
{
protected:
    YearClosingWindowsTest()
    {
        RegisterLedgerWindows();
        // CIERCTA sends the balance of 4135 to 5905, the account added next. With a balance of
        // -5000 the closing debits 4135 with 5000, which brings its CLOSE to 0.
        add("TBLKONCB",
            {{"CDGOCTA", "4135"}, {"NOMBCTA", "VENTAS"}, {"TIPOCTA", "D"}, {"CIERCTA", "5905"}, {"IFSECTA", "0"}});
        add("TBLKONCB", {{"CDGOCTA", "5905"}, {"NOMBCTA", "GANANCIAS Y PERDIDAS"}, {"TIPOCTA", "D"}, {"IFSECTA", "0"}});
        // SALDO and CLOSE start equal, which is the state of an account before closing; the revert
        // check relies on the two being equal again.
        add("TBLKONHI", {{"CDGOCTA", "4135"}, {"SALDO", -5000.0}, {"CLOSE", -5000.0}});
    }
    // Main windows are locals of the tests and die before this runs, so the registered area must
    // not be left pointing into one of them.
    ~YearClosingWindowsTest() override { SetMainMdiArea(nullptr); }

    std::string told() const { return dialogs.texts().join(QLatin1Char('|')).toStdString(); }

    // Asks the year folder's store directly instead of the window's datasets, so a list that
    // merely looks right cannot satisfy the check. The -1 for a query without a row can never
    // equal an expected count.
    int liveRows(const char* sql)
    {
        QSqlQuery q = data::Store::open(yearFolder)->execute(QString::fromLatin1(sql));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Reads the closed mark stored for 2006, which is separate from the session's
    // gParams.YearClosed; tests check both because a closing or a revert has to change both. A
    // missing row reads as not closed.
    bool yearFlag()
    {
        const QVariantList v = column(QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = '000001' AND "
                                                     "YEAR = 2006"));
        return !v.isEmpty() && v.first().toBool();
    }
    // The closing done without windows, for the tests of the voucher window.
    void closeYear()
    {
        YearClosing::ClosingRun run;
        run.year = dm.AdsLocal();
        run.global = dm.AdsGlobal();
        run.companyCode = gParams.CompanyCode;
        run.fiscalYear = 2006;
        run.userName = gParams.UserName;
        // A failed ASSERT leaves only this helper, before the session flag is set; the calling
        // test still goes on to its next line.
        ASSERT_TRUE(YearClosing::RunYearClosing(run).done);
        // Brings the session in line with the stored closing, the same state the menu test waits
        // for after its own run.
        gParams.YearClosed = true;
    }
    std::unique_ptr<TfmNotaAsientoCie> openVoucherWindow()
    {
        auto form = std::make_unique<TfmNotaAsientoCie>();
        EXPECT_TRUE(form->Create()) << told();
        return form;
    }
};

TEST_F(YearClosingWindowsTest, MenuRunsTheClosingItsVoucherRevertsItAndTheMenuRunsItAgain)
{
    QMainWindow main;
    QMdiArea* area = ShowMainWithMdiArea(main, QSize(1000, 700));
    MainMenu* menu = BuildMainMenu(&main, [] { return true; });
    QAction* command = menu->action(QStringLiteral("actAsientoCierre"));
    ASSERT_NE(command, nullptr);
    // A disabled QAction ignores trigger(), so the command is enabled by hand to make sure the
    // later calls reach its handler.
    command->setEnabled(true);

    // Cancelled confirmation: nothing opens.
    dialogs.reply(2);
    command->trigger();
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("Deben estar fuera del sistema"))) << told();
    EXPECT_FALSE(area->findChild<TfmAsientosCierre*>());

    // Earlier texts are dropped so that the next checks can only be met by what this run shows.
    // Answer 1 accepts the confirmation that answer 2 declined.
    dialogs.clear();
    dialogs.reply(1);
    command->trigger();
    // The closing may still be working when trigger() returns. The wait keeps the event loop
    // turning for up to 10 seconds until the flag is set.
    QTRY_VERIFY_WITH_TIMEOUT(gParams.YearClosed, 10000);
    EXPECT_TRUE(dialogs.shown(YearClosing::kFinished)) << told();
    // The closing window is also waited for, since its removal may need another turn of the event
    // loop.
    QTRY_VERIFY(!area->findChild<TfmAsientosCierre*>());
    EXPECT_TRUE(yearFlag());
    // One line for 4135 and one for its counterpart 5905.
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '55'"), 2);

    // Closed: the command opens the closing voucher, listed in March.
    dialogs.clear();
    command->trigger();
    auto* voucher = area->findChild<TfmNotaAsientoCie*>();
    ASSERT_NE(voucher, nullptr) << told();
    ASSERT_EQ(voucher->tblMaestro->recordCount(), 1);
    EXPECT_EQ(voucher->tblDetalle->recordCount(), 2);

    dialogs.reply(1);
    // The abort is expected even though the question is accepted: the record does not go by an
    // ordinary delete, and the revert shows in the emptied list and the stored tables checked
    // below.
    EXPECT_THROW(voucher->tblMaestro->deleteRecord(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Seguro de Revertir Asientos de Cierre"))) << told();
    QTRY_VERIFY(voucher->tblMaestro->isEmpty());
    EXPECT_FALSE(gParams.YearClosed);
    EXPECT_FALSE(yearFlag());
    // No account may keep a trace of the closing: both closing amounts are zero and CLOSE equals
    // SALDO again, which for 4135 means -5000.
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONHI WHERE MDBCLOSE <> 0 OR MCRCLOSE <> 0 OR CLOSE <> SALDO"), 0);
    voucher->closeForm();

    // Open again: the command asks and runs the closing anew.
    dialogs.clear();
    dialogs.reply(1);
    command->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(gParams.YearClosed, 10000);
    EXPECT_TRUE(dialogs.shown(YearClosing::kFinished)) << told();
    // Still 2 and not 4, so the lines of the first closing really went with the revert.
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '55'"), 2);
}

TEST_F(YearClosingWindowsTest, UserWithoutTheDeleteLevelCannotRevert)
{
    // The closing runs before the user and the level are changed, so that only the revert is tried
    // with the reduced rights.
    closeYear();
    gParams.UserName = QStringLiteral("ANA");
    gParams.OptionLevel = QLatin1Char('3'); // insert and modify, no delete
    auto form = openVoucherWindow();
    ASSERT_EQ(form->tblMaestro->recordCount(), 1);
    // The right is checked before the confirmation: the refusal is shown, the revert question
    // never appears, and so no answer is queued.
    EXPECT_ANY_THROW(form->tblMaestro->deleteRecord());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Usuario No autorizado para retirar registro"))) << told();
    EXPECT_FALSE(dialogs.shown(QStringLiteral("Seguro de Revertir Asientos de Cierre")));
    EXPECT_TRUE(yearFlag());
    // The voucher's header and both of its lines must survive the refused delete.
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '55'"), 1);
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '55'"), 2);
}

TEST_F(YearClosingWindowsTest, ClosingVouchersAreListedInAnySessionMonthAndTheirLinesStay)
{
    closeYear();
    // A new window is opened for each month, as the session month is set before the form is
    // created. The voucher must appear exactly once each time, even in period 13.
    for (const char* month : {"01", "03", "12", "13"}) {
        gParams.Month = QString::fromLatin1(month);
        auto form = openVoucherWindow();
        EXPECT_EQ(form->tblMaestro->recordCount(), 1) << month;
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("55"));
    }
    auto form = openVoucherWindow();
    // Removing one of the two lines would leave 5000 on one side of the voucher with nothing
    // against it, so the line delete has to fail and both the lines and the closing debit stay.
    EXPECT_ANY_THROW(form->tblDetalle->deleteRecord());
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '55'"), 2);
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONHI WHERE MDBCLOSE = 5000 AND CDGOCTA = '4135'"), 1);
}

// The closing vouchers are the closing run's: the window takes no new
// voucher, no new line and no change, says why, and the closing stays as
// the run left it.
TEST_F(YearClosingWindowsTest, ClosingVoucherTakesNoNewVoucherLineOrChange)
{
    closeYear();
    auto form = openVoucherWindow();
    // The lambdas hold the form by reference and run in the loop below while it is still alive.
    // The text beside each one names the attempt in a failure message.
    const std::pair<const char*, std::function<void()>> attempts[] = {
        {"a new voucher", [&] { form->tblMaestro->append(); }},
        {"a change to the voucher", [&] { form->tblMaestro->edit(); }},
        {"a new line", [&] { form->tblDetalle->append(); }},
    };
    for (const auto& [what, attempt] : attempts) {
        SCOPED_TRACE(what);
        // Without clearing, the message of the first attempt would also satisfy the checks of the
        // next ones.
        dialogs.clear();
        EXPECT_THROW(attempt(), data::OperationAborted);
        EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("Los Asientos de Cierre sólo los genera el cierre del año")))
            << told();
        // Neither dataset may stay in edit or insert state after the abort, or a half-begun record
        // could still be posted later.
        EXPECT_FALSE(form->tblMaestro->isEditing());
        EXPECT_FALSE(form->tblDetalle->isEditing());
    }
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '55'"), 1);
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '55'"), 2);
    // The balance of -5000 and the closing debit of 5000 still cancel out, so CLOSE is 0 as the
    // run left it.
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONHI WHERE CDGOCTA = '4135' AND MDBCLOSE = 5000 AND CLOSE = 0"), 1);
    EXPECT_TRUE(yearFlag());
}

TEST_F(YearClosingWindowsTest, ClosingVoucherPrintsUnderItsTitleOnce)
{
    closeYear();
    auto form = openVoucherWindow();
    form->tbtImprimir->click();
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
    TfrmPreview* preview = TfrmPreview::openPreviews().first();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("ASIENTOS DE CIERRE"));
    QStringList texts;
    for (const report::PagePrimitive& item : preview->pages().page(0).items)
        texts << item.text;
    // The list is searched for whole items, not parts of them, so each text must match a printed
    // one exactly, including the missing space in "CIERRE CUENTA4135".
    for (const char* expected : {"4135", "5905", "ASIENTO DE CIERRE", "CIERRE CUENTA4135"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;
    // Asked again, the open preview comes forward instead of a second one.
    form->tbtImprimir->click();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
    // The previews are not owned by the form pointer, and the list of open ones is shared, so they
    // are removed here to keep them out of the next test's count.
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        delete p;
}

TEST_F(YearClosingWindowsTest, TransferTypedFromTheKeyboard)
{
    add("TBLKONCB", {{"CDGOCTA", "5110"}, {"NOMBCTA", "HONORARIOS"}, {"TIPOCTA", "D"}, {"IFSECTA", "0"}});
    // Three movements separate the cases: 5105 in March is the one to be moved, 5105 in April lies
    // outside the chosen period, and 1305 belongs to the account that is refused.
    for (const auto& [date, account] : {std::pair{QDate(2006, 3, 10), "5105"}, std::pair{QDate(2006, 4, 10), "5105"},
                                        std::pair{QDate(2006, 3, 12), "1305"}})
        add("TBLKONTR", {{"CDGOCTA", account}, {"FECHMVK", date}, {"VRDBMVK", 1.0}});
    QMainWindow main;
    ShowMainWithMdiArea(main, QSize(900, 600));
    auto* form = OpenFromMenu<TfmTrasladar>("TfmTrasladar", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    form->edtOrigen->setFocus();
    KeyTyping::type(QStringLiteral("5105"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtDestino, QStringLiteral("a known account moves on"));
    KeyTyping::type(QStringLiteral("9999"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta no es de detalle o no existe"))) << told();
    KeyTyping::expectFocus(form->edtDestino, QStringLiteral("an unknown account keeps the keyboard"));
    // A single Backspace has to clear the whole refused code. If it took only the last digit, the
    // field would hold 9995110 and the focus would not move on.
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("5110"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->cmbPeriodo, QStringLiteral("the period follows"));

    // Aceptar with no period chosen is refused.
    dialogs.clear();
    QTest::mouseClick(form->btnAceptar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(MovementTransfer::kNoPeriod)) << told();

    form->cmbPeriodo->setFocus();
    KeyTyping::pressTimes(3, Qt::Key_Down); // Enero, Febrero, Marzo
    ASSERT_EQ(form->cmbPeriodo->currentText(), QStringLiteral("Marzo"));
    QTest::mouseClick(form->btnAceptar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(MovementTransfer::kDone)) << told();
    // Only the March movement changed its account; the one left in 5105 is April's.
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '5110'"), 1);
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '5105'"), 1);

    // A receivable account is refused and nothing moves.
    dialogs.clear();
    // setText sends no Return key, so the refusal checked here has to come from the accept button.
    form->edtOrigen->setText(QStringLiteral("1305"));
    QTest::mouseClick(form->btnAceptar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(MovementTransfer::kInterfaceRefused)) << told();
    EXPECT_EQ(liveRows("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '1305'"), 1);

    // Choosing another kind empties the codes and names the third parties.
    QTest::mouseClick(form->rbtTercero, Qt::LeftButton);
    EXPECT_TRUE(form->edtOrigen->text().isEmpty());
    EXPECT_EQ(form->lblOrigen->text(), QStringLiteral("Del Tercero "));
}

} // namespace
} // namespace zav::test
