/*
 * Tests the header/lines base window through a small descendant whose hooks post each line into a
 * counter row and recompute the header total. Lines are saved, deleted and made to fail through
 * the navigators, the keyboard and the program's exit. The checks then compare the lines, the
 * counter and the total in a temporary store, which must change together or not at all. Replies to
 * the window's questions are queued before the action that asks them, because the action waits for
 * its answer.
 */
#include "frame/forms/TfmMaestroDetalle.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/ProgramMainWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace tfm_maestro_detalle_test {

using namespace zav;
using zav::data::DatasetState;
using zav::ui::DBNavigator;

namespace {

// The line's ITEM is the key looked up in TBLCONTA.CODIGO, and NUMERO ties lines to their header.
// The line index is not unique, so a document can hold several lines. ZavRefer gets no rows in
// these tests.
const char* const kDictionary = R"(
table TBLDOCCB
  NUMERO     Character 6
  TOTAL      Numeric 12 2
index NUMERO unique: NUMERO
table TBLDOCIT
  NUMERO     Character 6
  ITEM       Character 6
  VALOR      Numeric 12 2
index NUMERO: NUMERO
table TBLCONTA
  CODIGO     Character 6
  SALDO      Numeric 12 2
index CODIGO unique: CODIGO
table ZavRefer
  TPADRE     Character 5
  CPADRE     Character 32
  THIJO      Character 5
  CHIJO      Character 32
index TPADRE: TPADRE
)";

// A header/lines window that posts each line's value into a counter row
// and keeps the header total as the sum of its lines.
class TestDocument : public TfmMaestroDetalle
{
public:
    // Takes its connection from dmGlobal while the window is being constructed, so the data module
    // has to exist before a TestDocument is created.
    std::unique_ptr<data::Table> tblConta = std::make_unique<data::Table>(dmGlobal->AdsLocal());
    // Makes UpdateHeaderTotals throw after the header has been posted. By then the counter and the
    // total have been written, so the failure tests whether all of it is undone.
    bool failAfterTotals = false;

    // Just names the tables, their indexes and the header/lines link; the fixture calls Create()
    // afterwards.
    TestDocument()
    {
        tblMaestro->setTableName(QStringLiteral("TBLDOCCB"));
        tblMaestro->setIndexName(QStringLiteral("NUMERO"));
        tblMaestro->setTag(1);
        tblDetalle->setTableName(QStringLiteral("TBLDOCIT"));
        tblDetalle->setIndexName(QStringLiteral("NUMERO"));
        tblDetalle->setMasterFields(QStringLiteral("NUMERO"));
        tblConta->setTableName(QStringLiteral("TBLCONTA"));
        tblConta->setIndexName(QStringLiteral("CODIGO"));
    }

    // Posting and reversing share one method and differ in the sign alone, so deleting a line
    // takes out exactly what saving it put in.
    void PostDetailLine() override { addToCounter(+1); }
    void UnpostDetailLine() override { addToCounter(-1); }
    void UpdateHeaderTotals() override
    {
        QSqlQuery q = tblDetalle->store()->execute(QStringLiteral("SELECT SUM(VALOR) FROM TBLDOCIT WHERE NUMERO = ?"),
                                                   {tblMaestro->fieldByName(QStringLiteral("NUMERO"))->asString()});
        const double total = q.next() ? q.value(0).toDouble() : 0.0;
        tblMaestro->edit();
        tblMaestro->fieldByName(QStringLiteral("TOTAL"))->setAsFloat(total);
        tblMaestro->post();
        if (failAfterTotals)
            throw data::DataError(QStringLiteral("Falla simulada"));
    }

private:
    void addToCounter(int sign)
    {
        if (!tblConta->active())
            tblConta->open();
        // A missing counter stops the operation by exception. The document delete test uses this
        // to make a reversal fail.
        if (!tblConta->findKey({tblDetalle->fieldByName(QStringLiteral("ITEM"))->asString()}))
            throw data::DataError(QStringLiteral("Contador no existe"));
        tblConta->edit();
        data::Field* saldo = tblConta->fieldByName(QStringLiteral("SALDO"));
        // With a balance of 10 and a line of 5, posting gives 10 + 5 = 15 and reversing gives 15 -
        // 5 = 10.
        saldo->setAsFloat(saldo->asFloat() + sign * tblDetalle->fieldByName(QStringLiteral("VALOR"))->asFloat());
        tblConta->post();
    }
};

