// The lawyer and description register on a small company in May: the open
// documents of every customer (one of a customer that is gone), one
// customer's chosen by code or in the list, the lawyer and description typed
// into a row and stored on its document, and rows neither added nor removed.
#include "partners/customers/TfmAbDscto.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "frame/windows/WindowRegistry.h"
#include "partners/PartnersWindows.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/MdiWindows.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace lawyer_register_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Fixture of the tests below. The constructor fills a temporary store, shows a main window and
// opens the register, so a test starts with form already on screen. Everything is built anew for
// each test, and no row typed in one test reaches the next.
class LawyerRegisterTest : public ::testing::Test
{
protected:
    LawyerRegisterTest()
    {
        // gParams is global, so its values are kept here and put back by the destructor. Otherwise
        // the May period and the user ANA would carry over into tests that run later.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.PeriodStart = gParams.CutStartDate = QDate(2006, 5, 1);
        gParams.PeriodEnd = gParams.CutOffDate = QDate(2006, 5, 31);
        gParams.Month = QStringLiteral("05");
        // Both connections are dropped and pointed at the temporary store before the window opens.
        // The register then reads and writes the same tables that the helpers query through ts.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        // X9 is left out of the customers on purpose: its document below has to be listed with a
        // placeholder for the name.
        ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                      {{"C1", "ALMACENES ZAPATA"}, {"C2", "DISTRIBUIDORA SUR"}});
        // May's balance is SAN06: 000002 is paid; X9 is no longer a customer.
        ts.insertRows(QStringLiteral("TBLCLIFC"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("NUDOMFC"),
                       QStringLiteral("VCTOMFC"), QStringLiteral("SAN06"), QStringLiteral("SALDO")},
                      {{"C1", "FA", "000001", QDate(2006, 5, 31), 100.0, 0.0},
                       {"C1", "FA", "000002", QDate(2006, 5, 16), 0.0, 70.0},
                       {"C2", "FA", "000003", QDate(2006, 5, 15), 50.0, 0.0},
                       {"X9", "FA", "000004", QDate(2006, 1, 10), 20.0, 0.0}});
        area = test::ShowMainWithMdiArea(main, QSize(1100, 700));
        // The tests send real key presses, which reach a widget only while its window is active. A
        // failure is noted here but does not stop the constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        // The window classes must be registered first, because the next line opens the register by
        // its class name.
        RegisterPartnersWindows();
        form = test::OpenFromMenu<TfmAbDscto>("TfmAbDscto", [this] { return told(); });
    }
    ~LawyerRegisterTest() override
    {
        // With this attribute closing a child window also deletes it. It is done in the
        // destructor's body, while the tables, the connections and the main window still exist, as
        // members are destroyed only after the body ends.
        for (QWidget* w : MdiChildWindows())
            w->setAttribute(Qt::WA_DeleteOnClose);
        area->closeAllSubWindows();
        QApplication::processEvents();
        // The global pointer is cleared before main is destroyed, so nothing run later can find
        // the area of a finished test.
        SetMainMdiArea(nullptr);
        gParams = saved;
    }

    // All dialog texts so far joined by "|". The checks append it to their failure message, which
    // then tells what the window had complained about.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    QStringList shown(const char* field) { return test::columnValues(*form->tblDocumentos, QLatin1String(field)); }
    QStringList titles() const
    {
        QStringList out;
        for (const ui::GridColumn& c : form->dbgDocumentos->columns())
            out << c.title;
        return out;
    }
    std::string stored(const char* number)
    {
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT ABOGMFC, DESCMFC FROM TBLCLIFC WHERE NUDOMFC = ?"),
                                          {QLatin1String(number)});
        return q.next()
                   ? QString(q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed()).toStdString()
                   : std::string("<none>");
    }
    // Counts the whole table, paid documents included, so it gives 4 on the fixture's data while
    // the window lists 3.
    int documents()
    {
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC"), {});
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The user clears the customer code, types another and presses Enter.
    void typeCustomer(const QString& code)
    {
        // The keys go to whatever has the focus, so it is checked first. Select all and Delete
        // empty the field, or the new code would be mixed with the old one.
        KeyTyping::expectFocus(form->edtCliente, "before a customer code");
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::press(Qt::Key_Delete);
        KeyTyping::type(code);
        KeyTyping::press(Qt::Key_Return);
    }

    Parametros saved;
    // Fixes the separators and the date format, so the results do not depend on the machine's own
    // settings.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{test::companyTables({"TBLCLICB", "TBLCLIFC"})};
    QMainWindow main;
    QMdiArea* area = nullptr;
    // Not owned here: the window is deleted when it is closed. It stays null if the opening
    // failed, hence the ASSERT_NE at the start of each test.
    TfmAbDscto* form = nullptr;
};

} // namespace

