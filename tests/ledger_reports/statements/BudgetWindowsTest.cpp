// The budget window and the comparatives as the user drives them on the
// fixture company: a budget typed by keys with its percentages and the chart
// alternating views; the comparative options refusing six years and an
// incomplete range, the comparative refusing a code not in the master and
// giving its options window back when it closes; the budget reports through
// the menu's path, and the profit and loss statement and a comparative as
// the character printer gets them.
#include "ledger_reports/LedgerReportWindows.h"
#include "ledger_reports/statements/ChartPresenter.h"
#include "ledger_reports/statements/ComparativeReport.h"
#include "ledger_reports/statements/TFmpresupu.h"
#include "ledger_reports/statements/TRptPyG.h"
#include "ledger_reports/statements/TRptPresup.h"
#include "ledger_reports/statements/TRptbalance.h"
#include "ledger_reports/statements/TfmComparativo.h"
#include "ledger_reports/statements/TrptComparativo.h"
#include "frame/prints/ReportRegistry.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/VoucherLedger.h"
#include "platform/data/Dialect.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNavigator.h"

#include <QSqlQuery>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <functional>

namespace budget_windows_test {

using namespace zav;
using test::KeyTyping;

namespace {

// A fixed print time, so that the printed texts can be compared with the stored files on any day.
const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

// The windows are driven through their real controls, and those that open by themselves are looked
// up among the MDI children. Messages are collected in dialogs, which the tests clear whenever an
// earlier message could satisfy a later check.
class BudgetWindowsTest : public test::LedgerReportsFixture
{
protected:
    // The registration comes before any test body, because the tests open their windows by class
    // name.
    BudgetWindowsTest() { RegisterLedgerReportWindows(); }

