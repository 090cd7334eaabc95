/*
 * Drives a master-record window against a temporary store and checks what the user sees, what
 * state the table is left in and which rows are stored. The fixture points the data module's two
 * connections at the store, fills it and answers dialogs from a script, so a test sets the session
 * parameters, opens a window, works its controls and reads the store back with plain SQL. Session
 * parameters are global: a test sets them before opening the window that depends on them, and the
 * fixture resets them at the end. Two further window classes own tables of their own and serve the
 * test of teardown order.
 */
#include "frame/forms/TfmMaestroSimple.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/LockPeer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace tfm_maestro_simple_test {

using namespace zav;
using zav::data::DatasetState;
using zav::ui::DBNavigator;

namespace {

// Schema text from which the fixture's store is made. Tables named with the TBL prefix match the
// session's TablePrefix, while ZavRefer has none. The unique index on CODIGO is what refuses a
// second row with the same key when the window's own check has already passed, so it must stay
// unique.
const char* const kDictionary = R"(
table TBLPRUCB
  CODIGO     Character 6
  NOMBRE     Character 30
  CIUDAD     Character 4
index CODIGO unique: CODIGO
index NOMBRE: NOMBRE
table TBLPRUMV
  CODIGO     Character 6
  VALOR      Numeric 12 2
index CODIGO: CODIGO
table TBLCIUDA
  CODCIU     Character 4
index CODCIU unique: CODCIU
table TBLKONDC
  FNTEDCT    Character 2
  PREFDCT    Character 2
  CBTEDCT    Character 6
  DESCDCT    Character 40
  USERDCT    Character 10
  SUDBDCT    Numeric 16 2
  SUCRDCT    Numeric 16 2
  OTDBDCT    Numeric 16 2
  OTCRDCT    Numeric 16 2
table ZavRefer
  TPADRE     Character 5
  CPADRE     Character 32
  THIJO      Character 5
  CHIJO      Character 32
index TPADRE: TPADRE
)";

// A small master window as a module would build it: the table and its key
// in the constructor, the fields' marks after the base creation opened it.
class TestMaster : public TfmMaestroSimple
{
public:
    // Created without a parent; adding them to the layout of tbsDatos in the constructor gives
    // them one. The destructor still deletes them by hand, ahead of the table they look into.
    ui::DBEdit* edtCodigo = new ui::DBEdit;
    ui::DBEdit* edtNombre = new ui::DBEdit;
    ui::DBEdit* edtCiudad = new ui::DBEdit;
    // Owned here, while the CIUDAD field keeps only a raw pointer to it. Building it dereferences
    // dmGlobal, so the data module must exist before this window is constructed.
    std::unique_ptr<data::Table> tblCiudad = std::make_unique<data::Table>(dmGlobal->AdsLocal());
    // Stands for another user storing a key between our check and our write.
    std::function<void()> betweenCheckAndWrite;

