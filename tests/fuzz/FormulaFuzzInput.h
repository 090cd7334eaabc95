#pragma once
// One input of the cell-formula compiler's fuzzing: the first byte chooses
// which of the lines 1 to 8 the statement has, the second the cell being
// edited (its low four bits the line, the next two the column), and the
// rest, read as UTF-8, is the formula. The formula is checked as the line
// editor checks it and evaluated over a small grid holding figures, texts,
// a percentage, a zero and a repeated line. A refusal is fine; a crash, a
// hang, a leak, a figure that is no finite number, a refusal without its
// message, or a run accepting what the check refused is a fault. Shared by
// the fuzz target and the test that replays its corpus.
#include "ledger_reports/rules/FormulaCompiler.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdlib>

namespace zav::fuzz {

inline StatementGrid formulaFuzzGrid(const QSet<int>& lines)
{
    StatementGrid grid;
    for (int line = 1; line <= 8; ++line) {
        if (!lines.contains(line))
            continue;
        StatementGridRow row;
        row.line = line;
        row.cells[0].figure = line == 4 ? 0.0 : line * 1.5 - 3; // line 4 is a zero, line 1 negative
        row.cells[1].text = line % 2 ? QStringLiteral("-3.25") : QStringLiteral("/Texto");
        row.cells[2].figure = 0.25 * line;
        row.cells[2].percent = line % 3 == 0;
        row.cells[3].text = line % 2 ? QStringLiteral("+") : QString();
        grid << row;
        if (line == 2) { // a repeated line: the last row wins
            row.cells[0].figure = 1e300;
            grid << row;
        }
    }
    return grid;
}

inline void fail()
{
    std::abort();
}

inline void evaluateFuzzFormula(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return;
    QSet<int> lines;
    for (int line = 1; line <= 8; ++line)
        if (quint8(bytes.at(0)) & (1u << (line - 1)))
            lines.insert(line);
    const quint8 cell = quint8(bytes.at(1));
    const FormulaCell current{cell & 0x0F, QChar(u'A' + ((cell >> 4) & 0x03))};
    const QString text = QString::fromUtf8(bytes.mid(2));
    const StatementGrid grid = formulaFuzzGrid(lines);

    FormulaCompiler compiler;
    const FormulaCheck edited = CheckFormula(compiler, text, lines, current);
    if (!edited.ok && edited.message.isEmpty())
        fail();
    const FormulaCheck check = CheckFormula(compiler, text, lines);
    const FormulaResult result = EvaluateFormula(compiler, text, lines, grid);
    if (result.value.has_value() != result.message.isEmpty())
        fail();
    if (result.value && !std::isfinite(*result.value))
        fail();
    if (!check.ok && result.message != check.message)
        fail();
    // The same compiler again, after a reset, gives the same answer.
    ResetFormulaCompiler(compiler);
    const FormulaResult again = EvaluateFormula(compiler, text, lines, grid);
    if (again.value != result.value || again.message != result.message)
        fail();
}

} // namespace zav::fuzz
