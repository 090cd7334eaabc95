#pragma once
// Raw printing through the CUPS print service: the destinations are its
// printers, and a document is a job of format "application/vnd.cups-raw", so
// the bytes reach the printer untouched by any filter.
#include "platform/print/RawPrinterBackend.h"

namespace zav::print {

class CupsRawPrinterBackend : public RawPrinterBackend
{
public:
    PrintError printerNames(QStringList& names) override;
    PrintError checkPrinter(const QString& printer) override;
    PrintError openDocument(const QString& printer, const QString& title, std::unique_ptr<RawPrintJob>& job) override;
};

} // namespace zav::print
