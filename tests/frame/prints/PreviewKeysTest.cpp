// The report preview by keyboard, every key sent to whatever has the focus:
// the pages take the keyboard when the preview opens, the page keys of its
// menu page, Alt+Z reaches the zoom and Enter gives the keyboard back to
// the pages, Esc closes the preview.
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageList.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace preview_keys_test {

using namespace zav;
using namespace zav::report;
using zav::test::KeyTyping;

namespace {

// Three pages of numbered lines.
class ThreePages
{
public:
    ThreePages()
    {
        m_rows.setFields({QStringLiteral("LINEA")});
        for (int i = 1; i <= 130; ++i)
            m_rows.addRow({QStringLiteral("Linea %1").arg(i, 3, 10, QLatin1Char('0'))});
        report.setDataSource(&m_rows);
        PageSetup setup = PageSetup::letter();
        setup.setMarginsMm(QMarginsF(20, 20, 20, 20));
        report.setPageSetup(setup);
        report.setTitle(QStringLiteral("LINEAS"));
        ReportBand* detail = report.addBand(BandKind::Detail, 25.4 / 6.0);
        detail->addDataText(QRectF(0, 0, 60, 25.4 / 6.0), QStringLiteral("LINEA"));
    }
    Report report;

private:
    MemoryDataSource m_rows;
};

class PreviewKeysTest : public ::testing::Test
{
protected:
    PreviewKeysTest()
    {
        m_main.resize(1024, 768);
        m_main.setCentralWidget(m_area = new QMdiArea);
        SetMainMdiArea(m_area);
        m_main.show();
        QApplication::setActiveWindow(&m_main);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    ~PreviewKeysTest() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        SetMainMdiArea(nullptr);
    }

    test::ScriptedDialogs m_dialogs;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace

TEST_F(PreviewKeysTest, PagesZoomAndCloseAreReachedByKeys)
{
    ThreePages lines;
    QPointer<TfrmPreview> preview = new TfrmPreview;
    preview->FReportTitle = QStringLiteral("LINEAS");
    preview->FQuickReport = &lines.report;
    preview->showPreview();
    preview->generate();
    QApplication::processEvents();
    ASSERT_EQ(preview->pages().pageCount(), 3);
    QWidget* pages = preview->findChild<QWidget*>(QStringLiteral("QRPreview"));
    EXPECT_TRUE(KeyTyping::focused() && (KeyTyping::focused() == pages || pages->isAncestorOf(KeyTyping::focused())))
        << "the pages have the keyboard when the preview opens, not " << KeyTyping::focusName();

    // The page keys of the preview's menu.
    struct PageKey
    {
        Qt::Key key;
        int page;
    };
    const PageKey pageKeys[] = {{Qt::Key_S, 2}, {Qt::Key_U, 3}, {Qt::Key_S, 3},
                                {Qt::Key_A, 2}, {Qt::Key_P, 1}, {Qt::Key_A, 1}};
    for (const PageKey& k : pageKeys) {
        KeyTyping::press(k.key, Qt::ControlModifier);
        EXPECT_EQ(preview->currentPage(), k.page) << "Ctrl+" << char(k.key);
    }

    // Alt+Z: the zoom; typed or stepped with the arrows, the page follows;
    // Enter gives the keyboard back to the pages.
    KeyTyping::press(Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(KeyTyping::focusName(), "seZoom");
    QWidget* page = preview->findChild<QWidget*>(QStringLiteral("PageView"));
    KeyTyping::press(Qt::Key_Home); // the zoom's text selected, to type over it
    KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
    KeyTyping::type(QStringLiteral("100"));
    EXPECT_EQ(preview->zoomPercent(), 100);
    const int width100 = page->width();
    KeyTyping::press(Qt::Key_Up);
    EXPECT_EQ(preview->zoomPercent(), 110);
    EXPECT_NEAR(page->width(), width100 * 1.1, 2);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(KeyTyping::focused() && (KeyTyping::focused() == pages || pages->isAncestorOf(KeyTyping::focused())))
        << "Enter in the zoom goes back to the pages, not to " << KeyTyping::focusName();
    KeyTyping::press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(preview->currentPage(), 2) << "the page keys work again";

    // Esc closes the preview.
    KeyTyping::press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(preview.isNull() || !preview->isVisible()) << "Esc closes the preview";
}

}  // namespace preview_keys_test
