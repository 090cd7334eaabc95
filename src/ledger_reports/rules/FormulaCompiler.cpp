/*
 * Checks and computes the formulas of a statement's cells. The text is scanned into tokens, which
 * also settles its syntax; the tokens are reordered into postfix, and the postfix is run on a
 * stack of values with cell figures taken from the grid. CheckFormula stops after the scan, while
 * EvaluateFormula goes through all three steps, each relying on the one before having succeeded.
 * The answer is the value last assigned by "=" or "%", kept in the compiler's storage, and
 * refusals travel as message texts in which empty means accepted.
 */
#include "ledger_reports/rules/FormulaCompiler.h"

#include <QVector>

#include <algorithm>
#include <cmath>

namespace zav {

namespace {

enum class Tok
{
    LParen,
    RParen,
    Negate, // "!"
    Sqrt,
    Power,
    Add,
    Subtract,
    Multiply,
    Divide,
    Assign, // "=" or "%"
    End,
    Reference,
    Number,
};

// A higher number binds tighter. Power shares its level with multiply and divide, and equals group
// from the left, so 2*3^2 gives 36. The unary operators come first: !2^2 is (-2)^2 = 4. Assignment
// is the lowest operator, so that it receives the whole expression to its right.
int precedenceOf(Tok kind)
{
    switch (kind) {
    case Tok::Negate:
    case Tok::Sqrt:
        return 5;
    case Tok::Power:
    case Tok::Multiply:
    case Tok::Divide:
        return 4;
    case Tok::Add:
    case Tok::Subtract:
        return 3;
    case Tok::Assign:
        return 2;
    case Tok::Reference:
    case Tok::Number:
        return 1;
    case Tok::LParen:
    case Tok::RParen:
    case Tok::End:
        break;
    }
    return 0;
}

bool isUnary(Tok kind)
{
    return kind == Tok::Negate || kind == Tok::Sqrt;
}

// A cell's column is one ASCII letter, so Ñ does not count here, as it would with QChar::isLetter.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The general format of a result: up to 15 significant digits, "." as
// decimal point, no exponent for the magnitudes a statement holds.
QString generalText(double value)
{
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 reads 0.3. Adding 0.0 keeps a negative
    // zero from printing as "-0".
    return QString::number(value + 0.0, 'g', 15);
}

const QChar kQuote = u'"';

QString noSuchColumn(const QString& word)
{
    return QStringLiteral("Columna  ") + word + QStringLiteral("   no Existe");
}

const QString kMissingOperator = QStringLiteral("Error, falta un operador binario");
const QString kIncomplete = QStringLiteral(" La Expresion de entrada está incompleta");

} // namespace

// The working state of one compiler. The lists are refilled by the step that owns them, while the
// result outlives an evaluation so that resultText can read it; sharing a compiler therefore means
// sharing that result.
struct FormulaCompiler::Storage
{
    struct Token
    {
        Tok kind = Tok::End;
        QChar column;      // a reference's letter, upper case
        int line = 0;      // a reference's line
        double number = 0; // a constant's value
    };

    QVector<Token> infix;
    QVector<Token> postfix;
    QVector<Token> operators;
    QVector<double> values;
    double result = 0;

