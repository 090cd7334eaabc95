// The statement catalogue and its line editor as the user drives them, on
// the fixture company: kinds chosen by keys in the tree, a new statement and
// a repeated name, lines typed cell by cell with a formula refused and the
// cell kept in edit, the delete of a line a formula uses, the account lookup
// writing the accounts in the order they were chosen, the signs swapped by
// Space, one editor for every "Modificar", the delete of a statement; and
// the prints of a balance sheet and an income statement as the character
// printer gets them.
#include "ledger_reports/statements/TfmDefEstadoFinanciero.h"
#include "ledger_reports/statements/TfmEstadoFinanciero.h"

#include "frame/forms/TfmSrchDlg.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "ledger_reports/rules/StatementTables.h"
#include "ledger_reports/statements/StatementChoicesPanel.h"
#include "ledger_reports/statements/StatementPrint.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/StatementRows.h"
#include "support/VoucherLedger.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>

namespace statement_windows_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Fixed print time, given to printedTwinText so that the text compared with the reference files
// doesn't change with the clock.
const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

using Line = test::StatementRow;

// The helpers look at two sides. catalogue(), editors() and gridAt() work on the open windows,
// while stored() and count() read the tables, so a change still being edited in a window doesn't
// show in them until its line is saved.
class StatementWindowsTest : public test::LedgerReportsFixture
{
protected:
    // Runs before each test body, because catalogue() opens its window by class name and needs it
    // registered by then.
    StatementWindowsTest() { RegisterLedgerReportWindows(); }

    // Null when the window didn't open, so callers assert the result before using it.
    TfmDefEstadoFinanciero* catalogue()
    {
        auto* form = test::OpenFromMenu<TfmDefEstadoFinanciero>("TfmDefEstadoFinanciero", [this] { return told(); });
        // The tests type real keys, which go to the widget with the focus, so the window has to be
        // active before any key is pressed.
        if (form)
            EXPECT_TRUE(QTest::qWaitForWindowActive(form->window()));
        return form;
    }
    static QList<TfmEstadoFinanciero*> editors()
    {
        QList<TfmEstadoFinanciero*> open;
        for (QWidget* w : MdiChildWindows())
            if (auto* e = qobject_cast<TfmEstadoFinanciero*>(w))
                open << e;
        return open;
    }
    // Expects exactly one open editor. A wrong count is recorded as a failure but doesn't stop the
    // test here, since a function that returns a value can't use ASSERT.
    TfmEstadoFinanciero* editor()
    {
        const QList<TfmEstadoFinanciero*> open = editors();
        EXPECT_EQ(open.size(), 1) << told();
        // With no editor open, value(0) gives a null pointer instead of reading past the list, and
        // the caller's ASSERT_NE ends the test.
        return open.value(0);
    }

    void addStatement(int kind, const char* code, const char* name, const std::vector<Line>& lines)
    {
        test::AddStatement(company.year(), kind, code, name, lines);
    }
    // The stored lines of a statement, "LINEA:description|A|B|C|D" each.
    QStringList stored(int kind, const char* code)
    {
        QStringList out;
        for (const UserStatementLine& l :
             ReadStatementLines(company.year(), QString::number(kind), QString::fromLatin1(code))) {
            QStringList cells{l.description};
            for (const QString& c : l.cells)
                cells << c;
            out << QString::number(l.line) + u':' + cells.join(u'|');
        }
        return out;
    }
    // For queries that give one number, such as COUNT(*). The result stays 0 if no row comes back,
    // and with several rows the last one counts.
    int count(const QString& sql)
    {
        int n = 0;
        company.year().store()->executeRows(sql, {}, [&n](const QSqlQuery& q) { n = q.value(0).toInt(); });
        return n;
    }
    // Chooses the kind in the tree by keys: down from "Balance General".
    static void chooseKind(TfmDefEstadoFinanciero& form, int kind)
    {
        form.trvTipoReporte->setFocus();
        // Only goes down: from kind 1, asking for 5 presses Down four times. A test that has to go
        // back up presses the keys itself.
        KeyTyping::pressTimes(kind - form.statementKind(), Qt::Key_Down);
        EXPECT_EQ(form.statementKind(), kind);
    }
    // Gives the grid the keyboard on a line (0-based) and a column.
    static void gridAt(TfmEstadoFinanciero& form, int row, int column)
    {
        form.dbgReporte->setFocus();
        // Sets the starting cell directly; the keys typed afterwards move on from there as they
        // would for the user.
        form.dbgReporte->setCurrentIndex(form.dbgReporte->model()->index(row, column));
        KeyTyping::expectFocus(form.dbgReporte, QStringLiteral("the lines"));
    }
};

} // namespace

