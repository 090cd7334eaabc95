#pragma once
// Checks of the edit boxes of a report's selection window.
#include <QString>

class QLineEdit;

namespace zav {

// A from/to pair of edits: both blank (after trimming) -> ranged false,
// true; both filled -> ranged true, true. Only one filled: "Debe Seleccionar
// " + what + " Final" (or " Inicial") is shown and the result is false,
// ranged untouched.
bool CheckRangeEdits(const QLineEdit& from, const QLineEdit& to, const QString& what, bool& ranged);

} // namespace zav
