#pragma once
// The cell formulas of the user-defined statements: =A12+A15-B3, %A20/A35,
// =SQRT(A5), =!A5^2. A formula is checked (the line editor refuses a bad one
// as it is typed), converted to postfix order and evaluated over the figures
// a statement run has placed in its grid.
//
// The language: cell references (a letter and a line number, A12), positive
// constants with "." as decimal point (0 cannot be written), the binary
// operators ^ * / (precedence 4), + - (3) and the assignment = or % (2),
// the unary ! (change of sign) and SQRT (5), and brackets. Every operator
// groups from the left, so =A2^2^3 is (A2^2)^3 and "^" binds as tightly as
// "*"; consecutive unary operators apply from the right (!!A1 is A1,
// SQRT!A1 the root of -A1). Blanks are skipped. The leading "=" or "%" is the
// last operator applied: its operand is the result.
//
// Each refusal comes back as a value carrying the Spanish text the window
// shows; nothing here shows a dialog. A compiler keeps no state between
// formulas but its result: working storage grows as a formula needs, so
// there is no limit on its length.
#include "ledger_reports/rules/StatementGrid.h"

#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace zav {

// The cell a formula is typed into: a reference to it is refused.
struct FormulaCell
{
    int line = 0; // LINEA
    QChar column; // "A", "B", "C" or "D"
};

struct FormulaCheck
{
    bool ok = false;
    QString message; // the refusal, empty when ok
    explicit operator bool() const { return ok; }
};

struct FormulaResult
{
    std::optional<double> value;
    QString message; // the refusal, empty when there is a value
    bool ok() const { return value.has_value(); }
};

class FormulaCompiler
{
public:
    FormulaCompiler();
    ~FormulaCompiler();

    // The last assigned result, "0" after a reset, in the general format
    // ("." as decimal point, up to 15 significant digits).
    QString resultText() const;

private:
    friend void ResetFormulaCompiler(FormulaCompiler& compiler);
    friend FormulaCheck CheckFormula(FormulaCompiler& compiler, const QString& text, const QSet<int>& lines,
                                     const std::optional<FormulaCell>& current);
    friend FormulaResult EvaluateFormula(FormulaCompiler& compiler, const QString& text, const QSet<int>& lines,
                                         const StatementGrid& grid);

    // The token lists, the operator and value stacks and the result.
    struct Storage;
    std::unique_ptr<Storage> m;
};

// Forgets the last result ("0").
void ResetFormulaCompiler(FormulaCompiler& compiler);

// Checks text against the statement's line numbers (LINEA); current, when
// given, is the cell being edited, which the formula may not name.
FormulaCheck CheckFormula(FormulaCompiler& compiler, const QString& text, const QSet<int>& lines,
                          const std::optional<FormulaCell>& current = std::nullopt);

// Checks text (with no current cell), converts it and evaluates it over
// grid: a reference reads StatementCellNumber. A refused text, a division
// by zero, the square root of a negative value or a result beyond the
// range of numbers give the message and no value.
FormulaResult EvaluateFormula(FormulaCompiler& compiler, const QString& text, const QSet<int>& lines,
                              const StatementGrid& grid);

} // namespace zav
