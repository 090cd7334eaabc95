#pragma once
// What the books of a company-year must hold whatever a user did in its
// document windows, read from the store and never from a window:
//  - each voucher header's totals are the sums of its stored lines
//    (VoucherTotals.h), and every line hangs from a stored header;
//  - no header without lines that the user was not shown: an empty header
//    is one the user saw stored (noteOnScreen) and left so;
//  - every history and open document moved, since the baseline, by exactly
//    what the stored lines post: the ledger histories by account, third
//    party, cost centre and analysis code, the customers' and suppliers'
//    histories and open documents on receivable and payable accounts, the
//    stock by account and item and by item and warehouse on inventory
//    accounts, each re-derived from the lines themselves (a customer's
//    return not yet closed posts its stock from its own lines; the stock by
//    warehouse of a line on a consignment account of a warehouse or an
//    inventory group is the consigned stock: TBLINVMC for the goods given,
//    TBLINVRC for the goods received);
//  - numbers without a duplicate, none above its counter, and no gap in the
//    numbers taken since the baseline but those of deleted headers;
//  - no line naming an account, third party, cost centre, analysis code,
//    item, warehouse, customer or supplier that does not exist;
//  - no unit of work left open, and SQLite's integrity check.
// Widget-free: the key walk (KeyWalk.h) runs it after every step that
// wrote, and a headless test may run it after a batch.
//
// The re-derivation posts every line into the session's month (the walks
// run in one month), and leaves out what the rules post on their own
// terms: the average costs, the price lists, a transfer of an item costed
// globally (its account history stays as it was). A fixture that walks
// such items widens it first.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace zav::data {
class Store;
}

namespace zav::test {

class LedgerInvariants
{
public:
    // month: the session's "01".."12", whose columns the lines move, or
    // "13", the closing period, whose lines move the closing columns.
    LedgerInvariants(data::Store& store, const QString& month);

    // What the books hold now is where the checks start from: the
    // histories, the lines' sums, the counters, the headers there are.
    void takeBaseline();

    // Besides voucher headers, documents numbered from a source's counters
    // by the rules (the orders a consignment writes): table, its number
    // column, the source whose yearly counter numbers them.
    void addNumberedTable(const QString& table, const QString& numberColumn, const QString& source);
    // Documents whose rows name their own source and prefix (remissions of
    // several sources, some numbered monthly): counted like voucher headers.
    void addNumberedTable(const QString& table, const QString& numberColumn, const QString& sourceColumn,
                          const QString& prefixColumn);

    // The header (source, prefix, number as stored) was shown stored on
    // screen; left without lines, it is the user's to finish.
    void noteOnScreen(const QString& source, const QString& prefix, const QString& number);
    // The window lists the headers of these sources dated from start to
    // end: an empty one among them is where the user can see it.
    void noteListed(const QStringList& sources, const QDate& start, const QDate& end);

    // An invariant of the walked window's own tables that the books' checks
    // do not cover (the units on order its lines move): it adds a line to
    // out for each thing that does not hold, read from the store. Run with
    // the others, after every step that wrote.
    void addCheck(std::function<void(QStringList& out)> check);

    // Whether anything was written since the last call (cheap: the
    // connection's count of changed rows).
    bool changedSinceLastLook();

    // Every invariant that does not hold, one line each; empty when the
    // books are whole.
    QStringList violations();

    // A short account of what the books hold: headers, lines, deleted
    // headers (for the walk's closing line).
    QString summary();
    // The voucher headers written since the year began, stored or deleted:
    // whether a walk stored any document at all.
    int headersWritten();

    // What a history row moved, or what stored rows post into it: a and b
    // the session month's (debits and credits, or units and value net), c
    // and d the year-end balances; by the row's key as the checks name it
    // ("TBLINVRC A1|01": the table and its key columns apart by '|').
    struct Sums
    {
        double a = 0, b = 0, c = 0, d = 0;
    };
    using Figures = std::map<QString, Sums>;
    // Stored rows other than the ledger's lines that post into the
    // histories (the opening lines of goods on consignment): the check adds
    // what postings says they post to what the lines post.
    void addPostings(std::function<void(Figures& out)> postings);

private:
    Figures histories();
    Figures lineSums();
    // The stock the stored lines of customers' returns not yet closed post.
    void openReturnLines(Figures& out);
    std::map<QString, double> counters();
    void checkHistories(QStringList& out);
    void checkNumbering(QStringList& out);
    void checkHeadersAndLines(QStringList& out);
    void checkMasters(QStringList& out);
    // The stock-by-warehouse table of each consignment account.
    std::map<QString, QString> consignmentAccounts();

    data::Store& m_store;
    QString m_month;
    Figures m_historiesBefore;
    Figures m_linesBefore;
    std::map<QString, double> m_countersBefore;
    struct Numbered
    {
        QString table, numberColumn, source;
        QString sourceColumn, prefixColumn;
    };
    QList<Numbered> m_numberedTables;
    // Rows of those tables already looked at, and the ones first seen above
    // their series' counter: numbers typed by hand (see checkNumbering).
    QSet<QString> m_numbersSeen;
    QSet<QString> m_numbersByHand;
    QSet<QString> m_shown;
    QSet<QString> m_listedSources;
    QDate m_listedFrom, m_listedTo;
    qint64 m_changes = -1;
    qint64 m_version = -1;
    QList<std::function<void(QStringList&)>> m_checks;
    QList<std::function<void(Figures&)>> m_postings;
};

} // namespace zav::test
