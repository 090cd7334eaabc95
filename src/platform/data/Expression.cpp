#include "platform/data/Expression.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zav::data {

namespace {

// ---------------------------------------------------------------------------
// The engine's date format

enum class DatePartKind
{
    Day,
    Month,
    Year,
    Separator,
};

struct DatePart
{
    DatePartKind kind;
    QString text; // the letters as written (D, DD, ...) or the separator
};

std::optional<QList<DatePart>> parseDateFormat(const QString& format)
{
    QList<DatePart> parts;
    int days = 0;
    int months = 0;
    int years = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toUpper();
        if (c.isDigit())
            return std::nullopt;
        if (!c.isLetter()) {
            parts.append({DatePartKind::Separator, QString(format.at(i))});
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < format.size() && format.at(j).toUpper() == c)
            ++j;
        if (c == QLatin1Char('C')) { // the century letters belong to the year
            while (j < format.size() && format.at(j).toUpper() == QLatin1Char('Y'))
                ++j;
        }
        const QString run = format.mid(i, j - i).toUpper();
        if (run == QLatin1String("D") || run == QLatin1String("DD")) {
            parts.append({DatePartKind::Day, run});
            ++days;
        } else if (run == QLatin1String("M") || run == QLatin1String("MM")) {
            parts.append({DatePartKind::Month, run});
            ++months;
        } else if (run == QLatin1String("CCYY") || run == QLatin1String("YYYY")) {
            parts.append({DatePartKind::Year, run});
            ++years;
        } else {
            return std::nullopt;
        }
        i = j;
    }
    if (days != 1 || months != 1 || years != 1)
        return std::nullopt;
    return parts;
}

struct EngineDateState
{
    QMutex mutex;
    QString format = QStringLiteral("DD/MM/CCYY");
    QList<DatePart> parts = *parseDateFormat(QStringLiteral("DD/MM/CCYY"));
};

EngineDateState& dateState()
{
    static EngineDateState state;
    return state;
}

QList<DatePart> currentDateParts(QString* format = nullptr)
{
    EngineDateState& s = dateState();
    QMutexLocker lock(&s.mutex);
    if (format)
        *format = s.format;
    return s.parts;
}

// ---------------------------------------------------------------------------
// Tokens

enum class Tok
{
    End,
    Ident,
    Number,
    String,
    DateLit,
    Param,
    Op,
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    And,
    Or,
    Not,
    True,
    False,
};

struct Token
{
    Tok kind = Tok::End;
    QString text; // identifier, operator, literal contents or parameter name
    qsizetype pos = 0;
};

// Only ASCII digits make numbers and dates: every other script's digits
// (Arabic-Indic, fullwidth ...) would convert to nothing, so they are refused
// as characters the language does not know.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// ---------------------------------------------------------------------------
// Compiled pieces

// SQL text and the values of its placeholders, in order.
struct Sql
{
    QString text;
    QVariantList values;
};

Sql operator+(Sql a, const Sql& b)
{
    a.text += b.text;
    a.values += b.values;
    return a;
}

Sql operator+(Sql a, const QString& b)
{
    a.text += b;
    return a;
}

Sql operator+(const QString& a, Sql b)
{
    b.text.prepend(a);
    return b;
}

// Terms joined by op (" AND ", " OR ") as flat lists, in their order, with
// their values in the same order. A pair of parentheses per pair of terms
// would nest as deep as the chain is long, and SQLite's parser gives up
// after about 90 levels; it also reads a flat list as a tree as deep as the
// list is long and refuses one past 1000 levels. So a list is at most
// kListWidth terms long, and longer chains are lists of such lists: 50,000
// terms nest three levels deep. Each term's text is copied once.
constexpr std::size_t kListWidth = 64;

void appendList(std::vector<Sql>& terms, std::size_t first, std::size_t end, std::size_t span, const QString& op,
                Sql& out)
{
    out.text += QLatin1Char('(');
    for (std::size_t i = first; i < end; i += span) {
        if (i > first)
            out.text += op;
        if (span == 1) {
            out.text += terms[i].text;
            out.values += terms[i].values;
        } else {
            appendList(terms, i, std::min(i + span, end), span / kListWidth, op, out);
        }
    }
    out.text += QLatin1Char(')');
}

Sql flatList(std::vector<Sql>& terms, const QString& op)
{
    std::size_t span = 1; // terms under each element of the outermost list
    while (span * kListWidth < terms.size())
        span *= kListWidth;
    std::size_t length = 0;
    for (const Sql& t : terms)
        length += std::size_t(t.text.size()) + std::size_t(op.size()) + 2;
    Sql out;
    out.text.reserve(qsizetype(length));
    appendList(terms, 0, terms.size(), span, op, out);
    return out;
}

enum class VType
{
    Char,
    Number,
    Date,
    Logical,
    Timestamp,
};

FieldType fieldTypeOf(VType t)
{
    switch (t) {
    case VType::Char:
        return FieldType::Character;
    case VType::Number:
        return FieldType::Numeric;
    case VType::Date:
        return FieldType::Date;
    case VType::Logical:
        return FieldType::Logical;
    case VType::Timestamp:
        return FieldType::Timestamp;
    }
    return FieldType::Character;
}

QString typeName(VType t)
{
    switch (t) {
    case VType::Char:
        return QStringLiteral("texto");
    case VType::Number:
        return QStringLiteral("número");
    case VType::Date:
        return QStringLiteral("fecha");
    case VType::Logical:
        return QStringLiteral("lógico");
    case VType::Timestamp:
        return QStringLiteral("fecha y hora");
    }
    return {};
}

VType vtypeOf(FieldType t)
{
    switch (t) {
    case FieldType::Character:
    case FieldType::Memo:
        return VType::Char;
    case FieldType::Numeric:
    case FieldType::Integer:
    case FieldType::Short:
    case FieldType::Double:
        return VType::Number;
    case FieldType::Date:
        return VType::Date;
    case FieldType::Logical:
        return VType::Logical;
    case FieldType::Timestamp:
        return VType::Timestamp;
    }
    return VType::Char;
}

// One compiled (sub)expression. A constant keeps its value and is written
// only when used, as a placeholder; everything else is SQL.
struct Node
{
    VType type = VType::Logical;
    Sql sql;
    bool isConst = false;
    QVariant value;                // QString, qlonglong/double, QDate (null = empty), bool, QDateTime
    bool nullable = false;         // may be SQL NULL (for a condition: may be unknown)
    bool trimmed = true;           // text known to carry no trailing blanks
    bool integral = false;         // a number of an integer SQL type
    bool fromLiteral = false;      // text written as a string literal in the expression
    std::optional<FieldDef> field; // a plain column
    // A condition "left = value" with a constant value, kept apart so that
    // such conditions on one left side OR'ed together become one IN list.
    struct Equality
    {
        Sql left;
        Sql value;
        VType type = VType::Char; // of left and value
        bool integral = false;    // left is an integer column compared with whole numbers
    };
    std::optional<Equality> equality;
    // The comparisons the condition joins (a list of values counts once);
    // 0 for anything that is not a condition made of comparisons.
    int conditions = 0;
};

