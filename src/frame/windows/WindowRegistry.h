#pragma once
// Window classes by exact class name. The main window's commands, the window
// routines (OpenMdiChild and its companions) and any window that opens
// another ask for a class by the name the menu gives it; each subsystem
// registers the windows it builds when the program starts. A command whose
// class is not registered yet stays disabled.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zav {

// Creates a window of the class with the given owner (the main window for
// module windows). The window is not shown: the caller decides how.
using WindowFactory = std::function<QWidget*(QWidget* owner)>;

// A later registration of the same name replaces the earlier one.
void RegisterWindowClass(const QString& className, WindowFactory factory);

// Registers the window class T, made on its owner. A window that sets itself
// up in Create() is not handed out when that fails: its tables would not
// open, and the user was already told why.
template <class T> void RegisterForm(const QString& className)
{
    RegisterWindowClass(className, [](QWidget* owner) -> QWidget* {
        auto* form = new T(owner);
        if constexpr (requires { form->Create(); }) {
            if (!form->Create()) {
                delete form;
                return nullptr;
            }
        }
        return form;
    });
}
void UnregisterWindowClass(const QString& className);
bool IsWindowClassRegistered(const QString& className);

// nullptr when the class is not registered or its factory made nothing. The
// window made carries its class name (WindowClassName), which is what the
// window routines compare, exactly and case-sensitively.
QWidget* CreateWindowOfClass(const QString& className, QWidget* owner);
QString WindowClassName(const QObject* window);
void SetWindowClassName(QObject* window, const QString& className);

// Tells listeners (the main window's actions) that a class came or went.
class WindowRegistry : public QObject
{
    Q_OBJECT
public:
    static WindowRegistry* instance();

Q_SIGNALS:
    void classRegistered(const QString& className);
    void classUnregistered(const QString& className);

private:
    WindowRegistry() = default;
};

} // namespace zav
