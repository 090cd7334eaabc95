/*
 * Drives the shared search dialog over a small temporary store and checks which row, index and
 * search column it leaves behind. Every dialog test follows the same path: a zero-delay timer is
 * queued, the blocking search call enters the dialog's event loop, the queued lambda plays the
 * user and closes the dialog, and the result is checked after the call returns. The timer must be
 * queued before the search call, which does not return until the dialog is closed. Most of the
 * tests share the fixture's four-row account table; one adds a document table, and two run queries
 * over the same rows.
 */
#include "frame/forms/TfmSrchDlg.h"

#include "frame/core/MoneyFields.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldDisplay.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tfm_srch_dlg_test {

using namespace zav;

namespace {

// Both tables are indexed by CODIGO, but only TBLPRUCB has an index on NOMBRE, which the title
// click test needs in order to switch the table's order. PORDMPR carries two decimals in its
// definition, while the Double columns carry none.
const char* const kDictionary = R"(
table TBLPRUCB
  CODIGO     Character 6
  NOMBRE     Character 30
index CODIGO unique: CODIGO
index NOMBRE: NOMBRE
table TBLPRUFC
  CODIGO     Character 6
  VALOMFC    Double
  SALDO      Double
  SANU01     Double
  PORDMPR    Numeric   6 2
index CODIGO unique: CODIGO
)";

// Holds the store, the connections and the open table for one test. Members are built in the order
// declared and destroyed in reverse, so the table closes before the store it lives in, and the
// store goes before the connections and the locale.
class SearchDialogTest : public ::testing::Test
{
protected:
    SearchDialogTest()
    {
        // Both connections are pointed at the temporary store, so a query made on AdsLocal() in a
        // test finds the same TBLPRUCB rows that the fixture inserts.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        // Code order and name order differ on purpose. By CODIGO the rows run 001, 002, 003, 004;
        // by NOMBRE they run 004 ACCIONES, 002 BANCOS, 001 CAJA, 003 CLIENTES, so a wrong index
        // shows up as a wrong code.
        ts.insertRows(QStringLiteral("TBLPRUCB"), {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                      {{"001", "CAJA"}, {"002", "BANCOS"}, {"003", "CLIENTES"}, {"004", "ACCIONES"}});
        table = ts.openTable(QStringLiteral("TBLPRUCB"), QStringLiteral("CODIGO"));
    }

    // Runs the dialog with what the user does inside it.
    int search(const std::function<void(TfmSrchDlg&)>& user)
    {
        TfmSrchDlg& dlg = SearchDialog();
        // The lambda copies user but keeps dlg by reference, and giving dlg as the context drops
        // the call if the dialog is destroyed first. The user function must close the dialog, or
        // SearchTable never returns.
        QTimer::singleShot(0, &dlg, [&dlg, user] { user(dlg); });
        return dlg.SearchTable(nullptr, table.get(), {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                               {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                               QStringLiteral("Seleccione una Cuenta"));
    }
    // Reads the code from the fixture's table, so it reports where the dialog left that table's
    // cursor. Tests that search a query have to read the query's own field instead.
    QString current() { return table->fieldByName(QStringLiteral("CODIGO"))->asString(); }

    // Fixes comma as the decimal mark and point as the thousands mark, so the expected amounts do
    // not depend on the machine's settings.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{QString::fromLatin1(kDictionary)};
    std::unique_ptr<data::Table> table;
};

} // namespace

TEST_F(SearchDialogTest, ClickedColumnsIndexOrdersTheSearchAndTheChosenRowStaysCurrent)
{
    // Recorded inside the dialog and checked after it closes, so that the flag is seen both to
    // rise and to fall.
    bool visibleInside = false;
    const int result = search([&](TfmSrchDlg& dlg) {
        visibleInside = IsSearchDialogVisible();
        // Column 1 is NOMBRE. Emitting the signal directly stands for a click on its title without
        // needing pixel positions in the grid header.
        Q_EMIT dlg.dbgSearch->titleClicked(1);
        EXPECT_EQ(table->indexName(), QStringLiteral("NOMBRE"));
        EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Búsqueda por : NOMBRE"));
        // In name order two rows start with C, CAJA (001) and CLIENTES (003), so the second letter
        // is what moves the cursor to 003.
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("CL"));
        EXPECT_EQ(table->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("003"));
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("X")); // "CLX" matches nothing: stays
        EXPECT_EQ(table->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("003"));
        dlg.OKBtn->click();
    });
    EXPECT_TRUE(visibleInside);
    EXPECT_FALSE(IsSearchDialogVisible());
    EXPECT_EQ(result, TfmSrchDlg::mrOk);
    EXPECT_EQ(current(), QStringLiteral("003"));
    EXPECT_EQ(table->indexName(), QStringLiteral("NOMBRE"));
}