Node constant(VType type, const QVariant& value)
{
    Node n;
    n.type = type;
    n.isConst = true;
    n.value = value;
    // A null QString binds as SQL NULL; a text constant is never NULL.
    if (type == VType::Char && value.toString().isNull())
        n.value = QStringLiteral("");
    n.integral = type == VType::Number && value.typeId() == QMetaType::LongLong;
    return n;
}

Node boolConstant(bool value)
{
    return constant(VType::Logical, value);
}

QString rtrimmed(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

// Code point order: what SQLite's BINARY and PostgreSQL's "C" give on UTF-8.
int compareText(const QString& a, const QString& b)
{
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (ua[i] != ub[i])
            return ua[i] < ub[i] ? -1 : 1;
    }
    return ua.size() == ub.size() ? 0 : (ua.size() < ub.size() ? -1 : 1);
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares two values of one type as the engine does: trailing blanks do not
// count, and the empty date or time sorts before every other.
int compareValues(VType type, const QVariant& a, const QVariant& b)
{
    switch (type) {
    case VType::Char:
        return compareText(rtrimmed(a.toString()), rtrimmed(b.toString()));
    case VType::Number:
        return threeWay(a.toDouble(), b.toDouble());
    case VType::Logical:
        return threeWay(int(a.toBool()), int(b.toBool()));
    case VType::Date: {
        const QDate da = a.toDate();
        const QDate db = b.toDate();
        if (!da.isValid() || !db.isValid())
            return threeWay(int(da.isValid()), int(db.isValid()));
        return threeWay(da, db);
    }
    case VType::Timestamp: {
        const QDateTime da = a.toDateTime();
        const QDateTime db = b.toDateTime();
        if (!da.isValid() || !db.isValid())
            return threeWay(int(da.isValid()), int(db.isValid()));
        return threeWay(da, db);
    }
    }
    return 0;
}

QVariant emptyValue(VType type)
{
    switch (type) {
    case VType::Char:
        return QStringLiteral("");
    case VType::Number:
        return 0.0;
    case VType::Logical:
        return false;
    case VType::Date:
        return QDate();
    case VType::Timestamp:
        return QDateTime();
    }
    return {};
}

bool isEmptyValue(VType type, const QVariant& v)
{
    return compareValues(type, v, emptyValue(type)) == 0;
}

bool isWholeNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong)
        return true;
    const double d = v.toDouble();
    return std::isfinite(d) && std::floor(d) == d;
}

enum class Op
{
    Eq,      // "=": equality, or "starts with" for a literal ending in "*"
    EqExact, // "=="
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
};

QString opSql(Op op)
{
    switch (op) {
    case Op::Eq:
    case Op::EqExact:
        return QStringLiteral(" = ");
    case Op::Ne:
        return QStringLiteral(" <> ");
    case Op::Lt:
        return QStringLiteral(" < ");
    case Op::Le:
        return QStringLiteral(" <= ");
    case Op::Gt:
        return QStringLiteral(" > ");
    case Op::Ge:
        return QStringLiteral(" >= ");
    }
    return {};
}

Op mirrored(Op op)
{
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Le:
        return Op::Ge;
    case Op::Gt:
        return Op::Lt;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

bool holds(Op op, int cmp)
{
    switch (op) {
    case Op::Eq:
    case Op::EqExact:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Ge:
        return cmp >= 0;
    }
    return false;
}

} // namespace

std::optional<QString> prefixUpperBound(const QString& prefix)
{
    QList<uint> cps = prefix.toUcs4();
    while (!cps.isEmpty()) {
        uint last = cps.takeLast();
        if (last < 0x10FFFF) {
            ++last;
            if (last >= 0xD800 && last <= 0xDFFF)
                last = 0xE000;
            cps.append(last);
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
        }
    }
    return std::nullopt;
}

namespace {

QString formatStr(double v, int len, int dec)
{
    const double scale = std::pow(10.0, dec);
    double r = std::round(v * scale) / scale;
    if (r == 0)
        r = 0; // no "-0.00"
    const QString text = QString::number(r, 'f', dec);
    return text.size() > len ? QString(len, QLatin1Char('*')) : text.rightJustified(len, QLatin1Char(' '));
}

QString coalesceZero(const QString& expr)
{
    return QStringLiteral("COALESCE(") + expr + QStringLiteral(", 0)");
}

// ---------------------------------------------------------------------------
// The compiler: a recursive-descent parser that emits SQL as it goes.

class Compiler
{
public:
    Compiler(const QString& text, const FieldLookup& fields, const Dialect& dialect, const QVariantMap* params,
             bool inlineValues)
        : m_text(text), m_fields(fields), m_dialect(dialect), m_params(params), m_inline(inlineValues)
    {
        m_current = lexNext();
    }

    bool atEnd() const { return peek().kind == Tok::End; }

    SqlFragment condition()
    {
        const qsizetype start = peek().pos;
        Node n = parseOr();
        if (!atEnd())
            fail(peek().pos, QStringLiteral("sobra \"%1\"").arg(peek().text));
        if (n.type != VType::Logical)
            fail(start, QStringLiteral("la expresión no es una condición"));
        const Sql sql = n.isConst ? constantSql(n.value) : n.sql;
        return SqlFragment{sql.text, sql.values};
    }

    QList<KeyPart> keyParts()
    {
        QList<KeyPart> parts;
        do {
            parts.append(keyPart());
        } while (accept(Tok::Plus));
        if (!atEnd())
            fail(peek().pos, QStringLiteral("sobra \"%1\"").arg(peek().text));
        return parts;
    }

private:
    // The comparisons one filter may join. Both engines prepare a chain of
    // comparisons in a time that grows with the square of its length
    // (SQLite's 20,000 AND'ed terms took seconds per statement, 80,000 two
    // minutes), so a longer chain is refused; a list of values of one field
    // is one condition, however long.
    static constexpr int kMaxConditions = 256;

    // Parentheses, function calls and NOT nest: each level is a level of
    // recursion here and a level of SQL for the engine. Real expressions
    // nest a few levels; past kMaxNesting the text is refused, before the
    // recursion could exhaust the stack.
    static constexpr int kMaxNesting = 200;

