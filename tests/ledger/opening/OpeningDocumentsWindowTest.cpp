// The "Clientes" page of the opening balances, hosted by a small widget as
// the opening-balances window hosts it: a new customer typed through the
// search and the instalment dialog, the entry refused beyond the account's
// opening, the holder row's delete guard, "Ver Documentos" changing a
// document in the statement window's entry mode, and the instalment
// dialog's own checks in their order.
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger/opening/OpeningPartyPage.h"
#include "ledger/opening/TfmEntradaSaldoIni.h"
#include "ledger/opening/TfmEstadoCuenta.h"
#include "ledger/opening/TfmSaldosIni.h"
#include "partners/CustomerFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DatasetModel.h"
#include "support/KeyTyping.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav::test::opening_documents_window_test {
namespace {

using N = ui::DBNavigator;

// Puts one customer page on a bare widget, with account 130505 opened at 1000. That 1000 is the
// ceiling the sums in the tests below are measured against. Rows a test inserts after construction
// need another setAccount before the page shows them.
class OpeningPartyPageTest : public CustomerFixture
{
protected:
    // The account's row goes in before the page is built and pointed at it. The host is shown and
    // made the active window because typed keys and focus checks need one.
    OpeningPartyPageTest()
    {
        // Set before the page exists, since the expected captions are written with two decimals.
        gParams.ValueDecimals = 2;
        insert("TBLKONHI", {"CDGOCTA", "SAN01", "SAN02", "SAN03", "SALDO"},
               {{"130505", 1000.0, 1000.0, 1000.0, 1000.0}});
        host.resize(700, 400);
        auto* layout = new QVBoxLayout(&host);
        page = new OpeningPartyPage(OpeningPartyKind::Customer, *dm.AdsLocal(), &host);
        layout->addWidget(page);
        host.show();
        QApplication::setActiveWindow(&host);
        page->setAccount(QStringLiteral("130505"), false);
    }
    // The page is a child of host but is deleted here, while the host and the base fixture's
    // connection it was built on are still alive. A deleted child leaves its parent's list, so
    // host does not delete it a second time.
    ~OpeningPartyPageTest() override { delete page; }

    // Builds the expected caption with the default locale, so the separators follow whatever
    // locale the fixture has set.
    QString total(double value) const { return QStringLiteral("TOTAL: ") + QLocale().toString(value, 'f', 2); }
    // Tab walks a date edit's day, month and year before it leaves it.
    static void tabOut()
    {
        QWidget* from = KeyTyping::focused();
        // Stops as soon as the focus moves on. The limit of four presses covers the three parts of
        // a date and keeps a field that never lets go from looping forever.
        for (int i = 0; i < 4 && KeyTyping::focused() == from; ++i)
            KeyTyping::press(Qt::Key_Tab);
    }
    // The instalment dialog typed as the user types it, from "Tipo" on.
    static void typeInstalments(const QString& first, const QString& total, const QString& value,
                                const QString& number = QStringLiteral("123"))
    {
        // Queued, not run at once: a modal dialog holds its caller until it closes, so this helper
        // has to be called before the click that opens it. The strings are captured by copy
        // because the helper has returned by the time the steps run.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEntradaSaldoIni>(), [=] {
            auto* dialog = qobject_cast<TfmEntradaSaldoIni*>(QApplication::activeModalWidget());
            EXPECT_EQ(KeyTyping::focusName(), "MedType");
            KeyTyping::type(QStringLiteral("FA"));
            KeyTyping::press(Qt::Key_Tab);
            KeyTyping::type(QStringLiteral("01"));
            KeyTyping::press(Qt::Key_Tab);
            KeyTyping::type(number);
            KeyTyping::press(Qt::Key_Tab);
            tabOut(); // the document date stays empty
            EXPECT_EQ(KeyTyping::focusName(), "MedDate");
            // The first due date is set directly to a fixed day, so the due dates of later
            // instalments can be foretold: three of them from 15 January end on 15 March.
            dialog->MedDate->setValue(QDate(2024, 1, 15));
            tabOut();
            KeyTyping::type(first);
            KeyTyping::press(Qt::Key_Tab);
            KeyTyping::type(total);
            KeyTyping::press(Qt::Key_Tab);
            EXPECT_EQ(KeyTyping::focusName(), "edtValorCuota");
            KeyTyping::type(value);
            KeyTyping::press(Qt::Key_Return);
            // A dialog that stayed open would hold the test in its modal loop. Rejecting it turns
            // a hang into a reported failure.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the instalment dialog stayed open";
                dialog->reject();
            }
        });
    }

    QWidget host;
    OpeningPartyPage* page = nullptr;
};

