/*
 * Checks the multi-button message dialog at three levels: the pure layout calculation, the real
 * window, and the call that shows it and returns the number of the button pressed. The layout is
 * tested with plain numbers, and the window tests then compare the actual widgets with that same
 * function. Buttons are numbered from 1 by the position of their caption, so an empty caption
 * leaves a gap in the numbers, and 0 means that no button was pressed. Calls that block in the
 * modal loop are driven by a queued action, or answered by a scripted responder with no window at
 * all.
 */
#include "frame/forms/TfmZavDialog.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "platform/dialogs/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace tfm_zav_dialog_test {

using namespace zav;

namespace {

// The number is the caption's position counted from 1, not the button's rank among those shown;
// left and width are pixels.
struct ExpectedButton
{
    int number;
    int left;
    int width;
};

// One row of input and expected output for computeMultiButtonLayout. The label size, the captions
// and the optional text widths go in; the client size and the buttons come out.
struct LayoutCase
{
    // Also used as the suffix of the generated test name, so it must be unique in the suite and
    // hold only letters, digits or underscores.
    const char* name;
    int labelWidth;
    int labelHeight;
    QStringList captions;
    int clientWidth;
    int clientHeight;
    std::vector<ExpectedButton> buttons;
    // Measured caption widths, one per caption position. Left empty, the button width rests on the
    // number of characters alone.
    std::vector<int> textWidths = {};
};

// GoogleTest finds this overload by the argument's type and prints the case by name instead of
// dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultiButtonLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(MultiButtonLayoutTest, PlacesButtonsAndSizesWindow)
{
    const LayoutCase& c = GetParam();
    const MultiButtonLayout layout = computeMultiButtonLayout(c.labelWidth, c.labelHeight, c.captions, c.textWidths);
    EXPECT_EQ(layout.clientWidth, c.clientWidth);
    EXPECT_EQ(layout.clientHeight, c.clientHeight);
    // This must stop the test when it fails, because the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(layout.buttons.size(), c.buttons.size());
    for (size_t i = 0; i < c.buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.buttons[i].number, c.buttons[i].number);
        EXPECT_EQ(layout.buttons[i].left, c.buttons[i].left);
        EXPECT_EQ(layout.buttons[i].width, c.buttons[i].width);
    }
}

// Over ten characters the expected widths come to 75 plus the character count, so these 12 give
// 87, and the 11 of "Texto Plano" give 86.
const QString kTwelve = QStringLiteral("Por Vendedor"); // 12 characters

