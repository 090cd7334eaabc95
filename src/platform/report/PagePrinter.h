#pragma once
// Prints the pages of a rendered report on a printer. The pages are printed
// as they were rendered: nothing runs again.
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

namespace zav::report {

class PageList;

// The graphic printers this machine offers.
struct InstalledPrinters
{
    QStringList names;
    QString defaultName; // empty when none is the default
};

class PagePrinter
{
public:
    // Pages first..last, from 1 (0 for last: to the end). Copies and the
    // printer itself are the QPrinter's. False when the printer cannot start.
    static bool print(const PageList& pages, QPrinter& printer, int firstPage = 1, int lastPage = 0);

    // The system's printers; tests pin a list of their own (nullopt gives
    // the system's back).
    static InstalledPrinters installedPrinters();
    static void pinInstalledPrinters(std::optional<InstalledPrinters> printers);

    // What the user is told when the machine has no printer: where the
    // preview in front of them makes a PDF instead (its save button's
    // caption).
    static QString noPrinterMessage(const QString& saveCaption);
};

} // namespace zav::report
