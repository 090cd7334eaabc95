// A stand-in for the report library that prints nothing and writes each
// cheque, invoice, guide and range call it receives, one line of arguments joined by '|', to the file
// ZAV_RECORDING_ZAVREP_LOG names: tests see exactly what the program passed.
#include "platform/report/zavrep.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

void record(const char* name, std::initializer_list<std::string> arguments)
{
    const char* path = std::getenv("ZAV_RECORDING_ZAVREP_LOG");
    if (!path)
        return;
    std::string line = name;
    for (const std::string& a : arguments)
        line += "|" + a;
    line += "\n";
    if (FILE* f = std::fopen(path, "a")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
}

std::string text(ZavText t)
{
    return t ? std::string(t) : std::string("<null>");
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t ImprimirCheque(ZavText module, ZavText format, ZavText bank,
                                                              ZavText cheque, ZavText voucherKey, int32_t folder,
                                                              ZavParamsC)
{
    record("ImprimirCheque",
           {text(module), text(format), text(bank), text(cheque), text(voucherKey), std::to_string(folder)});
    return ZAVREP_DONE;
}

__attribute__((visibility("default"))) int32_t ImprimirChequeRango(ZavText module, ZavText format, ZavText bank,
                                                                   ZavText first, ZavText last, int32_t folder,
                                                                   ZavParamsC)
{
    record("ImprimirChequeRango",
           {text(module), text(format), text(bank), text(first), text(last), std::to_string(folder)});
    return ZAVREP_DONE;
}

__attribute__((visibility("default"))) int32_t ImprimirFactura(ZavText module, ZavText format, ZavText source,
                                                               ZavText prefix, ZavText number, int32_t folder,
                                                               ZavParamsC)
{
    record("ImprimirFactura",
           {text(module), text(format), text(source), text(prefix), text(number), std::to_string(folder)});
    return ZAVREP_DONE;
}

__attribute__((visibility("default"))) int32_t ImprimirFacturaGral(ZavText module, ZavText format, ZavText source,
                                                                   ZavText prefix, ZavText number, int32_t folder,
                                                                   ZavParamsC)
{
    record("ImprimirFacturaGral",
           {text(module), text(format), text(source), text(prefix), text(number), std::to_string(folder)});
    return ZAVREP_DONE;
}

// The range prints of a source's documents between two numbers.
#define ZAV_RECORD_RANGE(name)                                                                                         \
    __attribute__((visibility("default"))) int32_t name(ZavText module, ZavText format, ZavText source,               \
                                                        ZavText first, ZavText last, int32_t folder, ZavParamsC)       \
    {                                                                                                                  \
        record(#name, {text(module), text(format), text(source), text(first), text(last), std::to_string(folder)});   \
        return ZAVREP_DONE;                                                                                            \
    }

ZAV_RECORD_RANGE(ImprimirCompEgrRango)
ZAV_RECORD_RANGE(ImprimirFacturaRango)
ZAV_RECORD_RANGE(ImprimirRecCajaRango)
#undef ZAV_RECORD_RANGE

// The transport guides: by guide number, or a range of a carrier's invoices.
__attribute__((visibility("default"))) int32_t ImprimirGuia(ZavText module, ZavText format, ZavText firstKey,
                                                            ZavText lastKey, ZavText carrier, int32_t folder, ZavParamsC)
{
    record("ImprimirGuia",
           {text(module), text(format), text(firstKey), text(lastKey), text(carrier), std::to_string(folder)});
    return ZAVREP_DONE;
}

__attribute__((visibility("default"))) int32_t ImprimirCmpte2006Rango(ZavText source, ZavText first, ZavText last,
                                                                      ZavParamsC)
{
    record("ImprimirCmpte2006Rango", {text(source), text(first), text(last)});
    return ZAVREP_DONE;
}

} // extern "C"
