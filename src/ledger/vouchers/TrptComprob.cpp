/*
 * Lists the codes and descriptions of TBLPARFT, ordered by the index the caller names; without
 * dmGlobal, the listing is given a null connection.
 */
#include "ledger/vouchers/TrptComprob.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

TrptComprob::TrptComprob(const QString& indexName)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARFT"),
                    QStringLiteral("Comprobantes Válidos"))
{
    setOrder(indexName);
    setTextTitle(QStringLiteral("COMPROBANTES VALIDOS"));
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("CDGOFTE"), 30);
    addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("DESCFTE"), 80);
}

} // namespace zav