    class NestingLevel
    {
    public:
        NestingLevel(Compiler& compiler, qsizetype pos) : m_compiler(compiler)
        {
            if (m_compiler.m_depth >= kMaxNesting)
                m_compiler.fail(
                    pos, QStringLiteral("anida más de %1 niveles de paréntesis, funciones o NOT").arg(kMaxNesting));
            ++m_compiler.m_depth;
        }
        ~NestingLevel() { --m_compiler.m_depth; }
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        Compiler& m_compiler;
    };

    // -- errors ------------------------------------------------------------

    [[noreturn]] void fail(qsizetype pos, const QString& what) const
    {
        throw DataError(
            QStringLiteral("Expresión no válida \"%1\": %2 (posición %3)").arg(m_text, what, QString::number(pos + 1)));
    }

    // -- lexer -------------------------------------------------------------

    // The tokens are read one at a time as the parser takes them: a filter of
    // any length holds one token in memory, not a list as long as its text.
    Token lexNext()
    {
        const QString& s = m_text;
        qsizetype& i = m_lexPos;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        if (i >= s.size())
            return Token{Tok::End, QStringLiteral("fin de la expresión"), s.size()};
        const QChar c = s.at(i);
        const qsizetype start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // The other quote is plain text inside; a doubled quote is one.
            QString value;
            ++i;
            for (;;) {
                if (i >= s.size())
                    fail(start, QStringLiteral("falta cerrar el texto"));
                if (s.at(i) == c) {
                    if (i + 1 < s.size() && s.at(i + 1) == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s.at(i++);
            }
            return Token{Tok::String, value, start};
        }
        if (c == QLatin1Char('{')) {
            const qsizetype close = s.indexOf(QLatin1Char('}'), i);
            if (close < 0)
                fail(start, QStringLiteral("falta cerrar la fecha"));
            i = close + 1;
            return Token{Tok::DateLit, s.mid(start + 1, close - start - 1), start};
        }
        if (c == QLatin1Char(':') && i + 1 < s.size() && isIdentChar(s.at(i + 1))) {
            ++i;
            while (i < s.size() && isIdentChar(s.at(i)))
                ++i;
            return Token{Tok::Param, s.mid(start + 1, i - start - 1), start};
        }
        if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < s.size() && isAsciiDigit(s.at(i + 1)))) {
            while (i < s.size() && isAsciiDigit(s.at(i)))
                ++i;
            // A dot is a decimal point only before a digit: "3.AND." is 3, .AND.
            if (i + 1 < s.size() && s.at(i) == QLatin1Char('.') && isAsciiDigit(s.at(i + 1))) {
                ++i;
                while (i < s.size() && isAsciiDigit(s.at(i)))
                    ++i;
            }
            return Token{Tok::Number, s.mid(start, i - start), start};
        }
        if (c == QLatin1Char('.')) {
            const qsizetype close = s.indexOf(QLatin1Char('.'), i + 1);
            const QString word = close > 0 ? s.mid(i + 1, close - i - 1).toUpper() : QString();
            static const std::pair<const char*, Tok> dotted[] = {
                {"AND", Tok::And}, {"OR", Tok::Or}, {"NOT", Tok::Not}, {"T", Tok::True}, {"F", Tok::False}};
            for (const auto& [name, kind] : dotted) {
                if (word == QLatin1String(name)) {
                    i = close + 1;
                    return Token{kind, QLatin1Char('.') + QLatin1String(name) + QLatin1Char('.'), start};
                }
            }
            fail(start, QStringLiteral("\".\" inesperado"));
        }
        if (isIdentStart(c)) {
            while (i < s.size() && isIdentChar(s.at(i)))
                ++i;
            const QString word = s.mid(start, i - start);
            const QString upper = word.toUpper();
            Tok kind = Tok::Ident;
            if (upper == QLatin1String("AND"))
                kind = Tok::And;
            else if (upper == QLatin1String("OR"))
                kind = Tok::Or;
            else if (upper == QLatin1String("NOT"))
                kind = Tok::Not;
            else if (upper == QLatin1String("TRUE"))
                kind = Tok::True;
            else if (upper == QLatin1String("FALSE"))
                kind = Tok::False;
            return Token{kind, word, start};
        }
        static const char* const ops[] = {"==", "<>", "!=", "<=", ">=", "=", "<", ">", "#", "$"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (QStringView(s).mid(i).startsWith(o)) {
                i += o.size();
                return Token{Tok::Op, o, start};
            }
        }
        ++i;
        if (c == QLatin1Char('('))
            return Token{Tok::LParen, QStringLiteral("("), start};
        if (c == QLatin1Char(')'))
            return Token{Tok::RParen, QStringLiteral(")"), start};
        if (c == QLatin1Char(','))
            return Token{Tok::Comma, QStringLiteral(","), start};
        if (c == QLatin1Char('+'))
            return Token{Tok::Plus, QStringLiteral("+"), start};
        if (c == QLatin1Char('-'))
            return Token{Tok::Minus, QStringLiteral("-"), start};
        fail(start, QStringLiteral("carácter inesperado \"%1\"").arg(c));
    }

    const Token& peek() const { return m_current; }

    Token take()
    {
        Token t = m_current;
        if (t.kind != Tok::End)
            m_current = lexNext();
        return t;
    }

    bool accept(Tok kind)
    {
        if (peek().kind != kind)
            return false;
        take();
        return true;
    }

    Token expect(Tok kind, const QString& what)
    {
        if (peek().kind != kind) {
            fail(peek().pos, peek().kind == Tok::End
                                 ? QStringLiteral("falta %1").arg(what)
                                 : QStringLiteral("se esperaba %1 en lugar de \"%2\"").arg(what, peek().text));
        }
        return take();
    }

    // -- values ------------------------------------------------------------

    // A constant as SQL: a placeholder and its bind value, or, for index DDL,
    // the dialect's escaped literal.
    Sql constantSql(const QVariant& value) const
    {
        const QVariant bind = m_dialect.toBindValue(value);
        if (m_inline)
            return Sql{m_dialect.literal(bind), {}};
        return Sql{QStringLiteral("?"), {bind}};
    }

    QString boolLiteral(bool v) const { return m_dialect.booleanLiteral(v); }

    FieldDef lookupField(const Token& t) const
    {
        std::optional<FieldDef> f = m_fields ? m_fields(t.text) : std::nullopt;
        if (!f && m_fields)
            f = m_fields(t.text.toUpper());
        if (!f)
            fail(t.pos, QStringLiteral("campo desconocido %1").arg(t.text));
        return *f;
    }