// Follows a new customer from the empty page to its saved opening: Insert starts the row, F4 picks
// the customer, Post asks for the instalments and writes both the documents and the holder row.
// The add button then puts more documents on the same customer.
TEST_F(OpeningPartyPageTest, ANewCustomerIsPickedAndItsInstalmentsMakeItsOpening)
{
    EXPECT_EQ(page->lblTotal->objectName(), QStringLiteral("lblTotalCliente"));
    EXPECT_EQ(page->lblTotal->text(), total(0));
    // With no saved customer there is nobody to add a document to; the button is enabled once the
    // first save is done.
    EXPECT_FALSE(page->spbNew->isEnabled());
    page->navRows->btnClick(N::Insert);
    // F4 goes to the widget with the focus, so the grid must have it for the search to open.
    page->dbgRows->setFocus();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        EXPECT_EQ(SearchDialog().windowTitle(), QStringLiteral("Seleccione un Cliente"));
        KeyTyping::type(QStringLiteral("A001"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(page->tblRows->fieldByName(QStringLiteral("CDGOCLI"))->asString(), QStringLiteral("A001"));
    EXPECT_EQ(page->tblRows->fieldByName(QStringLiteral("NombCli"))->asString(), QStringLiteral("ALMACEN UNO"));
    EXPECT_TRUE(page->isEditing());

    // Comes before Post because Post is what opens the instalment dialog.
    typeInstalments(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("100"));
    page->navRows->btnClick(N::Post);

    EXPECT_EQ(told(), "");
    EXPECT_FALSE(page->isEditing());
    // Instalments 1 to 3 of 100 make three rows adding up to 300, with references starting at 1/3
    // and due dates a month apart.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(VALOMFC), MIN(REFEMFC), MAX(VCTOMFC) FROM TBLCLIFC WHERE "
                                 "CDGOCLI = 'A001' AND CODKMFC = '130505'")),
              "3|300|1/3|2024-03-15");
    // The holder row carries the sum of the documents, as opening and as balance, and the name of
    // the session's user.
    EXPECT_EQ(row(QStringLiteral("SELECT SAN01, SALDO, \"user\" FROM TBLCLIHI WHERE CDGOCLI = 'A001'")), "300|300|ANA");
    EXPECT_EQ(page->lblTotal->text(), total(300));
    EXPECT_DOUBLE_EQ(page->total(), 300);
    EXPECT_EQ(page->tblRows->fieldByName(QStringLiteral("CDGOCLI"))->asString(), QStringLiteral("A001"));
    EXPECT_TRUE(page->spbNew->isEnabled());
    EXPECT_TRUE(page->spbDoc->isEnabled());

    // "Adicionar Documento" adds to the same customer; beyond the account's
    // opening nothing is written.
    typeInstalments(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("800"));
    // 300 already entered plus 800 makes 1100, above the account's 1000.
    page->spbNew->click();
    EXPECT_EQ(told(), "Total excede al saldo de la cuenta");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC")), 3);
    dialogs.clear();
    // Instalments 4 to 6 are three, not six: 3 times 200 is 600, and 300 + 600 = 900 still fits in
    // 1000.
    typeInstalments(QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("200"), QStringLiteral("124"));
    page->spbNew->click();
    EXPECT_EQ(told(), "");
    EXPECT_EQ(row(QStringLiteral("SELECT SAN01 FROM TBLCLIHI WHERE CDGOCLI = 'A001'")), "900");
    EXPECT_EQ(page->lblTotal->text(), total(900));
}

