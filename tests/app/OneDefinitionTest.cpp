// Every library of the program is linked into one process, and a name defined
// at namespace scope in two places with two meanings is then one name: the
// dynamic linker keeps one inline variable for both, and a class defined twice
// gets one set of inline members. Customer receipts once stored the origin
// code of the consignment receipt that way, two "kReceiptOrigin" of one
// namespace with different values. The compiler sees each definition alone
// and cannot tell, so the sources are read here: an inline variable defined
// twice with different values, or a class or enumeration defined in two
// files, fails with the places named. Anonymous namespaces are private to
// their file and left out.
#include "support/SourceTree.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace one_definition_test {

namespace {

struct SourceFile
{
    QString path;
    QString text;
};

struct Definition
{
    QString path;
    int line = 0;
    QString text; // the whole definition, white space folded
};

struct Definitions
{
    QMap<QString, QList<Definition>> variables; // qualified name -> definitions
    QMap<QString, QList<Definition>> types;
};

// The end of the string or character literal opening at i (one past its
// closing quote).
int literalEnd(const QString& t, int i)
{
    const QChar quote = t[i];
    int j = i + 1;
    while (j < t.size() && t[j] != quote)
        j += t[j] == u'\\' ? 2 : 1;
    return qMin(j + 1, int(t.size()));
}

// The text without comments and preprocessor lines, literals kept, line
// breaks kept so line numbers still count.
QString withoutComments(const QString& t)
{
    QString out;
    out.reserve(t.size());
    bool lineStart = true;
    int i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (t.mid(i, 2) == u"//") {
            const int j = t.indexOf(u'\n', i);
            i = j < 0 ? t.size() : j;
            continue;
        }
        if (t.mid(i, 2) == u"/*") {
            const int j = t.indexOf(u"*/", i + 2);
            const int end = j < 0 ? t.size() : j + 2;
            out += QString(t.mid(i, end - i).count(u'\n'), u'\n') + u' ';
            i = end;
            continue;
        }
        if (c == u'"' || (c == u'\'' && !(i > 0 && t[i - 1].isLetterOrNumber()))) {
            const int end = literalEnd(t, i);
            out += t.mid(i, end - i);
            i = end;
            lineStart = false;
            continue;
        }
        if (c == u'#' && lineStart) {
            int j = i;
            for (;;) {
                const int k = t.indexOf(u'\n', j);
                if (k < 0) {
                    j = t.size();
                    break;
                }
                if (k > 0 && t[k - 1] == u'\\') {
                    out += u'\n';
                    j = k + 1;
                    continue;
                }
                j = k;
                break;
            }
            i = j;
            continue;
        }
        if (c == u'\n')
            lineStart = true;
        else if (!c.isSpace())
            lineStart = false;
        out += c;
        ++i;
    }
    return out;
}

// One past the brace that closes the one opening at i.
int blockEnd(const QString& t, int i)
{
    int depth = 0;
    int j = i;
    while (j < t.size()) {
        const QChar c = t[j];
        if (c == u'"' || c == u'\'') {
            j = literalEnd(t, j);
            continue;
        }
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return j + 1;
        ++j;
    }
    return t.size();
}

QString folded(const QString& s)
{
    return s.simplified();
}

