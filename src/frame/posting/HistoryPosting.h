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
// - A failure is raised as a RuleError (frame/core/RuleError.h) carrying the
//   Spanish text to show: the caller's unit rolls back and the window shows
//   the text once it has; nothing is shown from here. A lock held by another
//   process, or a database kept busy by another process's writing, is no
//   failure of the posting: its
//   data::LockError or data::BusyError reaches the unit-of-work runner,
//   which rolls back, waits and runs the unit again (no one waits for a lock
//   while holding a write transaction). The data engine's own abort
//   (data::OperationAborted, the edit-error handler's Cancel) passes through
//   as it came.
// - A missing key row is created by an insert that does nothing when another
//   user's row with that key already exists (the key columns carry a unique
//   tag), and only then is the row locked, so two first postings of one key
//   give one row.
#include "frame/posting/PostingContext.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zav {

namespace data {
class Table;
}

// Whether a posting adds its amounts or takes them back off (a reversal).
enum class PostingSign
{
    Add,
    Remove,
};

// The twelve tables that have a closing period, upper case with ".DBF".
const QStringList& HistoryTableNames();
// Whether the table (named with or without ".DBF", in any case) has one.
bool HasClosingPeriod(const QString& tableName);

// One debit/credit pair for one month of one history row.
struct HistoryMovement
{
    // The row: its key fields (";"-separated) and their values, in order.
    QString keyFields;
    QVariantList keys;
    // "01".."12", or "13" for the closing period.
    QString month;
    double debit = 0;
    double credit = 0;
    PostingSign sign = PostingSign::Add;
    // The movement belongs to the closing period itself (the closing
    // vouchers); without it a month "13" posting resets the closing columns
    // to the year-end balance.
    bool closing = false;
};

// Adds or removes the movement in its month of the keyed row and carries the
// openings of the later months and SALDO forward; the amounts are rounded to
// the context's decimals first. An addition on a missing key creates the row
// (key columns by name, USER the context's user, zeros).
void PostHistoryMovement(data::Table& table, const HistoryMovement& movement, const PostingContext& context);

// Applies ops[i] ('R' replace, a null value clears; '+' add; '-' subtract,
// on numeric columns only; any other letter nothing) with values[i] to the
// column fieldNames[i] of the keyed row, creating the row when it is missing
// and insertIfMissing is set (USER the context's user). The table's master
// link is detached meanwhile and put back on every exit.
void PostDocumentFields(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                        const QStringList& fieldNames, const QString& ops, const QVariantList& values,
                        bool insertIfMissing, const PostingContext& context);

} // namespace zav
