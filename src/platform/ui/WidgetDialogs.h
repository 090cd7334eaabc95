#pragma once

namespace zav::ui {

// Makes Qt's dialogs the interactive face of the dialogs service. Runs by
// itself when the widgets library loads; calling it again is harmless.
void installWidgetDialogs();

} // namespace zav::ui
