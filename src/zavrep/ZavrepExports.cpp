// The exports of the report library. Nothing thrown inside ever crosses the
// C boundary: a failure becomes ZAVREP_ERROR with its reason kept for
// ZavrepUltimoError().
#include "platform/report/zavrep.h"

#include "platform/report/PageList.h"
#include "zavrep/DocumentPrinter.h"
#include "zavrep/FormatDesigner.h"
#include "zavrep/FormatRepository.h"
#include "zavrep/PageViewer.h"
#include "zavrep/ReportGenerator.h"

#include <QApplication>
#include <QByteArray>
#include <exception>
#include <functional>
#include <memory>

using namespace zavrep;

namespace {

thread_local QByteArray g_lastError;

QString str(ZavText text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A fixed-size field read safely even when it is not terminated.
template <std::size_t N> QString field(const char (&text)[N])
{
    return QString::fromUtf8(text, qsizetype(qstrnlen(text, N)));
}

int32_t guarded(const ZavParamsC& params, const std::function<int32_t()>& body)
{
    g_lastError.clear();
    if (params.size != int32_t(sizeof(ZavParamsC))) {
        g_lastError = "El registro de sesión no corresponde a esta versión de la librería de reportes";
        return ZAVREP_ERROR;
    }
    if (!qApp) {
        g_lastError = "La librería de reportes necesita la aplicación en marcha";
        return ZAVREP_ERROR;
    }
    try {
        return body();
    } catch (const std::exception& e) {
        g_lastError = e.what();
    } catch (...) {
        g_lastError = "Error desconocido en la librería de reportes";
    }
    if (g_lastError.isEmpty())
        g_lastError = "Error desconocido en la librería de reportes";
    return ZAVREP_ERROR;
}

// A document is shown before it is printed: the viewer prints it (the
// printer dialog) or saves it as PDF. Where prints go to the spool folder
// they go there at once.
int32_t printPages(const zav::report::PageList& pages)
{
    if (!DocumentPrinter::spools()) {
        if (!pages.isEmpty()) {
            PageViewer viewer(pages, QApplication::activeWindow());
            viewer.exec();
        }
        return ZAVREP_DONE;
    }
    QString error;
    if (!DocumentPrinter::print(pages, &error)) {
        g_lastError = error.toUtf8();
        return ZAVREP_ERROR;
    }
    return ZAVREP_DONE;
}

// The stored format, or the standard layout for "Estandar" (or a folder of 0).
FormatLayout formatFor(const ZavParamsC& p, const QString& name, int32_t folder, const FormatLayout& standard)
{
    if (folder <= 0 || name.compare(QLatin1String("Estandar"), Qt::CaseInsensitive) == 0)
        return standard;
    const auto stored = FormatRepository(field(p.InstallPath)).load(folder, name);
    if (!stored)
        throw std::runtime_error(QStringLiteral("No existe el formato %1").arg(name).toStdString());
    return *stored;
}

const QStringList kVoucherHeader = {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                                    QStringLiteral("FECHDCT"), QStringLiteral("DESCDCT")};
const QStringList kVoucherLines = {QStringLiteral("CDGOCTA"), QStringLiteral("DESCMVK"), QStringLiteral("VRDBMVK"),
                                   QStringLiteral("VRCRMVK"), QStringLiteral("CDGOINT")};
const QStringList kChequeFields = {QStringLiteral("FECCHECK"), QStringLiteral("VALCHECK"), QStringLiteral("BENCHECK"),
                                   QStringLiteral("NUMCHECK"), QStringLiteral("BANCOECK"), QStringLiteral("LETRAS")};

const QStringList kOrderHeader = {QStringLiteral("NUMEOCP"), QStringLiteral("FECHOCP"), QStringLiteral("FLLEOCP"),
                                  QStringLiteral("TERCERO"), QStringLiteral("NIT"),     QStringLiteral("MONEDA"),
                                  QStringLiteral("SUBTOTAL"), QStringLiteral("VLR_BRUTO"), QStringLiteral("VLR_DSCTO"),
                                  QStringLiteral("VLR_IVA"), QStringLiteral("TOTAL")};
const QStringList kOrderLines = {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("CAPDOCP"),
                                 QStringLiteral("VUNIOCP"), QStringLiteral("PODSOCP"), QStringLiteral("PIVAOCP"),
                                 QStringLiteral("VALOR")};

// A carrier's transport guide (module "6"): the guide and its dispatches.
const QStringList kGuideHeader = {QStringLiteral("CBTEGUIA"), QStringLiteral("TRANSP"),   QStringLiteral("FECHA"),
                                  QStringLiteral("DETALLE"),  QStringLiteral("TOTALCAJ"), QStringLiteral("TOTALPES"),
                                  QStringLiteral("VLRTOTAL")};
const QStringList kGuideLines = {QStringLiteral("DESPACHO"), QStringLiteral("PESO"), QStringLiteral("CAJAS"),
                                 QStringLiteral("FACTOR"), QStringLiteral("DETALLE"), QStringLiteral("DESTINO")};

// The fields a format of a module can place: the cheque's, the purchase
// order's (module "4"), the transport guide's (module "6"), else the
// voucher's.
FormatDesigner* designerFor(const QString& module, const QString& name, const FormatLayout& layout)
{
    const QString title = QStringLiteral("Diseño del formato ") + name;
    if (module == QLatin1String("1"))
        return new FormatDesigner(title, kChequeFields, QStringList(), layout, QApplication::activeWindow());
    if (module == QLatin1String("4"))
        return new FormatDesigner(title, kOrderHeader, kOrderLines, layout, QApplication::activeWindow());
    if (module == QLatin1String("6"))
        return new FormatDesigner(title, kGuideHeader, kGuideLines, layout, QApplication::activeWindow());
    return new FormatDesigner(title, kVoucherHeader, kVoucherLines, layout, QApplication::activeWindow());
}

int32_t printVoucherRange(const ZavParamsC& p, const QString& title, const QString& format, const QString& source,
                          const QString& prefix, const QString& first, const QString& last, int32_t folder)
{
    const FormatLayout layout = formatFor(p, format, folder, DocumentPrinter::standardVoucher(field(p.CompanyName)));
    const auto documents = DocumentPrinter::vouchers(field(p.WorkPath), title, source, prefix, first, last);
    return printPages(DocumentPrinter::pages(documents, layout, field(p.ValueFormat)));
}

int32_t printInvoice(const ZavParamsC& p, const QString& module, const QString& format, ZavText source,
                     ZavText prefix, ZavText number, int32_t folder, bool grouped)
{
    QString name = format;
    int copies = 1;
    bool byName = false;
    if (name.startsWith(QLatin1Char('&'))) {
        int digits = 1;
        while (digits < name.size() && name.at(digits).isDigit())
            ++digits;
        copies = qBound(1, name.mid(1, digits - 1).toInt(), 99);
        name = name.mid(digits);
        byName = true;
    }
    const FormatLayout standard = DocumentPrinter::standardInvoice(field(p.CompanyName));
    FormatLayout layout = standard;
    if (byName) {
        const auto stored = FormatRepository(field(p.InstallPath)).loadInModule(module, name.trimmed());
        if (!stored)
            throw std::runtime_error(QStringLiteral("No existe el formato %1").arg(name).toStdString());
        layout = *stored;
    } else {
        layout = formatFor(p, name, folder, standard);
    }
    const DocumentPrinter::Document document = DocumentPrinter::invoice(
        field(p.WorkPath), str(source), str(prefix).isNull() ? QStringLiteral("") : str(prefix), str(number), grouped);
    QList<DocumentPrinter::Document> documents;
    for (int i = 0; i < copies; ++i)
        documents << document;
    return printPages(DocumentPrinter::pages(documents, layout, field(p.ValueFormat)));
}

} // namespace

extern "C" {

const char* ZavrepUltimoError(void)
{
    return g_lastError.constData();
}

int32_t CrearReporte(ZavText module, ZavText name, ZavText code, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const std::unique_ptr<FormatDesigner> designer(designerFor(str(module), str(name), FormatLayout()));
        if (designer->exec() != QDialog::Accepted)
            return ZAVREP_DONE;
        FormatRepository(field(params.InstallPath)).create(str(name), str(code), designer->layout());
        return ZAVREP_DONE;
    });
}

