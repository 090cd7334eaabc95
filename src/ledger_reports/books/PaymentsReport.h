#pragma once
// The layout shared by the two arrangements of "Pagos a Terceros": a block
// per third party (with its accounts) or per account (with its place in the
// chart and its third parties), its lines of values that are not zero, and
// "TOTAL" under each block, on paper and twin, from the rules' figures.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/ThirdPartyPayments.h"

namespace zav::report {
class ReportText;
}

namespace zav {

class TfrmPreview;

class PaymentsReport : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    bool Load() override;
    const PaymentFigures& figures() const { return m_figures; }

protected:
    PaymentsReport(bool byAccount, const CodeSpan& range, const PostingContext& context);

private:
    bool m_byAccount;
    // The block heading's bands and their texts per line (code, name).
    Bands m_head;
    QList<QList<report::ReportText*>> m_headLines;
    CodeSpan m_range;
    PostingContext m_context;
    PaymentFigures m_figures;
};

// By third party.
class TrptPgoTer : public PaymentsReport
{
    Q_OBJECT
public:
    TrptPgoTer(const CodeSpan& parties, const PostingContext& context);
    // The third parties of the range (all when empty) at the session's cut-off.
    static TfrmPreview* RunThirdPartyPayments(const QString& first, const QString& last);
};

// By account that demands a third party.
class TrptPgoTerCta : public PaymentsReport
{
    Q_OBJECT
public:
    TrptPgoTerCta(const CodeSpan& accounts, const PostingContext& context);
    static TfrmPreview* RunAccountPayments(const QString& first, const QString& last);
};

} // namespace zav
