#pragma once
// Where the keyboard goes when it leaves an editor, as far as what was typed
// there is concerned:
// - to another control of the window: the typed value is given to its field
//   (checked there), as the user moves on;
// - to another window (a message, a list, a menu, the window's own frame):
//   the typing is kept as it is, unwritten, and goes on when the keyboard
//   comes back, so a message about the value never brings itself back;
// - to a command that gives the edit up (a "Cancelar" button): what was
//   typed goes with it, unchecked, so a field's check never stands in the way
//   of cancelling.
// Escape in an editor with typing drops the typing the same way.
class QFocusEvent;
class QWidget;

namespace zav::ui {

enum class FocusLeaving
{
    WithinTheWindow,
    ToAnotherWindow,
    ToACancel,
};

// For a focus-out event of an editor (the widget that takes the keyboard is
// the application's focus widget by then).
FocusLeaving focusLeaving(const QFocusEvent* event);

// A button that gives the edit in progress up: one marked so, or one whose
// caption is "Cancelar" (with or without its shortcut mark).
bool isCancelCommand(const QWidget* widget);
void markAsCancelCommand(QWidget* widget);

} // namespace zav::ui
