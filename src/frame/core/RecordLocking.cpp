/*
 * Decides what happens when a dataset cannot lock its row for editing, through handlers assigned
 * to its onEditError. LockRecordWithRetry runs with the silent handler, so a failed edit() arrives
 * as an exception it can catch, and RetryScope puts the interactive handler back on return or
 * throw. SilentEditErrors does a similar swap but restores whichever handler it found.
 */
#include "frame/core/RecordLocking.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/LockRetryPause.h"
#include "platform/dialogs/Dialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace zav {

namespace {

const char* const kRowBusy = "Registro Ocupado Por Otro Usuario";

bool askRetry()
{
    // Any answer other than Retry counts as a cancel.
    return Dialogs::message(MsgIcon::Warning, QString::fromUtf8(kRowBusy), Cancel | Retry) == Retry;
}

// Puts the dataset back to the interactive handler, the normal cursor and a
// hint that no longer says it waits, on every way out.
class RetryScope
{
public:
    explicit RetryScope(data::Dataset& dataset) : m_dataset(dataset) { dataset.onEditError = SilentErrorHandler; }
    ~RetryScope()
    {
        m_dataset.onEditError = RecordLockedHandler;
        if (m_cursorSet)
            QGuiApplication::restoreOverrideCursor();
        data::LockRetryPause::finish();
    }
    RetryScope(const RetryScope&) = delete;
    RetryScope& operator=(const RetryScope&) = delete;

    void showBusyCursor()
    {
        // Override cursors stack and the destructor pops one, so at most one is pushed, and none
        // without a GUI application.
        if (m_cursorSet || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }

private:
    data::Dataset& m_dataset;
    bool m_cursorSet = false;
};

} // namespace

data::EditErrorAction RecordLockedHandler(data::Dataset&, const data::DataError& error)
{
    if (!dynamic_cast<const data::LockError*>(&error))
        return data::EditErrorAction::Fail;
    return askRetry() ? data::EditErrorAction::Retry : data::EditErrorAction::Abort;
}

data::EditErrorAction SilentErrorHandler(data::Dataset&, const data::DataError&)
{
    return data::EditErrorAction::Fail;
}

bool LockRecordWithRetry(data::Dataset& dataset, double limitSeconds)
{
    RetryScope scope(dataset);
    for (;;) {
        // Each Retry starts again with the full limit.
        double remaining = limitSeconds;
        while (limitSeconds <= 0 || remaining > 0) {
            try {
                dataset.edit();
                break;
            } catch (const data::LockError&) {
                scope.showBusyCursor();
                data::LockRetryPause::wait();
                // Only the nominal pause is deducted; time spent inside edit() does not count
                // towards the limit.
                remaining -= data::LockRetryPause::kIntervalMs / 1000.0;
            }
        }
        // The inner loop ends either on a successful edit() or on a spent limit; this tells them
        // apart.
        if (dataset.isEditing())
            return true;
        data::LockRetryPause::finish();
        if (!askRetry())
            return false;
    }
}

SilentEditErrors::SilentEditErrors(data::Dataset& dataset) : m_dataset(dataset), m_saved(dataset.onEditError)
{
    dataset.onEditError = SilentErrorHandler;
}

SilentEditErrors::~SilentEditErrors()
{
    m_dataset.onEditError = std::move(m_saved);
}

} // namespace zav
