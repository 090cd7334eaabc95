#pragma once
// The layout shared by the reports that sum the voucher lines by document
// source and account (the consolidated journal, the daily voucher
// summary): per source a heading "FUENTE" with its code and description,
// one line per account with its debits and credits, "TOTAL FUENTE", and a
// summary of everything, on paper and twin alike, from the rules' figures.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/JournalSummaries.h"

namespace zav {

class SourceSummaryReport : public GroupedReport
{
    Q_OBJECT
public:
    const SourceSummary& figures() const { return m_figures; }

protected:
    struct Captions
    {
        QString code, name; // the account's columns
        QString creditTwin; // the twin's credit heading
        QString summary;    // the summary's label ("TOTAL", "TOTAL GENERAL")
        QString summaryTwin;
    };
    SourceSummaryReport(const QString& title, const Captions& captions);

    // Writes the figures' rows; the report prints them.
    void write(const SourceSummary& figures);

private:
    SourceSummary m_figures;
};

} // namespace zav