int32_t ModiReporte(ZavText module, ZavText name, int32_t folder, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatRepository repository(field(params.InstallPath));
        const auto layout = repository.load(folder, str(name));
        if (!layout)
            throw std::runtime_error(QStringLiteral("No existe el formato %1").arg(str(name)).toStdString());
        const std::unique_ptr<FormatDesigner> designer(designerFor(str(module), str(name), *layout));
        if (designer->exec() == QDialog::Accepted)
            repository.update(folder, str(name), designer->layout());
        return ZAVREP_DONE;
    });
}

// The free report generator over the session's company-year. A folder that
// cannot be opened comes back as ZAVREP_ERROR with its reason, for the caller
// to show; closing the window is a normal end.
int32_t EjecutarReporteador(int32_t, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        ReportGenerator generator(field(params.WorkPath), field(params.CompanyName), QApplication::activeWindow());
        generator.exec();
        return ZAVREP_DONE;
    });
}

int32_t ImprimirCheque(ZavText, ZavText format, ZavText bank, ZavText cheque, ZavText, int32_t folder,
                       ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatLayout layout = formatFor(params, str(format), folder, DocumentPrinter::standardCheque());
        const auto documents = DocumentPrinter::cheques(field(params.WorkPath), str(bank), str(cheque), str(cheque));
        return printPages(DocumentPrinter::pages(documents, layout, field(params.ValueFormat)));
    });
}

