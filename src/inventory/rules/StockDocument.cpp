#include "inventory/rules/StockDocument.h"

#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <cmath>

namespace zav {

namespace {

const QString kLines = QStringLiteral("TBLKONTR");
const QString kByAccount = QStringLiteral("TBLINVHI");
const QString kAccountKey = QStringLiteral("CDGOCTA;CDGOINV");
const QString kWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");
constexpr int kDescriptionWidth = 32;

QString twoDigits(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString text(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

double number(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

double columnValue(const data::Table& t, const QString& name)
{
    const data::Field* f = t.findField(name);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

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
    explicit Ops(const QString& key1, const QString& key2)
    {
        add(key1, QLatin1Char('+'), 0, false, false);
        add(key2, QLatin1Char('+'), 0, false, false);
    }
    void add(const QString& field, QChar op, const QVariant& value, bool later, bool suffix)
    {
        m_ops.fieldNames << field;
        m_ops.ops += op;
        m_ops.values << value;
        m_ops.laterMonths << later;
        m_ops.monthSuffix << suffix;
    }
    const StockOperations& ops() const { return m_ops; }

private:
    StockOperations m_ops;
};

QChar signChar(PostingSign sign, bool opposite = false)
{
    const bool add = (sign == PostingSign::Add) != opposite;
    return add ? QLatin1Char('+') : QLatin1Char('-');
}

// The whole of one unit, rolled back as one; the caller's unit when there is
// one.
void runUnit(data::Connection* connection, const std::function<void()>& block)
{
    data::UnitOfWork::run(*connection->store(), block);
}

} // namespace

StockTables ReceivedConsignmentTables()
{
    return {QStringLiteral("TBLINVRC"), QStringLiteral("TBLINLPC"), QStringLiteral("CTAINRC"),
            QStringLiteral("CTAINRC")};
}

QString ClosingUnitsColumn(const QString& month)
{
    const int m = month.toInt();
    return m >= 12 ? QStringLiteral("SALDOU") : QStringLiteral("SANU") + twoDigits(m + 1);
}

QString ClosingValueColumn(const QString& month)
{
    const int m = month.toInt();
    return m >= 12 ? QStringLiteral("SALDOV") : QStringLiteral("SANV") + twoDigits(m + 1);
}

QString CostMonth(const QString& month)
{
    return twoDigits(std::min(12, std::max(1, month.toInt())));
}

StockLine ReadStockLine(const data::Dataset& d)
{
    StockLine l;
    l.source = text(d, "FNTEMVK");
    l.prefix = text(d, "PREFMVK");
    l.number = text(d, "CBTEMVK");
    if (const data::Field* f = d.findField(QStringLiteral("FECHMVK")); f && !f->isNull())
        l.date = f->asDate();
    l.account = text(d, "CDGOCTA").trimmed();
    l.item = text(d, "CDGOINT").trimmed();
    l.description = text(d, "DESCMVK");
    l.debit = number(d, "VRDBMVK");
    l.credit = number(d, "VRCRMVK");
    l.receiving = text(d, "BODEMVI").trimmed();
    l.giving = text(d, "BODDMVI").trimmed();
    l.quantityIn = number(d, "CANEMVI");
    l.quantityOut = number(d, "CANSMVI");
    l.thirdParty = text(d, "NITBMVK").trimmed();
    l.thirdPartyName = text(d, "BENEMVK");
    l.analysis = text(d, "CDGOANA").trimmed();
    l.costCentre = text(d, "CDGOCCTO").trimmed();
    l.timeKey = text(d, "HORGMVK");
    l.origin = text(d, "ORITMVK");
    l.user = text(d, "USERMVK");
    l.pair = qRound(number(d, "NRRGMVK"));
    return l;
}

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

StockDocument::StockDocument(data::Connection* connection)
    : m_connection(connection), m_ledger(std::make_unique<VoucherPosting>(connection))
{
}

StockDocument::~StockDocument() = default;

void StockDocument::setStockTables(const StockTables& tables)
{
    m_stock = tables;
}

data::Table& StockDocument::table(const QString& name) const
{
    for (auto& [n, t] : m_tables)
        if (n == name)
            return *t;
    auto t = std::make_unique<data::Table>(m_connection);
    t->setTableName(name);
    t->open();
    m_tables.emplace_back(name, std::move(t));
    return *m_tables.back().second;
}

StockItem StockDocument::FindItem(const QString& codeOrScan) const
{
    StockItem item;
    const QString code = codeOrScan.trimmed();
    if (code.isEmpty())
        return item;
    data::Table& items = table(QStringLiteral("TBLINVCB"));
    if (!items.locate(QStringLiteral("CDGOINV"), code) && !items.locate(QStringLiteral("PLUPMIN"), code))
        return item;
    item.found = true;
    item.code = items.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    item.kind = items.fieldByName(QStringLiteral("TIPOMIN"))->asString().trimmed();
    item.name = items.fieldByName(QStringLiteral("DESCMIN"))->asString().trimmed();
    item.globalCost = items.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
    const QString group = items.fieldByName(QStringLiteral("CDGOPAR"))->asString().trimmed();
    data::Table& groups = table(QStringLiteral("TBLPARIN"));
    if (!group.isEmpty() && groups.locate(QStringLiteral("CDGOPAR"), group))
        item.globalAccount = groups.fieldByName(m_stock.groupAccount)->asString().trimmed();
    return item;
}

QString StockDocument::WarehouseAccount(const QString& warehouse) const
{
    data::Table& warehouses = table(QStringLiteral("TBLPARWH"));
    if (!warehouses.locate(QStringLiteral("CDGOWHS"), warehouse.trimmed()))
        return {};
    return warehouses.fieldByName(m_stock.warehouseAccount)->asString().trimmed();
}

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
        if (!row.found) {
            dividend = value;
            divisor = units;
        } else {
            dividend = row.units * row.cost + sign * value;
            divisor = row.units + sign * units;
        }
    }
    if (std::abs(divisor) < 1e-9)
        return 0.0;
    return dividend / divisor;
}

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
    if (lock)
        rows.cancel();
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (units > onHand + epsilon)
        return kAboveStockMessage;
    return {};
}

void StockDocument::PostLedger(const StockLine& line, PostingSign sign, const PostingContext& context,
                               bool accountHistory)
{
    m_ledger->PostLineHistories(ledgerLine(line), sign, false, context, accountHistory);
}

void StockDocument::PostStock(const StockLine& line, StockMove move, PostingSign sign, double unitCost,
                              const PostingContext& context, std::optional<double> soldValue)
{
    const bool insert = sign == PostingSign::Add;
    const QString warehouse = move == StockMove::Exit ? line.giving : line.warehouse();
    auto post = [&](const QString& tableName, const QString& keyFields, const QVariantList& key,
                    const QString& costColumn) {
        Ops ops(keyFields.section(QLatin1Char(';'), 0, 0), keyFields.section(QLatin1Char(';'), 1, 1));
        if (move == StockMove::Entry) {
            const double q = line.quantityIn;
            const double v = std::abs(line.value());
            const QChar s = signChar(sign);
            ops.add(QStringLiteral("SANU"), s, q, true, true);
            ops.add(QStringLiteral("MDBU"), s, q, false, true);
            ops.add(QStringLiteral("SANV"), s, v, true, true);
            ops.add(QStringLiteral("MDBV"), s, v, false, true);
            ops.add(costColumn, QLatin1Char('R'), unitCost, false, true);
            ops.add(QStringLiteral("SALDOU"), s, q, false, false);
            ops.add(QStringLiteral("SALDOV"), s, v, false, false);
        } else {
            const double q = line.quantityOut;
            const double v = std::abs(line.value());
            const QChar s = signChar(sign);
            const QChar o = signChar(sign, true);
            ops.add(QStringLiteral("SANU"), o, q, true, true);
            ops.add(QStringLiteral("MCRU"), s, q, false, true);
            ops.add(QStringLiteral("SANV"), o, v, true, true);
            ops.add(QStringLiteral("MCRV"), s, v, false, true);
            ops.add(QStringLiteral("SALDOU"), o, q, false, false);
            ops.add(QStringLiteral("SALDOV"), o, v, false, false);
            if (soldValue) {
                ops.add(QStringLiteral("UNDVEN"), s, q, false, true);
                ops.add(QStringLiteral("VLRVEN"), s, *soldValue, false, true);
                ops.add(QStringLiteral("UNDVEN"), s, q, false, false);
                ops.add(QStringLiteral("VLRVEN"), s, *soldValue, false, false);
            }
        }
        PostInventoryHistory(table(tableName), keyFields, key, 2, ops.ops(), insert, context);
    };
    const QVariantList accountKey{line.account.trimmed(), line.item.trimmed()};
    const QVariantList warehouseKey{line.item.trimmed(), warehouse.trimmed()};
    post(kByAccount, kAccountKey, accountKey, QStringLiteral("VUCS"));
    post(m_stock.byWarehouse, kWarehouseKey, warehouseKey, QStringLiteral("VUCOSTO"));
    if (move == StockMove::Entry && !context.inClosingPeriod()) {
        RecomputeAverageCost(table(kByAccount), kAccountKey, context.month, QStringLiteral("VUCS"), accountKey, 2,
                             context);
        RecomputeAverageCost(table(m_stock.byWarehouse), kWarehouseKey, context.month, QStringLiteral("VUCOSTO"),
                             warehouseKey, 2, context);
    }
}

void StockDocument::PostLine(const StockLine& line, const StockLineRules& rules, PostingSign sign,
                             const PostingContext& context)
{
    if (!line.isItemLine()) {
        PostLedger(line, sign, context);
        return;
    }
    if (rules.checkIssue && sign == PostingSign::Add) {
        const QString refusal = CheckIssue(line.item, line.giving, line.quantityOut, context, true);
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            throw SilentAbort();
        }
    }
    double cost = 0;
    if (rules.averageCost) {
        const StockItem item = FindItem(line.item);
        cost = AverageUnitCost(line, item.globalCost, line.warehouse(), sign == PostingSign::Add, context);
    }
    PostLedger(line, sign, context);
    PostStock(line, rules.move, sign, cost, context);
}

