#pragma once
// One raw document on its way to a printer: the bytes go to the printer
// exactly as written, with no driver in between. A job that is destroyed
// without a successful finish() is abandoned (the print service cancels it,
// the spool keeps no file), so an interrupted document never prints half.
#include "platform/print/PrintError.h"

class QByteArray;

namespace zav::print {

class RawPrintJob
{
public:
    virtual ~RawPrintJob();
    RawPrintJob(const RawPrintJob&) = delete;
    RawPrintJob& operator=(const RawPrintJob&) = delete;

    virtual PrintError write(const QByteArray& bytes) = 0;
    // Ends the document and hands it to the printer. Once it failed, or after
    // a failed write, the job is dead: further calls fail.
    virtual PrintError finish() = 0;

protected:
    RawPrintJob() = default;
};

} // namespace zav::print
