#pragma once
// The rules of a stock document line, free of widgets, for every window and
// batch that moves stock through an accounting voucher (exits, returns,
// adjustments, transfers, consignment):
//  - the line as TBLKONTR holds it, with its signed value and quantity;
//  - the average unit cost a line leaves behind, globally or per warehouse;
//  - the stock check of an issuing line, read again under the history row's
//    lock so two users never issue the same units;
//  - posting a line into the ledger histories of its account (and third
//    party, analysis code, cost centre) and into the stock histories by
//    account and item and by item and warehouse, as an entry (the average
//    cost recomputed) or as an exit (the cost left alone);
//  - the offset line written with each item line, paired with it by the pair
//    number in NRRGMVK, and found again by it when the item line goes;
//  - the sale values of the item's price lists after its cost moved.
//
// Everything runs inside the caller's unit of work and follows the posting
// contract of frame/posting/HistoryPosting.h: a refusal or failure is raised
// as a RuleError with its message, so the line, its offset line, their
// postings and the header totals commit whole or not at all. SaveLine,
// DeleteLine and DeleteDocument are those units, for the windows' tests,
// batches and the benchmark; the windows run the same pieces inside their own
// units. What is told without refusing anything (a price list that could not
// follow, an offset line missing) comes back as messages to show.
#include "frame/core/RuleError.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/PostingContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zav::data {
class Connection;
class Dataset;
class Table;
} // namespace zav::data

namespace zav {

class VoucherPosting;
struct LineAccount;

inline const QString kOffsetInsertFailure = QStringLiteral("Error Insertando Contrapartida");
inline const QString kOffsetNotFoundMessage = QStringLiteral("Error Eliminando Contrapartida");
inline const QString kNoStockInWarehouseMessage =
    QString::fromUtf8("No hay existencias de este artículo en la Bodega ");
inline const QString kAboveStockMessage =
    QStringLiteral("La cantidad a trasladar no puede ser mayor a la cantidad en existencia");
inline const QString kPriceListFailure = QStringLiteral("Error actualizando Lista de precios");
inline const QString kOffsetAccountRequired = QStringLiteral("Cuenta Contrapartida Requerida");
inline const QString kOffsetAccountWrong = QStringLiteral("Cuenta Contrapartida no Existe o es de Interface");
// Told when a line's units reach the limit of a line's amounts
// (kLineAmountLimit); a value that reaches it is told as a voucher line's is.
inline const QString kLineQuantityTooLargeText =
    QStringLiteral("La Cantidad es demasiado grande: debe ser menor que 10.000.000.000.000");

// The closing units and value columns of a month ("01".."13"): the next
// month's openings, or SALDOU / SALDOV from December on.
QString ClosingUnitsColumn(const QString& month);
QString ClosingValueColumn(const QString& month);
// The month whose cost and price columns a posting in month reads and
// writes: the month itself, December for the closing period.
QString CostMonth(const QString& month);

// One line of a stock document as TBLKONTR holds it.
struct StockLine
{
    QString source, prefix, number; // FNTEMVK, PREFMVK, CBTEMVK
    QDate date;                     // FECHMVK
    QString account;                // CDGOCTA
    QString item;                   // CDGOINT: empty on an offset line
    QString description;            // DESCMVK
    double debit = 0;               // VRDBMVK
    double credit = 0;              // VRCRMVK
    QString receiving;              // BODEMVI
    QString giving;                 // BODDMVI
    double quantityIn = 0;          // CANEMVI
    double quantityOut = 0;         // CANSMVI
    QString thirdParty, thirdPartyName, analysis, costCentre;
    QString timeKey; // HORGMVK
    QString origin;  // ORITMVK
    QString user;    // USERMVK
    int pair = 0;    // NRRGMVK

