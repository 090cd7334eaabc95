#pragma once
// Registers the frame's own windows that only the main menu opens ("Configurar
// Impresora"). Called once at start-up with the other subsystems'
// registrations.
namespace zav {

void RegisterMenuWindows();

} // namespace zav
