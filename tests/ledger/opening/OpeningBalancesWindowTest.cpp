// "Saldos Iniciales": the pages an account shows, the leave check that keeps
// the user on an account whose splits do not add up (also on close), the
// account's opening typed and carried to SALDO, the split rows' checks, and
// the consignment buttons handing the account over.
#include "ledger/opening/TfmSaldosIni.h"

#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger/LedgerWindows.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace opening_balances_window_test {

using namespace zav;

namespace {

using N = ui::DBNavigator;

// Holds a small chart of accounts in which each account brings up a different set of pages, and at
// most one window per test. Tests call open() first; goTo(), visibleTabs() and account() use the
// window without checking that it is there.
class OpeningWindowTest : public test::LedgerFixture
{
protected:
    OpeningWindowTest()
    {
        ts.createTables(test::companyTables({"TBLCLIHI", "TBLPRVHI", "TBLCLICB", "TBLPRVCB", "TBLCLIFC", "TBLPRVFC",
                                             "TBLINVHI", "TBLINVHB", "TBLPARIN", "TBLPARWH"}));
        gParams.Year = QStringLiteral("2026");
        gParams.ValueDecimals = 2;
        // The three modules are on, so that at first the account's own flags decide which pages
        // show; a test switches one off to see the other condition.
        gParams.ShowReceivables = true;
        gParams.ShowPayables = true;
        gParams.ShowInventory = true;
        // The flags are chosen one by one: PAGTCTA gives 236505 its third parties, IFCCTO and
        // AGPTCTA give 510506 its cost centres and analysis, IFSECTA "1" gives 130505 its
        // customers and "3" gives 143505 its stock. 1105 is the one account of type G, there to be
        // passed over.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFCCTO"), QStringLiteral("PAGTCTA"), QStringLiteral("AGPTCTA"),
                       QStringLiteral("IFSECTA")},
                      {{"1105", "CAJA", "G", false, false, false, "0"},
                       {"110505", "CAJA GENERAL", "D", false, false, false, "0"},
                       {"130505", "CLIENTES", "D", false, false, false, "1"},
                       {"143505", "MERCANCIAS", "D", false, false, false, "3"},
                       {"143510", "MCIA RECIBIDA", "D", false, false, false, "3"},
                       {"236505", "RETENCIONES", "D", false, true, false, "0"},
                       {"510506", "SUELDOS", "D", true, false, true, "0"}});
        // 143510 stands here as CTAINRC, and that is why it shows the received goods button and no
        // stock page although its IFSECTA is "3" like that of 143505.
        ts.insertRows(QStringLiteral("TBLPARIN"),
                      {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC"),
                       QStringLiteral("CTAINRC")},
                      {{"01", "143505", "143520", "143510"}});
        ts.insertRows(QStringLiteral("TBLKONTC"), {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
                      {{"800100", "ZAPATA LTDA"}, {"900200", "ALMACENES SUR"}});
        // Just two accounts start with an opening, 100 and 1000, which the split rows of the tests
        // are measured against. 110505 has no row at all, which one test depends on.
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01")},
                      {{"236505", 100.0}, {"510506", 1000.0}});
    }
    ~OpeningWindowTest() override
    {
        // Still null when a test never called open().
        if (form) {
            // Whatever a test left pending is dropped, so the window may go.
            for (data::Table* t : {form->TblSdosKon, form->Tblctohi, form->TblKonth, form->TblAnahi})
                if (t->isEditing())
                    t->cancel();
            form->close();
            // The window is made without a parent, so the fixture has to delete it. This comes
            // after the close and does not depend on its being accepted.
            delete form;
        }
    }

    TfmSaldosIni* open()
    {
        form = new TfmSaldosIni;
        // EXPECT and not ASSERT, since the ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(form->Create());
        form->show();
        // The typing tests send keys to the widget with the focus, so the window needs it before
        // they start.
        test::KeyTyping::giveFocusTo(form);
        return form;
    }
    void goTo(const char* account)
    {
        // Moves the cursor of the table itself; the tests of the leave check press navCuentas
        // instead. A failed ASSERT here leaves only this helper and the test goes on, so a wrong
        // account shows up in the checks after it.
        ASSERT_TRUE(form->TblCuentas->locate(QStringLiteral("CDGOCTA"), QString::fromLatin1(account)));
    }
    QStringList visibleTabs() const
    {
        QStringList tabs;
        // A hidden page still counts in the tab widget, so each one is asked whether it shows. The
        // names come in page order, and the expected lists must follow it.
        for (int i = 0; i < form->pgcSaldos->count(); ++i)
            if (form->pgcSaldos->isTabVisible(i))
                tabs << form->pgcSaldos->tabText(i);
        return tabs;
    }
    // Where the cursor stands, which is how the tests tell a refused move from an accepted one.
    QString account() const { return form->TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString(); }

    TfmSaldosIni* form = nullptr;
};

} // namespace

