/*
 * Adds and removes the rows of TBLREPOR through the store of the year it is given. Creation first
 * brings the name to its stored form, then looks for a duplicate, takes a code and inserts, with
 * those three steps inside one numbering unit. A refusal comes back as text in the result with an
 * empty code, and the insert is then skipped. Deletion runs in a unit of its own and clears
 * TBLBALAN before the row in TBLREPOR.
 */
#include "ledger_reports/rules/StatementCatalogue.h"

#include "ledger_reports/rules/StatementTables.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QSqlQuery>

namespace zav {

namespace {

const QString kStatements = QStringLiteral("TBLREPOR");

// The name as the table keeps it, so the check for a repeated name sees
// what the unique tag will see.
QString storedName(data::Store& store, const QString& name)
{
    QString stored = name.trimmed();
    if (const data::FieldDef* field = store.schema(kStatements)->def.field(QStringLiteral("NOMBREP"));
        field && field->length > 0)
        stored = stored.left(field->length);
    // The cut can leave a blank at the end that the first trim did not see: at a width of 10,
    // "ESTADO DE RESULTADOS" becomes "ESTADO DE " and is kept as "ESTADO DE".
    while (stored.endsWith(u' '))
        stored.chop(1);
    return stored;
}

} // namespace

StatementCreated CreateStatement(data::Connection& year, const QString& kind, const QString& name)
{
    data::Store& store = *year.store();
    const QString stored = storedName(store, name);
    if (stored.isEmpty())
        return {{}, QStringLiteral("Debe digitar el nombre del reporte")};
    StatementCreated created;
    RunNumberingUnit(store, [&] {
        // Clears the captured result on entry, so a code or refusal set by an earlier pass through
        // this body cannot reach the caller.
        created = {};
        bool exists = false;
        store.executeRows(
            QStringLiteral("SELECT 1 FROM TBLREPOR WHERE TIPOREP = ? AND NOMBREP = ?"), {kind, stored},
            [&exists](const QSqlQuery&) { exists = true; }, kStatements);
        if (exists) {
            created.refusal = QStringLiteral("Reporte ya Existe");
            return;
        }
        const StatementCode code = NextStatementCode(year, kind);
        if (!code.refusal.isEmpty()) {
            created.refusal = code.refusal;
            return;
        }
        store.executeUpdate(QStringLiteral("INSERT INTO TBLREPOR (TIPOREP, CDGOREP, NOMBREP) VALUES (?, ?, ?)"),
                            {kind, code.code, stored}, kStatements);
        created.code = code.code;
    });
    return created;
}

void DeleteStatement(data::Connection& year, const QString& kind, const QString& code)
{
    data::Store& store = *year.store();
    data::UnitOfWork::run(store, [&] {
        store.executeUpdate(QStringLiteral("DELETE FROM TBLBALAN WHERE TIPOREP = ? AND CDGOREP = ?"), {kind, code},
                            QStringLiteral("TBLBALAN"));
        store.executeUpdate(QStringLiteral("DELETE FROM TBLREPOR WHERE TIPOREP = ? AND CDGOREP = ?"), {kind, code},
                            kStatements);
    });
}

} // namespace zav
