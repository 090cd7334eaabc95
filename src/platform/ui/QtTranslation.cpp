/*
 * Loads Qt's Spanish qtbase catalogue from Qt's own translations directory.
 */
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zav::ui {

bool installQtSpanish(QCoreApplication& app)
{
    // Must outlive this call: installing a translator does not pass its ownership, so the
    // application is its parent.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace zav::ui
