#include "inventory/rules/StockAdjustment.h"

#include "frame/core/SilentAbort.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <cmath>

namespace zav {

namespace {

const QString kAdjustAccountKey = QStringLiteral("CDGOCTA;CDGOINV");
const QString kAdjustWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");

bool adjustZero(double x)
{
    return std::abs(x) < 1e-9;
}

struct AdjustOps
{
    StockOperations ops;
    AdjustOps(const QString& key1, const QString& key2)
    {
        add(key1, QLatin1Char('+'), 0, false, false);
        add(key2, QLatin1Char('+'), 0, false, false);
    }
    void add(const QString& field, QChar op, const QVariant& value, bool later, bool suffix)
    {
        ops.add(field, op, value, later, suffix);
    }
};

QChar adjustSign(PostingSign sign, bool opposite)
{
    return ((sign == PostingSign::Add) != opposite) ? QLatin1Char('+') : QLatin1Char('-');
}

} // namespace

QString ValidateAdjustmentBalance(double q, double v, const AdjustmentStock& stock)
{
    if (adjustZero(q) && adjustZero(v))
        return kAdjustmentZeroMessage;
    if (stock.found) {
        const double units = stock.units + q;
        if (!adjustZero(units) && adjustZero(v + stock.value))
            return kAdjustmentNoValueMessage;
        if (units < 0 && v + stock.rowValue > 0)
            return kAdjustmentOppositeSignsMessage;
        if (units <= 0 || adjustZero(units))
            return {};
        if (v + stock.value < 0)
            return kAdjustmentOppositeSignsMessage;
        return {};
    }
    if (adjustZero(q))
        return kAdjustmentNoUnitsMessage;
    if (adjustZero(v))
        return kAdjustmentNoValueMessage;
    if ((q < 0) != (v < 0))
        return kAdjustmentOppositeSignsMessage;
    return {};
}

AdjustmentKind AdjustmentKindOf(const StockLine& stored)
{
    return {stored.quantityOut > 0, stored.credit > 0};
}

StockLine StoredAdjustmentLine(const StockLine& typed)
{
    StockLine l = typed;
    const double q = typed.quantityIn;
    const double v = typed.debit;
    l.quantityIn = q > 0 ? q : 0;
    l.quantityOut = q < 0 ? -q : 0;
    l.debit = v > 0 ? v : 0;
    l.credit = v < 0 ? -v : 0;
    if (l.isItemLine() && q < 0) {
        l.giving = typed.receiving;
        l.receiving.clear();
    }
    return l;
}

StockAdjustment::StockAdjustment(StockDocument& document) : m_document(document) {}

data::Table& StockAdjustment::stockRows() const
{
    if (!m_stockRows) {
        m_stockRows = std::make_unique<data::Table>(m_document.connection());
        m_stockRows->setTableName(m_document.stockTables().byWarehouse);
        m_stockRows->open();
    }
    return *m_stockRows;
}

double StockAdjustment::sumOf(const QString& sql, const QString& item) const
{
    data::Query query(m_document.connection());
    query.setSql(sql);
    query.setParams({{QStringLiteral("par0"), item.trimmed()}});
    query.open();
    const double sum = query.isEmpty() || query.field(0)->isNull() ? 0.0 : query.field(0)->asFloat();
    query.close();
    return sum;
}

double StockAdjustment::TotalUnits(const QString& item, const PostingContext& context) const
{
    const auto schema = m_document.connection()->store()->schema(m_document.stockTables().byWarehouse);
    // The column comes from the month and must be one the table has; the
    // item travels as a bound value.
    return sumOf(QStringLiteral("select sum( ") + schema->column(ClosingUnitsColumn(context.month)) +
                     QStringLiteral(" ) from ") + schema->view + QStringLiteral(" where cdgoinv = :par0"),
                 item);
}

double StockAdjustment::TotalValue(const QString& item, const PostingContext& context) const
{
    const auto store = m_document.connection()->store();
    const auto schema = store->schema(QStringLiteral("TBLINVHI"));
    const auto groups = store->schema(QStringLiteral("TBLPARIN"));
    return sumOf(QStringLiteral("select sum( ") + schema->column(ClosingValueColumn(context.month)) +
                     QStringLiteral(" ) from ") + schema->view +
                     QStringLiteral(" where cdgoinv = :par0 AND CDGOCTA IN (SELECT ") +
                     groups->column(m_document.stockTables().groupAccount) + QStringLiteral(" FROM ") + groups->view +
                     QStringLiteral(")"),
                 item);
}

double StockAdjustment::ProposeGlobalValue(const QString& item, double quantity, const PostingContext& context) const
{
    const double units = TotalUnits(item, context);
    const double value = TotalValue(item, context);
    if (std::abs(std::abs(quantity) - units) < 1e-9)
        return quantity < 0 ? -value : value;
    double cost = 0;
    if (!adjustZero(units)) {
        cost = value / units;
    } else {
        const StockItem found = m_document.FindItem(item);
        cost = m_document.AccountStock(found.globalAccount, item, context).cost;
    }
    return quantity * cost;
}

AdjustmentStock StockAdjustment::StockOf(const QString& item, const QString& warehouse,
                                         const PostingContext& context) const
{
    AdjustmentStock stock;
    const StockDocument::StockRow row = m_document.WarehouseStock(item, warehouse, context);
    if (!row.found)
        return stock;
    stock.found = true;
    stock.units = row.units;
    stock.rowValue = row.value;
    stock.value = row.value;
    if (m_document.FindItem(item).globalCost)
        stock.value = GlobalPaneCost(item, row.units, context).value;
    return stock;
}

StockAdjustment::PaneCost StockAdjustment::GlobalPaneCost(const QString& item, double rowUnits,
                                                          const PostingContext& context) const
{
    const auto store = m_document.connection()->store();
    const auto schema = store->schema(QStringLiteral("TBLINVHI"));
    const auto groups = store->schema(QStringLiteral("TBLPARIN"));
    // Column names come from the month and must be ones the table has; the
    // item travels as a bound value.
    auto read = [&](const QString& sql, int columns) {
        data::Query query(m_document.connection());
        query.setSql(sql);
        query.setParams({{QStringLiteral("par0"), item.trimmed()}});
        query.open();
        QList<double> values;
        for (int i = 0; i < columns; ++i)
            values << (query.isEmpty() || query.field(i)->isNull() ? 0.0 : query.field(i)->asFloat());
        query.close();
        return values;
    };
    const QList<double> sums =
        read(QStringLiteral("select sum(") + schema->column(ClosingValueColumn(context.month)) +
                 QStringLiteral("), sum(") + schema->column(QStringLiteral("VUCS") + CostMonth(context.month)) +
                 QStringLiteral(") from ") + schema->view +
                 QStringLiteral(" where cdgoinv = :par0 AND CDGOCTA IN (SELECT ") +
                     groups->column(m_document.stockTables().groupAccount) + QStringLiteral(" FROM ") + groups->view +
                 QStringLiteral(")"),
             2);
    const double value = sums[0];
    const double summedCost = sums[1];
    const double units = TotalUnits(item, context);
    PaneCost pane;
    if (!adjustZero(units + value)) {
        if (!adjustZero(units)) {
            pane.cost = value / units;
            pane.value = rowUnits * pane.cost;
        } else {
            pane.cost = summedCost;
            pane.value = summedCost;
        }
        return pane;
    }
    const int next = context.month.toInt() + 1;
    const QString costColumn =
        next > 12 ? QStringLiteral("CLOSE") : QStringLiteral("VUCS%1").arg(next, 2, 10, QLatin1Char('0'));
    pane.cost = read(QStringLiteral("select ") + schema->column(costColumn) + QStringLiteral(" from ") + schema->view +
                         QStringLiteral(" where cdgoinv = :par0 order by CDGOCTA, CDGOINV"),
                     1)[0];
    pane.value = rowUnits * pane.cost;
    return pane;
}

QString StockAdjustment::CheckLeaving(const QString& item, const QString& warehouse, double quantity, double value,
                                      const PostingContext& context, bool lock) const
{
    if (quantity >= 0 && value >= 0)
        return {};
    data::Table& rows = stockRows();
    if (!rows.locate(kAdjustWarehouseKey, QVariantList{item.trimmed(), warehouse.trimmed()}))
        return kAdjustmentNoStockMessage;
    if (lock)
        rows.edit();
    const double onHand = rows.fieldByName(ClosingUnitsColumn(context.month))->asFloat();
    if (lock)
        rows.cancel();
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (!adjustZero(quantity) && onHand + epsilon < -quantity)
        return kAdjustmentAboveStockMessage;
    return {};
}

void StockAdjustment::PostAdjustmentStock(const StockLine& stored, PostingSign sign, const PostingContext& context)
{
    const AdjustmentKind kind = AdjustmentKindOf(stored);
    const StockItem item = m_document.FindItem(stored.item);
    const QString warehouse = stored.warehouse();
    const double q = kind.quantityLeaves ? stored.quantityOut : stored.quantityIn;
    const double v = kind.valueCredited ? stored.credit : stored.debit;
    // An entering line writes the average it leaves behind; a leaving one
    // keeps the cost the stock already had.
    double cost = 0;
    if (kind.quantityLeaves) {
        cost = std::abs(item.globalCost ? m_document.AccountStock(stored.account, stored.item, context).cost
                                        : m_document.WarehouseStock(stored.item, warehouse, context).cost);
    } else {
        cost = m_document.AverageUnitCost(stored, item.globalCost, warehouse, sign == PostingSign::Add, context);
    }
    const QChar s = adjustSign(sign, false);
    const QChar units = adjustSign(sign, kind.quantityLeaves);
    const QChar values = adjustSign(sign, kind.valueCredited);
    auto post = [&](const QString& tableName, const QString& keyFields, const QVariantList& key,
                    const QString& costColumn) {
        AdjustOps ops(keyFields.section(QLatin1Char(';'), 0, 0), keyFields.section(QLatin1Char(';'), 1, 1));
        ops.add(QStringLiteral("SANU"), units, q, true, true);
        ops.add(kind.quantityLeaves ? QStringLiteral("MCRU") : QStringLiteral("MDBU"), s, q, false, true);
        ops.add(QStringLiteral("SANV"), values, v, true, true);
        ops.add(kind.valueCredited ? QStringLiteral("MCRV") : QStringLiteral("MDBV"), s, v, false, true);
        ops.add(costColumn, QLatin1Char('R'), cost, false, true);
        ops.add(QStringLiteral("SALDOU"), units, q, false, false);
        ops.add(QStringLiteral("SALDOV"), values, v, false, false);
        if (kind.quantityLeaves && kind.valueCredited) {
            ops.add(QStringLiteral("CLOSE"), QLatin1Char('R'), cost, false, false);
            ops.add(QStringLiteral("CLOSEU"), units, q, false, false);
        }
        data::Table table(m_document.connection());
        table.setTableName(tableName);
        table.open();
        PostInventoryHistory(table, keyFields, key, 2, ops.ops, sign == PostingSign::Add, context);
        if (!context.inClosingPeriod())
            RecomputeAverageCost(table, keyFields, context.month, costColumn, key, 2, context);
    };
    post(QStringLiteral("TBLINVHI"), kAdjustAccountKey, {stored.account.trimmed(), stored.item.trimmed()},
         QStringLiteral("VUCS"));
    post(m_document.stockTables().byWarehouse, kAdjustWarehouseKey, {stored.item.trimmed(), warehouse.trimmed()},
         QStringLiteral("VUCOSTO"));
}

StockLine StockAdjustment::SaveLine(data::Table& headers, const StockLine& typed, const QString& offsetAccount,
                                    const PostingContext& context)
{
    const StockItem item = m_document.FindItem(typed.item);
    auto refuse = [](const QString& message) {
        Dialogs::error(message);
        throw SilentAbort();
    };
    const QString warehouse = typed.receiving.trimmed();
    StockLine stored;
    data::UnitOfWork::run(*m_document.connection()->store(), [&] {
        stored = StoredAdjustmentLine(typed);
        if (stored.account.isEmpty())
            stored.account = item.globalCost ? item.globalAccount : m_document.WarehouseAccount(warehouse);
        if (typed.isItemLine()) {
            const QString refusal =
                ValidateAdjustmentBalance(typed.quantityIn, typed.debit, StockOf(typed.item, warehouse, context));
            if (!refusal.isEmpty())
                refuse(refusal);
        }
        const QString leaving = CheckLeaving(typed.item, warehouse, typed.quantityIn, typed.debit, context, true);
        if (!leaving.isEmpty())
            refuse(leaving);
        stored.pair = NextLinePairNumber(*m_document.connection(), stored.source, stored.prefix, stored.number);
        m_document.PostLedger(stored, PostingSign::Add, context);
        PostAdjustmentStock(stored, PostingSign::Add, context);
        data::Table lines(m_document.connection());
        lines.setTableName(QStringLiteral("TBLKONTR"));
        lines.open();
        lines.append();
        try {
            WriteStockLine(lines, stored);
            lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
        const StockLine offset = m_document.WriteOffsetLine(stored, item.name, offsetAccount, context);
        AddToVoucherTotals(headers, stored.debit + offset.debit, stored.credit + offset.credit, context);
    });
    m_document.UpdateItemPriceLists(stored.item, stored.account, item.globalCost, context);
    return stored;
}

void StockAdjustment::DeleteLine(data::Table& headers, const StockLine& line, const PostingContext& context)
{
    const StockItem item = m_document.FindItem(line.item);
    bool deleted = false;
    StockLine stored;
    data::UnitOfWork::run(*m_document.connection()->store(), [&] {
        deleted = false;
        data::Table lines(m_document.connection());
        lines.setTableName(QStringLiteral("TBLKONTR"));
        lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                       "NRRGMVK = :pair AND CDGOINT <> ''"),
                        {{QStringLiteral("source"), line.source},
                         {QStringLiteral("prefix"), line.prefix},
                         {QStringLiteral("number"), line.number},
                         {QStringLiteral("pair"), double(line.pair)}});
        lines.setFiltered(true);
        lines.open();
        lines.first();
        if (lines.eof())
            return;
        // The kind comes from the stored row, so the reversal takes the
        // same columns the line posted.
        stored = ReadStockLine(lines);
        m_document.PostLedger(stored, PostingSign::Remove, context);
        PostAdjustmentStock(stored, PostingSign::Remove, context);
        lines.edit();
        lines.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
        lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines.post();
        lines.deleteRecord();
        double debit = -stored.debit;
        double credit = -stored.credit;
        if (m_document.DeleteOffsetLine(stored, context)) {
            debit -= stored.credit;
            credit -= stored.debit;
        } else {
            Dialogs::warning(kOffsetNotFoundMessage);
        }
        AddToVoucherTotals(headers, debit, credit, context);
        deleted = true;
    });
    if (deleted)
        m_document.UpdateItemPriceLists(stored.item, stored.account, item.globalCost, context);
}

QList<StockLine> StockAdjustment::DeleteAllLines(data::Table& headers, const PostingContext& context)
{
    QList<StockLine> items;
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    data::UnitOfWork::run(*m_document.connection()->store(), [&] {
        items.clear();
        data::Table lines(m_document.connection());
        lines.setTableName(QStringLiteral("TBLKONTR"));
        lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"),
                        {{QStringLiteral("source"), source},
                         {QStringLiteral("prefix"), prefix},
                         {QStringLiteral("number"), number}});
        lines.setFiltered(true);
        lines.open();
        for (lines.first(); !lines.eof(); lines.first()) {
            const StockLine stored = ReadStockLine(lines);
            m_document.PostLedger(stored, PostingSign::Remove, context);
            if (stored.isItemLine()) {
                PostAdjustmentStock(stored, PostingSign::Remove, context);
                items << stored;
            }
            lines.edit();
            lines.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
            lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
            lines.post();
            lines.deleteRecord();
        }
    });
    return items;
}

} // namespace zav
