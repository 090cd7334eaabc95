/*
 * Lists and checks printers over the default CUPS connection, and opens each document on a new
 * connection. Opening has a fixed order: check the printer, connect, create the job, start the raw
 * document, then pass the connection and job number to a CupsRawPrintJob. Until that hand-over
 * this code owns the connection, so a failing step must close it, and the caller's job pointer is
 * set only at the end.
 */
#include "platform/print/CupsRawPrinterBackend.h"

#include "platform/print/CupsRawPrintJob.h"

#include "platform/print/CupsError_p.h"

#include <cups/cups.h>

#include <cerrno>

namespace zav::print {

PrintError CupsRawPrinterBackend::printerNames(QStringList& names)
{
    names.clear();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // A count of zero is an error only when CUPS also recorded one; a service without printers
    // gives an empty list and success.
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return lastCupsError(int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE),
                             QStringLiteral("No se pudo consultar el servicio de impresión"));
    for (int i = 0; i < count; ++i) {
        // A printer's instances are separate destinations of the same name;
        // a raw job goes to the printer, so each printer is listed once.
        const QString name = QString::fromUtf8(dests[i].name);
        if (!names.contains(name))
            names << name;
    }
    cupsFreeDests(count, dests);
    return PrintError::none();
}

PrintError CupsRawPrinterBackend::checkPrinter(const QString& printer)
{
    const QString notFound = QStringLiteral("La impresora no existe: ") + printer;
    // An empty name would make the service answer with the default printer.
    if (printer.isEmpty())
        return PrintError::make(int(IPP_STATUS_ERROR_NOT_FOUND), notFound);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest)
        return lastCupsError(int(IPP_STATUS_ERROR_NOT_FOUND), notFound);
    cupsFreeDests(1, dest);
    return PrintError::none();
}

PrintError CupsRawPrinterBackend::openDocument(const QString& printer, const QString& title,
                                               std::unique_ptr<RawPrintJob>& job)
{
    const PrintError known = checkPrinter(printer);
    if (known.failed())
        return known;
    // The connection is a blocking one, and the attempt gives up after 30000 milliseconds.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return lastCupsError(errno ? errno : ECONNREFUSED,
                             QStringLiteral("No se pudo conectar con el servicio de impresión"));
    const QByteArray name = printer.toUtf8();
    const QByteArray docName = title.toUtf8();
    const int jobId = cupsCreateJob(http, name.constData(), docName.constData(), 0, nullptr);
    if (jobId == 0) {
        // Read before httpClose(), so that closing cannot disturb the error recorded for this
        // thread.
        const PrintError error = lastCupsError(int(IPP_STATUS_ERROR_INTERNAL),
                                               QStringLiteral("El servicio de impresión no creó el trabajo"));
        httpClose(http);
        return error;
    }
    // The final 1 marks this as the job's last document, so the service does not wait for more.
    const http_status_t started =
        cupsStartDocument(http, name.constData(), jobId, docName.constData(), CUPS_FORMAT_RAW, 1);
    if (started != HTTP_STATUS_CONTINUE) {
        const PrintError error = lastCupsError(int(started), QString::fromUtf8(httpStatus(started)));
        httpClose(http);
        // The service already holds the job by now, so closing the connection alone would not
        // withdraw it.
        CupsRawPrintJob::cancel(name, jobId);
        return error;
    }
    job = std::make_unique<CupsRawPrintJob>(http, name, jobId);
    return PrintError::none();
}

} // namespace zav::print
