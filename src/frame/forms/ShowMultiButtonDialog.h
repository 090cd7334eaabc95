#pragma once
#include <QStringList>

namespace zav {

enum class MsgIcon;

// Asks the user to choose between the buttons captioned by the first six
// entries of captions (an empty entry leaves that position without a button).
// Returns the position 1..6 of the button pressed, or 0 when the window was
// closed without a choice. kind picks the icon; MsgIcon::None shows none.
int ShowMultiButtonDialog(const QString& caption, const QString& message, MsgIcon kind, const QStringList& captions);

// Makes the frame's own windows the interactive face of the dialogs service.
// Called once at start-up; until then the service falls back to a plain
// message box.
void registerFrameDialogs();

} // namespace zav
