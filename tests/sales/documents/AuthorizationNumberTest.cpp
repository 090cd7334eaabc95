// "Número de Autorización" as a cashier uses it: the number typed and Enter
// spends it for the customer and the document's date, a number not pending
// for them is told "Autorización NO encontrada" and the dialog stays, and a
// number issued on the spot through "Autorización" is accepted and spent.
#include "sales/documents/TFmAutorizacion.h"

#include "frame/core/PasswordHash.h"
#include "partners/customers/TFmAutoriza.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "support/AdminFixture.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace authorization_number_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// The day the dialog asks for. The numbers A17 and B20 are issued for it, and C30 for the day
// before.
const QDate kDocumentDate(2006, 3, 10);
const QString kNotFound = QString::fromUtf8("Autorización NO encontrada");

// Stores three issued numbers and prepares one dialog for customer C001, which every run of a test
// shares. run opens the dialog and plays the keys, leaving in firstFocus and stayedOpen what it
// saw, and mark reads from the table whether a number was spent.
class AuthorizationNumberTest : public test::AdminFixture
{
protected:
    AuthorizationNumberTest()
    {
        addUser(QStringLiteral("JEFE"));
        // The supervisor who issues a number in the second test. The password is stored hashed,
        // and the test types both user and password in small letters.
        global.store()->executeUpdate(QStringLiteral("UPDATE ZAVUSERS SET PASWORD = ?, POWERL = ? WHERE USUARIO = ?"),
                                      {HashPassword(QStringLiteral("CLAVE1")), QStringLiteral("T"),
                                       QStringLiteral("JEFE")});
        // Only A17 matches both the customer and the date given to the dialog below. Each of the
        // other two differs in one of them, so a wrong acceptance shows which condition was
        // dropped.
        authorization(QStringLiteral("C001"), kDocumentDate, QStringLiteral("A17"));
        authorization(QStringLiteral("C002"), kDocumentDate, QStringLiteral("B20"));
        authorization(QStringLiteral("C001"), kDocumentDate.addDays(-1), QStringLiteral("C30"));
        dialog.customerCode = QStringLiteral("C001");
        dialog.customerName = QStringLiteral("FERRETERIA LA 14");
        dialog.documentDate = kDocumentDate;
    }

    void authorization(const QString& customer, const QDate& date, const QString& number)
    {
        dm.AdsLocal()->store()->executeUpdate(
            QStringLiteral("INSERT INTO TBLAUTORIZ (USUARIO, CLIENTE, FECHA, TIPO, HORA, CAC, NUMERO) "
                           "VALUES ('JEFE', ?, ?, '01', '101500', '', ?)"),
            {customer, date, number});
    }
    // Reads the CAC mark, which is an asterisk once the number has been spent. A number with no
    // row gives (none), so a missing row can't pass for one that is merely unspent.
    QString mark(const QString& customer, const QString& number)
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT CAC FROM TBLAUTORIZ WHERE CLIENTE = ? AND NUMERO = ?"), {customer, number});
        return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("(none)");
    }

    // Runs the dialog; the keys are typed once it has the focus, and Esc
    // closes it if they left it open.
    int run(bool allowNew, const std::function<void()>& keys)
    {
        // Cleared on each run, because the first test calls run once per case on the same fixture.
        stayedOpen = false;
        // Arranged before AskAuthorization, which returns only when the dialog has closed. That is
        // also why the lambda may hold its captures by reference.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmAutorizacion>(), [&] {
            firstFocus = KeyTyping::focusName();
            keys();
            // Lets a close started by the keys take effect before visibility is read; an accepted
            // number could otherwise look refused.
            QApplication::processEvents();
            // A refused number leaves the dialog open, and without Esc AskAuthorization would not
            // return. The Esc is also what makes the result of such a run mrCancel.
            if (dialog.isVisible()) {
                stayedOpen = true;
                KeyTyping::press(Qt::Key_Escape);
            }
        });
        return dialog.AskAuthorization(allowNew);
    }

    TFmAutorizacion dialog;
    std::string firstFocus;
    bool stayedOpen = false;
};

// Every case goes through the same dialog and table rows, so a number spent in one case is spent
// for those after it. The refusals before A17 also show that a failed attempt neither spends it
// nor leaves text that joins the next number.
TEST_F(AuthorizationNumberTest, ATypedNumberIsSpentOnlyForItsCustomerAndDayAndOnlyOnce)
{
    struct Case
    {
        const char* typed;
        int result;
        // Expected of two things at once: that the message was shown and that the dialog stayed
        // open.
        bool told;
    };
    // In order: the pending number is spent, then it is gone.
    const Case cases[] = {
        {"a17", TFmAutorizacion::mrCancel, true}, // case counts
        {"B20", TFmAutorizacion::mrCancel, true}, // another customer's
        {"C30", TFmAutorizacion::mrCancel, true}, // of another day
        {"A17", TFmAutorizacion::mrOk, false},
        {"A17", TFmAutorizacion::mrCancel, true}, // spent already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        const int result = run(false, [&] {
            KeyTyping::type(QString::fromLatin1(c.typed));
            KeyTyping::press(Qt::Key_Return);
        });
        EXPECT_EQ(firstFocus, "Edit1");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(stayedOpen, c.told);
        EXPECT_EQ(dialogs.shown(kNotFound), c.told) << dialogs.texts().join(u'|').toStdString();
    }
    // Only the accepted number carries the mark; typing B20 and C30 for the wrong customer or day
    // left their rows as they were.
    EXPECT_EQ(mark(QStringLiteral("C001"), QStringLiteral("A17")), QStringLiteral("*"));
    EXPECT_EQ(mark(QStringLiteral("C002"), QStringLiteral("B20")), QString());
    EXPECT_EQ(mark(QStringLiteral("C001"), QStringLiteral("C30")), QString());
}

TEST_F(AuthorizationNumberTest, ANumberIssuedOnTheSpotIsAcceptedAndSpent)
{
    // Starts as true so that the expectation fails if the keys never ran. cancelHidden below
    // starts as false for the same reason.
    bool newShownWhenRefused = true;
    run(false, [&] { newShownWhenRefused = dialog.SpeedButton1->isVisible(); });
    EXPECT_FALSE(newShownWhenRefused);

    bool cancelHidden = false;
    std::string afterIssue;
    const int result = run(true, [&] {
        // "Autorización", then a supervisor issues the number.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmAutoriza>(), [&] {
            KeyTyping::type(QStringLiteral("jefe"));
            KeyTyping::press(Qt::Key_Return);
            KeyTyping::type(QStringLiteral("clave1"));
            KeyTyping::press(Qt::Key_Return);
            KeyTyping::press(Qt::Key_Return);
        });
        dialog.SpeedButton1->click();
        QApplication::processEvents();
        cancelHidden = dialog.CancelBtn->isHidden();
        afterIssue = KeyTyping::focusName();
        // Once a number is issued, Cancel is hidden and SpeedButton2 has the focus, so Space
        // presses it and accepts the number.
        KeyTyping::press(Qt::Key_Space);
    });
    EXPECT_EQ(result, TFmAutorizacion::mrOk) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(cancelHidden);
    EXPECT_EQ(afterIssue, "SpeedButton2");
    const QString issued = AuthorizationDialog().IssuedNumber();
    // Checked before the comparison, since an empty number would match an empty Edit1.
    ASSERT_FALSE(issued.isEmpty());
    EXPECT_EQ(dialog.Edit1->text(), issued);
    EXPECT_EQ(mark(QStringLiteral("C001"), issued), QStringLiteral("*"));
}

} // namespace

} // namespace authorization_number_test
