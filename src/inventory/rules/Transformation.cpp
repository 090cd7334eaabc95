/*
 * Posts and reverses documents that turn component stock into produced stock, on top of
 * StockDocument. A line is sorted by its item and quantityOut into component, produced or account
 * line, and PostLine uses that sorting to choose the ledger and stock postings. SaveLine,
 * DeleteLine and DeleteDocument each wrap PostLine, the TBLKONTR row and the header change in one
 * UnitOfWork, then refresh price lists after it. PostLine, RewriteLineDates, DeleteAllLines and
 * AddToHeaderTotals open no unit themselves and rely on the caller's. The line methods share one
 * lazily opened table, so its filter and cursor are common state.
 */
#include "inventory/rules/Transformation.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QSqlQuery>
#include <cmath>

namespace zav {

namespace {

// The placeholders are filled by documentParams, so a renamed placeholder must change there too.
// DeleteLine appends one more condition to narrow the document to a single row.
const QString kLineKey = QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number");

QVariantMap documentParams(const QString& source, const QString& prefix, const QString& number)
{
    return {{QStringLiteral("source"), source}, {QStringLiteral("prefix"), prefix}, {QStringLiteral("number"), number}};
}

// The line table filtered to one document (and more), unfiltered again on
// every way out.
struct LineFilter
{
    // The table is held by reference and must outlive the filter. Because lines() hands out one
    // shared table, a second LineFilter opened inside the first would replace its condition and
    // clear it on leaving.
    LineFilter(data::Table& t, const QString& filter, const QVariantMap& params) : table(t)
    {
        table.setFilter(filter, params);
        table.setFiltered(true);
    }
    ~LineFilter()
    {
        table.setFiltered(false);
        table.setFilter(QString());
    }
    data::Table& table;
};

// Changes the row under the cursor and posts it at once, so the user and date are written before
// the caller deletes that row.
void stamp(data::Table& t, const PostingContext& context)
{
    t.edit();
    t.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
    t.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
    t.post();
}

// quantityOut alone decides, once the line has an item; the amounts and warehouses are not looked
// at.
bool isComponent(const StockLine& line)
{
    return line.isItemLine() && line.quantityOut != 0;
}

// The exact complement of isComponent among item lines, so an item line with both quantities at 0
// counts as produced.
bool isProduced(const StockLine& line)
{
    return line.isItemLine() && line.quantityOut == 0;
}

} // namespace

// The connection is kept as a plain pointer and not owned, so it must outlive this object. The two
// tables are opened only when first needed.
Transformation::Transformation(data::Connection* connection)
    : m_connection(connection), m_stock(std::make_unique<StockDocument>(connection))
{
}

// Defined here, where data::Table is a complete type, because unique_ptr needs that to destroy its
// object.
Transformation::~Transformation() = default;

// Opens TBLKONTR on the first call and returns the same table afterwards. A cursor or filter left
// by one method is therefore seen by the next.
data::Table& Transformation::lines()
{
    if (!m_lines) {
        m_lines = std::make_unique<data::Table>(m_connection);
        m_lines->setTableName(QStringLiteral("TBLKONTR"));
        m_lines->open();
    }
    return *m_lines;
}

// --- Header ----------------------------------------------------------------------------

void Transformation::InsertHeader(data::Table& headers, data::Table& counters, TransformationHeader& header,
                                  const QString& numberingKind, const PostingContext& context)
{
    // Read before the unit starts, since header.number is overwritten at the end of it.
    const QString typed = header.number.trimmed();
    data::UnitOfWork::run(*m_connection->store(), [&] {
        QString number;
        // A blank numbering kind is treated as manual. The typed text is then normalised before
        // the test for a number above zero, and no counter is touched.
        if (numberingKind.trimmed().isEmpty() || numberingKind == kNumberingManual) {
            number = NormaliseManualNumber(typed);
            if (!DocumentNumberAboveZero(number))
                Refuse(kNumberNotPositiveMessage);
        } else {
            // The numbering service refuses when no number can be had.
            number = TakeNextDocumentNumber(counters, header.source, numberingKind, typed, context.month.toInt());
        }
        headers.append();
        try {
            // Both totals start at 0.0, since SaveLine and DeleteLine only add to what the header
            // already holds.
            auto set = [&headers](const char* name, const QVariant& value) {
                headers.fieldByName(QString::fromLatin1(name))->setValue(value);
            };
            set("FNTEDCT", header.source);
            set("PREFDCT", header.prefix);
            set("CBTEDCT", number);
            set("FECHDCT", header.date);
            set("DESCDCT", header.description);
            set("CDGOWHS", header.warehouse);
            set("STATDCT", QStringLiteral("0"));
            set("USERDCT", context.user);
            set("SUDBDCT", 0.0);
            set("SUCRDCT", 0.0);
            headers.post();
        } catch (...) {
            // Drops the half-filled row so the caller's table is not left in insert mode;
            // rethrowing lets the unit see the failure.
            headers.cancel();
            throw;
        }
        // Reached only after the post succeeded, so a refusal or failed post leaves the caller's
        // number as typed.
        header.number = number;
    });
}

void Transformation::UpdateHeader(data::Table& headers, const TransformationHeader& header,
                                  const PostingContext& context)
{
    Q_UNUSED(context);
    data::UnitOfWork::run(*m_connection->store(), [&] {
        // Must be read before the edit: afterwards the field holds the new date and the comparison
        // below would find no change.
        const QDate before = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
        headers.edit();
        try {
            headers.fieldByName(QStringLiteral("FECHDCT"))->setAsDate(header.date);
            headers.fieldByName(QStringLiteral("DESCDCT"))->setAsString(header.description);
            headers.fieldByName(QStringLiteral("CDGOWHS"))->setAsString(header.warehouse);
            headers.post();
        } catch (...) {
            headers.cancel();
            throw;
        }
        // The key comes from the stored row, not from the header argument, whose source, prefix
        // and number are not used here.
        if (before != header.date)
            RewriteLineDates(headers.fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                             headers.fieldByName(QStringLiteral("PREFDCT"))->asString(),
                             headers.fieldByName(QStringLiteral("CBTEDCT"))->asString(), header.date);
    });
}

void Transformation::RewriteLineDates(const QString& source, const QString& prefix, const QString& number,
                                      const QDate& date)
{
    // The values are bound by position, so their order must follow the question marks: new date
    // first, then the three key parts.
    m_connection->store()->executeUpdate(
        QStringLiteral("UPDATE TBLKONTR SET FECHMVK = ? WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ?"),
        {date, source, prefix, number});
}

// --- Lines -----------------------------------------------------------------------------

Transformation::ComponentValue Transformation::ValueComponent(const QString& item, const QString& warehouse,
                                                              double units, const PostingContext& context) const
{
    ComponentValue result;
    const StockItem found = m_stock->FindItem(item);
    StockDocument::StockRow row;
    // Global costing looks up the stock row by account and item; otherwise it is looked up by item
    // and warehouse. The account is set on both paths before the row is tested.
    if (found.globalCost) {
        result.account = found.globalAccount;
        row = m_stock->AccountStock(result.account, found.code, context);
    } else {
        result.account = m_stock->WarehouseAccount(warehouse);
        row = m_stock->WarehouseStock(found.code, warehouse, context);
    }
    // The account is already filled in here, so a caller can use it even though found is false and
    // the value is 0.
    if (!row.found)
        return result;
    result.found = true;
    // Half a unit of the last quantity decimal: with 2 decimals it is 0.005, so 2.999 against a
    // stock of 3 counts as all of it, while 2.99 does not. If those 3 units are worth 100 at a
    // cost of 33.33, taking all 3 gives 100 rather than 99.99. The max keeps a negative setting
    // from widening the tolerance.
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    // The whole closing quantity takes the whole closing value: no residue
    // of the rounded unit cost stays behind.
    if (std::abs(units - row.units) < epsilon)
        result.value = RoundToDecimals(row.value, context.valueDecimals);
    else
        result.value = RoundToDecimals(units * row.cost, context.valueDecimals);
    return result;
}

// Chooses account and row as ValueComponent does, but has no case for the whole closing quantity,
// because units are entering. It also does not stop when no row is found, so the caller must read
// found before relying on the value.
Transformation::ComponentValue Transformation::ValueProduced(const QString& item, const QString& warehouse,
                                                             double units, const PostingContext& context) const
{
    ComponentValue result;
    const StockItem found = m_stock->FindItem(item);
    StockDocument::StockRow row;
    if (found.globalCost) {
        result.account = found.globalAccount;
        row = m_stock->AccountStock(result.account, found.code, context);
    } else {
        result.account = m_stock->WarehouseAccount(warehouse);
        row = m_stock->WarehouseStock(found.code, warehouse, context);
    }
    result.found = row.found;
    result.value = RoundToDecimals(units * row.cost, context.valueDecimals);
    return result;
}

namespace {

// Expects units in the first column and value in the second. No row leaves both at 0, and a NULL
// sum converts to 0 as well. A std::exception also gives zeros, so the caller cannot tell a failed
// query from empty stock.
Transformation::StockTotals readTotals(data::Connection* connection, const QString& sql, const QVariantList& values)
{
    Transformation::StockTotals totals;
    try {
        QSqlQuery q = connection->store()->execute(sql, values);
        if (q.next()) {
            totals.units = q.value(0).toDouble();
            totals.value = q.value(1).toDouble();
        }
    } catch (const std::exception&) {
        return {};
    }
    return totals;
}

} // namespace

Transformation::StockTotals Transformation::ComponentStockTotals(const QString& account, const QString& item,
                                                                 const PostingContext& context) const
{
    if (item.trimmed().isEmpty())
        return {};
    // Column names come from the month, never from what was typed.
    const QString units = ClosingUnitsColumn(context.month);
    const QString value = ClosingValueColumn(context.month);
    // The join repeats the TBLINVHI value for each TBLINVHB row of the item, so the value is
    // grouped and not summed: with 3 such rows a value of 500 would otherwise come out as 1500.
    // Only the column names are spliced into the text; account and item are bound.
    return readTotals(m_connection,
                      QStringLiteral("SELECT SUM(B.%1), C.%2 FROM TBLINVCB A, TBLINVHB B, TBLINVHI C "
                                     "WHERE B.CDGOINV = A.CDGOINV AND C.CDGOINV = A.CDGOINV "
                                     "AND C.CDGOCTA = ? AND A.CDGOINV = ? "
                                     "GROUP BY C.CDGOCTA, A.CDGOINV, C.%2")
                          .arg(units, value),
                      {account, item});
}

Transformation::StockTotals Transformation::ProducedStockTotals(const QString& item,
                                                                const PostingContext& context) const
{
    if (item.trimmed().isEmpty())
        return {};
    // Both columns come from the same TBLINVHB rows with no join, so here the value can be summed
    // too.
    return readTotals(m_connection,
                      QStringLiteral("SELECT SUM(%1), SUM(%2) FROM TBLINVHB WHERE CDGOINV = ?")
                          .arg(ClosingUnitsColumn(context.month), ClosingValueColumn(context.month)),
                      {item});
}

QString Transformation::CheckComponent(const QString& item, const QString& warehouse, double units,
                                       const PostingContext& context, bool lock)
{
    // Only a refusal opening with the no-stock message is swapped for this document's wording,
    // whatever text follows that opening. Other refusals, and the empty string that means the
    // units may leave, pass through unchanged.
    const QString refusal = m_stock->CheckIssue(item, warehouse, units, context, lock);
    if (refusal.startsWith(kNoStockInWarehouseMessage))
        return kTransformationNoStockMessage;
    return refusal;
}

// The add flag goes on to AverageUnitCost, so the same line gives one cost when it is saved and
// another when it is taken off. The receiving warehouse is used, as produced items enter there.
double Transformation::ProducedUnitCost(const StockLine& line, bool add, const PostingContext& context) const
{
    const StockItem item = m_stock->FindItem(line.item);
    const double cost = m_stock->AverageUnitCost(line, item.globalCost, line.receiving, add, context);
    return RoundToDecimals(cost, context.valueDecimals);
}

void Transformation::PostLine(const StockLine& line, PostingSign sign, const PostingContext& context)
{
    // An account line has no item, so it touches the ledger and no stock.
    if (!line.isItemLine()) {
        m_stock->PostLedger(line, sign, context);
        return;
    }
    if (isComponent(line)) {
        // Only adding needs the check; removing a component puts its units back.
        if (sign == PostingSign::Add) {
            // Read again under the stock row's lock: two users never issue
            // the same units.
            const QString refusal = CheckComponent(line.item, line.giving, line.quantityOut, context, true);
            if (!refusal.isEmpty())
                Refuse(refusal);
        }
        m_stock->PostLedger(line, sign, context);
        // The stock takes out the credit the ledger posts, sign and all: the
        // whole closing value proposed when the whole stock leaves is below
        // zero once earlier exits took out more than it held, and such a
        // line gives that value back to the stock as the ledger does.
        StockMovement movement;
        // The amounts and flags describe the line as saved, and sign alone turns them round. For 5
        // units with a credit of 100, Add takes out 5 and 100, and Remove passes the same movement
        // to bring them back.
        movement.units = line.quantityOut;
        movement.value = line.credit;
        movement.unitsLeave = true;
        movement.valueLeaves = true;
        m_stock->PostStockMovement(line.account, line.item, line.giving, movement, sign, context);
        return;
    }
    // Worked out ahead of this line's own postings, because the add flag already accounts for the
    // line; reading the average after PostStock would count it twice.
    const double cost = ProducedUnitCost(line, sign == PostingSign::Add, context);
    m_stock->PostLedger(line, sign, context);
    // At this point the ledger is posted and the stock is not, so a throw leaves half a posting
    // for the caller's unit to roll back.
    if (beforeStockPosting)
        beforeStockPosting(line);
    m_stock->PostStock(line, StockMove::Entry, sign, cost, context);
}

RuleMessages Transformation::SaveLine(data::Table& headers, StockLine& line, const PostingContext& context)
{
    // Tested before the unit opens, so nothing has been written yet. The negated form also refuses
    // a NaN value, which a plain "<= 0" would let through.
    if (isProduced(line) && !(line.debit > 0))
        RefuseWithWarning(kProducedValueMessage);
    line.origin = kTransformationOrigin;
    line.user = context.user;
    // Rounded before posting so that the ledger, the stored row and the header totals all work
    // from the same amounts. The caller's line is changed too.
    line.debit = RoundToDecimals(line.debit, context.valueDecimals);
    line.credit = RoundToDecimals(line.credit, context.valueDecimals);
    data::UnitOfWork::run(*m_connection->store(), [&] {
        // Taken inside the unit and written back to the caller's line; DeleteLine later needs this
        // number to find the row.
        line.pair = NextLinePairNumber(*m_connection, line.source, line.prefix, line.number);
        // Runs before the append, so a stock refusal leaves no pending row in the shared table.
        PostLine(line, PostingSign::Add, context);
        data::Table& t = lines();
        t.append();
        try {
            WriteStockLine(t, line);
            t.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
            t.post();
        } catch (...) {
            // The table is reused by later calls, so the pending row must be dropped before the
            // error travels on.
            t.cancel();
            throw;
        }
        AddToVoucherTotals(headers, line.debit, line.credit, context);
    });
    // Component and account lines have no price lists to refresh and answer with no messages.
    if (!isProduced(line))
        return {};
    const StockItem item = m_stock->FindItem(line.item);
    return m_stock->UpdateItemPriceLists(line.item, line.account, item.globalCost, context);
}

RuleMessages Transformation::DeleteLine(data::Table& headers, const StockLine& line, const PostingContext& context)
{
    StockLine stored;
    bool deleted = false;
    data::UnitOfWork::run(*m_connection->store(), [&] {
        // Reset inside the lambda so the flag speaks only for its latest run.
        deleted = false;
        data::Table& t = lines();
        QVariantMap params = documentParams(line.source, line.prefix, line.number);
        params.insert(QStringLiteral("pair"), double(line.pair));
        // Lives until the lambda returns or throws, so the cursor stays on this one row through
        // the posting, the stamp and the delete.
        LineFilter filter(t, kLineKey + QStringLiteral(" AND NRRGMVK = :pair"), params);
        t.first();
        // A row that is no longer there is not an error: nothing is posted and the caller gets no
        // messages.
        if (t.eof())
            return;
        // The reversal uses the amounts in the stored row, not those in the argument, which serves
        // only as a key. What was posted is what gets undone.
        stored = ReadStockLine(t);
        PostLine(stored, PostingSign::Remove, context);
        // The component side keeps a trace of who took the row away.
        if (stored.debit == 0)
            stamp(t, context);
        t.deleteRecord();
        // The negated amounts cancel what SaveLine added for this row.
        AddToVoucherTotals(headers, -stored.debit, -stored.credit, context);
        deleted = true;
    });
    // Without a deletion, stored is still an empty line, so deleted is tested first.
    if (!deleted || !isProduced(stored))
        return {};
    const StockItem item = m_stock->FindItem(stored.item);
    return m_stock->UpdateItemPriceLists(stored.item, stored.account, item.globalCost, context);
}

// Leaves the header totals alone, unlike DeleteLine; DeleteDocument removes that header in the
// same unit.
QList<StockLine> Transformation::DeleteAllLines(data::Table& headers, const PostingContext& context)
{
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    QList<StockLine> produced;
    data::Table& t = lines();
    LineFilter filter(t, kLineKey, documentParams(source, prefix, number));
    try {
        // Goes back to the first row instead of stepping on, because each pass deletes the current
        // one. With three lines it runs three times and stops when the filter matches nothing.
        for (t.first(); !t.eof(); t.first()) {
            const StockLine stored = ReadStockLine(t);
            PostLine(stored, PostingSign::Remove, context);
            // A debit of 0 also matches account lines that carry only a credit, so those are
            // stamped as well.
            if (stored.debit == 0)
                stamp(t, context);
            t.deleteRecord();
            // Kept as a copy because the row is gone by the time the price lists are refreshed.
            if (isProduced(stored))
                produced << stored;
        }
    } catch (const SilentAbort& e) {
        // Keeps the messages that explain the refusal and adds the general one after them.
        // Exceptions of other types pass through unchanged.
        throw RuleError(MessagesOf(e) << RuleMessage{MsgIcon::Error, kDeleteLinesFailure});
    }
    return produced;
}

RuleMessages Transformation::UpdatePriceListsOf(const QList<StockLine>& produced, const PostingContext& context)
{
    RuleMessages failed;
    // Works line by line, so an item produced on two lines is refreshed twice; the messages of all
    // calls are joined in line order.
    for (const StockLine& l : produced)
        failed << m_stock->UpdateItemPriceLists(l.item, l.account, m_stock->FindItem(l.item).globalCost, context);
    return failed;
}

RuleMessages Transformation::DeleteDocument(data::Table& headers, data::Table& counters,
                                            const QString& numberingKind, const PostingContext& context)
{
    // The key is copied out first, since the number is still needed after the lines are gone and
    // the header row itself is deleted below.
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    QList<StockLine> produced;
    data::UnitOfWork::run(*m_connection->store(), [&] {
        produced = DeleteAllLines(headers, context);
        ReleaseDocumentNumber(counters, source, numberingKind, number, prefix);
        // The user is posted as an update of its own before the delete, so the row carries the
        // name of whoever removed it.
        headers.edit();
        headers.fieldByName(QStringLiteral("USERDCT"))->setAsString(context.user);
        headers.post();
        headers.deleteRecord();
    });
    // Runs after the unit, so the lists are worked out from stock with the lines already reversed.
    return UpdatePriceListsOf(produced, context);
}

void Transformation::AddToHeaderTotals(const QString& source, const QString& prefix, const QString& number,
                                       double debit, double credit, const PostingContext& context)
{
    if (!m_headers) {
        m_headers = std::make_unique<data::Table>(m_connection);
        m_headers->setTableName(QStringLiteral("TBLKONDC"));
        m_headers->open();
    }
    // The table stays open between calls, so it is read again before adding; otherwise the sum
    // could start from old totals.
    m_headers->refresh();
    // The values must follow the order of the field names. When no header matches, nothing is
    // added and no error is raised.
    if (!m_headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number}))
        return;
    AddToVoucherTotals(*m_headers, debit, credit, context);
}