    // Marks an account as one that may be budgeted and sets its nature. Without the mark the
    // budget window refuses the account, as 1105 shows below. The boolean is written into the
    // statement in the dialect's own form, while the other values are bound.
    void budgetable(const char* account, const char* nature)
    {
        company.year().store()->executeUpdate(
            QStringLiteral("UPDATE TBLKONCB SET PRESUPUEST = ") +
                company.year().store()->dialect().booleanLiteral(true) + QStringLiteral(", NATUCTA = ? WHERE CDGOCTA = ?"),
            {QString::fromLatin1(nature), QString::fromLatin1(account)});
    }
    // Tests compare the count before and after an action, so previews already open do not disturb
    // them.
    static int previews()
    {
        int n = 0;
        for (QWidget* w : MdiChildWindows())
            n += qobject_cast<TfrmPreview*>(w) != nullptr;
        return n;
    }
    // Takes the last preview in the order of the window list, or null when there is none, so
    // callers first make sure that one was opened.
    static TfrmPreview* lastPreview()
    {
        TfrmPreview* last = nullptr;
        for (QWidget* w : MdiChildWindows())
            if (auto* p = qobject_cast<TfrmPreview*>(w))
                last = p;
        return last;
    }
    TfmComparativo* options(const char* kind)
    {
        // The kind reaches the window through this global, so it has to be set before the window
        // opens.
        gComparativeKind = QString::fromLatin1(kind);
        return test::OpenFromMenu<TfmComparativo>("TfmComparativo", [this] { return told(); });
    }
    // Null when no comparative is open, which the tests also use to prove that one was refused or
    // has closed.
    static TrptComparativo* openComparative()
    {
        for (QWidget* w : MdiChildWindows())
            if (auto* c = qobject_cast<TrptComparativo*>(w))
                return c;
        return nullptr;
    }
};

} // namespace

TEST_F(BudgetWindowsTest, BudgetTypedByKeysShowsItsComplianceAndTheChartAlternates)
{
    // Done before the account is typed, since typing it would otherwise end in a refusal.
    budgetable("5105", "D");
    auto* form = test::OpenFromMenu<TFmpresupu>("TFmpresupu", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lblPorPeriodo[0]->text(), "0%");
    form->mniAdicionar->trigger();
    // Typed keys go to whatever has the focus, so the form takes it first and the account field
    // next.
    KeyTyping::giveFocusTo(form);
    form->edtCuenta->setFocus();
    KeyTyping::type("5105");
    // Return accepts the account and moves on to January; in the loop below each Return moves on
    // to the next month.
    KeyTyping::press(Qt::Key_Return);
    // January nothing, February 500, March 100.
    for (const char* month : {"0", "500", "100"}) {
        KeyTyping::type(QString::fromLatin1(month));
        KeyTyping::press(Qt::Key_Return);
    }
    form->mniGrabar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // Read from the table and not from the form, to prove that the typed figures were stored.
    QSqlQuery q = company.year().store()->execute(QStringLiteral("SELECT CUENTA, MES02, MES03 FROM TBLPRESU"));
    ASSERT_TRUE(q.next());
    // Trimmed so that an engine that pads the code with spaces gives the same text.
    EXPECT_EQ(q.value(0).toString().trimmed(), "5105");
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 500);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 100);

    EXPECT_EQ(form->lblNombreCta->text(), "GASTOS");
    // February: 400 executed of 500; March 200 of 100, accumulated 600 of 600.
    EXPECT_EQ(form->lblPorPeriodo[0]->text(), "0%");
    // 400 / 500 is 80 percent and 200 / 100 is 200 percent. January has no budget to divide by and
    // shows "0%". Accumulated to March both sides reach 600, hence 100 percent.
    EXPECT_EQ(form->lblPorPeriodo[1]->text(), "80,00");
    EXPECT_EQ(form->lblPorPeriodo[2]->text(), "200,00");
    EXPECT_EQ(form->lblPorAcumulado[2]->text(), "100,00");

    form->pgcControl->setCurrentWidget(form->tbsGraficas);
    EXPECT_FALSE(form->chartAccumulated());
    EXPECT_EQ(form->chtPresupuesto->shown().title.first(), "PRESUPUESTO PROYECTADO POR PERIODO");
    // Values are counted from 0, so index 1 is February and index 2 is March.
    EXPECT_DOUBLE_EQ(form->chtPresupuesto->shown().series[0].values[1], 500);
    form->btnGrafica->click();
    EXPECT_TRUE(form->chartAccumulated());
    EXPECT_EQ(form->chtPresupuesto->shown().title.first(), "PRESUPUESTO ACUMULADO");
    EXPECT_DOUBLE_EQ(form->chtPresupuesto->shown().series[0].values[2], 600);
    // The second series holds what was executed: 400 of February and 200 of March, the same 600 as
    // the budget.
    EXPECT_DOUBLE_EQ(form->chtPresupuesto->shown().series[1].values[2], 600);
    form->btnGrafica->click();
    EXPECT_FALSE(form->chartAccumulated());
    form->chtPresupuesto->grab(); // paints without a fault

    // The chart's print goes to the preview as drawn, its view kept.
    const int before = previews();
    form->btnImprimirGrafica->click();
    // An assertion and not an expectation, because the lines below use the new preview without
    // checking it for null.
    ASSERT_EQ(previews(), before + 1) << told();
    EXPECT_FALSE(form->chartAccumulated());
    const QStringList printed = paperTexts(lastPreview());
    for (const char* text : {"PRESUPUESTO PROYECTADO POR PERIODO", "CUENTA : GASTOS", "Proyectado", "Ejecutado", "MESES",
                             "PRESUPUESTO", "Enero", "Diciembre"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << ": " << printed.join('|').toStdString();
    // Twelve months are joined by eleven segments in each series, 22 for both. The check is a
    // minimum because other lines on the page are counted as well.
    int segments = 0;
    for (const report::PagePrimitive& item : lastPreview()->pages().page(0).items)
        segments += item.kind == report::PagePrimitive::Kind::Line;
    EXPECT_GE(segments, 2 * 11); // both series through the twelve months
    lastPreview()->close();
    // Lets the closing finish before the next steps look at the windows or the focus.
    QApplication::processEvents();

    // A typed account that may not be budgeted is refused, saying why.
    const struct
    {
        const char* account;
        const char* told;
    } refused[] = {
        {"1105", "La cuenta 1105 no maneja presupuesto"}, // in the chart, without budgets
        {"9999", "Cuenta No Existe"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.account);
        // Cleared in each round, so that the exact comparison below sees only this account's
        // message and would notice a second one.
        dialogs.clear();
        form->mniAdicionar->trigger();
        KeyTyping::giveFocusTo(form);
        form->edtCuenta->setFocus();
        KeyTyping::type(QString::fromLatin1(r.account));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(r.told)});
        // Gives up the row that the refused account was typed into, so the next round can add a
        // new one.
        form->tblMaestro->cancel();
    }
}

