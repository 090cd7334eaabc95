#pragma once
// Pieces shared by the posting routines of the frame (history, stock and
// balance helpers); not part of their interface.
#include "frame/core/SilentAbort.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>

namespace zav::data {
class Field;
} // namespace zav::data

namespace zav::posting {

// Shows the text as an error and raises the frame's silent abort
// (SilentAbort), so the caller's unit of work rolls back without a second
// message.
[[noreturn]] void fail(const QString& text);

// The message of a caught error, for the text after the line break.
QString messageOf(const std::exception& error);

// Opens the table when it is closed; a table that cannot be opened is shown
// and ends the operation.
void ensureOpen(data::Table& table);

// The key as a list of keyCount values; refuses (as a DataError) a key whose
// field list and values do not agree.
QVariantList keyList(const QString& keyFields, const QVariant& keyValues, int keyCount);

// Moves to the row whose key fields equal the values; false when none.
bool locateKey(data::Table& table, const QString& keyFields, const QVariantList& keys);

// Writes an all-empty row carrying the key (by field name) and USER, unless a
// live row with that key exists already (another user may have just written
// it); then makes the keyed row current. Throws DataError when it still
// cannot be found.
void insertKeyIfAbsent(data::Table& table, const QString& keyFields, const QVariantList& keys);

// Applies one operation of an operation list to a field: 'R' assigns (null
// clears), '+'/'-' add or subtract on numeric columns and leave the others,
// any other letter does nothing.
void applyOperation(data::Field& field, QChar op, const QVariant& value);

// The two-digit month of a month text or number ("3" -> "03"); empty when it
// is not 1..13.
QString monthText(const QString& month);

// Runs one edit of the current row: lock, change, round, post. A lock
// conflict or a busy database (the unit of work runs again), the data
// engine's abort (the edit-error handler's Cancel) and the silent abort pass
// through unshown; any other error is shown with failureText (followed by
// its own message when withMessage) and ends the unit.
template <typename Change> void editRow(data::Table& table, const QString& failureText, bool withMessage, Change change)
{
    try {
        table.edit();
        change();
        RoundFloatFields(table);
        table.post();
    } catch (const data::LockError&) {
        table.cancel();
        throw;
    } catch (const data::BusyError&) {
        table.cancel();
        throw;
    } catch (const data::OperationAborted&) {
        table.cancel();
        throw;
    } catch (const SilentAbort&) {
        table.cancel();
        throw;
    } catch (const std::exception& e) {
        table.cancel();
        fail(withMessage ? failureText + QLatin1Char('\r') + messageOf(e) : failureText);
    }
}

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
