#pragma once
// Warehouse transfers: each transfer line is a pair of TBLKONTR rows of one
// document, the entry row into the destination and the exit row out of the
// origin, carrying the same pair number. The pair is saved, posted and
// deleted whole; an item costed globally moves only between the warehouse
// rows of its stock, never its account or the account's history (a row's
// third party, analysis code and cost centre histories still move).
#include "inventory/rules/StockDocument.h"

namespace zav {

inline const QString kTransferSameWarehouseMessage =
    QStringLiteral("No se Puede hacer un traslado a la misma bodega");
inline const QString kTransferNoOriginStockMessage =
    QString::fromUtf8("No hay existencias de este artículo en la bodega de origen");
inline const QString kTransferHeaderFailure = QStringLiteral("Error Actualizando documento");

class StockTransfer
{
public:
    explicit StockTransfer(StockDocument& document);

    // The warehouse's average unit cost once the row is added or taken off
    // (globally: the account row's closing value over its units, without
    // the row; 0 without a row or units).
    double TransferAverageUnitCost(const StockLine& row, bool globalCost, const QString& warehouse, bool add,
                                   const PostingContext& context) const;
    // The origin's stock row as a row being typed holds it: its closing
    // units and value and its average unit cost.
    struct OriginStock
    {
        bool found = false;
        double units = 0;
        double value = 0;
        double cost = 0;
    };
    OriginStock OriginStockOf(const QString& item, const QString& origin, const PostingContext& context) const;
    // The value of moving the units out of the origin: the units at the
    // origin's cost (the company's average for an item costed globally), or
    // exactly the origin's value when all of it moves.
    double ProposeValue(const QString& item, const QString& origin, double quantity,
                        const PostingContext& context) const;
    // The same from an origin row read earlier.
    double ProposeValue(const QString& item, const OriginStock& origin, double quantity,
                        const PostingContext& context) const;
    // The message refusing the transfer, empty when it may be saved.
    QString CheckTransfer(const QString& item, const QString& origin, const QString& destination, double quantity,
                          const PostingContext& context) const;

    // The exit row of an entry row whose origin is in giving: the same
    // item, units out of the origin, the entry's debit as its credit, the
    // item's name as its description, the origin's account.
    StockLine ExitRowOf(const StockLine& entry, const StockItem& item) const;
    // The entry row's account: the destination's, or the group's for an
    // item costed globally.
    QString EntryAccountOf(const StockLine& entry, const StockItem& item) const;
    // Posts a pair about to be written: the ledger (items costed per
    // warehouse only), the units and value out of the origin and into the
    // destination at the costs taken before anything moves.
    void PostPair(const StockLine& entry, const StockLine& exit, const StockItem& item,
                  const PostingContext& context);
    // Writes one row of a pair into TBLKONTR.
    void WriteRow(const StockLine& row);
    // Reverses both rows of the row's pair and deletes them, but for the row
    // itself when keepRow (its caller deletes it). Answers whether the other
    // row was found.
    bool ReversePair(const StockLine& row, bool keepRow, const PostingContext& context);
    // Reverses and deletes every pair of the header's document.
    void DeleteAllPairs(data::Table& headers, const PostingContext& context);

    // Saves the entry row (item, destination in receiving, origin in
    // giving, units in quantityIn; value proposed when 0) and its exit row,
    // their postings and the header totals as one unit. Raises the refusal
    // (a RuleError) when refused. Answers the entry row as stored.
    StockLine SaveTransfer(data::Table& headers, const StockLine& entry, const PostingContext& context);
    // Deletes the row's pair, both rows, with their postings reversed.
    void DeleteTransfer(data::Table& headers, const StockLine& row, const PostingContext& context);
    // Sets the header totals to the sums of the document's rows.
    void UpdateHeaderTotals(data::Table& headers, const PostingContext& context);
    // Moves every row of the document to the date, inside the caller's unit.
    void RewriteLineDates(const QString& source, const QString& prefix, const QString& number, const QDate& date);

private:
    void postStock(const StockLine& row, bool exitSide, bool global, PostingSign sign, double cost,
                   const PostingContext& context);
    void reverseRow(const StockLine& row, const StockItem& item, double cost,
                    const PostingContext& context);

    StockDocument& m_document;
};

} // namespace zav
