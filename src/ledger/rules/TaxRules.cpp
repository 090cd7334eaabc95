/*
 * Checks the values typed for tax parameters and writes a VAT code onto the rows whose rate
 * matches it. The checks are pure functions; the stamping runs its updates one by one and collects
 * failures as messages instead of throwing data errors.
 */
#include "ledger/rules/TaxRules.h"

#include "platform/data/DataError.h"
#include "platform/data/Query.h"

#include <cmath>

namespace zav::TaxRules {

bool WithholdingPercentAccepted(double value)
{
    // Compared at the precision the percentage is edited with (six decimals),
    // so a typed 0.001 or 99.999 is not refused by a stray binary digit.
    const double v = std::round(value * 1e6) / 1e6;
    // Both limits are inclusive after rounding: 0.0009999999 becomes 0.001 and passes, while
    // 0.0009 and 0 are refused.
    return v >= 0.001 && v <= 99.999;
}

bool MinimumBaseAccepted(double value)
{
    return value > 0;
}

QStringList StampVatCode(data::Connection& connection, VatSide side, const QString& code, double rate)
{
    QStringList statements;
    if (side == VatSide::Sales) {
        statements
            << QStringLiteral("UPDATE TBLINVCB SET CDGOIVA = :CDGOIVA WHERE PIVAMIN >= :desde AND PIVAMIN <= :hasta")
            << QStringLiteral("UPDATE TBLCFAEF SET CDGOIVA = :CDGOIVA WHERE PIVACFE >= :desde AND PIVACFE <= :hasta");
    } else {
        statements << QStringLiteral(
            "UPDATE TBLINVCB SET CDGOIVA2 = :CDGOIVA WHERE PIVAMIN >= :desde AND PIVAMIN <= :hasta");
    }
    QStringList errors;
    for (const QString& sql : statements) {
        try {
            data::Query q(&connection);
            q.setSql(sql);
            q.bind(QStringLiteral("CDGOIVA"), code);
            // The rate is matched as a narrow range, since stored doubles may differ slightly: 19
            // matches from 18.99995 to 19.00005.
            q.bind(QStringLiteral("desde"), rate - kRateTolerance);
            q.bind(QStringLiteral("hasta"), rate + kRateTolerance);
            q.execSql();
        } catch (const data::DataError& e) {
            errors << QStringLiteral("Error actualizando artículos\r") + e.message();
        }
    }
    return errors;
}

} // namespace zav::TaxRules
