/*
 * Adds to ZAVADITV the dictionary tables that carry a TRANSMIT field and are not listed there yet.
 * One pass over ZAVSTRUC collects the mark and the first date field per table, a second over
 * ZAVFILES supplies the key, and a third reads the names already listed; only then are the new
 * rows written. A map keyed by trimmed upper-case table name joins the passes, and the whole job
 * runs in one unit of work.
 */
#include "frame/data/ExchangeTableList.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/Dialect.h"
#include "platform/data/FieldType.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace zav {

namespace {

const QString kListTable = QStringLiteral("ZAVADITV");

// The fields of a key expression made only of fields (each maybe inside
// UPPER() or DTOS()); empty for any other expression, which no look-up by
// field values could follow.
QStringList plainKeyFields(const QString& expression)
{
    // Group 1 catches a field inside a function, group 2 a bare one: DTOS(FECHA)+codigo gives
    // FECHA and CODIGO, while STR(NUM)+CODIGO gives an empty list because its first part does not
    // match.
    static const QRegularExpression part(QStringLiteral(R"(^\s*(?:(?:UPPER|DTOS)\s*\(\s*(\w+)\s*\)|(\w+))\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& p : expression.split(u'+')) {
        const QRegularExpressionMatch m = part.match(p);
        if (!m.hasMatch())
            return {};
        out << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUpper();
    }
    return out;
}

struct ExchangeCandidate
{
    bool transmit = false;
    QString dateField;
    QStringList key;
};

} // namespace

int ExchangeTableList::AddMissing(data::Store& global)
{
    if (!global.hasTable(kListTable))
        return 0;
    int added = 0;
    data::UnitOfWork::run(global, [&] {
        // The count restarts with the body, so if the body is run again the rows of the earlier
        // run are not counted twice.
        added = 0;
        const QString recno = global.dialect().quoteIdentifier(data::Dialect::recnoColumn());
        QMap<QString, ExchangeCandidate> tables; // ordered by name, the list's order
        global.executeRows(
            QStringLiteral("SELECT MAESTRO, FIELD_NAME, FIELD_TYPE FROM ZAVSTRUC ORDER BY ") + recno, {},
            [&](const QSqlQuery& q) {
                ExchangeCandidate& c = tables[q.value(0).toString().trimmed().toUpper()];
                const QString field = q.value(1).toString().trimmed().toUpper();
                if (field == QLatin1String("TRANSMIT"))
                    c.transmit = true;
                // The record order set by ORDER BY makes the first date field met the one kept;
                // later ones find dateField already filled.
                if (c.dateField.isEmpty() &&
                    data::fieldTypeFromCode(q.value(2).toString()) == data::FieldType::Date)
                    c.dateField = field;
            },
            QStringLiteral("ZAVSTRUC"));
        QStringList slots;
        for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"})
            slots << QString::fromLatin1(s);
        QStringList columns{QStringLiteral("MAESTRO")};
        for (const QString& s : slots)
            columns << QStringLiteral("KEY") + s << QStringLiteral("UNIQUE") + s;
        global.executeRows(
            QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ZAVFILES"), {},
            [&](const QSqlQuery& q) {
                auto it = tables.find(q.value(0).toString().trimmed().toUpper());
                if (it == tables.end() || !it->key.isEmpty())
                    return;
                // Slot i sits at columns 1 + 2i (KEY) and 2 + 2i (UNIQUE), after MAESTRO: slot A,
                // i = 9, is read from columns 19 and 20. Tags not marked unique, or whose
                // expression plainKeyFields turns down, are passed over.
                for (int i = 0; i < slots.size(); ++i) {
                    if (q.value(2 + 2 * i).toString().trimmed() != QLatin1String("1"))
                        continue;
                    const QStringList key = plainKeyFields(q.value(1 + 2 * i).toString());
                    if (!key.isEmpty()) {
                        it->key = key;
                        return;
                    }
                }
            },
            QStringLiteral("ZAVFILES"));
        QSet<QString> present;
        global.executeRows(
            QStringLiteral("SELECT TABLA FROM ZAVADITV"), {},
            [&](const QSqlQuery& q) { present.insert(q.value(0).toString().trimmed().toUpper()); }, kListTable);
        data::BulkInsert bulk(global, kListTable,
                              {QStringLiteral("TABLA"), QStringLiteral("TITULO"), QStringLiteral("FIELDSKEY"),
                               QStringLiteral("CAMPOFECHA"), QStringLiteral("SELECT"), QStringLiteral("FILEORIG")});
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            // A name longer than 10 characters is left out. A table without a usable key or date
            // field is still added, with that text empty.
            if (!it->transmit || present.contains(it.key()) || it.key().size() > 10)
                continue;
            bulk.add({it.key(), it.key(), it->key.join(u';'), it->dateField, false, QString()});
            ++added;
        }
        bulk.finish();
    });
    return added;
}

} // namespace zav
