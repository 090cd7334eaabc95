// Log-in and session start on a throw-away installation: the user checks
// with their messages, the companies and years offered, period restrictions
// and the period dates; the main window ends the program when the log-in is
// cancelled.
#include "frame/admin/TfmPassword.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TdmGlobal.h"
#include "frame/menu/MainMenu.h"
#include "frame/windows/MdiChildren.h"
#include "frame/session/TfmAbout.h"
#include "frame/session/TfmIniSesion.h"
#include "frame/session/TfmLogin.h"
#include "frame/session/TfmMain.h"
#include "frame/menu/Toolbars.h"
#include "frame/menu/UserRights.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Expression.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "support/KeyTyping.h"
#include "support/LockPeer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace login_session_test {

using namespace zav;
using zav::test::ScriptedDialogs;
using zav::test::TestInstallation;

namespace {

// Rights that open a command, so a session start of these users has nothing
// to tell.
const QString kBookkeeping = QStringLiteral("Archivo1;mnuSalir;Contabilidad1;mnuNotaContab;");

// Gives each test a new installation with two companies for 2023, plus records made to fail in one
// way each. The log-in window is built but not prepared, so each test decides how far to go:
// log-in alone, session dialog alone, or the whole main window.
class Installed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parameters and the first-activation mark are globals shared by all tests in the process,
        // so they are reset before the test as well as after it.
        gParams = Parametros{};
        gFirstActivation = true;
        ASSERT_TRUE(m_inst.ok()) << m_inst.error().toStdString();
        ASSERT_TRUE(m_inst.addCompanyYear(QStringLiteral("000001"), 2023));
        ASSERT_TRUE(m_inst.addCompanyYear(QStringLiteral("000002"), 2023));
        // ANA may enter company 000001 only, which is why her list has one entry where OVERSEE's
        // has two.
        ASSERT_TRUE(
            m_inst.addUser(QStringLiteral("ANA"), QStringLiteral("SECRETA"), {QStringLiteral("000001")}, kBookkeeping));
        auto store = m_inst.global().store();
        // A year without its folder, a user without password and a profile.
        data::BulkInsert years(*store, QStringLiteral("ZavEjerc"),
                               {QStringLiteral("CODI_EMPRE"), QStringLiteral("YEAR"), QStringLiteral("MESINI")});
        // Only the record is written, no folder. The session dialog must offer 2022 but refuse it.
        years.add({QStringLiteral("000001"), 2022, 1});
        years.finish();
        data::BulkInsert users(*store, QStringLiteral("ZAVUSERS"), {QStringLiteral("TIPO"), QStringLiteral("USUARIO")});
        // Type U is a user and type G a group. SINCLAVE gets no password field at all, and
        // CONTADOR exists so that logging in with a group's name can be refused.
        users.add({QStringLiteral("U"), QStringLiteral("SINCLAVE")});
        users.add({QStringLiteral("G"), QStringLiteral("CONTADOR")});
        users.finish();
        data::BulkInsert flags(*store, QStringLiteral("ZAVMESES"),
                               {QStringLiteral("TIPO"), QStringLiteral("USUARIO"), QStringLiteral("YEAR"),
                                QStringLiteral("PERFIL"), QStringLiteral("CODI_EMPRE")});
        // One character for each of the 13 periods, where 1 closes it. Only the thirteenth is set,
        // so ANA can open January to December but not "Cierre".
        flags.add({QStringLiteral("U"), QStringLiteral("ANA"), 2023, QStringLiteral("0000000000001"),
                   QStringLiteral("000001")});
        flags.finish();
        // Built after the records are in place, and before the log-in that works with it.
        m_global = std::make_unique<TdmGlobal>();
        m_login = std::make_unique<TfmLogin>();
    }
    // Undone in reverse order, the log-in before the data module. Date format and alias resolver
    // belong to the whole process, so they are put back for the tests that follow.
    void TearDown() override
    {
        m_login.reset();
        m_global.reset();
        data::setEngineDateFormat(QStringLiteral("DD/MM/CCYY"));
        data::Connection::setAliasResolver({});
        gParams = Parametros{};
        gFirstActivation = true;
    }

    // Clears both fields first, so it can be called several times in one test. Enter in the
    // password field starts the check of user and password.
    void typeLogin(const QString& user, const QString& password)
    {
        m_login->dedLogin()->clear();
        m_login->dedPasw()->clear();
        QTest::keyClicks(m_login->dedLogin(), user);
        QTest::keyClicks(m_login->dedPasw(), password);
        QTest::keyClick(m_login->dedPasw(), Qt::Key_Return);
    }

    // The session dialog on its entries, with the year and period chosen.
    void choose(TfmIniSesion& s, const QString& year, const QString& period)
    {
        // Calls the handler directly and never shows the dialog; this is what fills the company
        // list. Tests built on this helper must therefore ask isVisibleTo() and not isVisible().
        s.FormShow();
        ASSERT_GT(s.lbEmpresa()->count(), 0);
        s.lbEmpresa()->setCurrentRow(0);
        s.cmbAnnos()->setCurrentIndex(s.cmbAnnos()->findText(year));
        // The year's handler fills the list of periods, so it has to run before a period is looked
        // up. A text that is not found gives index -1, which leaves nothing selected.
        s.yearChange();
        s.cmbMes()->setCurrentIndex(s.cmbMes()->findText(period));
    }

    // Answers the main window's next session start as the user would: the
    // company row, 2023 and January.
    static void answerSession(TfmMain& main, int companyRow)
    {
        // The dialog is the timer's context object, so the answer is dropped if the dialog is
        // destroyed first. It fires in the next event loop that runs, so it must be queued just
        // before the session dialog opens.
        QTimer::singleShot(0, main.sessionDialog(), [&main, companyRow]() {
            TfmIniSesion* s = main.sessionDialog();
            s->lbEmpresa()->setCurrentRow(companyRow);
            s->cmbAnnos()->setCurrentIndex(s->cmbAnnos()->findText(QStringLiteral("2023")));
            s->yearChange();
            // The first period is January, "Enero" in the header text.
            s->cmbMes()->setCurrentIndex(0);
            s->btnOk()->click();
        });
    }

    // Answers the main window's next log-in and session start: the user and
    // password, then the session as answerSession does.
    static void answerLogin(TfmMain& main, const QString& user, const QString& password, int companyRow)
    {
        // Queued before the call that opens the log-in, because that call returns only when both
        // dialogs are done.
        QTimer::singleShot(0, main.loginDialog(), [&main, user, password, companyRow]() {
            QTest::keyClicks(main.loginDialog()->dedLogin(), user);
            QTest::keyClicks(main.loginDialog()->dedPasw(), password);
            QTest::keyClick(main.loginDialog()->dedPasw(), Qt::Key_Return);
            main.loginDialog()->btOk()->click();
            // Queued only after the log-in has been accepted. Queued together with the log-in it
            // could fire in that dialog's loop, when the session dialog has no companies to choose
            // from yet.
            answerSession(main, companyRow);
        });
    }

    QString yearFolder(const QString& company) const
    {
        return QDir(m_inst.installPath()).filePath(company + QStringLiteral("/MVTO2023"));
    }

    // Whether nobody is in the year: another session could take it for
    // itself (a second use lock of this process counts as another session).
    bool yearFree(const QString& company)
    {
        // The lock is only a probe: it is dropped again when this function returns, so a later
        // session can still enter the year.
        auto use = m_inst.global().store()->createUseLock();
        return use->tryExclusive(yearFolder(company));
    }

    ScriptedDialogs m_quiet; // nothing unexpected ever blocks a test
    // Declared before the data module and the log-in, so the installation they work on is
    // destroyed after them.
    TestInstallation m_inst;
    std::unique_ptr<TdmGlobal> m_global;
    std::unique_ptr<TfmLogin> m_login;
};

