#pragma once
// Where the keyboard goes when it leaves an editor, as far as what was typed
// there is concerned:
// - to another control of the window: the typed value is given to its field
//   (checked there), as the user moves on;
// - to another window (a message, a list, a menu) or the window's own frame:
//   the typing is kept as it is, unwritten, and goes on when the keyboard
//   comes back, so a message about the value never brings itself back;
// - to the frame by a press on a command that takes no keyboard (a tool
//   bar's button): as to another control, or as to a cancel when the command
//   is one, once the press reaches the command and before it acts;
// - to a command that gives the edit up (a "Cancelar" button): what was
//   typed goes with it, unchecked, so a field's check never stands in the way
//   of cancelling.
// Escape in an editor with typing drops the typing the same way.
class QFocusEvent;
class QObject;
class QWidget;

namespace zav::ui {

enum class FocusLeaving
{
    WithinTheWindow,
    ToAnotherWindow,
    ToACancel,
};

// For a focus-out event of editor (the widget that takes the keyboard is
// the application's focus widget by then). The editor may get a second
// focus-out later, when a press that took the keyboard to the frame turns
// out to be a command's.
FocusLeaving focusLeaving(QWidget* editor, const QFocusEvent* event);

// A command that gives the edit in progress up: a button or an action marked
// so, or a button whose caption is "Cancelar" (with or without its shortcut
// mark).
bool isCancelCommand(const QObject* command);
void markAsCancelCommand(QObject* command);

// A look-up puts its pick in place of what is being typed, so what is typed
// is not checked before it opens: a field's "..." button, or whatever runs
// while a LookUpUnderway lives (the F4 of a field).
bool isLookUpCommand(const QObject* command);
class LookUpUnderway
{
public:
    LookUpUnderway();
    ~LookUpUnderway();
    LookUpUnderway(const LookUpUnderway&) = delete;
    LookUpUnderway& operator=(const LookUpUnderway&) = delete;
    static bool now();
};

} // namespace zav::ui
