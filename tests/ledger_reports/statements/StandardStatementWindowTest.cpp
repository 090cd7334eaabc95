// The standard statements window as the user drives it, on the fixture
// company: a comparative print refused for its years, the accounts without
// nature blocking the print until "Cancelar", Esc while an income statement
// is built; and both statements of one month and compared, as the
// character printer gets them.
#include "ledger_reports/statements/TfmEstFinanEstandar.h"

#include "ledger_reports/LedgerReportWindows.h"
#include "support/LedgerReportsFixture.h"
#include "ledger_reports/statements/StatementChoicesPanel.h"
#include "ledger_reports/statements/StatementPrint.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/StatementRows.h"
#include "support/VoucherLedger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace standard_statement_window_test {

using namespace zav;
using test::KeyTyping;

namespace {

const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

class StandardStatementWindowTest : public test::LedgerReportsFixture
{
protected:
    StandardStatementWindowTest() { RegisterLedgerReportWindows(); }

    TfmEstFinanEstandar* window()
    {
        auto* form = test::OpenFromMenu<TfmEstFinanEstandar>("TfmEstFinanEstandar", [this] { return told(); });
        if (form)
            EXPECT_TRUE(QTest::qWaitForWindowActive(form->window()));
        return form;
    }
    static int previews()
    {
        int n = 0;
        for (QWidget* w : MdiChildWindows())
            n += qobject_cast<TfrmPreview*>(w) != nullptr;
        return n;
    }
    // "Comparativo" checked, then the years chosen by keys.
    static void compare(TfmEstFinanEstandar& form, int lastDowns, int previousDowns)
    {
        if (!form.pnlOpciones->chkComparativo->isChecked())
            form.pnlOpciones->chkComparativo->click();
        ASSERT_TRUE(form.pnlOpciones->chkComparativo->isChecked());
        form.pnlOpciones->cmbAnoIni->setFocus();
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::pressTimes(lastDowns, Qt::Key_Down);
        form.pnlOpciones->cmbAnoFin->setFocus();
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::pressTimes(previousDowns, Qt::Key_Down);
    }
};

} // namespace

TEST_F(StandardStatementWindowTest, ComparativeChecksAndThePanelOfAccountsWithoutNature)
{
    // A second year of the company to choose, 2023 before 2024.
    // (Written for the window's own connection to see, taken away after.)
    test::VoucherLedger(&s_installation->global())
        .add("ZavEjerc", {{"CODI_EMPRE", test::LedgerReportCompany::kCompany}, {"YEAR", 2023}});
    struct Cleanup
    {
        ~Cleanup()
        {
            s_installation->global().store()->executeUpdate(
                QStringLiteral("DELETE FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = 2023"),
                {test::LedgerReportCompany::kCompany});
        }
    } cleanup;
    test::PlaceStandardChart(*company.year().store());
    auto* form = window();
    ASSERT_NE(form, nullptr);
    form->trvTipoReporte->setFocus();
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Up);
    ASSERT_EQ(form->statementKind(), 1);
    EXPECT_EQ(form->trvTipoReporte->topLevelItem(0)->childCount(), 2);
    EXPECT_FALSE(form->tbtAdicionar->isVisible());

    // "Ultimo" 2023 under "Anterior" 2024: refused, nothing printed.
    compare(*form, 0, 1);
    // Each year list says which it is.
    EXPECT_EQ(form->pnlOpciones->lblAnoIni->text(), QStringLiteral("Ultimo"));
    EXPECT_EQ(form->pnlOpciones->lblAnoFin->text(), QStringLiteral("Anterior"));
    EXPECT_TRUE(form->pnlOpciones->lblAnoIni->isVisible());
    EXPECT_TRUE(form->pnlOpciones->lblAnoFin->isVisible());
    form->tbtImprimir->click();
    QApplication::processEvents();
    EXPECT_EQ(previews(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El ultimo año no puede ser menor al anterior")});

    // An account without nature: listed, and the print waits for "Cancelar".
    compare(*form, 1, 1);
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONCB SET NATUCTA = NULL WHERE CDGOCTA = '1435'"));
    form->tbtImprimir->click();
    ASSERT_TRUE(form->pnlCuentas->isVisible());
    EXPECT_EQ(form->grdCuentas->rowCount(), 1);
    EXPECT_EQ(form->grdCuentas->item(0, 0)->text(), QStringLiteral("1435"));
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONCB SET NATUCTA = 'D' WHERE CDGOCTA = '1435'"));
    form->tbtImprimir->click();
    QApplication::processEvents();
    EXPECT_EQ(previews(), 0);
    form->btnCancelar->setFocus();
    KeyTyping::press(Qt::Key_Space);
    EXPECT_FALSE(form->pnlCuentas->isVisible());
    form->tbtImprimir->click();
    QApplication::processEvents();
    EXPECT_EQ(previews(), 1) << told();
}

TEST_F(StandardStatementWindowTest, EscWhileAnIncomeStatementIsBuiltStillEndsWithItsTotals)
{
    test::PlaceStandardChart(*company.year().store());
    auto* form = window();
    ASSERT_NE(form, nullptr);
    form->trvTipoReporte->setFocus();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->statementKind(), 2);
    // Esc waits for the control with the keyboard; the window's own print
    // lets it through once the first account is read, and the window's own
    // Esc handling cancels the rest.
    QCoreApplication::postEvent(KeyTyping::focused(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    form->tbtImprimir->click();
    QApplication::processEvents();
    ASSERT_EQ(previews(), 1) << told();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Informe Cancelado")});
    TfrmPreview* preview = nullptr;
    for (QWidget* w : MdiChildWindows())
        if (auto* p = qobject_cast<TfrmPreview*>(w))
            preview = p;
    ASSERT_NE(preview, nullptr);
    const std::string text = test::printedTwinText(preview, kPrintedAt);
    EXPECT_NE(text.find("TOTAL INGRESOS"), std::string::npos) << text;
    EXPECT_NE(text.find("UTILIDAD DEL EJERCICIO"), std::string::npos) << text;
    EXPECT_EQ(text.find("OPERACIONALES ADMON"), std::string::npos) << text;
}

TEST_F(StandardStatementWindowTest, BothStatementsAsThePrinterGetsThem)
{
    test::PlaceStandardChart(*company.year().store());
    gParams.QuantityFormat = QStringLiteral("###,##0.00"); // the shares' mask
    StatementChoices month;
    month.firstYear = month.lastYear = test::LedgerReportCompany::kYear;
    StatementChoices compared = month;
    compared.comparative = true;
    compared.firstMonth = 6;
    compared.lastMonth = 3;
    const struct
    {
        int kind;
        const char* caption;
        const StatementChoices* choices;
        const char* reference;
    } cases[] = {
        {1, "Balance General", &month, "estandar_balance_mes.txt"},
        {1, "Balance General", &compared, "estandar_balance_comparativo.txt"},
        {2, "Estado de Resultados", &month, "estandar_resultados_mes.txt"},
        {2, "Estado de Resultados", &compared, "estandar_resultados_comparativo.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        TfrmPreview* preview = PrintStandardStatement(c.kind, QString::fromUtf8(c.caption), *c.choices, {});
        ASSERT_NE(preview, nullptr) << told();
        test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/") + QLatin1String(c.reference),
                               test::printedTwinText(preview, kPrintedAt));
        delete preview;
    }
}

} // namespace standard_statement_window_test
