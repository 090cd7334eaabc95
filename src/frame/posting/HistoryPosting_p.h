#pragma once
// Pieces shared by the posting routines of the frame (history, stock and
// balance helpers); not part of their interface.
#include "frame/core/SilentAbort.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>

namespace zav::data {
class Field;
} // namespace zav::data

namespace zav::posting {

// Raises the text as a rule's error (RuleError, a silent abort whose message
// the window shows once the caller's unit of work has rolled back).
[[noreturn]] void fail(const QString& text);

// Opens the table when it is closed; a table that cannot be opened is
// refused (fail) and ends the operation.
void ensureOpen(data::Table& table);

// The key as a list of keyCount values; refuses (as a DataError) a key whose
// field list and values do not agree.
QVariantList keyList(const QString& keyFields, const QVariant& keyValues, int keyCount);

// Moves to the row whose key fields equal the values; false when none.
bool locateKey(data::Table& table, const QString& keyFields, const QVariantList& keys);

// Writes an all-empty row carrying the key (by field name) and USER := user,
// unless a live row with that key exists already (another user may have just
// written it); then makes the keyed row current. Throws DataError when it
// still cannot be found.
void insertKeyIfAbsent(data::Table& table, const QString& keyFields, const QVariantList& keys, const QString& user);

// Applies one operation of an operation list to a field: 'R' assigns (null
// clears), '+'/'-' add or subtract on numeric columns and leave the others,
// any other letter does nothing.
void applyOperation(data::Field& field, QChar op, const QVariant& value);

// The two-digit month of a month text or number ("3" -> "03"); empty when it
// is not 1..13.
QString monthText(const QString& month);

// How a routine that changes one keyed row names its failures, each shown
// once before the silent abort.
struct KeyedRowTexts
{
    // A key whose values do not fit its fields: followed by '\r' and why.
    QString badKey;
    // Null: a missing row is created. Otherwise the row may not be created,
    // and this gives the text that refuses the missing key.
    std::function<QString(const QVariantList& keys)> missing;
    // The insert of a missing row failed: followed by '\r' and the error's
    // message when insertFailedWithReason.
    QString insertFailed;
    bool insertFailedWithReason = true;
    // The change of the row failed (see EditRow).
    QString editFailed;
    bool editFailedWithReason = true;
};

// The find-or-insert-and-lock of every posting routine: opens the table when
// closed, then inside a unit of work on its store (the caller's, or one of
// its own) finds the row whose keyFields equal keyValues (one value when
// keyCount is 1, else a list of keyCount values), creates it when it is
// missing and may be (insertKeyIfAbsent, so two first postings of one key
// give one row), and runs change on it under its row lock (EditRow). A lock
// conflict or a busy database while inserting reaches the unit runner
// unshown. A row created carries the context's user in USER. The table's master link is
// left as the caller set it.
void changeKeyedRow(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                    const KeyedRowTexts& texts, const PostingContext& context, const std::function<void()>& change);

// Puts a table's master link back when the routine ends, however it ends.
class MasterLinkGuard
{
public:
    explicit MasterLinkGuard(data::Table& table) : m_table(table), m_link(table.detachMaster()) {}
    ~MasterLinkGuard();
    MasterLinkGuard(const MasterLinkGuard&) = delete;
    MasterLinkGuard& operator=(const MasterLinkGuard&) = delete;

private:
    data::Table& m_table;
    data::MasterLink m_link;
};

} // namespace zav::posting