TEST_F(OpeningWindowTest, PagesFollowTheAccountFlagsAndTheModules)
{
    open();
    EXPECT_EQ(form->pnlAnno->text(), QStringLiteral("Saldos Iniciales Contabilidad para el año 2026"));
    // Only detail accounts are walked.
    EXPECT_EQ(account(), QStringLiteral("110505"));
    // The tabs are compared as a whole, so a page too many fails as well; given and received are
    // the two consignment buttons.
    struct Case
    {
        const char* account;
        QStringList tabs;
        bool given, received;
    } cases[] = {
        {"110505", {"Contabilidad"}, false, false},
        {"130505", {"Contabilidad", "Clientes"}, false, false},
        {"143505", {"Contabilidad", "Inventario", "Cuenta Inventario"}, false, false},
        // Found only as a received-on-consignment account.
        {"143510", {"Contabilidad"}, false, true},
        {"236505", {"Contabilidad", "Terceros"}, false, false},
        {"510506", {"Contabilidad", "Centros de Costo", "Análisis"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        goTo(c.account);
        EXPECT_EQ(visibleTabs(), c.tabs);
        // isVisibleTo() asks about the button in relation to the form, so the answer does not
        // depend on the form itself being on screen.
        EXPECT_EQ(form->BtnMercanciaDada->isVisibleTo(form), c.given);
        EXPECT_EQ(form->BtnMercanciaRecibida->isVisibleTo(form), c.received);
    }
    // Changed while the window is open and standing on 510506: moving to 130505 must work out the
    // pages again, and the customers' flag alone no longer brings up theirs.
    gParams.ShowReceivables = false;
    goTo("130505");
    EXPECT_EQ(visibleTabs(), QStringList{QStringLiteral("Contabilidad")});
}

TEST_F(OpeningWindowTest, ThirdPartiesOffByMoreThanOneKeepTheUserOnTheAccountAndTheWindowOpen)
{
    // 60 + 38,8 = 98,8 against an opening of 100: off by 1,2, just over the one peso allowed.
    ts.insertRows(QStringLiteral("TBLKONTH"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN01")},
                  {{"236505", "800100", 60.0}, {"236505", "900200", 38.8}});
    open();
    goTo("236505");
    EXPECT_EQ(form->lblTotalTercero->text(), QStringLiteral("TOTAL: 98,80"));
    form->navCuentas->btnClick(N::Next);
    EXPECT_EQ(account(), QStringLiteral("236505"));
    // Two dialogs in this order, the message and then the difference, 100 - 98,8, written with a
    // decimal comma.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Suma Saldos Terceros diferente a Saldo Cuenta"), QStringLiteral("1,2")}));
    EXPECT_EQ(form->pgcSaldos->currentWidget(), form->Tsterceros);

    dialogs.clear();
    // Back to the first page by hand, because the refused move had already turned to the third
    // parties. Otherwise the page check after closeForm() would hold without closeForm() having
    // done anything.
    form->pgcSaldos->setCurrentWidget(form->tsAccount);
    EXPECT_FALSE(form->closeForm());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pgcSaldos->currentWidget(), form->Tsterceros);

    // Within one peso the user may go.
    ts.store()->execute(QStringLiteral("UPDATE TBLKONTH SET SAN01 = 39.4 WHERE NITBCTA = '900200'"));
    // Now 60 + 39,4 = 99,4, which is 0,6 off. The UPDATE went straight to the store with the
    // window open, so the check has to add up the rows again and not trust the total it had.
    dialogs.clear();
    form->navCuentas->btnClick(N::Next);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(account(), QStringLiteral("510506"));
}

TEST_F(OpeningWindowTest, APendingEditOrACostCentreDifferenceRefusesTheMove)
{
    // Off by a thousandth, and still refused below: the one peso allowed to third parties does not
    // hold for cost centres. The analysis row matches the 1000 exactly, so it cannot be the cause.
    ts.insertRows(QStringLiteral("TBLCTOHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCTO"), QStringLiteral("SAN01")},
                  {{"510506", "B02", 1000.001}});
    ts.insertRows(QStringLiteral("TBLANAHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOANA"), QStringLiteral("SAN01")},
                  {{"510506", "P1", 1000.0}});
    open();
    goTo("510506");
    // A pending edit refuses the move by itself. It is cancelled before the second attempt, which
    // then gets as far as the sums.
    form->navSaldo->btnClick(N::Edit);
    ASSERT_TRUE(form->TblSdosKon->isEditing());
    form->navCuentas->btnClick(N::Prior);
    EXPECT_EQ(account(), QStringLiteral("510506"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir")));
    form->navSaldo->btnClick(N::Cancel);

    dialogs.clear();
    form->navCuentas->btnClick(N::Prior);
    EXPECT_EQ(account(), QStringLiteral("510506"));
    // One dialog only: unlike third parties, cost centres do not show the difference.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Suma Saldos Centros de costo diferente a Saldo Cuenta")});
    EXPECT_EQ(form->pgcSaldos->currentWidget(), form->tsCCosto);
}

TEST_F(OpeningWindowTest, AccountOpeningTypedIsCarriedThroughTheYear)
{
    // A row with a movement and a CLOSE but no opening, to see what typing an opening does to the
    // rest of the row.
    ts.insertRows(QStringLiteral("TBLKONHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("MDB02"), QStringLiteral("CLOSE")},
                  {{"130505", 25.0, 7.0}});
    open();
    // The account is reached by its code typed in Edit1.
    test::KeyTyping::giveFocusTo(form);
    form->Edit1->setFocus();
    // No account has this code, so the search must report it and leave the cursor where it was.
    test::KeyTyping::type(QStringLiteral("999"));
    test::KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("La cuenta no fuen encontrada en el PUC")));
    EXPECT_EQ(account(), QStringLiteral("110505"));
    form->Edit1->setFocus();
    // The failed code is still in the box; selecting it makes the new one replace it instead of
    // being added to it.
    form->Edit1->selectAll();
    test::KeyTyping::type(QStringLiteral("130505"));
    test::KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(account(), QStringLiteral("130505"));

    goTo("110505");
    dialogs.clear();
    // An account without a row of the year: Edit starts it.
    form->navSaldo->btnClick(N::Edit);
    // Insert and not Edit, because 110505 has no row in TBLKONHI yet.
    ASSERT_EQ(form->TblSdosKon->state(), data::DatasetState::Insert);
    form->dbeSaldo->setFocus();
    form->dbeSaldo->selectAll();
    test::KeyTyping::type(QStringLiteral("150"));
    form->navSaldo->btnClick(N::Post);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // Without movements the opening reaches SALDO unchanged.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT SALDO FROM TBLKONHI WHERE CDGOCTA = '110505'")).toDouble(), 150.0);
    // The column name is quoted because user is a reserved word in SQL. The new row carries the
    // name of the user who saved it.
    EXPECT_EQ(value(QStringLiteral("SELECT \"user\" FROM TBLKONHI WHERE CDGOCTA = '110505'")).toString(),
              QStringLiteral("ANA"));

    // An existing row keeps its movements and CLOSE.
    goTo("130505");
    form->navSaldo->btnClick(N::Edit);
    form->dbeSaldo->setFocus();
    form->dbeSaldo->selectAll();
    test::KeyTyping::type(QStringLiteral("100"));
    form->navSaldo->btnClick(N::Post);
    // The opening of 100 plus the 25 of MDB02 gives 125 in SAN03: the typed figure is carried over
    // the movements already there.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT SAN03 FROM TBLKONHI WHERE CDGOCTA = '130505'")).toDouble(), 125.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT CLOSE FROM TBLKONHI WHERE CDGOCTA = '130505'")).toDouble(), 7.0);
}

TEST_F(OpeningWindowTest, SplitRowsAreCheckedAgainstTheAccountAndKeepTheirKey)
{
    open();
    goTo("236505");
    form->pgcSaldos->setCurrentWidget(form->Tsterceros);
    // A third party picked with F4 in the grid, over the account's opening.
    form->navTerceros->btnClick(N::Insert);
    // Set up before the key is pressed: F4 opens a modal dialog, and press() does not come back
    // until it closes. The lambda runs while the dialog has the focus, picks the third party and
    // accepts.
    test::KeyTyping::whenReady(test::KeyTyping::modalWithFocus<TfmSrchDlg>(), [this] {
        form->TblKontc->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100"));
        SearchDialog().OKBtn->click();
    });
    form->dbgTerceros->setFocus();
    test::KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->TblKonth->fieldByName(QStringLiteral("NITBCTA"))->asString(), QStringLiteral("800100"));
    EXPECT_EQ(form->TblKonth->fieldByName(QStringLiteral("CodeName"))->asString(),
              QStringLiteral("800100 - ZAPATA LTDA"));
    // 700 against the account's 100. The Post is refused and the row stays in edit, so the amount
    // can be corrected without losing the third party already picked.
    form->TblKonth->fieldByName(QStringLiteral("SAN01"))->setValue(700.0);
    form->navTerceros->btnClick(N::Post);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Total Excede al saldo de la cuenta")));
    EXPECT_EQ(form->lblTotalTercero->text(), QStringLiteral("700,00"));
    EXPECT_TRUE(form->TblKonth->isEditing());
    // Exactly the account's opening: equal is not an excess, and the row is saved.
    form->TblKonth->fieldByName(QStringLiteral("SAN01"))->setValue(100.0);
    form->navTerceros->btnClick(N::Post);
    EXPECT_FALSE(form->TblKonth->isEditing());
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT SALDO FROM TBLKONTH WHERE NITBCTA = '800100'")).toDouble(), 100.0);

    // A second row of the same third party, then one without a key.
    dialogs.clear();
    form->navTerceros->btnClick(N::Insert);
    test::KeyTyping::whenReady(test::KeyTyping::modalWithFocus<TfmSrchDlg>(), [this] {
        form->TblKontc->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100"));
        SearchDialog().OKBtn->click();
    });
    form->dbgTerceros->setFocus();
    test::KeyTyping::press(Qt::Key_F4);
    // The second pick is refused by emptying the key, not by dropping the row. The insert goes on
    // without a third party, which is what the next Post trips over.
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe")));
    EXPECT_TRUE(form->TblKonth->fieldByName(QStringLiteral("NITBCTA"))->asString().isEmpty());
    form->navTerceros->btnClick(N::Post);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Tercero Requerido")));
    form->navTerceros->btnClick(N::Cancel);

    // The key of a saved row stays.
    dialogs.clear();
    form->navTerceros->btnClick(N::Edit);
    // The refusal comes as the field is set, with the exception type that stands for an aborted
    // operation, and not later at Post.
    EXPECT_THROW(form->TblKonth->fieldByName(QStringLiteral("NITBCTA"))->setValue(QStringLiteral("900200")),
                 data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Campo no puede ser modificado")));
    form->navTerceros->btnClick(N::Cancel);
}

TEST_F(OpeningWindowTest, ASplitRowWithMovementsIsNotDeleted)
{
    // The two rows add up to the account's 100 and differ in MCR03: 10 for 800100 and nothing for
    // 900200, so the movement decides which may go.
    ts.insertRows(
        QStringLiteral("TBLKONTH"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN01"), QStringLiteral("MCR03")},
        {{"236505", "800100", 60.0, 10.0}, {"236505", "900200", 40.0, 0.0}});
    open();
    goTo("236505");
    form->pgcSaldos->setCurrentWidget(form->Tsterceros);
    ASSERT_TRUE(form->TblKonth->locate(QStringLiteral("NITBCTA"), QStringLiteral("800100")));
    // The answer to the confirmation has to be waiting before Delete is pressed; it is given again
    // for the second deletion.
    dialogs.reply(zav::Yes);
    form->navTerceros->btnClick(N::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta Tiene Transacciones")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTH WHERE NITBCTA = '800100'")), 1);

    // A row with nothing but its opening may go; the total follows.
    ASSERT_TRUE(form->TblKonth->locate(QStringLiteral("NITBCTA"), QStringLiteral("900200")));
    dialogs.reply(zav::Yes);
    form->navTerceros->btnClick(N::Delete);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTH WHERE NITBCTA = '900200'")), 0);
    // Only the 60 of the row that was kept.
    EXPECT_EQ(form->lblTotalTercero->text(), QStringLiteral("TOTAL: 60,00"));
}

