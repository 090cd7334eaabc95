/*
 * Brings the tables of a folder's store up to a set of layouts by adding what is missing.
 * InstalledLayouts builds those layouts from the dictionary tables ZAVSTRUC and ZAVFILES, and
 * LayoutsOf pairs them with their digest. BringUpToDate tries the cheap checks first, then
 * compares catalogs, and takes the folder through TakeAlone only when there is work. It never
 * stamps the store itself: it reports stampDue, and the caller calls Stamp while holding the
 * folder.
 */
#include "frame/data/FolderStructure.h"

#include "platform/data/Dialect.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/LockRetryPause.h"
#include "platform/data/Store.h"
#include "platform/data/StructureUpdate.h"
#include "platform/data/TableDef.h"
#include "platform/data/UseLock.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace zav {

namespace {

// Between two tries at the folder: short, as the work others do there is.
constexpr int kRetryMs = 100;

// Gives the same key InstalledLayouts builds from a ZAVSTRUC name, so ZAVFILES rows find their
// table whatever the case of either.
QString tableKey(const QString& name)
{
    return data::Store::storedName(name).toUpper();
}

} // namespace

QString FolderStructure::BusyMessage()
{
    return QStringLiteral("La estructura de la empresa se está actualizando; intente de nuevo en unos momentos");
}

FolderStructure::Layouts FolderStructure::LayoutsOf(const QList<data::TableDef>& tables)
{
    return {tables, data::StructureUpdate::stamp(tables)};
}

FolderStructure::Layouts FolderStructure::InstalledLayouts(const data::Store& global)
{
    const data::Dialect& d = global.dialect();
    QList<data::TableDef> layouts;
    // Holds positions in layouts, not pointers, since appending may move the list's elements.
    QHash<QString, qsizetype> at;
    // Row order is the column order a new year's table gets.
    global.executeRows(
        QStringLiteral("SELECT MAESTRO, FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC FROM ZAVSTRUC "
                       "ORDER BY ") +
            d.quoteIdentifier(data::Dialect::recnoColumn()),
        {},
        [&](const QSqlQuery& r) {
            const QString table = data::Store::storedName(r.value(0).toString());
            if (table.isEmpty())
                return;
            // The rows of one table need not be adjacent: for rows A, B, A the third finds index 0
            // and adds its field to the first layout.
            qsizetype index = at.value(table.toUpper(), -1);
            if (index < 0) {
                index = layouts.size();
                at.insert(table.toUpper(), index);
                data::TableDef layout;
                layout.name = table;
                layouts.append(layout);
            }
            data::FieldDef field;
            field.name = r.value(1).toString().trimmed().toUpper();
            const auto type = data::fieldTypeFromCode(r.value(2).toString().trimmed());
            if (!type)
                throw StructureError(
                    QStringLiteral("El diccionario de la instalación da a %1.%2 un tipo desconocido: %3")
                        .arg(table, field.name, r.value(2).toString().trimmed()));
            field.type = *type;
            // A length or decimals left in the row for a type that takes none becomes 0, so it
            // does not enter the layout.
            field.length = data::fieldTypeTakesLength(field.type) ? r.value(3).toInt() : 0;
            field.decimals = data::fieldTypeTakesDecimals(field.type) ? r.value(4).toInt() : 0;
            layouts[index].fields.append(field);
        },
        QStringLiteral("ZAVSTRUC"));

    // MAESTRO is column 0 and NO_KEYS column 1, so the tag columns begin at 2, the start passed to
    // TagsOf below.
    const QStringList columns = QStringList{QStringLiteral("MAESTRO"), QStringLiteral("NO_KEYS")} +
                                data::DictionaryInstaller::tagColumns();
    global.executeRows(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ZAVFILES"), {},
        [&](const QSqlQuery& r) {
            const auto it = at.constFind(tableKey(r.value(0).toString()));
            // A table with tags but no ZAVSTRUC rows has no layout and is passed over.
            if (it == at.constEnd())
                return;
            data::TableDef& layout = layouts[*it];
            if (!layout.indexes.isEmpty())
                return; // a second row of the same table: the first one counts
            layout.indexes = TagsOf(r, 2, r.value(1).toInt());
        },
        QStringLiteral("ZAVFILES"));
    return LayoutsOf(layouts);
}

