#pragma once
// Prints the pages of a rendered report on a printer. The pages are printed
// as they were rendered: nothing runs again.

class QPrinter;

namespace zav::report {

class PageList;

class PagePrinter
{
public:
    // Pages first..last, from 1 (0 for last: to the end). Copies and the
    // printer itself are the QPrinter's. False when the printer cannot start.
    static bool print(const PageList& pages, QPrinter& printer, int firstPage = 1, int lastPage = 0);
};

} // namespace zav::report
