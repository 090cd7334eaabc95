#pragma once
// An amount held as a whole number of ten-thousandths, the four-decimal
// currency arithmetic the opening-balance cascades are defined in. Sums and
// differences are exact, so carrying a balance through twelve months never
// picks up the drift that adding doubles would.
#include <QtGlobal>

namespace zav {

class Money4
{
public:
    constexpr Money4() = default;
    // The nearest ten-thousandth, ties to the even neighbour (the conversion
    // of a floating value into currency). Values beyond the range of the
    // type (about 9.2e14) are refused with std::out_of_range.
    static Money4 fromDouble(double value);
    static constexpr Money4 fromUnits(qint64 tenThousandths)
    {
        Money4 m;
        m.m_units = tenThousandths;
        return m;
    }

    double toDouble() const;
    constexpr qint64 units() const { return m_units; }

    // Overflow is refused with std::overflow_error rather than wrapping round.
    Money4 operator+(Money4 other) const;
    Money4 operator-(Money4 other) const;
    Money4& operator+=(Money4 other) { return *this = *this + other; }
    Money4& operator-=(Money4 other) { return *this = *this - other; }
    constexpr bool operator==(const Money4&) const = default;

private:
    qint64 m_units = 0;
};

} // namespace zav
