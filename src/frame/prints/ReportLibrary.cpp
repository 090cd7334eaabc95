/*
 * Hands print and report-design requests to an external library through its C exports. Each public
 * method picks an export name and the order of its arguments, and one of two helpers turns the
 * texts into UTF-8 pointers and spells out the matching function type. All of them end in one
 * template that loads the library, finds the export, calls it with a fresh session record as last
 * argument, unloads the library and turns the result into an outcome or an exception. The only
 * state kept between calls is the path override.
 */
#include "frame/prints/ReportLibrary.h"

#include "frame/core/Parametros.h"
#include "platform/report/zavrep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstring>

namespace zav {

namespace {

// Read again at each call, so a change takes effect with the next one. Empty means the search in
// resolvedLibrary decides.
QString g_override;

// Fills a fixed-size field and always ends it with a zero, so at most N - 1 bytes of text are
// kept. With N = 4, "abñ" is 4 bytes: n starts at 3, byte 3 is the second half of the ñ, so n
// drops to 2 and "ab" is stored.
template <std::size_t N> void put(char (&target)[N], const QString& text)
{
    QByteArray bytes = text.toUtf8();
    qsizetype n = qMin<qsizetype>(bytes.size(), qsizetype(N) - 1);
    // Never cut a character in half: back off over UTF-8 continuation bytes.
    while (n > 0 && n < bytes.size() && (uchar(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(target, bytes.constData(), size_t(n));
    target[n] = '\0';
}

// An invalid date goes as an empty text, a valid one as yyyy-MM-dd.
QString isoDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Keeps the UTF-8 of every text argument alive for the call; an empty text
// goes as no pointer at all.
class Texts
{
public:
    const char* operator()(const QString& text)
    {
        if (text.isEmpty())
            return nullptr;
        // A later append may move the QByteArray objects but not the bytes they own, so pointers
        // given out earlier stay good until this object is destroyed.
        m_bytes.append(text.toUtf8());
        return m_bytes.last().constData();
    }

private:
    QList<QByteArray> m_bytes;
};

// Fn has to be given by the caller and must match the export's real C signature, the session
// record included: the cast from the resolved address checks nothing. Args are deduced from the
// values passed.
template <typename Fn, typename... Args> ReportLibrary::Outcome call(const char* exportName, Args... args)
{
    QLibrary library(ReportLibrary::resolvedLibrary());
    if (!library.load())
        return ReportLibrary::Outcome::Missing;
    auto fn = reinterpret_cast<Fn>(library.resolve(exportName));
    if (!fn) {
        library.unload();
        return ReportLibrary::Outcome::Missing;
    }
    // The record is built from gParams at this moment and passed by value, so the library sees the
    // session as it is now.
    const int32_t result = fn(args..., MakeZavParamsC(gParams));
    QString error;
    if (result == ZAVREP_ERROR) {
        using ErrorFn = const char* (*)();
        // The error text has to be fetched and copied into a QString before unload, since both the
        // function and the text it points to may go away with the library.
        auto lastError = reinterpret_cast<ErrorFn>(library.resolve("ZavrepUltimoError"));
        const char* text = lastError ? lastError() : nullptr;
        error = text ? QString::fromUtf8(text) : QString();
        // A library without the error export, or with no text to give, still leaves the caller a
        // message to show.
        if (error.isEmpty())
            error = QStringLiteral("Error en la librería de reportes");
    }
    library.unload();
    // Thrown only after the unload, so a failed call releases the library just as a good one does.
    if (result == ZAVREP_ERROR)
        throw ReportLibraryError(error);
    // Any result other than error or done counts as NotDone.
    return result == ZAVREP_DONE ? ReportLibrary::Outcome::Done : ReportLibrary::Outcome::NotDone;
}

} // namespace

ZavParamsC MakeZavParamsC(const Parametros& p)
{
    ZavParamsC c;
    // Clearing the whole record first leaves zeros, not leftover memory, in padding and in the
    // unused tail of each text field.
    std::memset(&c, 0, sizeof c);
    // Tells the receiver how large a record this program was built with.
    c.size = int32_t(sizeof c);
    put(c.CompanyCode, p.CompanyCode);
    put(c.CompanyName, p.CompanyName);
    put(c.CompanyNit, p.CompanyNit);
    put(c.CompanyAddress1, p.CompanyAddress1);
    put(c.CompanyAddress2, p.CompanyAddress2);
    put(c.CompanyCity, p.CompanyCity);
    put(c.CompanyPhone1, p.CompanyPhone1);
    put(c.UserName, p.UserName);
    put(c.PrimaryCurrencySymbol, p.PrimaryCurrencySymbol);
    put(c.PrimaryCurrencyName, p.PrimaryCurrencyName);
    put(c.ValueFormat, p.ValueFormat);
    put(c.QuantityFormat, p.QuantityFormat);
    put(c.Month, p.Month);
    put(c.Year, p.Year);
    put(c.PeriodStart, isoDate(p.PeriodStart));
    put(c.PeriodEnd, isoDate(p.PeriodEnd));
    put(c.CutOffDate, isoDate(p.CutOffDate));
    c.ValueDecimals = p.ValueDecimals;
    c.QuantityDecimals = p.QuantityDecimals;
    // A null separator becomes an empty text instead of a one-character text holding U+0000.
    put(c.DecimalSeparator, p.DecimalSeparator.isNull() ? QString() : QString(p.DecimalSeparator));
    put(c.ThousandSeparator, p.ThousandSeparator.isNull() ? QString() : QString(p.ThousandSeparator));
    put(c.WorkPath, p.WorkPath);
    put(c.InstallPath, p.InstallPath);
    return c;
}

QString ReportLibrary::libraryName()
{
    return QStringLiteral("zavrep");
}

void ReportLibrary::setLibraryOverride(const QString& path)
{
    g_override = path;
}

QString ReportLibrary::resolvedLibrary()
{
    // The override is returned without checking that it exists: a wrong path ends as Missing and
    // does not fall back to the search.
    if (!g_override.isEmpty())
        return g_override;
    QStringList folders;
    // The program's folder is known only once the application object exists; without it the list
    // stays empty and the bare name is used.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral("lib") + libraryName() + QStringLiteral(".so");
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(file);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // With a bare name QLibrary adds the platform's prefix and suffix itself and leaves the search
    // to the system loader.
    return libraryName();
}

using Outcome = ReportLibrary::Outcome;

namespace {

// Every export takes its texts as UTF-8 pointers.
template <typename> using TextArg = const char*;

// An export that takes texts, then the number of the format folder.
template <typename... Q> Outcome callWithFolder(const char* exportName, int folder, const Q&... texts)
{
    // Must outlive the call below, as it owns the bytes behind the pointers.
    Texts t;
    // The folder comes before the texts in this helper so that the pack can be deduced, but
    // reaches the export after them. Three texts give int32_t (*)(const char*, const char*, const
    // char*, int32_t, ZavParamsC).
    return call<int32_t (*)(TextArg<Q>..., int32_t, ZavParamsC)>(exportName, t(texts)..., int32_t(folder));
}

// An export that takes texts only.
template <typename... Q> Outcome callWithTexts(const char* exportName, const Q&... texts)
{
    Texts t;
    return call<int32_t (*)(TextArg<Q>..., ZavParamsC)>(exportName, t(texts)...);
}

} // namespace

Outcome ReportLibrary::CrearReporte(const QString& module, const QString& name, const QString& code)
{
    return callWithTexts("CrearReporte", module, name, code);
}

Outcome ReportLibrary::ModiReporte(const QString& module, const QString& name, int folder)
{
    return callWithFolder("ModiReporte", folder, module, name);
}

Outcome ReportLibrary::EjecutarReporteador()
{
    // With no texts to convert, this goes straight to the template; the number is fixed at 0.
    return call<int32_t (*)(int32_t, ZavParamsC)>("EjecutarReporteador", int32_t(0));
}

Outcome ReportLibrary::ImprimirCheque(const QString& module, const QString& format, const QString& bank,
                                      const QString& cheque, const QString& voucherKey, int folder)
{
    // All the texts have the same type, so a swapped pair still compiles; only their order tells
    // the export which is which.
    return callWithFolder("ImprimirCheque", folder, module, format, bank, cheque, voucherKey);
}

Outcome ReportLibrary::ImprimirChequeRango(const QString& module, const QString& format, const QString& bank,
                                           const QString& first, const QString& last, int folder)
{
    return callWithFolder("ImprimirChequeRango", folder, module, format, bank, first, last);
}

Outcome ReportLibrary::ImprimirRecCaja(const QString& module, const QString& format, const QString& source,
                                       const QString& prefix, const QString& number, int folder)
{
    // An empty prefix goes as a null pointer in fourth place, so the number still arrives fifth.
    return callWithFolder("ImprimirRecCaja", folder, module, format, source, prefix, number);
}

Outcome ReportLibrary::ImprimirRecCajaRango(const QString& module, const QString& format, const QString& source,
                                            const QString& first, const QString& last, int folder)
{
    // Has the same function type as the single-receipt export: first and last stand where prefix
    // and number do there, and only the export name tells the calls apart.
    return callWithFolder("ImprimirRecCajaRango", folder, module, format, source, first, last);
}

Outcome ReportLibrary::ImprimirCompEgr(const QString& module, const QString& format, const QString& source,
                                       const QString& prefix, const QString& number, const QString& bank,
                                       const QString& cheque, int folder)
{
    return callWithFolder("ImprimirCompEgr", folder, module, format, source, prefix, number, bank, cheque);
}

Outcome ReportLibrary::ImprimirCompEgrRango(const QString& module, const QString& format, const QString& source,
                                            const QString& first, const QString& last, int folder)
{
    return callWithFolder("ImprimirCompEgrRango", folder, module, format, source, first, last);
}

Outcome ReportLibrary::ImprimirCmpte2006(const QString& source, const QString& prefix, const QString& number,
                                         const QString& chequeFormat, const QString& bank, const QString& cheque,
                                         int folder)
{
    // No module goes here, and the cheque's format travels among the texts, ahead of bank and
    // cheque.
    return callWithFolder("ImprimirCmpte2006", folder, source, prefix, number, chequeFormat, bank, cheque);
}

Outcome ReportLibrary::ImprimirCmpte2006Rango(const QString& source, const QString& first, const QString& last)
{
    // Unlike the other range exports, this one takes no folder number, so its function type has no
    // integer before the session record.
    return callWithTexts("ImprimirCmpte2006Rango", source, first, last);
}

Outcome ReportLibrary::ImprimirFactura(const QString& module, const QString& format, const QString& source,
                                       const QString& prefix, const QString& number, int folder)
{
    return callWithFolder("ImprimirFactura", folder, module, format, source, prefix, number);
}

Outcome ReportLibrary::ImprimirFacturaGral(const QString& module, const QString& format, const QString& source,
                                           const QString& prefix, const QString& number, int folder)
{
    // Takes the same arguments in the same order as ImprimirFactura; only the export differs.
    return callWithFolder("ImprimirFacturaGral", folder, module, format, source, prefix, number);
}

Outcome ReportLibrary::ImprimirFacturaRango(const QString& module, const QString& format, const QString& source,
                                            const QString& first, const QString& last, int folder)
{
    return callWithFolder("ImprimirFacturaRango", folder, module, format, source, first, last);
}

Outcome ReportLibrary::ImprimirGuia(const QString& module, const QString& format, const QString& firstKey,
                                    const QString& lastKey, const QString& carrier, int folder)
{
    return callWithFolder("ImprimirGuia", folder, module, format, firstKey, lastKey, carrier);
}

Outcome ReportLibrary::ImprimirOrden(const QString& module, const QString& format, const QString& order,
                                     const QString& currency, int folder)
{
    // The document is named by a single order text, with the currency after it, so four pointers
    // precede the folder.
    return callWithFolder("ImprimirOrden", folder, module, format, order, currency);
}

Outcome ReportLibrary::ImprimirRemision(const QString& module, const QString& format, const QString& source,
                                        const QString& prefix, const QString& number, int folder)
{
    return callWithFolder("ImprimirRemision", folder, module, format, source, prefix, number);
}

Outcome ReportLibrary::ImprimirTemp(const QString& module, const QString& format, const QString& order, int folder)
{
    return callWithFolder("ImprimirTemp", folder, module, format, order);
}

} // namespace zav
