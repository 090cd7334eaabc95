#pragma once
// "Listado de Documentos": the voucher headers of a range of sources (every
// source when none is given) between two dates, with their status, user,
// totals, number of lines, third party, account, bank and cheque, totalled
// by source on paper. The months leave out the closing vouchers; the
// closing period lists only them.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/JournalListings.h"

namespace zav {

class TfrmPreview;

class TrptListDoc : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TrptListDoc(const CodeSpan& sources, const QDate& first, const QDate& last, ClosingMovements rule, int decimals);

    bool Load() override;
    const DocumentListing& figures() const { return m_figures; }

    // The headers of the session's working month rule.
    static TfrmPreview* RunDocumentList(const QString& startSource, const QString& endSource, const QDate& first,
                                        const QDate& last);

private:
    CodeSpan m_sources;
    QDate m_first, m_last;
    ClosingMovements m_rule;
    int m_decimals;
    DocumentListing m_figures;
};

} // namespace zav