    TestMaster()
    {
        tblMaestro->setTableName(QStringLiteral("TBLPRUCB"));
        tblMaestro->setIndexName(QStringLiteral("CODIGO"));
        tblMaestro->setTag(1);
        tblCiudad->setTableName(QStringLiteral("TBLCIUDA"));
        auto* layout = new QVBoxLayout(tbsDatos);
        // The order of this list is the order on the page, and the keyboard test counts on it:
        // Enter in CODIGO must land in NOMBRE.
        const std::pair<ui::DBEdit*, const char*> edits[] = {
            {edtCodigo, "CODIGO"}, {edtNombre, "NOMBRE"}, {edtCiudad, "CIUDAD"}};
        for (auto [edit, field] : edits) {
            // The object name is built from the field name, giving for example "edtCODIGO" and not
            // "edtCodigo". The focus checks compare against that exact spelling.
            edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
            edit->setDataSource(dtsMaestro);
            edit->setDataField(QString::fromLatin1(field));
            layout->addWidget(edit);
        }
    }
    ~TestMaster() override
    {
        // Runs before the members and the base are destroyed, so the edits go while the data
        // source and tables they show are still alive. A deleted widget leaves its parent's child
        // list, hence there is no second delete by the page.
        delete edtCodigo;
        delete edtNombre;
        delete edtCiudad;
    }

protected:
    void FormCreate() override
    {
        // Must come first: it opens tblMaestro, and the fields looked up by name below belong to
        // the open table.
        TfmMaestroSimple::FormCreate();
        // The test of a missing field rests on this mark: posting with NOMBRE empty must be
        // refused with a message that names the field.
        tblMaestro->fieldByName(QStringLiteral("NOMBRE"))->setConstraintErrorMessage(QStringLiteral("R"));
        data::Field* ciudad = tblMaestro->fieldByName(QStringLiteral("CIUDAD"));
        // The label is what the refusal shows: an unknown city gives "Ciudad No Existe", not the
        // field name CIUDAD.
        ciudad->setDisplayLabel(QStringLiteral("Ciudad"));
        // A value set in CIUDAD is looked up in CODCIU of this table. The fixture stores only
        // "BOG", so "XX" is refused and "BOG" is taken.
        ciudad->setLookupDataSet(tblCiudad.get());
        ciudad->setLookupKeyFields(QStringLiteral("CODCIU"));
    }
    void tblMaestroBeforePost(data::Dataset& dataset) override
    {
        // The base's checks run first. If they throw, the hook below is not reached, so it fires
        // only for a record that has passed them and is about to be written.
        TfmMaestroSimple::tblMaestroBeforePost(dataset);
        if (betweenCheckAndWrite)
            betweenCheckAndWrite();
    }
};

// The handlers a module hangs on a table, after the base form's own. They
// touch the descendant's own member, which is freed before the base's
// teardown runs: none may run while the window is being destroyed.
void hookHandlers(data::Table& table, QStringList& seen, int& calls)
{
    // Each event is replaced by a wrapper holding a copy of the handler found there, so this must
    // run after the base form has set its own. The wrapper keeps seen and calls by reference; both
    // must outlive the last event the table raises.
    for (data::Dataset::Event* event : {&table.beforePost, &table.afterPost, &table.beforeCancel, &table.afterCancel,
                                        &table.beforeClose, &table.afterClose, &table.afterScroll})
        *event = [base = *event, &seen, &calls](data::Dataset& d) {
            // An event nobody handled holds an empty function, and calling that would throw.
            if (base)
                base(d);
            seen << d.name();
            ++calls;
        };
}

// The layout must already be installed on a widget, since that widget becomes the grid's parent
// and so deletes it with the window.
ui::DBGrid* addGrid(QVBoxLayout* layout, data::DataSource* source)
{
    auto* grid = new ui::DBGrid;
    grid->setDataSource(source);
    layout->addWidget(grid);
    return grid;
}

// Ownership passes to the layout's widget as in addGrid; the returned pointer is only for driving
// the edit.
ui::DBEdit* addEdit(QVBoxLayout* layout, data::DataSource* source, const QString& field)
{
    auto* edit = new ui::DBEdit;
    edit->setDataSource(source);
    edit->setDataField(field);
    layout->addWidget(edit);
    return edit;
}

// What the teardown test drives and watches in a window: the table whose
// row is edited, the window's source on it, a grid and an edit showing it.
struct Shown
{
    // All five pointers are borrowed from the window and dangle once it is deleted, so the test
    // reads them only before that point.
    QWidget* form = nullptr;
    data::Table* table = nullptr;
    data::DataSource* source = nullptr;
    QWidget* grid = nullptr;
    ui::DBEdit* edit = nullptr;
};

// A module window straight on the root form, its table made through it.
class ModuleWindow : public TfmOLM
{
public:
    explicit ModuleWindow(int& calls)
    {
        // Table and source come from the base form's factories and no member here deletes them;
        // their release is the base teardown that the test observes.
        data::Table* table =
            makeTable(QStringLiteral("tblDatos"), QStringLiteral("TBLPRUCB"), QStringLiteral("CODIGO"));
        data::DataSource* source = makeSource(table, QStringLiteral("dtsDatos"));
        auto* layout = new QVBoxLayout(this);
        ui::DBGrid* grid = addGrid(layout, source);
        shown = {this, table, source, grid, addEdit(layout, source, QStringLiteral("NOMBRE"))};
        table->open();
        // Hooked after open, so events raised by opening are not in the count.
        hookHandlers(*table, m_seen, calls);
    }