// Starts each test with header 000001, without lines and with total 0, and with counter "A" at 0,
// so expected figures are simply the sums of the lines entered.
class DocumentForm : public ::testing::Test
{
protected:
    DocumentForm()
    {
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        ts.insertRows(QStringLiteral("TBLDOCCB"), {QStringLiteral("NUMERO"), QStringLiteral("TOTAL")},
                      {{"000001", 0.0}});
        ts.insertRows(QStringLiteral("TBLCONTA"), {QStringLiteral("CODIGO"), QStringLiteral("SALDO")}, {{"A", 0.0}});
        // Created once the session, connections and rows are ready. The window is then deleted in
        // the destructor body, before the data module and the store go.
        form = new TestDocument;
        EXPECT_TRUE(form->Create());
        form->show();
    }
    ~DocumentForm() override
    {
        delete form.data();
        gParams = Parametros();
    }

    // Returns -1 when the query gives no row, so a header or counter that has disappeared is not
    // mistaken for one holding 0.
    double stored(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql);
        return q.next() ? q.value(0).toDouble() : -1;
    }
    double counter() { return stored(QStringLiteral("SELECT SALDO FROM TBLCONTA WHERE CODIGO = 'A'")); }
    double total() { return stored(QStringLiteral("SELECT TOTAL FROM TBLDOCCB WHERE NUMERO = '000001'")); }
    double lines() { return stored(QStringLiteral("SELECT COUNT(*) FROM TBLDOCIT")); }

    // Enters a line for counter "A" through the lines navigator. It does not check that the Post
    // succeeded, which lets the failure test use it too; a refused line is then still in Insert
    // when this returns.
    void enterLine(double value)
    {
        form->DBNavigator2->btnClick(DBNavigator::Insert);
        ASSERT_EQ(form->tblDetalle->state(), DatasetState::Insert);
        form->tblDetalle->fieldByName(QStringLiteral("ITEM"))->setAsString(QStringLiteral("A"));
        form->tblDetalle->fieldByName(QStringLiteral("VALOR"))->setAsFloat(value);
        form->DBNavigator2->btnClick(DBNavigator::Post);
    }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{QString::fromLatin1(kDictionary)};
    QPointer<TestDocument> form;
};

} // namespace

TEST_F(DocumentForm, SavedLinePostsIntoTheCounterAndItsDeleteReversesIt)
{
    enterLine(10.0);
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_EQ(lines(), 1);
    EXPECT_DOUBLE_EQ(counter(), 10.0);
    EXPECT_DOUBLE_EQ(total(), 10.0);

    // Puts the cursor on the stored line, since Delete acts on the current record.
    form->tblDetalle->first();
    dialogs.reply(Yes);
    form->DBNavigator2->btnClick(DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Está seguro que desea borrar el Registro?")));
    EXPECT_EQ(lines(), 0);
    EXPECT_DOUBLE_EQ(counter(), 0.0);
    EXPECT_DOUBLE_EQ(total(), 0.0);
}

TEST_F(DocumentForm, FailureInTheMiddleOfALineSaveLeavesHeaderLinesAndCountersUnchanged)
{
    enterLine(10.0);
    form->failAfterTotals = true;
    // The hooks would bring the counter and total to 15 before the simulated failure; the checks
    // below expect 10 and a single stored line.
    enterLine(5.0);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Falla simulada")));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Insert) << "the line stays open for correction";
    EXPECT_EQ(lines(), 1);
    EXPECT_DOUBLE_EQ(counter(), 10.0);
    EXPECT_DOUBLE_EQ(total(), 10.0);
    // The header in the window must also be back at 10, not just the stored row, or the next save
    // would start from a total that was never kept.
    EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QStringLiteral("TOTAL"))->asFloat(), 10.0);

    form->failAfterTotals = false;
    // Posts the same pending line again without retyping it. A counter of 15 rather than 20 shows
    // that the failed attempt left nothing behind.
    form->DBNavigator2->btnClick(DBNavigator::Post);
    EXPECT_EQ(lines(), 2);
    EXPECT_DOUBLE_EQ(counter(), 15.0);
    EXPECT_DOUBLE_EQ(total(), 15.0);
}

