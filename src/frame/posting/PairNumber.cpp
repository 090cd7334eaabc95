/*
 * Reads the highest NRRGMVK under a document's key in TBLKONTR and returns one more.
 */
#include "frame/posting/PairNumber.h"

#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav {

double NextPairNumber(data::Connection& companyYear, const QString& source, const QString& prefix,
                      const QString& number)
{
    data::Query q(&companyYear);
    q.setSql(QStringLiteral("SELECT MAX(NRRGMVK) AS ULTIMO FROM TBLKONTR"
                            " WHERE FNTEMVK = :fuente AND PREFMVK = :prefijo AND CBTEMVK = :numero"));
    q.bind(QStringLiteral("fuente"), source);
    q.bind(QStringLiteral("prefijo"), prefix);
    q.bind(QStringLiteral("numero"), number);
    q.open();
    const double last = q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("ULTIMO"))->asFloat();
    // A highest number of zero or less counts as none, so lines that all carry 0 give 1, while a
    // highest of 4 gives 5.
    return (last > 0 ? last : 0) + 1;
}

} // namespace zav
