/*
 * Reads the index dictionary into a list of entries, takes exclusive use of the folders those
 * entries need, and rebuilds the tables one after another. ReindexTypes drives the run: it calls
 * ReindexEntries once, hold for the year and the installation as wanted, then ReindexTable for the
 * entries whose folder is held. A DataError from one table becomes text in the outcome and the
 * loop goes on, while an error reading the dictionary leaves ReindexTypes as an exception, before
 * any folder is taken.
 */
#include "admin/rules/Reindexing.h"

#include "frame/data/ExclusiveYear.h"
#include "frame/data/FolderStructure.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>
#include <memory>

namespace zav {

QString ReindexUnavailable(const QString& table)
{
    return QStringLiteral("Table ") + table + QStringLiteral(" unavaliable");
}

QList<ReindexEntry> ReindexEntries(const data::Store& global, const QString& types)
{
    using data::DictionaryInstaller;
    QList<ReindexEntry> entries;
    const QStringList columns =
        QStringList{QStringLiteral("MAESTRO"), QStringLiteral("TIPO"), QStringLiteral("NO_KEYS")} +
        DictionaryInstaller::tagColumns();
    global.executeRows(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ZAVFILES WHERE NO_KEYS > 0 ORDER BY MAESTRO"),
        {},
        [&](const QSqlQuery& r) {
            ReindexEntry e;
            e.maestro = r.value(0).toString().trimmed();
            e.type = r.value(1).toString().trimmed().toUpper();
            // The default goes in before the filter below, so a row with a blank type is selected
            // or left out as a company-year table.
            if (e.type.isEmpty())
                e.type = QString::fromLatin1(DictionaryInstaller::kCompanyYearTable);
            // The type is looked for as a piece of the letters given: "TA" lets through "T" and
            // "A" and leaves out "W".
            if (e.maestro.isEmpty() || !types.contains(e.type, Qt::CaseInsensitive))
                return;
            e.global = e.type == QLatin1String(DictionaryInstaller::kGlobalTable);
            e.table = e.global ? QStringLiteral("ZAV") + e.maestro : e.maestro;
            // The tag columns start at position 3, after MAESTRO, TIPO and NO_KEYS, so a column
            // added to the select before them must move this number too.
            e.tags = FolderStructure::TagsOf(r, 3, r.value(2).toInt());
            entries.append(e);
        },
        QStringLiteral("ZAVFILES"));
    return entries;
}

void ReindexTable(data::Store& store, const ReindexEntry& entry,
                  const std::function<void(int slot, const QString& expression)>& onTag)
{
    try {
        // Declared inside the try so that it is destroyed before the catch block runs: the catalog
        // is then reloaded after the unit has ended, not from within it.
        data::Transaction unit(store);
        // The deleted rows go first: a unique tag never counts them, and the
        // rebuilt table no longer carries them.
        store.pack(entry.table);
        // The names are copied first so that the drops do not run while walking the index list of
        // the schema they change.
        QStringList stored;
        for (const data::IndexDef& tag : store.schema(entry.table)->def.indexes)
            stored << tag.name;
        for (const QString& tag : stored)
            store.dropIndex(entry.table, tag);
        // Slots are counted from 1 in the entry's order; the count moves only when there is a
        // callback, as nothing else reads it.
        int slot = 0;
        for (const data::IndexDef& tag : entry.tags) {
            if (onTag)
                onTag(++slot, tag.expression);
            store.createIndex(entry.table, tag);
        }
        unit.commit();
    } catch (const data::DataError&) {
        // The catalog cached before the failure is gone with the unit.
        store.reloadCatalog();
        throw;
    }
}

namespace {

// A folder held for the run, or why it is not.
struct HeldFolder
{
    std::unique_ptr<ExclusiveYear> use;
    QString refusal;
    bool held() const { return use && use->held(); }
};

// Brings three failures to one form, a refusal text with held() false: no connection, a folder in
// use elsewhere, and a DataError while taking it. The caller can then test held() without catching
// anything.
HeldFolder hold(data::Connection* connection, const std::function<std::unique_ptr<ExclusiveYear>(data::Store&)>& take)
{
    HeldFolder h;
    if (!connection) {
        h.refusal = QStringLiteral("Sin año contable abierto");
        return h;
    }
    try {
        h.use = take(*connection->store());
        if (!h.use->held())
            h.refusal = h.use->refusal();
    } catch (const data::DataError& e) {
        h.refusal = e.message();
    }
    return h;
}

} // namespace

ReindexOutcome ReindexTypes(const ReindexRun& run, const QString& types)
{
    ReindexOutcome outcome;
    const QList<ReindexEntry> entries = ReindexEntries(*run.global->store(), types);
    if (entries.isEmpty())
        return outcome;
    bool wantYear = false;
    bool wantGlobal = false;
    // The conditional picks the flag to set, so a run with global tables alone does not ask for
    // the year's folder.
    for (const ReindexEntry& e : entries)
        (e.global ? wantGlobal : wantYear) = true;
    // Each folder is held for the whole run, taken once: its tables are
    // rebuilt with every other session out of it.
    HeldFolder year;
    if (wantYear)
        year = hold(run.year, [&](data::Store& s) {
            return std::make_unique<ExclusiveYear>(s.folder(), s, run.session, run.userName);
        });
    // Both holds are locals of this function, so they last until it returns, after the last table.
    HeldFolder installation;
    if (wantGlobal)
        installation = hold(run.global, [&](data::Store& s) {
            return std::make_unique<ExclusiveYear>(s.folder(), s, run.installationUse, run.userName);
        });
    int done = 0;
    for (const ReindexEntry& e : entries) {
        const HeldFolder& folder = e.global ? installation : year;
        data::Connection* connection = e.global ? run.global : run.year;
        // The percentage counts finished tables in whole numbers: 3 of 8 gives 300 / 8 = 37. The
        // early return on an empty list keeps the divisor above zero.
        auto tell = [&](const QString& table, const QString& key) {
            if (run.progress)
                run.progress({table, key, int(done * 100 / entries.size())});
        };
        QString reason;
        if (!folder.held()) {
            reason = folder.refusal;
        } else {
            data::Store& store = *connection->store();
            try {
                if (!store.hasTable(e.table))
                    throw data::DataError(QStringLiteral("La tabla %1 no existe").arg(e.table));
                QSqlQuery count = store.execute(QStringLiteral("SELECT COUNT(*) FROM ") + store.schema(e.table)->physical);
                const qint64 rows = count.next() ? count.value(0).toLongLong() : 0;
                // Ends the count's statement before the rebuild, so it is not left open on the
                // table whose indexes are about to be dropped.
                count.finish();
                const QString caption = QStringLiteral("Procesando Tabla : ") + e.table + QStringLiteral(" Records : ") +
                                        QString::number(rows) + QStringLiteral(" Keys : ") +
                                        QString::number(e.tags.size());
                tell(caption, {});
                ReindexTable(store, e, [&](int slot, const QString& expression) {
                    tell(caption, QStringLiteral("Llave No. : ") + QString::number(slot) + QLatin1Char(' ') + expression);
                });
                ++outcome.rebuilt;
            } catch (const data::DataError& err) {
                reason = err.message();
                // An empty reason means success to the test below, so an error without text gets a
                // mark of its own and its table is still listed.
                if (reason.isEmpty())
                    reason = QStringLiteral("?");
            }
        }
        if (!reason.isEmpty())
            outcome.unavailable << ReindexUnavailable(e.table) + QLatin1Char('\r') + reason;
        // Tables that were refused or failed count as done too, so the progress ends at 100.
        ++done;
        tell({}, {});
    }
    return outcome;
}

} // namespace zav
