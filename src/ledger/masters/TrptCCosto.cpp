/*
 * Lists code and name from TBLCTOCB; the constructor sets source, order and columns for the base
 * class to print.
 */
#include "ledger/masters/TrptCCosto.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

TrptCCosto::TrptCCosto(const QString& indexName)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLCTOCB"),
                    QStringLiteral("Centros de Costo"))
{
    setOrder(indexName);
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("CDGOCCTO"), 30);
    addColumn(QStringLiteral("NOMBRE"), QStringLiteral("NOMBCCTO"), 80);
}

} // namespace zav