    Shown shown;

private:
    QStringList m_seen;
};

// A master window with a second table of its own (the code's movements,
// following the header) in a grid on the data page.
class OwningMaster : public TfmMaestroSimple
{
public:
    // Only names and links are set here; the tables are opened in FormCreate. The caller must
    // therefore run Create before using what shown points at.
    explicit OwningMaster(int& calls) : m_calls(calls)
    {
        tblMaestro->setTableName(QStringLiteral("TBLPRUCB"));
        tblMaestro->setIndexName(QStringLiteral("CODIGO"));
        tblMaestro->setTag(1);
        tblMovs = makeTable(QStringLiteral("tblMovs"), QStringLiteral("TBLPRUMV"), QStringLiteral("CODIGO"));
        // Makes tblMovs a detail of the header: its rows are those whose CODIGO equals the one in
        // the current master row.
        tblMovs->setMasterSource(dtsMaestro);
        tblMovs->setMasterFields(QStringLiteral("CODIGO"));
        auto* layout = new QVBoxLayout(tbsDatos);
        // The grid is the base form's own dbgMaestro, so the teardown test also covers widgets
        // this class did not make.
        shown = {this, tblMaestro, dtsMaestro, dbgMaestro, addEdit(layout, dtsMaestro, QStringLiteral("NOMBRE"))};
        addGrid(layout, makeSource(tblMovs, QStringLiteral("dtsMovs")));
    }

    Shown shown;
    data::Table* tblMovs = nullptr;

protected:
    void FormCreate() override
    {
        // The order counts: the base opens the master, then the detail that follows it is opened,
        // and the handlers are wrapped last so that those of the base stay inside the wrappers.
        TfmMaestroSimple::FormCreate();
        OpenTableOrAbort(*tblMovs);
        for (data::Table* t : {tblMaestro, tblMovs})
            hookHandlers(*t, m_seen, m_calls);
    }

private:
    int& m_calls;
    QStringList m_seen;
};

// One kind of window for the teardown test. The function builds it and returns its parts; calls is
// kept by reference in the handlers, so the caller's counter must outlive the window.
struct WindowCase
{
    const char* name;
    std::function<Shown(int& calls)> open;
};

