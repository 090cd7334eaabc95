#pragma once
// A raw job being streamed to CUPS on a connection of its own, so listing
// printers meanwhile cannot disturb the request in progress.
#include "platform/print/RawPrintJob.h"

#include <QByteArray>

typedef struct _http_s http_t;

namespace zav::print {

class CupsRawPrintJob : public RawPrintJob
{
public:
    // Takes over the connection, on which the document is already started.
    CupsRawPrintJob(http_t* http, const QByteArray& printer, int jobId);
    ~CupsRawPrintJob() override;

    PrintError write(const QByteArray& bytes) override;
    PrintError finish() override;

    // Cancels a job that will not be completed.
    static void cancel(const QByteArray& printer, int jobId);

private:
    PrintError fail(const PrintError& error);
    void close();

    http_t* m_http = nullptr;
    QByteArray m_printer;
    int m_jobId = 0;
    bool m_finished = false;
};

} // namespace zav::print
