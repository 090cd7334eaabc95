/*
 * Turns the balances a source year had at the end of a chosen month into the openings of the
 * target year, one table at a time. CarryItemBalances checks the run, takes the list of tables for
 * the item and passes them in order to CarryOpeningBalances, stopping at the first that fails.
 * There the target rows are first re-rolled from zero, then the source rows whose account and
 * master exist in the target are held in batches and written. Stock tables carry units and value,
 * and TBLINVHB also gets its unit costs refreshed, partly from what TBLINVHI has already received.
 */
#include "admin/rules/OpeningBalanceCarry.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>

namespace zav {

namespace {

// Two digits, as the month columns are named: 4 gives 04, so SAN followed by it is SAN04.
QString two(int m)
{
    return QString::number(m).rightJustified(2, u'0');
}

// A control character between key parts keeps different keys apart: without it the parts 1 and 23
// would join to the same text as 12 and 3.
const QChar kKeySeparator(0x1f);

// The source columns of the balance at the end of the month chosen: the
// next month's opening, after December the final balance, after the
// closing period the closing balance.
struct SourceColumns
{
    QString amount;
    QString value;
    QString units;
};

// Month 3 reads SAN04, SANV04 and SANU04. Anything outside 1..12 falls through to the closing
// columns, so the range has to be checked beforehand; CarryItemBalances accepts 1 to 13. For the
// closing period amount and value both come from CLOSE.
SourceColumns sourceColumns(int month)
{
    if (month >= 1 && month <= 11)
        return {QStringLiteral("SAN") + two(month + 1), QStringLiteral("SANV") + two(month + 1),
                QStringLiteral("SANU") + two(month + 1)};
    if (month == 12)
        return {QStringLiteral("SALDO"), QStringLiteral("SALDOV"), QStringLiteral("SALDOU")};
    return {QStringLiteral("CLOSE"), QStringLiteral("CLOSE"), QStringLiteral("CLOSEU")};
}

// Reads the whole column once, trimmed, so that each source row can be checked in memory. The
// value tested against the set must be trimmed too, or codes padded with blanks would look
// missing.
QSet<QString> valuesOf(data::Connection& connection, const QString& table, const QString& field)
{
    QSet<QString> values;
    auto store = connection.store();
    const auto schema = store->schema(table);
    store->executeRows(
        QStringLiteral("SELECT ") + schema->column(field) + QStringLiteral(" FROM ") + schema->view, {},
        [&](const QSqlQuery& q) { values.insert(q.value(0).toString().trimmed()); }, table);
    return values;
}

QString accountMissing(const QString& account)
{
    return QStringLiteral("Cuenta ") + account + QStringLiteral(" Inexistente\r") +
           QStringLiteral("Debe crearla y ejecutar nuevamente el procedimiento de importación");
}

QString masterMissing(const QString& label)
{
    return label + QStringLiteral(" no Existe\r") + kCarryCreateAgain;
}

// A source row held between its read and its carry.
struct Carried
{
    QVariantList keys;
    QString key;
    double amount = 0;
    double units = 0;
    double value = 0;
    bool exists = false;
};

void stampUser(data::Dataset& row, const PostingContext& context)
{
    // The column is optional: findField gives null for a table without it, and the row is then
    // left unstamped.
    if (data::Field* user = row.findField(QStringLiteral("USER")))
        user->setAsString(context.user);
}

} // namespace

// The order inside each list is the order of the carry. The static lists live for the whole
// program, so the returned reference stays valid.
const QList<CarryTable>& CarryTablesOf(CarryItem item)
{
    static const QList<CarryTable> ledger = {
        {QStringLiteral("TBLKONHI"), QStringLiteral("CDGOCTA"), true, {}, {}, {}, false},
        {QStringLiteral("TBLKONTH"), QStringLiteral("CDGOCTA;NITBCTA"), true, QStringLiteral("TBLKONTC"),
         QStringLiteral("NITBTCR"), QStringLiteral("Tercero"), false},
        {QStringLiteral("TBLCTOHI"), QStringLiteral("CDGOCTA;CDGOCTO"), true, QStringLiteral("TBLCTOCB"),
         QStringLiteral("CDGOCCTO"), QStringLiteral("Centro de Costo"), false},
        {QStringLiteral("TBLANAHI"), QStringLiteral("CDGOCTA;CDGOANA"), true, QStringLiteral("TBLANACB"),
         QStringLiteral("CDGOANA"), QStringLiteral("Código de Análisis"), false},
    };
    static const QList<CarryTable> customers = {
        {QStringLiteral("TBLCLIHI"), QStringLiteral("CDGOCTA;CDGOCLI"), true, QStringLiteral("TBLCLICB"),
         QStringLiteral("CDGOCLI"), QStringLiteral("Cliente"), false},
    };
    static const QList<CarryTable> suppliers = {
        {QStringLiteral("TBLPRVHI"), QStringLiteral("CDGOCTA;CDGOPRV"), true, QStringLiteral("TBLPRVCB"),
         QStringLiteral("CDGOPRV"), QStringLiteral("Proveedor"), false},
    };
    // TBLINVHI must stay first: the ledger cost worked out while TBLINVHB is carried is read from
    // its balances, which have to be the carried ones by then. The tables keyed by BDGAMIN need no
    // account check, as CDGOCTA is not among their keys.
    static const QList<CarryTable> stock = {
        {QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA;CDGOINV"), true, QStringLiteral("TBLINVCB"),
         QStringLiteral("CDGOINV"), QStringLiteral("Item de Inventario"), true},
        {QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV;BDGAMIN"), false, QStringLiteral("TBLPARWH"),
         QStringLiteral("CDGOWHS"), QStringLiteral("Bodega"), true},
        {QStringLiteral("TBLINVRC"), QStringLiteral("CDGOINV;BDGAMIN"), false, QStringLiteral("TBLPARWH"),
         QStringLiteral("CDGOWHS"), QStringLiteral("Bodega"), true},
        {QStringLiteral("TBLINVMC"), QStringLiteral("CDGOINV;BDGAMIN"), false, QStringLiteral("TBLPARWH"),
         QStringLiteral("CDGOWHS"), QStringLiteral("Bodega"), true},
    };
    // For CarryItem::None the list is empty, and CarryItemBalances then only reports that it has
    // finished.
    static const QList<CarryTable> none;
    switch (item) {
    case CarryItem::Ledger:
        return ledger;
    case CarryItem::Customers:
        return customers;
    case CarryItem::Suppliers:
        return suppliers;
    case CarryItem::Stock:
        return stock;
    case CarryItem::None:
        break;
    }
    return none;
}

bool ExistsInTable(data::Connection& target, const QString& table, const QString& field, const QString& value,
                   const QString& label, ImportOutcome& outcome)
{
    auto store = target.store();
    const auto schema = store->schema(table);
    bool found = false;
    store->executeRows(
        QStringLiteral("SELECT ") + schema->column(field) + QStringLiteral(" FROM ") + schema->view +
            QStringLiteral(" WHERE ") + schema->column(field) + QStringLiteral(" = ?"),
        {value}, [&](const QSqlQuery&) { found = true; }, table);
    if (!found)
        outcome.say(ImportMessageKind::Warning, masterMissing(label));
    return found;
}

std::optional<double> ItemCostFromLedger(data::Connection& target, const QString& item, const QString& account,
                                         const PostingContext& context, ImportOutcome& outcome)
{
    // The balance at the end of the session's month is the next month's
    // opening; the closing period reads December's.
    const int month = context.month.toInt();
    // Session month 5 reads SANU06 and SANV06; from month 12 on the column number stays at 12.
    const int n = month < 12 ? month + 1 : 12;
    try {
        auto store = target.store();
        const auto schema = store->schema(QStringLiteral("TBLINVHI"));
        double units = 0;
        double value = 0;
        store->executeRows(
            QStringLiteral("SELECT SUM(") + schema->column(QStringLiteral("SANU") + two(n)) +
                QStringLiteral("), SUM(") + schema->column(QStringLiteral("SANV") + two(n)) +
                QStringLiteral(") FROM ") + schema->view + QStringLiteral(" WHERE ") +
                schema->column(QStringLiteral("CDGOINV")) + QStringLiteral(" = ? AND ") +
                schema->column(QStringLiteral("CDGOCTA")) + QStringLiteral(" = ?"),
            {item, account},
            [&](const QSqlQuery& q) {
                // SUM over no rows gives NULL, which converts to 0, so an item without ledger rows
                // ends in the same no-cost result as one with zero units.
                units = q.value(0).toDouble();
                value = q.value(1).toDouble();
            },
            QStringLiteral("TBLINVHI"));
        if (units == 0)
            return std::nullopt;
        return RoundToDecimals(value / units, context.valueDecimals);
    } catch (const data::DataError& e) {
        outcome.say(ImportMessageKind::Error, kCarryCostError + e.message());
        return std::nullopt;
    }
}

// Works only on TBLINVHB rows and sets fields without posting, so the row must already be in edit
// or append state with its units and values cascaded. When the item is flagged for it, the item's
// cost in TBLINVHI is updated as well; CarryOpeningBalances calls this inside its unit of work.
void RecomputeMonthlyUnitCosts(data::Dataset& row, const QString& table, data::Connection& target,
                               const PostingContext& context, ImportOutcome& outcome)
{
    if (table.compare(QStringLiteral("TBLINVHB"), Qt::CaseInsensitive) != 0)
        return;
    const int first = qBound(1, context.firstMonth, 12);
    const QString item = row.fieldByName(QStringLiteral("CDGOINV"))->asString();
    auto store = target.store();
    bool fromLedger = false;
    QString group;
    const auto items = store->schema(QStringLiteral("TBLINVCB"));
    store->executeRows(
        QStringLiteral("SELECT ") + items->column(QStringLiteral("TPCSMIN")) + QStringLiteral(", ") +
            items->column(QStringLiteral("CDGOPAR")) + QStringLiteral(" FROM ") + items->view +
            QStringLiteral(" WHERE ") + items->column(QStringLiteral("CDGOINV")) + QStringLiteral(" = ?"),
        {item},
        [&](const QSqlQuery& q) {
            fromLedger = q.value(0).toBool();
            group = q.value(1).toString().trimmed();
        },
        QStringLiteral("TBLINVCB"));
    if (fromLedger) {
        QString account;
        const auto groups = store->schema(QStringLiteral("TBLPARIN"));
        store->executeRows(
            QStringLiteral("SELECT ") + groups->column(QStringLiteral("CTAINVF")) + QStringLiteral(" FROM ") +
                groups->view + QStringLiteral(" WHERE ") + groups->column(QStringLiteral("CDGOPAR")) +
                QStringLiteral(" = ?"),
            {group}, [&](const QSqlQuery& q) { account = q.value(0).toString().trimmed(); },
            QStringLiteral("TBLPARIN"));
        // With no cost to be had, because units are zero or the query failed, the VUCS column
        // keeps its present value. Otherwise the cost at the session's month goes into the first
        // month's column of that account and item.
        if (const std::optional<double> cost = ItemCostFromLedger(target, item, account, context, outcome)) {
            const auto ledger = store->schema(QStringLiteral("TBLINVHI"));
            store->executeUpdate(QStringLiteral("UPDATE ") + ledger->view + QStringLiteral(" SET ") +
                                     ledger->column(QStringLiteral("VUCS") + two(first)) +
                                     QStringLiteral(" = ? WHERE ") + ledger->column(QStringLiteral("CDGOCTA")) +
                                     QStringLiteral(" = ? AND ") + ledger->column(QStringLiteral("CDGOINV")) +
                                     QStringLiteral(" = ?"),
                                 {*cost, account, item}, QStringLiteral("TBLINVHI"));
        }
    }
    for (int m = first; m <= 12; ++m) {
        const double units = row.fieldByName(QStringLiteral("SANU") + two(m))->asFloat();
        // A month without units cannot be divided, so its VUCOSTO stays as it was. With 4 units
        // and a value of 50 in month 3, VUCOSTO03 becomes 12.5 before rounding.
        if (units == 0)
            continue;
        const double value = row.fieldByName(QStringLiteral("SANV") + two(m))->asFloat();
        row.fieldByName(QStringLiteral("VUCOSTO") + two(m))
            ->setAsFloat(RoundToDecimals(value / units, context.valueDecimals));
    }
}

// Works in two passes over one table: reset, then carry. The reset clears the openings of earlier
// runs, so a target row with no usable source row ends with a zero opening. The run's source and
// target must not be null; CarryItemBalances checks that, a direct caller has to.
ImportOutcome CarryOpeningBalances(const CarryTable& carried, const CarryRun& run)
{
    ImportOutcome outcome;
    data::Connection& target = *run.target;
    const PostingContext& context = run.context;
    const int first = qBound(1, context.firstMonth, 12);
    const SourceColumns columns = sourceColumns(run.month);
    const QString table = carried.table;

    std::unique_ptr<data::Table> from;
    try {
        if (!run.source->store()->hasTable(table)) {
            outcome.fail(ImportMessageKind::Plain, kImportSourceMissing);
            return outcome;
        }
        from = std::make_unique<data::Table>(run.source);
        from->setTableName(table);
        from->open();
    } catch (const data::DataError&) {
        outcome.fail(ImportMessageKind::Plain, kCarryConnectError);
        return outcome;
    }

    auto to = std::make_unique<data::Table>(&target);
    const QStringList keyFields = carried.keys.split(u';');
    // Reset: every target row re-rolled from a zero opening, a group of rows
    // per unit.
    try {
        to->setTableName(table);
        to->open();
        QList<qint64> recNos;
        for (to->first(); !to->eof(); to->next())
            recNos << to->recNo();
        for (qsizetype at = 0; at < recNos.size(); at += kImportBatchRows) {
            const QList<qint64> group = recNos.mid(at, kImportBatchRows);
            data::UnitOfWork::run(*target.store(), [&] {
                for (const qint64 recNo : group) {
                    if (!to->gotoBookmark(recNo))
                        continue;
                    to->edit();
                    try {
                        if (carried.stock) {
                            // The order matters: the cascade settles units and values for the
                            // months, and only then can unit costs be divided out of them.
                            SetOpeningUnitsValuesAndCascade(*to, first, 13, 0, 0, context);
                            RecomputeMonthlyUnitCosts(*to, table, target, context, outcome);
                        } else {
                            SetOpeningBalanceAndCascade(*to, first, 13, 0, context);
                        }
                        stampUser(*to, context);
                        to->post();
                    } catch (...) {
                        to->cancel();
                        throw;
                    }
                }
            });
        }
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Plain, kCarryResetError + table + QStringLiteral("\r") + e.message());
        return outcome;
    }