int32_t ImprimirChequeRango(ZavText, ZavText format, ZavText bank, ZavText first, ZavText last, int32_t folder,
                            ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatLayout layout = formatFor(params, str(format), folder, DocumentPrinter::standardCheque());
        const auto documents = DocumentPrinter::cheques(field(params.WorkPath), str(bank), str(first), str(last));
        return printPages(DocumentPrinter::pages(documents, layout, field(params.ValueFormat)));
    });
}

int32_t ImprimirRecCaja(ZavText, ZavText format, ZavText source, ZavText prefix, ZavText number, int32_t folder,
                        ZavParamsC params)
{
    return guarded(params, [&] {
        return printVoucherRange(params, QStringLiteral("RECIBO DE CAJA"), str(format), str(source),
                                 str(prefix).isNull() ? QStringLiteral("") : str(prefix), str(number), str(number),
                                 folder);
    });
}

int32_t ImprimirRecCajaRango(ZavText, ZavText format, ZavText source, ZavText first, ZavText last, int32_t folder,
                             ZavParamsC params)
{
    return guarded(params, [&] {
        return printVoucherRange(params, QStringLiteral("RECIBO DE CAJA"), str(format), str(source), QString(),
                                 str(first), str(last), folder);
    });
}

// The payment voucher in its format, followed on the same print by the
// cheque it draws on the bank passed (the given number, else the voucher's
// cheques of that bank) in the bank's cheque format, stored or standard.
int32_t ImprimirCompEgr(ZavText, ZavText format, ZavText source, ZavText prefix, ZavText number, ZavText bank,
                        ZavText cheque, int32_t folder, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const QString workPath = field(params.WorkPath);
        const QString thePrefix = str(prefix).isNull() ? QStringLiteral("") : str(prefix);
        const FormatLayout layout =
            formatFor(params, str(format), folder, DocumentPrinter::standardVoucher(field(params.CompanyName)));
        zav::report::PageList pages =
            DocumentPrinter::pages(DocumentPrinter::vouchers(workPath, QStringLiteral("COMPROBANTE DE EGRESO"),
                                                             str(source), thePrefix, str(number), str(number)),
                                   layout, field(params.ValueFormat));
        const QString theBank = str(bank).trimmed();
        if (!theBank.isEmpty()) {
            const auto cheques =
                str(cheque).trimmed().isEmpty()
                    ? DocumentPrinter::voucherCheques(workPath, str(source), thePrefix, str(number), theBank)
                    : DocumentPrinter::cheques(workPath, theBank, str(cheque), str(cheque));
            const auto stored = FormatRepository(field(params.InstallPath)).chequeFormatOf(theBank);
            const zav::report::PageList chequePages =
                DocumentPrinter::pages(cheques, stored ? *stored : DocumentPrinter::standardCheque(),
                                       field(params.ValueFormat));
            for (int i = 0; i < chequePages.pageCount(); ++i)
                pages.append(chequePages.page(i));
        }
        return printPages(pages);
    });
}

