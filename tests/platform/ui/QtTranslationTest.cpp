// Qt's standard buttons and dialogs speak Spanish once the translation is
// installed: a delete confirmation asks "Sí"/"No", not "Yes"/"No".
#include "platform/ui/QtTranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace qt_translation_test {

using namespace zav;

TEST(QtTranslation, StandardButtonsSpeakSpanish)
{
    // The translator installed goes when the test ends, so other tests keep
    // Qt's default texts.
    const QList<QTranslator*> before = qApp->findChildren<QTranslator*>();
    ASSERT_TRUE(ui::installQtSpanish(*qApp)) << "qtbase_es no instalado (paquete qt6-translations-l10n)";
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {{QDialogButtonBox::Yes, "Sí"}, {QDialogButtonBox::No, "No"}, {QDialogButtonBox::Cancel, "Cancelar"}};
    for (const auto& c : cases)
        EXPECT_EQ(box.button(c.button)->text().remove(QLatin1Char('&')), QString::fromUtf8(c.text));
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        if (!before.contains(t)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
}

}  // namespace qt_translation_test
