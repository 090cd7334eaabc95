/*
 * Drives real TfmOLM windows with synthetic key presses and checks where the focus, the current
 * cell or the active window ends up. Most tests build a Fixture, which shows one form holding line
 * edits, a memo, a grid and a tree, then send keys to a chosen control. The last test builds its
 * own MDI main window instead, because it needs document windows that could be switched. The focus
 * checks depend on the window being active, so showing and activating come before any key is sent.
 */
#include "frame/forms/TfmOLM.h"
#include "support/KeyTyping.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tfm_olm_test {

using zav::TfmOLM;
using zav::test::KeyTyping;

namespace {

// A window that refuses to close while its flag is set, as a master window
// does while a record is being edited.
class RefusingForm : public TfmOLM
{
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Ignoring the event makes Qt keep the window open; otherwise the base handler decides, so
        // the form's own close behaviour is still what gets tested.
        if (refuse)
            e->ignore();
        else
            TfmOLM::closeEvent(e);
    }
};

struct Fixture
{
    // A QPointer turns null if the form is deleted when it closes, so tests can check it
    // afterwards and the destructor cannot delete it twice.
    QPointer<RefusingForm> form = new RefusingForm;
    QLineEdit* first = new QLineEdit;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QLineEdit* second = new QLineEdit;
    QTableView* grid = new QTableView;
    QTreeView* outline = new QTreeView;
    QStandardItemModel model{2, 3};

    Fixture()
    {
        auto* lay = new QVBoxLayout(form);
        first->setObjectName("first");
        second->setObjectName("second");
        // The casts give the braced list a single element type. Adding to the layout makes the
        // form the owner of each widget, and the order puts the memo right after the first edit
        // for Tab.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(memo), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(grid), static_cast<QWidget*>(outline)})
            lay->addWidget(w);
        grid->setModel(&model);
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form);
    }
    // Runs before the members are destroyed, so the grid goes with the form while the model it
    // shows still exists.
    ~Fixture() { delete form.data(); }
};

} // namespace

TEST(TfmOLM, EnterMovesToTheNextControlButNotInAMemo)
{
    Fixture f;
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.memo) << "Enter must move on like Tab";
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.memo);
    // The memo started empty, so this one newline comes from the Enter sent to it; the earlier
    // Enter left nothing behind.
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("\n"));
}

TEST(TfmOLM, EnterInAGridWalksColumnsThenRowsAndStopsAtTheEnd)
{
    Fixture f;
    f.grid->setFocus();
    f.grid->setCurrentIndex(f.model.index(0, 0));
    // Cells expected after each Enter, starting from (0, 0) in a 2 by 3 model. After (0, 2) the
    // walk drops to (1, 0); after the last cell (1, 2) it returns to the start of the same row,
    // (1, 0), and not to row 0.
    const std::pair<int, int> expected[] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 0}, {1, 1}};
    for (auto [row, col] : expected) {
        QTest::keyClick(f.grid, Qt::Key_Return);
        EXPECT_EQ(f.grid->currentIndex().row(), row);
        EXPECT_EQ(f.grid->currentIndex().column(), col);
    }
    EXPECT_EQ(QApplication::focusWidget(), f.grid);
}

TEST(TfmOLM, EnterInTheOutlineKeepsTheFocus)
{
    // The tree has no model, so the focus is all there is to check here.
    Fixture f;
    f.outline->setFocus();
    QTest::keyClick(f.outline, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.outline);
}

TEST(TfmOLM, CtrlTClosesOnlyWithCtrlAloneAndHonoursARefusal)
{
    {
        Fixture f;
        QTest::keyClick(f.first, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(f.form && f.form->isVisible());
        // Same keystroke twice, first refused and then allowed, so the first check shows that a
        // refusal wins and the second that the key does work.
        f.form->refuse = true;
        QTest::keyClick(f.first, Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(f.form && f.form->isVisible());
        f.form->refuse = false;
        QTest::keyClick(f.first, Qt::Key_T, Qt::ControlModifier);
        QApplication::processEvents();
        // Either outcome counts as closed: the form was deleted, or it was only hidden.
        EXPECT_TRUE(!f.form || !f.form->isVisible());
    }
}

TEST(TfmOLM, ADialogTheFormOpenedKeepsItsOwnKeys)
{
    Fixture f;
    // The dialog is a child of the form, so deleting the form would null this pointer too; the
    // later assertion checks both.
    QPointer<QDialog> dialog = new QDialog(f.form);
    auto* edit = new QLineEdit(dialog);
    auto* ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* lay = new QVBoxLayout(dialog);
    lay->addWidget(edit);
    lay->addWidget(ok);
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    edit->setFocus();
    // Ctrl+T closes the form, not from a dialog over it.
    QTest::keyClick(edit, Qt::Key_T, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(f.form && f.form->isVisible() && dialog);
    // Enter is the dialog's own (its default button), not the form's walk.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

// A dialog a document window opened stands over the main window's MDI area
// (it is the window's own child): Ctrl+Tab typed in it must not switch the
// document windows behind it, which would put the keyboard in a window the
// dialog blocks (where F4 opened the same dialog again over the first).
TEST(TfmOLM, CtrlTabInADialogOverADocumentWindowLeavesTheWindowsBehindIt)
{
    // With one window there is nowhere to switch to; with two, a switch would show up as a
    // different active subwindow.
    for (const int windows : {1, 2}) {
        SCOPED_TRACE(windows);
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(800, 600);
        QList<TfmOLM*> forms;
        QLineEdit* edit = nullptr;
        for (int i = 0; i < windows; ++i) {
            forms << new TfmOLM;
            edit = new QLineEdit(forms.last());
            edit->setObjectName(QStringLiteral("edtVentana%1").arg(i + 1));
            (new QVBoxLayout(forms.last()))->addWidget(edit);
            // The area wraps the form in a QMdiSubWindow that becomes its parent, which is what
            // the cast on parentWidget() below relies on.
            area->addSubWindow(forms.last())->show();
        }
        main.show();
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(forms.last()->parentWidget()));
        edit->setFocus();
        KeyTyping::expectFocus(edit, QStringLiteral("before the dialog"));

        // Declared after the main window, so it is destroyed first and its parent never tries to
        // delete a stack object.
        QDialog dialog(forms.last());
        auto* asked = new QLineEdit(&dialog);
        asked->setObjectName(QStringLiteral("edtDialogo"));
        (new QVBoxLayout(&dialog))->addWidget(asked);
        // Has to be set up before exec(), which blocks until the dialog closes; the Escape at the
        // end of the callback is what lets it return.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<QDialog>(), [&] {
            for (const Qt::KeyboardModifiers modifiers :
                 {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
                KeyTyping::press(Qt::Key_Tab, modifiers);
                QApplication::processEvents();
                EXPECT_EQ(KeyTyping::focusName(), "edtDialogo");
                EXPECT_EQ(area->activeSubWindow()->widget(), forms.last());
            }
            KeyTyping::press(Qt::Key_Escape);
        });
        dialog.exec();
        // Closing the dialog must hand the keyboard back to the edit that had it, in the last
        // window opened.
        KeyTyping::expectFocus(edit, QStringLiteral("after the dialog closed"));
        EXPECT_EQ(area->activeSubWindow()->widget(), forms.last());
    }
}

}  // namespace tfm_olm_test
