#pragma once
// Qt's own texts (standard buttons, file and input dialogs) in Spanish, so
// every window speaks one language. The system's own texts are not
// translated: they are written in Spanish already.

class QCoreApplication;

namespace zav::ui {

// Installs Qt's Spanish translation on the application; false when the
// translation files are not installed (Qt's texts then stay in English).
bool installQtSpanish(QCoreApplication& app);

} // namespace zav::ui