// No instalment dialog is scripted here, because both refusals must come before it would open. The
// row stays in edit after each refusal so the user can correct it.
TEST_F(OpeningPartyPageTest, ASaveIsRefusedBeforeTheDialogWithoutACustomerOrItsAccount)
{
    // This customer is inserted without CDGOCTA, which is what the second case is refused for.
    insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "NUIDMCL"}, {{"C003", "SIN CUENTA", "555"}});
    struct Case
    {
        const char* customer;
        const char* message;
    } cases[] = {{"", "Cliente Requerido"}, {"C003", "Debe definir una cuenta para el cliente"}};
    for (const Case& c : cases) {
        dialogs.clear();
        page->navRows->btnClick(N::Insert);
        // Written straight into the field, past the search, so that an empty code can reach the
        // save too.
        page->tblRows->fieldByName(QStringLiteral("CDGOCLI"))->setValue(QString::fromLatin1(c.customer));
        page->navRows->btnClick(N::Post);
        EXPECT_EQ(told(), c.message);
        EXPECT_TRUE(page->isEditing());
        // Drops the refused row, so the next case's Insert starts from a page that is not editing.
        page->navRows->btnClick(N::Cancel);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIHI")), 0);
}

// A holder row goes only when its opening is zero and no month has movements; each refused case
// breaks just one of the two conditions.
TEST_F(OpeningPartyPageTest, AHolderRowIsDeletedOnlyAtZeroAndWithoutMovements)
{
    insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "NUIDMCL", "CDGOCTA"}, {{"C003", "TERCERO", "555", "130505"}});
    // A001 has neither opening nor movement, B002 has an opening of 50, and C003 has a zero
    // opening but a debit of 20 in MDB03.
    insert("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN01", "MDB03"},
           {{"130505", "A001", 0.0, 0.0}, {"130505", "B002", 50.0, 0.0}, {"130505", "C003", 0.0, 20.0}});
    // The rows were inserted after the constructor had set the account, so it is set again to load
    // them.
    page->setAccount(QStringLiteral("130505"), false);
    struct Case
    {
        const char* customer;
        bool deleted;
    } cases[] = {{"B002", false}, {"C003", false}, {"A001", true}};
    for (const Case& c : cases) {
        dialogs.clear();
        ASSERT_TRUE(page->tblRows->locate(QStringLiteral("CDGOCLI"), QString::fromLatin1(c.customer)));
        // Every case is answered Yes, so a row that stays was kept by the guard and not by the
        // user's answer.
        dialogs.reply(Yes);
        page->navRows->btnClick(N::Delete);
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIHI WHERE CDGOCLI = ?"), {QString::fromLatin1(c.customer)}),
            c.deleted ? 0 : 1)
            << c.customer;
        EXPECT_EQ(dialogs.shown(QStringLiteral("Registro no puede ser eliminado")), !c.deleted) << c.customer;
    }
}