QList<data::IndexDef> FolderStructure::TagsOf(const QSqlQuery& row, int first, int used)
{
    QList<data::IndexDef> tags;
    // A negative NO_KEYS gives no tags, and one too large cannot read past the last slot.
    used = std::clamp(used, 0, data::kMaxIndexTags);
    for (int s = 0; s < used; ++s) {
        // Each slot takes four columns: expression, unique, condition, name. With first = 2, slot
        // 2 starts at 2 + 4 * 2 = 10 and its name is in column 13.
        const int c = first + 4 * s;
        data::IndexDef tag;
        tag.expression = row.value(c).toString().trimmed();
        // An empty slot still counts as one of the used ones: with used = 3 and slot 1 empty, two
        // tags come back.
        if (tag.expression.isEmpty())
            continue;
        tag.unique = row.value(c + 1).toString().trimmed() == QLatin1String("1");
        tag.condition = row.value(c + 2).toString().trimmed();
        tag.name = row.value(c + 3).toString().trimmed();
        tags.append(tag);
    }
    return tags;
}

void FolderStructure::TakeAlone(data::UseLock& use, const QString& folder, int waitMs)
{
    // A negative wait becomes 0, because -1 would make a timer that never expires. The folder is
    // tried before the deadline is looked at, so a wait of 0 still makes one try.
    const QDeadlineTimer deadline(std::max(0, waitMs));
    while (!use.tryExclusive(folder)) {
        if (deadline.hasExpired())
            throw data::LockError(BusyMessage());
        // The last pause is cut to the time left: with 30 ms remaining it sleeps 30, not 100, and
        // never less than 1.
        data::LockRetryPause::sleep(int(std::min<qint64>(kRetryMs, std::max<qint64>(1, deadline.remainingTime()))));
    }
}

FolderStructure::Outcome FolderStructure::BringUpToDate(data::Store& store, const Layouts& layouts, data::UseLock& use,
                                                        int waitMs)
{
    Outcome outcome;
    // The stamp vouches for the catalog, not for the engine's indexes: an
    // index dropped by hand leaves both as they were, so the indexes the
    // store really holds are checked too, unless the engine says its tables
    // and indexes have not changed since the stamp.
    const bool stamped = store.dictionaryStamp() == layouts.stamp;
    if (stamped && store.schemaAsStamped())
        return outcome;
    QList<std::pair<QString, QString>> withoutIndex = store.tagsWithoutIndex();
    if (stamped && withoutIndex.isEmpty())
        return outcome;
    data::StructureUpdate update =
        data::StructureUpdate::compare(store.storedLayouts(), layouts.tables, withoutIndex);
    if (!update.upToDate()) {
        // Remembered so that a failure gives up only an exclusive use taken here; one the caller
        // already had stays with the caller. TakeAlone is outside the try because when it throws
        // there is nothing to give back.
        const bool heldAlone = use.isExclusive();
        TakeAlone(use, store.folder(), waitMs);
        try {
            // Whoever had the folder before may have done the work already.
            store.reloadCatalog();
            withoutIndex = store.tagsWithoutIndex();
            // Compared afresh, since the first comparison was made before the folder was held. If
            // another program did the work meanwhile there are no changes left and changedTables
            // stays 0, but the folder is still held on return.
            update = data::StructureUpdate::compare(store.storedLayouts(), layouts.tables, withoutIndex);
            for (const data::TableChange& change : update.changes()) {
                const QString table = change.layout.name;
                try {
                    data::StructureUpdate::apply(store, change);
                } catch (const data::DataError& e) {
                    throw StructureError(QStringLiteral("No se pudo actualizar la tabla %1.DBF de %2: %3")
                                             .arg(table, store.folder(), e.message()));
                }
                ++outcome.changedTables;
            }
        } catch (...) {
            if (!heldAlone)
                use.endExclusive();
            throw;
        }
    }
    // These come from the latest comparison, the one made under the lock when there was one.
    for (const data::FieldMismatch& m : update.mismatches())
        outcome.mismatches << m.describe();
    // A field stored otherwise is told at every opening: no stamp hides it.
    outcome.stampDue = outcome.mismatches.isEmpty();
    return outcome;
}

void FolderStructure::Stamp(data::Store& store, const Layouts& layouts)
{
    store.setDictionaryStamp(layouts.stamp);
}

} // namespace zav
