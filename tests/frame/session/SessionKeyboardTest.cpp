// The way into the program typed as a bookkeeper types it, every key sent to
// whatever has the focus: the log-in (user, Enter, password, Enter, Enter)
// and the session choice (Enter), landing in the main window with the
// keyboard.
#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/session/TfmIniSesion.h"
#include "frame/session/TfmLogin.h"
#include "frame/session/TfmMain.h"
#include "platform/data/Connection.h"
#include "platform/data/Expression.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace session_keyboard_test {

using namespace zav;
using zav::test::KeyTyping;
using zav::test::ScriptedDialogs;
using zav::test::TestInstallation;

namespace {

// Rights that open a command, so the session start has nothing to tell.
const QString kBookkeeping = QStringLiteral("Archivo1;mnuSalir;Contabilidad1;mnuNotaContab;");

// One company whose fiscal year is this year, so the session offers its
// current month without the user choosing anything.
class TypedSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gParams = Parametros{};
        gFirstActivation = true;
        ASSERT_TRUE(m_inst.ok()) << m_inst.error().toStdString();
        ASSERT_TRUE(m_inst.addCompanyYear(QStringLiteral("000001"), QDate::currentDate().year()));
        ASSERT_TRUE(
            m_inst.addUser(QStringLiteral("ANA"), QStringLiteral("SECRETA"), {QStringLiteral("000001")}, kBookkeeping));
        m_global = std::make_unique<TdmGlobal>();
    }
    void TearDown() override
    {
        m_global.reset();
        data::setEngineDateFormat(QStringLiteral("DD/MM/CCYY"));
        data::Connection::setAliasResolver({});
        gParams = Parametros{};
        gFirstActivation = true;
    }

    ScriptedDialogs m_dialogs;
    TestInstallation m_inst;
    std::unique_ptr<TdmGlobal> m_global;
};

} // namespace

TEST_F(TypedSession, LogInAndSessionAreTypedWithEnterAloneAndTheMainWindowKeepsTheKeyboard)
{
    TfmMain main;
    main.show();
    std::vector<std::string> focusPath;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmLogin>(), [&] {
        focusPath.push_back(KeyTyping::focusName());
        KeyTyping::type(QStringLiteral("Ana")); // the edit keeps capitals whatever is typed
        KeyTyping::press(Qt::Key_Return);
        focusPath.push_back(KeyTyping::focusName());
        KeyTyping::type(QStringLiteral("secreta"));
        KeyTyping::press(Qt::Key_Return);
        focusPath.push_back(KeyTyping::focusName());
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmIniSesion>(), [&] {
            focusPath.push_back(KeyTyping::focusName());
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_Return);
    });
    ASSERT_TRUE(main.FormActivate()) << m_dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(focusPath, (std::vector<std::string>{"dedLogin", "dedPasw", "btOk", "lbEmpresa"}));
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gParams.UserName, QStringLiteral("ANA"));
    EXPECT_EQ(main.userStatusText(), QStringLiteral("Usuario : ANA"));
    EXPECT_EQ(gParams.Year, QString::number(QDate::currentDate().year()));
    EXPECT_EQ(gParams.Month, QString::number(QDate::currentDate().month()).rightJustified(2, QLatin1Char('0')));

    // The first shortcut after the session must reach the main window: on a
    // display without a window manager nothing else gives it the keyboard.
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == &main || main.isAncestorOf(focus)))
        << "after the session the keyboard is with " << KeyTyping::focusName()
        << " (the main window takes the focus when the session starts)";
}

}  // namespace session_keyboard_test