// The definitions at namespace scope of the files: inline variables with
// their initialiser, and classes, structs, unions and enumerations with a
// body. A namespace without a name hides what it holds.
Definitions definitionsOf(const QList<SourceFile>& files)
{
    static const QRegularExpression namespaceOpen(QStringLiteral("(?:^|[\\s)])(?:inline\\s+)?namespace\\s*([\\w:]*)$"));
    static const QRegularExpression typeOpen(
        QStringLiteral("^(?:[A-Z_][A-Z0-9_]*(?:\\([^)]*\\))?\\s+)*(?:template\\s*<.*>\\s*)?(?:class|struct|union|enum(?"
                       ":\\s+class|\\s+struct)?)\\s+"
                       "(?:\\[\\[.*?\\]\\]\\s*)?(?:[A-Z_]+_EXPORT\\s+)?(\\w+)\\b(?!\\s*::)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression inlineVariable(
        QStringLiteral("^inline\\s+(?:(?:constexpr|const|static)\\s+)*[\\w:<>,\\s\\*&]*?(\\w+)\\s*(=|\\{|\\()"));
    static const QRegularExpression literalStart(QStringLiteral("^\\s*[\"'\\d-]"));

    Definitions found;
    for (const SourceFile& file : files) {
        const QString t = withoutComments(file.text);
        QList<QString> scopes; // namespace names; an empty one is anonymous
        const auto visible = [&] { return !scopes.contains(QString()); };
        const auto qualified = [&](const QString& name) { return (QStringList(scopes) << name).join(u"::"); };
        const auto lineAt = [&](int i) { return int(t.left(i).count(u'\n')) + 1; };
        QString statement;
        int i = 0;
        while (i < t.size()) {
            const QChar c = t[i];
            if (c == u'"' || (c == u'\'' && !(i > 0 && t[i - 1].isLetterOrNumber()))) {
                const int end = literalEnd(t, i);
                statement += t.mid(i, end - i);
                i = end;
                continue;
            }
            if (c == u'{') {
                const QString s = folded(statement);
                const QRegularExpressionMatch ns = namespaceOpen.match(s);
                if (ns.hasMatch()) {
                    const QString name = ns.captured(1);
                    scopes << (name.isEmpty() ? QString() : name);
                    statement.clear();
                    ++i;
                    continue;
                }
                const int paren = s.indexOf(u'(');
                const int equals = s.indexOf(u'=');
                if (s.startsWith(u"inline ") && (paren < 0 || (equals >= 0 && equals < paren))) {
                    // A braced initialiser: part of the statement.
                    const int end = blockEnd(t, i);
                    statement += t.mid(i, end - i);
                    i = end;
                    continue;
                }
                const QRegularExpressionMatch type = typeOpen.match(s);
                if (type.hasMatch() && visible())
                    found.types[qualified(type.captured(1))] << Definition{file.path, lineAt(i), s};
                i = blockEnd(t, i);
                statement.clear();
                continue;
            }
            if (c == u'}') {
                if (!scopes.isEmpty())
                    scopes.removeLast();
                statement.clear();
                ++i;
                continue;
            }
            if (c == u';') {
                const QString s = folded(statement);
                const QRegularExpressionMatch var = inlineVariable.match(s);
                if (var.hasMatch() && visible() &&
                    (var.captured(2) != u"(" || literalStart.match(s.mid(var.capturedEnd())).hasMatch()))
                    found.variables[qualified(var.captured(1))] << Definition{file.path, lineAt(i), s};
                statement.clear();
                ++i;
                continue;
            }
            statement += c;
            ++i;
        }
    }
    return found;
}

// One line per name with two meanings, naming every place that defines it.
QStringList conflicts(const Definitions& d)
{
    QStringList out;
    const auto place = [](const Definition& x) { return QStringLiteral("%1:%2").arg(x.path).arg(x.line); };
    for (auto it = d.variables.begin(); it != d.variables.end(); ++it) {
        QSet<QString> values;
        QStringList places;
        for (const Definition& x : it.value()) {
            values << x.text;
            places << place(x) + u" " + x.text;
        }
        if (values.size() > 1)
            out << it.key() + u": " + places.join(u" | ");
    }
    for (auto it = d.types.begin(); it != d.types.end(); ++it) {
        QSet<QString> paths;
        QStringList places;
        for (const Definition& x : it.value()) {
            paths << x.path;
            places << place(x);
        }
        if (paths.size() > 1)
            out << it.key() + u": " + places.join(u", ");
    }
    return out;
}

TEST(OneDefinition, TheCheckFindsANameWithTwoMeaningsAndOnlyThat)
{
    struct Case
    {
        const char* what;
        QList<SourceFile> files;
        QStringList expected;
    };
    const Case cases[] = {
        {"one variable, two values",
         {{"a.h", "namespace zav {\ninline const QString kOrigin = QStringLiteral(\"09\");\n}"},
          {"b.h", "// note\nnamespace zav {\n\ninline const QString kOrigin = QStringLiteral(\"27\");\n}"}},
         {"zav::kOrigin: a.h:2 inline const QString kOrigin = QStringLiteral(\"09\") | "
          "b.h:4 inline const QString kOrigin = QStringLiteral(\"27\")"}},
        {"braced and parenthesised initialisers",
         {{"a.h", "namespace zav::data {\ninline constexpr QLatin1String kNone(\"0\");\n"
                  "inline const QStringList kList = {\"a\", \"b\"};\n}"},
          {"b.h", "namespace zav { namespace data {\ninline constexpr QLatin1String kNone(\"1\");\n"
                  "inline const QStringList kList = {\"a\", \"c\"};\n} }"}},
         {"zav::data::kList: a.h:3 inline const QStringList kList = {\"a\", \"b\"} | "
          "b.h:3 inline const QStringList kList = {\"a\", \"c\"}",
          "zav::data::kNone: a.h:2 inline constexpr QLatin1String kNone(\"0\") | "
          "b.h:2 inline constexpr QLatin1String kNone(\"1\")"}},
        {"one class in two files",
         {{"a.h", "namespace zav {\nstruct UserOptions\n{\n    int a;\n};\n}"},
          {"b.cpp", "namespace zav {\nclass UserOptions\n{\npublic:\n    int b;\n};\n}"}},
         {"zav::UserOptions: a.h:3, b.cpp:3"}},
        {"the same value twice, other namespaces, anonymous namespaces, members, functions, comments",
         {{"a.h", "namespace zav {\ninline const QString kOrigin = QStringLiteral(\"09\");\n"
                  "inline QString origin() { return QStringLiteral(\"1\"); }\n"
                  "struct Table { inline static int kCount = 1; };\n}"},
          {"b.h", "namespace zav {\ninline const QString kOrigin = QStringLiteral(\"09\");\n}\n"
                  "namespace other {\ninline const QString kOrigin = QStringLiteral(\"27\");\n}"},
          {"c.cpp", "#include \"a.h\"\nnamespace zav {\nnamespace {\n"
                    "inline const QString kOrigin = QStringLiteral(\"27\");\nstruct Table { int b; };\n}\n"
                    "struct Table::Private { int c; };\n"
                    "inline QString origin() { return QStringLiteral(\"2\"); }\n"
                    "/* inline const QString kOrigin = QStringLiteral(\"11\"); */\n}"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(conflicts(definitionsOf(c.files)), c.expected);
    }
}

TEST(OneDefinition, NoNameOfTheProgramHasTwoMeanings)
{
    const QString root = zav::test::sourcePath(QStringLiteral("src"));
    QList<SourceFile> files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files << SourceFile{path.mid(root.size() + 1), QString::fromUtf8(f.readAll())};
    }
    ASSERT_GT(files.size(), 100) << root.toStdString();
    const Definitions found = definitionsOf(files);
    // A scan that stopped reading would find nothing and pass.
    EXPECT_GT(found.variables.size(), 100);
    EXPECT_GT(found.types.size(), 300);
    const QStringList twice = conflicts(found);
    EXPECT_TRUE(twice.isEmpty()) << twice.join(u'\n').toStdString();
}

} // namespace

} // namespace one_definition_test
