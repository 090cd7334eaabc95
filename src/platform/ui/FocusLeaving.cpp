#include "platform/ui/FocusLeaving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>

namespace zav::ui {

namespace {

const char* const kCancelProperty = "zavCancelsEdit";

} // namespace

bool isCancelCommand(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button)
        return false;
    if (button->property(kCancelProperty).toBool())
        return true;
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    return caption.trimmed().compare(QLatin1String("Cancelar"), Qt::CaseInsensitive) == 0;
}

void markAsCancelCommand(QWidget* widget)
{
    widget->setProperty(kCancelProperty, true);
}

FocusLeaving focusLeaving(const QFocusEvent* event)
{
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return FocusLeaving::ToAnotherWindow;
    const QWidget* next = QApplication::focusWidget();
    if (isCancelCommand(next))
        return FocusLeaving::ToACancel;
    // A click on a window's frame (its title bar, its close button) gives
    // the keyboard to the frame, not to a control of the window.
    if (qobject_cast<const QMdiSubWindow*>(next))
        return FocusLeaving::ToAnotherWindow;
    return FocusLeaving::WithinTheWindow;
}

} // namespace zav::ui
