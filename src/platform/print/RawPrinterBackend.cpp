/*
 * Chooses the backend on each call: an installed override first, then the spool folder named in
 * the environment, then CUPS. The two built-in backends are created on first use and kept in
 * globals for later calls.
 */
#include "platform/print/RawPrinterBackend.h"

#include "platform/print/CupsRawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"

namespace zav::print {

namespace {
RawPrinterBackend* g_override = nullptr;
std::unique_ptr<CupsRawPrinterBackend> g_cups;
std::unique_ptr<SpoolRawPrinterBackend> g_spool;
} // namespace

RawPrinterBackend::~RawPrinterBackend() = default;

RawPrinterBackend& RawPrinterBackend::current()
{
    if (g_override)
        return *g_override;
    // Read each time: a test may point the variable at a fresh folder.
    const QString spoolDir = qEnvironmentVariable("ZAVRINO_SPOOL_DIR");
    if (!spoolDir.isEmpty()) {
        // A changed folder replaces the backend, which ends the life of references obtained for
        // the former one.
        if (!g_spool || g_spool->folder() != spoolDir)
            g_spool = std::make_unique<SpoolRawPrinterBackend>(spoolDir);
        return *g_spool;
    }
    if (!g_cups)
        g_cups = std::make_unique<CupsRawPrinterBackend>();
    return *g_cups;
}

void RawPrinterBackend::setOverride(RawPrinterBackend* backend)
{
    g_override = backend;
}

} // namespace zav::print
