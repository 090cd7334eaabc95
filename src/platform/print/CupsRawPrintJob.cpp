/*
 * Streams one document over a CUPS connection that this object owns, with a null m_http meaning
 * that it is closed. write() sends the bytes in pieces and finish() ends the request; if either
 * fails, the connection is closed and the job cancelled, and later calls return EBADF. The
 * destructor cleans up in the same way when a job is left open.
 */
#include "platform/print/CupsRawPrintJob.h"

#include "platform/print/CupsError_p.h"

#include <cups/cups.h>

#include <cerrno>

namespace zav::print {

CupsRawPrintJob::CupsRawPrintJob(http_t* http, const QByteArray& printer, int jobId)
    : m_http(http), m_printer(printer), m_jobId(jobId)
{
}

CupsRawPrintJob::~CupsRawPrintJob()
{
    if (m_http && !m_finished) {
        // Dropping the connection ends the unfinished request; the job the
        // service already holds is then cancelled, so nothing half prints.
        close();
        cancel(m_printer, m_jobId);
    }
    close();
}

void CupsRawPrintJob::cancel(const QByteArray& printer, int jobId)
{
    // Uses the default connection, because the job's own is already closed when a cancel is sent.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), jobId, 0);
}

void CupsRawPrintJob::close()
{
    if (m_http) {
        httpClose(m_http);
        m_http = nullptr;
    }
}

// The caller builds the error before this runs, so the CUPS calls made while cleaning up cannot
// replace the message it was read from.
PrintError CupsRawPrintJob::fail(const PrintError& error)
{
    close();
    cancel(m_printer, m_jobId);
    return error;
}

PrintError CupsRawPrintJob::write(const QByteArray& bytes)
{
    if (!m_http || m_finished)
        return PrintError::make(EBADF, QStringLiteral("El trabajo de impresión ya no está abierto"));
    if (bytes.isEmpty())
        return PrintError::none();
    const http_status_t status = cupsWriteRequestData(m_http, bytes.constData(), size_t(bytes.size()));
    if (status != HTTP_STATUS_CONTINUE)
        return fail(lastCupsError(int(status), QString::fromUtf8(httpStatus(status))));
    return PrintError::none();
}

PrintError CupsRawPrintJob::finish()
{
    if (!m_http || m_finished)
        return PrintError::make(EBADF, QStringLiteral("El trabajo de impresión ya no está abierto"));
    const ipp_status_t status = cupsFinishDocument(m_http, m_printer.constData());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(lastCupsError(int(status), QStringLiteral("El servicio de impresión no aceptó el documento")));
    m_finished = true;
    close();
    return PrintError::none();
}

} // namespace zav::print