    bool isItemLine() const { return !item.trimmed().isEmpty(); }
    // The debit when there is one, else minus the credit.
    double value() const { return debit != 0 ? debit : -credit; }
    // The units entering, else minus the units leaving.
    double quantity() const { return quantityIn != 0 ? quantityIn : -quantityOut; }
    // The receiving warehouse, else the giving one.
    QString warehouse() const { return receiving.trimmed().isEmpty() ? giving : receiving; }
};

// The line with the codes it lacks (third party and name, analysis code,
// cost centre) taken from codes: what an offset line's account demands
// beyond what its item line carries, asked for the offset line alone.
inline StockLine WithOffsetCodes(StockLine line, const StockLine& codes)
{
    if (line.thirdParty.trimmed().isEmpty()) {
        line.thirdParty = codes.thirdParty;
        line.thirdPartyName = codes.thirdPartyName;
    }
    if (line.analysis.trimmed().isEmpty())
        line.analysis = codes.analysis;
    if (line.costCentre.trimmed().isEmpty())
        line.costCentre = codes.costCentre;
    return line;
}

// A column of a dataset's current row as text or as a number: empty or 0
// when the dataset has no such column or it is null (the stock rules read
// rows of tables that differ by a few columns).
QString RowText(const data::Dataset& row, const char* name);
double RowNumber(const data::Dataset& row, const char* name);

// The refusal of a line whose value or units reach kLineAmountLimit either
// way, empty when both stay below: past it a double no longer keeps the
// cents and the unit decimals of the histories the line adds to, and taking
// the line out again would leave them off.
QString LineSizeRefusal(double value, double quantity);
// The same for the line's debit and credit and its units in and out.
QString LineSizeRefusal(const StockLine& line);

// The current row of a dataset with TBLKONTR's columns.
StockLine ReadStockLine(const data::Dataset& lines);
// Writes the line into the row being inserted or edited.
void WriteStockLine(data::Dataset& lines, const StockLine& line);

// How a line moves stock.
enum class StockMove
{
    Entry, // units and value in, the average cost written and recomputed
    Exit,  // units and value out, the average cost untouched
};

// What a kind of document does with its lines.
struct StockLineRules
{
    StockMove move = StockMove::Entry;
    // Whether the cost of the line enters the average (the exit clears it).
    bool averageCost = true;
    // Whether the item's price lists follow its cost (the exit clears it).
    bool priceLists = true;
    // Whether the units leaving are checked against the warehouse's stock.
    bool checkIssue = false;
};

// The tables a document's stock lives in: the company's own stock, or the
// goods suppliers left on consignment, which have their own stock per item
// and warehouse, price lists and inventory accounts (of the warehouse and
// of the item's group) while sharing the history by account.
struct StockTables
{
    QString byWarehouse = QStringLiteral("TBLINVHB");
    QString priceLists = QStringLiteral("TBLINVLP");
    QString warehouseAccount = QStringLiteral("CDGOCTA"); // column of TBLPARWH
    QString groupAccount = QStringLiteral("CTAINVF");     // column of TBLPARIN
};
// The stock received from suppliers on consignment.
StockTables ReceivedConsignmentTables();
// The goods given to customers on consignment (TBLINVMC), held under the
// consigned-goods accounts (CTAINVC) of the warehouse and of the item's
// group.
StockTables CustomerConsignmentTables();

// What one line does to each of the two stock history rows it touches (by
// account and item, and by item and warehouse).
struct StockMovement
{
    double units = 0;          // the units moved, positive
    double value = 0;          // the value moved, positive
    bool unitsLeave = false;   // the units go out (credit columns), else in
    bool valueLeaves = false;  // the value goes out, else in
    bool writeCost = false;    // the month's unit cost becomes cost
    double cost = 0;
    bool closeColumns = false; // CLOSE becomes cost and CLOSEU moves with the units
    bool recomputeAverage = false; // the average cost rewritten after (not in the closing period)
    // The units leaving are checked against the warehouse row under its lock,
    // as CheckIssue does: a missing row or fewer units refuse the line.
    bool checkIssue = false;
    // An exit that is a sale: the units and value sold of the month and of
    // the year (UNDVENmm, VLRVENmm, UNDVEN, VLRVEN) move by the units leaving
    // and this value, in the same row writes.
    std::optional<double> soldValue;
    // An entry that is a purchase: the units and value bought of the month
    // (UNDCMPmm, VLRCMPmm) move by the units entering and this value; an
    // exit that gives a purchase back (a return to the supplier) lowers them
    // by the units leaving and this value.
    std::optional<double> boughtValue;
    // An entry that gives a sale back (a customer's return): the units and
    // value sold (UNDVENmm, VLRVENmm, UNDVEN, VLRVEN) fall by the units
    // entering and this value, in the month of soldMonth (the sale's; 0: the
    // working month).
    std::optional<double> returnedSaleValue;
    int soldMonth = 0;
};

// Where and how PostStock posts a line when it is not a plain line of the
// document's own stock: the goods customers hold on consignment have their
// own stock by warehouse, and their moves write no unit cost of their own.
struct StockSide
{
    QString warehouseTable;   // empty: the document's stock by warehouse
    bool entryCost = true;    // an entry writes its unit cost as the month's cost
    bool exitAverage = false; // an exit rewrites the average cost too, as an entry does
    bool checkIssue = false;  // an exit's units checked under the row's lock (StockMovement)
    std::optional<double> soldValue; // an exit that is a sale: its value sold (StockMovement)
    std::optional<double> boughtValue; // a purchase (entry) or its return (exit): its value (StockMovement)
    std::optional<double> returnedSaleValue; // an entry giving a sale back: its value (StockMovement)
    int soldMonth = 0;                       // the month of that sale's columns (0: the working month)
};

// How a kind of document posts one of its lines into the ledger and the
// stock (sign Add) or takes it back (Remove), for the whole units below.
using LinePosting = std::function<void(const StockLine& line, PostingSign sign)>;

// What an item is, for its lines.
struct StockItem
{
    bool found = false;
    QString code;          // CDGOINV
    QString kind;          // TIPOMIN: "G" group, "D" detail
    QString name;          // DESCMIN
    bool globalCost = false; // TPCSMIN
    QString globalAccount; // the inventory account of its group (CTAINVF)
};

class StockDocument
{
public:
    explicit StockDocument(data::Connection* connection);
    ~StockDocument();
    StockDocument(const StockDocument&) = delete;
    StockDocument& operator=(const StockDocument&) = delete;

