/*
 * Lists code, name, address and telephone from TBLKONTC in the caller's order; the constructor
 * only describes the listing, and the base class produces it.
 */
#include "ledger/masters/TrptTerce.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

TrptTerce::TrptTerce(const QString& indexName)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLKONTC"), QStringLiteral("Terceros"))
{
    setOrder(indexName);
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("NITBTCR"), 35);
    addColumn(QStringLiteral("NOMBRE"), QStringLiteral("BENETCR"), 60);
    addColumn(QStringLiteral("DIRECCION"), QStringLiteral("DIRECCION"), 60);
    addColumn(QStringLiteral("TELEFONO"), QStringLiteral("TELEFONO"), 30);
}

} // namespace zav
