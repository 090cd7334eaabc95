// The cell-formula compiler: every formula of the table is checked and
// evaluated over one small grid, giving its figure or its exact refusal;
// then the current-cell rule, which only the line editor's check applies,
// and what a refused text after a good one gives.
#include "ledger_reports/rules/FormulaCompiler.h"

#include <gtest/gtest.h>

namespace formula_compiler_test {

using namespace zav;

namespace {

StatementGridRow row(int line, const QString& a, const QString& b = {}, const QString& c = {}, const QString& d = {})
{
    StatementGridRow r;
    r.line = line;
    const QString texts[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        r.cells[i].text = texts[i];
    return r;
}

StatementGridRow figures(int line, std::optional<double> a, std::optional<double> b = {}, std::optional<double> c = {})
{
    StatementGridRow r;
    r.line = line;
    r.cells[0].figure = a;
    r.cells[1].figure = b;
    r.cells[2].figure = c;
    return r;
}

// Line 1: A 10, B 3. Line 2: A 2. Line 3: a text, a sign, a percentage
// and a word. Line 4: a literal number. Line 5: A 9, B 4. Line 6: A empty,
// B 3. Line 7: A -4, C 1. Line 8 appears twice: the last row wins.
StatementGrid grid()
{
    StatementGrid g;
    g << figures(1, 10, 3) << figures(2, 2);
    StatementGridRow texts = row(3, QStringLiteral("/Ventas"), QStringLiteral("+"), {}, QStringLiteral("abc"));
    texts.cells[2].figure = 0.25;
    texts.cells[2].percent = true;
    g << texts << row(4, QStringLiteral("1500.5")) << figures(5, 9, 4) << figures(6, std::nullopt, 3)
      << figures(7, -4, std::nullopt, 1) << figures(8, 1) << figures(8, 100);
    return g;
}

const QSet<int> kLines{1, 2, 3, 4, 5, 6, 7, 8};

QString repeated(const QString& term, int times, const QString& op)
{
    QStringList terms;
    for (int i = 0; i < times; ++i)
        terms << term;
    return u'=' + terms.join(op);
}

} // namespace

TEST(FormulaCompiler, FiguresAndRefusals)
{
    const QString quote = QStringLiteral("\"");
    const struct
    {
        QString text;
        std::optional<double> value; // none: refused with message
        QString message;
    } cases[] = {
        // Precedence and left grouping.
        {"=A5+B6*2", 15, {}},
        {"=A5-B6-C7", 5, {}},
        {"=A2^2^3", 64, {}},
        {"=!A5^2", 81, {}},
        {"=A1*A2^2", 400, {}}, // "^" binds as "*" does: (A1*A2)^2
        {"=(A5+B6)*2", 24, {}},
        {"=A1/A2/A2", 2.5, {}},
        {"= A1 +  B1 ", 13, {}},
        {"=a1+b1", 13, {}},
        {"%A1/A5", 10.0 / 9, {}},
        // Unary operators apply from the right.
        {"=SQRT(A5)", 3, {}},
        {"=!A1", -10, {}},
        {"=!!A1", 10, {}},
        {"=SQRT!A7", 2, {}},
        {"=A1-!A2", 12, {}},
        // Constants: "." is the decimal point, 0 cannot be written.
        {"=0.5*A1", 5, {}},
        {"=A1*1.25", 12.5, {}},
        {"=0*A1", {}, "Operando Incorrecto 0"},
        {"=A1+0.0", {}, "Operando Incorrecto 0.0"},
        {"=1.2.3", {}, "Operando Incorrecto 1.2.3"},
        // What a reference reads: a text, a sign, a percentage, a word or
        // an empty cell is 0; a literal number is its value; the last row
        // of a repeated line wins.
        {"=A3+B3+C3+D3+A6+B2", 0, {}},
        {"=A4*2", 3001, {}},
        {"=A8", 100, {}},
        // Refusals, in the words the window shows.
        {"=A5/A6", {}, " Error, División por cero"},
        {"=A99", {}, "Columna  A99   no Existe"},
        {"=AB1", {}, "Columna  AB1   no Existe"},
        {"=A1B", {}, "Columna  A1B   no Existe"},
        {"=TOTAL+A1", {}, "Columna  TOTAL   no Existe"},
        {"=-A1", {}, "Operador binario en posicion ilegal"},
        {"=*A1", {}, "Operador binario en posicion ilegal"},
        {"=(A1+A2", {}, " El Numero de parentesis derechos e Izquierdos no es el mismo"},
        {"=A1+A2)", {}, " Hay más parentesis derechos que izquierdos"},
        {"=)", {}, " Sitio ilegal para cerrar parentesis"},
        {"=A1+", {}, " La Expresion de entrada está incompleta"},
        {"=", {}, " La Expresion de entrada está incompleta"},
        {"", {}, " La Expresion de entrada está incompleta"},
        {"=SQRT", {}, " La Expresion de entrada está incompleta"},
        {"=A1 A2", {}, "Error, falta un operador binario"},
        {"=A1 2", {}, "Error, falta un operador binario"},
        {"=A1 SQRT(A5)", {}, "Error, falta un operador binario"},
        {"=A1(A2)", {}, " Error se espera un operador binario o un " + quote + ")" + quote + " "},
        {"=A1!A2", {}, " Error se espera un operador binario o un " + quote + ")" + quote + " "},
        {"=A1&A2", {}, " Caracter   " + quote + "&" + quote + "   No válido"},
        {"=A1,5", {}, " Caracter   " + quote + "," + quote + "   No válido"},
        {"=A1+€", {}, " Caracter   " + quote + "€" + quote + "   No válido"},
        {"=A1+\U0001F600", {}, " Caracter   " + quote + "\U0001F600" + quote + "   No válido"},
        // Settled here: a negative root, a figure beyond range, and an
        // assignment where an operand belongs that leaves an operator
        // without its operand.
        {"=SQRT(A7)", {}, " Error, Raíz cuadrada de un número negativo"},
        {"=A1^999", {}, " Error, Resultado fuera de rango"},
        {"=A7^0.5", {}, " Error, Resultado fuera de rango"},
        {"=A1+=A2", {}, " La Expresion de entrada está incompleta"},
        // A formula of several hundred tokens: no limit on its length.
        {repeated("A1", 300, "+"), 3000, {}},
        {u'=' + QString(200, u'(') + "A1" + QString(200, u')'), 10, {}},
        {u'=' + QString(301, u'!') + "A1", -10, {}},
    };
    FormulaCompiler compiler;
    const StatementGrid g = grid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        const FormulaCheck check = CheckFormula(compiler, c.text, kLines);
        const FormulaResult result = EvaluateFormula(compiler, c.text, kLines, g);
        if (c.value) {
            EXPECT_TRUE(check.ok) << check.message.toStdString();
            ASSERT_TRUE(result.ok()) << result.message.toStdString();
            EXPECT_NEAR(*result.value, *c.value, 1e-9);
            EXPECT_TRUE(result.message.isEmpty());
        } else {
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.message, c.message);
            // Refused already by the check, unless only evaluating tells.
            if (check.ok)
                EXPECT_TRUE(c.message.contains(QStringLiteral("Error,")) ||
                            c.message == QStringLiteral(" La Expresion de entrada está incompleta"));
            else
                EXPECT_EQ(check.message, c.message);
        }
    }
}