TEST_F(DocumentForm, StoredLineIsNeverEdited)
{
    enterLine(10.0);
    form->tblDetalle->first();
    // The refusal comes from the dataset itself, so it covers each way of starting an edit: a
    // stored line can be deleted, which reverses it, but not changed.
    EXPECT_THROW(form->tblDetalle->edit(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro no puede ser modificado")));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
}

TEST_F(DocumentForm, DocumentDeleteReversesEveryLineAndAFailedOneLeavesItWhole)
{
    enterLine(10.0);
    enterLine(4.0);
    // A line that cannot be reversed stops the whole document delete.
    form->tblMaestro->first();
    // Removed directly in the store, so that reversing a line fails with "Contador no existe" in
    // the middle of the document delete.
    ts.store()->execute(QStringLiteral("DELETE FROM TBLCONTA"));
    dialogs.reply(Yes);
    form->DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("Error borrando los registros del detalle")));
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLDOCCB")), 1);
    EXPECT_EQ(form->tblDetalle->recordCount(), 2);

    // Restored with 10 + 4 = 14, the sum of both lines, so the counter ends at exactly 0 if each
    // line is reversed once.
    ts.insertRows(QStringLiteral("TBLCONTA"), {QStringLiteral("CODIGO"), QStringLiteral("SALDO")}, {{"A", 14.0}});
    dialogs.clear();
    dialogs.reply(Yes);
    form->DBNavigator1->btnClick(DBNavigator::Delete);
    // Comparing the whole list shows that the document asks one question and the lines do not ask
    // their own.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Está seguro que desea borrar el Documento?")});
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLDOCCB")), 0);
    EXPECT_DOUBLE_EQ(counter(), 0.0);
}

// Lines typed as a bookkeeper types them, every key sent to whatever has the
// focus: Down starts the first line in the empty grid, Enter walks the cells
// and saves each line on its last cell, starting the next; Esc leaves the
// untouched line, Insert starts one where the selection is.
TEST_F(DocumentForm, LinesAreTypedOneAfterTheOtherFromTheKeyboardAlone)
{
    using test::KeyTyping;
    // With just these two columns VALOR is the last cell, so Enter on it is what saves the line.
    ui::GridColumn item;
    item.fieldName = QStringLiteral("ITEM");
    ui::GridColumn value;
    value.fieldName = QStringLiteral("VALOR");
    form->dbgDetalle->setColumns({item, value});
    // Keys go to the focused widget, so the window has to be active before the grid can receive
    // them.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->dbgDetalle->setFocus();
    auto row = [this] { return form->dbgDetalle->currentIndex().row(); };

    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), DatasetState::Insert) << "Down in the empty grid starts the first line";
    // The first amount uses the locale's decimal comma and is read as 12.5; with the second the
    // expected sum is 19.5.
    for (const char* amount : {"12,5", "7"}) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(form->dbgDetalle->selectedIndex(), 0);
        KeyTyping::type(QStringLiteral("A"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(form->dbgDetalle->selectedIndex(), 1);
        KeyTyping::type(QString::fromLatin1(amount));
        KeyTyping::press(Qt::Key_Return); // the last cell: the line is saved and the next one starts
        EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(form->tblDetalle->state(), DatasetState::Insert);
        // The line being typed counts as a row of the model, so the last row is the new line.
        EXPECT_EQ(row(), form->dbgDetalle->model()->rowCount() - 1) << "the new line is below the saved ones";
    }
    EXPECT_EQ(lines(), 2);
    EXPECT_DOUBLE_EQ(counter(), 19.5);
    EXPECT_DOUBLE_EQ(total(), 19.5);

    // The second Enter had started a third line. Nothing was typed in it, so one Esc removes it
    // and the grid is back to its two saved rows.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_EQ(form->dbgDetalle->model()->rowCount(), 2);

    // Insert starts a line at the selected one; Esc drops the cell typed,
    // then the line.
    KeyTyping::press(Qt::Key_Up);
    const int selected = row();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Insert);
    EXPECT_EQ(row(), selected);
    KeyTyping::type(QStringLiteral("A"));
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_TRUE(form->tblDetalle->fieldByName(QStringLiteral("ITEM"))->asString().isEmpty());
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_EQ(lines(), 2);
    // After both Esc keys the focus must still be in the grid, or a user working from the keyboard
    // could not go on.
    EXPECT_EQ(KeyTyping::focused(), form->dbgDetalle);
}

// Leaving the program ("Salir") with a line or a header typed and not
// stored: the window asks, and its answer stores what was typed, drops it,
// or keeps the program running with it as it was; a store refused keeps
// the program running too, with its refusal told.
struct ExitCase
{
    const char* name;
    bool lineTyped; // else a new header typed
    int answer;     // the button of the window's question, 0 its close box
    bool refused;   // the store fails
    bool ends;
    double stored;  // the lines' total stored
};

