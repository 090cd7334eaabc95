/*
 * Posts inflation adjustment vouchers in a small company's books and checks, through SQL and the
 * forms' own tables, what the windows show and what a deletion does to lines, histories and stock.
 * The fixture points the data module at its own folders, so forms and checks see the same data. A
 * typical test posts a run with GenerateAdjustment for accounts, or calculate and write for
 * inventory, opens the vouchers window, places it on a voucher and presses a button. Answers to
 * questions are queued before the press that raises them.
 */
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "ledger/yearend/TFrmApi.h"
#include "ledger/yearend/TfmAjusteXInflacion.h"
#include "ledger/yearend/TfmHistAjusteInf.h"
#include "ledger/rules/InventoryVoucherFixture.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>

namespace zav::test::adjustment_vouchers_window_test {
namespace {

class AdjustmentVouchersWindow : public InventoryVoucherFixture
{
protected:
    AdjustmentVouchersWindow()
    {
        // Both connections are dropped before their paths change, so the forms opened through dm
        // work on the same books that the fixture's helpers fill and query.
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(global.path());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
        gParams.OptionLevel = QLatin1Char('0');
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        // This is a global, so the destructor clears it; otherwise the next test would inherit
        // this test's folder.
        gAdjustmentFolder = yearFolder;
        RegisterLedgerWindows();

        addItem(QStringLiteral("ITEM"));
        holdStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 1000);
        // With 1000 in stock and an exit of 300, a factor of 2 percent makes 20 in all: 6 on what
        // left and 14 on the rest. The test that deletes one line counts on these figures.
        Line exit;
        exit.item = QStringLiteral("ITEM");
        exit.out = 30;
        exit.credit = 300;
        addLine(exit);
        // Marks 1105 with itself as the adjustment account, which gives the accounts run something
        // to post.
        mark(QStringLiteral("1105"), QStringLiteral("1105"));
    }
    ~AdjustmentVouchersWindow() override
    {
        // Previews are found through a static list, so one left open here would still be found by
        // the next test that looks for a printed report.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        gAdjustmentFolder.clear();
        // The main window of the history button test is a local of its body and is already gone
        // here, so the program must not keep a pointer to its area.
        SetMainMdiArea(nullptr);
    }

    std::string told() const { return dialogs.texts().join(QLatin1Char('|')).toStdString(); }

    std::unique_ptr<TfmHistAjusteInf> created()
    {
        auto form = std::make_unique<TfmHistAjusteInf>();
        // The unique_ptr owns the form. If closing deleted it as well, it would be destroyed
        // twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(form->Create());
        form->show();
        return form;
    }

    bool onVoucher(TfmHistAjusteInf& form, const QString& number)
    {
        // Moves the form's master cursor, and the detail lines with it, so the delete buttons then
        // act on this voucher. After a deletion the same call returning false shows that the
        // form's list has dropped it.
        return form.tblMaestro->locate(QStringLiteral("CBTEDCT"), number);
    }

    int liveVouchers(const QString& number)
    {
        // Counts stored headers directly, whatever the form displays: 1 while the voucher exists,
        // 0 once it is deleted.
        return companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'AI' AND CBTEDCT = ?"),
                            {number});
    }

    // Destroyed before the base fixture, so its connections go before the folders they point at.
    TdmGlobal dm;
};

TEST_F(AdjustmentVouchersWindow, ListsEveryAdjustmentVoucherWithAddingAndModifyingOff)
{
    // Three vouchers are made: accounts and inventory in the starting month, then accounts again
    // in month 05. Listing all three with the session back in month 3 shows that the list is not
    // narrowed to the session's month.
    ASSERT_TRUE(GenerateAdjustment(companyYear, global.connection(), monthly()).done);
    ASSERT_FALSE(write(calculate()).isEmpty()) << told();
    sessionMonth(5);
    ASSERT_TRUE(GenerateAdjustment(companyYear, global.connection(), monthly(QStringLiteral("05"))).done);
    // Another source's voucher stays out.
    add(companyYear, "TBLKONDC",
        {{"FNTEDCT", "NC"}, {"PREFDCT", "00"}, {"CBTEDCT", "000001"}, {"FECHDCT", gParams.PeriodStart}});
    sessionMonth(3);

    auto form = created();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Notas Contables (Ajustes por Inflación)"));
    EXPECT_EQ(form->tblMaestro->recordCount(), 3);
    using ui::DBNavigator;
    int seen = 0;
    // The commands are checked on each record, not just on opening, because a move to another
    // voucher could switch them on again.
    for (form->tblMaestro->first(); !form->tblMaestro->eof(); form->tblMaestro->next()) {
        SCOPED_TRACE(form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString().toStdString());
        ++seen;
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("AI"));
        EXPECT_FALSE(form->mniAdicionar->isEnabled());
        EXPECT_FALSE(form->mniModificar->isEnabled());
        EXPECT_EQ(form->DBNavigator1->visibleButtons(), DBNavigator::First | DBNavigator::Prior | DBNavigator::Next |
                                                            DBNavigator::Last | DBNavigator::Delete);
        EXPECT_EQ(form->DBNavigator2->visibleButtons(), DBNavigator::Buttons(DBNavigator::Delete));
        // The commands' keys do nothing either.
        form->mniAdicionar->trigger();
        form->mniModificar->trigger();
        EXPECT_FALSE(form->tblMaestro->isEditing());
        // Calls the button's action directly, although the button is hidden, so the detail table
        // itself has to stay out of insert mode.
        form->DBNavigator2->btnClick(DBNavigator::Insert);
        EXPECT_FALSE(form->tblDetalle->isEditing());
    }
    // Without this count, a loop that ended early would pass with its checks unrun.
    EXPECT_EQ(seen, 3);
}

