#include "platform/dialogs/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace zav;

TEST(Dialogs, ScriptedResponderRecordsMessagesAndAnswersQuestions)
{
    test::ScriptedDialogs dlg;
    Dialogs::error(QStringLiteral("Formato de Fecha errado"));
    dlg.reply(Yes).reply(No);
    EXPECT_TRUE(Dialogs::confirm(QStringLiteral("¿Continuar?")));
    EXPECT_FALSE(Dialogs::confirm(QStringLiteral("¿Otra vez?")));
    dlg.reply(3);
    EXPECT_EQ(Dialogs::multiButton("t", "m", MsgIcon::Question, {"Si", "", "No"}), 3);
    ASSERT_EQ(dlg.requests().size(), 4);
    EXPECT_EQ(dlg.requests()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dlg.shown(QStringLiteral("Formato de Fecha errado")));
    EXPECT_EQ(dlg.requests()[3].captions.size(), 6);
}

TEST(Dialogs, TextPromptKeepsValueWhenCancelled)
{
    test::ScriptedDialogs dlg;
    QString v = QStringLiteral("inicial");
    dlg.replyCancel();
    EXPECT_FALSE(Dialogs::askText("c", "p", v));
    EXPECT_EQ(v, QStringLiteral("inicial"));
    dlg.replyText(QStringLiteral("nuevo"));
    EXPECT_TRUE(Dialogs::askText("c", "p", v));
    EXPECT_EQ(v, QStringLiteral("nuevo"));
}
