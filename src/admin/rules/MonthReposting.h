#pragma once
// The re-posting of one period's movements (TBLKONTR) into every history the
// live posting writes, for the balance recalculation: the ledger histories
// (account, third party, analysis code, cost centre), the customer and
// supplier histories and their open documents, the voucher header totals,
// the stock histories (by account and item, by item and warehouse, consigned
// both ways) with the sold and bought figures, the customer and purchase
// order lines, the supplier purchases of the month, the average costs and
// the cost-based sale prices; with the third parties and items the lines
// name but the masters lack.
//
// Each history is rebuilt by set-based statements over the period's lines:
// the lines are summed by key into a temporary work table, each amount
// rounded as the live posting rounds it, keys the history lacks inserted
// from there, the sums added, and the balances of the later months rolled
// forward by one statement per table. The rules by line (origin, stock kind
// of the account, header totals by origin) are expressions over the lines;
// the average costs one statement per stock table. Only the price lists run
// per row, after the sums.
//
// The run has emptied the period's columns before (the openings after it
// carried, the period's movements zeroed), holds the company-year
// exclusively and gives the unit of work: every step joins it, so a failure
// leaves nothing of the period half-written. The steps show no message:
// what the user must read comes back in the outcome.
#include "frame/posting/PostingContext.h"
#include "platform/data/FieldType.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zav::data {
class Connection;
class Store;
} // namespace zav::data

namespace zav {

// The period one pass re-posts.
struct RepostPeriod
{
    // 1..12, or 13 for the closing pass, which re-posts only the closing
    // sources ("55" and "CC") and the other passes never.
    int period = 1;
    // The lines dated in this range are re-posted.
    QDate from;
    QDate to;
    // The pass's month ("01".."12", "13"), its user and decimals.
    PostingContext context;
    // The cheques of this year reduce the credit of a payment voucher.
    int sessionYear = 0;
    // Written after "CREADO AUTOMATICAMENTE " on a header the lines lack.
    QDate sessionPeriodStart;
    // Where the pass reads the movement lines: TBLKONTR when empty, else the
    // copy a run of several periods made once (RepostLines::table()).
    QString linesTable;
    // The run re-posted the third parties, the voucher headers and the
    // ledger histories of the whole year before its passes
    // (MonthReposting::RepostYearLedger): the pass leaves them alone, and
    // reads each header as its own period left it from the run's table of
    // the year's headers.
    bool ledgerOfYear = false;
    // The run works the open documents' values, the average costs and the
    // prices out once its periods are posted (FinishRun), the costs only
    // where their balances changed (StockBaseline): the pass leaves them
    // alone.
    bool finishedByRun = false;
};

// The stock rows as they stood before a run, for the run to find, once its
// periods are posted, the first month of each row whose balances or entries
// it changed. Only from there are the average costs and the prices worked
// out again: a cost is what the live posting left at the moment of each
// entry, which no sum of the month's movements gives back, so a run that
// puts no balance right leaves every cost as it was. Dropped with the
// object.
class StockBaseline
{
public:
    explicit StockBaseline(data::Connection& connection);
    ~StockBaseline();
    StockBaseline(const StockBaseline&) = delete;
    StockBaseline& operator=(const StockBaseline&) = delete;

private:
    data::Connection& m_connection;
};

// The live movement lines of a run's dates copied once into a temporary
// table, in date order and indexed by date. TBLKONTR has no index on the
// date, so each statement of a pass would read every line of the year to
// find its period's; a run of thirteen passes reads them once here and each
// statement then reads only its period's lines. Dropped with the object.
// The run holds the year alone, so the lines cannot change meanwhile.
class RepostLines
{
public:
    // With onlyPartnersAndStock, only the lines of receivables, payables
    // and inventory accounts: all a pass reads once the ledger of the year
    // is posted (RepostPeriod::ledgerOfYear).
    RepostLines(data::Connection& connection, const QDate& from, const QDate& to, bool onlyPartnersAndStock = false);
    ~RepostLines();
    RepostLines(const RepostLines&) = delete;
    RepostLines& operator=(const RepostLines&) = delete;

