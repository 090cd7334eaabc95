#include "frame/posting/CustomerOrderNumbering.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/posting/DocumentNumbering.h"

namespace zav::CustomerOrder {

QString TakeOrderNumber(data::Table& counters, const QString& typed, int defaultSeries,
                        const QString& missingCounterMessage)
{
    const QString t = typed.trimmed();
    if (t.size() >= 2)
        return NormaliseManualNumber(t);
    const QString series = t.isEmpty() ? QString::number(defaultSeries) : t;
    const QString number = TakeNextDocumentNumber(counters, kOrderSource, QString(kNumberingYearly), series,
                                                  kClosingMonth, missingCounterMessage);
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
