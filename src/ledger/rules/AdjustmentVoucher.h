#pragma once
// The "AI" voucher an inflation run writes, for the adjustment of accounts
// and the adjustment of stock alike: its header, its lines each posted into
// the account history of the run's month, and the header's totals, all in
// the caller's unit of work. What the kind of run adds to a line (the item
// and warehouse of a stock line, its stock postings) is its own.
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace zav {

class AdjustmentVoucher
{
public:
    // ledger: the account history's month, the user the rows are written
    // with and the value decimals of the totals.
    AdjustmentVoucher(data::Connection& companyYear, const QString& number, const PostingContext& ledger);
    ~AdjustmentVoucher();
    AdjustmentVoucher(const AdjustmentVoucher&) = delete;
    AdjustmentVoucher& operator=(const AdjustmentVoucher&) = delete;

    const QString& number() const { return m_number; }

    // The header with zero totals.
    void InsertHeader(const QDate& date, const QString& description);
    // One line of the account (the debit or the credit set, the other 0;
    // both rounded to the value decimals) posted into its history and added
    // to the totals; more sets the kind's own columns of the row being
    // inserted. Answers the line's record number.
    qint64 AppendLine(const QString& account, const QDate& date, const QString& description, double debit,
                      double credit, const std::function<void(data::Table& line)>& more = {});
    // The header's totals from the lines appended; a header that is gone
    // fails with missingHeader.
    void UpdateTotals(const QString& missingHeader);

    // The current row of lines (a voucher line of TBLKONTR) into the account
    // history of month (sign Add) or out of it (Remove), in the caller's
    // unit; context gives the user and the value decimals.
    static void PostLineHistory(data::Table& history, const data::Table& lines, const QString& month, PostingSign sign,
                                const PostingContext& context);
    // Deletes the header of voucher number when it is there, in the
    // caller's unit.
    static void DeleteHeader(data::Connection& companyYear, const QString& number);

private:
    QString m_number;
    PostingContext m_ledger;
    std::unique_ptr<data::Table> m_headers;
    std::unique_ptr<data::Table> m_lines;
    std::unique_ptr<data::Table> m_history;
    double m_debits = 0;
    double m_credits = 0;
};

} // namespace zav
