#pragma once
// A document of the spool backend. The bytes go to a temporary file in the
// spool folder; finish() flushes it to disk and gives it its numbered name,
// so a reader of the folder only ever sees whole documents.
#include "platform/print/RawPrintJob.h"

#include <QString>
#include <QTemporaryFile>

namespace zav::print {

class SpoolRawPrintJob : public RawPrintJob
{
public:
    // Check open() before use.
    SpoolRawPrintJob(const QString& folder, const QString& printer);
    ~SpoolRawPrintJob() override;

    PrintError open();
    PrintError write(const QByteArray& bytes) override;
    PrintError finish() override;

    // Path of the finished document; empty before a successful finish().
    QString finishedPath() const { return m_finishedPath; }

private:
    PrintError fail(int code, const QString& text);

    QString m_folder;
    QString m_printer;
    QTemporaryFile m_file;
    QString m_finishedPath;
    bool m_dead = false;
};

} // namespace zav::print