    Node fieldNode(const Token& t) const
    {
        const FieldDef f = lookupField(t);
        Node n;
        n.type = vtypeOf(f.type);
        n.sql = Sql{m_dialect.quoteIdentifier(f.name), {}};
        n.nullable = true;
        n.integral = f.type == FieldType::Integer || f.type == FieldType::Short;
        n.field = f;
        return n;
    }

    Node paramNode(const Token& t) const
    {
        if (!m_params)
            fail(t.pos, QStringLiteral("una condición de índice no admite parámetros (:%1)").arg(t.text));
        auto it = m_params->constFind(t.text);
        if (it == m_params->constEnd())
            it = m_params->constFind(QLatin1Char(':') + t.text);
        if (it == m_params->constEnd()) {
            for (auto j = m_params->constBegin(); j != m_params->constEnd(); ++j) {
                if (j.key().compare(t.text, Qt::CaseInsensitive) == 0) {
                    it = j;
                    break;
                }
            }
        }
        if (it == m_params->constEnd() || !it->isValid())
            fail(t.pos, QStringLiteral("falta el valor del parámetro :%1").arg(t.text));
        const QVariant& v = *it;
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QChar:
            return constant(VType::Char, v.toString());
        case QMetaType::QDate:
            return constant(VType::Date, v.toDate());
        case QMetaType::QDateTime:
            return constant(VType::Timestamp, v.toDateTime());
        case QMetaType::Bool:
            return constant(VType::Logical, v.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return constant(VType::Number, v.toLongLong());
        case QMetaType::ULongLong:
            if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
                return constant(VType::Number, v.toLongLong());
            return constant(VType::Number, v.toDouble());
        case QMetaType::Double:
        case QMetaType::Float:
            if (!std::isfinite(v.toDouble()))
                fail(t.pos, QStringLiteral("el parámetro :%1 no es un número válido").arg(t.text));
            return constant(VType::Number, v.toDouble());
        default:
            fail(t.pos, QStringLiteral("el parámetro :%1 tiene un tipo de valor no admitido (%2)")
                            .arg(t.text, QString::fromLatin1(v.typeName())));
        }
    }

    QDate dateFromText(const QString& text, qsizetype pos) const
    {
        try {
            return parseEngineDate(text);
        } catch (const DataError& e) {
            fail(pos, e.message());
        }
    }

    Node numberNode(const Token& t, bool negative) const
    {
        const QString text = negative ? QLatin1Char('-') + t.text : t.text;
        if (!text.contains(QLatin1Char('.'))) {
            bool ok = false;
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                return constant(VType::Number, v);
        }
        // The token holds ASCII digits and at most one dot, so only a number
        // too large for a double is left to refuse here.
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(t.pos, QStringLiteral("número no válido %1").arg(t.text));
        return constant(VType::Number, v);
    }

    // -- conditions ----------------------------------------------------------

    void requireLogical(const Node& n, qsizetype pos) const
    {
        if (n.type != VType::Logical)
            fail(pos, QStringLiteral("se esperaba una condición y hay un valor de tipo %1").arg(typeName(n.type)));
    }

    Node parseOr() { return parseChain(Tok::Or); }

    // The terms of a chain as they are parsed. In an OR, "x = a OR x = b"
    // becomes "x IN (a, b)" at the place of its first term (the same rows on
    // both engines): each further equality on the same left side adds only
    // its value to that term's list, so a list of any length costs a bound
    // value per term. SQLite prepares a chain of comparisons with constants
    // in a time that grows with the square of its length (50,000 codes OR'ed
    // took half a minute per statement); a list of the same values takes a
    // fraction of that, and one longer than kListWidth goes in as one bound
    // value (the dialect's bound list), so the statement stays short and
    // what the engine prepares and binds no longer grows with its values.
    struct Chain
    {
        struct List
        {
            QStringList items;   // the values' SQL (literals for an index condition)
            QVariantList values; // their bound values
        };
        std::vector<Node> terms;
        std::vector<std::optional<List>> lists; // per term: the values joined to it
        QHash<QString, std::size_t> termOfLeft; // an equality's left side: its first term
        int conditions = 0;                      // a list counts once
    };

    // A run of terms joined by one operator: OR over AND chains, AND over
    // NOT terms, joined once they are all read; a chain past kMaxConditions
    // comparisons is refused as soon as it gets there.
    Node parseChain(Tok op)
    {
        const bool isAnd = op == Tok::And;
        Chain chain;
        const qsizetype pos = peek().pos;
        addTerm(chain, isAnd ? parseNot() : parseChain(Tok::And), isAnd);
        while (peek().kind == op) {
            const qsizetype opPos = take().pos;
            Node term = isAnd ? parseNot() : parseChain(Tok::And);
            if (chain.terms.size() == 1 && !chain.lists.front())
                requireLogical(chain.terms.front(), pos);
            requireLogical(term, opPos);
            addTerm(chain, std::move(term), isAnd);
        }
        if (chain.terms.size() == 1 && !chain.lists.front())
            return std::move(chain.terms.front());
        return junction(std::move(chain), isAnd);
    }

    void addTerm(Chain& chain, Node term, bool isAnd) const
    {
        if (!isAnd && term.equality && term.equality->left.values.isEmpty()) {
            const auto found = chain.termOfLeft.constFind(term.equality->left.text);
            if (found != chain.termOfLeft.constEnd()) {
                std::optional<Chain::List>& list = chain.lists[*found];
                if (!list) {
                    const Node::Equality& first = *chain.terms[*found].equality;
                    list = Chain::List{};
                    if (m_inline)
                        list->items << first.value.text;
                    list->values << first.value.values;
                }
                if (m_inline)
                    list->items << term.equality->value.text;
                list->values << term.equality->value.values;
                return;
            }
            chain.termOfLeft.insert(term.equality->left.text, chain.terms.size());
        }
        chain.conditions += term.isConst ? 0 : std::max(1, term.conditions);
        if (chain.conditions > kMaxConditions)
            throw DataError(QStringLiteral("Expresión no válida: el filtro reúne más de %1 condiciones (los valores "
                                           "de un mismo campo unidos con OR, CAMPO = 'A' OR CAMPO = 'B' ..., forman "
                                           "una lista que cuenta como una sola condición)")
                                .arg(kMaxConditions));
        chain.terms.push_back(std::move(term));
        chain.lists.emplace_back();
    }