    QString table() const;

private:
    data::Connection& m_connection;
};

// What a pass has to tell: each message once, in the order met, and the
// log rows it wrote (order lines not found).
struct RepostOutcome
{
    QStringList messages;
    int logRows = 0;
};

// Texts of the outcome and of the rows the pass creates.
inline const QString kCreatedHeaderText = QStringLiteral("CREADO AUTOMATICAMENTE ");
inline const QString kMissingThirdPartyName = QStringLiteral("*** FALTA NOMBRE ***");
inline const QString kCreatedItemName = QStringLiteral("**** ARTICULO CREADO EN RECALCULO SALDOS");
inline const QString kMissingHistoryLog = QStringLiteral("Historico No Existe ");
// The recalculation's log table (date and comment).
inline const QString kRepostLogTable = QStringLiteral("Log_recalculo");

class MonthReposting
{
public:
    MonthReposting(data::Connection& connection, const RepostPeriod& period);

    // Every step of the period in the order of the run: missing third
    // parties and items, the ledger and partner histories and open
    // documents, the stock and order postings, the header totals, then the
    // costs and prices. Joins the caller's unit of work (or runs in one of
    // its own); throws on a failed statement, after which the unit rolls
    // back whole.
    RepostOutcome RepostMonthMovements();

    // The third parties, the voucher headers and the ledger histories
    // (account, third party, analysis code, cost centre) of the whole year
    // at once, the period given running from the year's first month to its
    // end: what the passes of its months and of the closing leave, one after
    // the other, made by one grouped read of the lines and one write of each
    // history. The headers as each period leaves them stay in the run's
    // table for the passes that read them (RepostPeriod::ledgerOfYear);
    // DropYearTables() takes it away.
    void RepostYearLedger();
    static void DropYearTables(data::Connection& connection);
    // The figures a run re-posts set-wise (every history's month columns and
    // balances, the open documents' values, the voucher headers' totals),
    // rounded as a row's post rounds them, by the books' one rounding: a sum
    // of amounts to the cent is stored as that cent, not a binary neighbour
    // of it. Units to the larger of value and quantity decimals, money to the
    // value decimals.
    static void RoundRepostedFigures(data::Connection& connection, const PostingContext& context);

    // --- The steps ---------------------------------------------------------------
    // Headers of the period's vouchers: missing ones created, totals and the
    // "other" debit and credit by the origin of each voucher's last line.
    void UpdateVoucherHeader();
    // Third parties the lines name but TBLKONTC lacks.
    void AddMissingThirdParty();
    // The account, third-party, analysis and cost-centre histories; in the
    // closing pass the account's closing columns and the closing of its
    // sub-histories.
    void PostLedgerHistories();
    // Closes every row of the accounts a closing line names in the table
    // (TBLKONTH, TBLANAHI or TBLCTOHI): openings carried from January, the
    // year-end balance moved into the closing debit or credit, CLOSE zero.
    // Running it again gives the same rows.
    void CloseSubHistories(const QString& table);
    // The customer (receivables lines) or supplier (payables lines) history
    // and open documents.
    void PostPartnerDocument(bool customers);
    // Items the inventory lines name but TBLINVCB lacks.
    void CheckItem();
    // The stock histories, the sold and bought figures, the order lines and
    // the supplier purchases of the inventory lines.
    void PostInventoryLine();
    // The average costs of every stock row from the period on, and the
    // price lists that follow the cost.
    void RecomputeCostsAndPrices();
    // After a run's periods: the open documents' values, the average costs
    // of each stock row from the first month the run changed (against the
    // StockBaseline made before it), and the prices of the items whose
    // costs were worked out again.
    void FinishRun();
    // The value of every open document from its balance (and, for a
    // customer's, the sales returns that credit it).
    void RederiveDocumentValues();
    void RecomputeChangedCostsAndPrices();

    const RepostOutcome& outcome() const { return m_outcome; }

