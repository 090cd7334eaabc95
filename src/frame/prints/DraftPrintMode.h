#pragma once
// The draft look of a graphic report, for dot-matrix printers: frames off,
// every text in the printer's own draft font, the shapes marked with tag 1
// left out. What is switched off is kept in the components' hint texts, so
// the report goes back to its graphic look exactly, however many times it is
// switched.

namespace zav::report {
class Report;
}

namespace zav {

// draft: the draft look (true) or the graphic look (false); condensed picks
// "Draft 17cpi" over "Draft 12cpi".
void ApplyDraftPrintMode(report::Report& report, bool draft, bool condensed);

// The look the preview being built asks for: its text-mode switch and its
// "Letra Condensada" choice. Without a preview the report is left graphic.
void ApplyDraftPrintMode(report::Report& report);

} // namespace zav
