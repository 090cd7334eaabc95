// The reindexing window on the fixture company: "Ejecutar Proceso" pressed
// by keys rebuilds the year's tables of the index dictionary and says so,
// then the window closes; with another session in the year each of its
// tables is named as left alone, and the run still ends.
#include "admin/maintenance/TfmReindex.h"

#include "admin/DataAdministrationWindows.h"
#include "admin/rules/Reindexing.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"

#include <QPointer>
#include <QPushButton>

namespace tfm_reindex_test {

using namespace zav;
using test::KeyTyping;

namespace {

class ReindexWindowTest : public test::LedgerReportsFixture
{
protected:
    ReindexWindowTest() { RegisterDataAdministrationWindows(); }
    ~ReindexWindowTest() override { UnregisterWindowClass(QStringLiteral("TfmReindex")); }

    // As the menu opens it, then "Ejecutar Proceso" by the keyboard.
    void execute()
    {
        QPointer<TfmReindex> form = qobject_cast<TfmReindex*>(CreateWindowOfClass(QStringLiteral("TfmReindex"), &m_main));
        ASSERT_NE(form, nullptr) << told();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QApplication::processEvents();
        KeyTyping::giveFocusTo(form);
        KeyTyping::expectFocus(form->btnExecute, QStringLiteral("the window opened"));
        KeyTyping::press(Qt::Key_Space);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the window closes at the end";
    }
};

} // namespace

TEST_F(ReindexWindowTest, TheRunRebuildsTheYearAndClosesTheWindow)
{
    execute();
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_EQ(dialogs.texts().last(), kReindexFinished);
    EXPECT_EQ(dialogs.texts().size(), 1) << told();
}

TEST_F(ReindexWindowTest, WithAnotherSessionInTheYearItsTablesAreNamedAndLeftAlone)
{
    auto other = company.year().store()->createUseLock();
    other->acquireShared(company.yearFolder());
    execute();
    ASSERT_GT(dialogs.texts().size(), 2) << told();
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Table "))) << told();
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral(" unavaliable\r"))) << told();
    EXPECT_EQ(dialogs.texts().last(), kReindexFinished);
}

} // namespace tfm_reindex_test