    data::Connection* connection() const { return m_connection; }
    // The stock tables every lookup and posting of this document works on.
    void setStockTables(const StockTables& tables);
    const StockTables& stockTables() const { return m_stock; }
    VoucherPosting& ledger() const { return *m_ledger; }

    // The item by its code, else by its scan code (PLUPMIN).
    StockItem FindItem(const QString& codeOrScan) const;
    // The warehouse's inventory account (CDGOCTA of TBLPARWH, or the
    // column the stock tables name).
    QString WarehouseAccount(const QString& warehouse) const;
    // Whether the stock row (item, warehouse) exists, and its closing units
    // and value and its average unit cost in the context's month.
    struct StockRow
    {
        bool found = false;
        double units = 0;
        double value = 0;
        double cost = 0;
    };
    StockRow WarehouseStock(const QString& item, const QString& warehouse, const PostingContext& context) const;
    // The same for the row (account, item) of the history by account.
    StockRow AccountStock(const QString& account, const QString& item, const PostingContext& context) const;

    // The average unit cost once the line is added (add) or taken off:
    // globally from the (account, item) row, else from the (item, warehouse)
    // row; 0 when the divisor is 0.
    double AverageUnitCost(const StockLine& line, bool globalCost, const QString& warehouse, bool add,
                           const PostingContext& context) const;

    // The message refusing the units leaving the warehouse, empty when they
    // may leave. lock: the stock row is read under its row lock (inside the
    // unit that writes the line), so the check holds until it commits.
    QString CheckIssue(const QString& item, const QString& warehouse, double units, const PostingContext& context,
                       bool lock);
    // The refusal of units leaving a row that holds onHand at the month's
    // close (half the last quantity decimal of slack), empty when they may.
    static QString IssueRefusal(double onHand, double units, const PostingContext& context);

    // The line's debit and credit into the ledger histories; without
    // accountHistory only those of its third party, analysis code and cost
    // centre. Every stock line posts here first: one whose value or units
    // reach the limit (LineSizeRefusal) is refused as it is added.
    void PostLedger(const StockLine& line, PostingSign sign, const PostingContext& context,
                    bool accountHistory = true);
    // The item line into both stock histories; unitCost is written as the
    // month's cost of an entry (ignored for an exit). A reversal never
    // creates a row. The side's soldValue, on an exit that is a sale, also
    // moves the units and value sold of the month and of the year; its
    // boughtValue, on an entry that is a purchase, the month's units and
    // value bought, and on an exit that returns one, takes them back.
    void PostStock(const StockLine& line, StockMove move, PostingSign sign, double unitCost,
                   const PostingContext& context, const StockSide& side = {});
    // The movement into the (account, item) row and the (item, warehouse)
    // row of warehouseTable (empty: the document's stock by warehouse).
    void PostStockMovement(const QString& account, const QString& item, const QString& warehouse,
                           const StockMovement& movement, PostingSign sign, const PostingContext& context,
                           const QString& warehouseTable = QString());