    // AND (isAnd) or OR of conditions: a constant that decides the chain
    // (FALSE in an AND, TRUE in an OR) is the result, the other constants
    // drop out, and the rest are joined in their order.
    Node junction(Chain chain, bool isAnd) const
    {
        std::vector<Sql> parts;
        parts.reserve(chain.terms.size());
        Node n;
        n.type = VType::Logical;
        n.conditions = chain.conditions;
        Node* single = nullptr;
        for (std::size_t i = 0; i < chain.terms.size(); ++i) {
            Node& t = chain.terms[i];
            if (t.isConst) {
                if (t.value.toBool() != isAnd)
                    return boolConstant(!isAnd);
                continue;
            }
            n.nullable = n.nullable || t.nullable;
            single = parts.empty() ? &t : nullptr;
            if (std::optional<Chain::List>& list = chain.lists[i])
                parts.push_back(valueList(*t.equality, std::move(*list)));
            else
                parts.push_back(std::move(t.sql));
        }
        if (parts.empty())
            return boolConstant(isAnd);
        if (parts.size() == 1) {
            // One term left: itself (its SQL back in it), or its list.
            if (single && !chain.lists[std::size_t(single - chain.terms.data())]) {
                single->sql = std::move(parts.front());
                return std::move(*single);
            }
            n.sql = std::move(parts.front());
            return n;
        }
        n.sql = flatList(parts, isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        return n;
    }

    // "left IN (values)": its own placeholders, or one bound list when long.
    Sql valueList(const Node::Equality& e, Chain::List list) const
    {
        if (!m_inline && std::size_t(list.values.size()) > kListWidth) {
            const FieldType type = fieldTypeOf(e.type);
            return Sql{m_dialect.inBoundList(e.left.text, type, e.integral),
                       {m_dialect.boundList(list.values, type, e.integral)}};
        }
        QString items;
        if (m_inline) {
            items = list.items.join(QStringLiteral(", "));
        } else {
            items.reserve(list.values.size() * 3);
            for (qsizetype i = 0; i < list.values.size(); ++i)
                items += i ? QStringLiteral(", ?") : QStringLiteral("?");
        }
        return Sql{e.left.text + QStringLiteral(" IN (") + items + QLatin1Char(')'), std::move(list.values)};
    }

    Node parseNot()
    {
        if (peek().kind != Tok::Not)
            return parseComparison();
        const qsizetype pos = take().pos;
        const NestingLevel level(*this, pos);
        Node n = parseNot();
        requireLogical(n, pos);
        if (n.isConst)
            return boolConstant(!n.value.toBool());
        // A NULL column is its type's empty value, so a condition on it is
        // false, never unknown: NOT must see FALSE, or NOT would drop the row.
        Node r;
        r.type = VType::Logical;
        r.sql = n.nullable ? QStringLiteral("NOT COALESCE(") + n.sql + QStringLiteral(", ") + boolLiteral(false) +
                                 QStringLiteral(")")
                           : QStringLiteral("NOT (") + n.sql + QStringLiteral(")");
        r.conditions = n.conditions;
        return r;
    }

    Node parseComparison()
    {
        Node left = parseOperand();
        if (peek().kind != Tok::Op)
            return left;
        const Token op = take();
        Node right = parseOperand();
        if (op.text == QLatin1String("$"))
            return containedIn(std::move(left), std::move(right), op.pos);
        Op o = Op::Eq;
        if (op.text == QLatin1String("=="))
            o = Op::EqExact;
        else if (op.text == QLatin1String("<>") || op.text == QLatin1String("#") || op.text == QLatin1String("!="))
            o = Op::Ne;
        else if (op.text == QLatin1String("<"))
            o = Op::Lt;
        else if (op.text == QLatin1String("<="))
            o = Op::Le;
        else if (op.text == QLatin1String(">"))
            o = Op::Gt;
        else if (op.text == QLatin1String(">="))
            o = Op::Ge;
        return compare(std::move(left), o, std::move(right), op.pos);
    }

    Node parseOperand()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::LParen: {
            const NestingLevel level(*this, t.pos);
            Node n = parseOr();
            expect(Tok::RParen, QStringLiteral("\")\""));
            return n;
        }
        case Tok::Number:
            return numberNode(t, false);
        case Tok::Minus: {
            const Token num = expect(Tok::Number, QStringLiteral("un número"));
            return numberNode(num, true);
        }
        case Tok::String: {
            Node n = constant(VType::Char, t.text);
            n.fromLiteral = true;
            return n;
        }
        case Tok::DateLit:
            return constant(VType::Date, dateFromText(t.text, t.pos));
        case Tok::Param:
            return paramNode(t);
        case Tok::True:
            return boolConstant(true);
        case Tok::False:
            return boolConstant(false);
        case Tok::Ident:
            if (peek().kind == Tok::LParen)
                return call(t);
            return fieldNode(t);
        case Tok::End:
            fail(t.pos, QStringLiteral("la expresión está incompleta"));
        default:
            fail(t.pos, QStringLiteral("\"%1\" inesperado").arg(t.text));
        }
    }

    // -- comparisons -----------------------------------------------------------

    // The SQL of a value used as an operand, and whether it may be NULL.
    std::pair<Sql, bool> operandSql(const Node& n) const
    {
        if (n.type == VType::Logical && !n.field) {
            if (n.nullable) {
                return {QStringLiteral("COALESCE(") + n.sql + QStringLiteral(", ") + boolLiteral(false) +
                            QStringLiteral(")"),
                        false};
            }
            return {QStringLiteral("(") + n.sql + QStringLiteral(")"), false};
        }
        if (n.type == VType::Char && !n.trimmed)
            return {Sql{m_dialect.rtrim(n.sql.text), n.sql.values}, n.nullable};
        return {n.sql, n.nullable};
    }

    Node compare(Node a, Op op, Node b, qsizetype pos) const
    {
        // A text constant meets a date as a date written in the engine's format.
        if (a.type == VType::Date && b.isConst && b.type == VType::Char)
            b = constant(VType::Date, dateFromText(b.value.toString(), pos));
        if (b.type == VType::Date && a.isConst && a.type == VType::Char)
            a = constant(VType::Date, dateFromText(a.value.toString(), pos));
        if (a.type != b.type)
            fail(pos, QStringLiteral("no se puede comparar %1 con %2").arg(typeName(a.type), typeName(b.type)));

        if (op == Op::Eq && a.type == VType::Char) {
            if (isPrefixPattern(b))
                return startsWith(a, b.value.toString().chopped(1));
            if (isPrefixPattern(a))
                return startsWith(b, a.value.toString().chopped(1));
        }
        if (a.isConst && b.isConst)
            return boolConstant(holds(op, compareValues(a.type, a.value, b.value)));
        if (a.isConst) {
            std::swap(a, b);
            op = mirrored(op);
        }
        if (b.isConst)
            return compareWithConstant(a, op, b.value);
        return compareExpressions(a, op, b);
    }

    static bool isPrefixPattern(const Node& n)
    {
        return n.isConst && n.fromLiteral && n.type == VType::Char && n.value.toString().endsWith(QLatin1Char('*'));
    }

    Node compareWithConstant(const Node& a, Op op, QVariant value) const
    {
        Node r;
        r.type = VType::Logical;
        auto [left, nullable] = operandSql(a);

        if ((a.type == VType::Date || a.type == VType::Timestamp) && isEmptyValue(a.type, value)) {
            // The empty date is NULL and sorts before every date.
            switch (op) {
            case Op::Eq:
            case Op::EqExact:
            case Op::Le:
                r.sql = left + QStringLiteral(" IS NULL");
                return r;
            case Op::Ne:
            case Op::Gt:
                r.sql = left + QStringLiteral(" IS NOT NULL");
                return r;
            case Op::Lt:
                return boolConstant(false);
            case Op::Ge:
                return boolConstant(true);
            }
        }

        if (a.type == VType::Char)
            value = rtrimmed(value.toString()); // stored values carry no trailing blanks either
        if (a.integral && !isWholeNumber(value))
            left = Sql{m_dialect.toDouble(left.text), left.values};

        const Sql constant = constantSql(value);
        const Sql test = left + opSql(op) + constant;
        if (nullable && holds(op, compareValues(a.type, emptyValue(a.type), value))) {
            // NULL is the empty value, and the empty value passes this test.
            r.sql = QStringLiteral("(") + left + QStringLiteral(" IS NULL OR ") + test + QStringLiteral(")");
        } else {
            r.sql = test;
            r.nullable = nullable;
            if (op == Op::Eq || op == Op::EqExact)
                r.equality = Node::Equality{left, constant, a.type, a.integral && isWholeNumber(value)};
        }
        return r;
    }

    Node compareExpressions(const Node& a, Op op, const Node& b) const
    {
        auto valueSql = [this](const Node& n) {
            auto [sql, nullable] = operandSql(n);
            if (!nullable)
                return sql;
            return QStringLiteral("COALESCE(") + sql + QStringLiteral(", ") +
                   m_dialect.emptyValueLiteral(fieldTypeOf(n.type)) + QStringLiteral(")");
        };
        Node r;
        r.type = VType::Logical;
        r.sql = valueSql(a) + opSql(op) + valueSql(b);
        return r;
    }

    // "starts with" as a range on the value itself, so an index on it serves.
    Node startsWith(const Node& a, const QString& prefix) const
    {
        if (prefix.isEmpty())
            return boolConstant(true);
        if (a.isConst)
            return boolConstant(a.value.toString().startsWith(prefix));
        Node r;
        r.type = VType::Logical;
        r.nullable = a.nullable;
        const std::optional<QString> bound = prefixUpperBound(prefix);
        Sql sql = a.sql + QStringLiteral(" >= ") + constantSql(prefix);
        if (bound)
            sql = QStringLiteral("(") + sql + QStringLiteral(" AND ") + a.sql + QStringLiteral(" < ") +
                  constantSql(*bound) + QStringLiteral(")");
        r.sql = sql;
        return r;
    }

    // left $ right: left occurs in right. An empty left occurs nowhere.
    Node containedIn(Node a, Node b, qsizetype pos) const
    {
        if (a.type != VType::Char || b.type != VType::Char)
            fail(pos, QStringLiteral("\"$\" compara textos"));
        if (a.isConst && a.value.toString().isEmpty())
            return boolConstant(false);
        if (a.isConst && b.isConst)
            return boolConstant(b.value.toString().contains(a.value.toString()));
        const Sql needle = a.isConst ? constantSql(a.value) : a.sql;
        const Sql hay = b.isConst ? constantSql(b.value) : b.sql;
        Node r;
        r.type = VType::Logical;
        r.nullable = a.nullable || b.nullable;
        // Only a constant carries values, and at most one side is constant
        // here, so their order in the text cannot be confused.
        Q_ASSERT(needle.values.isEmpty() || hay.values.isEmpty());
        Sql test{m_dialect.contains(needle.text, hay.text), needle.values + hay.values};
        if (!a.isConst)
            test = QStringLiteral("(") + Sql{m_dialect.length(a.sql.text), a.sql.values} + QStringLiteral(" > 0 AND ") +
                   test + QStringLiteral(")");
        r.sql = test;
        return r;
    }

    // -- functions ---------------------------------------------------------------

    Node call(const Token& name)
    {
        const NestingLevel level(*this, name.pos);
        expect(Tok::LParen, QStringLiteral("\"(\""));
        QList<Node> args;
        QList<qsizetype> positions;
        if (peek().kind != Tok::RParen) {
            do {
                positions.append(peek().pos);
                args.append(parseOr());
            } while (accept(Tok::Comma));
        }
        expect(Tok::RParen, QStringLiteral("\")\""));
        return function(name, args, positions);
    }

    void requireArgs(const Token& name, const QList<Node>& args, int min, int max) const
    {
        if (args.size() < min || args.size() > max)
            fail(name.pos, QStringLiteral("número de argumentos errado en %1()").arg(name.text.toUpper()));
    }

    void requireType(const Token& name, const Node& arg, VType type) const
    {
        if (arg.type != type) {
            fail(name.pos, QStringLiteral("%1() espera un valor de tipo %2").arg(name.text.toUpper(), typeName(type)));
        }
    }

    // The whole numbers that shape a function: written into the SQL as
    // numbers, which is safe for any int and lets an index match.
    int wholeArg(const Token& name, const Node& arg, int min) const
    {
        if (!arg.isConst || arg.type != VType::Number || !isWholeNumber(arg.value) || arg.value.toDouble() < min ||
            arg.value.toDouble() > 1e6)
            fail(name.pos, QStringLiteral("%1() espera un número entero fijo").arg(name.text.toUpper()));
        return int(arg.value.toDouble());
    }

    Node textResult(const Node& arg, const QString& sql, bool trimmed) const
    {
        Node n;
        n.type = VType::Char;
        n.sql = Sql{sql, arg.sql.values};
        n.nullable = arg.nullable;
        n.trimmed = trimmed;
        return n;
    }

    Node numberResult(const Node& arg, const QString& sql) const
    {
        Node n;
        n.type = VType::Number;
        n.sql = Sql{sql, arg.sql.values};
        n.nullable = arg.nullable;
        n.integral = true;
        return n;
    }

    Node function(const Token& name, const QList<Node>& args, const QList<qsizetype>& positions) const
    {
        const QString f = name.text.toUpper();
        if (f == QLatin1String("EMPTY")) {
            requireArgs(name, args, 1, 1);
            const Node& a = args[0];
            if (a.isConst)
                return boolConstant(isEmptyValue(a.type, a.value));
            Node empty = constant(a.type, emptyValue(a.type));
            return compare(a, Op::EqExact, empty, name.pos);
        }
        if (f == QLatin1String("UPPER")) {
            requireArgs(name, args, 1, 1);
            requireType(name, args[0], VType::Char);
            if (args[0].isConst)
                return constant(VType::Char, engineUpper(args[0].value.toString()));
            return textResult(args[0], m_dialect.upper(args[0].sql.text), args[0].trimmed);
        }
        if (f == QLatin1String("SUBSTR") || f == QLatin1String("LEFT")) {
            const bool left = f == QLatin1String("LEFT");
            requireArgs(name, args, 2, left ? 2 : 3);
            requireType(name, args[0], VType::Char);
            const int start = left ? 1 : wholeArg(name, args[1], 1);
            const int length = left ? wholeArg(name, args[1], 0) : (args.size() > 2 ? wholeArg(name, args[2], 0) : -1);
            if (args[0].isConst)
                return constant(VType::Char, args[0].value.toString().mid(start - 1, length));
            const QString sql = length < 0 ? QStringLiteral("SUBSTR(") + args[0].sql.text + QStringLiteral(", ") +
                                                 QString::number(start) + QStringLiteral(")")
                                           : m_dialect.substring(args[0].sql.text, start, length);
            return textResult(args[0], sql, false);
        }
        if (f == QLatin1String("LEN")) {
            requireArgs(name, args, 1, 1);
            requireType(name, args[0], VType::Char);
            if (args[0].isConst)
                return constant(VType::Number, qlonglong(args[0].value.toString().size()));
            return numberResult(args[0], m_dialect.length(args[0].sql.text));
        }
        if (f == QLatin1String("RTRIM") || f == QLatin1String("TRIM")) {
            requireArgs(name, args, 1, 1);
            requireType(name, args[0], VType::Char);
            if (args[0].isConst)
                return constant(VType::Char, rtrimmed(args[0].value.toString()));
            return textResult(args[0], m_dialect.rtrim(args[0].sql.text), true);
        }
        if (f == QLatin1String("DTOS")) {
            requireArgs(name, args, 1, 1);
            requireType(name, args[0], VType::Date);
            if (args[0].isConst) {
                const QDate d = args[0].value.toDate();
                return constant(VType::Char, d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString());
            }
            return textResult(args[0], m_dialect.dtos(args[0].sql.text), true);
        }
        if (f == QLatin1String("CTOD")) {
            requireArgs(name, args, 1, 1);
            if (args[0].isConst && args[0].type == VType::Date)
                return args[0];
            if (!args[0].isConst || args[0].type != VType::Char)
                fail(positions[0], QStringLiteral("CTOD() espera un texto fijo"));
            return constant(VType::Date, dateFromText(args[0].value.toString(), positions[0]));
        }
        if (f == QLatin1String("STR")) {
            requireArgs(name, args, 1, 3);
            requireType(name, args[0], VType::Number);
            const Node& a = args[0];
            int len = 10;
            int dec = 0;
            if (args.size() > 1) {
                len = wholeArg(name, args[1], 1);
                dec = args.size() > 2 ? wholeArg(name, args[2], 0) : 0;
            } else if (a.field && a.field->length > 0) {
                len = a.field->length;
                dec = a.field->decimals;
            }
            if (a.isConst)
                return constant(VType::Char, formatStr(a.value.toDouble(), len, dec));
            // An empty number prints as 0, as it reads. A column keeps the
            // text of an index key's STR(); anything else is written once,
            // so STR() nested in STR() grows the SQL by a fixed amount.
            const QString number = a.nullable ? coalesceZero(a.sql.text) : a.sql.text;
            Node n =
                textResult(a, a.field ? m_dialect.str(number, len, dec) : m_dialect.strOnce(number, len, dec), true);
            n.nullable = false;
            return n;
        }
        if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH")) {
            const bool year = f == QLatin1String("YEAR");
            requireArgs(name, args, 1, 1);
            requireType(name, args[0], VType::Date);
            if (args[0].isConst) {
                const QDate d = args[0].value.toDate();
                return constant(VType::Number, qlonglong(d.isValid() ? (year ? d.year() : d.month()) : 0));
            }
            return numberResult(args[0], year ? m_dialect.year(args[0].sql.text) : m_dialect.month(args[0].sql.text));
        }
        if (f == QLatin1String("DELETED")) {
            requireArgs(name, args, 0, 0);
            Node n;
            n.type = VType::Logical;
            n.sql = Sql{m_dialect.quoteIdentifier(Dialect::deletedColumn()), {}};
            return n;
        }
        fail(name.pos, QStringLiteral("función desconocida %1()").arg(f));
    }

    // -- index keys ----------------------------------------------------------------

    int wholeToken(const Token& name)
    {
        const Token t = expect(Tok::Number, QStringLiteral("un número entero"));
        bool ok = false;
        const int v = t.text.toInt(&ok);
        if (!ok || v < 0 || v > 1000000)
            fail(t.pos, QStringLiteral("%1() espera un número entero fijo").arg(name.text.toUpper()));
        return v;
    }

    KeyPart keyPart()
    {
        const Token name = expect(Tok::Ident, QStringLiteral("un campo"));
        KeyPart part;
        if (peek().kind != Tok::LParen) {
            part.field = lookupField(name);
            part.sql = m_dialect.quoteIdentifier(part.field.name);
            part.valueType = part.field.type;
            return part;
        }
        take();
        const QString f = name.text.toUpper();
        const Token fieldTok = expect(Tok::Ident, QStringLiteral("un campo"));
        part.field = lookupField(fieldTok);
        const QString column = m_dialect.quoteIdentifier(part.field.name);
        const VType type = vtypeOf(part.field.type);
        auto requireField = [&](VType wanted) {
            if (type != wanted) {
                fail(fieldTok.pos, QStringLiteral("%1() espera un campo de tipo %2").arg(f, typeName(wanted)));
            }
        };
        part.valueType = FieldType::Character;
        if (f == QLatin1String("UPPER")) {
            requireField(VType::Char);
            part.kind = KeyPart::Upper;
            part.sql = m_dialect.upper(column);
        } else if (f == QLatin1String("DTOS")) {
            requireField(VType::Date);
            part.kind = KeyPart::Dtos;
            part.sql = m_dialect.dtos(column);
        } else if (f == QLatin1String("STR")) {
            requireField(VType::Number);
            part.kind = KeyPart::Str;
            part.length = part.field.length > 0 ? part.field.length : 10;
            part.decimals = part.field.length > 0 ? part.field.decimals : 0;
            if (accept(Tok::Comma)) {
                part.length = wholeToken(name);
                part.decimals = accept(Tok::Comma) ? wholeToken(name) : 0;
                if (part.length < 1)
                    fail(name.pos, QStringLiteral("STR() espera un ancho de al menos 1"));
            }
            // Same text as the filter's STR(field), so one index serves both.
            part.sql = m_dialect.str(coalesceZero(column), part.length, part.decimals);
        } else if (f == QLatin1String("SUBSTR") || f == QLatin1String("LEFT")) {
            requireField(VType::Char);
            part.kind = KeyPart::Substr;
            expect(Tok::Comma, QStringLiteral("\",\""));
            if (f == QLatin1String("LEFT")) {
                part.start = 1;
                part.length = wholeToken(name);
            } else {
                part.start = wholeToken(name);
                if (part.start < 1)
                    fail(name.pos, QStringLiteral("SUBSTR() empieza en la posición 1"));
                part.length = accept(Tok::Comma) ? wholeToken(name) : part.field.length - part.start + 1;
            }
            if (part.length < 1)
                fail(name.pos, QStringLiteral("%1() necesita una longitud").arg(f));
            part.sql = m_dialect.substring(column, part.start, part.length);
        } else {
            fail(name.pos, QStringLiteral("función no admitida en una clave de índice: %1()").arg(f));
        }
        expect(Tok::RParen, QStringLiteral("\")\""));
        return part;
    }

    QString m_text;
    const FieldLookup& m_fields;
    const Dialect& m_dialect;
    const QVariantMap* m_params;
    bool m_inline;
    Token m_current;       // the next token, not yet taken
    qsizetype m_lexPos = 0; // where the token after it starts
    int m_depth = 0; // levels of nesting being parsed
};

} // namespace