// Follows the options panel through the kinds. Its height goes with what is visible: 80 with the
// options box alone, 100 with the years and months alone, 130 when kind 2 shows the years and
// months too.
TEST_F(StatementWindowsTest, KindsByKeysANewStatementAndARepeatedNameWritesNothing)
{
    auto* form = catalogue();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->statementKind(), 1);
    // No statement exists yet, so there is nothing to modify.
    EXPECT_FALSE(form->tbtModificar->isEnabled());
    EXPECT_TRUE(form->pnlOpciones->grpOpciones->isVisible());
    EXPECT_FALSE(form->pnlOpciones->pnlAnosMeses->isVisible());
    EXPECT_EQ(form->pnlOpciones->height(), 80);

    chooseKind(*form, 2);
    // The name is asked for while click() is still running, so the answer has to be queued before
    // it.
    dialogs.replyText(QStringLiteral("RESULTADOS DEL MES"));
    form->tbtAdicionar->click();
    // The new statement is filed under the kind chosen in the tree and gets "01", the first code
    // of that kind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREPOR WHERE TIPOREP = '2' AND CDGOREP = '01'"), 1) << told();
    TfmEstadoFinanciero* lines = editor();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->pnlTitulo->text(), QStringLiteral("RESULTADOS DEL MES"));
    EXPECT_TRUE(form->tbtModificar->isEnabled());

    // The same name again in the kind: refused, nothing written, no second
    // editor.
    dialogs.clear();
    dialogs.replyText(QStringLiteral("RESULTADOS DEL MES"));
    form->tbtAdicionar->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Reporte ya Existe"))) << told();
    // Counts the whole table and not just kind 2, so a row written under another kind would show
    // as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREPOR"), 1);
    EXPECT_EQ(editors().size(), 1);

    // Kinds 3 to 5: no options box, the years and months shown.
    chooseKind(*form, 5);
    // The statement added above belongs to kind 2. The list of kind 5 is empty, so the button goes
    // off again.
    EXPECT_FALSE(form->tbtModificar->isEnabled());
    EXPECT_FALSE(form->pnlOpciones->grpOpciones->isVisible());
    EXPECT_TRUE(form->pnlOpciones->pnlAnosMeses->isVisible());
    EXPECT_EQ(form->pnlOpciones->height(), 100);
    // "Comparativo" brings the years and months to kind 2; "Consolidado"
    // then takes the comparison and the cost centre away.
    form->trvTipoReporte->setFocus();
    // From kind 5, three steps up reach kind 2; chooseKind() can't be used because it only moves
    // down.
    KeyTyping::pressTimes(3, Qt::Key_Up);
    EXPECT_EQ(form->statementKind(), 2);
    // Checked first so that "Consolidado" has a cost centre to take away; otherwise the last
    // checks would say nothing about it.
    form->pnlOpciones->chkCCosto->click();
    form->pnlOpciones->chkComparativo->click();
    EXPECT_TRUE(form->pnlOpciones->pnlAnosMeses->isVisible());
    EXPECT_EQ(form->pnlOpciones->height(), 130);
    form->pnlOpciones->chkConsolidado->click();
    EXPECT_FALSE(form->pnlOpciones->chkComparativo->isChecked());
    EXPECT_FALSE(form->pnlOpciones->chkCCosto->isChecked());
    EXPECT_FALSE(form->pnlOpciones->pnlAnosMeses->isVisible());
}

