/*
 * Keeps the opening stock of each item in step across the warehouse row (TBLINVHB), the account's
 * row for the item (TBLINVHI), the item's average cost (TBLINVCB) and its price lists (TBLINVLP).
 * A change starts from a snapshot of the row as it was. The prepare step checks the new opening,
 * carries the difference through the later months and hands back the deltas. The caller then posts
 * the row and writes the same deltas to the account's row in one unit of work, followed by the
 * average cost when the item is costed company-wide. Price lists come last, since they read the
 * costs those steps leave behind.
 */
#include "ledger/rules/OpeningStock.h"

#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <cmath>
#include <memory>

namespace zav::OpeningStock {

namespace {

// Slack for comparing sums of doubles, so that a total equal to the account's opening is not
// refused for a residue in the last binary digits.
constexpr double kTolerance = 0.00001;

// The month as the column names carry it: 3 gives "03", so SANU + mm(3) is SANU03.
QString mm(int month)
{
    return PadText(2, QLatin1Char('R'), QLatin1Char('0'), QString::number(month));
}

// Refuses with the failure, ending the unit of work; what another process
// holds (or a busy database) goes as it is to the unit's runner, which
// tries again.
[[noreturn]] void failWith(const QString& text, const std::exception& error)
{
    Refuse(text + QLatin1Char('\r') + data::ErrorText(error));
}

// A null column counts as 0, so rows just appended and months never written can enter the sums
// like the others.
double valueOf(const data::Dataset& row, const QString& column)
{
    const data::Field* f = row.fieldByName(column);
    return f->isNull() ? 0.0 : f->asFloat();
}

// The index decides which key values findKey expects and in what order: item then warehouse on
// TBLINVHB, account then item on TBLINVHI. The caller owns the table.
std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& name, const QString& index)
{
    auto table = std::make_unique<data::Table>(&connection);
    table->setTableName(name);
    table->setIndexName(index);
    table->open();
    return table;
}

} // namespace

// The month goes over as the session holds it, without the bounds of WorkingMonth.
PostingContext StockContext::posting() const
{
    PostingContext posting;
    posting.month = mm(sessionMonth);
    posting.user = userName;
    posting.valueDecimals = valueDecimals;
    posting.quantityDecimals = quantityDecimals;
    posting.firstMonth = firstMonth;
    return posting;
}

// Holds the session's month within 1..12, so that it can name a month column: 0 gives 1 and 13
// gives 12.
int WorkingMonth(int sessionMonth)
{
    return qBound(1, sessionMonth, 12);
}

// The month whose opening columns feed the average cost: the one after the working month, since
// its opening already includes that month's movements. March reads April's columns; December has
// no next month and reads its own.
int AverageCostMonth(int sessionMonth)
{
    const int month = WorkingMonth(sessionMonth);
    return month < 12 ? month + 1 : 12;
}

// Only rows with TIPOMIN 'D' count as stock items; for another code found is not set and the
// caller must refuse it. The group's account is looked up only for items costed company-wide, so
// it stays empty for the others.
ItemFacts ItemFactsOf(data::Connection& connection, const QString& item)
{
    ItemFacts facts;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT DESCMIN, TPCSMIN, CDGOPAR FROM TBLINVCB WHERE CDGOINV = :item AND TIPOMIN = 'D'"));
    q.bind(QStringLiteral("item"), item.trimmed());
    q.open();
    if (q.isEmpty())
        return facts;
    facts.found = true;
    facts.description = q.fieldByName(QStringLiteral("DESCMIN"))->asString();
    facts.globalCost = q.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
    const QString group = q.fieldByName(QStringLiteral("CDGOPAR"))->asString();
    // The same query runs the second statement, so the first is closed once its columns have been
    // copied out.
    q.close();
    if (facts.globalCost) {
        q.setSql(QStringLiteral("SELECT CTAINVF FROM TBLPARIN WHERE CDGOPAR = :group"));
        q.bind(QStringLiteral("group"), group);
        q.open();
        if (!q.isEmpty())
            facts.groupAccount = q.field(0)->asString().trimmed();
        q.close();
    }
    return facts;
}