IndexKey parseIndexKey(const QString& keyExpression, const QString& forExpression, const FieldLookup& fields,
                       const Dialect& dialect)
{
    IndexKey key;
    Compiler keyCompiler(keyExpression, fields, dialect, nullptr, true);
    if (keyCompiler.atEnd())
        throw DataError(QStringLiteral("Expresión de índice vacía"));
    key.parts = keyCompiler.keyParts();
    Compiler forCompiler(forExpression, fields, dialect, nullptr, true);
    if (!forCompiler.atEnd())
        key.forCondition = forCompiler.condition();
    return key;
}

SqlFragment compileFilter(const QString& expression, const FieldLookup& fields, const Dialect& dialect,
                          const QVariantMap& params)
{
    Compiler compiler(expression, fields, dialect, &params, false);
    if (compiler.atEnd())
        return {};
    return compiler.condition();
}

void setEngineDateFormat(const QString& format)
{
    const std::optional<QList<DatePart>> parts = parseDateFormat(format);
    if (!parts) {
        throw DataError(QStringLiteral("Formato de fecha no válido \"%1\": debe tener día, mes y año de cuatro cifras")
                            .arg(format));
    }
    EngineDateState& s = dateState();
    QMutexLocker lock(&s.mutex);
    s.format = format.toUpper();
    s.parts = *parts;
}

