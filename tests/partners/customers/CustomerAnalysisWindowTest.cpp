// The customer analysis window on a small company: the customer list, the
// name in the status bar, each pane opened by its shortcut under the
// window's caption prefix (the statement following the customer in one
// pane), and closing the window with its panes while other panes stay.
#include "partners/customers/TFrmAnalisisClientes.h"

#include "frame/windows/MdiChildren.h"
#include "frame/windows/WindowRegistry.h"
#include "partners/PartnersWindows.h"
#include "partners/customers/CustomerPanes.h"
#include "partners/customers/TFrmCustomerPane.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/MdiWindows.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace customer_analysis_window_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Lighter than a whole installation: one temporary store with a chosen set of tables serves both
// connections. The window under test is opened in the constructor, so each test begins with it
// already showing the two customers.
class CustomerAnalysisWindowTest : public ::testing::Test
{
protected:
    CustomerAnalysisWindowTest()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.PeriodStart = gParams.CutStartDate = QDate(2006, 5, 1);
        gParams.PeriodEnd = gParams.CutOffDate = QDate(2006, 5, 31);
        gParams.Month = QStringLiteral("05");
        // Both connections get the same folder, so a table is found there whichever of the two the
        // code asks.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        // The rows go in before the window opens, so its list already has them. C1 is the row the
        // window starts on and C2 is one Down key away.
        ts.insertRows(QStringLiteral("TBLCLICB"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), QStringLiteral("DIR1MCL"),
                       QStringLiteral("VENDMCL")},
                      {{"C1", "ALMACENES ZAPATA", "CRA 1", "V1"}, {"C2", "DISTRIBUIDORA SUR", "CLL 9", "V2"}});
        area = test::ShowMainWithMdiArea(main, QSize(1100, 700));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        RegisterPartnersWindows();
        // The windows are registered before this one is opened by its class name. The result can
        // be null, which is why each test asserts form before using it.
        form = test::OpenFromMenu<TFrmAnalisisClientes>("TFrmAnalisisClientes", [this] { return told(); });
    }
    ~CustomerAnalysisWindowTest() override
    {
        // With this attribute Qt deletes a window once it accepts its close; without it a closed
        // window would only be hidden and live on into the rest of the teardown.
        for (QWidget* w : MdiChildWindows())
            w->setAttribute(Qt::WA_DeleteOnClose);
        area->closeAllSubWindows();
        QApplication::processEvents();
        // The area is a child of main and dies with it after this body, so the program's pointer
        // to it is cleared first and cannot dangle into the next test.
        SetMainMdiArea(nullptr);
        gParams = saved;
    }

    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // The open pane of that caption; nullptr when none.
    static TFrmCustomerPane* pane(const QString& caption)
    {
        TFrmCustomerPane* found = nullptr;
        int count = 0;
        // The search does not stop at the first match: a second pane with the same caption has to
        // be counted for the check below to fail.
        for (QWidget* w : MdiChildWindows())
            if (auto* p = qobject_cast<TFrmCustomerPane*>(w); p && p->windowTitle() == caption) {
                found = p;
                ++count;
            }
        EXPECT_LE(count, 1) << caption.toStdString();
        return found;
    }
    // The keyboard back in the analysis window's grid, as a click there.
    void backToTheList()
    {
        // A newly opened pane becomes the active window and takes the keyboard. The analysis
        // window's subwindow is activated first and its grid focused after, so that the next key
        // or shortcut reaches the list.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
        form->dbgClientes->setFocus(Qt::MouseFocusReason);
        KeyTyping::expectFocus(form->dbgClientes, "back in the customer list");
    }

    Parametros saved;
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    // Of these tables only TBLCLICB is given rows by the constructor.
    test::TempStore ts{test::companyTables({"TBLCLICB", "TBLCLIFC", "TBLCLIHI", "TBLCLIRC", "TBLCLILC", "TBLCLICN",
                                            "TBLPARMX", "TBLKONTR", "TBLINVCB", "TBLPDCCB", "TBLPDCIT", "TBLSHPBK",
                                            "TBLTRASP", "TBLFACCB", "TBLDEVCB"})};
    QMainWindow main;
    QMdiArea* area = nullptr;
    TFrmAnalisisClientes* form = nullptr;
};

} // namespace