TEST_F(LawyerRegisterTest, ListsTheOpenDocumentsOfEveryCustomerOrOfTheOneChosen)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Registro Abogado/Descuentos"));
    // Month "05" leads to the column numbered one higher, 06.
    EXPECT_EQ(form->balanceColumn(), QStringLiteral("SAN06"));
    EXPECT_TRUE(form->Rbt_Todos->isChecked());
    EXPECT_FALSE(form->edtCliente->isEnabled());
    // 000002 is missing because its SAN06 is 0, although its SALDO is 70. The other three have
    // SALDO 0 and are listed, so the period's column decides and SALDO does not.
    EXPECT_EQ(shown("NUDOMFC"),
              (QStringList{QStringLiteral("000001"), QStringLiteral("000003"), QStringLiteral("000004")}));
    EXPECT_EQ(shown("NOMBRECLI"), (QStringList{QStringLiteral("ALMACENES ZAPATA"), QStringLiteral("DISTRIBUIDORA SUR"),
                                               QStringLiteral("**** NO EXISTE ***")}));
    // The order matters to the next test, which addresses columns by index from 0: "# DOC" is 4,
    // "AB" is 8 and "DESCRIPCION" is 10.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("Nombre Cliente"), QStringLiteral("TD"),
                                     QStringLiteral("PREF"), QStringLiteral("# DOC"), QStringLiteral("VENCE"),
                                     QStringLiteral("REFER"), QStringLiteral("RC"), QStringLiteral("AB"),
                                     QStringLiteral("VALOR"), QStringLiteral("DESCRIPCION")}));

    // "Cliente" before any choice: the customer table's current row.
    QTest::mouseClick(form->Rbt_Cliente, Qt::LeftButton);
    ASSERT_TRUE(form->Rbt_Cliente->isChecked());
    EXPECT_TRUE(form->edtCliente->isEnabled());
    // With one customer the name column goes away, so the indexes of the full list do not hold in
    // this mode.
    EXPECT_FALSE(titles().contains(QStringLiteral("Nombre Cliente")));
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("C1"));
    EXPECT_EQ(shown("NUDOMFC"), QStringList{QStringLiteral("000001")});

    // An unknown code gives a message and leaves C1's documents in the list; it does not empty it.
    typeCustomer(QStringLiteral("C9"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cliente no Existe"))) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtCliente") << "the code stays to be corrected";
    EXPECT_EQ(shown("NUDOMFC"), QStringList{QStringLiteral("000001")});

    typeCustomer(QStringLiteral("C2"));
    EXPECT_EQ(form->edtNombre->text(), QStringLiteral("DISTRIBUIDORA SUR"));
    EXPECT_EQ(shown("NUDOMFC"), QStringList{QStringLiteral("000003")});

    // F4 chooses in the list; the code and the documents follow.
    // A click in the code.
    form->edtCliente->setFocus(Qt::MouseFocusReason);
    KeyTyping::expectFocus(form->edtCliente, "before F4");
    // This has to be set up before F4 is pressed: the search is modal, and the key press does not
    // return until it is closed. The keys in the lambda are what closes it.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("C1"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("C1"));
    EXPECT_EQ(shown("NUDOMFC"), QStringList{QStringLiteral("000001")});

    // Back to every customer.
    QTest::mouseClick(form->Rbt_Todos, Qt::LeftButton);
    EXPECT_FALSE(form->edtCliente->isEnabled());
    EXPECT_EQ(shown("NUDOMFC").size(), 3);
    EXPECT_EQ(shown("NOMBRECLI").last(), QStringLiteral("**** NO EXISTE ***"));
}