// Empty both when the warehouse is unknown and when its account is blank.
QString WarehouseAccountOf(data::Connection& connection, const QString& warehouse)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOCTA FROM TBLPARWH WHERE CDGOWHS = :warehouse"));
    q.bind(QStringLiteral("warehouse"), warehouse.trimmed());
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

// An item belongs to a single account: the one of its group when it is costed company-wide,
// otherwise the one of the warehouse. Answers the refusal text, empty when the account matches.
QString CheckStockAccount(data::Connection& connection, const QString& item, const QString& warehouse,
                          const QString& account)
{
    const ItemFacts facts = ItemFactsOf(connection, item);
    if (facts.globalCost)
        return facts.groupAccount == account.trimmed()
                   ? QString()
                   : QStringLiteral("La cuenta no corresponde a la definida para el artículo");
    return WarehouseAccountOf(connection, warehouse) == account.trimmed()
               ? QString()
               : QStringLiteral("La cuenta no corresponde a la definida para esta bodega");
}

// Without units there is no unit cost and the answer is 0. Negative decimals are taken as none.
double UnitCostOf(double value, double units, int decimals)
{
    if (units == 0.0)
        return 0.0;
    // The processor's rounding of the whole quotient, ties to even (3.5 -> 4
    // at no decimals); RoundToDecimals rounds the fraction alone, which
    // differs at no decimals, the usual setting for pesos.
    const double scale = std::pow(10.0, qMax(decimals, 0));
    // Scaling first lets the whole quotient be rounded: 10 / 3 at 2 decimals is 333.33 scaled, 333
    // rounded, 3.33 back. A tie such as 5 / 2 at no decimals goes to the even 2.
    return std::nearbyint(value / units * scale) / scale;
}

// Must be taken before the new opening is put in the row, because CarryOpening measures the change
// against it. Months are indexed 1 to 12, and units and value repeat those of the first month for
// quick reach.
OpeningSnapshot SnapshotOf(const data::Dataset& row, int firstMonth)
{
    OpeningSnapshot s;
    for (int m = 1; m <= 12; ++m) {
        s.monthUnits[m] = valueOf(row, QStringLiteral("SANU") + mm(m));
        s.monthValues[m] = valueOf(row, QStringLiteral("SANV") + mm(m));
    }
    s.units = s.monthUnits[firstMonth];
    s.value = s.monthValues[firstMonth];
    s.balanceUnits = valueOf(row, QStringLiteral("SALDOU"));
    s.balanceValue = valueOf(row, QStringLiteral("SALDOV"));
    return s;
}