// An account that may not be budgeted is told once, where it was typed; a
// window over the budget asks nothing again, and "Deshacer" or the
// navigator's cancel gives the new row up whatever the field holds.
TEST_F(BudgetWindowsTest, AnUnknownAccountNeverStandsInTheWayOfGivingTheRowUp)
{
    auto* form = test::OpenFromMenu<TFmpresupu>("TFmpresupu", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    // A plain second window whose only use is to take the activation away from the budget window
    // and give it back.
    QWidget elsewhere;
    // The same row is given up in two ways, by the keyboard shortcut and by a real click on the
    // navigator's button. The click may move the focus, which is when a field could check its
    // content again.
    const std::function<void()> cancels[] = {
        [] { KeyTyping::press(Qt::Key_C, Qt::ControlModifier); },
        [form] { QTest::mouseClick(form->DBNavigator1->button(ui::DBNavigator::Cancel), Qt::LeftButton); },
    };
    for (const auto& cancel : cancels) {
        form->mniAdicionar->trigger();
        KeyTyping::giveFocusTo(form);
        form->edtCuenta->setFocus();
        dialogs.clear();
        KeyTyping::type("1105");
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La cuenta 1105 no maneja presupuesto")}) << told();
        // The refusal has been checked. From here on any text means that the account was asked
        // about again.
        dialogs.clear();
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        // Activation arrives asynchronously, so the test waits for it; otherwise the form might
        // never lose and regain it, and the check below would prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.hide();
        QApplication::setActiveWindow(form->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        cancel();
        // The row must be gone although the field still held an account that is refused.
        EXPECT_FALSE(form->tblMaestro->isEditing());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    }
}

TEST_F(BudgetWindowsTest, ComparativeOptionsRefuseSixYearsAnIncompleteRangeAndAMissingYear)
{
    TfmComparativo* form = options("CUENTAS");
    ASSERT_NE(form, nullptr);
    // The detail option is not offered for this kind of comparative.
    EXPECT_FALSE(form->chkDetallado->isVisible());
    // Nothing is selected yet, and accepting stays disabled until there is something to compare.
    EXPECT_FALSE(form->btnAceptar->isEnabled());
    ASSERT_EQ(form->lstAnos->count(), 1); // the fixture's one year
    EXPECT_EQ(form->lstMeses->item(12)->text(), "13 Cierre");

    // "Diciembre" and "Enero" selected together arrive reversed.
    form->lstMeses->item(0)->setSelected(true);
    // Months are counted from 0 in the list, so item 11 is December and item 0 is January.
    form->lstMeses->item(11)->setSelected(true);
    form->btnMesDer->click();
    ASSERT_EQ(form->lstMesesSel->count(), 2);
    EXPECT_EQ(form->lstMesesSel->item(0)->text(), "12 Diciembre");
    // Month numbers are padded to two places, hence the space before the 1.
    EXPECT_EQ(form->lstMesesSel->item(1)->text(), " 1 Enero");
    EXPECT_EQ(form->lstMeses->currentRow(), 0);

    // Six years.
    for (int y = 2019; y < 2024; ++y)
        form->lstAnos->addItem(QString::number(y));
    // No year has been marked here, and the button still moves all six. It is disabled afterwards
    // because nothing is left to move.
    form->btnAnosDer->click();
    EXPECT_EQ(form->lstAnosSel->count(), 6);
    EXPECT_FALSE(form->btnAnosDer->isEnabled());
    // The limit of five does not disable accepting; it is checked on the click and told in a
    // message.
    ASSERT_TRUE(form->btnAceptar->isEnabled());
    form->btnAceptar->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No Puede Seleccionar más de cinco años"))) << told();
    EXPECT_EQ(openComparative(), nullptr);

    // A range with its first code alone, typed.
    dialogs.clear();
    // Six years are still chosen at this point, so the missing final code has to be told whatever
    // the number of years.
    form->edtCodigoIni->setFocus();
    KeyTyping::type("1");
    form->btnAceptar->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar Código Final"))) << told();

    // Five years, one of them without a folder.
    dialogs.clear();
    // The incomplete range is cleared, otherwise its message would come again in place of the one
    // about the folder.
    form->edtCodigoIni->clear();
    // Items are counted from 0, so this takes back the sixth year and leaves exactly five, the
    // largest number allowed.
    form->lstAnosSel->item(5)->setSelected(true);
    form->btnAnoIzq->click();
    form->btnAceptar->click();
    // The message names the folder between these two pieces. The folder differs in each run, so
    // only the fixed parts are checked.
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("RUTA DE TRABAJO \n"))) << told();
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("\n NO EXISTE"))) << told();
    EXPECT_EQ(openComparative(), nullptr);
    // After a refusal the options stay usable; they are locked only while a comparative is open.
    EXPECT_TRUE(form->pnlContenido->isEnabled());
}

