#include "platform/print/SpoolRawPrintJob.h"

#include "platform/print/SpoolRawPrinterBackend.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace zav::print {

SpoolRawPrintJob::SpoolRawPrintJob(const QString& folder, const QString& printer)
    : m_folder(folder), m_printer(printer), m_file(QDir(folder).filePath(QStringLiteral("job-XXXXXX.part")))
{
    // An abandoned document leaves nothing behind.
    m_file.setAutoRemove(true);
}

SpoolRawPrintJob::~SpoolRawPrintJob() = default;

PrintError SpoolRawPrintJob::open()
{
    if (!m_file.open())
        return fail(errno ? errno : EIO, m_file.errorString());
    return PrintError::none();
}

PrintError SpoolRawPrintJob::fail(int code, const QString& text)
{
    m_dead = true;
    return PrintError::make(code, text);
}

PrintError SpoolRawPrintJob::write(const QByteArray& bytes)
{
    if (m_dead || !m_file.isOpen())
        return PrintError::make(EBADF, QStringLiteral("El documento de la cola ya no está abierto"));
    if (m_file.write(bytes) != bytes.size())
        return fail(EIO, m_file.errorString());
    return PrintError::none();
}

PrintError SpoolRawPrintJob::finish()
{
    if (m_dead || !m_file.isOpen())
        return PrintError::make(EBADF, QStringLiteral("El documento de la cola ya no está abierto"));
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        return fail(EIO, m_file.errorString());
    // The number is taken at the end, so the files come in the order the
    // documents were finished; rename never replaces an existing file, so
    // two processes spooling at once step past each other's numbers.
    int number = 1;
    for (const QString& path : SpoolRawPrinterBackend::jobFiles(m_folder)) {
        const QString name = QFileInfo(path).fileName();
        number = std::max(number, name.left(name.indexOf(u'-')).toInt() + 1);
    }
    for (int attempt = 0; attempt < 1000; ++attempt, ++number) {
        const QString target = QDir(m_folder).filePath(SpoolRawPrinterBackend::jobFileName(number, m_printer));
        if (QFileInfo::exists(target))
            continue;
        if (m_file.rename(target)) {
            // The file now has its final name: it must outlive this object.
            m_file.setAutoRemove(false);
            m_file.close();
            m_finishedPath = target;
            m_dead = true; // finished: nothing more may be written
            return PrintError::none();
        }
        if (!QFileInfo::exists(target))
            return fail(EIO, m_file.errorString());
    }
    return fail(EEXIST, QStringLiteral("No hay un nombre libre en la carpeta de la cola: ") + m_folder);
}

} // namespace zav::print
