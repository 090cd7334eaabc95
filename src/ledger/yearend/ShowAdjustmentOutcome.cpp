/*
 * Records the repairs of an adjustment step, shows its message in the fitting dialog and reports
 * whether the step was done.
 */
#include "ledger/yearend/ShowAdjustmentOutcome.h"

#include "frame/core/Parametros.h"
#include "ledger/rules/InflationAdjustment.h"
#include "platform/dialogs/Dialogs.h"

namespace zav {

bool ShowAdjustmentOutcome(const AdjustmentOutcome& outcome)
{
    NoteYearRecordRepairs(outcome.repairs);
    if (!outcome.message.isEmpty()) {
        if (outcome.done && !outcome.recordPending)
            Dialogs::info(outcome.message);
        else if (outcome.refused)
            Dialogs::warning(outcome.message);
        else
            Dialogs::error(outcome.message);
    }
    // Still true when the step was done but its record is pending.
    return outcome.done;
}

} // namespace zav
