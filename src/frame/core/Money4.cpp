/*
 * Converts between doubles and whole ten-thousandths, and adds and subtracts those units with
 * overflow checks.
 */
#include "frame/core/Money4.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zav {

namespace {
constexpr double kScale = 10000.0;
} // namespace

Money4 Money4::fromDouble(double value)
{
    // 0.03125 scales to 312.5 and becomes 312 units.
    const double scaled = std::nearbyint(value * kScale); // default mode: ties to even
    // Must precede the cast, which is undefined for NaN or values outside qint64; 9.2e18 lies just
    // under its limit.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw std::out_of_range("Valor fuera del rango de moneda");
    return fromUnits(static_cast<qint64>(scaled));
}

double Money4::toDouble() const
{
    // Beyond 2^53 units a double can no longer tell every unit apart.
    return static_cast<double>(m_units) / kScale;
}

Money4 Money4::operator+(Money4 other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_units, other.m_units, &sum))
        throw std::overflow_error("Desbordamiento en la suma de valores de moneda");
    return fromUnits(sum);
}

Money4 Money4::operator-(Money4 other) const
{
    qint64 diff = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &diff))
        throw std::overflow_error("Desbordamiento en la resta de valores de moneda");
    return fromUnits(diff);
}

} // namespace zav
