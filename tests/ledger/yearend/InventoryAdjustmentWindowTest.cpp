/*
 * Drives the inventory inflation-adjustment window through clicks and keys, and checks its labels,
 * grids and buttons together with the dialogs it raises. The fixture points a data module at
 * temporary databases and stores one item with one exit, so every calculation works from the same
 * small stock. Tests that need other data or another session month change them first, then create
 * the window and run the calculation. Dialog answers are queued before the click that needs them,
 * and the recorded texts are checked afterwards.
 */
#include "frame/data/TdmGlobal.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "ledger/yearend/TFrmApi.h"
#include "ledger/rules/InventoryAdjustmentFixture.h"
#include "platform/dialogs/Dialogs.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"
#include "platform/ui/DateEdit.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace zav::test::inventory_adjustment_window_test {
namespace {

class InventoryAdjustmentWindow : public InventoryAdjustmentFixture
{
protected:
    // The base fixture has already prepared its folders and databases when this body runs, so the
    // paths used here exist. The exit of 30 units for 300 is the only one added here, which is why
    // the audit and detailed grids are expected to hold one row.
    InventoryAdjustmentWindow()
    {
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(global.path());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        RegisterLedgerWindows();

        addItem(QStringLiteral("ITEM"));
        addStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 100, 1000, 10);
        Line exit;
        exit.item = QStringLiteral("ITEM");
        exit.out = 30;
        exit.credit = 300;
        addLine(exit);
    }
    // A test's main window is a local of its body and is gone before this destructor runs, so the
    // registered area is cleared to keep a dangling pointer from reaching the next test.
    ~InventoryAdjustmentWindow() override { SetMainMdiArea(nullptr); }

    std::string told() const { return dialogs.texts().join(QLatin1Char('|')).toStdString(); }

    std::unique_ptr<TFrmApi> created()
    {
        auto form = std::make_unique<TFrmApi>();
        // The unique_ptr owns the form. If closing also deleted it, the pointer would delete it a
        // second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(form->Create());
        form->show();
        return form;
    }

    // The factor typed into its edit, then "Hacer Cálculo" answered with
    // the detailed-exits choice.
    void calculate(TFrmApi& form, const QString& factor, bool detailed = false)
    {
        // Typed keys go to whatever holds the focus, so the window needs it first and then the
        // edit. Selecting the old text makes the new factor replace it; otherwise a second run in
        // the same window would add its digits to the first factor.
        KeyTyping::giveFocusTo(&form);
        form.edtFactor->setFocus();
        form.edtFactor->selectAll();
        KeyTyping::type(factor);
        // Queued before the click, because the question comes up while the click is being handled.
        dialogs.reply(detailed ? zav::Yes : zav::No);
        QTest::mouseClick(form.ToolButton1, Qt::LeftButton);
    }

    static QString cell(QTableWidget* grid, int row, int column)
    {
        // A cell that was never filled has no item. Returning an empty string lets the comparison
        // fail with a message instead of crashing the test.
        QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }

    // As a member it is destroyed before the base fixture, so the fixture's databases outlive the
    // connections made to them.
    TdmGlobal dm;
};