// The expected numbers follow one sum. A row of buttons needs 8 plus each width plus 5 for each
// gap, so six standard buttons need 8 + 6 * 80 = 488. The message needs its label width plus 70,
// and the client takes the larger of the two. When the message wins, the buttons are centred: 200
// + 70 = 270 against 168 for two buttons leaves 102 spare, half of it is 51, and the first button
// starts at 51 + 8 = 59.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MultiButtonLayoutTest,
    ::testing::Values(
        LayoutCase{"SixShortCaptionsSetTheWidth",
                   100,
                   13,
                   {"Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis"},
                   488,
                   92,
                   {{1, 8, 75}, {2, 88, 75}, {3, 168, 75}, {4, 248, 75}, {5, 328, 75}, {6, 408, 75}}},
        // Spare 470 - 100 = 370: the 87-px button starts at 185 + 8.
        LayoutCase{"LongMessageCentresOneLongButton", 400, 13, {kTwelve, "", "", "", "", ""}, 470, 92, {{1, 193, 87}}},
        // Odd spare widths: half of 371 rounds up to 186, half of 373 down to 186.
        LayoutCase{"OddSpareRoundsUpToEven", 401, 13, {kTwelve, "", "", "", "", ""}, 471, 92, {{1, 194, 87}}},
        LayoutCase{"OddSpareRoundsDownToEven", 403, 13, {kTwelve, "", "", "", "", ""}, 473, 92, {{1, 194, 87}}},
        LayoutCase{
            "EmptyCaptionsKeepPositions", 10, 13, {"Si", "", "No", "", "", ""}, 168, 92, {{1, 8, 75}, {3, 88, 75}}},
        LayoutCase{"TenCharactersKeepStandardWidth",
                   10,
                   13,
                   {"Por Cuenta", "Texto Plano", "", "", "", ""},
                   8 + 80 + 91,
                   92,
                   {{1, 8, 75}, {2, 88, 86}}},
        LayoutCase{"CaptionsAfterTheSixthAreIgnored",
                   10,
                   13,
                   {"A", "B", "C", "D", "E", "F", "G"},
                   488,
                   92,
                   {{1, 8, 75}, {2, 88, 75}, {3, 168, 75}, {4, 248, 75}, {5, 328, 75}, {6, 408, 75}}},
        LayoutCase{"NoCaptionsTakeTheMessageWidth", 200, 13, {"", "", "", "", "", ""}, 270, 92, {}},
        // Five lines of 13 px end at 77: the buttons move below them.
        LayoutCase{"TallMessagePushesButtonsDown",
                   200,
                   65,
                   {"Si", "No", "", "", "", ""},
                   270,
                   129,
                   {{1, 59, 75}, {2, 139, 75}}},
        // A caption wider in pixels than its rule allows widens its button (100 + 2 * 4)
        // and moves the ones after it; narrow texts keep the rule's width.
        LayoutCase{"WideTextWidensItsButton",
                   10,
                   13,
                   {"Impresora Gráfica", "", "Texto", "", "", ""},
                   8 + 113 + 80,
                   92,
                   {{1, 8, 108}, {3, 121, 75}},
                   {100, 0, 30, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Runs action on the dialog once it is up, while ShowMultiButtonDialog waits
// in its modal loop.
int showAndThen(const QStringList& captions, const std::function<void(QWidget*)>& action)
{
    // The lambda refers to this function's parameters, which stay alive because the call below
    // does not return until the dialog closes.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // The action runs only on the expected dialog. If another modal window is up it is closed,
        // so that its loop ends and the test reports a failure instead of hanging.
        if (!dialog || dialog->objectName() != QLatin1String("fmZavDialog")) {
            ADD_FAILURE() << "the multi-button dialog is not showing";
            if (dialog)
                dialog->close();
            return;
        }
        action(dialog);
    });
    return ShowMultiButtonDialog(QStringLiteral("Imprimir"), QStringLiteral("¿Cómo desea el informe?"),
                                 MsgIcon::Question, captions);
}

// For tests that go through ShowMultiButtonDialog with the real window. The presenter is set up
// before each test and cleared after it, since it is shared state that would otherwise reach later
// tests.
class ZavDialogWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { registerFrameDialogs(); }
    void TearDown() override { Dialogs::setMultiButtonPresenter(nullptr); }
};