// Runs the statement window over the page: one value refused, one accepted, one document deleted.
// The holder row and the page's total must follow what was written there.
TEST_F(OpeningPartyPageTest, VerDocumentosChangesADocumentAndThePageTotalFollows)
{
    insert("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN01"}, {{"130505", "A001", 300.0}, {"130505", "B002", 600.0}});
    // The two documents of 130505 add up to A001's opening of 300. The third, of 70, belongs to
    // account 110505 and must be neither shown nor touched.
    insert("TBLCLIFC",
           {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "REFEMFC", "VALOMFC", "VALOINI", "CODKMFC"},
           {{"A001", "FA", "01", "1", QDate(2024, 1, 15), "1/2", 100.0, 100.0, "130505"},
            {"A001", "FA", "01", "1", QDate(2024, 2, 14), "2/2", 200.0, 200.0, "130505"},
            {"A001", "FA", "01", "9", QDate(2024, 2, 14), "1/1", 70.0, 70.0, "110505"}});
    page->setAccount(QStringLiteral("130505"), false);
    EXPECT_EQ(page->lblTotal->text(), total(900));
    ASSERT_TRUE(page->tblRows->locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));

    // Starts at a count no table can have, so the check after the click also fails if the scripted
    // steps never ran.
    int shownRows = -1;
    // Queued before the click that opens the window. Capturing locals by reference holds here
    // because that click does not return until the window is closed.
    KeyTyping::whenReady(
        [] {
            auto* w = qobject_cast<TfmEstadoCuenta*>(QApplication::activeModalWidget());
            return w && w->isVisible() && w->DBGrid1->hasFocus();
        },
        [&] {
            auto* w = qobject_cast<TfmEstadoCuenta*>(QApplication::activeModalWidget());
            // In entry mode the account, the query options and the navigator are hidden, so the
            // user stays with the customer and account chosen on the page.
            EXPECT_FALSE(w->edtCodCta->isVisible());
            EXPECT_FALSE(w->rgrOpcionConsulta->isVisible());
            EXPECT_FALSE(w->dvnNavegador->isVisible());
            shownRows = int(w->tblConsultaCli->recordCount());
            // Only "Valor Inicial" edits.
            EXPECT_EQ(w->DBGrid1->column(4).title, QStringLiteral("Valor Inicial"));
            EXPECT_FALSE(w->DBGrid1->column(4).readOnly);
            EXPECT_TRUE(w->DBGrid1->column(5).readOnly);
            // 250 would take the customers to 1050 of 1000: refused, the
            // edit cancelled.
            w->tblConsultaCli->first();
            // Typing edits the current cell, so "Valor Inicial" is made current first; Down then
            // leaves the row, which is what saves it.
            w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 4));
            KeyTyping::type(QStringLiteral("250"));
            KeyTyping::press(Qt::Key_Down);
            EXPECT_EQ(told(), "El Saldo del cliente Excede el saldo de la cuenta");
            EXPECT_FALSE(w->tblConsultaCli->isEditing());
            // Both columns are checked because an accepted opening value is written to the two of
            // them; a refusal must leave both as they were.
            EXPECT_EQ(row(QStringLiteral("SELECT VALOINI, VALOMFC FROM TBLCLIFC WHERE REFEMFC = '1/2'")), "100|100");
            dialogs.clear();
            w->tblConsultaCli->first();
            w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 4));
            // Replacing 100 with 150 takes the customers from 900 to 950, within the 1000.
            KeyTyping::type(QStringLiteral("150"));
            KeyTyping::press(Qt::Key_Down);
            // The second document leaves the customer's opening.
            EXPECT_EQ(w->tblConsultaCli->fieldByName(QStringLiteral("REFEMFC"))->asString(), QStringLiteral("2/2"));
            dialogs.reply(Yes);
            KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
            // No document is added here: Insert and Down past the last row
            // leave the one that stays.
            KeyTyping::press(Qt::Key_Insert);
            KeyTyping::press(Qt::Key_Down);
            EXPECT_EQ(int(w->tblConsultaCli->recordCount()), 1);
            EXPECT_FALSE(w->tblConsultaCli->isEditing());
            // Closing the window ends its modal loop and lets the click on the page return.
            w->close();
        });
    page->spbDoc->click();

    EXPECT_EQ(shownRows, 2);
    // The messages were cleared after the refusal, so the delete's question is the only one left:
    // the accepted value raised none.
    EXPECT_EQ(told(), "¿Borrar registro?");
    EXPECT_EQ(row(QStringLiteral("SELECT VALOINI, VALOMFC, SALDO FROM TBLCLIFC WHERE REFEMFC = '1/2'")), "150|150|150");
    // Of three documents one was deleted; the one of account 110505 is still counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC WHERE CDGOCLI = 'A001'")), 2);
    // 300 + 50 for the changed document - 200 for the deleted one = 150. With B002's 600 the page
    // shows 750.
    EXPECT_EQ(row(QStringLiteral("SELECT SAN01, SALDO FROM TBLCLIHI WHERE CDGOCLI = 'A001'")), "150|150");
    EXPECT_EQ(page->lblTotal->text(), total(750));
    EXPECT_EQ(page->tblRows->fieldByName(QStringLiteral("SAN01"))->asFloat(), 150);
}

// ---------------------------------------------------------------------------
// Hosted by the opening-balances window

class OpeningPartyPageInWindow : public CustomerFixture
{
protected:
    // The account is inserted before the window is created, so the window finds it among its
    // accounts.
    OpeningPartyPageInWindow()
    {
        gParams.ValueDecimals = 2;
        gParams.ShowReceivables = true;
        insert("TBLKONHI", {"CDGOCTA", "SAN01", "SALDO"}, {{"130505", 1000.0, 1000.0}});
        window = new TfmSaldosIni(nullptr);
        // The fixture deletes the window itself; one that deleted itself on closing would be
        // deleted twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(window->Create());
        window->show();
        QApplication::setActiveWindow(window);
    }
    ~OpeningPartyPageInWindow() override { delete window; }

    // Trimmed, so padding in the stored code does not spoil the comparisons.
    QString account() const { return window->TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed(); }

    TfmSaldosIni* window = nullptr;
};

