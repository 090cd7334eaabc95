#pragma once
// Calls into the report library: each call loads the library by name, looks
// the export up by name, calls it once and unloads the library. A missing
// library or export does nothing and says nothing (Missing). A failure inside
// the library reaches the caller as ReportLibraryError, whose message the
// caller shows after its own text.
#include <QString>
#include <stdexcept>

struct ZavParamsC;

namespace zav {

struct Parametros;

class ReportLibraryError : public std::runtime_error
{
public:
    explicit ReportLibraryError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The library's C session record, filled from the session (the password is
// never copied; texts too long for their field are cut at a character
// boundary).
ZavParamsC MakeZavParamsC(const Parametros& params);

class ReportLibrary
{
public:
    enum class Outcome
    {
        Missing, // no library, or no such export: nothing happened
        Done,
        NotDone, // the library has no such document yet: nothing was printed
    };

    // The name the library is loaded by ("zavrep"), looked for beside the
    // program, then where the build put it, then in the system's places.
    static QString libraryName();
    // A file or name to load instead (installs that keep it elsewhere, and
    // tests); empty goes back to the search.
    static void setLibraryOverride(const QString& path);
    // What is handed to the loader: the override, else the first candidate
    // that exists, else the bare name.
    static QString resolvedLibrary();

    static Outcome CrearReporte(const QString& module, const QString& name, const QString& code);
    static Outcome ModiReporte(const QString& module, const QString& name, int folder);
    static Outcome EjecutarReporteador();
    static Outcome ImprimirCheque(const QString& module, const QString& format, const QString& bank,
                                  const QString& cheque, const QString& voucherKey, int folder);
    static Outcome ImprimirChequeRango(const QString& module, const QString& format, const QString& bank,
                                       const QString& first, const QString& last, int folder);
    static Outcome ImprimirRecCaja(const QString& module, const QString& format, const QString& source,
                                   const QString& prefix, const QString& number, int folder);
    static Outcome ImprimirRecCajaRango(const QString& module, const QString& format, const QString& source,
                                        const QString& first, const QString& last, int folder);
    static Outcome ImprimirCompEgr(const QString& module, const QString& format, const QString& source,
                                   const QString& prefix, const QString& number, const QString& bank,
                                   const QString& cheque, int folder);
    static Outcome ImprimirCompEgrRango(const QString& module, const QString& format, const QString& source,
                                        const QString& first, const QString& last, int folder);
    static Outcome ImprimirCmpte2006(const QString& source, const QString& prefix, const QString& number,
                                     const QString& chequeFormat, const QString& bank, const QString& cheque,
                                     int folder);
    static Outcome ImprimirCmpte2006Rango(const QString& source, const QString& first, const QString& last);
    static Outcome ImprimirFactura(const QString& module, const QString& format, const QString& source,
                                   const QString& prefix, const QString& number, int folder);
    static Outcome ImprimirFacturaGral(const QString& module, const QString& format, const QString& source,
                                       const QString& prefix, const QString& number, int folder);
    static Outcome ImprimirFacturaRango(const QString& module, const QString& format, const QString& source,
                                        const QString& first, const QString& last, int folder);
    static Outcome ImprimirGuia(const QString& module, const QString& format, const QString& firstKey,
                                const QString& lastKey, const QString& carrier, int folder);
    static Outcome ImprimirOrden(const QString& module, const QString& format, const QString& order,
                                 const QString& currency, int folder);
    static Outcome ImprimirRemision(const QString& module, const QString& format, const QString& source,
                                    const QString& prefix, const QString& number, int folder);
    static Outcome ImprimirTemp(const QString& module, const QString& format, const QString& order, int folder);
};

} // namespace zav