// The list is moved to C2 before any shortcut is pressed, so a pane that merely took the first
// customer would show C1 and fail.
TEST_F(CustomerAnalysisWindowTest, EachShortcutOpensItsPaneOnTheCurrentCustomer)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisis de Clientes"));
    ASSERT_GE(form->dbgClientes->columnCount(), 1);
    EXPECT_EQ(form->dbgClientes->column(0).title, QStringLiteral("CLIENTE"));
    EXPECT_EQ(form->pnlNombre->text(), QStringLiteral("ALMACENES ZAPATA"));
    backToTheList();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(form->pnlNombre->text(), QStringLiteral("DISTRIBUIDORA SUR"));

    // The position of a case is also the tag expected on its action: Pedidos is the fourth entry,
    // so its tag is 3, Ctrl+P opens it and the caption becomes "Analisis Clientes/Pedidos
    // Cliente". Reordering the entries breaks the tag check.
    const struct
    {
        const char* item;
        Qt::Key key;
        const char* formName;
        const char* suffix;
    } cases[] = {
        {"Cupos para Credito", Qt::Key_B, "frmCupos", "/Cupos"},
        {"Cheques Devueltos", Qt::Key_Q, "frmChequesDevueltos", "/Cheques Devueltos"},
        // Not a module form: Ctrl+T opens the contacts, it does not close.
        {"Contactos", Qt::Key_T, "frmContactos", "/Contactos"},
        {"Pedidos", Qt::Key_P, "frmPedidosCliente", "/Pedidos Cliente"},
        {"Mercancía Consignada", Qt::Key_M, "FrmMercanciaConsignada", "/Mercancia Consignada"},
        {"Estado de Cuenta", Qt::Key_E, "FrmEstadoDeCuenta", "/Estado de Cuenta"},
        {"Auxiliar Movimiento", Qt::Key_A, "FrmAuxiliarMovimiento", "/Auxiliar Movimiento"},
        {"Documentos", Qt::Key_D, "frmDocumentos", "/Documentos"},
    };
    // Asserted before the loop because at(tag) below needs an action for each case.
    ASSERT_EQ(form->paneActions.size(), int(std::size(cases)));
    for (int tag = 0; tag < int(std::size(cases)); ++tag) {
        const auto& c = cases[tag];
        SCOPED_TRACE(c.item);
        QAction* item = form->paneActions.at(tag);
        // The item text is decoded as UTF-8 because "Mercancía Consignada" carries an accent; the
        // caption suffixes are plain ASCII, so Latin-1 is enough for them.
        EXPECT_EQ(item->text(), QString::fromUtf8(c.item));
        EXPECT_EQ(item->property(kActionTagProperty).toInt(), tag);
        EXPECT_TRUE(form->pmnPaneles->actions().contains(item));

        backToTheList();
        KeyTyping::press(c.key, Qt::ControlModifier);
        TFrmCustomerPane* shown = pane(QStringLiteral("Analisis Clientes") + QString::fromLatin1(c.suffix));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName().toStdString(), c.formName);
        EXPECT_EQ(shown->edtCliente->text(), QStringLiteral("C2"));
    }
    EXPECT_TRUE(MdiChildWindows().contains(form));
    // The eight panes stay open side by side, and the analysis window itself makes nine.
    EXPECT_EQ(MdiChildWindows().size(), 9);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// The pane opened first has another caption prefix and stays on C1. It shows both that the
// shortcut does not reuse another window's statement and that closing the analysis window spares
// it.
TEST_F(CustomerAnalysisWindowTest, StatementFollowsTheCustomerInOnePaneAndClosingTakesOnlyItsPanes)
{
    ASSERT_NE(form, nullptr);
    // A pane another window opened.
    TFrmCustomerPane* elsewhere = ShowCustomerPane(CustomerPane::EstadoDeCuenta, QStringLiteral("C1"),
                                                   QStringLiteral("Actualización Clientes/Estado de Cuenta"));
    ASSERT_NE(elsewhere, nullptr);

    backToTheList();
    KeyTyping::press(Qt::Key_E, Qt::ControlModifier);
    const QString caption = QStringLiteral("Analisis Clientes/Estado de Cuenta");
    // A QPointer turns null when its pane is deleted, which is what the checks after the close
    // rely on; a raw pointer would dangle.
    QPointer<TFrmCustomerPane> statement = pane(caption);
    ASSERT_FALSE(statement.isNull());
    EXPECT_EQ(statement->edtCliente->text(), QStringLiteral("C1"));

    backToTheList();
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_E, Qt::ControlModifier);
    // The same pointer means the open statement was moved to C2; a second pane with this caption
    // would also fail inside pane().
    EXPECT_EQ(pane(caption), statement.data());
    EXPECT_EQ(statement->edtCliente->text(), QStringLiteral("C2"));
    EXPECT_EQ(statement->dbeNombre->text(), QStringLiteral("DISTRIBUIDORA SUR"));

    backToTheList();
    KeyTyping::press(Qt::Key_D, Qt::ControlModifier);
    QPointer<TFrmCustomerPane> documents = pane(QStringLiteral("Analisis Clientes/Documentos"));
    ASSERT_FALSE(documents.isNull());

    QPointer<TFrmAnalisisClientes> window(form);
    QTest::mouseClick(form->tbExit, Qt::LeftButton);
    // Deferred deletions wait for an event loop, and none is running here, so they are sent by
    // hand before the pointers are checked. The fixture's form dangles from this point; its
    // destructor reaches the windows through the area instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(statement.isNull());
    EXPECT_TRUE(documents.isNull());
    EXPECT_EQ(MdiChildWindows(), QList<QWidget*>{elsewhere});
    EXPECT_EQ(elsewhere->edtCliente->text(), QStringLiteral("C1"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

} // namespace customer_analysis_window_test
