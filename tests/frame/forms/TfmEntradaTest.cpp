// The text entry and the progress window.
#include "frame/forms/TfmEntrada.h"
#include "frame/forms/TfmAvance.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tfm_entrada_test {

using namespace zav;

// Scripted replies are used in the order they were queued: the first AskText gets the padded word,
// the second the cancel. Since value already holds "Recibo" by then, the last comparison shows
// that a refused entry does not overwrite the caller's string.
TEST(AskText, ReturnsTheTypedWordWithoutBlanksAndLeavesValueOnCancel)
{
    test::ScriptedDialogs dialogs;
    dialogs.replyText(QStringLiteral("   Recibo   ")).replyCancel();
    QString value = QStringLiteral("antes");
    EXPECT_TRUE(AskText(QStringLiteral("Nombre Del Reporte"), value));
    EXPECT_EQ(value, QStringLiteral("Recibo"));
    EXPECT_FALSE(AskText(QStringLiteral("Nombre Del Reporte"), value));
    EXPECT_EQ(value, QStringLiteral("Recibo"));
    EXPECT_EQ(dialogs.requests().first().text, QStringLiteral("Nombre Del Reporte"));
}

TEST(TfmEntrada, RefusesPunctuationAndSpecialLettersButTakesUnderscore)
{
    TfmEntrada entry;
    entry.show();
    QTest::keyClicks(entry.InputEdit, QStringLiteral("a/b_c "));
    // The key event is built by hand so that it carries both the key code and the text "ñ". The
    // "d" typed next proves that typing still works, so of "a/b_c ", "ñ" and "d" just the slash
    // and the ñ are lost.
    QKeyEvent enye(QEvent::KeyPress, Qt::Key_Ntilde, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(entry.InputEdit, &enye);
    QTest::keyClicks(entry.InputEdit, QStringLiteral("d"));
    EXPECT_EQ(entry.InputEdit->text(), QStringLiteral("ab_c d"));
}

TEST(TfmEntrada, OkOnBlanksShowsMessageAndKeepsWindow)
{
    test::ScriptedDialogs dialogs;
    TfmEntrada entry;
    entry.show();
    entry.InputEdit->setText(QStringLiteral("   "));
    QTest::mouseClick(entry.Button1, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe digitar el nombre del Reporte")));
    EXPECT_TRUE(entry.isVisible());
}

TEST(TfmAvance, StaysWhereItWasPlaced)
{
    TfmAvance progress;
    progress.setFixedPosition(QPoint(100, 80));
    progress.show();
    // Asks for another place after the window is shown; the fixed position has to win.
    progress.move(300, 300);
    EXPECT_EQ(progress.pos(), QPoint(100, 80));
}

}  // namespace tfm_entrada_test
