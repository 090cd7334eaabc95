#pragma once
// "Libros Auxiliares": the auxiliary ledger of the detail accounts between
// two dates, from the rules' printed lines: per account its ancestors (the
// most distant first), its code and name, "SALDO ANTERIOR", its lines with
// the third party under each, the day totals when asked, "TOTALES
// DEBITO/CREDITO", the balance at the close of the last date's month and
// "SALDO ACTUAL". The twin leaves out lines of zero debit and credit and
// carries the running balance on each line. Optionally each account starts
// a page.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/AuxiliaryLedgerBook.h"

namespace zav {

class TfrmPreview;

class TrptLibrosAuxiliares : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;
    // Where the lines come from: the options dialog's work table (the
    // closing-movement rule applied) or the line table (every line).
    enum class Feed
    {
        WorkTable,
        LineTable,
    };
    struct Options
    {
        Feed feed = Feed::WorkTable;
        bool pageBreak = false;
        bool dayTotals = false;
    };
    TrptLibrosAuxiliares(const AuxiliaryBookRequest& request, const Options& options);
    bool Load() override;
    const AuxiliaryBookFigures& figures() const { return m_figures; }

    // The book into a new preview (each run has its own dates and range:
    // the caller has looked for an open preview).
    static TfrmPreview* RunAuxiliaryBooks(const AuxiliaryBookRequest& request, const Options& options);

private:
    AuxiliaryBookRequest m_request;
    Options m_options;
    AuxiliaryBookFigures m_figures;
};

} // namespace zav
