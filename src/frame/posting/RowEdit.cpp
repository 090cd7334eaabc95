/*
 * Runs one change of the current row as edit, change, round and post, cancels the edit on each
 * failure it catches, and separates the errors that pass through unchanged from those turned into
 * a refusal text.
 */
#include "frame/posting/RowEdit.h"

#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/HistoryPosting_p.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"

namespace zav {

void EditRow(data::Table& table, const PostingContext& context, const QString& failureText, bool withMessage,
             const std::function<void()>& change)
{
    try {
        table.edit();
        change();
        // Rounding comes after the change so that figures the change computed are rounded too, and
        // before the post because it does nothing on a row that is not being edited.
        RoundFloatFields(table, context);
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
        posting::fail(withMessage ? failureText + QLatin1Char('\r') + data::ErrorText(e) : failureText);
    }
}

void EditRowInUnit(data::Table& table, const PostingContext& context, const QString& failureText,
                   const std::function<void()>& change)
{
    SilentEditErrors silent(table);
    EditRow(table, context, failureText, true, change);
}

} // namespace zav