// Types three lines with keys alone, so the count of Enters matters: each one leaves a cell, and
// the one that leaves D saves the line and moves to the next.
TEST_F(StatementWindowsTest, LinesAreTypedAndARefusedFormulaKeepsTheCellInEdit)
{
    auto* form = catalogue();
    ASSERT_NE(form, nullptr);
    dialogs.replyText(QStringLiteral("BALANCE"));
    form->tbtAdicionar->click();
    TfmEstadoFinanciero* lines = editor();
    ASSERT_NE(lines, nullptr);
    gridAt(*lines, 0, 0);

    // Description, A, B, C, D: Enter after each, the line saved after D.
    KeyTyping::type(QStringLiteral("CAJA"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("C1105;"));
    KeyTyping::pressTimes(4, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("DEUDORES"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("C13;"));
    KeyTyping::press(Qt::Key_Return);
    // A line that does not exist: told, and the cell stays in edit.
    KeyTyping::type(QStringLiteral("=A9"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Columna  A9   no Existe"))) << told();
    EXPECT_TRUE(lines->dbgReporte->isEditingCell());
    EXPECT_EQ(lines->dbgReporte->currentCellText(), QStringLiteral("=A9"));
    // Selects the refused text so that the new formula replaces it; the cell is still in edit and
    // holds "=A9".
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("=A1"));
    // The corrected formula is in B, so three Enters (B, C, D) finish the line, one fewer than
    // when starting from A.
    KeyTyping::pressTimes(3, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("TOTAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("=A1+A2"));
    KeyTyping::press(Qt::Key_Return);
    // Cell B may name A3 of its own line, because that is another cell. What is refused further
    // down is a cell that names itself.
    KeyTyping::type(QStringLiteral("%A1/A3"));
    KeyTyping::pressTimes(3, Qt::Key_Return);
    // Back on line 3, its own cell A cannot be named there; Esc drops it.
    KeyTyping::press(Qt::Key_Up);
    EXPECT_EQ(lines->tblReporte->fieldByName(QStringLiteral("LINEA"))->asInteger(), 3);
    lines->dbgReporte->setSelectedIndex(2);
    KeyTyping::type(QStringLiteral("=A3"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No Se Puede Utilizar la Celda  actual dentro de los cálculos  A3")))
        << told();
    EXPECT_TRUE(lines->dbgReporte->isEditingCell());
    KeyTyping::pressTimes(2, Qt::Key_Escape);

    EXPECT_EQ(stored(1, "01"), QStringList({"1:CAJA|C1105;|||", "2:DEUDORES|C13;|=A1||", "3:TOTAL|=A1+A2|%A1/A3||"}))
        << told();
    // Each line took the next number and a key after the one before.
    const QList<UserStatementLine> saved =
        ReadStatementLines(company.year(), QStringLiteral("1"), QStringLiteral("01"));
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0].sortKey, QStringLiteral("001048576"));
    EXPECT_EQ(saved[2].sortKey, QStringLiteral("003145728"));
}

TEST_F(StatementWindowsTest, ALineAFormulaUsesIsNotDeleted)
{
    addStatement(1, "01", "BALANCE",
                 {{1, "UNO", "C1;"},
                  {2, "DOS", "C2;"},
                  {3, "TRES", "C3;"},
                  {4, "CUATRO", "C4;"},
                  {5, "SUMA", "=A3+A4"},
                  {6, "SEIS", ""}});
    auto* form = catalogue();
    ASSERT_NE(form, nullptr);
    form->tbtModificar->click();
    TfmEstadoFinanciero* lines = editor();
    ASSERT_NE(lines, nullptr);
    gridAt(*lines, 0, 1);
    KeyTyping::pressTimes(2, Qt::Key_Down);
    EXPECT_EQ(lines->tblReporte->fieldByName(QStringLiteral("LINEA"))->asInteger(), 3);
    lines->DBNavigator1->button(ui::DBNavigator::Delete)->click();
    EXPECT_TRUE(
        dialogs.shown(QStringLiteral("No Puede Borrar Esta Línea porque Es utilizada para efectuar los cálculos")))
        << told();
    // Read from the table, so this shows that the refusal wrote nothing and not only that a
    // message appeared.
    EXPECT_EQ(stored(1, "01").size(), 6);

    // Line 6 is used by nothing: asked, then deleted.
    KeyTyping::pressTimes(3, Qt::Key_Down);
    EXPECT_EQ(lines->tblReporte->fieldByName(QStringLiteral("LINEA"))->asInteger(), 6);
    dialogs.reply(Yes);
    lines->DBNavigator1->button(ui::DBNavigator::Delete)->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Está seguro de borrar esta línea?"))) << told();
    EXPECT_EQ(stored(1, "01").size(), 5);
}

TEST_F(StatementWindowsTest, TheLookupWritesTheChosenAccountsInTheirOrder)
{
    // A second account to choose beside 1105. Its name is what the lookup should put in the
    // description.
    test::VoucherLedger(&company.year())
        .add("TBLKONCB", {{"CDGOCTA", "1110"}, {"NOMBCTA", "BANCOS"}, {"NIVECTA", 3}, {"TIPOCTA", "D"}});
    // The line starts with no description and no accounts, so whatever is in them later came from
    // the lookup.
    addStatement(1, "01", "BALANCE", {{1, "", ""}});
    auto* form = catalogue();
    ASSERT_NE(form, nullptr);
    form->tbtModificar->click();
    TfmEstadoFinanciero* lines = editor();
    ASSERT_NE(lines, nullptr);
    gridAt(*lines, 0, 2);

    // Has to be set up before F4 is pressed: the lookup is modal, so the key press doesn't return
    // until the dialog closes, and these steps run while it is open.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        TfmSrchDlg& dlg = SearchDialog();
        auto* model = dlg.dbgSearch->model();
        // Finds the row by its code, with any padding trimmed, so the test doesn't depend on how
        // the list is sorted. An account that isn't listed gives -1, which makes an invalid index.
        auto rowOf = [model](const QString& code) {
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, 0).data().toString().trimmed() == code)
                    return r;
            return -1;
        };
        auto* selection = dlg.dbgSearch->selectionModel();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Drops whatever row the dialog opened with, so that only the two accounts chosen here are
        // written.
        selection->clearSelection();
        selection->select(model->index(rowOf(QStringLiteral("1105")), 0), rows);
        selection->select(model->index(rowOf(QStringLiteral("1110")), 0), rows);
        // NoUpdate moves the current row to 1110 without touching the selection, so both accounts
        // stay chosen.
        selection->setCurrentIndex(model->index(rowOf(QStringLiteral("1110")), 0), QItemSelectionModel::NoUpdate);
        dlg.OKBtn->click();
    });
    KeyTyping::press(Qt::Key_F4);
    // One "C" opens the list and each account ends with a semicolon, 1105 before 1110 as they were
    // selected.
    EXPECT_EQ(lines->tblReporte->fieldByName(QStringLiteral("ACOLUMNA_2"))->asString(), QStringLiteral("C1105;1110;"))
        << told();
    EXPECT_EQ(lines->tblReporte->fieldByName(QStringLiteral("COLUMNA_1"))->asString(), QStringLiteral("BANCOS"));
    // Up to here the values are only in the record being edited. stored() reads the table, so the
    // line has to be posted first.
    lines->tblReporte->post();
    EXPECT_EQ(stored(1, "01"), QStringList({"1:BANCOS|C1105;1110;|||"}));
}

// The signs in C and D are always opposite in this test: Space in either cell swaps both, which is
// why each step checks the two fields.
TEST_F(StatementWindowsTest, SpaceSwapsTheSignsOfKindsThreeToFive)
{
    auto* form = catalogue();
    ASSERT_NE(form, nullptr);
    chooseKind(*form, 3);
    dialogs.replyText(QStringLiteral("FLUJO"));
    form->tbtAdicionar->click();
    TfmEstadoFinanciero* lines = editor();
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->pnlOpciones->grpOpciones->isVisible());
    EXPECT_TRUE(lines->pnlOpciones->pnlAnosMeses->isVisible());
    gridAt(*lines, 0, 0);

    KeyTyping::type(QStringLiteral("CAJA"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("C1105;"));
    KeyTyping::pressTimes(2, Qt::Key_Return); // past B, which takes nothing here
    // Reads the line still being edited, so the signs can be checked before anything is saved.
    auto sign = [lines](const char* field) {
        return lines->tblReporte->fieldByName(QString::fromLatin1(field))->asString();
    };
    EXPECT_EQ(sign("CCOLUMNA_4"), QStringLiteral("+"));
    EXPECT_EQ(sign("DCOLUMNA_5"), QStringLiteral("-"));
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(sign("CCOLUMNA_4"), QStringLiteral("-"));
    EXPECT_EQ(sign("DCOLUMNA_5"), QStringLiteral("+"));
    // Moves from C to D, to show that Space works from either cell.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Space); // in D: back again
    EXPECT_EQ(sign("CCOLUMNA_4"), QStringLiteral("+"));
    EXPECT_EQ(sign("DCOLUMNA_5"), QStringLiteral("-"));
    // The third swap leaves "-" in C and "+" in D, the reverse of the starting signs, so the
    // stored line shows that the change is saved. Enter then leaves D and saves it.
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(stored(3, "01"), QStringList({"1:CAJA|C1105;||-|+"})) << told();
}

TEST_F(StatementWindowsTest, ModifyTwiceBringsTheOneEditorForwardAndADeleteTakesTheLines)
{
    addStatement(1, "01", "PRIMERO", {{1, "CAJA", "C1105;"}});
    addStatement(1, "02", "SEGUNDO", {{1, "ACTIVO", "C1;"}, {2, "PASIVO", "C2;"}});
    auto* form = catalogue();
    ASSERT_NE(form, nullptr);
    form->tbtModificar->click();
    TfmEstadoFinanciero* first = editor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pnlTitulo->text(), QStringLiteral("PRIMERO"));

    // The second statement, chosen by keys in the list, opened with Space.
    KeyTyping::giveFocusTo(form);
    form->dbgReportes->setFocus();
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(editors().size(), 1);
    // The same window object now shows the other statement, with its title and its two lines; it
    // wasn't closed and replaced by a new one.
    EXPECT_EQ(editor(), first);
    EXPECT_EQ(first->pnlTitulo->text(), QStringLiteral("SEGUNDO"));
    EXPECT_EQ(first->tblReporte->recordCount(), 2);
    // An MDI child's parent widget is its subwindow, and that is what activeSubWindow() returns.
    EXPECT_EQ(MainMdiArea()->activeSubWindow(), first->parentWidget());

    // Deleted from the catalogue: the statement, its lines and its editor go.
    dialogs.reply(Ok);
    // The list is still on "SEGUNDO", so that is the one deleted, while it is open in the editor.
    form->tbtEliminar->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Está seguro que desea borrar el Reporte?"))) << told();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREPOR"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLBALAN WHERE CDGOREP = '02'"), 0);
    // The other statement keeps its line, so the delete went by code and didn't empty the kind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLBALAN WHERE CDGOREP = '01'"), 1);
    // Lets pending events run before looking for the editor, which needn't be gone the moment the
    // click returns.
    QApplication::processEvents();
    EXPECT_TRUE(editors().isEmpty());
}

