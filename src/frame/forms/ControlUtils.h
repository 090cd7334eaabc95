#pragma once
// Checks and shared behaviours of edit boxes.
#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace zav {

namespace data {
class DataSource;
}
namespace ui {
class DBEdit;
}

// A from/to pair of edits: both blank (after trimming) -> ranged false,
// true; both filled -> ranged true, true. Only one filled: "Debe Seleccionar
// " + what + " Final" (or " Inicial") is shown and the result is false,
// ranged untouched.
bool CheckRangeEdits(const QLineEdit& from, const QLineEdit& to, const QString& what, bool& ranged);

// Typed text becomes upper case as it comes, the cursor kept in place: user
// names and passwords were always written in upper case, so every edit that
// takes them must agree or a password would never verify.
void KeepUpperCase(QLineEdit* edit);

// A hidden-text edit of up to 10 characters, upper case as typed.
QLineEdit* NewPasswordEdit(const char* objectName);

// Enter (also the keypad's) in a dialog, as everywhere in the program: on a
// push button it presses it, elsewhere next() walks to the next field. True
// when the key was such an Enter and has been handled.
//
//     if (HandleDialogEnter(this, event, [this] { focusNextChild(); }))
//         return;
bool HandleDialogEnter(QWidget* dialog, QKeyEvent* event, const std::function<void()>& next);

// A header edit of a code bound to its field, in capitals as typed (codes
// are stored in capitals).
ui::DBEdit* NewCodeEdit(data::DataSource* source, const QString& field, const QString& objectName, QWidget* parent);
// A bound edit that only shows its field (a name beside its code): read-only
// and passed over by Enter.
void ShowOnly(ui::DBEdit* edit);
// The "..." button beside a code that opens its look-up, with its hint;
// clicked, never reached by Enter.
QToolButton* NewLookupButton(QWidget* parent, const QString& objectName, const QString& hint);
// A code edit and its look-up button side by side, as one row of a form.
QWidget* EditWithButton(QLineEdit* edit, QToolButton* button);
// A dialog's buttons in a row on its right.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
// The same, none of the buttons the default: Enter
// walks the fields and presses a button only when the button has the
// keyboard.
QHBoxLayout* WalkedButtonRow(std::initializer_list<QPushButton*> buttons);

// Runs a window's opening steps (its tables opened with OpenTableOrAbort,
// its lists filled); true when all ran. A table that would not open has said
// so; any other engine error shows "Error abriendo las tablas" and its text.
bool OpenedForWindow(const std::function<void()>& open);

} // namespace zav
