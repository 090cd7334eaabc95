#pragma once
// The print of a user-defined statement, as the line editor and the
// catalogue start it: the run's options from the choices and the session,
// the companies of a consolidation chosen in the lookup dialog (a cancelled
// choice ends the print silently), the figures from the rules, the
// companies left out and any refusal told, then the report's preview.
#include "ledger_reports/rules/StatementRun.h"

namespace zav {

class TfrmPreview;

// nullptr when nothing was previewed (cancelled, refused, nothing to print).
TfrmPreview* PrintUserStatement(int kind, const QString& code, const QString& name, const StatementChoices& choices);

} // namespace zav
