/*
 * Writes and deletes the lines of a stock document as whole units: the item line, its offset line,
 * the ledger, both stock histories and the header totals succeed or roll back together. Saving
 * numbers the pair, posts, writes the row, then adds the offset; deleting reads the stored row
 * back and posts the same amounts with the opposite sign. Price lists follow after the unit, each
 * row in a unit of its own. The methods share one open table per name, cursor and filter included,
 * so a lookup moves the row for later users and a filter must be lifted after use.
 */
#include "inventory/rules/StockDocument.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace zav {

namespace {

const QString kLines = QStringLiteral("TBLKONTR");
const QString kByAccount = QStringLiteral("TBLINVHI");
// The two histories are keyed in opposite order, account then item here and item then warehouse
// below. Value lists have to match, since a swapped pair would simply find no row.
const QString kAccountKey = QStringLiteral("CDGOCTA;CDGOINV");
const QString kWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");
constexpr int kDescriptionWidth = 32;

// Builds the month suffix of column names: 3 gives 03 and 12 stays 12.
QString twoDigits(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}


// A column that the table lacks reads as 0, just like a null one, so histories with different
// columns can share the same code.
double columnValue(const data::Table& t, const QString& name)
{
    const data::Field* f = t.findField(name);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Copies what the ledger needs and drops item, warehouses and quantities. The line's one date
// serves as both dates of the voucher line.
VoucherLine ledgerLine(const StockLine& line)
{
    VoucherLine v;
    v.source = line.source;
    v.prefix = line.prefix;
    v.number = line.number;
    v.date = line.date;
    v.voucherDate = line.date;
    v.account = line.account;
    v.description = line.description;
    v.debit = line.debit;
    v.credit = line.credit;
    v.thirdParty = line.thirdParty;
    v.thirdPartyName = line.thirdPartyName;
    v.analysis = line.analysis;
    v.costCentre = line.costCentre;
    return v;
}

// One operation list over both stock histories: the key entries first (never
// applied), then the columns.
class Ops
{
public:
    // These two entries are the key count of 2 that PostStockMovement passes along with the list;
    // columns must be added after them.
    explicit Ops(const QString& key1, const QString& key2)
    {
        add(key1, QLatin1Char('+'), 0, false, false);
        add(key2, QLatin1Char('+'), 0, false, false);
    }
    void add(const QString& field, QChar op, const QVariant& value, bool later, bool suffix)
    {
        m_ops.add(field, op, value, later, suffix);
    }
    const StockOperations& ops() const { return m_ops; }

private:
    StockOperations m_ops;
};

// Adding and opposite cancel each other out. Adding an exit gives minus for the stock, and
// removing that exit gives plus, so a reversal needs no code of its own.
QChar signChar(PostingSign sign, bool opposite = false)
{
    const bool add = (sign == PostingSign::Add) != opposite;
    return add ? QLatin1Char('+') : QLatin1Char('-');
}

// Takes the filter off the document's kept lines table however the work on
// the filtered rows ends, so the next line finds the table whole.
struct Unfilter
{
    data::Table& t;
    // Runs on early returns and exceptions too. The table is held by reference and has to outlive
    // this object.
    ~Unfilter()
    {
        t.setFiltered(false);
        t.setFilter(QString());
    }
};

// The whole of one unit, rolled back as one; the caller's unit when there is
// one.
void runUnit(data::Connection* connection, const std::function<void()>& block)
{
    data::UnitOfWork::run(*connection->store(), block);
}

} // namespace

// The same account column name is given twice because it is read from two tables: the warehouses
// in TBLPARWH and the item groups in TBLPARIN. The values fill the fields by position, so their
// order matters.
StockTables ReceivedConsignmentTables()
{
    return {QStringLiteral("TBLINVRC"), QStringLiteral("TBLINLPC"), QStringLiteral("CTAINRC"),
            QStringLiteral("CTAINRC")};
}

StockTables CustomerConsignmentTables()
{
    return {QStringLiteral("TBLINVMC"), QStringLiteral("TBLINVLP"), QStringLiteral("CTAINVC"),
            QStringLiteral("CTAINVC")};
}

// A month closes with the figure the next month opens with: month 03 reads SANU04. From 12 on
// there is no next column and SALDOU is used. Text that is no number counts as 0 and gives SANU01.
QString ClosingUnitsColumn(const QString& month)
{
    const int m = month.toInt();
    return m >= 12 ? QStringLiteral("SALDOU") : QStringLiteral("SANU") + twoDigits(m + 1);
}

// Follows the same shift as the units, so both figures of a row describe the same moment: 11 gives
// SANV12, and 12 or 13 gives SALDOV.
QString ClosingValueColumn(const QString& month)
{
    const int m = month.toInt();
    return m >= 12 ? QStringLiteral("SALDOV") : QStringLiteral("SANV") + twoDigits(m + 1);
}

// Costs are kept under the month itself, not the next one. The month is held within 1 to 12, so 13
// reads the columns of 12 and an empty month those of 01.
QString CostMonth(const QString& month)
{
    return twoDigits(std::min(12, std::max(1, month.toInt())));
}

// Absent and null columns both give an empty text. Nothing is trimmed here; callers that compare
// codes do that themselves.
QString RowText(const data::Dataset& row, const char* name)
{
    const data::Field* f = row.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

double RowNumber(const data::Dataset& row, const char* name)
{
    const data::Field* f = row.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Codes are trimmed for comparing, while source, prefix and number stay as stored because they go
// back into filters on the same table. Deletion reverses what this reads, so a column left out
// here would not be taken back.
StockLine ReadStockLine(const data::Dataset& d)
{
    StockLine l;
    l.source = RowText(d, "FNTEMVK");
    l.prefix = RowText(d, "PREFMVK");
    l.number = RowText(d, "CBTEMVK");
    // A null date leaves the line's date at its default.
    if (const data::Field* f = d.findField(QStringLiteral("FECHMVK")); f && !f->isNull())
        l.date = f->asDate();
    l.account = RowText(d, "CDGOCTA").trimmed();
    l.item = RowText(d, "CDGOINT").trimmed();
    l.description = RowText(d, "DESCMVK");
    l.debit = RowNumber(d, "VRDBMVK");
    l.credit = RowNumber(d, "VRCRMVK");
    l.receiving = RowText(d, "BODEMVI").trimmed();
    l.giving = RowText(d, "BODDMVI").trimmed();
    l.quantityIn = RowNumber(d, "CANEMVI");
    l.quantityOut = RowNumber(d, "CANSMVI");
    l.thirdParty = RowText(d, "NITBMVK").trimmed();
    l.thirdPartyName = RowText(d, "BENEMVK");
    l.analysis = RowText(d, "CDGOANA").trimmed();
    l.costCentre = RowText(d, "CDGOCCTO").trimmed();
    l.timeKey = RowText(d, "HORGMVK");
    l.origin = RowText(d, "ORITMVK");
    l.user = RowText(d, "USERMVK");
    // The pair number is stored as a floating value; rounding keeps 2.9999999 from becoming 2.
    l.pair = qRound(RowNumber(d, "NRRGMVK"));
    return l;
}

// The counterpart of ReadStockLine, and the two lists of columns must stay in step. The row must
// already be in edit or append. FCORMVK is not set here; both callers stamp it before they post.
void WriteStockLine(data::Dataset& d, const StockLine& l)
{
    auto set = [&d](const char* name, const QVariant& value) { d.fieldByName(QString::fromLatin1(name))->setValue(value); };
    set("FNTEMVK", l.source);
    set("PREFMVK", l.prefix);
    set("CBTEMVK", l.number);
    set("FECHMVK", l.date);
    set("CDGOCTA", l.account);
    set("CDGOINT", l.item);
    set("DESCMVK", l.description);
    set("VRDBMVK", l.debit);
    set("VRCRMVK", l.credit);
    set("BODEMVI", l.receiving);
    set("BODDMVI", l.giving);
    set("CANEMVI", l.quantityIn);
    set("CANSMVI", l.quantityOut);
    set("NITBMVK", l.thirdParty);
    set("BENEMVK", l.thirdPartyName);
    set("CDGOANA", l.analysis);
    set("CDGOCCTO", l.costCentre);
    set("HORGMVK", l.timeKey);
    set("ORITMVK", l.origin);
    set("USERMVK", l.user);
    set("NRRGMVK", double(l.pair));
}

// ---------------------------------------------------------------------------

struct StockDocument::DocumentMasters
{
    QString document; // source, prefix and number of the document
    QHash<QString, StockItem> items;
    QHash<QString, LineAccount> accounts;
};

// No table is opened yet: table() opens each one when it is first asked for.
StockDocument::StockDocument(data::Connection* connection)
    : m_connection(connection), m_ledger(std::make_unique<VoucherPosting>(connection))
{
}

// Defined here, where DocumentMasters is complete, because the owning pointer needs the full type
// to destroy it.
StockDocument::~StockDocument() = default;

void StockDocument::setStockTables(const StockTables& tables)
{
    // Tables already open can stay, since they are kept by name and a new name opens its own.
    m_stock = tables;
    // An item's group account is read from the column the tables name.
    m_masters.reset();
}

// Keeps item and account lookups for one document at a time, so the lines of one document do not
// read the same masters again. The pointer returned holds until a line of another document asks or
// the stock tables change.
StockDocument::DocumentMasters* StockDocument::mastersOf(const StockLine& line) const
{
    // A line that names no document keeps nothing: nothing tells its
    // document from the next one.
    if (line.source.trimmed().isEmpty() && line.prefix.trimmed().isEmpty() && line.number.trimmed().isEmpty())
        return nullptr;
    // The separator keeps the parts apart: without it, AB with C and A with BC would look like the
    // same document.
    const QString document = line.source.trimmed() + QLatin1Char('\n') + line.prefix.trimmed() + QLatin1Char('\n') +
                             line.number.trimmed();
    if (!m_masters || m_masters->document != document) {
        m_masters = std::make_unique<DocumentMasters>();
        m_masters->document = document;
    }
    return m_masters.get();
}

// Only items that were found are kept, so one created after a failed lookup is seen at the next
// call. The key is the code as typed, which may be a scan code and not the item's own.
StockItem StockDocument::DocumentItem(const StockLine& line) const
{
    const QString code = line.item.trimmed();
    DocumentMasters* masters = mastersOf(line);
    if (masters) {
        const auto known = masters->items.constFind(code);
        if (known != masters->items.constEnd())
            return *known;
    }
    StockItem item = FindItem(code);
    if (masters && item.found)
        masters->items.insert(code, item);
    return item;
}

// Works like DocumentItem for what an account demands. The code is trimmed before the lookup, so
// padded and plain spellings share one entry.
LineAccount StockDocument::DocumentAccount(const StockLine& line, const QString& account) const
{
    const QString code = account.trimmed();
    DocumentMasters* masters = mastersOf(line);
    if (masters) {
        const auto known = masters->accounts.constFind(code);
        if (known != masters->accounts.constEnd())
            return *known;
    }
    LineAccount demands = m_ledger->ReadAccount(code);
    // What a missing account answers is never kept: an account that takes
    // nothing and has no interface is read again.
    const LineAccount none;
    if (masters && (demands.takesThirdParty || demands.takesAnalysis || demands.takesCostCentre ||
                    demands.interface != none.interface))
        masters->accounts.insert(code, demands);
    return demands;
}

// Callers share the returned table with its cursor and filter. Each table lives behind its own
// pointer, so a reference stays valid when opening another one makes the list grow.
data::Table& StockDocument::table(const QString& name) const
{
    for (auto& [n, t] : m_tables)
        if (n == name)
            return *t;
    auto t = std::make_unique<data::Table>(m_connection);
    t->setTableName(name);
    // Opened before it is added to the list, so a failure here leaves no unusable entry for the
    // next caller.
    t->open();
    m_tables.emplace_back(name, std::move(t));
    return *m_tables.back().second;
}

// Tries the text as an item code first and as a PLUPMIN value second, so a code wins when both
// would match. An empty text returns an item that is not found, without a query.
StockItem StockDocument::FindItem(const QString& codeOrScan) const
{
    StockItem item;
    const QString code = codeOrScan.trimmed();
    if (code.isEmpty())
        return item;
    // The few columns a line needs, read straight from the live rows: the
    // item's row is as wide as its master window, and every line asks.
    const auto store = m_connection->store();
    const auto items = store->schema(QStringLiteral("TBLINVCB"));
    const auto groups = store->schema(QStringLiteral("TBLPARIN"));
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    auto read = [&](const QString& by) {
        // Ordering by record number with a limit of one makes the choice repeatable when several
        // rows match. The column names go through the schema and the code travels as a bound
        // value.
        const QString sql = QStringLiteral("SELECT I.") + items->column(QStringLiteral("CDGOINV")) +
                            QStringLiteral(", I.") + items->column(QStringLiteral("TIPOMIN")) +
                            QStringLiteral(", I.") + items->column(QStringLiteral("DESCMIN")) +
                            QStringLiteral(", I.") + items->column(QStringLiteral("TPCSMIN")) +
                            QStringLiteral(", I.") + items->column(QStringLiteral("CDGOPAR")) +
                            QStringLiteral(" FROM ") + items->view + QStringLiteral(" I WHERE I.") +
                            items->column(by) + QStringLiteral(" = ? ORDER BY I.") + recno +
                            QStringLiteral(" LIMIT 1");
        QString group;
        store->executeRows(
            sql, {code},
            [&](const QSqlQuery& q) {
                item.found = true;
                item.code = q.value(0).toString().trimmed();
                item.kind = q.value(1).toString().trimmed();
                item.name = q.value(2).toString().trimmed();
                // How a logical value is stored depends on the database, so the dialect converts
                // it.
                item.globalCost = store->dialect().fromStoredValue(q.value(3), data::FieldType::Logical).toBool();
                group = q.value(4).toString().trimmed();
            },
            QStringLiteral("TBLINVCB"));
        return group;
    };
    QString group = read(QStringLiteral("CDGOINV"));
    if (!item.found)
        group = read(QStringLiteral("PLUPMIN"));
    // An item without a group is still found; it just has no global account.
    if (!item.found || group.isEmpty())
        return item;
    store->executeRows(QStringLiteral("SELECT ") + groups->column(m_stock.groupAccount) + QStringLiteral(" FROM ") +
                           groups->view + QStringLiteral(" WHERE ") + groups->column(QStringLiteral("CDGOPAR")) +
                           QStringLiteral(" = ? ORDER BY ") + recno + QStringLiteral(" LIMIT 1"),
                       {group}, [&](const QSqlQuery& q) { item.globalAccount = q.value(0).toString().trimmed(); },
                       QStringLiteral("TBLPARIN"));
    return item;
}

// Which account column is read depends on the stock tables in use. An unknown warehouse gives an
// empty account.
QString StockDocument::WarehouseAccount(const QString& warehouse) const
{
    data::Table& warehouses = table(QStringLiteral("TBLPARWH"));
    if (!warehouses.locate(QStringLiteral("CDGOWHS"), warehouse.trimmed()))
        return {};
    return warehouses.fieldByName(m_stock.warehouseAccount)->asString().trimmed();
}

// Units and value come from the closing columns but cost from the month's own: for month 03 these
// are SANU04, SANV04 and VUCOSTO03. Without a row, found stays as the row was created and nothing
// is read.
StockDocument::StockRow StockDocument::WarehouseStock(const QString& item, const QString& warehouse,
                                                      const PostingContext& context) const
{
    StockRow row;
    data::Table& rows = table(m_stock.byWarehouse);
    if (!rows.locate(kWarehouseKey, QVariantList{item.trimmed(), warehouse.trimmed()}))
        return row;
    row.found = true;
    row.units = columnValue(rows, ClosingUnitsColumn(context.month));
    row.value = columnValue(rows, ClosingValueColumn(context.month));
    row.cost = columnValue(rows, QStringLiteral("VUCOSTO") + CostMonth(context.month));
    return row;
}

// The same reading by account and item, where the cost columns are named VUCS.
StockDocument::StockRow StockDocument::AccountStock(const QString& account, const QString& item,
                                                    const PostingContext& context) const
{
    StockRow row;
    data::Table& rows = table(kByAccount);
    if (!rows.locate(kAccountKey, QVariantList{account.trimmed(), item.trimmed()}))
        return row;
    row.found = true;
    row.units = columnValue(rows, ClosingUnitsColumn(context.month));
    row.value = columnValue(rows, ClosingValueColumn(context.month));
    row.cost = columnValue(rows, QStringLiteral("VUCS") + CostMonth(context.month));
    return row;
}

// Gives the average as it will be once the line is posted or removed, so it must run before the
// posting touches the row. With 10 units worth 100, adding 5 worth 80 gives 180 / 15 = 12;
// removing them again gives 100 / 10 = 10.
double StockDocument::AverageUnitCost(const StockLine& line, bool globalCost, const QString& warehouse, bool add,
                                      const PostingContext& context) const
{
    const double value = line.value();
    const double units = line.quantity();
    const double sign = add ? 1.0 : -1.0;
    double divisor = 0;
    double dividend = 0;
    if (globalCost) {
        const StockRow row = AccountStock(line.account, line.item, context);
        dividend = row.value + sign * value;
        divisor = row.units + sign * units;
    } else {
        const StockRow row = WarehouseStock(line.item, warehouse, context);
        // The first entry into a warehouse has nothing to average with, so its cost is the line's
        // own value per unit.
        if (!row.found) {
            dividend = value;
            divisor = units;
        } else {
            // The stock's worth is rebuilt from units times the month's cost, where the global
            // branch takes the row's closing value.
            dividend = row.units * row.cost + sign * value;
            divisor = row.units + sign * units;
        }
    }
    // When no units would remain there is no average, and 0 avoids the division.
    if (std::abs(divisor) < 1e-9)
        return 0.0;
    return dividend / divisor;
}

// The answer is a message, empty when the issue may go ahead; nothing is raised or written. A
// missing row is refused even for zero units.
QString StockDocument::CheckIssue(const QString& item, const QString& warehouse, double units,
                                  const PostingContext& context, bool lock)
{
    data::Table& rows = table(m_stock.byWarehouse);
    if (!rows.locate(kWarehouseKey, QVariantList{item.trimmed(), warehouse.trimmed()}))
        return kNoStockInWarehouseMessage + warehouse.trimmed();
    if (lock) {
        // Under the row's lock the units are those no other unit can still
        // take: another user's issue either committed before or waits.
        rows.edit();
    }
    const double onHand = columnValue(rows, ClosingUnitsColumn(context.month));
    // The edit served to hold the row while it was read, so it is dropped without a change.
    if (lock)
        rows.cancel();
    return IssueRefusal(onHand, units, context);
}

QString StockDocument::IssueRefusal(double onHand, double units, const PostingContext& context)
{
    // Half of the last decimal absorbs rounding: with 2 decimals and 10 on hand, 10.004 is
    // accepted and 10.01 refused. Negative decimals count as none, which gives 0.5.
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (units > onHand + epsilon)
        return kAboveStockMessage;
    return {};
}

QString LineSizeRefusal(double value, double quantity)
{
    // Written so that a NaN is refused too.
    if (!(std::abs(value) < kLineAmountLimit))
        return kLineAmountTooLargeText;
    if (!(std::abs(quantity) < kLineAmountLimit))
        return kLineQuantityTooLargeText;
    return {};
}

// Each amount is tested alone, with 0 passed for the other kind so that the message names the one
// that is too large.
QString LineSizeRefusal(const StockLine& line)
{
    for (double value : {line.debit, line.credit})
        if (QString refusal = LineSizeRefusal(value, 0); !refusal.isEmpty())
            return refusal;
    for (double units : {line.quantityIn, line.quantityOut})
        if (QString refusal = LineSizeRefusal(0, units); !refusal.isEmpty())
            return refusal;
    return {};
}

// Size is tested when adding only: a row that is already stored can be reversed whatever its
// amounts. A refusal is raised, so callers need a unit around this call to undo what went before.
void StockDocument::PostLedger(const StockLine& line, PostingSign sign, const PostingContext& context,
                               bool accountHistory)
{
    if (sign == PostingSign::Add) {
        const QString refusal = LineSizeRefusal(line);
        if (!refusal.isEmpty())
            Refuse(refusal);
    }
    m_ledger->PostLineHistories(ledgerLine(line), sign, false, context, accountHistory);
}

// Translates a line into a movement for PostStockMovement, choosing quantity, warehouse and the
// extra figures by whether it is an exit.
void StockDocument::PostStock(const StockLine& line, StockMove move, PostingSign sign, double unitCost,
                              const PostingContext& context, const StockSide& side)
{
    const bool exit = move == StockMove::Exit;
    StockMovement movement;
    movement.units = exit ? line.quantityOut : line.quantityIn;
    // An exit takes out the amount its line carries, as the ledger posts
    // it: a credit below zero (an item whose average cost went below zero)
    // raises the stock's value as it raises the account's, so the stock
    // histories and the ledger keep the same figure.
    movement.value = exit ? (line.debit != 0 ? line.debit : line.credit) : std::abs(line.value());
    movement.unitsLeave = exit;
    movement.valueLeaves = exit;
    // An exit leaves the stored unit cost alone; an entry writes it when the side asks for it.
    movement.writeCost = !exit && side.entryCost;
    movement.cost = unitCost;
    movement.recomputeAverage = !exit || side.exitAverage;
    // Taking an issue back returns units to the warehouse, so there is nothing to check then.
    movement.checkIssue = exit && side.checkIssue && sign == PostingSign::Add;
    movement.boughtValue = side.boughtValue;
    // An exit can carry a sale and an entry the return of one, so each kind fills its own figures.
    if (exit)
        movement.soldValue = side.soldValue;
    else {
        movement.returnedSaleValue = side.returnedSaleValue;
        movement.soldMonth = side.soldMonth;
    }
    PostStockMovement(line.account, line.item, exit ? line.giving : line.warehouse(), movement, sign, context,
                      side.warehouseTable);
}

// Builds one list of column operations and applies it to the account history and then the
// warehouse history, so both move by the same figures. Adding an exit of 5 lowers SANU and SALDOU
// by 5 and raises MCRU by 5; removing it flips all three signs.
void StockDocument::PostStockMovement(const QString& account, const QString& item, const QString& warehouse,
                                      const StockMovement& movement, PostingSign sign, const PostingContext& context,
                                      const QString& warehouseTable)
{
    const QChar s = signChar(sign);
    const QChar units = signChar(sign, movement.unitsLeave);
    const QChar values = signChar(sign, movement.valueLeaves);
    const double q = movement.units;
    const double v = movement.value;
    auto post = [&](data::Table& rows, const QString& keyFields, const QVariantList& key, const QString& costColumn,
                    const RowCheck& check) {
        Ops ops(keyFields.section(QLatin1Char(';'), 0, 0), keyFields.section(QLatin1Char(';'), 1, 1));
        ops.add(QStringLiteral("SANU"), units, q, true, true);
        // Balances follow the direction of the stock, but the movement columns follow just the
        // posting sign: an exit adds to MCRU and an entry adds to MDBU.
        ops.add(movement.unitsLeave ? QStringLiteral("MCRU") : QStringLiteral("MDBU"), s, q, false, true);
        ops.add(QStringLiteral("SANV"), values, v, true, true);
        ops.add(movement.valueLeaves ? QStringLiteral("MCRV") : QStringLiteral("MDBV"), s, v, false, true);
        // This entry carries the cost itself, not an amount to add to the column.
        if (movement.writeCost)
            ops.add(costColumn, QLatin1Char('R'), movement.cost, false, true);
        ops.add(QStringLiteral("SALDOU"), units, q, false, false);
        ops.add(QStringLiteral("SALDOV"), values, v, false, false);
        // A sale is entered twice, once in the columns with a suffix and once in those without,
        // and both must move for the two to agree.
        if (movement.soldValue) {
            ops.add(QStringLiteral("UNDVEN"), s, q, false, true);
            ops.add(QStringLiteral("VLRVEN"), s, *movement.soldValue, false, true);
            ops.add(QStringLiteral("UNDVEN"), s, q, false, false);
            ops.add(QStringLiteral("VLRVEN"), s, *movement.soldValue, false, false);
        }
        if (movement.returnedSaleValue) {
            // A returned sale lowers what was sold, so adding the return subtracts, and removing
            // it adds back.
            const QChar back = signChar(sign, true);
            const double returned = *movement.returnedSaleValue;
            // When the month of the sale is known, the return goes to that month: 2 writes
            // UNDVEN02. The name is then already complete, so no suffix is asked for.
            if (movement.soldMonth >= 1 && movement.soldMonth <= 12) {
                const QString mm = QStringLiteral("%1").arg(movement.soldMonth, 2, 10, QLatin1Char('0'));
                ops.add(QStringLiteral("UNDVEN") + mm, back, q, false, false);
                ops.add(QStringLiteral("VLRVEN") + mm, back, returned, false, false);
            } else {
                ops.add(QStringLiteral("UNDVEN"), back, q, false, true);
                ops.add(QStringLiteral("VLRVEN"), back, returned, false, true);
            }
            ops.add(QStringLiteral("UNDVEN"), back, q, false, false);
            ops.add(QStringLiteral("VLRVEN"), back, returned, false, false);
        }
        if (movement.boughtValue) {
            // Bought with the units coming in, given back with the units
            // going out (a return to the supplier).
            ops.add(QStringLiteral("UNDCMP"), units, q, false, true);
            // Units and value use their own signs, as the balances do, because the two can move in
            // different directions.
            ops.add(QStringLiteral("VLRCMP"), values, *movement.boughtValue, false, true);
        }
        if (movement.closeColumns) {
            ops.add(QStringLiteral("CLOSE"), QLatin1Char('R'), movement.cost, false, false);
            ops.add(QStringLiteral("CLOSEU"), units, q, false, false);
        }
        PostInventoryHistory(rows, keyFields, key, 2, ops.ops(), sign == PostingSign::Add, context, check);
    };
    // Each value list follows its key string: account then item, and item then warehouse.
    const QVariantList accountKey{account.trimmed(), item.trimmed()};
    const QVariantList warehouseKey{item.trimmed(), warehouse.trimmed()};
    data::Table& byAccount = table(kByAccount);
    data::Table& byWarehouse = table(warehouseTable.isEmpty() ? m_stock.byWarehouse : warehouseTable);
    // The warehouse row is checked as it is locked for its own posting: one
    // read of it under the lock serves both.
    RowCheck issue;
    // The check is attached to the warehouse row alone; the account row is posted without one.
    if (movement.checkIssue) {
        issue.missing = kNoStockInWarehouseMessage + warehouse.trimmed();
        issue.inspect = [&](const data::Table& row) {
            const QString refusal = IssueRefusal(columnValue(row, ClosingUnitsColumn(context.month)), q, context);
            if (!refusal.isEmpty())
                Refuse(refusal);
        };
    }
    // The average cost is rewritten from each row as its own posting left
    // it, in the same edit: the row is read and written once.
    RowCheck byAccountCheck;
    // In the closing period the averages stay as they are. Otherwise both rows get the step, each
    // with its own cost column, and the warehouse row gets it whether or not an issue is checked.
    if (movement.recomputeAverage && !context.inClosingPeriod()) {
        byAccountCheck.after = [&](data::Table& row) {
            RewriteAverageCost(row, context.month, QStringLiteral("VUCS"), context);
        };
        issue.after = [&](data::Table& row) {
            RewriteAverageCost(row, context.month, QStringLiteral("VUCOSTO"), context);
        };
    }
    post(byAccount, kAccountKey, accountKey, QStringLiteral("VUCS"), byAccountCheck);
    // The account row is already posted when the warehouse row is checked, so a refusal here
    // counts on the surrounding unit to roll the account back. The callbacks hold references to
    // locals, which are still alive during these two calls.
    post(byWarehouse, kWarehouseKey, warehouseKey, QStringLiteral("VUCOSTO"), issue);
}

// Posts a line by the given rules, in either direction. Lines without an item stop after the
// ledger.
void StockDocument::PostLine(const StockLine& line, const StockLineRules& rules, PostingSign sign,
                             const PostingContext& context)
{
    if (!line.isItemLine()) {
        PostLedger(line, sign, context);
        return;
    }
    double cost = 0;
    // Computed before any posting, because the average is built from the rows as they stand
    // without this line.
    if (rules.averageCost) {
        const StockItem item = DocumentItem(line);
        cost = AverageUnitCost(line, item.globalCost, line.warehouse(), sign == PostingSign::Add, context);
    }
    PostLedger(line, sign, context);
    // An issue is checked under the warehouse row's lock as the row is
    // posted (CheckIssue's check, the row read once).
    StockSide side;
    side.checkIssue = rules.checkIssue;
    PostStock(line, rules.move, sign, cost, context, side);
}

// Mirrors the item line so the voucher balances: an item debit of 100 becomes an offset credit of
// 100. Both lines carry the same pair number, by which DeleteOffsetLine finds this one later.
StockLine StockDocument::WriteOffsetLine(const StockLine& itemLine, const QString& itemName,
                                         const QString& offsetAccount, const PostingContext& context)
{
    StockLine offset;
    offset.source = itemLine.source;
    offset.prefix = itemLine.prefix;
    offset.number = itemLine.number;
    offset.date = itemLine.date;
    offset.account = offsetAccount.trimmed();
    // Longer item names are cut to 32 characters.
    offset.description = itemName.left(kDescriptionWidth);
    offset.debit = itemLine.credit;
    offset.credit = itemLine.debit;
    offset.timeKey = itemLine.timeKey;
    offset.origin = itemLine.origin;
    offset.user = context.user;
    offset.pair = itemLine.pair;
    // What the offset account takes comes with the line from the window;
    // what it does not take is not stored.
    offset.thirdParty = itemLine.thirdParty;
    offset.thirdPartyName = itemLine.thirdPartyName;
    offset.analysis = itemLine.analysis;
    offset.costCentre = itemLine.costCentre;
    // The lookup goes by the item line's document, so repeated lines against one offset account
    // can reuse the answer.
    const LineAccount demands = DocumentAccount(itemLine, offset.account);
    if (!demands.takesThirdParty) {
        offset.thirdParty.clear();
        offset.thirdPartyName.clear();
    }
    if (!demands.takesAnalysis)
        offset.analysis.clear();
    if (!demands.takesCostCentre)
        offset.costCentre.clear();
    try {
        // Ledger and row stand or fall together, inside the caller's unit when there is one.
        data::UnitOfWork::run(*m_connection->store(), [&] {
            data::Table& lines = table(kLines);
            PostLedger(offset, PostingSign::Add, context);
            lines.append();
            try {
                WriteStockLine(lines, offset);
                lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
                lines.post();
            } catch (...) {
                // The table is shared, so the half-filled row is dropped before the error travels
                // on.
                lines.cancel();
                throw;
            }
        });
    } catch (const data::LockError&) {
        // Lock and busy errors and refusals pass through unchanged, so callers can still tell them
        // apart. The last handler turns other data errors into a refusal that says the offset line
        // failed.
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const SilentAbort&) {
        throw;
    } catch (const data::DataError& e) {
        Refuse(kOffsetInsertFailure + QLatin1Char('\r') + e.message());
    }
    return offset;
}

// Acts on the current row and leaves it current for the delete that follows. The user and date are
// posted first, so they are the last thing written to the row.
void StockDocument::stampDeleted(data::Table& lines, const PostingContext& context)
{
    lines.edit();
    lines.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
    lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
    lines.post();
}

// Answers false when there is no partner, which the caller reports as a warning. The partner is
// reversed by its own stored amounts and not by those of the item line.
bool StockDocument::DeleteOffsetLine(const StockLine& itemLine, const PostingContext& context)
{
    // Without a positive pair number nothing ties a partner to this line.
    if (itemLine.pair <= 0)
        return false;
    data::Table& lines = table(kLines);
    // The partner is the row of the same document and pair without item.
    lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                   "NRRGMVK = :pair AND CDGOINT = ''"),
                    {{QStringLiteral("source"), itemLine.source},
                     {QStringLiteral("prefix"), itemLine.prefix},
                     {QStringLiteral("number"), itemLine.number},
                     {QStringLiteral("pair"), double(itemLine.pair)}});
    lines.setFiltered(true);
    const Unfilter unfilter{lines};
    lines.first();
    if (lines.eof())
        return false;
    // Read before the delete, because the reversal needs the amounts.
    const StockLine offset = ReadStockLine(lines);
    PostLedger(offset, PostingSign::Remove, context);
    stampDeleted(lines, context);
    lines.deleteRecord();
    return true;
}

// Recomputes the month's sale price on each list row of the item. A row that fails adds its
// message to the result and the loop goes on; lock and busy errors end the run.
RuleMessages StockDocument::UpdateItemPriceLists(const QString& item, const QString& account, bool globalCost,
                                                 const PostingContext& context)
{
    if (context.inClosingPeriod())
        return {};
    data::Table& lists = table(m_stock.priceLists);
    lists.setFilter(QStringLiteral("CDGOINV = :item"), {{QStringLiteral("item"), item.trimmed()}});
    lists.setFiltered(true);
    // The rows are noted first and visited by bookmark afterwards, so edits made along the way
    // cannot disturb the walk.
    QList<qint64> rows;
    for (lists.first(); !lists.eof(); lists.next())
        rows << lists.bookmark();
    const QString mm = CostMonth(context.month);
    const int month = mm.toInt();
    data::Query work(m_connection);
    RuleMessages failed;
    for (qint64 bookmark : rows) {
        try {
            runUnit(m_connection, [&] {
                // A row that can no longer be reached is passed over without a message.
                if (!lists.gotoBookmark(bookmark))
                    return;
                QString base = lists.fieldByName(QStringLiteral("BASE"))->asString().trimmed();
                // An empty base counts as 1. Rows with a base other than 1 or 2 are not priced
                // from cost and stay as they are.
                if (base.isEmpty())
                    base = QStringLiteral("1");
                if (base != QLatin1String("1") && base != QLatin1String("2"))
                    return;
                // Base 1 prices from VUCS or VUCOSTO, base 2 from VUCL or VUCALC; the cost reading
                // gets both names along with the item's way of costing.
                const bool average = base == QLatin1String("1");
                const QString warehouse = lists.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed();
                const QString list = lists.fieldByName(QStringLiteral("LISTA"))->asString().trimmed();
                const double cost =
                    ReadMonthCost(work, month, globalCost, average ? QStringLiteral("VUCS") : QStringLiteral("VUCL"),
                                  average ? QStringLiteral("VUCOSTO") : QStringLiteral("VUCALC"), account, warehouse,
                                  item.trimmed(), m_stock.byWarehouse);
                // Declared outside the edit because RecomputeListPrices needs the figures the edit
                // has read and computed.
                double margin = 0;
                double sale = 0;
                EditRow(lists, context, kPriceListFailure, true, [&] {
                    margin = columnValue(lists, QStringLiteral("MARGEN") + mm);
                    sale = ListPriceFromCost(cost, margin);
                    // Margin and price belong to the same month: month 03 reads MARGEN03 and
                    // writes VLRVTA03.
                    lists.fieldByName(QStringLiteral("VLRVTA") + mm)->setAsFloat(sale);
                });
                RecomputeListPrices(lists, work, context, sale, margin, globalCost, base, list, warehouse,
                                    item.trimmed(), account, m_stock.byWarehouse);
            });
        } catch (const SilentAbort& e) {
            failed << MessagesOf(e); // the edit's own failure
        } catch (const data::LockError&) {
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError& e) {
            failed << RuleMessage{MsgIcon::Error, kPriceListFailure + QLatin1Char('\r') + e.message()};
        }
    }
    lists.setFiltered(false);
    lists.setFilter(QString());
    return failed;
}

// ---------------------------------------------------------------------------
// Whole units

RuleMessages StockDocument::SaveLine(data::Table& headers, StockLine& line, const StockLineRules& rules,
                                     const QString& offsetAccount, const PostingContext& context)
{
    // The rules are captured by reference, which holds because the callback runs within this call.
    return SaveLine(
        headers, line, [&](const StockLine& l, PostingSign sign) { PostLine(l, rules, sign, context); },
        rules.priceLists, offsetAccount, context);
}

// Saves the pair of lines with a posting supplied by the caller. The line is changed in place: it
// comes back with its pair number.
RuleMessages StockDocument::SaveLine(data::Table& headers, StockLine& line, const LinePosting& post,
                                     bool priceLists, const QString& offsetAccount, const PostingContext& context)
{
    const StockItem item = DocumentItem(line);
    runUnit(m_connection, [&] {
        // Numbered first, because the row and its offset line both store the number.
        line.pair = NextLinePairNumber(*m_connection, line.source, line.prefix, line.number);
        // Posting comes before the row is appended, so a refusal raised in the callback leaves no
        // open row behind.
        post(line, PostingSign::Add);
        data::Table& lines = table(kLines);
        lines.append();
        try {
            WriteStockLine(lines, line);
            lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
        const StockLine offset = WriteOffsetLine(line, item.name, offsetAccount, context);
        // The offset swaps the sides, so both totals grow alike: a debit of 100 adds 100 to debit
        // and 100 to credit.
        AddToVoucherTotals(headers, line.debit + offset.debit, line.credit + offset.credit, context);
    });
    // Each price-list row is its own unit, once the line stands: a row that
    // cannot be written is told and skipped, and takes nothing else back.
    if (!priceLists)
        return {};
    return UpdateItemPriceLists(line.item, line.account, item.globalCost, context);
}

RuleMessages StockDocument::DeleteLine(data::Table& headers, const StockLine& line, const StockLineRules& rules,
                                       const PostingContext& context)
{
    return DeleteLine(
        headers, line, [&](const StockLine& l, PostingSign sign) { PostLine(l, rules, sign, context); },
        rules.priceLists, context);
}

// Finds the item line by document and pair, reverses it as stored, then removes its partner and
// corrects the header totals.
RuleMessages StockDocument::DeleteLine(data::Table& headers, const StockLine& line, const LinePosting& unpost,
                                       bool priceLists, const PostingContext& context)
{
    const StockItem item = DocumentItem(line);
    bool deleted = false;
    StockLine stored;
    RuleMessages told;
    runUnit(m_connection, [&] {
        // Reset inside the block, so a run of it starts fresh whatever an earlier one left.
        deleted = false;
        told.clear();
        data::Table& lines = table(kLines);
        lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                       "NRRGMVK = :pair AND CDGOINT <> ''"),
                        {{QStringLiteral("source"), line.source},
                         {QStringLiteral("prefix"), line.prefix},
                         {QStringLiteral("number"), line.number},
                         {QStringLiteral("pair"), double(line.pair)}});
        lines.setFiltered(true);
        {
            // The inner scope lifts this filter before DeleteOffsetLine puts its own on the same
            // table.
            const Unfilter unfilter{lines};
            lines.first();
            // With no such row the unit ends without changes; deleted stays false, so totals and
            // price lists are left alone.
            if (lines.eof())
                return;
            // The stored row says what the line posted, so the reversal takes
            // back the same columns.
            stored = ReadStockLine(lines);
            unpost(stored, PostingSign::Remove);
            stampDeleted(lines, context);
            lines.deleteRecord();
        }
        double debit = -stored.debit;
        double credit = -stored.credit;
        if (DeleteOffsetLine(stored, context)) {
            // The offset held the sides swapped, so its debit is this line's credit. A line with
            // debit 100 takes 100 off both totals.
            debit -= stored.credit;
            credit -= stored.debit;
        } else {
            // A missing partner does not stop the deletion: the item line goes, its own amounts
            // leave the totals, and the user is told.
            told << RuleWarning(kOffsetNotFoundMessage);
        }
        AddToVoucherTotals(headers, debit, credit, context);
        deleted = true;
    });
    // Runs after the unit, when the stock figures no longer include the line, and uses the account
    // the row was stored with.
    if (deleted && priceLists)
        told << UpdateItemPriceLists(stored.item, stored.account, item.globalCost, context);
    return told;
}