// Common ground for the tests: session parameters, store, scripted dialogs and at most one tracked
// window. Members are destroyed in reverse order of declaration, after the destructor body, so the
// body deletes the window while the store and the data module still exist.
class MasterForm : public ::testing::Test
{
protected:
    MasterForm()
    {
        gParams.UserName = QStringLiteral("ANA");
        // Level '0' grants insert, modify and delete, so tests about other matters are not stopped
        // by rights.
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        // Both connections are closed before the path changes, so what is opened next comes from
        // this test's store and not from an earlier one.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        // Tests that call first() rely on "001" leading in CODIGO order, and on "002" being free
        // of references.
        ts.insertRows(QStringLiteral("TBLPRUCB"), {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                      {{"001", "CAJA"}, {"002", "BANCOS"}, {"003", "CLIENTES"}});
        ts.insertRows(QStringLiteral("TBLCIUDA"), {QStringLiteral("CODCIU")}, {{"BOG"}});
    }
    ~MasterForm() override
    {
        // The pointer is null when a test has already closed or deleted the window, and deleting
        // null does nothing.
        delete form.data();
        // The parameters are global and would otherwise carry a level or user set by one test into
        // the next.
        gParams = Parametros();
    }

    TestMaster& open()
    {
        // Overwrites the tracked pointer without deleting what it held, so a test that opens
        // windows in a loop must delete the previous one first.
        form = new TestMaster;
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns a reference.
        EXPECT_TRUE(form->Create());
        form->show();
        return *form;
    }
    // Reads the store with SQL, past the window's table, so it shows what was written and not what
    // is being edited. Padding of the character field is trimmed; a missing key gives a null
    // string.
    QString storedName(const QString& key)
    {
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT NOMBRE FROM TBLPRUCB WHERE CODIGO = ?"), {key});
        return q.next() ? q.value(0).toString().trimmed() : QString();
    }
    int rowsWithKey(const QString& key)
    {
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLPRUCB WHERE CODIGO = ?"), {key});
        // The -1 keeps a query that gave no row apart from a true count of zero, which the delete
        // test expects.
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Declares that childCode refers to the master through CODIGO. Table codes are stored without
    // the TBL prefix and field lists end in a semicolon: "PRUMV" stands for TBLPRUMV. The tests
    // call it before the window is opened.
    void referTo(const QString& childCode)
    {
        ts.insertRows(
            QStringLiteral("ZavRefer"),
            {QStringLiteral("TPADRE"), QStringLiteral("CPADRE"), QStringLiteral("THIJO"), QStringLiteral("CHIJO")},
            {{"PRUCB", "CODIGO;", childCode, "CODIGO;"}});
    }

    // Fixed separators and date order keep the texts independent of the machine's settings.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{QString::fromLatin1(kDictionary)};
    QPointer<TestMaster> form;
};

// One access level with the three commands it must grant. The user is part of the case because
// level '8' appears twice: "ANA" gets nothing and "OVERSEE" gets everything.
struct RightsCase
{
    char level;
    const char* user;
    bool insert, modify, remove;
};

} // namespace

TEST_F(MasterForm, AccessLevelShowsExactlyTheCommandsItGrants)
{
    const RightsCase cases[] = {
        {'0', "ANA", true, true, true},     {'1', "ANA", true, false, false}, {'2', "ANA", false, true, false},
        {'3', "ANA", true, true, false},    {'4', "ANA", false, false, true}, {'5', "ANA", true, false, true},
        {'6', "ANA", false, true, true},    {'7', "ANA", true, true, true},   {'8', "ANA", false, false, false},
        {'8', "OVERSEE", true, true, true},
    };
    for (const RightsCase& c : cases) {
        // Level and user are set before the window is built, and a new window is opened for each
        // case. Level '3', for example, must show Insert and Edit but not Delete, on the navigator
        // and in the menu alike.
        gParams.OptionLevel = QLatin1Char(c.level);
        gParams.UserName = QString::fromLatin1(c.user);
        TestMaster& f = open();
        const auto shown = f.DBNavigator1->visibleButtons();
        SCOPED_TRACE(std::string("level ") + c.level + " user " + c.user);
        EXPECT_EQ(bool(shown & DBNavigator::Insert), c.insert);
        EXPECT_EQ(bool(shown & DBNavigator::Edit), c.modify);
        EXPECT_EQ(bool(shown & DBNavigator::Delete), c.remove);
        EXPECT_EQ(f.mniAdicionar->isVisible(), c.insert);
        EXPECT_EQ(f.mniModificar->isVisible(), c.modify);
        EXPECT_EQ(f.mniBorrar->isVisible(), c.remove);
        // Clears the tracked pointer too, so the next open() does not lose a live window.
        delete form.data();
    }
}

TEST_F(MasterForm, CommandsOutsideTheLevelAreRefusedWithTheirMessages)
{
    gParams.OptionLevel = QLatin1Char('8');
    TestMaster& f = open();
    // The actions are triggered directly, so what is tested is the refusal inside each command and
    // not just its being hidden.
    f.mniAdicionar->trigger();
    f.mniModificar->trigger();
    f.mniBorrar->trigger();
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Usuario No autorizado para Ingresar registro"),
                                            QStringLiteral("Usuario No autorizado para Modificar registro"),
                                            QStringLiteral("Usuario No autorizado para retirar registro")}));
    // Browse shows that neither an insert nor an edit was begun, and the count below that the row
    // was not deleted.
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Browse);
    EXPECT_EQ(rowsWithKey(QStringLiteral("001")), 1);
}

