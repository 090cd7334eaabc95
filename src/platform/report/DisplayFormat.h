#pragma once
// Display masks of printed values, the way the layouts write them.
//
// Numbers take a float mask: "0" a digit always shown, "#" a digit shown when
// significant, the first "." the decimal point, a "," anywhere in the whole
// part groups thousands, text in quotes and any other character is copied;
// up to three sections "positive;negative;zero". "$###,##0.00" prints 0 as
// "$0,00" and -1234.5 as "-$1.234,50" with Colombian separators. Dates and
// times take a Qt pattern ("dd/MM/yyyy"). Separators and the default date
// format are the system locale's.

#include <QString>
#include <QVariant>

namespace zav::report {

class DisplayFormat
{
public:
    // An empty mask prints numbers plainly, dates in the short date format
    // and anything else as its text; a null value prints nothing.
    static QString apply(const QVariant& value, const QString& mask);
    static QString formatFloat(double value, const QString& mask);
};

} // namespace zav::report
