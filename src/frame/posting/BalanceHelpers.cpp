/*
 * Carries monthly opening balances forward along a history row, shifts or tests them, and makes
 * two small table changes outside a posting. The two cascades and AddUnitsValuesFromMonth only set
 * fields of a row already being edited and leave post or cancel to the caller;
 * SubtractUnitsValuesFromMonth and DeleteRecordIfZero open a transaction and write. Money is
 * summed as Money4 and units as plain doubles. The cascades walk the months upwards, because the
 * closing figure of one month is the opening read by the next.
 */
#include "frame/posting/BalanceHelpers.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Money4.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting_p.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace zav {

using data::Dataset;

namespace {

double get(const Dataset& row, const QString& column)
{
    return row.fieldByName(column)->asFloat();
}

void set(Dataset& row, const QString& column, double value)
{
    row.fieldByName(column)->setAsFloat(value);
}

// Going through four-decimal currency keeps binary fraction errors out of sums over several
// columns, where they could tip the final rounding.
Money4 money(const Dataset& row, const QString& column)
{
    return Money4::fromDouble(get(row, column));
}

// Meant for a finished sum, not for its parts: with valueDecimals 2, 10.1267 is stored as 10.13.
double roundValue(Money4 amount, const PostingContext& context)
{
    return RoundToDecimals(amount.toDouble(), context.valueDecimals);
}

double roundUnits(double units, const PostingContext& context)
{
    return RoundToDecimals(units, context.quantityDecimals);
}

// Called before a field is set, so a row that is not being edited is refused untouched.
void requireEditing(const Dataset& row)
{
    if (!row.isEditing())
        throw data::DataError(QStringLiteral("El registro del histórico debe estar en edición"));
}

// Callers pass 12 where the month needs an opening column of its own, and 13 where they handle the
// closing period apart.
void requireMonth(int month, int highest)
{
    if (month < 1 || month > highest)
        throw data::DataError(QStringLiteral("Mes no válido para el histórico: %1").arg(month));
}

// The next opening of a stock row from month c: units and value on hand at
// its end, into SANU/SANV(c + 1) or, from December, SALDOU/SALDOV.
void carryUnitsValues(Dataset& row, int c, const PostingContext& context)
{
    const HistoryMonthColumns u = HistoryColumnsForMonth(c, StockUnitStems());
    const HistoryMonthColumns v = HistoryColumnsForMonth(c, StockValueStems());
    // An opening of 10 units with debits of 4 and credits of 6 gives 8 as the next opening.
    const double units = roundUnits(get(row, u.opening) + get(row, u.debit) - get(row, u.credit), context);
    const double value = roundValue(money(row, v.opening) + money(row, v.debit) - money(row, v.credit), context);
    set(row, u.closing, units);
    set(row, v.closing, value);
}

} // namespace

// The amount is stored as given; only the carried figures are rounded. With month 11, lastMonth
// 12, amount 100 and November debits of 50 and credits of 30, December opens at 120, and SALDO is
// then worked out from that 120.
void SetOpeningBalanceAndCascade(Dataset& row, int month, int lastMonth, double amount, const PostingContext& context)
{
    requireEditing(row);
    // Month 13 is refused because its starting figure is SALDO, which the December carry produces.
    requireMonth(month, 12);
    set(row, HistoryColumnsForMonth(month).opening, amount);
    // Month 13 starts from SALDO and moves MDBCLOSE/MCRCLOSE into CLOSE, as
    // the months before it move their own columns into the next opening.
    auto carry = [&](int c) {
        const HistoryMonthColumns columns = HistoryColumnsForMonth(c);
        set(row, columns.closing,
            roundValue(money(row, columns.opening) + money(row, columns.debit) - money(row, columns.credit), context));
    };
    // Runs even when lastMonth is below month, so the opening that follows agrees with the new
    // amount.
    carry(month);
    // Going downwards would build each figure on an opening not yet renewed. The cap keeps a
    // larger lastMonth from asking for columns past the closing period.
    for (int c = month + 1; c <= std::min(lastMonth, kClosingMonth); ++c)
        carry(c);
}

void SetOpeningUnitsValuesAndCascade(Dataset& row, int month, int lastMonth, double units, double value,
                                     const PostingContext& context)
{
    requireEditing(row);
    requireMonth(month, kClosingMonth);
    // For month 13 the amounts go into December's opening, so SALDOU and SALDOV come out as the
    // amounts plus December's own movements.
    const int first = month == kClosingMonth ? 12 : month;
    set(row, HistoryColumnsForMonth(first, StockValueStems()).opening, value);
    set(row, HistoryColumnsForMonth(first, StockUnitStems()).opening, units);
    carryUnitsValues(row, first, context);
    for (int c = month + 1; c <= std::min(lastMonth, kClosingMonth); ++c) {
        // The closing period starts from SALDOU and SALDOV, so the December carry must have run
        // before it.
        if (c <= 12) {
            carryUnitsValues(row, c, context);
        } else {
            set(row, QStringLiteral("CLOSEU"),
                roundUnits(get(row, QStringLiteral("SALDOU")) + get(row, QStringLiteral("MDBUCLOS")) -
                               get(row, QStringLiteral("MCRUCLOS")),
                           context));
            set(row, QStringLiteral("CLOSE"),
                roundValue(money(row, QStringLiteral("SALDOV")) + money(row, QStringLiteral("MDBCLOSE")) -
                               money(row, QStringLiteral("MCRCLOSE")),
                           context));
        }
    }
}