TEST(FormulaCompiler, TheCellBeingEditedCannotBeNamed)
{
    FormulaCompiler compiler;
    const QString self = QStringLiteral("No Se Puede Utilizar la Celda  actual dentro de los cálculos  ");
    EXPECT_EQ(CheckFormula(compiler, QStringLiteral("=A3"), kLines, FormulaCell{3, u'A'}).message, self + "A3");
    EXPECT_EQ(CheckFormula(compiler, QStringLiteral("=B1+a3"), kLines, FormulaCell{3, u'A'}).message, self + "a3");
    EXPECT_TRUE(CheckFormula(compiler, QStringLiteral("=A3"), kLines, FormulaCell{3, u'B'}).ok);
    EXPECT_TRUE(CheckFormula(compiler, QStringLiteral("=A3"), kLines, FormulaCell{4, u'A'}).ok);
    // A run has no current cell: the same text evaluates.
    EXPECT_TRUE(EvaluateFormula(compiler, QStringLiteral("=A3"), kLines, grid()).ok());
    // The line must exist whatever the cell.
    EXPECT_EQ(CheckFormula(compiler, QStringLiteral("=A9"), kLines, FormulaCell{9, u'B'}).message,
              QStringLiteral("Columna  A9   no Existe"));
}

TEST(FormulaCompiler, ARefusedTextNeverGivesThePreviousValue)
{
    FormulaCompiler compiler;
    EXPECT_EQ(compiler.resultText(), QStringLiteral("0"));
    const StatementGrid g = grid();
    ASSERT_EQ(EvaluateFormula(compiler, QStringLiteral("=A1*1.5"), kLines, g).value, 15.0);
    EXPECT_EQ(compiler.resultText(), QStringLiteral("15"));
    for (const char* refused : {"=A1+", "=A99", "=A5/A6", "=SQRT(A7)"}) {
        const FormulaResult r = EvaluateFormula(compiler, QString::fromUtf8(refused), kLines, g);
        EXPECT_FALSE(r.value.has_value()) << refused;
        EXPECT_FALSE(r.message.isEmpty()) << refused;
    }
    // The next good formula starts from scratch.
    EXPECT_EQ(EvaluateFormula(compiler, QStringLiteral("=A2+B1"), kLines, g).value, 5.0);
    ResetFormulaCompiler(compiler);
    EXPECT_EQ(compiler.resultText(), QStringLiteral("0"));
    // A formula over a statement without lines names nothing.
    EXPECT_EQ(CheckFormula(compiler, QStringLiteral("=A1"), {}).message, QStringLiteral("Columna  A1   no Existe"));
}

} // namespace formula_compiler_test