QList<StockLine> StockDocument::DeleteAllLines(data::Table& headers, const StockLineRules& rules,
                                               const PostingContext& context)
{
    return DeleteAllLines(
        headers, [&](const StockLine& l, PostingSign sign) { PostLine(l, rules, sign, context); }, context);
}

// Takes back the document named by the current header row, item and offset lines alike. Header
// totals are not adjusted, and price lists are left to the caller, who gets the deleted item lines
// for that.
QList<StockLine> StockDocument::DeleteAllLines(data::Table& headers, const LinePosting& unpost,
                                               const PostingContext& context)
{
    QList<StockLine> priced;
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    runUnit(m_connection, [&] {
        data::Table& lines = table(kLines);
        lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"),
                        {{QStringLiteral("source"), source},
                         {QStringLiteral("prefix"), prefix},
                         {QStringLiteral("number"), number}});
        lines.setFiltered(true);
        const Unfilter unfilter{lines};
        priced.clear();
        // Each pass returns to the first row, since the one just handled has been deleted. The
        // loop ends when the filter shows none.
        for (lines.first(); !lines.eof(); lines.first()) {
            const StockLine stored = ReadStockLine(lines);
            unpost(stored, PostingSign::Remove);
            stampDeleted(lines, context);
            lines.deleteRecord();
            if (stored.isItemLine())
                priced << stored;
        }
    });
    return priced;
}

// Takes the item lines that DeleteAllLines answers. An item on several lines is recomputed for
// each of them, and the messages are gathered into one list.
RuleMessages StockDocument::UpdatePriceListsOf(const QList<StockLine>& lines, const PostingContext& context)
{
    RuleMessages failed;
    for (const StockLine& l : lines)
        failed << UpdateItemPriceLists(l.item, l.account, FindItem(l.item).globalCost, context);
    return failed;
}

} // namespace zav
