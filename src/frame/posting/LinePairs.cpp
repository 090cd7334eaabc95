#include "frame/posting/LinePairs.h"

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QtMath>

namespace zav {

int NextLinePairNumber(data::Connection& connection, const QString& source, const QString& prefix,
                       const QString& number)
{
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT MAX(NRRGMVK) AS ULTIMO FROM TBLKONTR "
                                "WHERE FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"));
    query.bind(QStringLiteral("source"), source);
    query.bind(QStringLiteral("prefix"), prefix);
    query.bind(QStringLiteral("number"), number);
    query.open();
    const int last = query.eof() ? 0 : qRound(query.fieldByName(QStringLiteral("ULTIMO"))->asFloat());
    query.close();
    return last + 1;
}

} // namespace zav