// Down and Up typed in the search box step through the list, the keyboard
// staying in the box.
TEST_F(SearchDialogTest, ArrowsInTheSearchBoxMoveTheList)
{
    const int result = search([&](TfmSrchDlg& dlg) {
        dlg.SearchEd->setFocus();
        // "00" begins every code, so the cursor rests on 001. Two steps down reach 003 and one
        // step up returns to 002.
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("00"));
        QTest::keyClick(dlg.SearchEd, Qt::Key_Down);
        QTest::keyClick(dlg.SearchEd, Qt::Key_Down);
        EXPECT_EQ(current(), QStringLiteral("003"));
        QTest::keyClick(dlg.SearchEd, Qt::Key_Up);
        EXPECT_EQ(current(), QStringLiteral("002"));
        EXPECT_EQ(dlg.SearchEd->text(), QStringLiteral("00")) << "the box keeps what was typed";
        // Return in the search box accepts the current row, with the same result as the OK button.
        QTest::keyClick(dlg.SearchEd, Qt::Key_Return);
    });
    EXPECT_EQ(result, TfmSrchDlg::mrOk);
    EXPECT_EQ(current(), QStringLiteral("002"));
}

// A document's value and balance read as money, as in every other window;
// units and a percentage keep their plain look.
TEST_F(SearchDialogTest, AmountsShowAsMoneyAndUnitsAndRatesPlain)
{
    // The format and the money rule are set through static calls and outlive this test, so both
    // are put back before the test ends.
    ui::FieldDisplay::setCurrencyFormat(QStringLiteral("$###,##0.00"));
    ui::FieldDisplay::setMoneyFieldRule(&IsMoneyField);
    const QStringList columns{"CODIGO", "VALOMFC", "SALDO", "SANU01", "PORDMPR"};
    // VALOMFC, SALDO and SANU01 are all Double, so the field type cannot tell money from units.
    // The rule has to decide by field, giving "$400.000,00" for VALOMFC but a bare "3" for SANU01.
    ts.insertRows(QStringLiteral("TBLPRUFC"), columns, {{"F1500", 400000.0, 850000.0, 3.0, 12.5}});
    auto documents = ts.openTable(QStringLiteral("TBLPRUFC"), QStringLiteral("CODIGO"));
    QStringList shown;
    TfmSrchDlg& dlg = SearchDialog();
    QTimer::singleShot(0, &dlg, [&dlg, &shown, &columns] {
        QAbstractItemModel* model = dlg.dbgSearch->model();
        for (int c = 0; c < columns.size(); ++c)
            shown << model->index(0, c).data(Qt::DisplayRole).toString();
        dlg.CancelBtn->click();
    });
    dlg.SearchTable(nullptr, documents.get(), columns, columns, QStringLiteral("Seleccione un Documento"));
    ui::FieldDisplay::setMoneyFieldRule(nullptr);
    ui::FieldDisplay::setCurrencyFormat(QString());
    EXPECT_EQ(shown, (QStringList{"F1500", "$400.000,00", "$850.000,00", "3", "12,50"}));
}

