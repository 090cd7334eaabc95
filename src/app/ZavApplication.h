#pragma once
// The application object: every event passes through notify, so an error
// that escaped its handler is caught here, logged with where it came from
// and shown to the user, and the program keeps running.
#include <QApplication>

namespace zav {

class ZavApplication : public QApplication
{
    Q_OBJECT
public:
    ZavApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zav