// Expects the new opening already in the first month's columns and the snapshot from before it.
// Later months and the balance are computed from the snapshot, not from the row, so a second call
// with the same snapshot gives the same figures instead of adding the difference twice.
void CarryOpening(data::Dataset& row, const OpeningSnapshot& before, int firstMonth, const QString& costPrefix,
                  bool monthCosts)
{
    const double units = valueOf(row, QStringLiteral("SANU") + mm(firstMonth));
    const double value = valueOf(row, QStringLiteral("SANV") + mm(firstMonth));
    // Say the year opens in January and 10 units worth 1000 become 12 worth 1300: the deltas are 2
    // and 300. A March opening of 7 and 700 becomes 9 and 1000, and a balance of 5 and 500 becomes
    // 7 and 800.
    const double deltaUnits = units - before.units;
    const double deltaValue = value - before.value;
    auto set = [&row](const QString& column, double v) { row.fieldByName(column)->setAsFloat(v); };
    // With a first month of 12 there is nothing later to carry to, and only the balance moves.
    for (int m = firstMonth + 1; m <= 12; ++m) {
        set(QStringLiteral("SANU") + mm(m), before.monthUnits[m] + deltaUnits);
        set(QStringLiteral("SANV") + mm(m), before.monthValues[m] + deltaValue);
    }
    if (monthCosts) {
        // Runs after the carry because it divides the months' new openings. It stops at 11, as
        // December's cost comes from the balance below. A month without units keeps the cost it
        // had, which also avoids dividing by zero.
        for (int m = firstMonth; m <= 11; ++m) {
            const double u = valueOf(row, QStringLiteral("SANU") + mm(m));
            if (u > 0)
                set(costPrefix + mm(m), valueOf(row, QStringLiteral("SANV") + mm(m)) / u);
        }
    }
    const double balanceUnits = before.balanceUnits + deltaUnits;
    const double balanceValue = before.balanceValue + deltaValue;
    set(QStringLiteral("SALDOU"), balanceUnits);
    set(QStringLiteral("SALDOV"), balanceValue);
    // December's cost is written even when monthCosts is false, and is left as it was while the
    // balance has no units.
    if (balanceUnits > 0)
        set(costPrefix + QStringLiteral("12"), balanceValue / balanceUnits);
}

