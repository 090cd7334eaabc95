/*
 * Lists the table TBLKONCB on a landscape page, ordered by account code or by name. The
 * constructor does all the set-up; opening and printing are left to the base class.
 */
#include "ledger/TrptCuenta.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

// Without dmGlobal the table is built with a null connection, so the data module has to exist
// before the listing is made.
TrptCuenta::TrptCuenta(bool byCode)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLKONCB"),
                    QStringLiteral("Plan de Cuentas"), true)
{
    setOrder(byCode ? QStringLiteral("CDGOCTA") : QStringLiteral("NOMBCTA"));
    setTextTitle(QStringLiteral("PLAN DE CUENTAS"));
    // The six text columns take 154 mm and the five flag columns 90, 244 mm in all: too wide for
    // A4 upright (210), within its 297 on the side. Count again before adding a column.
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("CDGOCTA"), 30);
    addColumn(QStringLiteral("NOMBRE"), QStringLiteral("NOMBCTA"), 60);
    addColumn(QStringLiteral("TC"), QStringLiteral("TIPOCTA"), 7);
    addColumn(QStringLiteral("NV"), QStringLiteral("NIVECTA"), 7);
    addColumn(QStringLiteral("CTA DPN"), QStringLiteral("DEPDCTA"), 25);
    addColumn(QStringLiteral("CUENTA CIERRE"), QStringLiteral("CIERCTA"), 25);
    addFlagColumn(QStringLiteral("PAGOS A TERCEROS"), QStringLiteral("PAGTCTA"), 18);
    addFlagColumn(QStringLiteral("CIERRA SALDOS TERCEROS"), QStringLiteral("CIANCTA"), 18);
    addFlagColumn(QStringLiteral("MANEJA ANALISIS"), QStringLiteral("AGPTCTA"), 18);
    addFlagColumn(QStringLiteral("AFECTA CENTROS DE COSTO"), QStringLiteral("IFCCTO"), 18);
    addFlagColumn(QStringLiteral("MANEJA BANCOS"), QStringLiteral("TIBACTA"), 18);
}

} // namespace zav
