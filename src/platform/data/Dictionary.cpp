/*
 * Turns dictionary text into table definitions line by line: a "table" line opens a table, and the
 * index and field lines below it belong to that table until the next one. A fault in the text,
 * including one found by the table's own validation, ends the parse with a DataError. Loading a
 * folder parses each file on its own and merges the results, so a table cannot continue from one
 * file into the next.
 */
#include "platform/data/Dictionary.h"

#include "platform/data/DataError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zav::data {

namespace {

// Marked noreturn so that parse() can go on after a failed check as if it had passed, for example
// using current or *type without an else branch.
[[noreturn]] void fail(const QString& origin, int line, const QString& message)
{
    throw DataError(QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(message));
}

// Position of " for:" outside string literals, or -1.
int findForClause(const QString& text)
{
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            // Only the character that opened the literal closes it, so an apostrophe inside double
            // quotes is plain text. A literal left open hides any later "for:" and the result is
            // -1.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // The keyword counts only at the start or after whitespace, so a longer word ending in
        // "for:" does not match. In "NOMBRE for: TIPO" the result is 7, and parse() then takes the
        // condition from position 11.
        if ((i == 0 || text[i - 1].isSpace()) &&
            text.mid(i, 4).compare(QLatin1String("for:"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

Dictionary Dictionary::parse(const QString& text, const QString& origin)
{
    Dictionary dict;
    // Points into dict.m_tables, whose elements may move when the list grows, so it is set again
    // right after each append.
    TableDef* current = nullptr;
    int currentLine = 0;
    // Validates the table that has just ended, once all its fields and indexes are in. The error
    // is reported at the line of the table's header, since the fault may concern the table as a
    // whole.
    const auto finish = [&]() {
        if (!current)
            return;
        try {
            current->validate();
        } catch (const DataError& e) {
            fail(origin, currentLine, e.message());
        }
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        // Trimming also drops the carriage return of a CRLF file. A "#" starts a comment only as
        // the first character of the line; further along it is part of the text.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Keywords match in lower case only: a line that begins with INDEX in capitals is read as
        // a field.
        const QString keyword = line.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
        if (keyword == QLatin1String("table")) {
            finish();
            const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
            if (words.size() != 2)
                fail(origin, lineNo, QStringLiteral("se esperaba \"table NOMBRE\""));
            if (dict.find(words[1]))
                fail(origin, lineNo, QStringLiteral("la tabla %1 ya fue definida").arg(words[1]));
            TableDef def;
            def.name = words[1];
            dict.m_tables.append(def);
            current = &dict.m_tables.last();
            currentLine = lineNo;
            continue;
        }
        if (!current)
            fail(origin, lineNo, QStringLiteral("se esperaba \"table NOMBRE\" antes de los campos"));

        if (keyword == QLatin1String("index")) {
            // The first colon ends the head, so the one in "for:" stays in the rest. "index COD
            // unique: CODIGO for: ACTIVO" gives the tag COD, unique, with expression CODIGO and
            // condition ACTIVO.
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                fail(origin, lineNo, QStringLiteral("se esperaba \"index NOMBRE [unique]: EXPRESION\""));
            const QStringList head =
                line.left(colon).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            IndexDef idx;
            if (head.size() == 3 && head[2] == QLatin1String("unique"))
                idx.unique = true;
            else if (head.size() != 2)
                fail(origin, lineNo, QStringLiteral("se esperaba \"index NOMBRE [unique]: EXPRESION\""));
            idx.name = head[1];
            QString rest = line.mid(colon + 1).trimmed();
            const int forAt = findForClause(rest);
            if (forAt >= 0) {
                idx.condition = rest.mid(forAt + 4).trimmed();
                rest = rest.left(forAt).trimmed();
                if (idx.condition.isEmpty())
                    fail(origin, lineNo, QStringLiteral("condición \"for:\" vacía en el índice %1").arg(idx.name));
            }
            idx.expression = rest;
            if (idx.expression.isEmpty())
                fail(origin, lineNo, QStringLiteral("el índice %1 no tiene expresión").arg(idx.name));
            current->indexes.append(idx);
            continue;
        }

        // A field line: NAME TYPE [LEN [DEC]]
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (words.size() < 2 || words.size() > 4)
            fail(origin, lineNo, QStringLiteral("se esperaba \"CAMPO TIPO [LONGITUD [DECIMALES]]\""));
        const std::optional<FieldType> type = fieldTypeFromCode(words[1]);
        if (!type)
            fail(origin, lineNo, QStringLiteral("tipo de campo desconocido \"%1\"").arg(words[1]));
        FieldDef f;
        f.name = words[0].toUpper();
        f.type = *type;
        const int numbers = int(words.size()) - 2;
        // How many numbers may follow the type. With a type that takes a length but no decimals,
        // "10 2" gives 2 against 1 allowed and is refused.
        const int allowed = fieldTypeTakesDecimals(f.type) ? 2 : fieldTypeTakesLength(f.type) ? 1 : 0;
        if (numbers > allowed)
            fail(origin, lineNo,
                 QStringLiteral("el tipo %1 no lleva %2")
                     .arg(fieldTypeCode(f.type),
                          allowed == 0 ? QStringLiteral("longitud") : QStringLiteral("decimales")));
        if (fieldTypeTakesLength(f.type) && numbers < 1)
            fail(origin, lineNo, QStringLiteral("el campo %1 necesita una longitud").arg(f.name));
        bool ok = true;
        if (numbers >= 1) {
            f.length = words[2].toInt(&ok);
            if (!ok || f.length <= 0)
                fail(origin, lineNo, QStringLiteral("longitud no válida \"%1\"").arg(words[2]));
        }
        if (numbers == 2) {
            f.decimals = words[3].toInt(&ok);
            if (!ok || f.decimals < 0)
                fail(origin, lineNo, QStringLiteral("decimales no válidos \"%1\"").arg(words[3]));
        }
        current->fields.append(f);
    }
    // No "table" line follows the last table, so it is validated here.
    finish();
    return dict;
}

Dictionary Dictionary::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DataError(QStringLiteral("No se puede leer el diccionario %1: %2").arg(path, file.errorString()));
    return parse(QString::fromUtf8(file.readAll()), QFileInfo(path).fileName());
}

// A missing folder is an error, but an existing one without .tbl files gives an empty dictionary.
Dictionary Dictionary::loadFolder(const QString& path)
{
    const QDir dir(path);
    if (!dir.exists())
        throw DataError(QStringLiteral("No existe la carpeta del diccionario %1").arg(path));
    Dictionary dict;
    const QStringList files = dir.entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name);
    for (const QString& name : files)
        dict.merge(loadFile(dir.filePath(name)));
    return dict;
}

// The pointer leads into this dictionary's list: do not keep it across a merge() or beyond the
// dictionary's life.
const TableDef* Dictionary::find(const QString& name) const
{
    for (const TableDef& t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Tables are added one at a time, so those before a duplicate are already in when it throws.
// loadFolder() drops its partial dictionary in that case.
void Dictionary::merge(const Dictionary& other)
{
    for (const TableDef& t : other.m_tables) {
        if (find(t.name))
            throw DataError(QStringLiteral("La tabla %1 está definida dos veces en el diccionario").arg(t.name));
        m_tables.append(t);
    }
}

} // namespace zav::data
