#pragma once
// How the adjustment windows show what a step of the adjustment rules came
// to: a done step's message as information, a refusal as a warning, a
// failure as an error; nothing when there is no message (already told). A
// step done whose control record could not follow shows that error. The
// control records the step found disagreeing with the year go to the
// session record.
namespace zav {

struct AdjustmentOutcome;

// True when the step was done.
bool ShowAdjustmentOutcome(const AdjustmentOutcome& outcome);

} // namespace zav
