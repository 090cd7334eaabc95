// The quantity selection dialog as its users meet it: the required total
// pre-filled over the rows, keys above what a row offers refused, the total
// checked on accepting, and Cancel closing whatever was typed.
#include "inventory/consignment/TfmSelectItems.h"

#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace select_items_dialog_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Runs the dialog without any window or tables behind it. A test passes the quantities on offer
// and a callback playing the user, then checks the result code, the messages shown and the
// quantities the dialog still holds after closing.
class SelectItemsDialogTest : public ::testing::Test
{
protected:
    // Runs the dialog over rows offering the quantities, with what the
    // user does once it has the keyboard.
    int run(const QList<double>& offered, double required, const std::function<void(TfmSelectItems&)>& user)
    {
        QList<QStringList> rows;
        int n = 0;
        // Each quantity becomes one row worth 100 a unit, so {5, 4} gives orders 100001 and 100002
        // with "5", "500" and "4", "400".
        for (double q : offered)
            rows << QStringList{QStringLiteral("10000%1").arg(++n), QStringLiteral("01"), QStringLiteral("LOCAL"),
                                QString::number(q), QString::number(q * 100)};
        TfmSelectItems& dialog = SelectItemsDialog();
        // This is scheduled before SelectQuantities, which returns only once the dialog has
        // closed. A callback that leaves it open is ended with Cancel, so the test cannot hang.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSelectItems>(), [&dialog, user] {
            user(dialog);
            if (dialog.isVisible())
                dialog.bbtCancel->click();
        });
        return dialog.SelectQuantities(rows, titles, required);
    }
    static QString cell(TfmSelectItems& d, int row, int column)
    {
        auto* item = d.stgCantidades->item(row, column);
        // A table cell that was never filled has no item, and it reads here the same as a blank
        // one.
        return item ? item->text() : QString();
    }

    const QStringList titles{"PEDIDO Nro", "BODEGA", "ARTICULO", "CANT. CONSIG.", "VALOR", "CANT DEV."};
    // The decimal separator is a comma, which the "2,5" typed below depends on.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
};

// The required 7 is spread from the top, each row taking what it can: 5 of 5, then the remaining 2
// of 4, then 0 of 3.
TEST_F(SelectItemsDialogTest, ARequiredTotalIsPrefilledAndMustBeMetByTheKeysTyped)
{
    QStringList prefilled;
    bool stayedOpen = false;
    const int result = run({5, 4, 3}, 7, [&](TfmSelectItems& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccionar Cantidades"));
        EXPECT_EQ(cell(d, 0, 5), QStringLiteral("CANT DEV."));
        prefilled = {cell(d, 1, 5), cell(d, 2, 5), cell(d, 3, 5)};
        EXPECT_EQ(d.edtTotal->text(), QStringLiteral("7"));
        KeyTyping::type(QStringLiteral("6")); // above the 5 offered
        EXPECT_EQ(cell(d, 1, 5), QStringLiteral("5")) << "a key above the offered quantity is refused";
        KeyTyping::type(QStringLiteral("4")); // the first key replaces
        EXPECT_EQ(cell(d, 1, 5), QStringLiteral("4"));
        KeyTyping::type(QStringLiteral("x"));
        EXPECT_EQ(cell(d, 1, 5), QStringLiteral("4"));
        // The total follows the keys: 4 typed, plus the prefilled 2 and 0, makes 6.
        EXPECT_EQ(d.edtTotal->text(), QStringLiteral("6"));
        // Six is short of the required 7, so this OK must show the mismatch message and leave the
        // dialog open.
        d.bbtOk->click();
        stayedOpen = d.isVisible();
        KeyTyping::press(Qt::Key_Down);
        // The 3 replaces the prefilled 2 in the second row, and 4 + 3 + 0 meets the required 7.
        KeyTyping::type(QStringLiteral("3"));
        EXPECT_EQ(d.edtTotal->text(), QStringLiteral("7"));
        d.bbtOk->click();
    });
    EXPECT_EQ(prefilled, (QStringList{"5", "2", "0"}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialogs.texts(), QStringList{kSelectTotalMismatchMessage});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(SelectItemsDialog().chosenQuantities(), (QList<double>{4, 3, 0}));
}

// A required total of zero means that none is asked for: nothing is prefilled, and any total above
// zero is accepted.
TEST_F(SelectItemsDialogTest, WithoutARequiredTotalAnyPositiveTotalCloses)
{
    const int result = run({5, 0, 4}, 0, [&](TfmSelectItems& d) {
        EXPECT_EQ(cell(d, 1, 5), QStringLiteral("0"));
        EXPECT_EQ(cell(d, 2, 0), QString()) << "a row offering nothing stays empty";
        // Nothing has been typed yet, so the total is zero and OK is refused with its own message.
        d.bbtOk->click();
        EXPECT_TRUE(d.isVisible());
        // Two steps lead from the first row past the empty second row to the third.
        KeyTyping::pressTimes(2, Qt::Key_Down);
        // The session's decimal separator and the dot are both read.
        KeyTyping::type(QStringLiteral("2,5"));
        EXPECT_EQ(d.edtTotal->text(), QStringLiteral("2.5"));
        d.bbtOk->click();
    });
    EXPECT_EQ(dialogs.texts(), QStringList{kSelectZeroTotalMessage});
    EXPECT_EQ(result, QDialog::Accepted);
    // The row offering nothing keeps its place as a 0, so the quantities still line up with the
    // rows passed in.
    EXPECT_EQ(SelectItemsDialog().chosenQuantities(), (QList<double>{0, 0, 2.5}));
    EXPECT_EQ(cell(SelectItemsDialog(), 2, 3), QStringLiteral("0")) << "the skipped row reads as nothing offered";

    // Cancel closes whatever was typed, a required total or not.
    dialogs.clear();
    // Typing 1 over the prefilled 5 leaves 1 + 2 = 3 against the required 7. OK would complain
    // about that, but Cancel must close without a message.
    const int cancelled = run({5, 4}, 7, [&](TfmSelectItems& d) {
        KeyTyping::type(QStringLiteral("1"));
        d.bbtCancel->click();
    });
    EXPECT_EQ(cancelled, QDialog::Rejected);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

} // namespace

} // namespace select_items_dialog_test