StockLine StockDocument::WriteOffsetLine(const StockLine& itemLine, const QString& itemName,
                                         const QString& offsetAccount, const PostingContext& context)
{
    StockLine offset;
    offset.source = itemLine.source;
    offset.prefix = itemLine.prefix;
    offset.number = itemLine.number;
    offset.date = itemLine.date;
    offset.account = offsetAccount.trimmed();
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
    const LineAccount demands = m_ledger->ReadAccount(offset.account);
    if (!demands.takesThirdParty) {
        offset.thirdParty.clear();
        offset.thirdPartyName.clear();
    }
    if (!demands.takesAnalysis)
        offset.analysis.clear();
    if (!demands.takesCostCentre)
        offset.costCentre.clear();
    try {
        data::UnitOfWork::run(*m_connection->store(), [&] {
            data::Table& lines = table(kLines);
            PostLedger(offset, PostingSign::Add, context);
            lines.append();
            try {
                WriteStockLine(lines, offset);
                lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
                lines.post();
            } catch (...) {
                lines.cancel();
                throw;
            }
        });
    } catch (const data::LockError&) {
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const SilentAbort&) {
        throw;
    } catch (const data::DataError& e) {
        Dialogs::error(kOffsetInsertFailure + QLatin1Char('\r') + e.message());
        throw SilentAbort();
    }
    return offset;
}