TEST_F(BudgetWindowsTest, ComparativeBrowsesRefusesAnUnknownCodeAndGivesItsOptionsBack)
{
    TfmComparativo* form = options("CUENTAS");
    ASSERT_NE(form, nullptr);
    // Moves the fixture's single year, so the comparative has no further years beside its base
    // year.
    form->btnAnosDer->click();
    form->lstMeses->item(2)->setSelected(true);
    form->btnMesDer->click();
    form->edtCodigoIni->setFocus();
    KeyTyping::type("11");
    form->edtCodigoFin->setFocus();
    KeyTyping::type("1305");
    form->btnAceptar->click();
    TrptComparativo* comparative = openComparative();
    ASSERT_NE(comparative, nullptr) << told();
    EXPECT_EQ(comparative->windowTitle(), "COMPARATIVOS DE CUENTAS (SALDOS)");
    EXPECT_EQ(comparative->furtherYears(), 0);
    // The options are locked as long as their comparative is open, and given back when it closes.
    EXPECT_FALSE(form->pnlContenido->isEnabled());
    EXPECT_FALSE(form->btnSalir->isEnabled());
    // Browsing starts at the first code of the range. The next one in code order is 1105, its
    // detail account.
    EXPECT_EQ(comparative->currentCode(), "11");
    // The summary account's March balance: CAJA's 900.
    EXPECT_EQ(comparative->chtComparativo->shown().series.first().values, QList<double>{900});
    EXPECT_DOUBLE_EQ(comparative->chtComparativo->axisMaximum(), 900);
    comparative->btnSiguiente->click();
    EXPECT_EQ(comparative->currentCode(), "1105");

    // The options window stays while its comparative is open.
    form->closeForm();
    EXPECT_TRUE(MdiChildWindows().contains(form));

    comparative->edtCodigo->setFocus();
    // The typed code has to replace the current one; without the selection it would be added to
    // it.
    comparative->edtCodigo->selectAll();
    KeyTyping::type("7777");
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta no Existe"))) << told();
    // An unknown code is told and the comparative stays on the code it had.
    EXPECT_EQ(comparative->currentCode(), "1105");
    comparative->grab();

    comparative->closeForm();
    // The close is completed by pending events, so they run before the test looks for the window
    // and the unlocked options.
    QApplication::processEvents();
    EXPECT_EQ(openComparative(), nullptr);
    EXPECT_TRUE(form->pnlContenido->isEnabled());
    EXPECT_TRUE(form->btnSalir->isEnabled());
    EXPECT_FALSE(form->busy());
}