// Prints directly through PrintUserStatement, without the catalogue or the editor, so a difference
// here comes from the stored lines or the print and not from the typing.
TEST_F(StatementWindowsTest, BalanceSheetAndIncomeStatementAsThePrinterGetsThem)
{
    addStatement(1, "01", "BALANCE GENERAL",
                 {{1, "ACTIVO", "/ACTIVO"},
                  {2, "  Caja", "C1105;"},
                  {3, "  Clientes", "C13;"},
                  {4, "TOTAL ACTIVO", "=A2+A3"},
                  {5, "  Proveedores", "C22;"},
                  {6, "  Capital", "C3;"},
                  {7, "PARTICIPACION DE CAJA", "%A2/A4"}});
    // Code "01" is used again: codes are kept per kind, so this doesn't clash with the balance
    // sheet.
    addStatement(
        2, "01", "ESTADO DE RESULTADOS",
        {{1, "VENTAS", "C4135;", "%A1/A1"}, {2, "GASTOS", "C5105;", "%A2/A1"}, {3, "UTILIDAD", "=A1+A2", "%A3/A1"}});
    StatementChoices choices;
    // First and last year are the same, the fixture's year; the other choices keep their defaults.
    choices.firstYear = choices.lastYear = test::LedgerReportCompany::kYear;
    for (const auto& [kind, name, reference] : {std::tuple{1, "BALANCE GENERAL", "estado_balance_general.txt"},
                                                std::tuple{2, "ESTADO DE RESULTADOS", "estado_resultados.txt"}}) {
        // Names the reference file in any failure, since both statements go through the same
        // checks.
        SCOPED_TRACE(reference);
        TfrmPreview* preview = PrintUserStatement(kind, QStringLiteral("01"), QString::fromLatin1(name), choices);
        ASSERT_NE(preview, nullptr) << told();
        test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/") + QLatin1String(reference),
                               test::printedTwinText(preview, kPrintedAt));
        // The test disposes of each preview itself, so the first is gone before the second
        // statement is printed.
        delete preview;
    }
}

} // namespace statement_windows_test
