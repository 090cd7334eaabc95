#pragma once
// Posting of movements into the monthly history rows (one row per key and
// fiscal year: account, account and third party, cost centre, analysis code,
// customer, supplier, open document).
//
// Contract shared by every posting routine of the frame (this file,
// InventoryPosting.h, BalanceHelpers.h):
// - A routine runs inside the caller's unit of work (a Transaction on the
//   table's store; it opens one itself when the caller has none), so a line
//   and all its postings commit whole or not at all.
// - A failure is shown once through the dialogs service and then raised as
//   the frame's SilentAbort: the caller's unit rolls back and whoever shows
//   messages adds nothing. A lock held by another process, or a database
//   kept busy by another process's writing, is not shown: its
//   data::LockError or data::BusyError reaches the unit-of-work runner,
//   which rolls back, waits and runs the unit again (no one waits for a lock
//   while holding a write transaction). The data engine's own abort
//   (data::OperationAborted, the edit-error handler's Cancel) passes through
//   as it came.
// - A missing key row is created by an insert that does nothing when another
//   user's row with that key already exists (the key columns carry a unique
//   tag), and only then is the row locked, so two first postings of one key
//   give one row.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zav {

namespace data {
class Table;
}

// The twelve tables that have a closing period, upper case with ".DBF".
const QStringList& HistoryTableNames();
// Whether the table (named with or without ".DBF", in any case) has one.
bool HasClosingPeriod(const QString& tableName);

// Adds (op '+') or removes (op '-') one debit/credit pair in one month
// ("01".."12", or "13" for the closing period) of the row whose keyFields
// (";"-separated) equal keyValues (one value when keyCount is 1, else a list
// of keyCount values), and carries the openings of the later months and
// SALDO forward. A '+' on a missing key creates the row (key columns by
// name, USER, zeros). closing: the movement belongs to the closing period
// itself; without it a month "13" posting resets the closing columns to the
// year-end balance.
void PostHistoryMovement(data::Table& table, const QString& keyFields, const QString& month, const QVariant& keyValues,
                         int keyCount, double debit, double credit, QChar op, bool closing);

// Applies ops[i] ('R' replace, a null value clears; '+' add; '-' subtract,
// on numeric columns only; any other letter nothing) with values[i] to the
// column fieldNames[i] of the keyed row, creating the row when it is missing
// and insertIfMissing is set. The table's master link is detached meanwhile
// and put back on every exit.
void PostDocumentFields(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                        const QStringList& fieldNames, const QString& ops, const QVariantList& values,
                        bool insertIfMissing);

} // namespace zav