TEST_F(MasterForm, MissingRequiredFieldDuplicateKeyAndUnknownLookupAreRefusedAndTheRecordStaysInInsert)
{
    TestMaster& f = open();
    f.DBNavigator1->btnClick(DBNavigator::Insert);
    ASSERT_EQ(f.tblMaestro->state(), DatasetState::Insert);
    // NOMBRE is left empty on purpose: the key is new and valid, so the missing field is the only
    // fault.
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("009"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Campo \"NOMBRE\" debe tener un valor")));
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Insert);

    f.tblMaestro->fieldByName(QStringLiteral("NOMBRE"))->setAsString(QStringLiteral("OTRA"));
    // "002" is already stored by the fixture, so now the key is the only fault.
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("002"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe")));
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Insert);

    // An unknown lookup value is refused when it is set, before any post, and the refusal reaches
    // the caller as an exception.
    EXPECT_THROW(f.tblMaestro->fieldByName(QStringLiteral("CIUDAD"))->setAsString(QStringLiteral("XX")),
                 data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Ciudad No Existe")));
    f.tblMaestro->fieldByName(QStringLiteral("CIUDAD"))->setAsString(QStringLiteral("BOG"));

    // The same insert is corrected and saved. This proves that none of the refusals discarded the
    // record or what had been typed in it.
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("009"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Browse);
    EXPECT_EQ(rowsWithKey(QStringLiteral("009")), 1);
    // Still one row: the refused post with this key wrote nothing.
    EXPECT_EQ(rowsWithKey(QStringLiteral("002")), 1);
}

TEST_F(MasterForm, KeyStoredByAnotherUserAfterTheCheckIsRefusedByTheUniqueIndex)
{
    TestMaster& f = open();
    // Runs after the window has found "005" free and before it writes. The write then meets the
    // unique index, and the user must get the same message as for a duplicate found by the check.
    f.betweenCheckAndWrite = [this] {
        ts.insertRows(QStringLiteral("TBLPRUCB"), {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                      {{"005", "DE OTRO"}});
    };
    f.DBNavigator1->btnClick(DBNavigator::Insert);
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("005"));
    f.tblMaestro->fieldByName(QStringLiteral("NOMBRE"))->setAsString(QStringLiteral("MIA"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    // The whole list is compared, so a second message, such as a raw database error, would fail
    // the test.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro ya existe")});
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Insert);
    // The single row is the other user's; the window's own is still waiting in insert.
    EXPECT_EQ(rowsWithKey(QStringLiteral("005")), 1);
}

TEST_F(MasterForm, ReferencedRowCannotBeDeletedNorItsKeyEdited)
{
    referTo(QStringLiteral("PRUMV"));
    // The reference counts only through a child row with the same key: "001" now has one, "002"
    // has none.
    ts.insertRows(QStringLiteral("TBLPRUMV"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")}, {{"001", 5.0}});
    TestMaster& f = open();
    f.tblMaestro->first();
    f.DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No puede borrar el registro porque es referenciado en otra tabla")));
    EXPECT_EQ(rowsWithKey(QStringLiteral("001")), 1);

    f.DBNavigator1->btnClick(DBNavigator::Edit);
    ASSERT_EQ(f.tblMaestro->state(), DatasetState::Edit);
    // Editing a referenced row is allowed; only its key is locked, since changing it would leave
    // the child row without a parent.
    EXPECT_TRUE(f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->readOnly());
    f.DBNavigator1->btnClick(DBNavigator::Cancel);

    f.tblMaestro->next(); // "002": nobody refers to it
    f.DBNavigator1->btnClick(DBNavigator::Edit);
    // The read-only mark belongs to the row being edited: it was set for "001" and must be lifted
    // again for "002".
    EXPECT_FALSE(f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->readOnly());
    f.DBNavigator1->btnClick(DBNavigator::Cancel);
    f.DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_EQ(rowsWithKey(QStringLiteral("002")), 0);
}

TEST_F(MasterForm, ReferenceCheckThatCannotRunKeepsTheKeyReadOnlyAndShowsWhy)
{
    // No table TBLNOEXI exists in the schema, so looking for child rows fails with an error
    // instead of answering yes or no.
    referTo(QStringLiteral("NOEXI"));
    TestMaster& f = open();
    f.tblMaestro->first();
    f.DBNavigator1->btnClick(DBNavigator::Edit);
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Edit);
    // A check without an answer counts as a reference: the key stays locked here, and the delete
    // below is refused as well.
    EXPECT_TRUE(f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->readOnly());
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("TBLNOEXI")));
    f.DBNavigator1->btnClick(DBNavigator::Cancel);
    f.DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_EQ(rowsWithKey(QStringLiteral("001")), 1);
}