bool WarehouseRowExists(data::Connection& connection, const QString& item, const QString& warehouse)
{
    auto rows = openTable(connection, QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
    return rows->findKey({item.trimmed(), warehouse.trimmed()});
}

// Checks and completes a row in insert or edit without posting it. Each refusal comes before the
// first write to the row, so a refused row still holds just what was typed. othersTotal must leave
// out this row's own value, which the check adds itself.
PrepareResult PrepareWarehouseOpening(data::Connection& connection, data::Dataset& row, const OpeningSnapshot& before,
                                      double othersTotal, const StockContext& context)
{
    PrepareResult result;
    const int first = context.firstMonth;
    const QString item = row.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    const QString warehouse = row.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed();
    if (item.isEmpty()) {
        result.refusal = QStringLiteral("Artículo de inventario requerido");
        return result;
    }
    if (warehouse.isEmpty()) {
        result.refusal = QStringLiteral("Bodega requerida");
        return result;
    }
    // A code typed without the picker may name no stock item: its costs and
    // accounts would be read from nothing.
    const ItemFacts facts = ItemFactsOf(connection, item);
    if (!facts.found) {
        result.refusal = QStringLiteral("El artículo ") + item + QStringLiteral(" no existe");
        return result;
    }
    result.refusal = CheckStockAccount(connection, item, warehouse, context.account);
    if (!result.refusal.isEmpty())
        return result;
    const double value = valueOf(row, QStringLiteral("SANV") + mm(first));
    const double units = valueOf(row, QStringLiteral("SANU") + mm(first));
    if (value < 0) {
        result.refusal = QStringLiteral("El saldo no puede ser negativo");
        return result;
    }
    if (units < 0) {
        result.refusal = QStringLiteral("La cantidad no puede ser negativa");
        return result;
    }
    // The account's opening is compared in magnitude, so a credit opening of -1000 admits as much
    // stock as 1000. With 400 in the other rows, 600 is accepted and 601 refused.
    if (value + othersTotal - std::fabs(context.accountOpening) > kTolerance) {
        result.refusal = QStringLiteral("Total excede al saldo de la cuenta");
        return result;
    }
    // The total is handed back from here on, so a result refused below as a duplicate still
    // carries it.
    result.hasTotal = true;
    result.total = value + othersTotal;
    // Asked only of new rows: an edited row is already in the table and would find itself.
    if (row.state() == data::DatasetState::Insert && WarehouseRowExists(connection, item, warehouse)) {
        result.refusal = QStringLiteral("Registro ya existe");
        return result;
    }

    // The caller passes these on to WriteWarehouseOpeningEffects, so the account's row moves by
    // the same difference as this one.
    result.globalCost = facts.globalCost;
    result.deltaUnits = units - before.units;
    result.deltaValue = value - before.value;
    // An item costed company-wide keeps its unit cost per account, not per
    // warehouse; December's follows the balance for every item.
    if (!facts.globalCost && first == 12 && units > 0)
        row.fieldByName(QStringLiteral("VUCOSTO12"))->setAsFloat(value / units);
    // This may overwrite the December cost set just above: with units in the balance the cost
    // follows the balance, otherwise the opening's own cost stays.
    CarryOpening(row, before, first, QStringLiteral("VUCOSTO"), !facts.globalCost);
    RoundFloatFields(row, context.posting());
    return result;
}

// Adds the deltas to the account's row for the item, creating it when there is none. Call it
// inside the unit of work that posts the warehouse row, so that both change or neither does.
void AddWarehouseOpeningToAccountItem(data::Connection& connection, const StockContext& context, const QString& item,
                                      double deltaUnits, double deltaValue)
{
    const int first = context.firstMonth;
    std::unique_ptr<data::Table> rows;
    try {
        rows = openTable(connection, QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"));
    } catch (const data::DataError& e) {
        failWith(QStringLiteral("Error Actualizando Histórico de Inventario"), e);
    }
    // Shared by the edit and the insert. The snapshot is taken inside, when the change is applied,
    // so it reads the row as it stands then; on a new row the columns are null, the snapshot is
    // all zeros and the deltas become the opening itself.
    auto change = [&] {
        const OpeningSnapshot before = SnapshotOf(*rows, first);
        rows->fieldByName(QStringLiteral("SANU") + mm(first))->setAsFloat(before.units + deltaUnits);
        rows->fieldByName(QStringLiteral("SANV") + mm(first))->setAsFloat(before.value + deltaValue);
        // The account's row keeps a cost for each month whatever way the item is costed, hence the
        // fixed true.
        CarryOpening(*rows, before, first, QStringLiteral("VUCS"), true);
        rows->fieldByName(QStringLiteral("USER"))->setValue(context.userName);
    };
    if (rows->findKey({context.account.trimmed(), item.trimmed()})) {
        EditRowInUnit(*rows, context.posting(), QStringLiteral("Error Actualizando Histórico de Inventario"), change);
        return;
    }
    try {
        rows->append();
        rows->fieldByName(QStringLiteral("CDGOCTA"))->setValue(context.account.trimmed());
        rows->fieldByName(QStringLiteral("CDGOINV"))->setValue(item.trimmed());
        change();
        RoundFloatFields(*rows, context.posting());
        rows->post();
    } catch (const data::LockError&) {
        // The pending insert is dropped first, then the lock error goes on unchanged, because the
        // unit's runner tries again on that type and would not recognise a refusal.
        rows->cancel();
        throw;
    } catch (const data::BusyError&) {
        rows->cancel();
        throw;
    } catch (const SilentAbort&) {
        // Passed on as it is, so the general handler below does not wrap it in a second message.
        rows->cancel();
        throw;
    } catch (const std::exception& e) {
        rows->cancel();
        failWith(QStringLiteral("Error Insertando Histórico de Inventario"), e);
    }
}

// Takes a removed warehouse opening off the account's row. The row itself stays, even at zero,
// since other warehouses and the year's movements may share it; without a row there is nothing to
// take off.
void RemoveWarehouseOpeningFromAccountItem(data::Connection& connection, const StockContext& context,
                                           const QString& item, double units, double value)
{
    const int first = context.firstMonth;
    std::unique_ptr<data::Table> rows;
    try {
        rows = openTable(connection, QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"));
    } catch (const data::DataError& e) {
        failWith(QStringLiteral("Error Actualizando Histórico de Inventario"), e);
    }
    if (!rows->findKey({context.account.trimmed(), item.trimmed()}))
        return;
    EditRowInUnit(*rows, context.posting(), QStringLiteral("Error Actualizando Histórico de Inventario"), [&] {
        const OpeningSnapshot before = SnapshotOf(*rows, first);
        rows->fieldByName(QStringLiteral("SANU") + mm(first))->setAsFloat(before.units - units);
        rows->fieldByName(QStringLiteral("SANV") + mm(first))->setAsFloat(before.value - value);
        CarryOpening(*rows, before, first, QStringLiteral("VUCS"), true);
        rows->fieldByName(QStringLiteral("USER"))->setValue(context.userName);
    });
}

// The company-wide average: value over units summed across the item's rows in all accounts. It
// reads TBLINVHI, so the account's row must be written before the call.
void RecomputeItemAverageCost(data::Connection& connection, const QString& item, int sessionMonth)
{
    const QString month = mm(AverageCostMonth(sessionMonth));
    double units = 0.0;
    double value = 0.0;
    try {
        data::Query sum(&connection);
        // Only the month's digits are joined into the text; the item is bound.
        sum.setSql(
            QStringLiteral("SELECT SUM(SANU%1), SUM(SANV%1) FROM TBLINVHI WHERE CDGOINV = :Articulo").arg(month));
        sum.bind(QStringLiteral("Articulo"), item.trimmed());
        sum.open();
        // With no matching rows SUM still answers one row, holding nulls, which are read as 0.
        if (!sum.isEmpty()) {
            units = sum.field(0)->isNull() ? 0.0 : sum.field(0)->asFloat();
            value = sum.field(1)->isNull() ? 0.0 : sum.field(1)->asFloat();
        }
    } catch (const data::LockError&) {
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const data::DataError& e) {
        failWith(QStringLiteral("Error Calculando Costo Promedio"), e);
    }
    // Without units no average exists, and the item keeps its last cost.
    if (units == 0.0)
        return;
    std::unique_ptr<data::Table> items;
    try {
        items = openTable(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    } catch (const data::DataError& e) {
        failWith(QStringLiteral("Error actualizando costo del artículo"), e);
    }
    if (!items->findKey({item.trimmed()}))
        return;
    // The average is kept unrounded, as the item's cost; the row is written
    // without the rounding of a posting.
    SilentEditErrors silent(*items);
    try {
        items->edit();
        items->fieldByName(QStringLiteral("VUCSMIN"))->setAsFloat(value / units);
        items->post();
    } catch (const data::LockError&) {
        items->cancel();
        throw;
    } catch (const data::BusyError&) {
        items->cancel();
        throw;
    } catch (const data::OperationAborted&) {
        // The edit is cancelled on each way out, so the table is not left in edit mode; an abort
        // goes on unchanged, without a second message.
        items->cancel();
        throw;
    } catch (const std::exception& e) {
        items->cancel();
        failWith(QStringLiteral("Error actualizando costo del artículo"), e);
    }
}

// The account's row comes first because the average is summed from it. Items costed by warehouse
// have no company-wide average to refresh.
void WriteWarehouseOpeningEffects(data::Connection& connection, const StockContext& context, const QString& item,
                                  bool globalCost, double deltaUnits, double deltaValue)
{
    AddWarehouseOpeningToAccountItem(connection, context, item, deltaUnits, deltaValue);
    if (globalCost)
        RecomputeItemAverageCost(connection, item, context.sessionMonth);
}

// The removal's counterpart takes the amounts as positive figures to subtract, not as signed
// deltas.
void WriteWarehouseRemovalEffects(data::Connection& connection, const StockContext& context, const QString& item,
                                  bool globalCost, double units, double value)
{
    RemoveWarehouseOpeningFromAccountItem(connection, context, item, units, value);
    if (globalCost)
        RecomputeItemAverageCost(connection, item, context.sessionMonth);
}

double SaleValueOf(double cost, double margin)
{
    // Margin 100 would divide by zero: the cost itself, as the list prices
    // of the later months take it.
    return margin == 100.0 ? cost : cost / (1.0 - margin / 100.0);
}

// Reprices the item's price list rows for the working month, each in its own unit of work, and
// answers the messages of those that failed. Call it after the opening's unit has ended, so that
// the costs read here are the new ones.
RuleMessages RecomputeItemPriceList(data::Connection& connection, const StockContext& context, const QString& item)
{
    const int month = WorkingMonth(context.sessionMonth);
    const QString code = item.trimmed();
    const ItemFacts facts = ItemFactsOf(connection, code);
    double averageCost = 0.0;
    double calculatedCost = 0.0;
    {
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT VUCSMIN, VUCLMIN FROM TBLINVCB WHERE CDGOINV = :item"));
        q.bind(QStringLiteral("item"), code);
        q.open();
        if (!q.isEmpty()) {
            averageCost = q.field(0)->isNull() ? 0.0 : q.field(0)->asFloat();
            calculatedCost = q.field(1)->isNull() ? 0.0 : q.field(1)->asFloat();
        }
    }
    auto lists = openTable(connection, QStringLiteral("TBLINVLP"), QStringLiteral("BDGAMIN"));
    lists->setRange({code}, {code});
    // The rows are listed before the first edit, so that the walk does not depend on a table that
    // is being written and repositioned.
    QList<qint64> rows;
    for (lists->first(); !lists->eof(); lists->next())
        rows << lists->bookmark();

    data::Query work(&connection);
    RuleMessages failed;
    for (qint64 bookmark : rows) {
        try {
            data::UnitOfWork::run(*connection.store(), [&] {
                // A row that can no longer be found is passed over without a message.
                if (!lists->gotoBookmark(bookmark))
                    return;
                QString base = lists->fieldByName(QStringLiteral("BASE"))->asString().trimmed();
                // A blank base counts as "1", the average cost.
                if (base.isEmpty())
                    base = QStringLiteral("1");
                const QString warehouse = lists->fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed();
                const QString list = lists->fieldByName(QStringLiteral("LISTA"))->asString().trimmed();
                const QString marginField = QStringLiteral("MARGEN") + mm(month);
                const QString saleField = QStringLiteral("VLRVTA") + mm(month);
                double margin = 0.0;
                double sale = 0.0;
                // Margin and sale are read within the edit, so they come from the row as it is
                // being changed, and a repeated run reads them afresh.
                EditRowInUnit(*lists, context.posting(), QStringLiteral("Error actualizando Lista de precios"), [&] {
                    margin = valueOf(*lists, marginField);
                    sale = valueOf(*lists, saleField);
                    // Any other base leaves the stored sale price alone, and that price is what
                    // goes on to RecomputeListPrices.
                    if (base == QLatin1String("1") || base == QLatin1String("2")) {
                        const bool average = base == QLatin1String("1");
                        // The item's own cost serves when it is costed company-wide; otherwise it
                        // is replaced by the month's cost for the account and warehouse.
                        double cost = average ? averageCost : calculatedCost;
                        if (!facts.globalCost)
                            cost = ReadMonthCost(work, month, false, QStringLiteral("VUCS"),
                                                 average ? QStringLiteral("VUCOSTO") : QStringLiteral("VUCALC"),
                                                 context.account, warehouse, code);
                        sale = SaleValueOf(cost, margin);
                        lists->fieldByName(saleField)->setAsFloat(sale);
                    }
                });
                // Within the same unit as the edit above, so the month's price and what follows
                // from it are kept or dropped together.
                RecomputeListPrices(*lists, work, context.posting(), sale, margin, facts.globalCost, base, list,
                                    warehouse, code, context.account);
            });
        } catch (const SilentAbort& e) {
            failed << MessagesOf(e); // the edit's own failure
        } catch (const data::DataError& e) {
            // Caught inside the loop, so one failing row does not keep the others from being
            // repriced.
            failed << RuleMessage{MsgIcon::Error,
                                  QStringLiteral("Error actualizando Lista de precios") + QLatin1Char('\r') + e.message()};
        }
    }
    return failed;
}

// Enters a new warehouse opening from start to end. Answers the refusal, empty when it was
// written; failures in the price lists do not count as a refusal and are added to priceLists when
// the caller gives one.
QString EnterWarehouseOpening(data::Connection& connection, const StockContext& context, const QString& item,
                              const QString& warehouse, double units, double value, RuleMessages* priceLists)
{
    const int first = context.firstMonth;
    QString refusal;
    // The row is made afresh by each run of the unit, so a run that another
    // user's lock rolled back leaves nothing half-typed behind.
    data::UnitOfWork::run(*connection.store(), [&] {
        auto rows = openTable(connection, QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
        rows->append();
        rows->fieldByName(QStringLiteral("CDGOINV"))->setValue(item.trimmed());
        rows->fieldByName(QStringLiteral("BDGAMIN"))->setValue(warehouse.trimmed());
        rows->fieldByName(QStringLiteral("SANU") + mm(first))->setAsFloat(units);
        rows->fieldByName(QStringLiteral("SANV") + mm(first))->setAsFloat(value);
        // The empty snapshot makes the deltas equal to the whole opening. The account's total is
        // read before this row's effects are written, so it holds just the others' stock.
        const PrepareResult prepared = PrepareWarehouseOpening(
            connection, *rows, OpeningSnapshot{}, AccountStockTotal(connection, context.account, first), context);
        // Assigned on each run, so a refusal from a run that was rolled back does not outlive it.
        refusal = prepared.refusal;
        if (!refusal.isEmpty()) {
            rows->cancel();
            return;
        }
        rows->post();
        WriteWarehouseOpeningEffects(connection, context, item, prepared.globalCost, prepared.deltaUnits,
                                     prepared.deltaValue);
    });
    if (!refusal.isEmpty())
        return refusal;
    // Outside the unit above, so a price list that cannot be updated does not undo the opening.
    const RuleMessages lists = RecomputeItemPriceList(connection, context, item);
    if (priceLists)
        *priceLists << lists;
    return {};
}

// Asked before a warehouse row is deleted. The opening alone does not prevent it, as
// RemoveWarehouseOpeningFromAccountItem can take that off the account's row.
QString DeleteRefusal(data::Connection& connection, const data::Dataset& row, const QString& account)
{
    const QString item = row.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    const QString warehouse = row.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed();
    const QString refusal = CheckStockAccount(connection, item, warehouse, account);
    if (!refusal.isEmpty())
        return refusal;
    // The row holds the stock's movements of the year besides its opening;
    // deleting it would lose them and leave the account's row without them.
    for (const data::Field* f : row.fields()) {
        const QString name = f->fieldName().toUpper();
        // Matching on the prefix covers the debit and credit columns of every month, in units and
        // in value. A single amount other than exactly 0 is enough to refuse, even if the year's
        // movements cancel out.
        if ((name.startsWith(QLatin1String("MDB")) || name.startsWith(QLatin1String("MCR"))) && !f->isNull() &&
            f->asFloat() != 0.0)
            return QStringLiteral("El artículo tiene movimientos en esta bodega y no puede ser borrado");
    }
    return {};
}

// The value of the account's opening stock over its items, taken from TBLINVHI. The month is part
// of a column name and cannot be bound, so its two digits are joined into the text; an account
// without rows gives 0.
double AccountStockTotal(data::Connection& connection, const QString& account, int firstMonth)
{
    data::Query sum(&connection);
    sum.setSql(QStringLiteral("SELECT SUM(SANV%1) FROM TBLINVHI WHERE CDGOCTA = :account").arg(mm(firstMonth)));
    sum.bind(QStringLiteral("account"), account.trimmed());
    sum.open();
    return sum.isEmpty() || sum.field(0)->isNull() ? 0.0 : sum.field(0)->asFloat();
}

} // namespace zav::OpeningStock