TEST_F(InventoryAdjustmentWindow, OpensFromTheMenuWithTheSessionMonthAndNothingToSave)
{
    QMainWindow main;
    ShowMainWithMdiArea(main, QSize(1100, 700));
    auto* form = OpenFromMenu<TFrmApi>("TFrmApi", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Ajustes Por InFlación Inventario"));
    EXPECT_EQ(form->lblMes->text(), QStringLiteral("Marzo"));
    EXPECT_EQ(form->lblAno->text(), QStringLiteral("2006"));
    EXPECT_EQ(form->dtpFechaFinal->date(), QDate(2006, 3, 31));
    EXPECT_TRUE(form->rbMes->isChecked());
    EXPECT_FALSE(form->ToolButton3->isEnabled());
    EXPECT_FALSE(form->ToolButton4->isEnabled());
    EXPECT_TRUE(form->lblFaltanCuentas->isHidden());
    // The audit tab starts hidden; the calculation test brings it up by clicking the
    // voucher-number label.
    EXPECT_FALSE(form->pgcPaginas->isTabVisible(form->pgcPaginas->indexOf(form->tsAuditoria)));
    EXPECT_TRUE(form->lblPeriodo->text().startsWith(QStringLiteral("Verificando  Movimientos de 01/03/2006")));
    // A new final date is shown in the period.
    form->dtpFechaFinal->setDate(QDate(2006, 3, 20));
    EXPECT_TRUE(form->lblPeriodo->text().endsWith(QStringLiteral("20/03/2006")))
        << form->lblPeriodo->text().toStdString();
}

TEST_F(InventoryAdjustmentWindow, CalculationFillsTheListsAndTotalsAndOffersSaving)
{
    auto form = created();
    calculate(*form, QStringLiteral("2"));
    EXPECT_TRUE(
        dialogs.shown(QString::fromUtf8("Las cuentas de costo, manejan centro de costo o Cuenta de análisis?")));
    EXPECT_DOUBLE_EQ(form->Factor(), 2);
    ASSERT_EQ(form->grdItems->rowCount(), 1);
    EXPECT_EQ(cell(form->grdItems, 0, 0), QStringLiteral("ITEM"));
    // The figures fit a factor read as 2 percent: the exit's 300 gives 6, the remaining 700 of the
    // stock's 1000 gives 14, and together they make the 20 expected on both the debit and the
    // credit side.
    EXPECT_EQ(cell(form->grdItems, 0, 6), QStringLiteral("$14,00"));
    EXPECT_EQ(form->lblTotalAjustado->text(), QStringLiteral("$14,00"));
    EXPECT_EQ(form->lblAjusteSalidas->text(), QStringLiteral("$6,00"));
    EXPECT_EQ(form->lblTotalSalidas->text(), QStringLiteral("$300,00"));
    EXPECT_EQ(form->lblTotalDebito->text(), QStringLiteral("$20,00"));
    EXPECT_EQ(form->lblTotalCredito->text(), QStringLiteral("$20,00"));
    EXPECT_EQ(form->grdDocumentos->rowCount(), 1);
    // The question was answered No, so the detailed grid has to stay empty until the second run
    // answers Yes.
    EXPECT_EQ(form->grdDetallado->rowCount(), 0);
    EXPECT_TRUE(form->ToolButton3->isEnabled());
    EXPECT_TRUE(form->lblFaltanCuentas->isHidden());

    // Again, in the detailed mode: the lists are replaced, not added to.
    calculate(*form, QStringLiteral("2"), true);
    EXPECT_EQ(form->grdItems->rowCount(), 1);
    EXPECT_EQ(form->Result().rows.size(), 1);
    ASSERT_EQ(form->grdDetallado->rowCount(), 1);
    EXPECT_EQ(form->lblTotalDetallado->text(), QStringLiteral("$6,00"));

    // The voucher-number label opens the hidden audit of the exits.
    QTest::mouseClick(form->lblComprobante, Qt::LeftButton);
    EXPECT_TRUE(form->pgcPaginas->isTabVisible(form->pgcPaginas->indexOf(form->tsAuditoria)));
    EXPECT_EQ(form->pgcPaginas->currentWidget(), form->tsAuditoria);
    ASSERT_EQ(form->grdAuditoria->rowCount(), 1);
    EXPECT_EQ(cell(form->grdAuditoria, 0, 5), QStringLiteral("$0,00"));
}

TEST_F(InventoryAdjustmentWindow, MissingAccountsShowTheWarningAndKeepSavingOff)
{
    // Blanking CODCONT takes away an account the adjustment needs. The list must still be filled,
    // so the user sees the figures, while saving stays disabled.
    companyYear.store()->execute(QStringLiteral("UPDATE TBLAXINF SET CODCONT = '' WHERE CDGOCTA = '1440'"));
    auto form = created();
    calculate(*form, QStringLiteral("2"));
    EXPECT_EQ(form->grdItems->rowCount(), 1);
    EXPECT_FALSE(form->ToolButton3->isEnabled());
    EXPECT_FALSE(form->lblFaltanCuentas->isHidden());
    EXPECT_EQ(form->lblFaltanCuentas->text(), kInventoryAccountsMissingMessage);
}

TEST_F(InventoryAdjustmentWindow, AnAdjustedMonthIsRefusedAndOffersItsVoucherForDeletion)
{
    // This row marks 200603 as already adjusted. Its DCTO is the number the window has to show and
    // offer for deletion.
    add(global.connection(), "ZAVAJUIN",
        {{"CODI_EMPRE", companyCode}, {"CONSEC", "0001"}, {"TIPO", "I"}, {"PERIODO", "200603"}, {"DCTO", "000004"}});
    auto form = created();
    calculate(*form, QStringLiteral("2"));
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El proceso ya fué ejecutado para el mes de Marzo"))) << told();
    EXPECT_EQ(form->grdItems->rowCount(), 0);
    EXPECT_EQ(form->lblComprobante->text(), QStringLiteral("000004"));
    EXPECT_EQ(form->VoucherNumber(), QStringLiteral("000004"));
    EXPECT_TRUE(form->ToolButton4->isEnabled());
    EXPECT_FALSE(form->ToolButton3->isEnabled());

    // The yearly run of an adjusted year is refused as well.
    form->rbAno->setChecked(true);
    calculate(*form, QStringLiteral("2"));
    EXPECT_TRUE(dialogs.shownContaining(QString::fromUtf8("El proceso ya fué ejecutado para el año 2006"))) << told();
    EXPECT_EQ(form->grdItems->rowCount(), 0);
}

TEST_F(InventoryAdjustmentWindow, TheClosingPeriodIsRefused)
{
    // Set before the window is created, so that it opens with the closing period as its session
    // month.
    gParams.Month = QStringLiteral("13");
    auto form = created();
    calculate(*form, QStringLiteral("2"));
    EXPECT_TRUE(dialogs.shown(kInventoryClosingPeriodMessage)) << told();
    EXPECT_EQ(form->grdItems->rowCount(), 0);
    EXPECT_FALSE(form->ToolButton3->isEnabled());
}

} // namespace
} // namespace zav::test
