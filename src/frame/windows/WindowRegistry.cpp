/*
 * Maps class names to factories, builds windows from them and marks each window built with the
 * name it was asked for. The map and the signalling object are created on first use, so a class
 * can be registered at whatever point of the start-up.
 */
#include "frame/windows/WindowRegistry.h"

#include <QHash>
#include <QVariant>
#include <QWidget>

namespace zav {

namespace {

constexpr const char* kClassProperty = "zavWindowClass";

QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> map;
    return map;
}

} // namespace

// Allocated once and not deleted, so it stays valid while other static objects are torn down.
WindowRegistry* WindowRegistry::instance()
{
    static WindowRegistry* registry = new WindowRegistry;
    return registry;
}

void RegisterWindowClass(const QString& className, WindowFactory factory)
{
    if (className.isEmpty() || !factory)
        return;
    // Stored before the signal goes out, so a listener that asks for the class at once finds it.
    factories().insert(className, std::move(factory));
    Q_EMIT WindowRegistry::instance()->classRegistered(className);
}

void UnregisterWindowClass(const QString& className)
{
    if (factories().remove(className) > 0)
        Q_EMIT WindowRegistry::instance()->classUnregistered(className);
}

bool IsWindowClassRegistered(const QString& className)
{
    return factories().contains(className);
}

QWidget* CreateWindowOfClass(const QString& className, QWidget* owner)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    // Copied: the factory may register further classes while it runs.
    const WindowFactory factory = it.value();
    QWidget* window = factory(owner);
    // The requested name is stamped on after the factory returns, so it replaces one the window
    // gave itself while being built.
    if (window)
        SetWindowClassName(window, className);
    return window;
}

QString WindowClassName(const QObject* window)
{
    if (!window)
        return {};
    const QVariant name = window->property(kClassProperty);
    if (name.isValid())
        return name.toString();
    // Windows made without the registry (the preview, tests) answer with
    // their own class name, without the namespace.
    QString own = QString::fromLatin1(window->metaObject()->className());
    // For example "zav::TfmSplash" has its last separator at 3 and yields "TfmSplash".
    const qsizetype sep = own.lastIndexOf(QLatin1String("::"));
    return sep >= 0 ? own.mid(sep + 2) : own;
}

void SetWindowClassName(QObject* window, const QString& className)
{
    if (window)
        window->setProperty(kClassProperty, className);
}

} // namespace zav
