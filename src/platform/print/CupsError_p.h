#pragma once
// The error CUPS recorded for the last call on this thread, or the caller's
// own when the call failed without recording one (a dropped connection).
#include "platform/print/PrintError.h"

#include <cups/cups.h>

namespace zav::print {

inline PrintError lastCupsError(int fallbackCode, const QString& fallbackText)
{
    const ipp_status_t status = cupsLastError();
    const char* text = cupsLastErrorString();
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return PrintError::make(int(status), text && *text ? QString::fromUtf8(text) : fallbackText);
    return PrintError::make(fallbackCode, fallbackText);
}

} // namespace zav::print