// The payment vouchers of a range. The library's own range format (the
// chooser's "Estándar", filed in folder 4) is its standard voucher layout
// until someone stores a format of that name there.
int32_t ImprimirCompEgrRango(ZavText, ZavText format, ZavText source, ZavText first, ZavText last, int32_t folder,
                             ZavParamsC params)
{
    return guarded(params, [&] {
        const QString name = str(format);
        const bool own = name == QString::fromUtf8("Impresión Rango Comprobante Egreso") &&
                         !FormatRepository(field(params.InstallPath)).load(folder, name);
        return printVoucherRange(params, QStringLiteral("COMPROBANTE DE EGRESO"), own ? QStringLiteral("Estandar") : name,
                                 str(source), QString(), str(first), str(last), own ? 0 : folder);
    });
}

// The accounting voucher in the library's standard layout, followed on the
// same print by its drawn cheque in the bank's cheque format (stored, or
// the standard one) when a bank and a cheque are given.
int32_t ImprimirCmpte2006(ZavText source, ZavText prefix, ZavText number, ZavText chequeFormat, ZavText bank,
                          ZavText cheque, int32_t folder, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const QString workPath = field(params.WorkPath);
        const QString title = DocumentPrinter::voucherTitle(workPath, str(source));
        zav::report::PageList pages =
            DocumentPrinter::pages(DocumentPrinter::vouchers(workPath, title, str(source),
                                                             str(prefix).isNull() ? QStringLiteral("") : str(prefix),
                                                             str(number), str(number)),
                                   DocumentPrinter::standardVoucher(field(params.CompanyName)), field(params.ValueFormat));
        if (!str(bank).isEmpty() && !str(cheque).isEmpty()) {
            const FormatLayout layout = formatFor(params, str(chequeFormat), folder, DocumentPrinter::standardCheque());
            const zav::report::PageList chequePages =
                DocumentPrinter::pages(DocumentPrinter::cheques(workPath, str(bank), str(cheque), str(cheque)), layout,
                                       field(params.ValueFormat));
            for (int i = 0; i < chequePages.pageCount(); ++i)
                pages.append(chequePages.page(i));
        }
        return printPages(pages);
    });
}

// The vouchers of a source numbered first..last (every prefix) in the
// library's standard layout.
int32_t ImprimirCmpte2006Rango(ZavText source, ZavText first, ZavText last, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const QString workPath = field(params.WorkPath);
        return printPages(DocumentPrinter::pages(
            DocumentPrinter::vouchers(workPath, DocumentPrinter::voucherTitle(workPath, str(source)), str(source),
                                      QString(), str(first), str(last)),
            DocumentPrinter::standardVoucher(field(params.CompanyName)), field(params.ValueFormat)));
    });
}

// A sales invoice in the library's standard layout or a stored format of
// the invoices' module ("5") or, grouped by item, of the grouped invoices'
// ("7"). A name written "&" + copies + name (a user's direct print) prints
// that many copies of the module's format of that name.
int32_t ImprimirFactura(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number,
                        int32_t folder, ZavParamsC params)
{
    return guarded(params, [&] { return printInvoice(params, str(module), str(format), source, prefix, number, folder, false); });
}

