#pragma once

namespace zav {

// Registers the windows of receivables, payables and treasury by their
// class names.
void RegisterPartnersWindows();

} // namespace zav
