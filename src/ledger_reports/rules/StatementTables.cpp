#include "ledger_reports/rules/StatementTables.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace zav {

namespace {

const QString kLines = QStringLiteral("TBLBALAN");

// Halves rounded to the nearest whole number, a half to the even one.
qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value)); // the default rounding mode: to nearest, ties to even
}

} // namespace

QString StatementKindCaption(int kind)
{
    static const char* const captions[kStatementKinds] = {"Balance General", "Estado de Resultados",
                                                          "Situación Financiera", "Situación Patrimonial",
                                                          "Flujo de Efectivo"};
    return kind >= 1 && kind <= kStatementKinds ? QString::fromUtf8(captions[kind - 1]) : QString();
}

bool StatementKindHasSigns(int kind)
{
    return kind >= 3 && kind <= 5;
}

StatementCellKind StatementCellKindOf(const QString& cell)
{
    if (cell.isEmpty())
        return StatementCellKind::Literal;
    switch (cell.at(0).unicode()) {
    case u'C':
        return StatementCellKind::AccountList;
    case u'=':
        return StatementCellKind::Formula;
    case u'%':
        return StatementCellKind::Percentage;
    case u'/':
        return StatementCellKind::Text;
    case u'+':
    case u'-':
        return StatementCellKind::Sign;
    default:
        return StatementCellKind::Literal;
    }
}

QStringList AccountListPrefixes(const QString& cell)
{
    QStringList prefixes;
    // A hand-typed list may lack its closing ";": every piece counts, so no
    // prefix loses its last digit.
    for (const QString& piece : cell.mid(1).split(u';')) {
        const QString prefix = piece.trimmed();
        if (!prefix.isEmpty())
            prefixes << prefix;
    }
    return prefixes;
}

QString StatementCellField(int column)
{
    static const char* const fields[] = {"ACOLUMNA_2", "BCOLUMNA_3", "CCOLUMNA_4", "DCOLUMNA_5"};
    return column >= 0 && column < 4 ? QString::fromLatin1(fields[column]) : QString();
}

StatementCode NextStatementCode(data::Connection& year, const QString& kind)
{
    // The highest numeric code, read as a number: a code that is no number
    // (none is ever given, but a copied table may hold one) takes no part.
    int highest = 0;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOREP FROM TBLREPOR WHERE TIPOREP = ?"), {kind},
        [&highest](const QSqlQuery& q) {
            bool ok = false;
            const int code = q.value(0).toString().trimmed().toInt(&ok);
            if (ok && code > highest)
                highest = code;
        },
        QStringLiteral("TBLREPOR"));
    if (highest >= kMaxStatementsPerKind)
        return {{}, QStringLiteral("No se pueden crear más de %1 reportes de este tipo").arg(kMaxStatementsPerKind)};
    return {PadText(2, u'R', u'0', QString::number(highest + 1)), {}};
}

std::optional<qint64> NextSortKey(const SortKeyPlace& place)
{
    if (!place.current)
        return kSortKeyStep;
    const qint64 cur = *place.current;
    const qint64 prev = place.before.value_or(cur);
    const qint64 next = place.after.value_or(cur);
    if (cur == next && !place.fromNavigator) {
        // Appended after the last line (a following line with the same key
        // leaves no room: the keys are spread first).
        if (place.after)
            return std::nullopt;
        const qint64 key = next + kSortKeyStep;
        return key <= kMaxSortKey ? std::optional<qint64>(key) : std::nullopt;
    }
    // Before the remembered line: half its key when it is the first one
    // (also from the keyboard, where the navigator flag is clear), else
    // halfway from the line before.
    const qint64 key =
        prev == cur ? roundHalfEven(double(cur) / 2) : roundHalfEven(double(prev) + double(cur - prev) / 2);
    const qint64 lower = place.before ? *place.before : -1;
    if (key <= lower || key >= cur)
        return std::nullopt;
    return key;
}

QString SortKeyText(qint64 key)
{
    return QStringLiteral("%1").arg(key, 9, 10, QLatin1Char('0'));
}

QList<qint64> SpreadSortKeys(int count)
{
    // Room left after the last key for one more line appended the usual
    // way, 1048576 further on.
    const qint64 step = std::min<qint64>(kSortKeyStep, (kMaxSortKey - kSortKeyStep) / std::max(1, count));
    QList<qint64> keys;
    keys.reserve(count);
    for (int i = 1; i <= count; ++i)
        keys << step * i;
    return keys;
}