// Tries to leave the account twice: refused while its customers add up to 0 of 1000, allowed once
// one instalment of 1000 fills it.
TEST_F(OpeningPartyPageInWindow, TheAccountIsLeftOnlyWhenItsCustomersMakeItsOpening)
{
    window->Edit1->setText(QStringLiteral("130505"));
    window->Edit1Enter();
    ASSERT_EQ(account(), QStringLiteral("130505"));
    OpeningPartyPage* page = window->pagClientes;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(window->pgcSaldos->isTabVisible(window->pgcSaldos->indexOf(window->tsClientes)));

    window->moveAccount(N::First);
    EXPECT_EQ(told(), "Suma Saldos Clientes diferente a Saldo Cuenta");
    EXPECT_EQ(account(), QStringLiteral("130505"));
    // The refusal also leaves the page whose sum is wrong in front.
    EXPECT_EQ(window->pgcSaldos->currentWidget(), window->tsClientes);

    // A customer whose one instalment holds the whole opening.
    dialogs.clear();
    page->navRows->btnClick(N::Insert);
    page->dbgRows->setFocus();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("B002"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    // The fields are filled directly because the typing itself is covered elsewhere. Prefix and
    // due date are left as the dialog presets them, and Enter is pressed wherever the focus stood
    // on opening.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEntradaSaldoIni>(), [] {
        auto* dialog = qobject_cast<TfmEntradaSaldoIni*>(QApplication::activeModalWidget());
        dialog->MedType->setText(QStringLiteral("FA"));
        dialog->MedDcto->setText(QStringLiteral("77"));
        dialog->MedPriCuota->setText(QStringLiteral("1"));
        dialog->MedNumTotal->setText(QStringLiteral("1"));
        dialog->edtValorCuota->setText(QStringLiteral("1000"));
        KeyTyping::press(Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the instalment dialog stayed open";
            dialog->reject();
        }
    });
    page->navRows->btnClick(N::Post);
    EXPECT_EQ(told(), "");
    EXPECT_DOUBLE_EQ(window->pageTotal(OpeningPage::Customers), 1000);

    window->moveAccount(N::First);
    // The move went through: the first account is another one than 130505.
    EXPECT_NE(account(), QStringLiteral("130505"));
}

// ---------------------------------------------------------------------------
// The instalment dialog

struct DialogCase
{
    // Becomes the end of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    const char* type;
    const char* prefix;
    // Kept as text, like the other inputs, so that an empty field can be told from a zero.
    const char* number;
    const char* first;
    const char* total;
    const char* value;
    const char* message; // empty: accepted
};

class InstalmentDialog : public ::testing::TestWithParam<DialogCase>
{
protected:
    ScriptedDialogs dialogs;
};

// Fills the fields, presses Ok and compares the messages exactly, so a case also fails if a second
// check speaks after the first. The dialog is shown without a modal loop, which lets the test look
// at it after the click.
TEST_P(InstalmentDialog, ChecksOkInItsOrder)
{
    const DialogCase& c = GetParam();
    TfmEntradaSaldoIni dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Saldos Iniciales"));
    EXPECT_EQ(dialog.MedDate->value().toDate(), QDate::currentDate());
    dialog.MedType->setText(QString::fromLatin1(c.type));
    dialog.MedPref->setText(QString::fromLatin1(c.prefix));
    dialog.MedDcto->setText(QString::fromLatin1(c.number));
    dialog.MedPriCuota->setText(QString::fromLatin1(c.first));
    dialog.MedNumTotal->setText(QString::fromLatin1(c.total));
    dialog.edtValorCuota->setText(QString::fromLatin1(c.value));
    const bool accepted = QString::fromLatin1(c.message).isEmpty();
    // This message is scripted with an answer; the other cases give none.
    if (QString::fromLatin1(c.message) == QLatin1String("Debe Llenar todos los datos"))
        dialogs.reply(Yes);
    dialog.BitBtnOk->click();
    EXPECT_EQ(dialogs.texts().join(u'|').toStdString(), c.message);
    EXPECT_EQ(dialog.isVisible(), !accepted);
    if (accepted) {
        EXPECT_EQ(dialog.result(), TfmEntradaSaldoIni::mrOk);
        // The expected entry is fixed at 1 of 1 for 500, so another accepted case would have to
        // use the same numbers or bring its own.
        const InstalmentEntry e = dialog.Entry();
        EXPECT_EQ(e.first, 1);
        EXPECT_EQ(e.total, 1);
        EXPECT_DOUBLE_EQ(e.value, 500);
    }
    // Matches only the missing-fields message, as the others have "debe" inside the sentence. The
    // focus goes to the type even when the empty field is another one.
    if (QString::fromLatin1(c.message).startsWith(QLatin1String("Debe"))) {
        EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
        EXPECT_TRUE(dialog.MedType->hasFocus());
    }
}