QString engineDateFormat()
{
    QString format;
    currentDateParts(&format);
    return format;
}

QDate parseEngineDate(const QString& text)
{
    QString format;
    const QList<DatePart> parts = currentDateParts(&format);
    const auto invalid = [&]() {
        return DataError(QStringLiteral("Fecha no válida \"%1\" (formato %2)").arg(text, format));
    };
    bool anyDigit = false;
    bool onlyBlanksAndSeparators = true;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            anyDigit = true;
        } else if (c.isLetterOrNumber()) {
            throw invalid(); // letters, and digits of other scripts
        } else if (!c.isSpace()) {
            const bool separator = std::any_of(parts.cbegin(), parts.cend(), [c](const DatePart& part) {
                return part.kind == DatePartKind::Separator && part.text == c;
            });
            onlyBlanksAndSeparators = onlyBlanksAndSeparators && separator;
        }
    }
    if (!anyDigit) {
        // The empty date is written blank, or as the format's separators
        // among blanks ("  /  /    "); other punctuation is no date at all.
        if (!onlyBlanksAndSeparators)
            throw invalid();
        return QDate();
    }

    int day = 0;
    int month = 0;
    int year = 0;
    qsizetype i = 0;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const DatePart& part = parts[p];
        if (part.kind == DatePartKind::Separator)
            continue;
        // Separators between the numbers: any run of blanks and punctuation.
        const qsizetype before = i;
        while (i < text.size() && !isAsciiDigit(text.at(i)))
            ++i;
        const bool separated = p == 0 || parts[p - 1].kind == DatePartKind::Separator;
        if (!separated && i != before)
            throw invalid();
        const bool nextIsField = p + 1 < parts.size() && parts[p + 1].kind != DatePartKind::Separator;
        const int maxDigits = part.kind == DatePartKind::Year ? 4 : 2;
        const qsizetype start = i;
        while (i < text.size() && isAsciiDigit(text.at(i)) && i - start < maxDigits)
            ++i;
        const qsizetype digits = i - start;
        if (part.kind == DatePartKind::Year ? digits != 4 : (digits < 1 || (nextIsField && digits != 2)))
            throw invalid();
        const int value = QStringView(text).mid(start, digits).toInt();
        if (part.kind == DatePartKind::Day)
            day = value;
        else if (part.kind == DatePartKind::Month)
            month = value;
        else
            year = value;
    }
    for (; i < text.size(); ++i) {
        if (!text.at(i).isSpace())
            throw invalid();
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        throw invalid();
    return date;
}

QString formatEngineDate(const QDate& date)
{
    const QList<DatePart> parts = currentDateParts();
    QString out;
    for (const DatePart& part : parts) {
        switch (part.kind) {
        case DatePartKind::Separator:
            out += part.text;
            break;
        case DatePartKind::Day:
        case DatePartKind::Month: {
            const int v = part.kind == DatePartKind::Day ? date.day() : date.month();
            if (!date.isValid())
                out += QString(part.text.size(), QLatin1Char(' '));
            else
                out +=
                    part.text.size() == 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QString::number(v);
            break;
        }
        case DatePartKind::Year:
            out += date.isValid() ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                                  : QStringLiteral("    ");
            break;
        }
    }
    return out;
}

QString engineUpper(const QString& text)
{
    static const QString lower = Dialect::upperCaseLetters().first;
    static const QString upper = Dialect::upperCaseLetters().second;
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(char16_t(c.unicode() - 0x20));
        } else if (const qsizetype i = lower.indexOf(c); i >= 0) {
            c = upper.at(i);
        }
    }
    return out;
}

} // namespace zav::data
