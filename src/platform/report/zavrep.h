/* The report library's C interface: the session record as the library
 * receives it and the exports the program calls. Loaded by name at each use
 * and unloaded after it; nothing here is linked into the program.
 *
 * Texts are UTF-8, zero-terminated; an empty text may be passed as a null
 * pointer. The session record is passed whole, by value, as the last
 * argument. Every export answers one of the ZAVREP_* codes; after
 * ZAVREP_ERROR, ZavrepUltimoError() gives the reason in Spanish. */
#ifndef ZAVREP_H
#define ZAVREP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZAVREP_DONE 0
#define ZAVREP_NOT_DONE 1 /* the document or screen is not available in this library */
#define ZAVREP_ERROR (-1)

/* The session as the library sees it: fixed-size fields, so the layout
 * never depends on the program's own types. Dates are "yyyy-MM-dd". The
 * user's password is never part of it. */
typedef struct ZavParamsC
{
    int32_t size; /* sizeof(ZavParamsC), checked by the library */
    char CompanyCode[8];
    char CompanyName[96];
    char CompanyNit[24];
    char CompanyAddress1[96];
    char CompanyAddress2[96];
    char CompanyCity[48];
    char CompanyPhone1[24];
    char UserName[24];
    char PrimaryCurrencySymbol[8];
    char PrimaryCurrencyName[48];
    char ValueFormat[40];
    char QuantityFormat[40];
    char Month[4];
    char Year[8];
    char PeriodStart[12];
    char PeriodEnd[12];
    char CutOffDate[12];
    int32_t ValueDecimals;
    int32_t QuantityDecimals;
    char DecimalSeparator[8];
    char ThousandSeparator[8];
    char WorkPath[512];
    char InstallPath[512];
} ZavParamsC;

typedef const char* ZavText;

int32_t CrearReporte(ZavText module, ZavText name, ZavText code, ZavParamsC params);
int32_t ModiReporte(ZavText module, ZavText name, int32_t folder, ZavParamsC params);
int32_t EjecutarReporteador(int32_t unused, ZavParamsC params);
int32_t ImprimirCheque(ZavText module, ZavText format, ZavText bank, ZavText cheque, ZavText voucherKey, int32_t folder,
                       ZavParamsC params);
int32_t ImprimirChequeRango(ZavText module, ZavText format, ZavText bank, ZavText first, ZavText last, int32_t folder,
                            ZavParamsC params);
int32_t ImprimirRecCaja(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number, int32_t folder,
                        ZavParamsC params);
int32_t ImprimirRecCajaRango(ZavText module, ZavText format, ZavText source, ZavText first, ZavText last,
                             int32_t folder, ZavParamsC params);
int32_t ImprimirCompEgr(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number, ZavText bank,
                        ZavText cheque, int32_t folder, ZavParamsC params);
int32_t ImprimirCompEgrRango(ZavText module, ZavText format, ZavText source, ZavText first, ZavText last,
                             int32_t folder, ZavParamsC params);
int32_t ImprimirCmpte2006(ZavText source, ZavText prefix, ZavText number, ZavText chequeFormat, ZavText bank,
                          ZavText cheque, int32_t folder, ZavParamsC params);
int32_t ImprimirCmpte2006Rango(ZavText source, ZavText first, ZavText last, ZavParamsC params);
int32_t ImprimirFactura(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number, int32_t folder,
                        ZavParamsC params);
int32_t ImprimirFacturaGral(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number,
                            int32_t folder, ZavParamsC params);
int32_t ImprimirFacturaRango(ZavText module, ZavText format, ZavText source, ZavText first, ZavText last,
                             int32_t folder, ZavParamsC params);
int32_t ImprimirGuia(ZavText module, ZavText format, ZavText firstKey, ZavText lastKey, ZavText carrier, int32_t folder,
                     ZavParamsC params);
int32_t ImprimirOrden(ZavText module, ZavText format, ZavText order, ZavText currency, int32_t folder,
                      ZavParamsC params);
int32_t ImprimirRemision(ZavText module, ZavText format, ZavText source, ZavText prefix, ZavText number, int32_t folder,
                         ZavParamsC params);
int32_t ImprimirTemp(ZavText module, ZavText format, ZavText order, int32_t folder, ZavParamsC params);

/* The reason of the last ZAVREP_ERROR of this thread; valid until the next call. */
const char* ZavrepUltimoError(void);

#ifdef __cplusplus
}
#endif

#endif