void StockDocument::stampDeleted(data::Table& lines, const PostingContext& context)
{
    lines.edit();
    lines.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
    lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
    lines.post();
}

bool StockDocument::DeleteOffsetLine(const StockLine& itemLine, const PostingContext& context)
{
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
    struct Unfilter
    {
        data::Table& t;
        ~Unfilter()
        {
            t.setFiltered(false);
            t.setFilter(QString());
        }
    } unfilter{lines};
    lines.first();
    if (lines.eof())
        return false;
    const StockLine offset = ReadStockLine(lines);
    PostLedger(offset, PostingSign::Remove, context);
    stampDeleted(lines, context);
    lines.deleteRecord();
    return true;
}

int StockDocument::UpdateItemPriceLists(const QString& item, const QString& account, bool globalCost,
                                        const PostingContext& context)
{
    if (context.inClosingPeriod())
        return 0;
    data::Table& lists = table(m_stock.priceLists);
    lists.setFilter(QStringLiteral("CDGOINV = :item"), {{QStringLiteral("item"), item.trimmed()}});
    lists.setFiltered(true);
    QList<qint64> rows;
    for (lists.first(); !lists.eof(); lists.next())
        rows << lists.bookmark();
    const QString mm = CostMonth(context.month);
    const int month = mm.toInt();
    data::Query work(m_connection);
    int failed = 0;
    for (qint64 bookmark : rows) {
        try {
            runUnit(m_connection, [&] {
                if (!lists.gotoBookmark(bookmark))
                    return;
                QString base = lists.fieldByName(QStringLiteral("BASE"))->asString().trimmed();
                if (base.isEmpty())
                    base = QStringLiteral("1");
                if (base != QLatin1String("1") && base != QLatin1String("2"))
                    return;
                const bool average = base == QLatin1String("1");
                const QString warehouse = lists.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed();
                const QString list = lists.fieldByName(QStringLiteral("LISTA"))->asString().trimmed();
                const double cost =
                    ReadMonthCost(work, month, globalCost, average ? QStringLiteral("VUCS") : QStringLiteral("VUCL"),
                                  average ? QStringLiteral("VUCOSTO") : QStringLiteral("VUCALC"), account, warehouse,
                                  item.trimmed(), m_stock.byWarehouse);
                double margin = 0;
                double sale = 0;
                EditRow(lists, context, kPriceListFailure, true, [&] {
                    margin = columnValue(lists, QStringLiteral("MARGEN") + mm);
                    sale = ListPriceFromCost(cost, margin);
                    lists.fieldByName(QStringLiteral("VLRVTA") + mm)->setAsFloat(sale);
                });
                RecomputeListPrices(lists, work, context, sale, margin, globalCost, base, list, warehouse,
                                    item.trimmed(), account, m_stock.byWarehouse);
            });
        } catch (const SilentAbort&) {
            ++failed; // told by the edit
        } catch (const data::LockError&) {
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError& e) {
            Dialogs::error(kPriceListFailure + QLatin1Char('\r') + e.message());
            ++failed;
        }
    }
    lists.setFiltered(false);
    lists.setFilter(QString());
    return failed;
}

