#pragma once
// Living with another user's record lock.
//
// Two edit-error handlers for a dataset's onEditError (the dataset calls its
// handler when Edit cannot lock the row, and the handler says whether to try
// again, drop the edit silently or let the error through):
//  - RecordLockedHandler, the interactive one for master windows: asks the
//    user "Registro Ocupado Por Otro Usuario" with Cancel and Retry; Retry
//    tries again, Cancel (or closing the box) drops the edit silently. An
//    error that is not a lock conflict (the row is gone, the database
//    failed) is not the other user's doing: it goes through to the caller
//    with its own message instead of offering a retry that cannot help.
//  - SilentErrorHandler: lets every error through.
//
// LockRecordWithRetry, the patient way for postings: puts the dataset into
// edit state, retrying every half second while another user holds the row,
// with the waiting text blinking in the application hint and the window kept
// repainting (LockRetryPause). Only a lock conflict is retried; any other
// error of Edit ends the routine at once and reaches the caller. Afterwards
// the dataset keeps RecordLockedHandler and the hint no longer claims to wait.
#include "platform/data/Dataset.h"

namespace zav::data {
class DataError;
} // namespace zav::data

namespace zav {

data::EditErrorAction RecordLockedHandler(data::Dataset& dataset, const data::DataError& error);
data::EditErrorAction SilentErrorHandler(data::Dataset& dataset, const data::DataError& error);

// limitSeconds 0 waits as long as needed (every caller in the program). With
// a limit, when the row stays locked that long the user is asked
// "Registro Ocupado Por Otro Usuario": Retry waits the same limit again,
// Cancel returns false with the dataset unlocked and not editing.
bool LockRecordWithRetry(data::Dataset& dataset, double limitSeconds = 0);

// Inside a unit of work a held row must reach the unit-of-work runner as its
// lock error instead of asking the user while a write transaction is open:
// while this lives the dataset has SilentErrorHandler, and the handler it
// had comes back however the scope ends.
class SilentEditErrors
{
public:
    explicit SilentEditErrors(data::Dataset& dataset);
    ~SilentEditErrors();
    SilentEditErrors(const SilentEditErrors&) = delete;
    SilentEditErrors& operator=(const SilentEditErrors&) = delete;

private:
    data::Dataset& m_dataset;
    data::Dataset::EditErrorEvent m_saved;
};

} // namespace zav
