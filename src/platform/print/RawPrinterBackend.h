#pragma once
// Where raw text documents go: the print service (CUPS) on a real machine, or
// a spool folder whose files hold each document's exact bytes (tests, and
// machines without printers). ZAVRINO_SPOOL_DIR names the spool folder and
// selects it; without it the print service is used. Tests may install their
// own backend with setOverride.
//
// A printer name given here is only ever a name: it selects a printer the
// backend knows and never becomes part of a command or a path.
#include "platform/print/PrintError.h"

#include <QStringList>
#include <memory>

namespace zav::print {

class RawPrintJob;

class RawPrinterBackend
{
public:
    virtual ~RawPrinterBackend();
    RawPrinterBackend(const RawPrinterBackend&) = delete;
    RawPrinterBackend& operator=(const RawPrinterBackend&) = delete;

    // The printers a raw document can be sent to.
    virtual PrintError printerNames(QStringList& names) = 0;
    // Fails when the printer is unknown or cannot take documents now.
    virtual PrintError checkPrinter(const QString& printer) = 0;
    // Starts a raw document with that title; job is set only on success.
    virtual PrintError openDocument(const QString& printer, const QString& title,
                                    std::unique_ptr<RawPrintJob>& job) = 0;

    // The backend in force: the override, else the spool folder named by
    // ZAVRINO_SPOOL_DIR, else the print service.
    static RawPrinterBackend& current();
    // nullptr goes back to the configured backend. The caller keeps ownership
    // and must clear the override before destroying it.
    static void setOverride(RawPrinterBackend* backend);

protected:
    RawPrinterBackend() = default;
};

} // namespace zav::print
