#pragma once
// "Libro de Registro Diario Consolidado": the official journal of the
// working period summed by document source, one line per account of a
// chart level with the source's debits and credits over its sub-accounts,
// "TOTAL FUENTE" per source and "TOTAL" at the end. A source without lines
// prints nothing. In the closing period it sums every closing line of the
// year.
#include "frame/posting/PostingContext.h"
#include "ledger_reports/books/SourceSummaryReport.h"

namespace zav {

class TfrmPreview;

class TrptLibroDiarioCons : public SourceSummaryReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TrptLibroDiarioCons(int level, const PostingContext& context);

    bool Load() override;

    static TfrmPreview* RunJournal(int level, bool official);

private:
    int m_level;
    PostingContext m_context;
};

} // namespace zav