    // The whole posting of an item line about to be written (sign Add) or
    // deleted (Remove): the issue check under lock, the average cost, the
    // ledger and the stock. Offset lines post their ledger alone.
    void PostLine(const StockLine& line, const StockLineRules& rules, PostingSign sign,
                  const PostingContext& context);

    // Writes the offset row of the item line (its debit and credit swapped,
    // no item, warehouses nor quantities, its name cut to the column and its
    // time key and pair number) on the account, and posts its ledger. A
    // failure is refused as kOffsetInsertFailure with the error, ending the
    // unit. Returns the offset line written.
    StockLine WriteOffsetLine(const StockLine& itemLine, const QString& itemName, const QString& offsetAccount,
                              const PostingContext& context);
    // Reverses and deletes the offset row paired with the item line, stamping
    // it with the user and today; false when there is none.
    bool DeleteOffsetLine(const StockLine& itemLine, const PostingContext& context);

    // The sale values of the item's price lists of bases "1" and "2" from
    // its cost in the context's month, carried into the later months; a row
    // that cannot be written is skipped, and why (kPriceListFailure) is
    // answered, one message per row that failed. Each row is its own unit of
    // work, so this runs after the line's unit has committed, never inside it.
    RuleMessages UpdateItemPriceLists(const QString& item, const QString& account, bool globalCost,
                                      const PostingContext& context);

    // --- Whole units ---------------------------------------------------------------
    // Saves the item line with its offset line, postings, price lists and the
    // totals of the header (positioned on the document) as one unit of work;
    // the line's pair number is given here. Raises the refusal (a RuleError)
    // when refused; nothing is then changed. Answers what the price lists
    // have to tell.
    RuleMessages SaveLine(data::Table& headers, StockLine& line, const StockLineRules& rules,
                          const QString& offsetAccount, const PostingContext& context);
    // The same with the kind's own posting of the line (which may refuse it
    // first), and its price lists updated when priceLists.
    RuleMessages SaveLine(data::Table& headers, StockLine& line, const LinePosting& post, bool priceLists,
                          const QString& offsetAccount, const PostingContext& context);
    // Deletes the item line stored at the line's pair, with its offset line,
    // as one unit. Answers what is to be told: kOffsetNotFoundMessage when
    // the offset line was missing, and the price lists' failures.
    RuleMessages DeleteLine(data::Table& headers, const StockLine& line, const StockLineRules& rules,
                            const PostingContext& context);
    RuleMessages DeleteLine(data::Table& headers, const StockLine& line, const LinePosting& unpost, bool priceLists,
                            const PostingContext& context);
    // Reverses and deletes every line of the header's document (one unit
    // with whatever the caller adds, e.g. the header's own delete). Answers
    // the item lines deleted, whose price lists the caller updates once that
    // unit has committed (UpdatePriceListsOf).
    QList<StockLine> DeleteAllLines(data::Table& headers, const StockLineRules& rules,
                                    const PostingContext& context);
    QList<StockLine> DeleteAllLines(data::Table& headers, const LinePosting& unpost, const PostingContext& context);
    RuleMessages UpdatePriceListsOf(const QList<StockLine>& lines, const PostingContext& context);

private:
    struct DocumentMasters;

    data::Table& table(const QString& name) const;
    void stampDeleted(data::Table& lines, const PostingContext& context);
    // What the lines of one document read of the masters, read once while
    // lines of that document are saved (items and accounts do not change
    // under a document being typed) and afresh for another document: the
    // item of the line, and the demands of an account its lines post to. A
    // missing item or account is never kept, so it is looked for again.
    DocumentMasters* mastersOf(const StockLine& line) const;
    StockItem DocumentItem(const StockLine& line) const;
    LineAccount DocumentAccount(const StockLine& line, const QString& account) const;

    data::Connection* m_connection = nullptr;
    StockTables m_stock;
    std::unique_ptr<VoucherPosting> m_ledger;
    mutable std::vector<std::pair<QString, std::unique_ptr<data::Table>>> m_tables;
    mutable std::unique_ptr<DocumentMasters> m_masters;
};

} // namespace zav
