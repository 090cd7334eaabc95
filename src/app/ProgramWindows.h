#pragma once
// Every subsystem's windows, registered by class name: the program does it
// before its menu asks for them, and the whole-program tests do the same.

namespace zav {

void RegisterProgramWindows();

} // namespace zav