// ---------------------------------------------------------------------------
// Whole units

void StockDocument::SaveLine(data::Table& headers, StockLine& line, const StockLineRules& rules,
                             const QString& offsetAccount, const PostingContext& context)
{
    const StockItem item = FindItem(line.item);
    runUnit(m_connection, [&] {
        line.pair = NextLinePairNumber(*m_connection, line.source, line.prefix, line.number);
        PostLine(line, rules, PostingSign::Add, context);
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
        AddToVoucherTotals(headers, line.debit + offset.debit, line.credit + offset.credit, context);
    });
    // Each price-list row is its own unit, once the line stands: a row that
    // cannot be written is told and skipped, and takes nothing else back.
    if (rules.priceLists)
        UpdateItemPriceLists(line.item, line.account, item.globalCost, context);
}

void StockDocument::DeleteLine(data::Table& headers, const StockLine& line, const StockLineRules& rules,
                               const PostingContext& context)
{
    const StockItem item = FindItem(line.item);
    bool deleted = false;
    StockLine stored;
    runUnit(m_connection, [&] {
        deleted = false;
        data::Table& lines = table(kLines);
        lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                       "NRRGMVK = :pair AND CDGOINT <> ''"),
                        {{QStringLiteral("source"), line.source},
                         {QStringLiteral("prefix"), line.prefix},
                         {QStringLiteral("number"), line.number},
                         {QStringLiteral("pair"), double(line.pair)}});
        lines.setFiltered(true);
        lines.first();
        const bool found = !lines.eof();
        if (found) {
            stored = ReadStockLine(lines);
            PostLine(stored, rules, PostingSign::Remove, context);
            stampDeleted(lines, context);
            lines.deleteRecord();
        }
        lines.setFiltered(false);
        lines.setFilter(QString());
        if (!found)
            return;
        double debit = -stored.debit;
        double credit = -stored.credit;
        if (DeleteOffsetLine(stored, context)) {
            debit -= stored.credit;
            credit -= stored.debit;
        } else {
            Dialogs::warning(kOffsetNotFoundMessage);
        }
        AddToVoucherTotals(headers, debit, credit, context);
        deleted = true;
    });
    if (deleted && rules.priceLists)
        UpdateItemPriceLists(stored.item, stored.account, item.globalCost, context);
}

QList<StockLine> StockDocument::DeleteAllLines(data::Table& headers, const StockLineRules& rules,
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
        priced.clear();
        for (lines.first(); !lines.eof(); lines.first()) {
            const StockLine stored = ReadStockLine(lines);
            PostLine(stored, rules, PostingSign::Remove, context);
            stampDeleted(lines, context);
            lines.deleteRecord();
            if (stored.isItemLine())
                priced << stored;
        }
        lines.setFiltered(false);
        lines.setFilter(QString());
    });
    return priced;
}

void StockDocument::UpdatePriceListsOf(const QList<StockLine>& lines, const PostingContext& context)
{
    for (const StockLine& l : lines)
        UpdateItemPriceLists(l.item, l.account, FindItem(l.item).globalCost, context);
}

} // namespace zav