    try {
        // An empty set can mean that the check is off, not that nothing is valid; the tests below
        // look at the table's settings before they look at the sets.
        const QSet<QString> accounts = carried.accountCheck
                                           ? valuesOf(target, QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"))
                                           : QSet<QString>();
        const QSet<QString> masters =
            carried.master.isEmpty() ? QSet<QString>() : valuesOf(target, carried.master, carried.masterField);
        QSet<QString> present;
        for (to->first(); !to->eof(); to->next()) {
            QStringList parts;
            for (const QString& k : keyFields)
                parts << to->fieldByName(k)->asString();
            present.insert(parts.join(kKeySeparator));
        }
        const QString locateFields = keyFields.join(u';');

        QList<Carried> batch;
        // Writes the batch as one unit. Keys join present and rows are counted only after the unit
        // has returned, so a batch that is rolled back adds to neither.
        auto flush = [&]() {
            if (batch.isEmpty())
                return;
            data::UnitOfWork::run(*target.store(), [&] {
                for (const Carried& c : batch) {
                    if (c.exists) {
                        if (!to->locate(locateFields, c.keys.size() == 1 ? c.keys.first() : QVariant(c.keys)))
                            continue;
                        to->edit();
                    } else {
                        to->append();
                    }
                    try {
                        // A new row gets just its key, the opening with what follows from it, and
                        // the user stamp; the source's other columns are not brought over.
                        if (!c.exists)
                            for (int i = 0; i < keyFields.size(); ++i)
                                to->fieldByName(keyFields.at(i))->setValue(c.keys.at(i));
                        if (carried.stock) {
                            SetOpeningUnitsValuesAndCascade(*to, first, 13, c.units, c.value, context);
                            RecomputeMonthlyUnitCosts(*to, table, target, context, outcome);
                        } else {
                            SetOpeningBalanceAndCascade(*to, first, 13, c.amount, context);
                        }
                        stampUser(*to, context);
                        to->post();
                    } catch (...) {
                        to->cancel();
                        throw;
                    }
                }
            });
            for (const Carried& c : batch)
                present.insert(c.key);
            outcome.rows += batch.size();
            batch.clear();
        };

        // Keys waiting in the current batch. A key repeated within the batch is then treated as
        // existing and edited; after a flush present takes over, so the set can be emptied.
        QSet<QString> held;
        for (from->first(); !from->eof(); from->next()) {
            Carried c;
            QStringList parts;
            for (const QString& k : keyFields) {
                c.keys << from->fieldByName(k)->value();
                parts << from->fieldByName(k)->asString();
            }
            c.key = parts.join(kKeySeparator);
            if (carried.accountCheck) {
                const QString account = from->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
                // A rejected row is reported and left out while the loop goes on; its target row,
                // if any, stays at the zero opening from the reset.
                if (!accounts.contains(account)) {
                    outcome.say(ImportMessageKind::Error, accountMissing(account));
                    continue;
                }
            }
            if (!carried.master.isEmpty()) {
                // The second key field is the one the master holds: BDGAMIN, for example, is
                // looked up among the CDGOWHS values of TBLPARWH. value(1) yields an empty text
                // instead of failing when a key has one field.
                const QString value = parts.value(1).trimmed();
                if (!masters.contains(value)) {
                    outcome.say(ImportMessageKind::Warning, masterMissing(carried.masterLabel + u' ' + value));
                    continue;
                }
            }
            if (carried.stock) {
                c.units = from->fieldByName(columns.units)->asFloat();
                c.value = from->fieldByName(columns.value)->asFloat();
            } else {
                c.amount = from->fieldByName(columns.amount)->asFloat();
            }
            c.exists = present.contains(c.key) || held.contains(c.key);
            // An existing row of a keyed amount table keeps its zero opening
            // unless the chosen month's balance is not zero or zero balances
            // are carried too.
            if (c.exists && !carried.stock && keyFields.size() > 1 && c.amount == 0 && !run.carryZero)
                continue;
            // Rows that reach this point are queued for writing: a new key is added even with a
            // zero amount, and the zero test above does not apply to single-key and stock tables.
            held.insert(c.key);
            batch << c;
            if (batch.size() >= kImportBatchRows) {
                flush();
                held.clear();
            }
        }
        flush();
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, e.message());
    }
    return outcome;
}

// The entry check for a whole item: months 1 to 13, where 13 is the closing period, and both
// connections set.
ImportOutcome CarryItemBalances(CarryItem item, const CarryRun& run)
{
    ImportOutcome outcome;
    if (run.month < 1 || run.month > 13 || !run.source || !run.target) {
        outcome.fail(ImportMessageKind::Plain, kImportIncomplete);
        return outcome;
    }
    // The year carried into itself would take as openings the balances its
    // own reset has just zeroed.
    if (QDir(run.source->path()).canonicalPath() == QDir(run.target->path()).canonicalPath()) {
        // Links and relative spellings are resolved before comparing, so one folder written in two
        // ways also ends here.
        outcome.fail(ImportMessageKind::Plain, kCarrySameYear);
        return outcome;
    }
    for (const CarryTable& table : CarryTablesOf(item)) {
        outcome.append(CarryOpeningBalances(table, run));
        // A failed table ends the run, since a later one may build on it, as TBLINVHB does on
        // TBLINVHI. Tables finished before it stay carried.
        if (!outcome.ok)
            return outcome;
    }
    outcome.say(ImportMessageKind::Information, kCarryFinished);
    return outcome;
}

} // namespace zav