    // The period's lines summed by a history's key exactly as the pass sums
    // them before it posts them, as one read-only SELECT: the key columns
    // K1..Kn, then the sums S1..Sm; debit and credit name the sums of the
    // value movement. For TBLKONHI, TBLKONTH, TBLANAHI, TBLCTOHI, TBLCLIHI,
    // TBLPRVHI, TBLINVHI and the voucher header totals (TBLKONDC, keyed by
    // source, prefix and number). In the closing pass a sub-history
    // (TBLKONTH, TBLANAHI, TBLCTOHI) takes no line of its own: its rows of
    // the accounts the closing lines name are closed from their balances,
    // and the select sums those lines by account. Empty text for any other
    // table. Made from the same pieces the pass posts with, so whoever reads
    // it derives a balance from the movements as the pass does.
    struct GroupedLines
    {
        QString text;
        QVariantList values;
        int keys = 0;
        QString debit = QStringLiteral("S1");
        QString credit = QStringLiteral("S2");
    };
    GroupedLines GroupedMovements(const QString& history) const;

private:
    struct Sql;
    struct HistoryLines;
    // What the pass sums into a history: its keys, the lines' expressions
    // for them, which lines and the amounts. The stock kind of a line comes
    // from the pass's table of kinds, or worked out inline for a reader
    // outside the pass.
    HistoryLines historyLines(const QString& table, bool inlineKinds) const;
    Sql groupedSelect(const QStringList& lineKeys, const Sql& condition, const QStringList& sums,
                      const Sql* from = nullptr) const;
    Sql closedAccounts(const QString& table) const;
    Sql lines(const QString& alias = QStringLiteral("l")) const;
    // The table the lines are read from (TBLKONTR or the run's copy).
    QString linesSource() const;
    Sql periodFilter(const QString& alias) const;
    void postLedgerTable(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                         const Sql& condition);
    // returnsCondition: the condition on the lines of the year for the
    // sales returns whose sale falls in the period (postReturnedSales).
    void postStockTable(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                        const Sql& condition, const Sql& returnsCondition);
    void postReturnedSales(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                           const Sql& condition);
    void addSupplierPurchases();
    void rollLedgerBalances(const QString& table);
    // The open documents' values and the order lines, from every document
    // of the year.
    void rederiveDocumentsAndOrders();
    void rollStockBalances(const QString& table);
    // The average costs of the table's rows (all, or those rows names) from
    // the month from on.
    void averageCosts(const QString& table, const QString& prefix, int from, const QString& rows);
    // An item whose price lists follow its cost from a month on: by account
    // (global) or per warehouse.
    struct PricedItem
    {
        QString account;
        QString item;
        bool global = false;
        int from = 1;
    };
    // The items with price lists on the cost, by account (global) or per
    // warehouse: all of them from the period, or those whose rows the table
    // changed names (RN, F) from their first month changed.
    QList<PricedItem> pricedItems(const QString& changed, bool global) const;
    void recomputePrices(const QList<PricedItem>& items);
    // The period's lines (or those of from, "... WHERE <period>") summed by
    // key into the work table.
    void sumIntoWork(const QString& table, const QStringList& keys, const QStringList& lineKeys, const Sql& condition,
                     const QStringList& sums, const Sql* from = nullptr);
    // Makes the work table: the history's key columns K1..Kn as typed there,
    // then prefix1..prefixm of the types given; answers the column names.
    QStringList createWork(const QString& table, const QStringList& keys, const QList<data::FieldType>& values,
                           const QString& prefix, const QString& work = {});
    void yearHeaders();
    // The headers of the vouchers in source (K1..K3, V1..V8 as the header
    // pass sums them) written in one statement.
    void writeHeaders(const Sql& source);
    Sql withCheque(const Sql& source) const;
    Sql yearBucket(const QString& alias) const;
    QString headerOfPeriod(const QString& field) const;
    void yearLedgerTable(const QString& table, const QStringList& keys, const QStringList& yearKeys,
                         const QString& condition, bool subHistory);
    void indexWork(int keyCount);
    void dropWork();
    // The stock kind of the line's account, from the pass's table of kinds
    // (made by PostInventoryLine).
    QString kindOf(const QString& alias) const;
    QString workMatch(const QString& outer, const QStringList& keys) const;
    QString workRows(const QString& outer, const QStringList& keys) const;
    void insertMissingKeys(const QString& table, const QStringList& keys);
    QStringList badReferences(bool customers);
    void tell(const QString& message);
    int run(const Sql& statement, const QString& table);
    QString col(const QString& table, const QString& field) const;

    data::Connection& m_connection;
    RepostPeriod m_period;
    bool m_closing = false;
    int m_month = 1; // the month's columns (12 for the closing pass)
    RepostOutcome m_outcome;
};

} // namespace zav
