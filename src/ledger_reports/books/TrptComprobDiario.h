#pragma once
// "Comprobante de Diario": the working month's movement summed by document
// source and account, with the source totals and "TOTAL GENERAL". The
// months leave out the closing movements; the closing period sums only the
// closing lines of its own dates, on paper and twin alike.
#include "frame/posting/PostingContext.h"
#include "ledger_reports/books/SourceSummaryReport.h"

namespace zav {

class TrptComprobDiario : public SourceSummaryReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    explicit TrptComprobDiario(const PostingContext& context);

    bool Load() override;

private:
    PostingContext m_context;
};

} // namespace zav