TEST_F(LawyerRegisterTest, TypedLawyerAndDescriptionAreStoredAndRowsAreNeitherAddedNorRemoved)
{
    ASSERT_NE(form, nullptr);
    KeyTyping::expectFocus(form->dbgDocumentos, "at opening");
    ASSERT_EQ(form->tblDocumentos->fieldByName(QStringLiteral("NUDOMFC"))->asString(), QStringLiteral("000001"));
    // Enter walks the columns up to "AB".
    KeyTyping::step([] { KeyTyping::pressTimes(8, Qt::Key_Return); },
                    [this] { return form->dbgDocumentos->selectedIndex() == 8; },
                    [this] { form->dbgDocumentos->setSelectedIndex(8); }, QStringLiteral("Enter reaches AB"));
    // Typing in the cell is enough to start the edit; no key or command for modifying comes first.
    KeyTyping::type(QStringLiteral("07"));
    // Two more Enters go from 8 over "VALOR" at 9 to "DESCRIPCION" at 10, and the row stays in
    // edit with the lawyer typed.
    KeyTyping::pressTimes(2, Qt::Key_Return);
    EXPECT_EQ(form->dbgDocumentos->selectedIndex(), 10);
    KeyTyping::type(QStringLiteral("COBRO JURIDICO"));
    // Leaving the row writes it.
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(stored("000001"), "07|COBRO JURIDICO") << told();
    EXPECT_FALSE(form->tblDocumentos->isEditing());
    // The next row is 000003, since the paid 000002 is not in the list.
    EXPECT_EQ(form->tblDocumentos->fieldByName(QStringLiteral("NUDOMFC"))->asString(), QStringLiteral("000003"));

    // A value typed in another column changes nothing.
    form->dbgDocumentos->setSelectedIndex(4);
    // Column 4 is the document number. Had the grid taken the digits, Down would have written them
    // and the list below would show 999999.
    KeyTyping::type(QStringLiteral("999999"));
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(shown("NUDOMFC"),
              (QStringList{QStringLiteral("000001"), QStringLiteral("000003"), QStringLiteral("000004")}));

    const int before = documents();
    form->tblDocumentos->first();
    KeyTyping::expectFocus(form->dbgDocumentos, "before Insert and Delete");
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_FALSE(form->tblDocumentos->isEditing()) << "Insert starts no row";
    // Delete is tried alone and with Ctrl. The count taken from the store before and after shows
    // that neither removed a document.
    KeyTyping::press(Qt::Key_Delete);
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    form->tblDocumentos->last();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_FALSE(form->tblDocumentos->isEditing()) << "Down on the last row starts no row";
    EXPECT_EQ(documents(), before);
    EXPECT_FALSE(form->tblDocumentos->isEditing());
    EXPECT_EQ(shown("NUDOMFC").size(), 3);
    // No dialog at all has appeared up to here, so the keys are ignored without a message or a
    // question.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // A description typed and left by closing the window is kept too.
    form->tblDocumentos->first();
    form->dbgDocumentos->setSelectedIndex(10);
    KeyTyping::type(QStringLiteral("X"));
    // Ctrl+T closes the window while the row is still in edit. Nothing has moved off the row, so
    // the closing itself has to write it.
    KeyTyping::press(Qt::Key_T, Qt::ControlModifier);
    // Deletion on closing is deferred, so it is delivered by hand before the open windows are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(MdiChildWindows().isEmpty());
    // The typed X replaces the whole earlier description, while the lawyer 07 stays as it was.
    EXPECT_EQ(stored("000001"), "07|X") << told();
}

TEST_F(LawyerRegisterTest, AUserWithoutTheRightToModifyOnlyLooks)
{
    ASSERT_NE(form, nullptr);
    // The fixture's window was opened with its own rights, so it is closed and really deleted
    // before the register is opened again with fewer.
    form->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(MdiChildWindows().isEmpty());
    // Level 1: insert only.
    QAction command;
    command.setProperty(kActionTagProperty, 1);
    // The rights travel with the command's tag. form is set anew here, as the old pointer refers
    // to a deleted window.
    form = qobject_cast<TfmAbDscto*>(OpenMdiChild(&command, QStringLiteral("TfmAbDscto")));
    ASSERT_NE(form, nullptr) << told();
    QApplication::processEvents();
    form->dbgDocumentos->setFocus(Qt::MouseFocusReason);
    KeyTyping::expectFocus(form->dbgDocumentos, "in the grid");
    form->dbgDocumentos->setSelectedIndex(10);
    KeyTyping::type(QStringLiteral("COBRO"));
    KeyTyping::press(Qt::Key_Down);
    EXPECT_FALSE(form->tblDocumentos->isEditing());
    // Both fields are still empty: the typed text started no edit, so moving down had nothing to
    // write.
    EXPECT_EQ(stored("000001"), "|");
    EXPECT_EQ(shown("NUDOMFC").size(), 3);
}

} // namespace lawyer_register_test