int32_t ImprimirFacturaGral(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number,
                            int32_t folder, ZavParamsC params)
{
    return guarded(params, [&] { return printInvoice(params, str(module), str(format), source, prefix, number, folder, true); });
}

// The invoices of a source numbered first to last, of every prefix, in the
// library's standard layout ("Estandar" or folder 0) or the stored format
// of that folder, all in one print.
int32_t ImprimirFacturaRango(ZavText, ZavText format, ZavText source, ZavText first, ZavText last, int32_t folder,
                             ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatLayout layout =
            formatFor(params, str(format), folder, DocumentPrinter::standardInvoice(field(params.CompanyName)));
        const auto documents = DocumentPrinter::invoices(field(params.WorkPath), str(source), str(first), str(last));
        return printPages(DocumentPrinter::pages(documents, layout, field(params.ValueFormat)));
    });
}

// A transport guide with its dispatches, by its number (first and last the
// same); or, given a range of a carrier's invoice keys, the guide numbers
// stamped on those invoices. In the stored format of the carrier's folder of
// module "6", or the library's standard guide ("Guia Despacho", folder 0).
int32_t ImprimirGuia(ZavText, ZavText format, ZavText firstKey, ZavText lastKey, ZavText carrier, int32_t folder,
                     ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const QString name = str(format);
        const FormatLayout standard = DocumentPrinter::standardGuide(field(params.CompanyName));
        const FormatLayout layout =
            name == QLatin1String("Guia Despacho") ? standard : formatFor(params, name, folder, standard);
        const QString first = str(firstKey).trimmed();
        const QString last = str(lastKey).trimmed();
        // A guide number has six characters; an invoice key ten.
        QList<DocumentPrinter::Document> documents;
        if (first.size() > 6 || last.size() > 6)
            documents = DocumentPrinter::invoiceGuides(field(params.WorkPath), str(carrier), first, last);
        else
            documents << DocumentPrinter::guide(field(params.WorkPath), first);
        return printPages(DocumentPrinter::pages(documents, layout, field(params.ValueFormat)));
    });
}

// A purchase order in its currency, in a stored format of its folder or the
// library's standard one.
int32_t ImprimirOrden(ZavText, ZavText format, ZavText order, ZavText currency, int32_t folder, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatLayout layout =
            formatFor(params, str(format), folder, DocumentPrinter::standardPurchaseOrder(field(params.CompanyName)));
        const DocumentPrinter::Document document =
            DocumentPrinter::purchaseOrder(field(params.WorkPath), field(params.InstallPath), field(params.CompanyCode),
                                           field(params.Year), str(order), str(currency));
        return printPages(DocumentPrinter::pages({document}, layout));
    });
}

// A remission, in a stored format of module "9" or the library's standard
// remission layout ("Estandar").
int32_t ImprimirRemision(ZavText, ZavText format, ZavText source, ZavText prefix, ZavText number, int32_t folder,
                         ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatLayout layout =
            formatFor(params, str(format), folder, DocumentPrinter::standardRemission(field(params.CompanyName)));
        const DocumentPrinter::Document document =
            DocumentPrinter::remission(field(params.WorkPath), str(source), str(prefix), str(number));
        return printPages(DocumentPrinter::pages({document}, layout, field(params.ValueFormat)));
    });
}

// A customer order in the library's "Estandar" layout (or folder 0) or the
// stored format of module "8" in that folder.
int32_t ImprimirTemp(ZavText, ZavText format, ZavText order, int32_t folder, ZavParamsC params)
{
    return guarded(params, [&]() -> int32_t {
        const FormatLayout layout =
            formatFor(params, str(format), folder, DocumentPrinter::standardCustomerOrder(field(params.CompanyName)));
        const DocumentPrinter::Document document = DocumentPrinter::customerOrder(field(params.WorkPath), str(order));
        return printPages(DocumentPrinter::pages({document}, layout, field(params.ValueFormat)));
    });
}

} // extern "C"
