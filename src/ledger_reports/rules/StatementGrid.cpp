/*
 * Turns the texts and figures of a grid's cells into the numbers that formulas and printing work
 * with. Anything that is not a finite number, and any cell that cannot be found, counts as 0
 * instead of raising an error.
 */
#include "ledger_reports/rules/StatementGrid.h"

#include <cmath>

namespace zav {

std::optional<double> StatementNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Adding 0.0 turns the negative zero read from "-0" into plain zero.
    return value + 0.0;
}

bool StatementGridCell::isNumber() const
{
    if (percent)
        return false;
    return figure.has_value() || StatementNumber(text).has_value();
}

double StatementGridCell::number() const
{
    if (percent)
        return 0;
    if (figure)
        return *figure;
    return StatementNumber(text).value_or(0);
}

int StatementColumnOf(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case u'A':
        return 0;
    case u'B':
        return 1;
    case u'C':
        return 2;
    default:
        return 3;
    }
}

double StatementCellNumber(const StatementGrid& grid, int column, int line)
{
    // The row's cell array is indexed without a check below, so the column is bounded here.
    if (column < 0 || column >= kStatementCellColumns)
        return 0;
    for (auto row = grid.crbegin(); row != grid.crend(); ++row)
        if (row->line == line)
            return row->cells[column].number();
    return 0;
}

} // namespace zav
