#pragma once
// Which stored lines post into the third parties' history (TBLKONTH): a
// line with a NIT, but not, where its account takes no third party, the
// item line of a goods receipt or of a return to a supplier (origins "11"
// with units in, "47" with units out) nor any line of a sales invoice,
// remission or return (origins "46", "30", "43"). Those lines carry their
// supplier's or customer's NIT whatever their account, and their posting
// keeps the party's history only where the account asks for one.
#include "frame/core/DocumentCodes.h"

#include <QString>

namespace zav {

// The condition, in SQL, on the line aliased alias whose account row of
// TBLKONCB is joined as accountAlias (a missing account takes none).
inline QString PostsThirdPartyHistory(const QString& alias, const QString& accountAlias)
{
    const QString l = alias + QLatin1Char('.');
    return QStringLiteral("(") + l + QStringLiteral("NITBMVK <> '' AND NOT (((") + l +
           QStringLiteral("ORITMVK = '11' AND ") + l + QStringLiteral("CANEMVI > 0) OR (") + l +
           QStringLiteral("ORITMVK = '47' AND ") + l + QStringLiteral("CANSMVI > 0) OR ") + l +
           QStringLiteral("ORITMVK IN ('") + kSalesInvoiceOrigin + QStringLiteral("', '") + kRemissionOrigin +
           QStringLiteral("', '") + kSalesReturnOrigin + QStringLiteral("')) AND NOT COALESCE(") +
           accountAlias + QStringLiteral(".PAGTCTA, FALSE)))");
}

} // namespace zav