// Answers the next password-change window that opens (modally, from the
// log-in) with what the test does on it.
class PasswordWindowAnswer
{
public:
    // Watches with a repeating timer instead of a single shot, since it is not known when, or
    // whether, the password window opens. Create it before the click that may open the window,
    // because that click blocks until the window closes.
    explicit PasswordWindowAnswer(std::function<void(TfmPassword&)> answer) : m_answer(std::move(answer))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* window = qobject_cast<TfmPassword*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            // Stopped before the answer runs. The answer may open messages with event loops of
            // their own, and a timer still running would then call it a second time.
            m_poll.stop();
            ++m_opened;
            m_answer(*window);
        });
        m_poll.start();
    }
    // Either 0 or 1, since the watch ends with the first window. A test that expects no window
    // checks for 0.
    int opened() const { return m_opened; }

private:
    std::function<void(TfmPassword&)> m_answer;
    QTimer m_poll;
    int m_opened = 0;
};

struct LoginCase
{
    const char* user;
    const char* password;
    // The texts in the order they are shown, all of them: the list is compared as a whole.
    QStringList messages;
};

TEST_F(Installed, LoginRefusesBadUsersAndPasswordsWithTheirMessages)
{
    ASSERT_TRUE(m_login->prepare());
    const LoginCase cases[] = {
        {"NADIE", "X", {QStringLiteral("Usuario Inexistente")}},
        {"CONTADOR", "X", {QStringLiteral("Nombre de Usuario corresponde a un grupo")}},
        {"SINCLAVE", "X", {QStringLiteral("Usuario Sin Clave Asignada"), QStringLiteral("Password Inválido")}},
        {"ANA", "OTRA", {QStringLiteral("Password Inválido")}},
    };
    for (const LoginCase& c : cases) {
        ScriptedDialogs dialogs;
        // SINCLAVE is the case with two messages: first that no password is assigned, then the
        // ordinary refusal.
        typeLogin(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(dialogs.texts(), c.messages) << c.user;
        EXPECT_FALSE(m_login->btOk()->isEnabled()) << c.user;
    }
}

TEST_F(Installed, LoginAcceptsTheRightPasswordTypedInLowerCase)
{
    ASSERT_TRUE(m_login->prepare());
    ScriptedDialogs dialogs;
    // Both are typed in small letters although they were stored in capitals, so case must not
    // matter for either. The name kept in the parameters is the one in capitals.
    typeLogin(QStringLiteral("ana"), QStringLiteral("secreta"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gParams.UserName, QStringLiteral("ANA"));
    EXPECT_TRUE(m_login->btOk()->isEnabled());
    EXPECT_FALSE(gParams.CanCrossDocuments);

    // A later failure disables "Aceptar" again.
    typeLogin(QStringLiteral("ANA"), QStringLiteral("MAL"));
    EXPECT_FALSE(m_login->btOk()->isEnabled());

    // SetUp adds no such user; the account and its password come with the test installation. It
    // gets the two extra permissions checked below, the first of which ANA was just seen not to
    // have.
    typeLogin(QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"));
    EXPECT_TRUE(m_login->btOk()->isEnabled());
    EXPECT_TRUE(gParams.CanCrossDocuments);
    EXPECT_TRUE(gParams.ExtensionFrom900);
}

// A user who types the name and the password and reaches for "Aceptar"
// finds it offered; it checks them then, as Enter in the password would.
TEST_F(Installed, AceptarIsOfferedOnceNameAndPasswordAreTypedAndChecksThemWhenPressed)
{
    ASSERT_TRUE(m_login->prepare());
    ScriptedDialogs dialogs;
    QTest::keyClicks(m_login->dedLogin(), QStringLiteral("ana"));
    EXPECT_FALSE(m_login->btOk()->isEnabled()) << "no password yet";
    QTest::keyClicks(m_login->dedPasw(), QStringLiteral("mal"));
    EXPECT_TRUE(m_login->btOk()->isEnabled());
    // Space presses the button as a keyboard user would, without Enter in the password field
    // having checked anything before.
    QTest::keyClick(m_login->btOk(), Qt::Key_Space);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Password Inválido")});
    // The click ran the check and failed, so the dialog must not have been accepted.
    EXPECT_NE(m_login->result(), int(QDialog::Accepted));
    EXPECT_FALSE(m_login->btOk()->isEnabled()) << "refused until the name or the password changes";

    dialogs.clear();
    // Editing the password is what offers the button again after a refusal.
    m_login->dedPasw()->clear();
    QTest::keyClicks(m_login->dedPasw(), QStringLiteral("secreta"));
    ASSERT_TRUE(m_login->btOk()->isEnabled());
    QTest::keyClick(m_login->btOk(), Qt::Key_Space);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_login->result(), int(QDialog::Accepted));
    EXPECT_EQ(gParams.UserName, QStringLiteral("ANA"));
}

TEST_F(Installed, LoginEndsAtOnceWhenTheInstallationFolderIsGone)
{
    // The folder goes after the log-in object was made but before it is run, so the loss is met
    // inside exec().
    ASSERT_TRUE(QDir(m_inst.installPath()).removeRecursively());
    ScriptedDialogs dialogs;
    // No answer is queued, so this returns only if the dialog ends by itself.
    EXPECT_EQ(m_login->exec(), QDialog::Rejected);
    EXPECT_TRUE(m_login->terminateRequested());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Directorio de Zavrino \r")));
}

TEST_F(Installed, SessionListsOnlyTheUsersCompaniesAndOnlyYearsWithAFolder)
{
    ASSERT_TRUE(m_login->prepare());
    // Set directly, in place of a log-in, because the session dialog takes the user from the
    // parameters.
    gParams.UserName = QStringLiteral("ANA");
    TfmIniSesion s;
    s.FormShow();
    ASSERT_EQ(s.lbEmpresa()->count(), 1);
    EXPECT_EQ(s.lbEmpresa()->item(0)->text(), QStringLiteral("000001 - EMPRESA 000001"));

    s.lbEmpresa()->setCurrentRow(0);
    s.cmbAnnos()->setCurrentIndex(s.cmbAnnos()->findText(QStringLiteral("2022")));
    s.yearChange();
    // The year exists as a record but has no folder. The path is shown with the mark, the button
    // is disabled and no periods are offered.
    EXPECT_TRUE(s.pnlPath()->text().endsWith(QStringLiteral("MVTO2022**INEXISTENTE")));
    EXPECT_FALSE(s.btnOk()->isEnabled());
    EXPECT_EQ(s.cmbMes()->count(), 0);

    s.cmbAnnos()->setCurrentIndex(s.cmbAnnos()->findText(QStringLiteral("2023")));
    s.yearChange();
    EXPECT_TRUE(s.btnOk()->isEnabled());
    // Twelve months and the closing period, which sits at index 12 and is handled as period 13.
    ASSERT_EQ(s.cmbMes()->count(), 13);
    EXPECT_EQ(s.cmbMes()->itemText(12), QStringLiteral("Cierre"));

    auto* hint = s.findChild<QLabel*>(QStringLiteral("lblSinEmpresas"));
    ASSERT_NE(hint, nullptr);
    // The dialog is never shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the label would appear along with its dialog.
    EXPECT_FALSE(hint->isVisibleTo(&s));

    // OVERSEE sees every company.
    gParams.UserName = QStringLiteral("OVERSEE");
    // The same dialog is filled again for another user. The count of 2 also shows that the list is
    // rebuilt: adding to ANA's entry would give 3.
    s.FormShow();
    EXPECT_EQ(s.lbEmpresa()->count(), 2);

    // A user given no company sees none, and is told why and whom to ask.
    gParams.UserName = QStringLiteral("SINCLAVE");
    s.FormShow();
    EXPECT_EQ(s.lbEmpresa()->count(), 0);
    EXPECT_TRUE(hint->isVisibleTo(&s));
    EXPECT_EQ(hint->text(), QStringLiteral("El usuario SINCLAVE no tiene empresas asignadas y no puede abrir ninguna. "
                                           "Pida al administrador del sistema que le asigne las empresas en "
                                           "Seguridad > Usuarios."));
    EXPECT_FALSE(s.btnOk()->isEnabled());
}

TEST_F(Installed, ClosedPeriodIsRefusedAndAnOpenOneStartsTheSession)
{
    ASSERT_TRUE(m_login->prepare());
    gParams.UserName = QStringLiteral("ANA");
    TfmIniSesion s;
    // ANA's flags close exactly this period.
    choose(s, QStringLiteral("2023"), QStringLiteral("Cierre"));
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(s.StartSession());
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Acceso denegado, consulte al administrador del sistema")});
        EXPECT_TRUE(gParams.WorkPath.isEmpty()) << "a refused period switches nothing";
    }
    // Goes on with the same dialog, so a refusal must leave it fit for another choice.
    s.cmbMes()->setCurrentIndex(s.cmbMes()->findText(QStringLiteral("Febrero")));
    ScriptedDialogs dialogs;
    EXPECT_TRUE(s.StartSession()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gParams.Month, QStringLiteral("02"));
    // The period's end follows from year and month; 2023 is no leap year, so February ends on the
    // 28th.
    EXPECT_EQ(gParams.PeriodEnd, QDate(2023, 2, 28));
    EXPECT_TRUE(gParams.WorkPath.endsWith(QStringLiteral("000001/MVTO2023")));
    // The data connection has to be on the same folder as the parameters, or the commands would
    // work on another year than the one shown.
    EXPECT_EQ(dmGlobal->AdsLocal()->path(), gParams.WorkPath);
    EXPECT_EQ(gParams.ValueFormat, QStringLiteral("$###,##0.00"));
}

TEST_F(Installed, ClosingPeriodStartsAndEndsOnTheLastDayOfTheYear)
{
    ASSERT_TRUE(m_login->prepare());
    // ANA is barred from the closing period by her flags, so this test takes the user to whom they
    // do not apply.
    gParams.UserName = QStringLiteral("OVERSEE");
    TfmIniSesion s;
    choose(s, QStringLiteral("2023"), QStringLiteral("Cierre"));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(s.StartSession()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // The period counts as month 13, which is no calendar month. Its start and end are therefore
    // both set to 31 December.
    EXPECT_EQ(gParams.Month, QStringLiteral("13"));
    EXPECT_EQ(gParams.PeriodStart, QDate(2023, 12, 31));
    EXPECT_EQ(gParams.PeriodEnd, QDate(2023, 12, 31));
    EXPECT_EQ(gParams.CutOffDate, gParams.PeriodEnd);
}

TEST(SessionPeriods, DatesAndFlagsOfAPeriod)
{
    struct Case
    {
        int year;
        const char* month;
        QDate start, end;
    };
    // February in a leap year and in an ordinary one, a month of 30 days, one of 31, and the
    // closing period.
    const Case cases[] = {
        {2024, "02", QDate(2024, 2, 1), QDate(2024, 2, 29)},    {2023, "02", QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {2023, "04", QDate(2023, 4, 1), QDate(2023, 4, 30)},    {2023, "12", QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {2023, "13", QDate(2023, 12, 31), QDate(2023, 12, 31)},
    };
    for (const Case& c : cases) {
        QDate start, end;
        TfmIniSesion::PeriodDates(c.year, QString::fromLatin1(c.month), start, end);
        EXPECT_EQ(start, c.start) << c.month;
        EXPECT_EQ(end, c.end) << c.month;
    }
    // Periods count from 1, so 12 reads the last zero and 13 the only one. The flags do not bind
    // OVERSEE, and an empty text closes nothing.
    const QString flags = QStringLiteral("0000000000001");
    EXPECT_TRUE(TfmIniSesion::PeriodAllowed(QStringLiteral("ANA"), flags, 12));
    EXPECT_FALSE(TfmIniSesion::PeriodAllowed(QStringLiteral("ANA"), flags, 13));
    EXPECT_TRUE(TfmIniSesion::PeriodAllowed(QStringLiteral("OVERSEE"), flags, 13));
    EXPECT_TRUE(TfmIniSesion::PeriodAllowed(QStringLiteral("ANA"), QString(), 13));
}

TEST_F(Installed, CancellingTheLoginEndsTheProgram)
{
    TfmMain main;
    // Queued first, because FormActivate() runs the log-in dialog and would wait for an answer.
    QTimer::singleShot(0, main.loginDialog(), [&main]() { main.loginDialog()->reject(); });
    ScriptedDialogs dialogs;
    EXPECT_FALSE(main.FormActivate());
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_FALSE(main.sessionDialog()->isVisible());
}

TEST_F(Installed, LoginThenSessionReachTheMainWindowOnTheCompany)
{
    TfmMain main;
    QTimer::singleShot(0, main.loginDialog(), [&]() {
        QTest::keyClicks(main.loginDialog()->dedLogin(), QStringLiteral("OVERSEE"));
        QTest::keyClicks(main.loginDialog()->dedPasw(), QStringLiteral("CLAVE"));
        QTest::keyClick(main.loginDialog()->dedPasw(), Qt::Key_Return);
        main.loginDialog()->btOk()->click();
        // Nested in the log-in's answer so that it is queued only after the log-in was accepted
        // and fires when the session dialog runs.
        QTimer::singleShot(0, main.sessionDialog(), [&]() {
            TfmIniSesion* s = main.sessionDialog();
            // Row 1 is company 000002, which the header text below confirms.
            s->lbEmpresa()->setCurrentRow(1);
            s->cmbAnnos()->setCurrentIndex(s->cmbAnnos()->findText(QStringLiteral("2023")));
            s->yearChange();
            s->cmbMes()->setCurrentIndex(0);
            s->btnOk()->click();
        });
    });
    ScriptedDialogs dialogs;
    EXPECT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(main.headerText(), QStringLiteral("EMPRESA : EMPRESA 000002   AÑO : 2023 MES : Enero"));
    EXPECT_EQ(main.userStatusText(), QStringLiteral("Usuario : OVERSEE"));
    // The folder as it is written: in capitals it would be another folder.
    EXPECT_EQ(main.pathStatusText(), QStringLiteral("Ruta de Trabajo : ") + gParams.WorkPath);
    // Meaningful only because the test folder's path has small letters in it; without one, both
    // texts would be equal and this check would fail.
    EXPECT_NE(gParams.WorkPath, gParams.WorkPath.toUpper()) << "a folder with small letters shows them";
    EXPECT_FALSE(gFirstActivation);
}

// The reminder of the missing VAT parameters comes before the invoicing
// commands, which need them, and no longer once they exist; never before
// the administration's.
TEST_F(Installed, TheVatReminderComesBeforeInvoicingCommandsWhileTheParametersAreMissing)
{
    TfmMain main;
    answerLogin(main, QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"), 1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    const QString reminder = QStringLiteral("Cree los Parámetros de Iva. Por la opción de Facturación");
    auto* invoice = main.findChild<QAction*>(QStringLiteral("actFacInvNormal"));
    auto* companies = main.findChild<QAction*>(QStringLiteral("actEmpresas"));
    auto* vat = main.findChild<QAction*>(QStringLiteral("actParIva"));
    ASSERT_TRUE(invoice && companies && vat);
    struct Case
    {
        const QAction* command;
        bool reminded;
    };
    // The command that creates the parameters must not carry the reminder itself, nor must the one
    // for companies. Only invoicing does.
    for (const Case& c : {Case{companies, false}, Case{vat, false}, Case{invoice, true}}) {
        dialogs.clear();
        // True for all three: the reminder informs, but does not hold the command back.
        EXPECT_TRUE(main.BeforeCommand(c.command));
        EXPECT_EQ(dialogs.shown(reminder), c.reminded) << c.command->objectName().toStdString();
    }
    // Written to the session's own year database, where the next call has to find it without a new
    // session.
    dmGlobal->AdsLocal()->store()->execute(
        QStringLiteral("INSERT INTO ZAV_T_TBLPAIVA (CDGOIVA, NOMBIVA, PORCIVA) VALUES ('01', 'GENERAL', 19)"));
    dialogs.clear();
    EXPECT_TRUE(main.BeforeCommand(invoice));
    EXPECT_FALSE(dialogs.shown(reminder)) << "the parameters exist";
}

TEST_F(Installed, ChangingUserSavesTheOldLayoutClosesTheWindowsAndStartsTheNewSession)
{
    TfmMain main;
    answerLogin(main, QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"), 1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // Taken while OVERSEE is still logged in, because toolbarFile() follows the current user.
    const QString overseeFile = main.toolbarFile();
    main.mdiArea()->addSubWindow(new QWidget)->show();
    ASSERT_EQ(MdiChildWindows().size(), 1);

    // The answers are queued first; the click below returns only after the new log-in and session
    // are done. Row 0 is the single company ANA has.
    answerLogin(main, QStringLiteral("ANA"), QStringLiteral("SECRETA"), 0);
    main.mnuCambSesionClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(main.terminateRequested());
    EXPECT_TRUE(MdiChildWindows().isEmpty());
    EXPECT_TRUE(QFile::exists(overseeFile)) << "the previous user's layout is saved";
    EXPECT_EQ(main.toolbarFile(), ToolbarFileFor(QStringLiteral("ANA")));
    EXPECT_EQ(main.userStatusText(), QStringLiteral("Usuario : ANA"));
    EXPECT_EQ(main.headerText(), QStringLiteral("EMPRESA : EMPRESA 000001   AÑO : 2023 MES : Enero"));
}

TEST_F(Installed, CancellingTheLoginOfAnotherUserEndsTheProgram)
{
    TfmMain main;
    answerLogin(main, QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"), 1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    main.mdiArea()->addSubWindow(new QWidget)->show();

    QTimer::singleShot(0, main.loginDialog(), [&main]() { main.loginDialog()->reject(); });
    // By the time this returns, the open windows are already closed. The cancelled log-in then
    // ends the program and does not go back to the previous user.
    main.mnuCambSesionClick();
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_TRUE(MdiChildWindows().isEmpty());
    EXPECT_TRUE(main.loginDialog()->dedLogin()->text().isEmpty()) << "the log-in opened with empty edits";
    EXPECT_FALSE(main.sessionDialog()->isVisible());
    // Events still queued are handled here, while the main window exists.
    QCoreApplication::processEvents();
}

TEST_F(Installed, ExitSavesTheToolbarLayoutWhicheverTheAnswer)
{
    TfmMain main;
    answerLogin(main, QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"), 1);
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    }
    main.show();
    const QString file = main.toolbarFile();
    // Cancel comes first because the window must still be open for the second answer; Ok closes
    // it.
    for (const int answer : {int(Cancel), int(Ok)}) {
        // Removed before each round, so the file found afterwards was written by this very exit.
        QFile::remove(file);
        ScriptedDialogs dialogs;
        dialogs.reply(answer);
        main.mnuSalirClick();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Salir de ZAVRINO")});
        EXPECT_TRUE(QFile::exists(file)) << answer;
        EXPECT_EQ(main.isVisible(), answer == Cancel);
    }
}

// A user whose profile gives no right is told so and who gives them at the
// session start, and leaves by "Salir" from the keyboard: the menu "Archivo"
// opened with Alt+A offers the exit, which Enter takes.
TEST_F(Installed, AUserWithoutRightsIsToldWhoGivesThemAndLeavesByTheExit)
{
    // Without the last argument the user gets no rights, unlike ANA, who is given kBookkeeping so
    // that her session starts without a message.
    ASSERT_TRUE(m_inst.addUser(QStringLiteral("LUIS"), QStringLiteral("CLAVE1"), {QStringLiteral("000001")}));
    TfmMain main;
    answerLogin(main, QStringLiteral("LUIS"), QStringLiteral("CLAVE1"), 0);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.texts(), QStringList{NoRightsMessage()});
    main.show();
    test::KeyTyping::giveFocusTo(&main);

    dialogs.clear();
    // Queued before the keys are pressed, since Enter on the menu entry leads straight to the
    // question.
    dialogs.reply(Ok);
    test::KeyTyping::press(Qt::Key_A, Qt::AltModifier);
    auto* archivo = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(archivo, nullptr) << "Alt+A opens the menu Archivo";
    // Opened from the keyboard, the menu must already have an entry selected, or Enter would do
    // nothing.
    ASSERT_NE(archivo->activeAction(), nullptr);
    EXPECT_EQ(archivo->activeAction()->objectName(), QStringLiteral("actSalir"));
    test::KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Salir de ZAVRINO")});
    EXPECT_FALSE(main.isVisible()) << "the program ends";
}

TEST_F(Installed, HelpCommandSaysWhenThereIsNoHelpFile)
{
    TfmMain main;
    MainMenu* menu = MainMenu::of(&main);
    ASSERT_NE(menu, nullptr);
    QAction* help = menu->item(QStringLiteral("ContenidoeIndice1"));
    ASSERT_NE(help, nullptr);
    ScriptedDialogs dialogs;
    menu->run(help);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No se encontró el archivo de ayuda ZavrHelp.Hlp")});
}

TEST_F(Installed, SessionStartIsRefusedWhileTheYearIsHeldExclusivelyAndTheChoiceStaysUsable)
{
    ASSERT_TRUE(m_login->prepare());
    gParams.UserName = QStringLiteral("ANA");
    TfmIniSesion s;
    choose(s, QStringLiteral("2023"), QStringLiteral("Febrero"));
    // Holds the year as somebody else would. The last argument of the start call is the name that
    // the refusal has to show.
    test::LockPeer holder(data::Dialect::Engine::Sqlite);
    ASSERT_TRUE(holder.start(
        {QStringLiteral("hold-exclusive"), yearFolder(QStringLiteral("000001")), QStringLiteral("PEDRO")}));
    // Waits until the lock is really held. Without it the session could start first and the test
    // would depend on timing.
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("ready"))) << holder.output().toStdString();
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(s.StartSession());
        ASSERT_EQ(dialogs.requests().size(), 1) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Warning);
        EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("está en uso exclusivo de PEDRO")))
            << dialogs.texts().first().toStdString();
        // A refusal must leave nothing half done: no working folder, no open connection and no use
        // of the year.
        EXPECT_TRUE(gParams.WorkPath.isEmpty()) << "the year is not opened";
        EXPECT_FALSE(dmGlobal->AdsLocal()->isConnected());
        EXPECT_FALSE(dmGlobal->SessionUse()->holds());
        EXPECT_TRUE(s.btnOk()->isEnabled()) << "the choice stays for another try";
        EXPECT_EQ(s.cmbMes()->currentText(), QStringLiteral("Febrero"));
    }
    // Ending the holder frees the year. The second try uses the same dialog without choosing
    // again.
    holder.kill();
    ScriptedDialogs dialogs;
    EXPECT_TRUE(s.StartSession()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dmGlobal->SessionUse()->holdsFolder(yearFolder(QStringLiteral("000001"))));
    EXPECT_FALSE(yearFree(QStringLiteral("000001"))) << "the session is in its year";
}

