#pragma once
// The character grid of a text report: a page is `lines` lines of `columns`
// characters, as a dot-matrix printer lays out continuous paper.

namespace zav::report {

struct TextPageSetup
{
    int columns = 80;       // 80 at 10 characters per inch, 132 or 136 condensed
    int lines = 66;         // 11 inches at 6 lines per inch
    int leftMargin = 0;     // blanks before every line
    bool condensed = false; // the print layer sends its condensed sequence first
    int copies = 1;

    bool operator==(const TextPageSetup&) const = default;
};

} // namespace zav::report
