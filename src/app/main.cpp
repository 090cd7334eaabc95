#include <QApplication>
#include <QMainWindow>

// The program's entry point. For now it opens the empty main window; the
// start-up sequence (single instance, log-in, session) is added on top.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavrino"));
    QApplication::setApplicationVersion(QStringLiteral(ZAV_VERSION));
    QMainWindow main;
    main.setObjectName(QStringLiteral("fmMain"));
    main.setWindowTitle(QStringLiteral("ZAVRINO"));
    main.resize(1024, 700);
    main.show();
    return app.exec();
}
