#pragma once
// A table that refuses writes, as a full disk or a dropped server would: a
// trigger that stops the statement with "disco lleno". Each engine writes it
// in its own dialect (SQLite's RAISE in the trigger body, PostgreSQL's
// PL/pgSQL function), so a failure test means the same on both.
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QString>

namespace zav::test {

// Refuses every row `event` ("INSERT", "UPDATE" or "DELETE") on the stored
// table `table` (its physical name, ZAV_T_...), or only the rows for which
// `when` holds (NEW./OLD. columns).
inline void RefuseWrites(data::Store& store, const QString& name, const QString& event, const QString& table,
                         const QString& when = {})
{
    if (store.dialect().engine() == data::Dialect::Engine::Sqlite) {
        store.execute(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event +
                      QStringLiteral(" ON ") + table + (when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when) +
                      QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        return;
    }
    store.execute(QStringLiteral("CREATE FUNCTION ") + name +
                  QStringLiteral("() RETURNS trigger LANGUAGE plpgsql AS $zav$ BEGIN "
                                 "RAISE EXCEPTION 'disco lleno'; END $zav$"));
    store.execute(QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event +
                  QStringLiteral(" ON ") + table + QStringLiteral(" FOR EACH ROW") +
                  (when.isEmpty() ? QString() : QStringLiteral(" WHEN (") + when + QLatin1Char(')')) +
                  QStringLiteral(" EXECUTE FUNCTION ") + name + QStringLiteral("()"));
}

// Takes a refusal made by RefuseWrites away again.
inline void AllowWrites(data::Store& store, const QString& name, const QString& table)
{
    if (store.dialect().engine() == data::Dialect::Engine::Sqlite) {
        store.execute(QStringLiteral("DROP TRIGGER ") + name);
        return;
    }
    store.execute(QStringLiteral("DROP TRIGGER ") + name + QStringLiteral(" ON ") + table);
    store.execute(QStringLiteral("DROP FUNCTION ") + name + QStringLiteral("()"));
}

} // namespace zav::test
