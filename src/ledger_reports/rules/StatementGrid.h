#pragma once
// The figures of one user-defined statement as a run fills them: one row per
// statement line, in print order, with the line's number, its description
// and its four cells A to D. A cell keeps its stored text (an account list,
// a formula, a literal, a sign) and, once the run has computed it, its
// figure: an account sum or a formula's result. Figures stay numbers; they
// become text only when a line is printed (FormatCell).
#include <QList>
#include <QString>

#include <optional>

namespace zav {

inline constexpr int kStatementCellColumns = 4; // A, B, C, D

struct StatementGridCell
{
    QString text;
    std::optional<double> figure;
    // The result of a "%" formula: printed as a percentage, read as 0 by
    // other formulas.
    bool percent = false;

    bool isEmpty() const { return !figure && text.isEmpty(); }
    // What a formula reads from the cell: its figure, or its text when that
    // is a number ("." as decimal point); 0 for a percentage, an empty cell
    // or any other text (a sign, a word, a formula not computed yet).
    double number() const;
    // Whether the cell holds a number as number() reads it.
    bool isNumber() const;
};

struct StatementGridRow
{
    int line = 0; // LINEA
    QString description;
    StatementGridCell cells[kStatementCellColumns];
};

using StatementGrid = QList<StatementGridRow>;

// The column index of a formula's cell letter: "A" 0, "B" 1, "C" 2, any
// other letter the last column.
int StatementColumnOf(QChar letter);

// The value a formula reads for column (0..3) of line: the cell of the last
// grid row with that line number; 0 when no row has it.
double StatementCellNumber(const StatementGrid& grid, int column, int line);

// A number written into a text with "." as decimal point and no grouping,
// as a formula writes constants; std::nullopt when the text (trimmed) is no
// finite number.
std::optional<double> StatementNumber(const QString& text);

} // namespace zav