TEST_F(BudgetWindowsTest, BudgetReportsFromTheMenuAndAnEmptyYear)
{
    for (const char* name : {"TRptPresup", "TRptbalance", "TRptPyG"})
        EXPECT_TRUE(IsReportClassRegistered(QString::fromLatin1(name))) << name;
    // No budget rows: nothing to print.
    EXPECT_EQ(GroupedReport::Run(std::make_unique<TRptPresup>(3), QStringLiteral("Error")), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No hay información para imprimir"))) << told();

    budgetable("4135", "C");
    // The account is a credit one, so its budget is negative like its movement. Executed -500
    // against -400 gives 1,25, with the signs cancelling. The report shows a ratio, where the
    // window above shows a percentage.
    test::VoucherLedger(&company.year()).add("TBLPRESU", {{"CUENTA", "4135"}, {"MES03", -400.0}});
    TfrmPreview* preview = GroupedReport::Run(std::make_unique<TRptPresup>(3), QStringLiteral("Error"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = paperTexts(preview);
    EXPECT_TRUE(texts.contains("BALANCE PRESUPUESTAL"));
    EXPECT_TRUE(texts.contains("COMERCIO"));
    EXPECT_TRUE(texts.contains("1,25")) << texts.join('|').toStdString();
}

TEST_F(BudgetWindowsTest, ProfitAndLossAndAComparativeAsThePrinterGetsThem)
{
    budgetable("5105", "D");
    test::VoucherLedger(&company.year()).add("TBLPRESU", {{"CUENTA", "5105"}, {"MES03", 100.0}, {"MES02", 300.0}});
    // A global format that the reports use when they write their figures. It is set before the
    // first run because the stored texts depend on it.
    gParams.QuantityFormat = QStringLiteral("###,##0.00");
    TfrmPreview* pyg = GroupedReport::Run(std::make_unique<TRptPyG>(3), QStringLiteral("Error"), false);
    ASSERT_NE(pyg, nullptr) << told();
    // Compares the whole printed text, so a change in layout shows as well as one in the figures.
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/presupuesto_pyg.txt"),
                           test::printedTwinText(pyg, kPrintedAt));

    TfrmPreview* balance = GroupedReport::Run(std::make_unique<TRptbalance>(3), QStringLiteral("Error"), false);
    ASSERT_NE(balance, nullptr) << told();
    EXPECT_TRUE(paperTexts(balance).contains("DIFERENCIA ACTIVO - PATRIMONIO - PASIVO"));

    ComparativeChoice choice;
    choice.years = {test::LedgerReportCompany::kYear};
    // Deliberately out of calendar order and with 13, the closing month, so that the stored text
    // also fixes the order of the columns or lines.
    choice.months = {12, 1, 13};
    choice.balances = false;
    // The lookup gives a pointer that is used unchecked here, which requires a name that exists.
    const ComparativeKind& kind = *ComparativeKindNamed("CUENTAS");
    TfrmPreview* comparative = GroupedReport::Run(
        std::make_unique<ComparativeReport>(kind, choice, ComparativeMasters(company.year(), kind, "1", "1305"),
                                            QList<data::Connection*>{&company.year()}),
        QStringLiteral("Error"), false);
    ASSERT_NE(comparative, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/comparativo_cuentas.txt"),
                           test::printedTwinText(comparative, kPrintedAt));
}

TEST_F(BudgetWindowsTest, ADetailedComparativeNamesItsAccountsAndHeadsACodeWithoutFigures)
{
    // A third party that exists in the master but has no movement, placed at the end of the range
    // asked for below.
    test::VoucherLedger(&company.year()).add("TBLKONTC", {{"NITBTCR", "950000000"}, {"BENETCR", "TERCERO SIN CIFRAS"}});
    ComparativeChoice choice;
    choice.years = {test::LedgerReportCompany::kYear};
    choice.months = {2};
    choice.balances = false;
    choice.detailed = true;
    const ComparativeKind& kind = *ComparativeKindNamed("TERCEROS");
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<ComparativeReport>(kind, choice, ComparativeMasters(company.year(), kind, "900200300", "950000000"),
                                            QList<data::Connection*>{&company.year()}),
        QStringLiteral("Error"), false);
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = paperTexts(preview);
    const std::string all = texts.join('|').toStdString();
    // The account heading carries the account's name by its code.
    const qsizetype account = texts.indexOf("5105");
    // Without this stop a missing account would give -1, and the next check would read the first
    // text of the page in place of the name.
    ASSERT_GE(account, 0) << all;
    EXPECT_EQ(texts.value(account + 1), "GASTOS") << all;
    // The third party without figures in the base year heads its place with
    // no line under it.
    EXPECT_TRUE(texts.contains("950000000")) << all;
    EXPECT_TRUE(texts.contains("TERCERO SIN CIFRAS")) << all;
    // One month was chosen and only one of the two third parties has figures, so a single month
    // line and a single account heading are expected. A second of either would belong to the party
    // without figures.
    EXPECT_EQ(texts.count("Febrero"), 1) << all;
    EXPECT_EQ(texts.count("CUENTA"), 1) << all;
}

} // namespace budget_windows_test
