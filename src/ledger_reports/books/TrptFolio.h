#pragma once
// The numbered folio pages the official books are printed on later: one
// page per folio from the first number to the last, each with the folio
// text, "FOLIO No " and its number, the company's name and its tax number,
// on paper and on the twin. The preview has no title, so a folio preview is
// never brought forward in place of a new run.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/FolioPages.h"

namespace zav {

class TrptFolio : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptFolio(const FolioRun& run);

    // Refuses a run that cannot print with its message.
    bool Load() override;

    static TfrmPreview* RunFolios(const QString& text, qint64 first, qint64 last);

    report::ReportText* qrlText = nullptr;

private:
    FolioRun m_run;
};

} // namespace zav