void AddUnitsValuesFromMonth(Dataset& row, int month, int lastMonth, double units, double value,
                             const PostingContext& context)
{
    requireEditing(row);
    // A start beyond lastMonth + 1 is a silent no-op, tested ahead of the month check. With
    // lastMonth 5, month 6 is still adjusted and month 7 is not.
    if (lastMonth + 1 < month)
        return;
    requireMonth(month, kClosingMonth);
    const Money4 amount = Money4::fromDouble(value);
    // The year-end columns take the amounts once, however far lastMonth
    // reaches past December.
    for (int k = month; k <= std::min(lastMonth + 1, kClosingMonth); ++k) {
        if (k <= 12) {
            // Nothing passes from one month to the next here: 5 units in a month with debits of 3
            // and credits of 1 raise that month's opening by 7. The increase is rounded, not the
            // resulting opening.
            const HistoryMonthColumns u = HistoryColumnsForMonth(k, StockUnitStems());
            const HistoryMonthColumns v = HistoryColumnsForMonth(k, StockValueStems());
            set(row, u.opening,
                get(row, u.opening) + roundUnits(units + get(row, u.debit) - get(row, u.credit), context));
            set(row, v.opening,
                (money(row, v.opening) +
                 Money4::fromDouble(roundValue(amount + money(row, v.debit) - money(row, v.credit), context)))
                    .toDouble());
        } else {
            set(row, QStringLiteral("SALDOU"), get(row, QStringLiteral("SALDOU")) + roundUnits(units, context));
            set(row, QStringLiteral("SALDOV"),
                (money(row, QStringLiteral("SALDOV")) + Money4::fromDouble(roundValue(amount, context))).toDouble());
        }
    }
}

// A flat subtraction, with no month's movements counted and no rounding to the context's decimals.
// With month 11, lastMonth 12 and 4 units, the November and December openings and SALDOU each fall
// by 4.
void SubtractUnitsValuesFromMonth(data::Table& row, int month, int lastMonth, double units, double value,
                                  const PostingContext& context)
{
    if (lastMonth + 1 < month)
        return;
    const Money4 amount = Money4::fromDouble(value);
    // The commit is reached only if EditRow returns normally; an exception leaves this scope with
    // the unit uncommitted.
    data::Transaction unit(*row.store());
    EditRow(row, context, QStringLiteral("Error Actualizando Histórico de ") + row.tableName(), true, [&] {
        requireMonth(month, kClosingMonth);
        for (int k = month; k <= std::min(lastMonth + 1, kClosingMonth); ++k) {
            // Past December the year-end balances take the amount.
            const QString u = k <= 12 ? HistoryColumnsForMonth(k, StockUnitStems()).opening : QStringLiteral("SALDOU");
            const QString v = k <= 12 ? HistoryColumnsForMonth(k, StockValueStems()).opening : QStringLiteral("SALDOV");
            set(row, u, get(row, u) - units);
            set(row, v, (money(row, v) - amount).toDouble());
        }
    });
    unit.commit();
}

bool HasHistoryBalances(const Dataset& row)
{
    for (const data::Field* f : row.fields()) {
        // SANU, SANV and MDBCLOSE count by their first three letters; SALDO and CLOSE do not.
        const QString stem = f->fieldName().left(3).toUpper();
        if (stem != QLatin1String("SAN") && stem != QLatin1String("MDB") && stem != QLatin1String("MCR"))
            continue;
        // Columns are tested one by one, so debits of 50 against credits of 50 still count as
        // balances.
        if (f->asFloat() != 0.0)
            return true;
    }
    return false;
}