    // Scans and checks text into infix; the refusal, or an empty text.
    QString scan(const QString& text, const QSet<int>& lines, const std::optional<FormulaCell>& current);
    void toPostfix();
    FormulaResult evaluate(const StatementGrid& grid);
};

// Walks the text once with two states: either an operand may begin, or an operator must follow
// one. The first thing out of place ends the scan with its message, and infix is then incomplete
// and must not be evaluated.
QString FormulaCompiler::Storage::scan(const QString& text, const QSet<int>& lines,
                                       const std::optional<FormulaCell>& current)
{
    infix.clear();
    // True at the start, after an operator and after an opening parenthesis; false after a cell, a
    // number or a closing parenthesis.
    bool expectOperand = true;
    int depth = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u' ') {
            ++i;
            continue;
        }
        if (isAsciiLetter(c)) {
            const qsizetype start = i;
            // Letters and digits are taken together, so a malformed name such as A1B is reported
            // whole instead of being split into A1 and B.
            while (i < n && (isAsciiLetter(text.at(i)) || isAsciiDigit(text.at(i))))
                ++i;
            const QString word = text.mid(start, i - start);
            const QString upper = word.toUpper();
            QString digits;
            for (const QChar ch : word)
                if (isAsciiDigit(ch))
                    digits += ch;
            // A word without digits can only be the function SQRT, in any case.
            if (digits.isEmpty()) {
                if (upper != QLatin1String("SQRT"))
                    return noSuchColumn(word);
                if (!expectOperand)
                    return kMissingOperator;
                infix.append({Tok::Sqrt});
                // An operand is still expected: SQRT applies to what follows it, with or without
                // parentheses.
                continue;
            }
            bool ok = false;
            // The conversion also fails for a number too large for an int, which is then refused
            // like an unknown line.
            const int line = digits.toInt(&ok);
            if (!ok || !lines.contains(line))
                return noSuchColumn(word);
            // One letter and the line number, nothing else: "AB12" or "A1B"
            // name no cell.
            const QString rest = upper.mid(1);
            if (!std::all_of(rest.cbegin(), rest.cend(), isAsciiDigit))
                return noSuchColumn(word);
            // Applies when the caller names the cell being edited, which would otherwise depend on
            // itself. The column is compared without regard to case.
            if (current && current->line == line && current->column.toUpper() == upper.at(0))
                return QStringLiteral("No Se Puede Utilizar la Celda  actual dentro de los cálculos  ") + word;
            if (!expectOperand)
                return kMissingOperator;
            infix.append({Tok::Reference, upper.at(0), line, 0});
            expectOperand = false;
            continue;
        }
        if (isAsciiDigit(c)) {
            const qsizetype start = i;
            while (i < n && (isAsciiDigit(text.at(i)) || text.at(i) == u'.'))
                ++i;
            const QString digits = text.mid(start, i - start);
            bool ok = false;
            const double value = digits.toDouble(&ok);
            // Zero is refused as well as a malformed number such as 1.2.3. The sign is never part
            // of the number: a negative constant is written with "!", as in !5.
            if (!ok || !std::isfinite(value) || !(value > 0))
                return QStringLiteral("Operando Incorrecto ") + digits;
            if (!expectOperand)
                return kMissingOperator;
            infix.append({Tok::Number, QChar(), 0, value});
            expectOperand = false;
            continue;
        }
        static const QString alphabet = QStringLiteral("!%()*+-/=^");
        if (!alphabet.contains(c)) {
            // The character whole, also when it takes two UTF-16 units.
            const qsizetype width = c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate() ? 2 : 1;
            return QStringLiteral(" Caracter   ") + kQuote + text.mid(i, width) + kQuote +
                   QStringLiteral("   No válido");
        }
        // The character is consumed here, ahead of both switches, so their branches must not
        // advance again.
        ++i;
        // Where an operand should begin, the prefixes "!", "=", "%" and "(" are accepted and the
        // state stays the same. A minus sign is refused here, and so is the closing parenthesis of
        // "()".
        if (expectOperand) {
            switch (c.unicode()) {
            case u'!':
                infix.append({Tok::Negate});
                break;
            case u'=':
            case u'%':
                infix.append({Tok::Assign});
                break;
            case u'(':
                infix.append({Tok::LParen});
                ++depth;
                break;
            case u')':
                return QStringLiteral(" Sitio ilegal para cerrar parentesis");
            default:
                return QStringLiteral("Operador binario en posicion ilegal");
            }
            continue;
        }
        switch (c.unicode()) {
        case u'(':
        case u'!':
            return QStringLiteral(" Error se espera un operador binario o un ") + kQuote + u')' + kQuote + u' ';
        case u')':
            // A closing parenthesis ends an operand, so an operator is still what must follow. The
            // depth is tested at once, which refuses "A1)+(A2" although its parentheses are equal
            // in number.
            if (--depth < 0)
                return QStringLiteral(" Hay más parentesis derechos que izquierdos");
            infix.append({Tok::RParen});
            continue;
        case u'^':
            infix.append({Tok::Power});
            break;
        case u'+':
            infix.append({Tok::Add});
            break;
        case u'-':
            infix.append({Tok::Subtract});
            break;
        case u'*':
            infix.append({Tok::Multiply});
            break;
        case u'/':
            infix.append({Tok::Divide});
            break;
        default: // "=" or "%"
            infix.append({Tok::Assign});
            break;
        }
        expectOperand = true;
    }
    // A depth below zero was refused on the spot, so what is caught here is a parenthesis left
    // open.
    if (depth != 0)
        return QStringLiteral(" El Numero de parentesis derechos e Izquierdos no es el mismo");
    // Catches a formula ending in an operator, such as "=A1+", and also a blank text.
    if (expectOperand)
        return kIncomplete;
    // The end mark makes toPostfix empty its operator stack and tells evaluate to hand back the
    // result.
    infix.append({Tok::End});
    return {};
}

// Moves each operator behind its operands with a stack of waiting operators. "=A1+2*3" becomes A1
// 2 3 * + = and the end mark: "*" outranks the waiting "+" and does not release it, and the end
// then releases all three from the top.
void FormulaCompiler::Storage::toPostfix()
{
    postfix.clear();
    operators.clear();
    for (const Token& t : std::as_const(infix)) {
        switch (t.kind) {
        case Tok::Reference:
        case Tok::Number:
            postfix.append(t);
            break;
        case Tok::LParen:
            operators.append(t);
            break;
        case Tok::RParen:
            while (!operators.isEmpty() && operators.last().kind != Tok::LParen)
                postfix.append(operators.takeLast());
            // The opening parenthesis is dropped, as the order of the postfix already carries the
            // grouping.
            if (!operators.isEmpty())
                operators.removeLast();
            break;
        case Tok::End:
            while (!operators.isEmpty()) {
                const Token op = operators.takeLast();
                if (op.kind != Tok::LParen)
                    postfix.append(op);
            }
            postfix.append(t);
            break;
        default:
            // A unary operator stands where an operand is expected: what is
            // on the stack waits for the operand it begins, so it pops
            // nothing and unary operators apply from the right. Any other
            // operator pops those of equal or greater precedence: left
            // grouping.
            if (!isUnary(t.kind)) {
                // In A1-A2-A3 the second minus releases the first, giving A1 A2 - A3 -, that is
                // (A1-A2)-A3.
                const int precedence = precedenceOf(t.kind);
                while (!operators.isEmpty() && operators.last().kind != Tok::LParen &&
                       precedenceOf(operators.last().kind) >= precedence)
                    postfix.append(operators.takeLast());
            }
            operators.append(t);
            break;
        }
    }
}

