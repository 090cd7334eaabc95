#pragma once
// One change of a row already read, for the posting routines and for any
// caller that writes a row inside a unit of work (a voucher's header totals,
// a document's balance): lock, change, round, post. Failures follow the
// posting contract of HistoryPosting.h.
#include <QString>
#include <functional>

namespace zav::data {
class Table;
} // namespace zav::data

namespace zav {

struct PostingContext;

// Runs one edit of the current row: lock, change, round (RoundFloatFields,
// to the context's decimals), post. A lock conflict or a busy database (the
// unit of work runs again), the data engine's abort (the edit-error
// handler's Cancel) and the silent abort (a rule's refusal among them) pass
// through as they came; any other error is refused with failureText
// (followed by its own message when withMessage), ending the unit. The edit
// is cancelled on every failure.
void EditRow(data::Table& table, const PostingContext& context, const QString& failureText, bool withMessage,
             const std::function<void()>& change);

// EditRow with the error's message, for a table whose window gave it an
// interactive edit-error handler: while it runs the handler is silenced, so a
// row another user holds reaches the unit-of-work runner as its lock error
// instead of asking the user while a write transaction is open.
void EditRowInUnit(data::Table& table, const PostingContext& context, const QString& failureText,
                   const std::function<void()>& change);

} // namespace zav
