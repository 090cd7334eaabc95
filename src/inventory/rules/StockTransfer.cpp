/*
 * Moves stock of one item between two warehouses by writing an entry row and an exit row that
 * share a pair number. Saving checks the origin's units, fixes the value, numbers the pair, posts
 * ledger and stock, writes both rows and then sums the header again, inside one unit of work.
 * Deleting starts from the stored rows and reads their costs before the first reversal. Ledger
 * postings and stock reads go through the shared StockDocument, while the TBLKONTR rows are
 * handled here.
 */
#include "inventory/rules/StockTransfer.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <cmath>

namespace zav {

namespace {

const QString kTransferAccountKey = QStringLiteral("CDGOCTA;CDGOINV");
const QString kTransferWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");
constexpr int kTransferDescriptionWidth = 32;

QChar transferSign(PostingSign sign, bool opposite)
{
    return ((sign == PostingSign::Add) != opposite) ? QLatin1Char('+') : QLatin1Char('-');
}

// A pair above 0 narrows the set to the item rows of that pair; 0 leaves the whole document, rows
// without an item included. The caller owns the open table.
std::unique_ptr<data::Table> documentRows(data::Connection* connection, const QString& source, const QString& prefix,
                                          const QString& number, int pair)
{
    auto lines = std::make_unique<data::Table>(connection);
    lines->setTableName(QStringLiteral("TBLKONTR"));
    QString filter = QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number");
    QVariantMap params{{QStringLiteral("source"), source},
                       {QStringLiteral("prefix"), prefix},
                       {QStringLiteral("number"), number}};
    if (pair > 0) {
        filter += QStringLiteral(" AND NRRGMVK = :pair AND CDGOINT <> ''");
        params.insert(QStringLiteral("pair"), double(pair));
    }
    lines->setFilter(filter, params);
    lines->setFiltered(true);
    lines->open();
    return lines;
}

} // namespace

StockTransfer::StockTransfer(StockDocument& document) : m_document(document) {}

double StockTransfer::TransferAverageUnitCost(const StockLine& row, bool globalCost, const QString& warehouse,
                                              bool add, const PostingContext& context) const
{
    // The row and the add flag play no part in a global cost: a transfer leaves the account's
    // units and value as they were, so the present average still holds afterwards.
    if (globalCost) {
        const StockDocument::StockRow r = m_document.AccountStock(row.account, row.item, context);
        return r.found && std::abs(r.units) > 1e-9 ? r.value / r.units : 0.0;
    }
    // With 10 units at cost 4 in the warehouse, adding 5 units worth 30 gives (40 + 30) / 15 =
    // 4.67; taking 5 units worth 30 off 20 units at cost 6 gives (120 - 30) / 15 = 6. The base is
    // units times stored cost, not the stored value.
    const double q = row.quantity();
    const double v = row.value();
    const double s = add ? 1.0 : -1.0;
    const StockDocument::StockRow r = m_document.WarehouseStock(row.item, warehouse, context);
    const double dividend = r.found ? r.units * r.cost + s * v : v;
    const double divisor = r.found ? r.units + s * q : q;
    return std::abs(divisor) < 1e-9 ? 0.0 : dividend / divisor;
}

StockTransfer::OriginStock StockTransfer::OriginStockOf(const QString& item, const QString& origin,
                                                        const PostingContext& context) const
{
    const StockDocument::StockRow r = m_document.WarehouseStock(item, origin, context);
    return {r.found, r.units, r.value, r.cost};
}

double StockTransfer::ProposeValue(const QString& item, const QString& origin, double quantity,
                                   const PostingContext& context) const
{
    return ProposeValue(item, OriginStockOf(item, origin, context), quantity, context);
}

double StockTransfer::ProposeValue(const QString& item, const OriginStock& r, double quantity,
                                   const PostingContext& context) const
{
    // Moving the whole stock takes its exact value, so no rounding remainder stays behind without
    // units: 3 units worth 10.00 at a cost of 3.33 would give 9.99 by multiplication and leave
    // 0.01 in the origin.
    if (r.found && std::abs(quantity - r.units) < 1e-9)
        return r.value;
    const StockItem found = m_document.FindItem(item);
    if (found.globalCost) {
        const StockDocument::StockRow a = m_document.AccountStock(found.globalAccount, item, context);
        // An account without units has no average to work out, so its stored cost is used instead.
        return quantity * (std::abs(a.units) > 1e-9 ? a.value / a.units : a.cost);
    }
    return quantity * r.cost;
}

QString StockTransfer::CheckTransfer(const QString& item, const QString& origin, const QString& destination,
                                     double quantity, const PostingContext& context) const
{
    if (origin.trimmed() == destination.trimmed())
        return kTransferSameWarehouseMessage;
    const StockDocument::StockRow r = m_document.WarehouseStock(item, origin, context);
    if (!r.found)
        return kTransferNoOriginStockMessage;
    // Half of the last quantity decimal absorbs floating-point noise. With 2 decimals it is 0.005,
    // so from a stock of 10 a quantity of 10.004 passes and 10.006 is refused; negative decimals
    // count as 0.
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (quantity > r.units + epsilon)
        return kAboveStockMessage;
    return {};
}

// Posts one side of a pair to the stock tables, or takes it back when sign is Remove. An exit
// reads quantityOut, credit and giving; an entry reads quantityIn, debit and receiving, so those
// fields have to be filled before the call.
void StockTransfer::postStock(const StockLine& row, bool exitSide, bool global, PostingSign sign, double cost,
                              const PostingContext& context)
{
    const bool insert = sign == PostingSign::Add;
    const double q = exitSide ? row.quantityOut : row.quantityIn;
    // The value moves with its sign, as the row posts it to the ledger: a
    // transfer at an average cost below zero takes its negative value out
    // of the origin and into the destination, as an exit does.
    const double v = exitSide ? row.credit : row.debit;
    const QString warehouse = exitSide ? row.giving : row.receiving;
    auto post = [&](const QString& tableName, const QString& keyFields, const QVariantList& key,
                    const QString& costColumn) {
        StockOperations ops;
        ops.add(keyFields.section(QLatin1Char(';'), 0, 0), QLatin1Char('+'), 0, false, false);
        ops.add(keyFields.section(QLatin1Char(';'), 1, 1), QLatin1Char('+'), 0, false, false);
        // The balance follows the direction of the goods, the movement column does not. Posting an
        // exit of 5 units takes 5 from SANU and adds 5 to MCRU; removing it adds 5 to SANU and
        // takes 5 from MCRU. An entry adds to both SANU and MDBU.
        const QChar s = transferSign(sign, false);
        const QChar balance = transferSign(sign, exitSide);
        ops.add(QStringLiteral("SANU"), balance, q, true, true);
        ops.add(exitSide ? QStringLiteral("MCRU") : QStringLiteral("MDBU"), s, q, false, true);
        ops.add(QStringLiteral("SANV"), balance, v, true, true);
        ops.add(exitSide ? QStringLiteral("MCRV") : QStringLiteral("MDBV"), s, v, false, true);
        ops.add(costColumn, QLatin1Char('R'), cost, false, true);
        ops.add(QStringLiteral("SALDOU"), balance, q, false, false);
        ops.add(QStringLiteral("SALDOV"), balance, v, false, false);
        data::Table table(m_document.connection());
        table.setTableName(tableName);
        table.open();
        PostInventoryHistory(table, keyFields, key, 2, ops, insert, context);
        // The average is worked out again once the movement is in, for the warehouse table alone;
        // the closing period skips this step.
        if (tableName == QLatin1String("TBLINVHB") && !context.inClosingPeriod())
            RecomputeAverageCost(table, keyFields, context.month, costColumn, key, 2, context);
    };
    // An item costed globally keeps its account row: the units only change
    // warehouse, the company's stock and cost stay where they were.
    if (!global)
        post(QStringLiteral("TBLINVHI"), kTransferAccountKey, {row.account.trimmed(), row.item.trimmed()},
             QStringLiteral("VUCS"));
    post(QStringLiteral("TBLINVHB"), kTransferWarehouseKey, {row.item.trimmed(), warehouse.trimmed()},
         QStringLiteral("VUCOSTO"));
}

QString StockTransfer::EntryAccountOf(const StockLine& entry, const StockItem& item) const
{
    return item.globalCost ? item.globalAccount : m_document.WarehouseAccount(entry.receiving.trimmed());
}

StockLine StockTransfer::ExitRowOf(const StockLine& entry, const StockItem& item) const
{
    // The copy carries over the document key, date, item and pair number, so the entry's pair
    // number and debit have to be final before this runs. giving must still hold the origin, since
    // the exit's account and warehouse both come from it.
    StockLine exit = entry;
    exit.account = item.globalCost ? item.globalAccount : m_document.WarehouseAccount(entry.giving.trimmed());
    exit.description = item.name.left(kTransferDescriptionWidth);
    exit.receiving.clear();
    exit.giving = entry.giving.trimmed();
    exit.quantityIn = 0;
    exit.quantityOut = std::abs(entry.quantityIn);
    exit.debit = 0;
    exit.credit = entry.debit;
    exit.thirdParty.clear();
    exit.thirdPartyName.clear();
    exit.analysis.clear();
    exit.costCentre.clear();
    return exit;
}

void StockTransfer::PostPair(const StockLine& entry, const StockLine& exit, const StockItem& item,
                             const PostingContext& context)
{
    // The costs are taken before anything moves: the destination's with the
    // units added, the origin's with them taken off.
    StockLine priced = entry;
    // One priced row serves both averages: its units and value are added at the destination and
    // subtracted at the origin, so its outgoing fields are cleared.
    priced.quantityOut = 0;
    priced.credit = 0;
    const double destinationCost =
        TransferAverageUnitCost(priced, item.globalCost, entry.receiving, true, context);
    const double originCost = TransferAverageUnitCost(priced, item.globalCost, exit.giving, false, context);
    // An item costed globally stays on its group's account, so the account
    // history does not move; the third party, analysis code and cost centre
    // of a row are still posted.
    m_document.PostLedger(entry, PostingSign::Add, context, !item.globalCost);
    m_document.PostLedger(exit, PostingSign::Add, context, !item.globalCost);
    postStock(exit, true, item.globalCost, PostingSign::Add, originCost, context);
    postStock(entry, false, item.globalCost, PostingSign::Add, destinationCost, context);
}

void StockTransfer::WriteRow(const StockLine& row)
{
    data::Table lines(m_document.connection());
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    lines.append();
    try {
        WriteStockLine(lines, row);
        lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines.post();
    } catch (...) {
        // The half-made row is dropped before the error goes on to the caller's unit of work.
        lines.cancel();
        throw;
    }
}

StockLine StockTransfer::SaveTransfer(data::Table& headers, const StockLine& typed, const PostingContext& context)
{
    const StockItem item = m_document.FindItem(typed.item);
    StockLine entry;
    data::UnitOfWork::run(*m_document.connection()->store(), [&] {
        entry = typed;
        const QString origin = typed.giving.trimmed();
        const QString destination = typed.receiving.trimmed();
        // The origin's row is read under its lock, so the units checked are
        // still there when this unit commits.
        data::Table stock(m_document.connection());
        stock.setTableName(QStringLiteral("TBLINVHB"));
        stock.open();
        const bool locked = origin != destination &&
                            stock.locate(kTransferWarehouseKey, QVariantList{typed.item.trimmed(), origin});
        if (locked)
            stock.edit();
        const QString refusal = CheckTransfer(typed.item, origin, destination, typed.quantityIn, context);
        if (locked)
            stock.cancel();
        if (!refusal.isEmpty())
            Refuse(refusal);
        // A typed value stands as it is; 0 asks for the proposal. The debit has to be settled here
        // because ExitRowOf copies it into the exit's credit, and both are then posted.
        if (entry.debit == 0)
            entry.debit = RoundToDecimals(ProposeValue(typed.item, origin, typed.quantityIn, context),
                                          context.valueDecimals);
        entry.credit = 0;
        entry.quantityOut = 0;
        entry.account = EntryAccountOf(entry, item);
        entry.pair = NextLinePairNumber(*m_document.connection(), entry.source, entry.prefix, entry.number);
        const StockLine exit = ExitRowOf(entry, item);
        PostPair(entry, exit, item, context);
        // giving was needed up to here to build the exit row. With it cleared, the stored entry
        // row names the destination and the stored exit row the origin.
        entry.giving.clear();
        WriteRow(entry);
        WriteRow(exit);
        // The totals are summed from the stored rows, so this has to follow both WriteRow calls.
        UpdateHeaderTotals(headers, context);
    });
    return entry;
}

void StockTransfer::reverseRow(const StockLine& row, const StockItem& item, double cost,
                               const PostingContext& context)
{
    m_document.PostLedger(row, PostingSign::Remove, context, !item.globalCost);
    postStock(row, row.quantityOut > 0, item.globalCost, PostingSign::Remove, cost, context);
}

bool StockTransfer::ReversePair(const StockLine& row, bool keepRow, const PostingContext& context)
{
    const StockItem item = m_document.FindItem(row.item);
    // The exit row is the one whose units leave.
    const bool exitSide = row.quantityOut > 0;
    // This branch takes back the postings and leaves the row in place; DeleteAllPairs deletes it
    // afterwards.
    if (row.pair <= 0) {
        // A row without pair number reverses alone.
        reverseRow(row, item,
                   TransferAverageUnitCost(row, item.globalCost, row.warehouse(), false, context), context);
        return false;
    }
    // The pair is found by its number alone, whatever its values: a pair
    // worth nothing, or two equal transfers of one item, each go whole.
    auto lines = documentRows(m_document.connection(), row.source, row.prefix, row.number, row.pair);
    QList<StockLine> pair;
    // Both costs are read before a reversal runs. The first reversal changes the stock, and an
    // average read after it would depend on the order of the rows.
    QList<double> costs;
    for (lines->first(); !lines->eof(); lines->next()) {
        const StockLine stored = ReadStockLine(*lines);
        pair << stored;
        costs << TransferAverageUnitCost(stored, item.globalCost, stored.warehouse(), false, context);
    }
    bool partner = false;
    for (qsizetype i = 0; i < pair.size(); ++i) {
        partner = partner || (pair[i].quantityOut > 0) != exitSide;
        reverseRow(pair[i], item, costs[i], context);
    }
    for (lines->first(); !lines->eof();) {
        // With keepRow the row on the caller's side stays, already reversed, for the caller to
        // delete. The cursor is moved by hand for a kept row alone, because a deletion brings the
        // next row under it.
        const bool own = (ReadStockLine(*lines).quantityOut > 0) == exitSide;
        if (keepRow && own) {
            lines->next();
            continue;
        }
        // The row is saved with the user and the day before it goes, so its last stored state
        // names who deleted it and when.
        lines->edit();
        lines->fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
        lines->fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines->post();
        lines->deleteRecord();
    }
    return partner;
}

void StockTransfer::DeleteTransfer(data::Table& headers, const StockLine& row, const PostingContext& context)
{
    data::UnitOfWork::run(*m_document.connection()->store(), [&] {
        ReversePair(row, false, context);
        UpdateHeaderTotals(headers, context);
    });
}

void StockTransfer::DeleteAllPairs(data::Table& headers, const PostingContext& context)
{
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    data::UnitOfWork::run(*m_document.connection()->store(), [&] {
        auto lines = documentRows(m_document.connection(), source, prefix, number, 0);
        // ReversePair deletes through its own table object, so after each pass the rows are read
        // again and the walk restarts at the first. The loop ends when the document has no rows
        // left, so a pass has to remove something to make progress.
        for (lines->first(); !lines->eof(); lines->first()) {
            const StockLine row = ReadStockLine(*lines);
            if (row.pair > 0) {
                ReversePair(row, false, context);
            } else {
                ReversePair(row, true, context);
                lines->deleteRecord();
            }
            lines->refresh();
        }
    });
}

void StockTransfer::UpdateHeaderTotals(data::Table& headers, const PostingContext& context)
{
    // Pair 0 brings in the whole document, so rows without a pair number count too. Summing afresh
    // keeps an earlier wrong total from carrying over, and a document without rows gets 0 on both
    // sides.
    auto lines = documentRows(m_document.connection(), headers.fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                              headers.fieldByName(QStringLiteral("PREFDCT"))->asString(),
                              headers.fieldByName(QStringLiteral("CBTEDCT"))->asString(), 0);
    double debit = 0;
    double credit = 0;
    for (lines->first(); !lines->eof(); lines->next()) {
        debit += lines->fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
        credit += lines->fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    }
    EditRow(headers, context, kTransferHeaderFailure, true, [&] {
        headers.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(debit);
        headers.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(credit);
    });
}

void StockTransfer::RewriteLineDates(const QString& source, const QString& prefix, const QString& number,
                                     const QDate& date)
{
    // The date is not part of the filter, so changing it does not drop a row out of the set being
    // walked.
    auto lines = documentRows(m_document.connection(), source, prefix, number, 0);
    for (lines->first(); !lines->eof(); lines->next()) {
        if (lines->fieldByName(QStringLiteral("FECHMVK"))->asDate() == date)
            continue;
        lines->edit();
        lines->fieldByName(QStringLiteral("FECHMVK"))->setAsDate(date);
        lines->post();
    }
}

} // namespace zav