// Runs the postfix on the value stack. With A1 at 10, A1 2 3 * + = multiplies to 6, adds to 16 and
// assigns 16.
FormulaResult FormulaCompiler::Storage::evaluate(const StatementGrid& grid)
{
    values.clear();
    auto refuse = [](const QString& message) { return FormulaResult{std::nullopt, message}; };
    for (const Token& t : std::as_const(postfix)) {
        switch (t.kind) {
        case Tok::Reference:
            values.append(StatementCellNumber(grid, StatementColumnOf(t.column), t.line));
            continue;
        case Tok::Number:
            values.append(t.number);
            continue;
        case Tok::End:
            // The answer is what was assigned, not what is left on the stack.
            return {result, {}};
        default:
            break;
        }
        // Every operator has its operand; an assignment written where an
        // operand belongs (=A1+=A2) can leave a binary operator without its
        // left one.
        if (values.isEmpty())
            return refuse(kIncomplete);
        // The operand on top was written last, so it is the right one; a binary operator finds its
        // left one beneath it. Swapping them would turn A1-A2 into A2-A1.
        const double right = values.takeLast();
        double value = 0;
        switch (t.kind) {
        case Tok::Negate:
            value = -right;
            break;
        case Tok::Sqrt:
            if (right < 0)
                return refuse(QStringLiteral(" Error, Raíz cuadrada de un número negativo"));
            value = std::sqrt(right);
            break;
        case Tok::Assign:
            // Takes just the value to its right. In A1=A2+1 the result is A2+1, and the A1 before
            // the sign stays on the stack unused. With several assignments the last one run wins.
            result = right + 0.0;
            // The assignment leaves a 1 of its own on the stack, so an operator that follows it
            // finds an operand.
            value = 1;
            break;
        default: {
            if (values.isEmpty())
                return refuse(kIncomplete);
            const double left = values.takeLast();
            switch (t.kind) {
            case Tok::Power:
                value = std::pow(left, right);
                break;
            case Tok::Add:
                value = left + right;
                break;
            case Tok::Subtract:
                value = left - right;
                break;
            case Tok::Multiply:
                value = left * right;
                break;
            default: // Divide
                // Tested before dividing, so the user reads the real cause instead of the general
                // out-of-range message.
                if (right == 0)
                    return refuse(QStringLiteral(" Error, División por cero"));
                value = left / right;
                break;
            }
            break;
        }
        }
        // A power of a negative base to a fraction, or a figure beyond
        // double range, is no amount a statement can print.
        if (!std::isfinite(value))
            return refuse(QStringLiteral(" Error, Resultado fuera de rango"));
        // The outcome becomes an operand of a later operator.
        values.append(value);
    }
    return {result, {}};
}

FormulaCompiler::FormulaCompiler() : m(std::make_unique<Storage>()) {}

// Defined here because destroying the storage needs its complete type, which this file alone
// declares.
FormulaCompiler::~FormulaCompiler() = default;

QString FormulaCompiler::resultText() const
{
    return generalText(m->result);
}

// Sets the result back to 0 and drops the tokens. The two stacks need no clearing here, since
// toPostfix and evaluate empty them on entry.
void ResetFormulaCompiler(FormulaCompiler& compiler)
{
    compiler.m->infix.clear();
    compiler.m->postfix.clear();
    compiler.m->result = 0;
}

// Settles syntax and cell names without reading any figures, so a division by zero or the root of
// a negative number is not found until EvaluateFormula.
FormulaCheck CheckFormula(FormulaCompiler& compiler, const QString& text, const QSet<int>& lines,
                          const std::optional<FormulaCell>& current)
{
    const QString refusal = compiler.m->scan(text, lines, current);
    return {refusal.isEmpty(), refusal};
}

FormulaResult EvaluateFormula(FormulaCompiler& compiler, const QString& text, const QSet<int>& lines,
                              const StatementGrid& grid)
{
    // The text is scanned afresh, so no earlier CheckFormula is needed. No current cell is given,
    // which leaves out the test for a formula using its own cell. On refusal the previous result
    // stays as it was.
    const QString refusal = compiler.m->scan(text, lines, std::nullopt);
    if (!refusal.isEmpty())
        return {std::nullopt, refusal};
    compiler.m->toPostfix();
    return compiler.m->evaluate(grid);
}

} // namespace zav
