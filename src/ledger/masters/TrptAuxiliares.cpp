/*
 * Lists code and description from TBLANACB; the constructor sets the whole layout, and the base
 * class does the rest.
 */
#include "ledger/masters/TrptAuxiliares.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

TrptAuxiliares::TrptAuxiliares(const QString& indexName)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLANACB"), QStringLiteral("Análisis"))
{
    setOrder(indexName);
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("CDGOANA"), 30);
    addColumn(QStringLiteral("NOMBRE"), QStringLiteral("DESCANA"), 80);
}

} // namespace zav