// The table of reversals, from the window: each run deleted while the
// session is in another month leaves the histories as before the run.
TEST_F(AdjustmentVouchersWindow, DeletingAVoucherUndoesItsRunInTheRunsMonths)
{
    struct Case
    {
        const char* name;
        // The factor and the detail flag matter to inventory runs alone; the accounts row leaves
        // them at 0 and false.
        double factor;
        bool detailed;
        bool accountsRun;
    };
    const Case cases[] = {
        {"inventory, positive, general exits", 2, false, false},
        {"inventory, negative, detailed exits", -2, true, false},
        {"accounts, monthly", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sessionMonth(3);
        // Taken anew for each case. As each deletion must restore it, one case leaves clean
        // histories for the next.
        const auto before = histories();
        QString number;
        if (c.accountsRun) {
            number = GenerateAdjustment(companyYear, global.connection(), monthly()).voucherNumber;
        } else {
            number = write(calculate(c.factor, c.detailed));
        }
        ASSERT_FALSE(number.isEmpty()) << told();
        // Proves that the run posted something; otherwise the later comparison with the earlier
        // histories would hold even if the deletion undid nothing.
        ASSERT_NE(histories(), before);

        // The run belongs to month 3. An undo that followed the session would change the columns
        // of month 8 and leave those of month 3 as posted.
        sessionMonth(8);
        auto form = created();
        ASSERT_TRUE(onVoucher(*form, number));
        dialogs.reply(zav::Yes);
        form->DBNavigator1->btnClick(ui::DBNavigator::Delete);
        // Lets the event loop turn, so that work the window put off until after the click is done
        // before the checks.
        QTest::qWait(20);
        EXPECT_EQ(histories(), before) << told();
        EXPECT_EQ(liveVouchers(number), 0);
        EXPECT_EQ(controlRecords(), 0);
        EXPECT_FALSE(onVoucher(*form, number));
    }
}

TEST_F(AdjustmentVouchersWindow, UnreadableRunTypeRefusesTheDeletion)
{
    const QString number = write(calculate());
    ASSERT_FALSE(number.isEmpty()) << told();
    // Unlike the test above, this snapshot is taken after the run: a refused deletion must leave
    // the posted amounts in place.
    const auto posted = histories();
    auto form = created();
    ASSERT_TRUE(onVoucher(*form, number));
    // The global folder out of reach: the run type cannot be read.
    dm.AdsGlobal()->disconnect();
    dm.AdsGlobal()->setConnectPath(yearFolder + QStringLiteral("/no-existe"));
    // "N" is the answer when the type cannot be read; a saved inventory run stores "I", as the
    // last test checks. The type tells how to undo the run, so without it nothing may be deleted.
    EXPECT_EQ(form->ReadAdjustmentRunType(), QStringLiteral("N"));

    dialogs.reply(zav::Yes);
    form->DBNavigator1->btnClick(ui::DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(kRunTypeUnreadableMessage)) << told();
    EXPECT_EQ(liveVouchers(number), 1);
    EXPECT_EQ(histories(), posted);

    // A single line is refused the same way.
    dialogs.clear();
    dialogs.reply(zav::Yes);
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(kRunTypeUnreadableMessage)) << told();
    // All four lines of the voucher are still stored.
    EXPECT_EQ(
        companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'AI' AND CBTEMVK = ?"), {number}),
        4);
    EXPECT_EQ(histories(), posted);
}