TEST_F(MasterForm, RowHeldByAnotherProcessIsToldAlikeByTheKeyAndTheButton)
{
    // Ctrl+M and the navigator's edit button take one path: the row another
    // copy of the program edits is told at once, Retry asks again while the
    // other holds it, Cancel drops the edit; once it lets go the edit starts.
    const std::pair<const char*, std::function<void(TestMaster&)>> ways[] = {
        {"Ctrl+M", [](TestMaster&) { test::KeyTyping::press(Qt::Key_M, Qt::ControlModifier); }},
        {"navigator", [](TestMaster& f) { f.DBNavigator1->btnClick(DBNavigator::Edit); }},
    };
    for (const auto& [way, modify] : ways) {
        SCOPED_TRACE(way);
        TestMaster& f = open();
        // Ctrl+M is sent to whatever has the focus, so the window must be active and an edit
        // focused before the key is pressed.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.edtNombre->setFocus(Qt::OtherFocusReason);
        f.tblMaestro->first();
        // A separate process holds the lock, as a second running copy would. It is given the
        // record number of the row this window stands on.
        test::LockPeer otherCopy(data::Dialect::Engine::Sqlite);
        ASSERT_TRUE(otherCopy.start({QStringLiteral("hold-row"), ts.path(), QStringLiteral("TBLPRUCB"),
                                     QString::number(f.tblMaestro->recNo()), QStringLiteral("0")}));
        // Without this wait the edit could be tried before the lock is taken, and would succeed.
        ASSERT_TRUE(otherCopy.waitForLine(QStringLiteral("ready"))) << otherCopy.output().toStdString();

        dialogs.clear();
        // Two answers for two questions: Retry makes the window ask for the lock again, it is
        // still held, so the message comes a second time and Cancel ends the attempt.
        dialogs.reply(Retry).reply(Cancel);
        modify(f);
        const QString busy = QStringLiteral("Registro Ocupado Por Otro Usuario");
        EXPECT_EQ(dialogs.texts(), (QStringList{busy, busy}));
        ASSERT_EQ(dialogs.requests().size(), 2);
        EXPECT_EQ(dialogs.requests()[0].buttons, Cancel | Retry);
        EXPECT_EQ(f.tblMaestro->state(), DatasetState::Browse);

        // Once its holder has ended, the row must be free, and the same command must start the
        // edit with no message.
        otherCopy.kill();
        dialogs.clear();
        modify(f);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(f.tblMaestro->state(), DatasetState::Edit);
        // Ends the edit before the window is deleted, so the next way of asking starts with the
        // row free.
        f.tblMaestro->cancel();
        delete form.data();
    }
}

TEST_F(MasterForm, EnterWalksTheControlsAndTheGridAndCtrlTCloses)
{
    TestMaster& f = open();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edtCodigo->setFocus();
    QTest::keyClick(f.edtCodigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtNombre);

    f.tbtBuscar->click();
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsGrid);
    f.dbgMaestro->setFocus();
    // Placed on the first column, so that one Enter is seen to move to column 1.
    f.dbgMaestro->setCurrentIndex(f.dbgMaestro->model()->index(0, 0));
    QTest::keyClick(f.dbgMaestro, Qt::Key_Return);
    EXPECT_EQ(f.dbgMaestro->currentIndex().column(), 1);

    // Goes to the widget that has the focus, which need not be the grid itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QTest::qWait(0);
    // A deferred delete waits for an event loop that the test body does not return to, so it is
    // delivered by hand. After this the reference f is dangling, and only the tracked pointer may
    // be looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// The window as the menu opens it, every key sent to whatever has the focus:
// the keyboard starts on the first data control, Enter walks the data
// controls only (never a toolbar button or the page tabs), and the commands
// and the pages are reached by their keys from wherever the keyboard is.
TEST_F(MasterForm, ButtonsAndPageTabsStayOutOfTheWalkAndTheirKeysReachThemFromAnEdit)
{
    using test::KeyTyping;
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    form = new TestMaster;
    ASSERT_TRUE(form->Create());
    QMdiSubWindow* frame = area->addSubWindow(form);
    frame->show();
    area->setActiveSubWindow(frame);
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(KeyTyping::focusName(), "edtCODIGO") << "the window opens with the keyboard on its first control";

    QStringList walk;
    // Six presses are more than the three edits of the page, enough to come round to the first
    // again.
    for (int i = 0; i < 6; ++i) {
        KeyTyping::press(Qt::Key_Return);
        QWidget* focus = KeyTyping::focused();
        ASSERT_TRUE(focus);
        EXPECT_FALSE(qobject_cast<QToolButton*>(focus) || qobject_cast<QTabBar*>(focus) ||
                     qobject_cast<QTabWidget*>(focus))
            << "Enter stopped on " << focus->metaObject()->className();
        walk << focus->objectName();
    }
    EXPECT_TRUE(walk.contains(QStringLiteral("edtCODIGO"))) << "Enter goes round the data controls";

    // From an edit, where Ctrl+Insert would copy and Ctrl+C too.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), DatasetState::Insert);
    // The key must act as the window's cancel command: the insert begun just above is dropped and
    // the table is back in browse.
    KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), DatasetState::Browse);
    KeyTyping::press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsGrid);
    // Takes the form out of its frame, so the main window does not delete it on leaving the test
    // and the fixture does. If an assertion ends the test earlier, the main window deletes it and
    // the tracked pointer becomes null.
    area->removeSubWindow(form);
}

TEST_F(MasterForm, WindowDestroyedWhileARowIsEditedTakesItsTablesDownAfterItsWidgets)
{
    const WindowCase cases[] = {
        {"module window", [](int& calls) { return (new ModuleWindow(calls))->shown; }},
        {"master window",
         [](int& calls) {
             auto* master = new OwningMaster(calls);
             EXPECT_TRUE(master->Create());
             return master->shown;
         }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        const Shown w = c.open(calls);
        QPointer<QWidget> window = w.form;
        // Deletes the window when an assertion leaves the loop early. After the normal delete
        // below the pointer is null and this does nothing.
        const auto cleanup = qScopeGuard([&window] { delete window.data(); });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        // The first row in edit (its lock held) and text typed in the edit
        // that has not reached the field yet: what the window dies with.
        w.table->first();
        w.table->edit();
        w.edit->setFocus();
        QTest::keyClicks(w.edit, QStringLiteral("X"));
        ASSERT_TRUE(w.table->isEditing());
        // The typed text must still be pending in the edit; otherwise the test would not show what
        // teardown does with it.
        ASSERT_TRUE(w.edit->modified());
        const qint64 recNo = w.table->recNo();
        // A second locker on the same path plays another user. Being refused here proves that the
        // edit holds the lock, which gives the check after the delete its meaning.
        data::LockFileRecordLocker otherUser(ts.path());
        ASSERT_THROW(otherUser.lockRecord(QStringLiteral("TBLPRUCB"), recNo), data::LockError);

        QStringList order;
        QObject::connect(w.grid, &QObject::destroyed, [&order] { order << QStringLiteral("grid"); });
        QObject::connect(w.edit, &QObject::destroyed, [&order] { order << QStringLiteral("edit"); });
        QObject::connect(w.source, &QObject::destroyed, [&order] { order << QStringLiteral("source"); });
        // A source outside the window tells when the table itself goes.
        data::DataSource watcher(w.table);
        // Teardown may raise other state changes too; only the one that leaves the watcher without
        // a dataset means that the table is gone.
        QObject::connect(&watcher, &data::DataSource::stateChanged, [&order, &watcher] {
            if (!watcher.dataSet())
                order << QStringLiteral("table");
        });
        // Moving to the first row may already have run handlers, so only calls made after this
        // point are judged.
        const int callsBefore = calls;

        delete window.data();

        const std::string seen = order.join(QLatin1Char(' ')).toStdString();
        // Exactly four entries: each of the objects is destroyed once and none is leaked.
        ASSERT_EQ(order.size(), 4) << seen;
        // The later of the two widgets must go before the source. In "grid edit source table" the
        // widgets stand at 0 and 1 and the source at 2, so 1 < 2 holds.
        EXPECT_LT(std::max(order.indexOf(QStringLiteral("grid")), order.indexOf(QStringLiteral("edit"))),
                  order.indexOf(QStringLiteral("source")))
            << seen;
        EXPECT_EQ(order.last(), QStringLiteral("table")) << seen;
        EXPECT_EQ(calls, callsBefore) << "a handler of the window ran while it was being destroyed";
        EXPECT_NO_THROW(otherUser.lockRecord(QStringLiteral("TBLPRUCB"), recNo)) << "the edited row is still held";
        // Gives the lock back, because the next kind of window edits the same row.
        otherUser.unlockRecord(QStringLiteral("TBLPRUCB"), recNo);
        // The pending "X" was not saved by the destruction, and the next case finds the row as it
        // was.
        EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("CAJA"));
    }
}

