/*
 * Presents a folder as a print service. Printer names are read anew from the list file on each
 * query, and openDocument() checks the name against them before it creates the folder and a job
 * that writes into it. The static helpers fix the file naming: jobFileName() builds names and
 * jobFiles() finds and orders them. SpoolRawPrintJob::finish() relies on both to pick the next
 * number, so the two must agree on the format.
 */
#include "platform/print/SpoolRawPrinterBackend.h"

#include "platform/print/SpoolRawPrintJob.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>

namespace zav::print {

SpoolRawPrinterBackend::SpoolRawPrinterBackend(const QString& folder) : m_folder(folder) {}

PrintError SpoolRawPrinterBackend::printerNames(QStringList& names)
{
    names.clear();
    QFile list(QDir(m_folder).filePath(QString::fromLatin1(kPrinterListFile)));
    // A missing list is no error, but one that exists and cannot be opened is reported instead of
    // being replaced by the default printer.
    if (list.exists()) {
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return PrintError::make(EIO, list.errorString());
        const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n');
        for (const QString& line : lines) {
            const QString name = line.trimmed();
            if (!name.isEmpty())
                names << name;
        }
    }
    if (names.isEmpty())
        names << QString::fromLatin1(kDefaultPrinter);
    return PrintError::none();
}

PrintError SpoolRawPrinterBackend::checkPrinter(const QString& printer)
{
    QStringList names;
    const PrintError listed = printerNames(names);
    if (listed.failed())
        return listed;
    if (!names.contains(printer))
        return PrintError::make(ENOENT, QStringLiteral("La impresora no existe en la cola: ") + printer);
    return PrintError::none();
}

PrintError SpoolRawPrinterBackend::openDocument(const QString& printer, const QString& title,
                                                std::unique_ptr<RawPrintJob>& job)
{
    Q_UNUSED(title); // the file holds the printer's bytes only
    const PrintError known = checkPrinter(printer);
    if (known.failed())
        return known;
    if (!QDir().mkpath(m_folder))
        return PrintError::make(EACCES, QStringLiteral("No se puede crear la carpeta de la cola: ") + m_folder);
    auto spool = std::make_unique<SpoolRawPrintJob>(m_folder, printer);
    const PrintError opened = spool->open();
    if (opened.failed())
        return opened;
    job = std::move(spool);
    return PrintError::none();
}

QStringList SpoolRawPrinterBackend::jobFiles(const QString& folder)
{
    // Leaves out .prn files without a number in front; six digits is a minimum, so 1000000 still
    // matches.
    static const QRegularExpression pattern(QStringLiteral("^\\d{6,}-.*\\.prn$"));
    const QDir dir(folder);
    QStringList found;
    for (const QString& name : dir.entryList({QStringLiteral("*.prn")}, QDir::Files, QDir::Name))
        if (pattern.match(name).hasMatch())
            found << dir.filePath(name);
    // Numbers may outgrow six digits; order by the number, not the text.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        const auto number = [](const QString& path) {
            const QString name = QFileInfo(path).fileName();
            return name.left(name.indexOf(u'-')).toLongLong();
        };
        return number(a) < number(b);
    });
    return found;
}

QString SpoolRawPrinterBackend::jobFileName(int number, const QString& printer)
{
    // Number 7 for "Caja 1" gives "000007-Caja%201.prn". The printer must be filled in last, since
    // a further arg() could take its percent codes for place markers.
    return QStringLiteral("%1-%2.prn")
        .arg(number, 6, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(printer)));
}

} // namespace zav::print
