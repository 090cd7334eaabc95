#pragma once
// "Libro Diario": the official journal of the working period, every voucher
// line by source and voucher, with the totals of each voucher ("TOTAL
// COMPROBANTE"), of each source ("TOTAL FUENTE") and of all ("TOTAL
// GENERAL"). The months leave out the closing movements; the closing period
// lists only them. An official book leaves out the company, its tax number
// and the title (setOfficial).
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/JournalListings.h"

namespace zav {

class TfrmPreview;

class TrptLibroDiario : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    explicit TrptLibroDiario(const PostingContext& context);

    bool Load() override;
    const GroupedJournalLines& figures() const { return m_figures; }

    // The journal of the session's period, official or for review.
    static TfrmPreview* RunJournal(bool official);

private:
    PostingContext m_context;
    GroupedJournalLines m_figures;
};

} // namespace zav
