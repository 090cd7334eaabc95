#include "platform/ui/FocusLeaving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPointer>

#include <optional>
#include <utility>

namespace zav::ui {

namespace {

const char* const kCancelProperty = "zavCancelsEdit";

// The editor left for its window's frame by a mouse press, until the press
// itself says what it was for.
QPointer<QWidget> gLeftForTheFrame;
// What the editor is told while the press is settled for it.
std::optional<FocusLeaving> gSettling;

void settle(QWidget* pressed)
{
    const QPointer<QWidget> editor = std::exchange(gLeftForTheFrame, nullptr);
    // (The frame may have handed the keyboard back to the editor by now;
    // the command acts all the same.)
    if (!editor)
        return;
    // The frame itself (its title bar, its buttons, its border): the typing
    // stays as it is, as it does under another window.
    if (qobject_cast<QMdiSubWindow*>(pressed))
        return;
    // A command of the window: a cancel gives the typing up unchecked; any
    // other reads what was typed, as when the keyboard moves on to it.
    gSettling = isCancelCommand(pressed) ? FocusLeaving::ToACancel : FocusLeaving::WithinTheWindow;
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(editor, &out);
    gSettling.reset();
}

// Sees a mouse press at the control it was made on, after Qt gave the
// keyboard according to the focus policies and before the control acts.
class PressWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && gLeftForTheFrame && watched->isWidgetType())
            settle(static_cast<QWidget*>(watched));
        return false;
    }
};

void watchPresses()
{
    static QPointer<PressWatch> watch;
    QCoreApplication* app = QCoreApplication::instance();
    if (watch || !app)
        return;
    watch = new PressWatch(app);
    app->installEventFilter(watch);
}

} // namespace

bool isCancelCommand(const QObject* command)
{
    if (!command)
        return false;
    if (command->property(kCancelProperty).toBool())
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(command);
    if (!button)
        return false;
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    return caption.trimmed().compare(QLatin1String("Cancelar"), Qt::CaseInsensitive) == 0;
}

void markAsCancelCommand(QObject* command)
{
    command->setProperty(kCancelProperty, true);
}

namespace {
int gLookUpsUnderway = 0;
} // namespace

bool isLookUpCommand(const QObject* command)
{
    if (LookUpUnderway::now())
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(command);
    return button && button->text().trimmed() == QLatin1String("...");
}

LookUpUnderway::LookUpUnderway()
{
    ++gLookUpsUnderway;
}

LookUpUnderway::~LookUpUnderway()
{
    --gLookUpsUnderway;
}

bool LookUpUnderway::now()
{
    return gLookUpsUnderway > 0;
}

FocusLeaving focusLeaving(QWidget* editor, const QFocusEvent* event)
{
    if (gSettling)
        return *gSettling;
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return FocusLeaving::ToAnotherWindow;
    QWidget* next = QApplication::focusWidget();
    if (isCancelCommand(next))
        return FocusLeaving::ToACancel;
    // A press on a control that takes no keyboard (a tool bar's command)
    // gives it to the window's frame, as does a press on the frame itself:
    // until the press reaches what it was made on, the typing waits.
    if (event->reason() == Qt::MouseFocusReason && qobject_cast<QMdiSubWindow*>(next) && next->isAncestorOf(editor)) {
        gLeftForTheFrame = editor;
        watchPresses();
        return FocusLeaving::ToAnotherWindow;
    }
    return FocusLeaving::WithinTheWindow;
}

} // namespace zav::ui