// --- Account lines ---------------------------------------------------------------------

bool Transformation::IsPlainDetailAccount(const QString& account) const
{
    const QString code = account.trimmed();
    if (code.isEmpty())
        return false;
    // There is no catch here, so a failing query reaches the caller as an exception, while a blank
    // or unknown account simply answers false.
    QSqlQuery q = m_connection->store()->execute(
        QStringLiteral("SELECT TIPOCTA, IFSECTA FROM TBLKONCB WHERE CDGOCTA = ?"), {code});
    if (!q.next())
        return false;
    const QString interface = q.value(1).toString().trimmed();
    return q.value(0).toString().trimmed() == QLatin1String("D") &&
           (interface == kInterfaceNone);
}

QString Transformation::CheckAccountLine(const StockLine& line) const
{
    // One side above zero is enough: debit 0 with credit 50 passes, while 0 and 0 is refused.
    if (!(line.debit > 0) && !(line.credit > 0))
        return kAccountLineValueMessage;
    // The account itself says which codes it demands. The checks run in a fixed order and only the
    // first missing code is reported. SaveLine does not call this method, so the caller asks
    // before saving.
    const LineAccount demands = m_stock->ledger().ReadAccount(line.account);
    if (demands.takesThirdParty && line.thirdParty.trimmed().isEmpty())
        return kThirdPartyRequired;
    if (demands.takesAnalysis && line.analysis.trimmed().isEmpty())
        return kAnalysisRequired;
    if (demands.takesCostCentre && line.costCentre.trimmed().isEmpty())
        return kCostCentreRequired;
    return {};
}

} // namespace zav
