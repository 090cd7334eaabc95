#include "frame/posting/CustomerOrderNumbering.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/posting/DocumentNumbering.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace zav::CustomerOrder {

namespace {

bool orderStored(data::Table& counters, const QString& number)
{
    data::Query q(counters.connection());
    q.setSql(QStringLiteral("SELECT 1 FROM TBLPDCCB WHERE NUMEPDC = :numero"));
    q.bind(QStringLiteral("numero"), number);
    q.open();
    const bool stored = !q.eof();
    q.close();
    return stored;
}

} // namespace

QString TakeOrderNumber(data::Table& counters, const QString& typed, int defaultSeries,
                        const QString& missingCounterMessage)
{
    const QString t = typed.trimmed();
    if (t.size() >= 2)
        return NormaliseManualNumber(t);
    const QString series = t.isEmpty() ? QString::number(defaultSeries) : t;
    // A number an order holds already (a counter lowered by hand, an order
    // typed with the number the series was coming to) is passed over: the
    // counter moves on to the first free number, else every later order
    // would be refused on that one number for good.
    QString number;
    do {
        number = TakeNextDocumentNumber(counters, kOrderSource, QString(kNumberingYearly), series, kClosingMonth,
                                        missingCounterMessage);
    } while (DocumentNumberAboveZero(number) && orderStored(counters, number));
    // The service answers "0" when it could not number: no order is stored
    // under it.
    if (!DocumentNumberAboveZero(number))
        Refuse(kNumberNotPositiveMessage);
    return number;
}

void ReleaseOrderNumber(data::Table& counters, const QString& number)
{
    ReleaseDocumentNumber(counters, kOrderSource, QString(kNumberingYearly), number.trimmed(), QString());
}

} // namespace zav::CustomerOrder
