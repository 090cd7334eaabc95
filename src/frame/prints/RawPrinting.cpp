#include "frame/prints/RawPrinting.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/print/RawPrintJob.h"
#include "platform/print/RawPrinterBackend.h"

#include <memory>

namespace zav {

using print::PrintError;
using print::RawPrinterBackend;
using print::RawPrintJob;

namespace {

// The process-wide raw handle.
struct RawDocument
{
    std::unique_ptr<RawPrintJob> job;
    QString printer;
};
RawDocument g_document;

void showPrintError(const QString& text, const PrintError& error)
{
    Dialogs::message(MsgIcon::Error, text, Ok, QStringLiteral("Error ") + QString::number(error.code));
}

// A document whose bytes did not all arrive is of no use to anyone: it is
// dropped (the job cancelled) rather than printed with a gap.
void dropDocument()
{
    g_document.job.reset();
    g_document.printer.clear();
}

} // namespace

QByteArray TextPrinterResetSequence()
{
    static const char bytes[] = {0x12, 0x1B, 0x50, 0x1B, 0x2D, 0x00, 0x1B, 0x48, 0x1B, 0x46};
    return QByteArray(bytes, sizeof bytes);
}

bool OpenRawPrinter(const QString& printerName)
{
    // No name means no printer at all (the text-print dialog had none to
    // offer): the user is told where printers come from rather than shown
    // the failure of opening a printer without a name.
    if (printerName.trimmed().isEmpty()) {
        Dialogs::warning(QStringLiteral("No hay ninguna impresora configurada para la impresión en modo texto.\n"
                                        "Instale una impresora en el sistema y elija su tipo (Epson o HP) en "
                                        "\"Configurar Impresora\"."));
        return false;
    }
    const PrintError error = RawPrinterBackend::current().checkPrinter(printerName);
    if (error.failed()) {
        showPrintError(QStringLiteral("Error al iniciar la impresora : ") + printerName, error);
        return false;
    }
    return true;
}

bool BeginRawDocument(const QString& printerName, const QString& documentName)
{
    // A document left open by a caller that never ended it would otherwise
    // hold the handle for good; it is incomplete, so it is not printed.
    dropDocument();
    if (!OpenRawPrinter(printerName))
        return false;
    std::unique_ptr<RawPrintJob> job;
    const PrintError error = RawPrinterBackend::current().openDocument(printerName, documentName, job);
    if (error.failed() || !job) {
        showPrintError(QStringLiteral("Error al iniciar la impresora : ") + printerName + u'\n' + error.text, error);
        return false;
    }
    g_document.job = std::move(job);
    g_document.printer = printerName;
    return ResetTextPrinter();
}

bool WriteRaw(const QByteArray& bytes)
{
    if (!g_document.job)
        return false;
    const PrintError error = g_document.job->write(bytes);
    if (error.failed()) {
        const QString printer = g_document.printer;
        dropDocument();
        showPrintError(QStringLiteral("Error al enviar el texto a la impresora : ") + printer + u'\n' + error.text,
                       error);
        return false;
    }
    return true;
}

bool ResetTextPrinter()
{
    return WriteRaw(TextPrinterResetSequence());
}

bool EndRawDocument()
{
    if (!ResetTextPrinter())
        return false;
    std::unique_ptr<RawPrintJob> job = std::move(g_document.job);
    const QString printer = g_document.printer;
    dropDocument();
    const PrintError error = job->finish();
    if (error.failed()) {
        showPrintError(QStringLiteral("Error al terminar la impresión en : ") + printer + u'\n' + error.text, error);
        return false;
    }
    return true;
}

bool RawDocumentOpen()
{
    return bool(g_document.job);
}

QStringList GetPrinterNames()
{
    QStringList names;
    if (RawPrinterBackend::current().printerNames(names).failed())
        return {};
    names.removeDuplicates();
    return names;
}

std::optional<QString> NextCommaToken(QStringView& cursor)
{
    if (cursor.isNull())
        return std::nullopt;
    qsizetype start = 0;
    while (start < cursor.size() && cursor.at(start) == u' ')
        ++start;
    const qsizetype comma = cursor.indexOf(u',', start);
    const qsizetype end = comma < 0 ? cursor.size() : comma;
    const QString item = cursor.sliced(start, end - start).toString();
    // Past the comma, or at the end of the text (still text, so the next call
    // gives an empty item rather than nothing).
    cursor = cursor.sliced(comma < 0 ? cursor.size() : comma + 1);
    return item;
}

} // namespace zav