TEST_F(DocumentForm, LeavingTheProgramAsksForWhatIsTypedAndLosesNothingUnasked)
{
    using test::KeyTyping;
    // A line expects 7.0 stored in the first case alone, where the answer is to store and nothing
    // fails. Header cases expect 0.0 because they have no lines; their result is checked by
    // counting header 000002.
    const ExitCase cases[] = {
        {"line stored", true, 1, false, true, 7.0},
        {"line dropped", true, 2, false, true, 0.0},
        {"line kept, Cancelar", true, 3, false, false, 0.0},
        {"line kept, box closed", true, 0, false, false, 0.0},
        {"line refused", true, 1, true, false, 0.0},
        {"header stored", false, 1, false, true, 0.0},
        {"header kept", false, 3, false, false, 0.0},
    };
    ui::GridColumn item;
    item.fieldName = QStringLiteral("ITEM");
    ui::GridColumn value;
    value.fieldName = QStringLiteral("VALOR");
    form->dbgDetalle->setColumns({item, value});
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window and one store, so the lines and any header added by the case
        // before are removed. The counter is not reset, and this test does not look at it.
        ts.store()->execute(QStringLiteral("DELETE FROM TBLDOCIT"));
        ts.store()->execute(QStringLiteral("DELETE FROM TBLDOCCB WHERE NUMERO <> '000001'"));
        // A new main window for each case, because some of them end the program.
        test::ProgramMainWindow program;
        QMdiSubWindow* frame = program.main().mdiArea()->addSubWindow(form);
        frame->show();
        // The rows were deleted with SQL, behind the dataset's back, so it has to read them again
        // before it is placed on the header.
        form->tblMaestro->refresh();
        form->tblMaestro->first();
        form->failAfterTotals = c.refused;
        if (c.lineTyped) {
            // The value is still in its cell's editor, not yet in the line.
            program.main().mdiArea()->setActiveSubWindow(frame);
            form->dbgDetalle->setFocus();
            KeyTyping::press(Qt::Key_Down);
            KeyTyping::type(QStringLiteral("A"));
            KeyTyping::press(Qt::Key_Return);
            // No Enter follows, on purpose: storing has to fetch the "7" from the open editor
            // first, or the line would be saved without its value.
            KeyTyping::type(QStringLiteral("7"));
            ASSERT_EQ(form->tblDetalle->state(), DatasetState::Insert);
        } else {
            form->tblMaestro->insert();
            form->tblMaestro->fieldByName(QStringLiteral("NUMERO"))->setAsString(QStringLiteral("000002"));
        }
        dialogs.clear();
        // Two questions are expected in this order: Ok answers the program's own, and the case's
        // answer goes to the window's, which is why requests()[1] is examined below.
        dialogs.reply(Ok).reply(c.answer);
        program.main().mnuSalirClick();
        ASSERT_GE(dialogs.requests().size(), 2) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.requests()[1].captions.mid(0, 3),
                  (QStringList{QStringLiteral("Grabar"), QStringLiteral("Descartar"), QStringLiteral("Cancelar")}));
        EXPECT_EQ(program.ended(), c.ends);
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM TBLDOCIT")), c.stored);
        if (c.refused)
            EXPECT_TRUE(dialogs.shown(QStringLiteral("Falla simulada")));
        // Header 000002 may exist only when the program ended, as the one header case that ends is
        // the one answered with store.
        if (!c.lineTyped)
            EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLDOCCB WHERE NUMERO = '000002'")), c.ends ? 1 : 0);
        if (!c.ends) {
            // What was typed is there as it was, to be finished.
            EXPECT_EQ((c.lineTyped ? form->tblDetalle : form->tblMaestro)->state(), DatasetState::Insert);
            if (c.lineTyped)
                EXPECT_TRUE(form->dbgDetalle->currentCellText().startsWith(u'7')) << form->dbgDetalle->currentCellText().toStdString();
        }
        // The window is the fixture's again, nothing typed left.
        form->failAfterTotals = false;
        // The cases that keep the program running leave a record in Insert; it is dropped here so
        // the next case starts in browse.
        form->tblDetalle->cancel();
        form->tblMaestro->cancel();
        // Takes the window out of its frame before the main window is destroyed at the end of this
        // pass, because Qt deletes child widgets with their parent and the next case still needs
        // it.
        frame->setWidget(nullptr);
        form->setParent(nullptr);
    }
}

}  // namespace tfm_maestro_detalle_test
