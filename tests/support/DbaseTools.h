#pragma once
// The independent dBASE tools the tests check the program's files against:
// Debian's python3-dbf writes fixture tables, python3-dbfread and dbview read
// back what the program wrote. scripts/install-deps.sh installs all three; a
// missing one fails the test that needs it, never skips it.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace zav::test::dbase_tools {

// The distribution's interpreter, whose packages the install script adds;
// a python3 earlier on PATH may be another one without them.
inline QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

inline QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " no arranca: instálelo con scripts/install-deps.sh";
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " falló: " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Writes a dBASE III table with python3-dbf. fieldList names its fields
// ("CDGOCTA C(20); FECHMVK D; VRDBMVK N(17,2); ..."); each row gives one
// JSON value per field: text, number, bool, null, or a date as "yyyy-MM-dd"
// for a D field.
inline void writeTable(const QString& path, const QString& fieldList, const QJsonArray& rows)
{
    static const char* script = R"PY(
import sys, json, datetime, dbf
d = json.load(sys.stdin)
t = dbf.Table(d['path'], d['fieldList'], dbf_type='db3', codepage='cp1252')
t.open(dbf.READ_WRITE)
kinds = [t.field_info(n).field_type for n in t.field_names]
for r in d['rows']:
    vals = []
    for v, k in zip(r, kinds):
        if v is not None and k == dbf.FieldType.DATE:
            v = datetime.date.fromisoformat(v)
        vals.append(v)
    t.append(tuple(vals))
t.close()
)PY";
    QJsonObject o;
    o[QStringLiteral("path")] = path;
    o[QStringLiteral("fieldList")] = fieldList;
    o[QStringLiteral("rows")] = rows;
    run(python(), {QStringLiteral("-c"), QString::fromLatin1(script)}, QJsonDocument(o).toJson());
}

// The table as python3-dbfread reads it: {"fields": [[name, type, length,
// decimals]...], "rows": [[value...]...]}, dates as "yyyy-MM-dd", memo text
// included.
inline QJsonObject readWithDbfread(const QString& path)
{
    static const char* script = R"PY(
import sys, json, datetime, dbfread
t = dbfread.DBF(sys.argv[1], load=True)
def conv(v):
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    return v
out = {'encoding': t.encoding,
       'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
       'rows': [[conv(v) for v in r.values()] for r in t.records]}
print(json.dumps(out))
)PY";
    const QByteArray out = run(python(), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    return QJsonDocument::fromJson(out).object();
}

// dbview's structure listing: one "NAME TYPE LENGTH DECIMALS" per column.
// dbview shows a name capitalised with its '_' as a blank; both are undone.
inline QStringList dbviewColumns(const QString& path)
{
    const QString out = QString::fromLatin1(run(QStringLiteral("dbview"), {QStringLiteral("-e"), QStringLiteral("-o"), path}));
    QStringList columns;
    bool inFields = false;
    for (const QString& line : out.split(u'\n')) {
        if (line.startsWith(QLatin1String("Field Name"))) {
            inFields = true;
            continue;
        }
        const QStringList parts = line.split(u'\t');
        if (!inFields || parts.size() != 4)
            continue;
        QStringList column{parts[0].trimmed().replace(u' ', u'_').toUpper()};
        for (int i = 1; i < 4; ++i)
            column << parts[i].trimmed();
        columns << column.join(u' ');
    }
    return columns;
}

// dbview's rows, fields separated by '|' and trimmed.
inline QList<QStringList> dbviewRows(const QString& path)
{
    const QString out = QString::fromLatin1(
        run(QStringLiteral("dbview"), {QStringLiteral("-b"), QStringLiteral("-d"), QStringLiteral("|"), path}));
    QList<QStringList> rows;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        QStringList cells = line.split(u'|');
        if (!cells.isEmpty() && cells.last().trimmed().isEmpty())
            cells.removeLast();
        for (QString& c : cells)
            c = c.trimmed();
        rows << cells;
    }
    return rows;
}

} // namespace zav::test::dbase_tools