TEST_F(OpeningWindowTest, ConsignmentButtonHandsTheAccountOverAndAMissingWindowOpensNothing)
{
    ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01")},
                  {{"143510", 2500.0}});
    // The consignment windows may not be there yet: the button must still
    // only hand the account over.
    UnregisterWindowClass(QStringLiteral("TfmInvRecibidaConsig"));
    // Opened with the class of the received goods window out of the registry, so the click below
    // finds no window to make.
    open();
    goTo("143510");
    ASSERT_TRUE(form->BtnMercanciaRecibida->isVisibleTo(form));
    form->BtnMercanciaRecibida->click();
    // Registered again right after the click, as the registry is not part of the fixture and other
    // tests make windows from it.
    RegisterLedgerWindows();
    // The code and the opening are left in dm, where another window can read them, even though
    // none was opened.
    EXPECT_EQ(dm.OpeningAccountCode, QStringLiteral("143510"));
    EXPECT_DOUBLE_EQ(dm.OpeningAccountBalance, 2500.0);
    // Its stock check still applies: no stock rows against 2500.
    form->navCuentas->btnClick(N::Next);
    EXPECT_EQ(account(), QStringLiteral("143510"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Suma Saldos Inventarios diferente a Saldo Cuenta")));
    // The other refusals turn to the page at fault. This account shows no stock page, so the
    // window stays on the first one.
    EXPECT_EQ(form->pgcSaldos->currentWidget(), form->tsAccount);
}

// Goes through the registry instead of open(), so form stays null and the unique_ptr owns the
// window.
TEST_F(OpeningWindowTest, TheMenuClassNameMakesAReadyWindow)
{
    RegisterLedgerWindows();
    std::unique_ptr<QWidget> made(CreateWindowOfClass(QStringLiteral("TfmSaldosIni"), nullptr));
    auto* window = qobject_cast<TfmSaldosIni*>(made.get());
    // Null if the name made a window of another class, and the checks below would then read
    // through it.
    ASSERT_NE(window, nullptr);
    // Nothing here calls Create(), so finding the first detail account current shows that the
    // registry hands the window over with its tables already open.
    EXPECT_EQ(window->TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("110505"));
    EXPECT_EQ(window->pgcSaldos->currentWidget(), window->tsAccount);
}

}  // namespace opening_balances_window_test