TEST_F(SearchDialogTest, F12MovesTheSearchColumnAndWrapsAndCancelReturnsTwo)
{
    const int result = search([&](TfmSrchDlg& dlg) {
        EXPECT_EQ(dlg.searchField(), QStringLiteral("CODIGO"));
        // With two columns the first F12 goes from CODIGO to NOMBRE, and the second runs off the
        // end and comes back to CODIGO.
        QTest::keyClick(dlg.SearchEd, Qt::Key_F12);
        EXPECT_EQ(dlg.searchField(), QStringLiteral("NOMBRE"));
        QTest::keyClick(dlg.SearchEd, Qt::Key_F12);
        EXPECT_EQ(dlg.searchField(), QStringLiteral("CODIGO"));
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(result, TfmSrchDlg::mrCancel);
}

TEST_F(SearchDialogTest, SelectedRowsComeBackInTheOrderOfSelection)
{
    search([&](TfmSrchDlg& dlg) {
        auto* model = dlg.dbgSearch->model();
        auto* selection = dlg.dbgSearch->selectionModel();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        selection->clearSelection(); // the row current at opening is not picked
        // The table is in CODIGO order, so model row 2 is 003 and row 0 is 001. Picking the lower
        // row first makes selection order differ from table order.
        selection->select(model->index(2, 0), rows);
        selection->select(model->index(0, 0), rows);
        selection->setCurrentIndex(model->index(0, 0), QItemSelectionModel::NoUpdate); // as a Ctrl click does
        dlg.OKBtn->click();
    });
    // Read after the dialog has closed, so the marks must survive the closing until they are
    // fetched here.
    const QList<qint64> marks = SearchDialog().selectedBookmarks();
    ASSERT_EQ(marks.size(), 2);
    // Each bookmark is proved by moving the table to it and reading the code, since its numeric
    // value means nothing to the test.
    EXPECT_TRUE(table->gotoBookmark(marks[0]));
    EXPECT_EQ(current(), QStringLiteral("003"));
    EXPECT_TRUE(table->gotoBookmark(marks[1]));
    EXPECT_EQ(current(), QStringLiteral("001"));
}

// Over a query: the dialog opens it, the search runs over the query's own
// order, and the row chosen stays current.
TEST_F(SearchDialogTest, QuerySearchOpensTheQueryAndLocatesByTheFirstColumn)
{
    data::Query query(dm.AdsLocal());
    // Ordered by name, the codes come as 004, 002, 001, 003, so finding 002 cannot depend on the
    // rows being sorted by the column searched.
    query.setSql(QStringLiteral("SELECT CODIGO, NOMBRE FROM TBLPRUCB ORDER BY NOMBRE"));
    TfmSrchDlg& dlg = SearchDialog();
    QTimer::singleShot(0, &dlg, [&dlg] {
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("00"));
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("2"));
        dlg.OKBtn->click();
    });
    const int result =
        dlg.SearchQuery(nullptr, &query, {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                        {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione una Cuenta"));
    EXPECT_EQ(result, TfmSrchDlg::mrOk);
    // The test never opens the query itself. It must have been opened by the dialog and still be
    // open here, or the field could not be read.
    ASSERT_TRUE(query.active());
    EXPECT_EQ(query.fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("002"));
}

// Only a flagged column becomes the search column: column 0 is not, so the
// search panel starts hidden and shows once column 1's title is clicked.
TEST_F(SearchDialogTest, QuerySearchByColumnsSearchesOnlyTheFlaggedColumns)
{
    data::Query query(dm.AdsLocal());
    query.setSql(QStringLiteral("SELECT CODIGO, NOMBRE FROM TBLPRUCB ORDER BY NOMBRE"));
    TfmSrchDlg& dlg = SearchDialog();
    bool hiddenAtFirst = false;
    bool shownAfterClick = false;
    bool hiddenAgain = false;
    QString label;
    QTimer::singleShot(0, &dlg, [&] {
        // isHidden() tells whether the panel itself was hidden, whatever the state of its parents,
        // so it suits a check on the panel alone.
        hiddenAtFirst = dlg.pnlBuscar->isHidden();
        Q_EMIT dlg.dbgSearch->titleClicked(1);
        shownAfterClick = !dlg.pnlBuscar->isHidden();
        label = dlg.Label1->text();
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("CL"));
        // Read before the next title click, to show that it was the typing that reached CLIENTES.
        const QString found = query.fieldByName(QStringLiteral("CODIGO"))->asString();
        Q_EMIT dlg.dbgSearch->titleClicked(0);
        hiddenAgain = dlg.pnlBuscar->isHidden();
        EXPECT_EQ(found, QStringLiteral("003"));
        dlg.OKBtn->click();
    });
    const int result =
        dlg.SearchQueryByColumns(nullptr, &query, {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                 {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                 QStringLiteral("Seleccione una Cuenta"), {false, true}, Qt::yellow, Qt::blue);
    EXPECT_EQ(result, TfmSrchDlg::mrOk);
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_TRUE(shownAfterClick);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Busqueda por : NOMBRE"))) << label.toStdString();
    EXPECT_TRUE(hiddenAgain);
    // Clicking the unflagged column hid the panel but did not move the cursor, so the row found
    // earlier is the one returned.
    EXPECT_EQ(query.fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("003"));
}

TEST(SearchDialogStock, StockShownIsThatOfTheWorkingMonth)
{
    // The column is the one numbered a month later: "01" gives SANU02 and "11" gives SANU12. From
    // "12" on there is no next numbered column, so both "12" and "13" give SALDOU.
    const std::pair<const char*, const char*> cases[] = {
        {"01", "SANU02"}, {"09", "SANU10"}, {"11", "SANU12"}, {"12", "SALDOU"}, {"13", "SALDOU"}};
    for (auto [month, column] : cases)
        EXPECT_EQ(TfmSrchDlg::StockColumnForMonth(QString::fromLatin1(month)), QString::fromLatin1(column)) << month;
}

}  // namespace tfm_srch_dlg_test
