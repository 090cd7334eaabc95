// The dialogs service without a screen: nobody can answer, so every request
// is answered at once as a closed box, and a headless run never blocks.
#include "platform/dialogs/Dialogs.h"

#include <gtest/gtest.h>

namespace dialogs_service_test {

using namespace zav;

TEST(DialogsService, UnattendedRequestsAnswerAsAClosedBox)
{
    ASSERT_EQ(Dialogs::responder(), nullptr);
    const struct
    {
        MsgButtons buttons;
        int answer;
    } cases[] = {{Ok, Ok}, {Yes | No, No}, {Yes | No | Cancel, Cancel}, {Retry | Cancel, Cancel}};
    for (const auto& c : cases)
        EXPECT_EQ(Dialogs::message(MsgIcon::Warning, QStringLiteral("Registro Ocupado Por Otro Usuario"), c.buttons),
                  c.answer);
    EXPECT_FALSE(Dialogs::confirm(QStringLiteral("¿Borrar?")));
    EXPECT_EQ(
        Dialogs::multiButton(QStringLiteral("Error"), QStringLiteral("m"), MsgIcon::Error, {QStringLiteral("Aceptar")}),
        0);
    QString value = QStringLiteral("antes");
    EXPECT_FALSE(Dialogs::askText(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(value, QStringLiteral("antes"));
    EXPECT_TRUE(Dialogs::openFileName(QStringLiteral("Abrir")).isEmpty());
}

}  // namespace dialogs_service_test