TEST_F(ZavDialogWindowTest, ClickingThirdButtonReturnsThree)
{
    const QStringList captions{"Por Cuenta", "Por Nombre", "Texto", "Gráfico", "Resumen", "Detalle"};
    const int result = showAndThen(captions, [](QWidget* dialog) {
        // The widget name carries the caption's number, so Button3 is the third caption, "Texto",
        // and the click must return 3.
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("Button3"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Texto"));
        QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(result, 3);
}

TEST_F(ZavDialogWindowTest, ClosingWithoutAButtonReturnsZero)
{
    const int result = showAndThen({"Si", "No", "", "", "", ""}, [](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(result, 0);
}

TEST_F(ZavDialogWindowTest, AllCaptionsEmptyShowsNoButtonAndClosesWithZero)
{
    // With no caption there is nothing to click, yet the message must still be shown, and closing
    // the window is the only way out used here.
    const int result = showAndThen({"", "", "", "", "", ""}, [](QWidget* dialog) {
        EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty());
        EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
        dialog->close();
    });
    EXPECT_EQ(result, 0);
}

// Qt's own dialogs are rejected by Escape by default, so this holds the window to a different
// rule: the key leaves it open with no button recorded. It uses show() rather than a modal loop,
// so the state can be read straight after each step.
TEST(ZavDialogWindow, EscapeNeitherPicksAButtonNorCloses)
{
    TfmZavDialog dialog;
    dialog.setup(QStringLiteral("Confirmar"), QStringLiteral("¿Continuar?"), MsgIcon::Question, {"Si", "No"});
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.pressedButton(), 0);
    dialog.close();
    EXPECT_EQ(dialog.pressedButton(), 0);
}

TEST(ZavDialogWindow, ButtonsSitWhereTheLayoutPutsThem)
{
    TfmZavDialog dialog;
    const QStringList captions{"Si", "", "No", "", "", ""};
    dialog.setup(QStringLiteral("Confirmar"), QStringLiteral("¿Borrar el registro?"), MsgIcon::Warning, captions);
    dialog.show();
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
    // The real label size goes in but no text widths. That is enough here because "Si" and "No"
    // are short enough for the standard 75 pixels.
    const MultiButtonLayout layout = computeMultiButtonLayout(label->width(), label->height(), captions);
    EXPECT_EQ(dialog.size(), QSize(layout.clientWidth, layout.clientHeight));
    // The empty second caption creates no widget at all, while "No" still keeps the number 3.
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Button2")), nullptr);
    auto* panel = dialog.findChild<QWidget*>(QStringLiteral("PnlBtns"));
    ASSERT_NE(panel, nullptr);
    // QRect::bottom() is the last row inside the rectangle, so a panel flush with the window ends
    // at height minus 1.
    EXPECT_EQ(panel->geometry().bottom(), dialog.height() - 1);
    for (const auto& b : layout.buttons) {
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("Button%1").arg(b.number));
        ASSERT_NE(button, nullptr);
        // The layout gives only left and width. The top of 7 and the height of 25 are fixed and
        // are measured inside the panel.
        EXPECT_EQ(button->geometry(), QRect(b.left, 7, b.width, 25));
    }
    auto* button3 = dialog.findChild<QPushButton*>(QStringLiteral("Button3"));
    QTest::mouseClick(button3, Qt::LeftButton);
    // A click both records the number and hides the window, and the number stays readable
    // afterwards.
    EXPECT_EQ(dialog.pressedButton(), 3);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ZavDialogWindow, LongCaptionFitsOnItsButton)
{
    TfmZavDialog dialog;
    const QString caption = QStringLiteral("Impresora Gráfica");
    dialog.setup(QStringLiteral("Imprimir"), QStringLiteral("Seleccione la impresión"), MsgIcon::None, {caption});
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(button, nullptr);
    // Measured with the button's own font, so the check holds whatever font the machine uses. The
    // extra 8 pixels are the 4 on each side that the layout adds to a wide text.
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(caption) + 8);
    EXPECT_LE(button->geometry().right(), dialog.width() - 1);
}

// Pairs a message kind with whether an icon is expected; the name serves as the test's suffix, as
// in the layout cases.
struct IconCase
{
    const char* name;
    MsgIcon kind;
    bool hasIcon;
};

class ZavDialogIconTest : public ::testing::TestWithParam<IconCase>
{
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(ZavDialogIconTest, ShowsAnIconForEveryKindButCustom)
{
    TfmZavDialog dialog;
    dialog.setup(QStringLiteral("Aviso"), QStringLiteral("Mensaje"), GetParam().kind, {"Aceptar"});
    const auto* image = dialog.findChild<QLabel*>(QStringLiteral("Image1"));
    // The image label exists even for MsgIcon::None, where only its pixmap is null.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(!image->pixmap().isNull(), GetParam().hasIcon);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZavDialogIconTest,
                         ::testing::Values(IconCase{"Warning", MsgIcon::Warning, true},
                                           IconCase{"Error", MsgIcon::Error, true},
                                           IconCase{"Information", MsgIcon::Information, true},
                                           IconCase{"Question", MsgIcon::Question, true},
                                           IconCase{"Custom", MsgIcon::None, false}),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

TEST(ShowMultiButtonDialog, ScriptedResponderAnswersAndRecordsTheMessage)
{
    test::ScriptedDialogs dialogs;
    // The answer is queued before the call, which then returns it at once without a modal loop to
    // drive.
    dialogs.reply(2);
    const int result = ShowMultiButtonDialog(QStringLiteral("Listado"), QStringLiteral("Orden del listado"),
                                             MsgIcon::Information, {"Por Cuenta", "Por Nombre"});
    EXPECT_EQ(result, 2);
    // Exactly one request is required before front() is read, as front() needs a list that is not
    // empty.
    ASSERT_EQ(dialogs.requests().size(), 1);
    const DialogRequest& r = dialogs.requests().front();
    EXPECT_EQ(r.kind, DialogRequest::MultiButton);
    EXPECT_EQ(r.caption, QStringLiteral("Listado"));
    EXPECT_EQ(r.text, QStringLiteral("Orden del listado"));
    EXPECT_EQ(r.icon, MsgIcon::Information);
    // Two captions were passed but six are recorded: the list is filled up with empty strings to
    // the dialog's six positions.
    EXPECT_EQ(r.captions, (QStringList{"Por Cuenta", "Por Nombre", "", "", "", ""}));
}

} // namespace

}  // namespace tfm_zav_dialog_test