// The year's closing voucher, not the installation's flag, says whether the
// session's year is closed. A flag left by a step ended between its two
// writes is put right at the session start while the year is free, and
// noted in the session record; while another user is in, it waits, and the
// session goes by the voucher.
TEST_F(Installed, SessionTakesTheYearAsItsClosingVoucherSaysAndPutsTheFlagRightWhenTheYearIsFree)
{
    ASSERT_TRUE(m_login->prepare());
    gParams.UserName = QStringLiteral("ANA");
    auto global = m_inst.global().store();
    // Reads the record anew at each call. A missing record counts as not closed.
    auto flag = [&] {
        QSqlQuery q = global->execute(
            QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = '000001' AND YEAR = 2023"));
        return q.next() && q.value(0).toBool();
    };
    // Each start uses a new dialog that is gone at the end, while the session it opened stays in
    // the data module and the parameters.
    auto start = [&](const char* period) {
        TfmIniSesion s;
        choose(s, QStringLiteral("2023"), QString::fromLatin1(period));
        ScriptedDialogs dialogs;
        EXPECT_TRUE(s.StartSession()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    };
    // The flag says closed but the year has no closing voucher, so the first start must reset it
    // and note one repair.
    global->executeUpdate(
        QStringLiteral("UPDATE ZavEjerc SET A_CIERRE = ? WHERE CODI_EMPRE = '000001' AND YEAR = 2023"), {true});
    start("Febrero");
    EXPECT_FALSE(gParams.YearClosed);
    EXPECT_FALSE(flag());
    EXPECT_EQ(gParams.YearRecordRepairs.size(), 1);

    // The closing's voucher written and its flag not yet, with another user
    // in the year.
    data::BulkInsert closing(*data::Store::open(yearFolder(QStringLiteral("000001"))), QStringLiteral("TBLKONDC"),
                             {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT")});
    closing.add({QStringLiteral("55"), QStringLiteral("00"), QStringLiteral("000001")});
    closing.finish();
    // A shared hold lets the session enter the year but keeps it from having the year to itself,
    // which the repair of the flag requires.
    test::LockPeer other(data::Dialect::Engine::Sqlite);
    ASSERT_TRUE(
        other.start({QStringLiteral("hold-shared"), yearFolder(QStringLiteral("000001")), QStringLiteral("PEDRO")}));
    ASSERT_TRUE(other.waitForLine(QStringLiteral("ready"))) << other.output().toStdString();
    start("Marzo");
    EXPECT_TRUE(gParams.YearClosed) << "the session goes by the voucher";
    EXPECT_FALSE(flag()) << "the flag waits for the year to be free";
    // Empty again although the start before noted a repair: the list belongs to the current
    // session start and is not added to.
    EXPECT_TRUE(gParams.YearRecordRepairs.isEmpty());

    other.kill();
    // With the other user gone the delayed repair is made, this time in the other direction: the
    // flag is set because the voucher exists.
    start("Abril");
    EXPECT_TRUE(gParams.YearClosed);
    EXPECT_TRUE(flag());
    EXPECT_EQ(gParams.YearRecordRepairs.size(), 1);
}

TEST_F(Installed, ChangesOfSessionAndTheExitGiveTheYearBack)
{
    TfmMain main;
    answerLogin(main, QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"), 1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // The session holds the year of its own company only, so the other one can still be taken.
    EXPECT_FALSE(yearFree(QStringLiteral("000002")));
    EXPECT_TRUE(yearFree(QStringLiteral("000001")));

    // Another company ("Iniciar Sesión").
    answerSession(main, 0);
    // A change of session has to give back the old year and take the new one. Checking both
    // companies catches a year that is left held as well as one that was never taken.
    main.mnuIniSessClick();
    ASSERT_FALSE(main.terminateRequested()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(yearFree(QStringLiteral("000002")));
    EXPECT_FALSE(yearFree(QStringLiteral("000001")));

    // Another user.
    answerLogin(main, QStringLiteral("OVERSEE"), QStringLiteral("CLAVE"), 1);
    main.mnuCambSesionClick();
    ASSERT_FALSE(main.terminateRequested()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(yearFree(QStringLiteral("000001")));
    EXPECT_FALSE(yearFree(QStringLiteral("000002")));

    main.show();
    dialogs.reply(Ok);
    main.mnuSalirClick();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(yearFree(QStringLiteral("000002"))) << "the exit gives the year back";
}

TEST_F(Installed, FirstPasswordIsReplacedBeforeTheSessionStartsAndTheNextLogInGoesStraightIn)
{
    // The password equals the log-in name, and that is what makes the log-in demand a new one.
    ASSERT_TRUE(m_inst.addUser(QStringLiteral("PEDRO"), QStringLiteral("PEDRO"), {QStringLiteral("000001")}, kBookkeeping));
    // Queries the table at each call, so it gives the hash as it stands after the change and
    // nothing kept from before.
    auto storedHash = [this] {
        QSqlQuery q = m_inst.global().store()->execute(QStringLiteral("SELECT PASWORD FROM ZAVUSERS WHERE USUARIO = ?"),
                                                       {QStringLiteral("PEDRO")});
        return q.next() ? q.value(0).toString() : QString();
    };
    TfmMain main;
    // Starts with the value that would fail the check, so the test passes only if the answer
    // really ran and cleared it.
    bool sessionOpenMeanwhile = true;
    bool currentGiven = false;
    QString notice;
    PasswordWindowAnswer change([&](TfmPassword& w) {
        sessionOpenMeanwhile = main.sessionDialog()->isVisible();
        // The password just typed is filled in and locked, so the user does not have to give it a
        // second time.
        currentGiven = !w.edtActual->isEnabled() && !w.edtActual->text().isEmpty();
        notice = w.lblAviso->isVisibleTo(&w) ? w.lblAviso->text() : QString();
        // The log-in name again is no new password.
        for (const char* fresh : {"PEDRO", "NUEVA1"}) {
            // The first round must be refused with the window left open, or the second could not
            // be entered. The two messages expected below come from these two rounds in this
            // order.
            w.edtNueva->setText(QString::fromLatin1(fresh));
            w.edtConfirmar->setText(QString::fromLatin1(fresh));
            w.btnActualizar->click();
        }
    });
    answerLogin(main, QStringLiteral("PEDRO"), QStringLiteral("pedro"), 0);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(main.FormActivate()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(change.opened(), 1);
    EXPECT_FALSE(sessionOpenMeanwhile) << "the password changes before the session window";
    EXPECT_TRUE(currentGiven) << "the password typed at the log-in is the current one";
    EXPECT_FALSE(notice.isEmpty());
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("La nueva contraseña no puede ser el nombre del usuario"),
                                            QStringLiteral("Contraseña modificada")}));
    EXPECT_EQ(main.userStatusText(), QStringLiteral("Usuario : PEDRO"));
    // The stored value is a hash, so the passwords are tested against it and not compared as text.
    // The old one must no longer match.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("NUEVA1"), storedHash()));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("PEDRO"), storedHash()));

    // The next log-in, with the new password, is not asked again.
    PasswordWindowAnswer again([](TfmPassword& w) { w.reject(); });
    dialogs.clear();
    answerLogin(main, QStringLiteral("PEDRO"), QStringLiteral("NUEVA1"), 0);
    main.mnuCambSesionClick();
    EXPECT_EQ(again.opened(), 0);
    EXPECT_FALSE(main.terminateRequested());
    EXPECT_EQ(main.userStatusText(), QStringLiteral("Usuario : PEDRO"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Installed, FirstPasswordLeftUnchangedKeepsTheUserOut)
{
    ASSERT_TRUE(m_inst.addUser(QStringLiteral("PEDRO"), QStringLiteral("PEDRO"), {QStringLiteral("000001")}, kBookkeeping));
    ASSERT_TRUE(m_login->prepare());
    ScriptedDialogs dialogs;
    typeLogin(QStringLiteral("PEDRO"), QStringLiteral("PEDRO"));
    ASSERT_TRUE(m_login->btOk()->isEnabled());
    // Name and password are right, so the button is offered; the duty to change the password only
    // takes effect when it is pressed.
    EXPECT_TRUE(m_login->mustChangePassword());
    PasswordWindowAnswer cancel([](TfmPassword& w) { w.btnCancelar->click(); });
    // Returns once the password window has been cancelled. From there the log-in is back at the
    // start: not accepted, button disabled, and no password left in the field or in the
    // parameters.
    m_login->btOk()->click();
    EXPECT_EQ(cancel.opened(), 1);
    EXPECT_NE(m_login->result(), int(QDialog::Accepted));
    EXPECT_FALSE(m_login->btOk()->isEnabled());
    EXPECT_TRUE(m_login->dedPasw()->text().isEmpty());
    EXPECT_TRUE(gParams.UserPassword.isEmpty());

    // Another user's own password asks for nothing.
    typeLogin(QStringLiteral("ANA"), QStringLiteral("SECRETA"));
    // The duty belongs to the last user checked, so it must not carry over from PEDRO to ANA.
    EXPECT_FALSE(m_login->mustChangePassword());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
}

// The "Ventana" menu lists the open windows below its own commands, the
// active one ticked; choosing one brings it forward. Closed, a window
// leaves the list.
TEST_F(Installed, TheWindowMenuListsTheOpenWindowsAndBringsTheChosenForward)
{
    TfmMain main;
    main.show();
    QMenu* windows = MainMenu::of(&main)->item(QStringLiteral("Ventana1"))->menu();
    ASSERT_NE(windows, nullptr);
    const auto listed = [windows]() {
        // The list is filled when the menu is about to open. Sending the signal by hand refreshes
        // it without popping up the menu, which would need a user to close it.
        Q_EMIT windows->aboutToShow();
        QStringList items;
        // Separators are left out, shortcut marks removed and a ticked entry gets " *", so one
        // comparison covers text, order and tick.
        for (QAction* a : windows->actions())
            if (!a->isSeparator())
                items << a->text().remove(QLatin1Char('&')) + (a->isChecked() ? QStringLiteral(" *") : QString());
        return items;
    };
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Cascada"), QStringLiteral("Organizar")}));
    QMdiSubWindow* windowsOpen[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* w = new QWidget;
        w->setWindowTitle(i == 0 ? QStringLiteral("Notas de Contabilidad") : QStringLiteral("Plan de Cuentas"));
        windowsOpen[i] = main.mdiArea()->addSubWindow(w);
        windowsOpen[i]->show();
    }
    // The window shown last would be the active one, so the first is activated to make sure that
    // the tick follows the active window and not the order of opening.
    main.mdiArea()->setActiveSubWindow(windowsOpen[0]);
    EXPECT_EQ(listed(),
              (QStringList{QStringLiteral("Cascada"), QStringLiteral("Organizar"),
                           QStringLiteral("1 Notas de Contabilidad *"), QStringLiteral("2 Plan de Cuentas")}));
    // The last entry is the second window, the one not active at this point.
    windows->actions().last()->trigger();
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), windowsOpen[1]);
    // Numbers are given anew each time the list is made: the remaining window moves from 2 to 1.
    delete windowsOpen[0];
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Cascada"), QStringLiteral("Organizar"),
                                     QStringLiteral("1 Plan de Cuentas *")}));
}

// An installation's first log-in is OVERSEE's, before any company exists:
// the empty list says how to make the first one, not to ask the
// administrator, who is OVERSEE.
TEST(FirstLogIn, OverseeBeforeAnyCompanyIsToldToCreateTheFirst)
{
    ScriptedDialogs quiet;
    // Used without the Installed fixture, whose SetUp already adds companies; here there must be
    // none.
    TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    gParams = Parametros{};
    TdmGlobal global;
    TfmLogin login;
    ASSERT_TRUE(login.prepare());
    gParams.UserName = QStringLiteral("OVERSEE");
    struct Case
    {
        bool firstActivation;
        QString told;
    };
    // At the first activation the hint names the button in the dialog itself, which is visible
    // only then. Later the button is hidden and the hint gives the menu path instead.
    const Case cases[] = {
        {true, QStringLiteral("\"Crear Empresa\"")},
        {false, QStringLiteral("Herramientas > Definición Empresas")},
    };
    for (const Case& c : cases) {
        gFirstActivation = c.firstActivation;
        TfmIniSesion s;
        s.FormShow();
        EXPECT_EQ(s.lbEmpresa()->count(), 0);
        auto* hint = s.findChild<QLabel*>(QStringLiteral("lblSinEmpresas"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisibleTo(&s));
        EXPECT_TRUE(hint->text().contains(c.told)) << hint->text().toStdString();
        EXPECT_FALSE(hint->text().contains(QStringLiteral("Pida al administrador"))) << hint->text().toStdString();
        EXPECT_EQ(s.findChild<QPushButton*>(QStringLiteral("btnCreaEmp"))->isVisibleTo(&s), c.firstActivation);
    }
    // This test has no TearDown, so it puts the globals back itself.
    gFirstActivation = true;
    gParams = Parametros{};
}

TEST(AboutBox, ShowsVersionAndRelease)
{
    gParams.VersionText = QStringLiteral("5.1");
    gParams.ReleaseText = QStringLiteral("2");
    gParams.BuildText = QStringLiteral("37");
    TfmAbout about;
    about.FormShow();
    EXPECT_EQ(about.lblVer()->text(), QStringLiteral("Version : 5.1"));
    // Release and build are joined with a point: "2" and "37" give "2.37".
    EXPECT_EQ(about.lblRel()->text(), QStringLiteral("Release : 2.37"));
    gParams = Parametros{};
}

} // namespace

}  // namespace login_session_test