namespace {

// A deleted voucher's header is annulled: it comes back as a live row with
// zero totals, the annulling user and "DOCUMENTO ANULADO"; another
// voucher's header is left as it was.
TEST_F(MasterForm, AnnulledVoucherHeaderComesBackLiveWithZeroTotals)
{
    const QStringList columns{QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                              QStringLiteral("DESCDCT"), QStringLiteral("USERDCT"), QStringLiteral("SUDBDCT"),
                              QStringLiteral("SUCRDCT"), QStringLiteral("OTDBDCT"), QStringLiteral("OTCRDCT")};
    ts.insertRows(QStringLiteral("TBLKONDC"), columns,
                  {{"CE", "00", "000007", "PAGO PROVEEDOR", "ANA", 100.0, 100.0, 5.0, 5.0},
                   {"CE", "00", "000008", "OTRO PAGO", "ANA", 40.0, 40.0, 0.0, 0.0}});
    TestMaster& f = open();
    // Changed after the header was stored by "ANA", so finding "PEDRO" in it later proves that the
    // annulment wrote the current user.
    gParams.UserName = QStringLiteral("PEDRO");
    data::Table headers(dm.AdsLocal());
    headers.setTableName(QStringLiteral("TBLKONDC"));
    headers.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("CBTEDCT"), QStringLiteral("000007")));
    headers.deleteRecord();
    // Handed over closed. The last checks expect to get it back open, with deleted rows hidden.
    headers.close();

    f.AnnulVoucherHeader(QStringLiteral("CE"), QStringLiteral("00"), QStringLiteral("000007"), headers);

    // Adds the four totals in one column: voucher 000007 goes from 210 to 0, while 000008 keeps 40
    // + 40 + 0 + 0 = 80. Ordering by number puts the annulled one first.
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT CBTEDCT, DESCDCT, USERDCT, SUDBDCT + SUCRDCT + OTDBDCT"
                                                     " + OTCRDCT FROM TBLKONDC ORDER BY CBTEDCT"));
    ASSERT_TRUE(q.next()) << "the annulled header is a live row again";
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("000007"));
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("DOCUMENTO ANULADO"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("PEDRO"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 0);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("OTRO PAGO"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 80);
    EXPECT_FALSE(headers.showDeleted()) << "deleted rows are hidden again";
    EXPECT_EQ(headers.recordCount(), 2) << "the table, open again, shows both headers live";
}

} // namespace

}  // namespace tfm_maestro_simple_test
