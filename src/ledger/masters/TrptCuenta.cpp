#include "ledger/masters/TrptCuenta.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

TrptCuenta::TrptCuenta(bool byCode)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLKONCB"),
                    QStringLiteral("Plan de Cuentas"), true)
{
    setOrder(byCode ? QStringLiteral("CDGOCTA") : QStringLiteral("NOMBCTA"));
    setTextTitle(QStringLiteral("PLAN DE CUENTAS"));
    // Eleven columns across the landscape page (229.4 mm inside its
    // margins): the name takes the room the flags, "Si" or "No" under a
    // heading of two or three lines, do not need.
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("CDGOCTA"), 25);
    addColumn(QStringLiteral("NOMBRE"), QStringLiteral("NOMBCTA"), 70);
    addColumn(QStringLiteral("TC"), QStringLiteral("TIPOCTA"), 7);
    addColumn(QStringLiteral("NV"), QStringLiteral("NIVECTA"), 7);
    addColumn(QStringLiteral("CTA DPN"), QStringLiteral("DEPDCTA"), 26);
    addColumn(QStringLiteral("CUENTA CIERRE"), QStringLiteral("CIERCTA"), 26);
    addFlagColumn(QStringLiteral("PAGOS A TERCEROS"), QStringLiteral("PAGTCTA"), 13.5);
    addFlagColumn(QStringLiteral("CIERRA SALDOS TERCEROS"), QStringLiteral("CIANCTA"), 13.5);
    addFlagColumn(QStringLiteral("MANEJA ANALISIS"), QStringLiteral("AGPTCTA"), 13.5);
    addFlagColumn(QStringLiteral("AFECTA CENTROS DE COSTO"), QStringLiteral("IFCCTO"), 13.5);
    addFlagColumn(QStringLiteral("MANEJA BANCOS"), QStringLiteral("TIBACTA"), 13.5);
}

} // namespace zav