QList<UserStatementLine> ReadStatementLines(data::Connection& year, const QString& kind, const QString& code)
{
    QList<UserStatementLine> lines;
    year.store()->executeRows(
        QStringLiteral("SELECT RECNO, CONSEC, LINEA, COLUMNA_1, ACOLUMNA_2, BCOLUMNA_3, CCOLUMNA_4, DCOLUMNA_5 "
                       "FROM TBLBALAN WHERE TIPOREP = ? AND CDGOREP = ? ORDER BY CONSEC, RECNO"),
        {kind, code},
        [&lines](const QSqlQuery& q) {
            UserStatementLine line;
            line.recNo = q.value(0).toLongLong();
            line.sortKey = q.value(1).toString();
            line.line = q.value(2).toInt();
            line.description = q.value(3).toString();
            for (int c = 0; c < 4; ++c)
                line.cells[c] = q.value(4 + c).toString();
            lines << line;
        },
        kLines);
    return lines;
}

QSet<int> StatementLineNumbers(const QList<UserStatementLine>& lines)
{
    QSet<int> numbers;
    for (const UserStatementLine& l : lines)
        numbers.insert(l.line);
    return numbers;
}

bool IsLineUsed(int line, const QList<UserStatementLine>& lines)
{
    const QString number = QString::number(line);
    const QString names[] = {u'A' + number, u'B' + number, u'C' + number, u'D' + number};
    for (const UserStatementLine& l : lines)
        for (const QString& cell : l.cells)
            for (const QString& name : names)
                if (cell.contains(name, Qt::CaseInsensitive))
                    return true;
    return false;
}

int NextStatementLineNumber(data::Connection& year, const QString& kind, const QString& code)
{
    int highest = 0;
    year.store()->executeRows(
        QStringLiteral("SELECT MAX(LINEA) FROM TBLBALAN WHERE TIPOREP = ? AND CDGOREP = ?"), {kind, code},
        [&highest](const QSqlQuery& q) { highest = q.value(0).toInt(); }, kLines);
    return highest + 1;
}

StatementLinePlace PlaceStatementLine(data::Connection& year, const QString& kind, const QString& code,
                                      std::optional<int> rememberedLine, bool fromNavigator)
{
    data::Store& store = *year.store();
    QList<UserStatementLine> lines = ReadStatementLines(year, kind, code);

    StatementLinePlace place;
    place.line = NextStatementLineNumber(year, kind, code);

    qsizetype at = lines.size() - 1;
    if (rememberedLine) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).line == *rememberedLine)
                at = i;
    }
    auto keyOf = [&lines](qsizetype i) -> std::optional<qint64> {
        bool ok = false;
        const qint64 key = lines.at(i).sortKey.trimmed().toLongLong(&ok);
        return ok && key >= 0 ? std::optional<qint64>(key) : std::nullopt;
    };
    auto keyHere = [&]() -> std::optional<qint64> {
        if (lines.isEmpty())
            return NextSortKey({});
        SortKeyPlace p;
        p.fromNavigator = fromNavigator;
        p.current = keyOf(at);
        if (at > 0)
            p.before = keyOf(at - 1);
        if (at + 1 < lines.size())
            p.after = keyOf(at + 1);
        // A key that is no number (a copied table) leaves no room to reckon.
        if (!p.current || (at > 0 && !p.before) || (at + 1 < lines.size() && !p.after))
            return std::nullopt;
        return NextSortKey(p);
    };

    std::optional<qint64> key = keyHere();
    if (!key) {
        const QList<qint64> keys = SpreadSortKeys(int(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            lines[i].sortKey = SortKeyText(keys.at(i));
            store.executeUpdate(QStringLiteral("UPDATE TBLBALAN SET CONSEC = ? WHERE RECNO = ?"),
                                {lines.at(i).sortKey, lines.at(i).recNo}, kLines);
        }
        key = keyHere();
        if (!key)
            throw data::DataError(QStringLiteral("El reporte no tiene espacio para más líneas"));
    }
    place.sortKey = SortKeyText(*key);
    return place;
}

void RunNumberingUnit(data::Store& store, const std::function<void()>& block)
{
    constexpr int attempts = 50;
    for (int attempt = 1;; ++attempt) {
        try {
            data::UnitOfWork::run(store, block);
            return;
        } catch (const data::DuplicateKeyError&) {
            if (attempt >= attempts || store.inTransaction())
                throw;
            // Another process taking the next number again and again: a
            // short random pause lets one of the two through.
            QThread::msleep(1 + QRandomGenerator::global()->bounded(20));
        }
    }
}

} // namespace zav
