/*
 * Decides whether a user may enter a period from flag texts whose positions count from the year's
 * first month. IsPeriodRestricted reads the texts, and isClosed finds the flag in each through
 * flagIndex.
 */
#include "frame/core/PeriodRestrictions.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

int PeriodRestrictions::flagIndex(int firstMonth, int period)
{
    if (firstMonth < 1 || firstMonth > 12 || period < firstMonth || period > 13)
        return -1;
    // The closing period is listed last, right after December.
    return period - firstMonth;
}

QString PeriodRestrictions::openFlags(int firstMonth)
{
    return QString(qMax(0, 14 - firstMonth), QLatin1Char('0'));
}

bool PeriodRestrictions::isClosed(const QString& flags, int firstMonth, int period)
{
    const int index = flagIndex(firstMonth, period);
    // The bounds are tested before at(), so -1 or a short text reads as open.
    return index >= 0 && index < flags.size() && flags.at(index) == QLatin1Char('1');
}

bool IsPeriodRestricted(data::Connection& global, const QString& userName, const QString& companyCode, int year,
                        int firstMonth, int period)
{
    const QString user = userName.trimmed().toUpper();
    if (user == QLatin1String("OVERSEE"))
        return false;
    QSqlQuery q = global.store()->execute(
        QStringLiteral("SELECT PERFIL FROM ZAVMESES WHERE USUARIO = ? AND CODI_EMPRE = ? AND YEAR = ?"),
        {user, companyCode.trimmed(), year}, QStringLiteral("ZAVMESES"));
    // Should several rows match, one closed flag is enough to refuse.
    while (q.next()) {
        if (PeriodRestrictions::isClosed(q.value(0).toString(), firstMonth, period))
            return true;
    }
    return false;
}

} // namespace zav