// OneOfOne is the accepted base that the refusals depart from. FirstAboveTotal asks for 3 of 2;
// ValueBeforeFields breaks two rules at once, to show which check speaks first.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstalmentDialog,
    ::testing::Values(
        DialogCase{"OneOfOne", "FA", "01", "123", "1", "1", "500", ""},
        DialogCase{"FirstZero", "FA", "01", "123", "0", "1", "500",
                   "El número de la primera cuota debe ser mayor que cero"},
        DialogCase{"FirstAboveTotal", "FA", "01", "123", "3", "2", "500",
                   "El número total de cuotas debe ser mayor o igual al de la primera cuota"},
        DialogCase{"ValueZero", "FA", "01", "123", "1", "1", "0", "El valor de la cuota debe ser mayor que cero"},
        DialogCase{"PrefixCleared", "FA", "", "123", "1", "1", "500", "Debe Llenar todos los datos"},
        DialogCase{"NumberMissing", "FA", "01", "", "1", "1", "500", "Debe Llenar todos los datos"},
        // A number field left empty is no number: the dialog stays open.
        DialogCase{"FirstEmpty", "FA", "01", "123", "", "1", "500", "\"\" no es un número válido"},
        // The value check comes before the empty fields.
        DialogCase{"ValueBeforeFields", "", "", "", "1", "1", "0", "El valor de la cuota debe ser mayor que cero"}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

class InstalmentDialogKeys : public ::testing::Test
{
protected:
    ScriptedDialogs dialogs;
};

TEST_F(InstalmentDialogKeys, CountsAndValueTakeOnlyMainKeyboardDigits)
{
    TfmEntradaSaldoIni dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    for (QLineEdit* edit : {dialog.MedPriCuota, dialog.MedNumTotal, dialog.edtValorCuota}) {
        edit->setFocus();
        // Selected so that the typed digits replace what the field held.
        edit->selectAll();
        // The letter, the point and the minus are dropped and 15 remains; the keypad's 7 sent next
        // must not make it 157.
        KeyTyping::type(QStringLiteral("1a.-5"));
        QTest::keyClick(edit, Qt::Key_7, Qt::KeypadModifier);
        EXPECT_EQ(edit->text(), QStringLiteral("15")) << edit->objectName().toStdString();
    }
    // The type takes letters.
    dialog.MedType->setFocus();
    KeyTyping::type(QStringLiteral("FA"));
    EXPECT_EQ(dialog.MedType->text(), QStringLiteral("FA"));
}

// The date order is only a warning on leaving the field: Ok does not repeat the check and hands
// the later document date on as typed.
TEST_F(InstalmentDialogKeys, ADocumentDateAfterTheDueDateIsToldOnLeavingItButOkAccepts)
{
    TfmEntradaSaldoIni dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.MedDate->setValue(QDate(2024, 3, 1));
    dialog.MedDateDcto->setValue(QDate(2024, 3, 10));
    dialog.MedDateDcto->setFocus();
    // Lets the pending focus events arrive before Tab, so that leaving the field is what is
    // tested.
    QApplication::processEvents();
    KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Error. La fecha de vencimiento no puede ser menor a la del documento")});
    EXPECT_EQ(KeyTyping::focusName(), "MedDateDcto");
    // Fills what Ok requires, so that the date order is the only thing left that could stop it.
    dialog.MedType->setText(QStringLiteral("FA"));
    dialog.MedDcto->setText(QStringLiteral("1"));
    dialog.MedPriCuota->setText(QStringLiteral("1"));
    dialog.MedNumTotal->setText(QStringLiteral("1"));
    dialog.edtValorCuota->setText(QStringLiteral("500"));
    dialog.BitBtnOk->click();
    EXPECT_EQ(dialog.result(), TfmEntradaSaldoIni::mrOk);
    EXPECT_EQ(dialog.Entry().documentDate, QDate(2024, 3, 10));
}

} // namespace
} // namespace zav::test
