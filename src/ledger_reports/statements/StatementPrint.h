#pragma once
// The print of a user-defined statement, as the line editor and the
// catalogue start it: the run's options from the choices and the session,
// the companies of a consolidation chosen in the lookup dialog (a cancelled
// choice ends the print silently), the figures from the rules, the
// companies left out and any refusal told, then the report's preview.
#include "ledger_reports/rules/StatementRun.h"

#include <functional>

namespace zav {

class TfrmPreview;

// nullptr when nothing was previewed (cancelled, refused, nothing to print).
TfrmPreview* PrintUserStatement(int kind, const QString& code, const QString& name, const StatementChoices& choices);

// The print of a standard statement of the kind (1 balance sheet, 2
// income statement) under its caption; cancelled() is asked while an
// income statement is read (events are let through between its accounts).
TfrmPreview* PrintStandardStatement(int kind, const QString& caption, const StatementChoices& choices,
                                    const std::function<bool()>& cancelled);

} // namespace zav
