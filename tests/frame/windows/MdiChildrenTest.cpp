// The window routines on the MDI children (one window per class, at most
// ten, the command's access level) and the main window's check before every
// command while a balance recalculation holds the work folder.
#include "frame/windows/MdiChildren.h"
#include "frame/core/Parametros.h"
#include "frame/forms/TfmOLM.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/session/TfmMain.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace mdi_children_test {

using namespace zav;
using zav::test::ScriptedDialogs;

namespace {

class MdiChildren : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainMdiArea(&m_area);
        // Eleven classes, one more than may be open at once. The number is captured by value
        // because the factory runs later, when the loop variable is gone.
        for (int i = 1; i <= 11; ++i)
            RegisterWindowClass(className(i), [i](QWidget* owner) {
                auto* w = new TfmOLM(owner);
                // The object name lacks the T of the class name: a window can be looked for by
                // either, and the tests use both.
                w->setObjectName(QStringLiteral("fmPrueba%1").arg(i));
                w->setWindowTitle(QStringLiteral("Prueba %1").arg(i));
                return w;
            });
    }
    void TearDown() override
    {
        for (int i = 1; i <= 11; ++i)
            UnregisterWindowClass(className(i));
        // The area is a member of the fixture and is destroyed after this, so it is withdrawn as
        // the main area first.
        SetMainMdiArea(nullptr);
        gParams = Parametros{};
    }
    static QString className(int i) { return QStringLiteral("TfmPrueba%1").arg(i); }

    QMdiArea m_area;
};

TEST_F(MdiChildren, TheEleventhWindowIsRefusedButAnOpenClassIsBroughtForward)
{
    ScriptedDialogs dialogs;
    QList<QWidget*> opened;
    for (int i = 1; i <= 10; ++i)
        opened.append(OpenMdiChild(nullptr, className(i)));
    // A refused window would be a null in the list, so this shows that the tenth is still allowed.
    EXPECT_FALSE(opened.contains(nullptr));
    EXPECT_EQ(MdiChildWindows().size(), 10);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    EXPECT_EQ(OpenMdiChild(nullptr, className(11)), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{TooManyWindowsMessage()});
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Warning);

    dialogs.clear();
    // Class 4 was the fourth to be opened, at index 3. The same pointer comes back with ten
    // windows open, so an open class is found before the limit is applied.
    EXPECT_EQ(OpenMdiChild(nullptr, className(4)), opened[3]);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(MdiChildWindows().size(), 10);
}

TEST_F(MdiChildren, AccessLevelComesFromTheCommandsTag)
{
    QAction command;
    command.setProperty(kActionTagProperty, 3);
    OpenMdiChild(&command, className(1));
    EXPECT_EQ(gParams.OptionLevel, QLatin1Char('3'));
    OpenMdiChild(nullptr, className(2));
    // A call without a command sets the level to 0 and does not leave the 3 of the command before
    // it.
    EXPECT_EQ(gParams.OptionLevel, QLatin1Char('0'));
}

TEST_F(MdiChildren, OpenWindowsAreFoundAndClosedByCaption)
{
    OpenMdiChild(nullptr, className(1), QStringLiteral("Balance 2023"));
    OpenMdiChild(nullptr, className(2), QStringLiteral("Balance 2024"));
    OpenMdiChild(nullptr, className(3), QStringLiteral("Auxiliar"));
    EXPECT_TRUE(IsMdiChildOpen(className(1), QStringLiteral("Balance 2023")));
    // Class 1 is open, but with the caption of 2023: class and caption have to match together.
    EXPECT_FALSE(IsMdiChildOpen(className(1), QStringLiteral("Balance 2024")));
    EXPECT_TRUE(IsMdiChildNameOpen(QStringLiteral("FMPRUEBA3"), QStringLiteral("Auxiliar")));

    // The caption given is only the beginning of the two it closes, Balance 2023 and Balance 2024;
    // Auxiliar stays, hence one window.
    CloseMdiChildrenByCaption(QStringLiteral("Balance"));
    EXPECT_EQ(MdiChildWindows().size(), 1);
    EXPECT_FALSE(IsMdiChildOpen(className(2), QStringLiteral("Balance 2024")));
}

class CommandCheck : public ::testing::Test
{
protected:
    void SetUp() override { gParams.WorkPath = m_work.path(); }
    void TearDown() override
    {
        // The lock was made by the store, so it is let go first.
        m_run.reset();
        m_store.reset();
        gParams = Parametros{};
    }
    QString marker() const { return m_work.filePath(QStringLiteral("Recalculo.dat")); }
    void writeMarker()
    {
        QFile f(marker());
        f.open(QIODevice::WriteOnly);
        f.write("A");
    }
    // The recalculation of another session: the year held exclusively by
    // JUAN, then its marker.
    void startRun()
    {
        m_store = data::Store::open(m_work.path());
        m_run = m_store->createUseLock();
        m_run->setUserName(QStringLiteral("JUAN"));
        // The year is held before the marker is written, since a marker for a year that nobody
        // holds does not stop a command.
        ASSERT_TRUE(m_run->tryExclusive(m_work.path()));
        writeMarker();
    }