// One line deleted on its own leaves the account history of the run's
// month and the stock it posted, whatever the session month; the other
// lines keep theirs, and the header keeps the lines' sums. The voucher
// prints under its own title.
TEST_F(AdjustmentVouchersWindow, DeletingOneLineUndoesThatLineAloneAndTheVoucherPrints)
{
    const QString number = write(calculate());
    ASSERT_FALSE(number.isEmpty()) << told();
    ASSERT_DOUBLE_EQ(stock("TBLINVHB", QStringLiteral("ITEM"), QStringLiteral("01"), QStringLiteral("SANV04")), 1020);
    sessionMonth(6);
    auto form = created();
    ASSERT_TRUE(onVoucher(*form, number));
    form->tblDetalle->first();
    // The delete button acts on the current line, so the test first makes sure that this is the
    // debit of 14 to 1440 on which the sums below depend.
    ASSERT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1440"));
    ASSERT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 14);

    dialogs.reply(zav::Yes);
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_EQ(
        companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'AI' AND CBTEMVK = ?"), {number}), 3)
        << told();
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("1440"), QStringLiteral("MDB03")), 0);
    // Had the deletion used the session's month, this column would hold -14 and MDB03 would still
    // hold 14.
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("1440"), QStringLiteral("MDB06")), 0);
    // The exits adjustment (6) stays in the warehouse value.
    EXPECT_DOUBLE_EQ(stock("TBLINVHB", QStringLiteral("ITEM"), QStringLiteral("01"), QStringLiteral("SANV04")), 1006);
    EXPECT_DOUBLE_EQ(stock("TBLINVHB", QStringLiteral("ITEM"), QStringLiteral("01"), QStringLiteral("MDBV03")), 6);
    // The debits were 14 + 6 = 20. Without the deleted 14 the header keeps 6, while the credits
    // below stay at 20: deleting one line does not touch its counterpart.
    EXPECT_DOUBLE_EQ(
        companyValue(QStringLiteral("SELECT SUDBDCT FROM TBLKONDC WHERE FNTEDCT = 'AI' AND CBTEDCT = ?"), {number})
            .toDouble(),
        6);
    EXPECT_DOUBLE_EQ(
        companyValue(QStringLiteral("SELECT SUCRDCT FROM TBLKONDC WHERE FNTEDCT = 'AI' AND CBTEDCT = ?"), {number})
            .toDouble(),
        20);

    form->tbtImprimir->click();
    bool previewed = false;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        previewed = previewed || p->FReportTitle == QStringLiteral("AJUSTES POR INFLACION");
    EXPECT_TRUE(previewed) << told();
}

// "Historico" of the accounts adjustment opens the vouchers window.
TEST_F(AdjustmentVouchersWindow, OpensFromTheAccountsAdjustmentHistoryButton)
{
    QMainWindow main;
    QMdiArea* area = ShowMainWithMdiArea(main, QSize(1100, 700));
    // The area is the parent and owns the form, so the test does not delete it.
    auto* adjustment = new TfmAjusteXInflacion(area);
    ASSERT_TRUE(adjustment->Create());
    adjustment->show();
    QTest::mouseClick(adjustment->bbtHistorico, Qt::LeftButton);
    // The vouchers window must open as a child of the same area, which is where the search looks.
    EXPECT_NE(area->findChild<TfmHistAjusteInf*>(), nullptr) << told();
}

// The inventory window's two buttons write and delete the voucher.
TEST_F(AdjustmentVouchersWindow, InventoryWindowSavesAndDeletesItsVoucher)
{
    const auto before = histories();
    auto form = std::make_unique<TFrmApi>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(form->Create());
    form->show();
    KeyTyping::giveFocusTo(form.get());
    form->edtFactor->setFocus();
    // The old factor is selected so that the typed 2 replaces it instead of joining its digits.
    form->edtFactor->selectAll();
    KeyTyping::type(QStringLiteral("2"));
    dialogs.reply(zav::No);
    QTest::mouseClick(form->ToolButton1, Qt::LeftButton);
    // Saving becomes possible once ToolButton1 has produced a calculation, and is switched off
    // again after the save, so one calculation is not written twice.
    ASSERT_TRUE(form->ToolButton3->isEnabled()) << told();

    QTest::mouseClick(form->ToolButton3, Qt::LeftButton);
    const QString number = form->VoucherNumber();
    ASSERT_FALSE(number.isEmpty()) << told();
    EXPECT_EQ(liveVouchers(number), 1);
    EXPECT_FALSE(form->ToolButton3->isEnabled());
    EXPECT_EQ(globalValue(QStringLiteral("SELECT TIPO FROM ZAVAJUIN")).toString(), QStringLiteral("I"));

    form->ToolButton4Click();
    EXPECT_EQ(liveVouchers(number), 0) << told();
    EXPECT_EQ(controlRecords(), 0);
    EXPECT_EQ(histories(), before);
}

} // namespace
} // namespace zav::test