// The lists are matched by index. ops and roundTo may be shorter than fieldNames, but a column
// that is assigned must have its value.
void UpdateTableBySQL(data::Query& query, const QString& table, const QString& ops, const QStringList& fieldNames,
                      const QList<SqlCondition>& conditions, const QVariantList& values, const QList<int>& roundTo)
{
    static const QStringList comparisons = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                            QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    const QString failure = QStringLiteral("Error Actualizando Tabla \"") + table + QStringLiteral("\"\r");
    try {
        if (!query.connection())
            throw data::DataError(QStringLiteral("La consulta no tiene conexión"));
        // The query may arrive open or with parameters of an earlier statement, so both are
        // cleared first.
        query.close();
        query.clearParams();
        const auto store = query.connection()->store();
        // Table and column names come from the store's catalog, never from
        // the caller's text; every value is a bound parameter.
        const auto schema = store->schema(table);
        QString sql = QStringLiteral("UPDATE ") + schema->view;
        QVariantMap params;
        // The new figures rounded as a row's post rounds them, by the
        // books' one rounding.
        QStringList rounded;
        QString keyword = QStringLiteral("\nSET ");
        for (qsizetype i = 0; i < fieldNames.size(); ++i) {
            const QChar op = i < ops.size() ? ops[i] : QChar();
            if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('R'))
                continue;
            if (i >= values.size())
                throw data::DataError(QStringLiteral("Falta el valor del campo ") + fieldNames[i]);
            const QString column = schema->column(fieldNames[i]);
            // The parameter carries the list index, so skipped columns leave gaps: ops "+xR" binds
            // P0 and P2.
            const QString param = QStringLiteral("P%1").arg(i);
            sql += keyword + column + QStringLiteral(" = ");
            // For 'R' the right side is the parameter alone, which replaces the old figure instead
            // of adding to it.
            if (op != QLatin1Char('R'))
                sql += column + (op == QLatin1Char('+') ? QStringLiteral(" + ") : QStringLiteral(" - "));
            sql += QLatin1Char(':') + param;
            // Rounding must see the stored sum, not the parameter: 10.12 plus 0.006 becomes 10.126
            // and then, at two decimals, 10.13.
            if (i < roundTo.size() && roundTo[i] >= 0)
                rounded << column + QStringLiteral(" = ") + store->dialect().round(column, roundTo[i]);
            params.insert(param, values[i]);
            keyword = QStringLiteral(", ");
        }
        if (params.isEmpty())
            return; // nothing to assign
        // Without conditions this stays empty and the update reaches every row of the table.
        QString where;
        QVariantMap whereParams;
        keyword = QStringLiteral("\nWHERE ");
        for (qsizetype i = 0; i < conditions.size(); ++i) {
            const SqlCondition& c = conditions[i];
            // The comparison is the one piece of caller text copied into the statement, hence the
            // fixed list.
            if (!comparisons.contains(c.comparison))
                throw data::DataError(QStringLiteral("Comparación no válida: ") + c.comparison);
            const QString param = QStringLiteral("W%1").arg(i);
            where += keyword + schema->column(c.field) + QLatin1Char(' ') + c.comparison + QStringLiteral(" :") + param;
            // Kept in a map of their own because the rounding statement has only the W parameters.
            whereParams.insert(param, c.value);
            keyword = QStringLiteral(" AND ");
        }
        params.insert(whereParams);
        query.setSql(sql + where);
        query.setParams(params);
        query.execSql();
        // The second statement finds its rows by the same conditions, so a condition on an
        // assigned column is tested against its new value. Conditions on columns left unassigned
        // pick the same rows both times.
        if (!rounded.isEmpty()) {
            query.close();
            query.clearParams();
            query.setSql(QStringLiteral("UPDATE ") + schema->view + QStringLiteral("\nSET ") +
                         rounded.join(QStringLiteral(", ")) + where);
            query.setParams(whereParams);
            query.execSql();
        }
    } catch (const data::LockError&) {
        // This and the next three types pass unchanged, so callers can tell them apart; the last
        // handler would turn them into a general failure text.
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const data::OperationAborted&) {
        throw;
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        posting::fail(failure + data::ErrorText(e));
    }
}

void DeleteRecordIfZero(data::Table& table, const QString& keyFields, const QString& column, const QVariant& keyValues)
{
    // Declared before the transaction and so destroyed after it: the link returns once the unit
    // has ended, and on the early return too.
    posting::MasterLinkGuard link(table);
    posting::ensureOpen(table);
    // Empty parts are skipped, so "A;B;" counts as two key fields.
    const int keyCount = int(keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts).size());
    QVariantList keys;
    try {
        keys = posting::keyList(keyFields, keyValues, keyCount);
    } catch (const data::DataError&) {
        return; // no such key, nothing to delete
    }
    data::Transaction unit(*table.store());
    // The counter is read only once the key is found; otherwise it would be that of whichever row
    // was current.
    if (posting::locateKey(table, keyFields, keys) && table.fieldByName(column)->asFloat() == 0.0) {
        try {
            table.deleteRecord();
        } catch (const data::LockError&) {
            throw; // another user holds the row: the unit runs again
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError&) {
            // A row that cannot go stays: it only holds a zero counter.
            table.cancel();
        }
    }
    // Also reached when no row matched, the counter was not zero or the delete was cancelled.
    unit.commit();
}

} // namespace zav