    QTemporaryDir m_work;
    std::shared_ptr<data::Store> m_store;
    std::unique_ptr<data::UseLock> m_run;
};

TEST_F(CommandCheck, CommandWaitsUntilTheRecalculationMarkerIsGone)
{
    TfmMain main;
    startRun();
    // The timer can only fire if BeforeCommand keeps handling events while it waits; a wait that
    // blocked the thread would never see the marker go.
    QTimer::singleShot(50, &main, [this]() { QFile::remove(marker()); });
    ScriptedDialogs dialogs;
    EXPECT_TRUE(main.BeforeCommand());
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Ejecutando recalculo de saldos, El sistema Inabilitado"),
                                            QStringLiteral("sistema habilitado")}));
    EXPECT_FALSE(main.waitingForRecalculation());
}

TEST_F(CommandCheck, TheWaitEndsWhenTheRunGivesTheYearBackEvenIfItsMarkerStays)
{
    TfmMain main;
    startRun();
    // Only the lock is released and the file stays, so the end of the wait cannot come from the
    // missing marker.
    QTimer::singleShot(50, &main, [this]() { m_run->release(); });
    ScriptedDialogs dialogs;
    EXPECT_TRUE(main.BeforeCommand());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("sistema habilitado")));
}

TEST_F(CommandCheck, AMarkerNobodyHoldsTheYearForHoldsNoCommand)
{
    // Left by a run whose process died: the year is nobody's.
    TfmMain main;
    writeMarker();
    ScriptedDialogs dialogs;
    EXPECT_TRUE(main.BeforeCommand());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(CommandCheck, GivingUpTheWaitDropsTheCommandAndAnotherCommandMeanwhileDoesNotRun)
{
    TfmMain main;
    startRun();
    // It starts as true so that the false expected below can only come from the second
    // BeforeCommand having run and refused.
    bool secondRan = true;
    QString status;
    // This runs inside the wait of the outer command. The status text is read first, because
    // giving up clears it, and interruptWait comes last, because the second command has to meet a
    // wait still going on.
    QTimer::singleShot(20, &main, [&]() {
        status = main.statusBar()->currentMessage();
        secondRan = main.BeforeCommand();
        main.interruptWait();
    });
    ScriptedDialogs dialogs;
    EXPECT_FALSE(main.BeforeCommand());
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(status.contains(QStringLiteral("JUAN en "))) << status.toStdString();
    EXPECT_FALSE(dialogs.shown(QStringLiteral("sistema habilitado")));
    EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
}

TEST_F(CommandCheck, NoMarkerNoMessage)
{
    TfmMain main;
    ScriptedDialogs dialogs;
    EXPECT_TRUE(main.BeforeCommand());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A window class registered as a form: one whose Create() fails (its
// tables would not open, already told) is not handed out and leaves nothing
// behind; one that succeeds, or has no Create(), is made on its owner.
class SettingUpWindow : public QWidget
{
public:
    explicit SettingUpWindow(QWidget* owner) : QWidget(owner) { ++made; }
    ~SettingUpWindow() override { ++destroyed; }
    // The result is settable from the test through a static, as the window is made inside the
    // registry and the test has no pointer to it before Create() runs.
    bool Create() { return succeeds; }
    static inline bool succeeds = true;
    static inline int made = 0;
    static inline int destroyed = 0;
};

class PlainWindow : public QWidget
{
public:
    explicit PlainWindow(QWidget* owner) : QWidget(owner) {}
};

TEST(RegisteredForms, AWindowWhoseSetUpFailsIsNotHandedOut)
{
    QWidget owner;
    RegisterForm<SettingUpWindow>(QStringLiteral("TfmPruebaCreate"));
    RegisterForm<PlainWindow>(QStringLiteral("TfmPruebaSimple"));

    SettingUpWindow::succeeds = false;
    EXPECT_EQ(CreateWindowOfClass(QStringLiteral("TfmPruebaCreate"), &owner), nullptr);
    EXPECT_EQ(SettingUpWindow::made, 1);
    // The owner is still alive here, so the failed window was destroyed at once and not left as a
    // child until the owner goes.
    EXPECT_EQ(SettingUpWindow::destroyed, 1);

    SettingUpWindow::succeeds = true;
    QWidget* made = CreateWindowOfClass(QStringLiteral("TfmPruebaCreate"), &owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parentWidget(), &owner);
    EXPECT_EQ(WindowClassName(made), QStringLiteral("TfmPruebaCreate"));
    QWidget* plain = CreateWindowOfClass(QStringLiteral("TfmPruebaSimple"), &owner);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->parentWidget(), &owner);

    // The registry is shared by the whole process, so the names are taken out again for the tests
    // that follow.
    UnregisterWindowClass(QStringLiteral("TfmPruebaCreate"));
    UnregisterWindowClass(QStringLiteral("TfmPruebaSimple"));
}

} // namespace

}  // namespace mdi_children_test
