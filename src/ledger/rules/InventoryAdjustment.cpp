/*
 * Calculates the inflation adjustment of the stock for one month and keeps it in m_result; the
 * database is only read. Calculate loads the lookups, then gives each item and warehouse an
 * adjustment split between the units still held and the units that left. AcontarMovimientos
 * supplies the movements of that split and, in detailed mode, passes exits to RecordExitDetail,
 * which relies on the m_current fields Calculate sets beforehand. Consigned stock and
 * transformations follow, and only then are the detailed exits capped, since each of these steps
 * reads the rows built before it. ShowExitsAudit compares both views of the exits on a finished
 * result.
 */
#include "ledger/rules/InventoryAdjustment.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "ledger/rules/InflationAdjustment.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <cmath>
#include <memory>

namespace zav {

namespace {

// Origins whose lines move stock without a real entry or exit for the
// adjustment: transfers between warehouses, stock adjustments and
// transformations (these are analysed on their own).
const QSet<QString> kOriginsLeftOut = {QStringLiteral("10"), QStringLiteral("18"), QStringLiteral("17")};
const QString kStockAdjustmentSource = QStringLiteral("AJ");

// The history columns are named by a two-digit suffix, so the zero matters: month 7 gives "07",
// and with it SANU07 and SANV07.
QString stockMonth(int month)
{
    return QString::number(month).rightJustified(2, QLatin1Char('0'));
}

// "07" becomes index 6. Text that is no number converts to 0 and so to index -1; it comes back
// unchanged, like a month past the end of MonthNames.
QString stockMonthName(const QString& month)
{
    const int index = month.toInt() - 1;
    return index >= 0 && index < MonthNames.size() ? MonthNames.at(index) : month;
}

// Codes are trimmed here because they serve as hash keys and are compared with each other; one
// read without trimming could miss its entry.
QString stockText(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

// Takes the name as a QString because the callers build it from a prefix and a month suffix.
double stockNumber(const data::Dataset& d, const QString& name)
{
    return d.fieldByName(name)->asFloat();
}

} // namespace

// --- The period checks ----------------------------------------------------------------------

AdjustmentOutcome InventoryMonthNotAdjusted(data::Connection& global, const QString& company, const QString& year,
                                            const QString& month, QString* voucherNumber)
{
    data::Query q(&global);
    q.setSql(QStringLiteral("SELECT DCTO FROM ZAVAJUIN WHERE TIPO = :tipo AND PERIODO = :periodo"
                            " AND CODI_EMPRE = :empresa"));
    // The kind is part of the search, so a monthly run of another kind for the same period does
    // not count as a run here.
    q.bind(QStringLiteral("tipo"), kInventoryAdjustmentKind);
    // Year "2024" and month "07" give "202407". The month is not trimmed or padded, so it must
    // arrive with its two digits.
    q.bind(QStringLiteral("periodo"), QString(year.trimmed() + month));
    q.bind(QStringLiteral("empresa"), company.trimmed());
    q.open();
    if (q.isEmpty())
        return AdjustmentDone();
    // Written only when a run is found; otherwise the caller's string keeps whatever it held.
    // Callers that don't need the number pass null.
    if (voucherNumber)
        *voucherNumber = stockText(q, "DCTO");
    return AdjustmentFailed(QString::fromUtf8("El proceso ya fué ejecutado para el mes de ") + stockMonthName(month));
}

// Checks the control records first and the disk second, so a year already adjusted is reported as
// such even when its folder is missing.
AdjustmentOutcome InventoryYearNotAdjusted(data::Connection& global, const QString& company, const QString& year)
{
    if (AdjustmentOutcome free = YearNotAdjusted(global, company, year); !free.done)
        return free;
    const QString folder = AdjustmentYearFolder(global, company, year);
    if (!QDir(folder).exists())
        return AdjustmentFailed(MissingFolderMessage(folder));
    return AdjustmentDone();
}

// --- The result's totals ----------------------------------------------------------------------

namespace {

// The sum of one amount over a list of the result.
template <class Rows, class Row> double adjustmentListSum(const Rows& rows, double Row::*amount)
{
    // The member pointer picks the amount, so one loop serves the lists of rows, documents,
    // accounts and exits. An empty list gives 0.
    double sum = 0;
    for (const auto& row : rows)
        sum += row.*amount;
    return sum;
}

} // namespace

// Covers only the share of the units still held; the share of the units that left is in
// totalExitAdjustment.
double InventoryAdjustmentResult::totalAdjustment() const
{
    return adjustmentListSum(rows, &InventoryAdjustmentRow::adjustment);
}

double InventoryAdjustmentResult::totalExitAdjustment() const
{
    return adjustmentListSum(rows, &InventoryAdjustmentRow::exitAdjustment);
}

// Comes from the totals by origin, which AcontarMovimientos fills from the movement lines it
// accepts, not from the rows.
double InventoryAdjustmentResult::totalEntryValue() const
{
    return adjustmentListSum(documents, &InventoryDocumentTotal::entryValue);
}

double InventoryAdjustmentResult::totalExitValue() const
{
    return adjustmentListSum(documents, &InventoryDocumentTotal::exitValue);
}

// Matches totalCredit apart from floating-point rounding, because Calculate enters every amount
// once as a debit and once as a credit.
double InventoryAdjustmentResult::totalDebit() const
{
    return adjustmentListSum(accounts, &InventoryAccountTotal::debit);
}

double InventoryAdjustmentResult::totalCredit() const
{
    return adjustmentListSum(accounts, &InventoryAccountTotal::credit);
}

// Stays 0 unless the request asked for detailed exits. After Calculate it reflects the capped
// units.
double InventoryAdjustmentResult::totalDetailedAdjustment() const
{
    return adjustmentListSum(detailedExits, &InventoryExitDetail::totalAdjustment);
}

// --- The calculation --------------------------------------------------------------------------

// The small master tables the calculation consults for every row, read
// once per calculation.
struct InventoryAdjustmentCalculator::Lookups
{
    // loadLookups fills this by position from the columns of its SELECT statements, so the order
    // of the fields must match the order of those columns after the key.
    struct Accounts
    {
        QString inventory;   // CTAINVF of a group, CDGOCTA of a warehouse
        QString consignment; // CTAINVC
        QString costTaxed;   // CTACVNG
        QString costExempt;  // CTACVNE
        QString costOther;   // CTACVNX
    };
    struct Item
    {
        QString name;
        QString group;
        QString vatKind;
        // Set when the item is costed over its whole group. The cost then comes from
        // GlobalUnitCost and the accounts from the group instead of the warehouse.
        bool globalCost = false;
    };
    // Where the adjustment of an inventory account is posted: account takes the debit and counter
    // the credit.
    struct Adjustment
    {
        QString account; // CODAJUS
        QString counter; // CODCONT
    };
    struct Document
    {
        QDate date;
        QString analysisCode;
        QString costCentre;
    };

    QHash<QString, Accounts> groups;
    QHash<QString, Accounts> warehouses;
    QHash<QString, Item> items;
    QHash<QString, Adjustment> adjustments;
    QHash<QString, QString> accountNames;
    QHash<QString, QString> sourceNames;
    // The items that have a formula. AnalisisTransformacion uses it to tell a finished product
    // from surplus material.
    QSet<QString> formulas;
    // Keyed by source, prefix and number joined with bars, so the lines of a document are read
    // once however many exits it has.
    QHash<QString, Document> documents;
    // The movement lines by item and date, and by document: opened once per
    // calculation and moved by ranges.
    std::unique_ptr<data::Table> itemLines;
    // Must be a separate cursor from itemLines: RecordExitDetail sets a range on this one while
    // AcontarMovimientos is still stepping through the other.
    std::unique_ptr<data::Table> documentLines;

    // The index is chosen when the table is first opened; later calls ignore tag. Each table must
    // therefore always be asked for with the same one.
    data::Table& lines(std::unique_ptr<data::Table>& table, data::Connection& db, const QString& tag)
    {
        if (!table) {
            table = std::make_unique<data::Table>(&db);
            table->setTableName(QStringLiteral("TBLKONTR"));
            table->setIndexName(tag);
            table->open();
        }
        return *table;
    }

    // An account without configuration gives two empty codes, which Calculate takes as incomplete
    // accounts.
    Adjustment adjustmentOf(const QString& account) const { return adjustments.value(account); }
};

// The lookups start empty and are read only by Calculate, which replaces them each time so that a
// second calculation sees the current tables.
InventoryAdjustmentCalculator::InventoryAdjustmentCalculator(data::Connection& companyYear,
                                                             const InventoryAdjustmentRequest& request,
                                                             InventoryAdjustmentProgress progress)
    : m_db(companyYear), m_request(request), m_progress(std::move(progress)), m_lookups(std::make_unique<Lookups>())
{
}

// Defined here because Lookups is a complete type only in this file, and the unique_ptr that holds
// it needs the complete type to delete it.
InventoryAdjustmentCalculator::~InventoryAdjustmentCalculator() = default;

namespace {

// Each row's first column as the key of the trimmed texts of the others.
void readAccounts(data::Connection& db, const QString& sql, QHash<QString, QStringList>& out)
{
    data::Query q(&db);
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        // Starts at 1 because column 0 is the key, so column i ends up at position i - 1 of the
        // list.
        for (int i = 1; i < q.fieldCount(); ++i)
            values << q.field(i)->asString().trimmed();
        // A repeated key replaces the earlier entry, so the last row read wins.
        out.insert(q.field(0)->asString().trimmed(), values);
    }
}

} // namespace

AdjustmentOutcome InventoryAdjustmentCalculator::Calculate()
{
    // A month that is no number converts to 0 and is refused together with 13. The refusal comes
    // before the reset, so the result of an earlier calculation stays as it was.
    const int month = m_request.month.toInt();
    // The stock histories have no opening columns for the closing period.
    if (month < 1 || month > 12)
        return AdjustmentFailed(kInventoryClosingPeriodMessage);
    m_result = InventoryAdjustmentResult();
    m_result.detailedMode = m_request.detailedExits;
    m_transactions = 0;
    m_lookups = std::make_unique<Lookups>();
    loadLookups();
    m_result.inventoryAccounts = m_inventoryAccounts;

    const QString cur = stockMonth(month);
    // January falls back on its own columns: month 7 gives "07" and "06", month 1 gives "01"
    // twice.
    const QString prev = stockMonth(month > 1 ? month - 1 : 1);
    const double factor = m_request.factor;

    // The detail items, as the item list work table orders them.
    data::Query items(&m_db);
    items.setSql(QStringLiteral("SELECT CDGOINV, DESCMIN, CDGOPAR, TPCSMIN FROM TBLARTRP WHERE TIPOMIN = :tipo"
                                " ORDER BY CDGOINV"));
    items.bind(QStringLiteral("tipo"), QStringLiteral("D"));
    items.open();
    // Filled in step with codes, so the same index finds the code and the data of an item. The VAT
    // kind is not read here and stays empty.
    QList<Lookups::Item> detail;
    QStringList codes;
    for (items.first(); !items.eof(); items.next()) {
        Lookups::Item item;
        item.name = stockText(items, "DESCMIN");
        item.group = stockText(items, "CDGOPAR");
        item.globalCost = items.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
        codes << stockText(items, "CDGOINV");
        detail << item;
    }

    data::Query stock(&m_db);
    // All columns are fetched because the ones needed carry the month in their name.
    stock.setSql(QStringLiteral("SELECT * FROM TBLINVHB WHERE CDGOINV = :item ORDER BY BDGAMIN"));
    for (int i = 0; i < codes.size(); ++i) {
        if (m_progress.items)
            m_progress.items(i, codes.size());
        const QString& code = codes.at(i);
        const Lookups::Item& listed = detail.at(i);
        // Worked out once per item, since a global cost is the same in all its warehouses.
        const double globalCost = listed.globalCost ? GlobalUnitCost(code, listed.group) : 0;
        m_currentItem = code;
        m_currentGroup = listed.group;
        // The VAT kind and global-cost flag of the exits' accounts are the
        // item master's (the list may have been built before a change).
        const Lookups::Item master = m_lookups->items.value(code, listed);

        // One query serves all the items: it is closed, given the next code and opened again.
        stock.close();
        stock.bind(QStringLiteral("item"), code);
        stock.open();
        for (stock.first(); !stock.eof(); stock.next()) {
            if (stockNumber(stock, QStringLiteral("SANU") + prev) == 0)
                continue;
            InventoryAdjustmentRow row;
            row.item = code;
            row.warehouse = stockText(stock, "BDGAMIN");
            row.name = listed.name;
            row.units = stockNumber(stock, QStringLiteral("SANU") + cur);
            row.value = stockNumber(stock, QStringLiteral("SANV") + cur);
            row.globalCost = listed.globalCost;
            const double cost = listed.globalCost ? globalCost : stockNumber(stock, QStringLiteral("VUCOSTO") + prev);
            row.unitCost = cost;
            // These fields must be set before AcontarMovimientos runs, because RecordExitDetail
            // takes the cost and the accounts of the current row from them.
            m_currentWarehouse = row.warehouse;
            m_currentCost = cost;
            m_currentGlobal = master.globalCost;
            m_currentVatKind = master.vatKind;

            // The adjustment of all the opening units, before it is split: 100 units at a cost of
            // 50 with a factor of 2 percent give 100.
            const double whole = row.units * cost * factor / 100;
            // Without opening units there is nothing to restate, so the movements are not read;
            // they then add nothing to the document totals or the detailed exits either.
            const Movements moves = row.units != 0 ? AcontarMovimientos(code, row.warehouse) : Movements();
            row.unitAdjustment = row.units > 0 ? whole / row.units : 0;
            const double exits = moves.exits;
            // Splits the adjustment between stock held and stock gone. With 100 units, a cost of
            // 50, a factor of 2 and 30 exits, the unit adjustment is 1, the exits take 30 and the
            // stock 70. With 130 exits the exits take all 100. A negative opening also lands in
            // the second branch, where its unit adjustment of 0 makes both amounts 0.
            if (row.units >= exits) {
                row.exitAdjustment = exits * row.unitAdjustment;
                row.adjustment = (row.units - exits) * factor * cost / 100;
            } else {
                // More left than was held at the start: the whole
                // adjustment belongs to the exits.
                row.exitAdjustment = row.units * row.unitAdjustment;
                row.adjustment = 0;
            }
            // Only the share of the units still held raises the stock value; the share of the
            // exits goes to the cost of sales.
            row.newValue = row.value + row.adjustment;
            row.entries = moves.entries;
            row.entryValue = moves.entryValue;
            row.exits = moves.exits;
            row.exitValue = moves.exitValue;

            const QString inventory = listed.globalCost ? m_lookups->groups.value(listed.group).inventory
                                                        : m_lookups->warehouses.value(row.warehouse).inventory;
            const Lookups::Adjustment adj = m_lookups->adjustmentOf(inventory);
            // A missing account does not stop the calculation; it only clears the flag. The
            // amounts below still go into the totals, under an empty account code.
            if (adj.account.isEmpty() || adj.counter.isEmpty())
                m_result.accountsComplete = false;
            // Each amount goes in as a pair, debit and credit, so the account totals stay
            // balanced. An entry added on its own would break that.
            AddToAccountTotals(adj.account, QStringLiteral("D"), row.adjustment);
            AddToAccountTotals(adj.counter, QStringLiteral("C"), row.adjustment);
            row.account = adj.account;
            row.counterAccount = adj.counter;

            // The share of the exits is debited to the cost of sales and credited to the same
            // counter account as the stock share.
            if (exits > 0) {
                const CostAccounts found =
                    BuscarCuentas(listed.group, row.warehouse, master.globalCost, master.vatKind);
                row.exitDebitAccount = found.costOfSales;
                row.exitCreditAccount = adj.counter;
                if (found.costOfSales.isEmpty() || found.inventory.isEmpty())
                    m_result.accountsComplete = false;
                AddToAccountTotals(found.costOfSales, QStringLiteral("D"), row.exitAdjustment);
                AddToAccountTotals(adj.counter, QStringLiteral("C"), row.exitAdjustment);
            }
            m_result.rows << row;
        }
    }

    // Stock given on consignment: restated by its value alone.
    data::Query consigned(&m_db);
    consigned.setSql(QStringLiteral("SELECT * FROM TBLINVMC ORDER BY CDGOINV, BDGAMIN"));
    consigned.open();
    for (consigned.first(); !consigned.eof(); consigned.next()) {
        const double units = stockNumber(consigned, QStringLiteral("SANU") + cur);
        if (units == 0)
            continue;
        InventoryAdjustmentRow row;
        row.item = stockText(consigned, "CDGOINV");
        // Every consigned row carries this one warehouse code; the warehouse read from the table
        // is kept in consignmentWarehouse.
        row.warehouse = kConsignmentWarehouse;
        row.consignmentWarehouse = stockText(consigned, "BDGAMIN");
        // An item missing from the master gives an empty name and group.
        const Lookups::Item master = m_lookups->items.value(row.item);
        row.name = master.name;
        row.units = units;
        row.value = stockNumber(consigned, QStringLiteral("SANV") + cur);
        // No cost or movements are involved: a value of 5000 with a factor of 2 gives 100, and the
        // exit fields are left alone.
        row.adjustment = row.value * factor / 100;
        row.newValue = row.value + row.adjustment;
        row.unitAdjustment = row.units > 0 ? row.adjustment / row.units : 0;
        const Lookups::Adjustment adj = m_lookups->adjustmentOf(m_lookups->groups.value(master.group).consignment);
        if (adj.account.isEmpty() || adj.counter.isEmpty())
            m_result.accountsComplete = false;
        AddToAccountTotals(adj.account, QStringLiteral("D"), row.adjustment);
        AddToAccountTotals(adj.counter, QStringLiteral("C"), row.adjustment);
        row.account = adj.account;
        row.counterAccount = adj.counter;
        m_result.rows << row;
    }
    // The loop reports each item before working on it, so this last call is what brings the gauge
    // to its end.
    if (m_progress.items)
        m_progress.items(codes.size(), codes.size());

    // Must follow both loops, as it looks up the unit adjustments in the finished rows, and
    // precede the check below, as it can change their exit adjustments.
    AnalisisTransformacion();

    // A transformation can give a row an exits adjustment although the row
    // had no exits of its own, so no exits accounts: such a voucher would
    // carry lines without account, so saving stays off.
    if (!m_request.detailedExits) {
        for (const auto& row : std::as_const(m_result.rows))
            if (row.exitAdjustment != 0 && (row.exitDebitAccount.isEmpty() || row.exitCreditAccount.isEmpty()))
                m_result.accountsComplete = false;
    }
    // The cap compares exits with the opening units of an item over all its rows, so it has to
    // wait until the rows are complete.
    if (m_request.detailedExits)
        CapDetailedExits(m_result);
    return AdjustmentDone();
}

void InventoryAdjustmentCalculator::loadLookups()
{
    QHash<QString, QStringList> raw;
    readAccounts(m_db, QStringLiteral("SELECT CDGOPAR, CTAINVF, CTAINVC, CTACVNG, CTACVNE, CTACVNX FROM TBLPARIN"),
                 raw);
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        m_lookups->groups.insert(it.key(), {it->at(0), it->at(1), it->at(2), it->at(3), it->at(4)});
    // readAccounts only adds to the hash, so without clearing it the groups would turn up among
    // the warehouses. The same holds for each clear below.
    raw.clear();
    readAccounts(m_db, QStringLiteral("SELECT CDGOWHS, CDGOCTA, CTAINVC, CTACVNG, CTACVNE, CTACVNX FROM TBLPARWH"),
                 raw);
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        m_lookups->warehouses.insert(it.key(), {it->at(0), it->at(1), it->at(2), it->at(3), it->at(4)});
    raw.clear();
    readAccounts(m_db, QStringLiteral("SELECT CDGOCTA, CODAJUS, CODCONT FROM TBLAXINF"), raw);
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        m_lookups->adjustments.insert(it.key(), {it->at(0), it->at(1)});
    raw.clear();
    readAccounts(m_db, QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB"), raw);
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        m_lookups->accountNames.insert(it.key(), it->at(0));
    raw.clear();
    readAccounts(m_db, QStringLiteral("SELECT CDGOFTE, DESCFTE FROM TBLPARFT"), raw);
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        m_lookups->sourceNames.insert(it.key(), it->at(0));

    // Read from the item master and not from the list Calculate walks, because the VAT kind comes
    // only from here.
    data::Query items(&m_db);
    items.setSql(QStringLiteral("SELECT CDGOINV, DESCMIN, CDGOPAR, CMGEMIN, TPCSMIN FROM TBLINVCB"));
    items.open();
    for (items.first(); !items.eof(); items.next()) {
        Lookups::Item item;
        item.name = stockText(items, "DESCMIN");
        item.group = stockText(items, "CDGOPAR");
        item.vatKind = stockText(items, "CMGEMIN");
        item.globalCost = items.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
        m_lookups->items.insert(stockText(items, "CDGOINV"), item);
    }
    data::Query formulas(&m_db);
    formulas.setSql(QStringLiteral("SELECT DISTINCT CDGOINV FROM TBLINVFM"));
    formulas.open();
    for (formulas.first(); !formulas.eof(); formulas.next())
        m_lookups->formulas.insert(stockText(formulas, "CDGOINV"));

    // The inventory accounts, as the accounts adjustment lists them.
    m_inventoryAccounts.clear();
    for (const auto& g : std::as_const(m_lookups->groups))
        for (const QString& a : {g.inventory, g.consignment})
            if (!a.isEmpty() && !m_inventoryAccounts.contains(a))
                m_inventoryAccounts << a;
    for (const auto& w : std::as_const(m_lookups->warehouses))
        for (const QString& a : {w.inventory, w.consignment})
            if (!a.isEmpty() && !m_inventoryAccounts.contains(a))
                m_inventoryAccounts << a;
    // A QHash has no fixed order, so without sorting the list could change its order from one
    // calculation to the next.
    m_inventoryAccounts.sort();
}

// The unit cost of an item over its whole group: a value of 5000 for 100 units gives 50. An
// unknown group, a missing history row, or units of zero or less give 0, which also avoids the
// division.
double InventoryAdjustmentCalculator::GlobalUnitCost(const QString& item, const QString& group)
{
    if (!m_lookups->groups.contains(group))
        return 0;
    const QString cur = stockMonth(m_request.month.toInt());
    data::Query q(&m_db);
    q.setSql(QStringLiteral("SELECT * FROM TBLINVHI WHERE CDGOCTA = :cuenta AND CDGOINV = :item"));
    q.bind(QStringLiteral("cuenta"), m_lookups->groups.value(group).inventory);
    q.bind(QStringLiteral("item"), item);
    q.open();
    if (q.isEmpty())
        return 0;
    const double units = stockNumber(q, QStringLiteral("SANU") + cur);
    return units > 0 ? stockNumber(q, QStringLiteral("SANV") + cur) / units : 0;
}

InventoryAdjustmentCalculator::Movements InventoryAdjustmentCalculator::AcontarMovimientos(const QString& item,
                                                                                           const QString& warehouse)
{
    Movements moves;
    // The item's lines in date order, read by the item's index range; the
    // range is cut to the period's dates, which the lines outside it would
    // not pass anyway.
    data::Table& lines = m_lookups->lines(m_lookups->itemLines, m_db, QStringLiteral("CDGOINT"));
    lines.setRange({item, m_request.periodStart}, {item, m_request.periodEnd});
    for (lines.first(); !lines.eof(); lines.next()) {
        // The count runs on across items and warehouses; Calculate sets it back to 0.
        if (m_progress.transactions)
            m_progress.transactions(++m_transactions);
        const QDate date = lines.fieldByName(QStringLiteral("FECHMVK"))->asDate();
        if (date < m_request.periodStart || date > m_request.periodEnd)
            continue;
        const QString source = stockText(lines, "FNTEMVK");
        if (source == kStockAdjustmentSource)
            continue;
        // A line counts when either of its two warehouse fields names this warehouse.
        if (stockText(lines, "BODEMVI") != warehouse && stockText(lines, "BODDMVI") != warehouse)
            continue;
        const QString origin = stockText(lines, "ORITMVK");
        if (kOriginsLeftOut.contains(origin))
            continue;
        const double in = stockNumber(lines, QStringLiteral("CANEMVI"));
        const double out = stockNumber(lines, QStringLiteral("CANSMVI"));
        const double debit = stockNumber(lines, QStringLiteral("VRDBMVK"));
        const double credit = stockNumber(lines, QStringLiteral("VRCRMVK"));
        moves.entries += in;
        moves.entryValue += debit;
        moves.exits += out;
        moves.exitValue += credit;
        // Only lines with a credit value are detailed, although the exits above count every
        // accepted line.
        if (credit > 0 && m_request.detailedExits)
            RecordExitDetail(source, stockText(lines, "PREFMVK"), stockText(lines, "CBTEMVK"),
                             stockText(lines, "BODEMVI"), out, credit, item);

        auto it = std::find_if(m_result.documents.begin(), m_result.documents.end(),
                               [&](const InventoryDocumentTotal& d) { return d.origin == origin; });
        if (it == m_result.documents.end()) {
            InventoryDocumentTotal d;
            d.origin = origin;
            // The totals are grouped by origin, but the name is that of the source of the first
            // line found for it.
            d.name = m_lookups->sourceNames.value(source).left(32);
            m_result.documents << d;
            // Appending can move the list in memory, so the iterator is taken again.
            it = m_result.documents.end() - 1;
        }
        it->entries += in;
        it->exits += out;
        it->entryValue += debit;
        it->exitValue += credit;
    }
    return moves;
}

// Adds one exit line to the detailed list with its own adjustment and accounts. Its units are
// still those of the line; CapDetailedExits limits them at the end.
void InventoryAdjustmentCalculator::RecordExitDetail(const QString& source, const QString& prefix,
                                                     const QString& number, const QString& warehouse, double units,
                                                     double value, const QString& item)
{
    const CostAccounts found = BuscarCuentas(m_currentGroup, m_currentWarehouse, m_currentGlobal, m_currentVatKind);
    const QString key = source + QLatin1Char('|') + prefix + QLatin1Char('|') + number;
    if (!m_lookups->documents.contains(key)) {
        Lookups::Document doc;
        data::Table& lines = m_lookups->lines(m_lookups->documentLines, m_db, QStringLiteral("CMPBNTE"));
        // Equal bounds limit the range to the lines of this one document.
        lines.setRange({source, prefix, number}, {source, prefix, number});
        // The date comes from the first line, while the analysis code and the cost centre come
        // from the last line that has one.
        bool first = true;
        for (lines.first(); !lines.eof(); lines.next()) {
            if (first)
                doc.date = lines.fieldByName(QStringLiteral("FECHMVK"))->asDate();
            first = false;
            const QString analysis = stockText(lines, "CDGOANA");
            const QString centre = stockText(lines, "CDGOCCTO");
            if (!analysis.isEmpty())
                doc.analysisCode = analysis;
            if (!centre.isEmpty())
                doc.costCentre = centre;
        }
        m_lookups->documents.insert(key, doc);
    }
    // An exit with value but no units has nothing to restate, and the unit adjustment below would
    // divide by zero.
    if (units == 0)
        return;
    const Lookups::Document doc = m_lookups->documents.value(key);
    InventoryExitDetail e;
    e.source = source;
    e.prefix = prefix;
    e.number = number;
    e.date = doc.date;
    e.warehouse = warehouse;
    e.item = item;
    e.units = units;
    e.value = value;
    e.costCentre = doc.costCentre;
    e.analysisCode = doc.analysisCode;
    // 30 units at a cost of 50 with a factor of 2 give 30, so 1 per unit. The unit figure survives
    // the cap and is used to work out the total again.
    e.totalAdjustment = units * m_currentCost * m_request.factor / 100;
    e.unitAdjustment = e.totalAdjustment / units;
    e.debitAccount = found.costOfSales;
    e.creditAccount = found.inventory;
    m_result.detailedExits << e;
}

InventoryAdjustmentCalculator::CostAccounts InventoryAdjustmentCalculator::BuscarCuentas(const QString& group,
                                                                                         const QString& warehouse,
                                                                                         bool globalCost,
                                                                                         const QString& vatKind)
{
    // A code that is not in the table gives empty accounts, which the callers pass on as they are.
    const Lookups::Accounts a = globalCost ? m_lookups->groups.value(group) : m_lookups->warehouses.value(warehouse);
    CostAccounts found;
    found.inventory = a.inventory;
    // "G" takes the taxed account and "E" the exempt one; anything else, an empty kind included,
    // takes the third.
    if (vatKind == QStringLiteral("G"))
        found.costOfSales = a.costTaxed;
    else if (vatKind == QStringLiteral("E"))
        found.costOfSales = a.costExempt;
    else
        found.costOfSales = a.costOther;
    return found;
}

void InventoryAdjustmentCalculator::AddToAccountTotals(const QString& account, const QString& side, double amount)
{
    // Accounts are searched in the list rather than in a hash, so the totals keep the order in
    // which the accounts first appeared.
    auto it = std::find_if(m_result.accounts.begin(), m_result.accounts.end(),
                           [&](const InventoryAccountTotal& a) { return a.account == account; });
    if (it == m_result.accounts.end()) {
        InventoryAccountTotal a;
        a.account = account;
        m_result.accounts << a;
        it = m_result.accounts.end() - 1;
    }
    it->name = m_lookups->accountNames.value(account).left(32);
    // Anything other than "D" counts as a credit.
    if (side == QStringLiteral("D"))
        it->debit += amount;
    else
        it->credit += amount;
}

void InventoryAdjustmentCalculator::AnalisisTransformacion()
{
    data::Query q(&m_db);
    q.setSql(QStringLiteral("SELECT * FROM TBLKONTR WHERE ORITMVK = :origen AND FECHMVK BETWEEN :FchaIni AND :FchaFin"
                            " ORDER BY FECHMVK, FNTEMVK, CBTEMVK, CDGOCTA"));
    q.bind(QStringLiteral("origen"), kTransformationOrigin);
    q.bind(QStringLiteral("FchaIni"), m_request.periodStart);
    q.bind(QStringLiteral("FchaFin"), m_request.periodEnd);
    q.open();
    // Takes the first row of the item whatever its warehouse. The pointer stays valid because no
    // row is added while the transformations are read.
    auto firstRow = [&](const QString& item) -> InventoryAdjustmentRow* {
        for (auto& row : m_result.rows)
            if (row.item == item)
                return &row;
        return nullptr;
    };
    double running = 0;
    QString voucher;
    bool started = false;
    int position = 0;
    for (q.first(); !q.eof(); q.next()) {
        // The lines are not counted beforehand, so the total is given as 0.
        if (m_progress.items)
            m_progress.items(++position, 0);
        const QString voucherNumber = stockText(q, "CBTEMVK");
        // The running adjustment belongs to one voucher, so it starts again at 0 when the number
        // changes. The started flag makes the first line count as a change even if its number is
        // empty.
        if (!started || voucherNumber != voucher) {
            running = 0;
            voucher = voucherNumber;
            started = true;
        }
        const QString item = stockText(q, "CDGOINT");
        InventoryAdjustmentRow* row = firstRow(item);
        // Without a row the unit adjustment is 0, so the line is listed but moves no adjustment.
        const double u = row ? row->unitAdjustment : 0;
        InventoryTransformation t;
        t.item = item;
        t.voucher = voucherNumber;
        t.date = q.fieldByName(QStringLiteral("FECHMVK"))->asDate();
        t.unitAdjustment = u;
        const double in = stockNumber(q, QStringLiteral("CANEMVI"));
        if (in > 0 && m_lookups->formulas.contains(item)) {
            t.operation = kTransformFinished;
            t.units = in;
            t.value = stockNumber(q, QStringLiteral("VRDBMVK"));
            // The finished product receives what the earlier lines of its voucher have
            // accumulated, and this replaces the exit adjustment of its row instead of adding to
            // it.
            t.totalAdjustment = running;
            if (row)
                row->exitAdjustment = running;
        } else if (in > 0) {
            t.operation = kTransformSurplus;
            t.units = in;
            t.value = stockNumber(q, QStringLiteral("VRDBMVK"));
            // Surplus takes adjustment out of the voucher and leaves its units on the row: 5 units
            // at 2 each lower the running amount by 10 and leave 5 units pending.
            running -= in * u;
            t.totalAdjustment = -in * u;
            if (row)
                row->transformUnits += in;
        } else {
            t.operation = kTransformRawMaterial;
            t.units = stockNumber(q, QStringLiteral("CANSMVI"));
            t.value = stockNumber(q, QStringLiteral("VRCRMVK"));
            // Raw material carries adjustment only for units still pending on its row. With 5
            // pending at 2 each, using 3 adds 6 and leaves 2; using 4 more adds only 4 and leaves
            // none. Pending units are not reset between vouchers. Without a row this is 0, which
            // keeps the code below from using a null pointer.
            const double pending = row ? row->transformUnits : 0;
            if (pending > 0) {
                if (pending > t.units) {
                    running += t.units * u;
                    t.totalAdjustment = t.units * u;
                    row->transformUnits = pending - t.units;
                } else {
                    running += pending * u;
                    t.totalAdjustment = pending * u;
                    row->transformUnits = 0;
                }
            }
        }
        m_result.transformations << t;
    }
}

// --- After the calculation ----------------------------------------------------------------------

double ItemOpeningUnits(const InventoryAdjustmentResult& result, const QString& item)
{
    // Adds up all warehouses of the item, with its consigned rows; an item without rows gives 0.
    double sum = 0;
    for (const auto& row : result.rows)
        if (row.item == item)
            sum += row.units;
    return sum;
}

// Limits the exits of each item to its opening units, in list order. With an opening of 10, exits
// of 6, 8 and 3 become 6, 4 and 0.
void CapDetailedExits(InventoryAdjustmentResult& result)
{
    QHash<QString, double> taken;
    for (auto& e : result.detailedExits) {
        const double opening = ItemOpeningUnits(result, e.item);
        // A new item starts at 0. The reference is used only within this pass, before another key
        // can be inserted and move the entries.
        double& counted = taken[e.item];
        if (opening > counted) {
            if (e.units >= opening - counted)
                e.units = opening - counted;
            counted += e.units;
        } else {
            e.units = 0;
        }
    }
    // The totals still belong to the units before the cap, so they are worked out again from the
    // unit adjustment, which the cap leaves alone.
    for (auto& e : result.detailedExits)
        e.totalAdjustment = e.units > 0 ? e.unitAdjustment * e.units : 0;
}

// Compares, item by item, the exit adjustment of the rows with that of the detailed exits. Only
// items with at least one detailed exit appear, and without detailed mode the list is empty.
QList<InventoryExitAudit> ShowExitsAudit(const InventoryAdjustmentResult& result)
{
    QList<InventoryExitAudit> audit;
    for (const auto& e : result.detailedExits) {
        auto it =
            std::find_if(audit.begin(), audit.end(), [&](const InventoryExitAudit& a) { return a.item == e.item; });
        if (it == audit.end()) {
            // The general figures are summed once, when the item first appears; doing it for each
            // exit would count the rows again.
            InventoryExitAudit a;
            a.item = e.item;
            for (const auto& row : result.rows)
                if (row.item == e.item) {
                    a.generalValue += row.exitAdjustment;
                    a.generalUnits += row.exits;
                }
            audit << a;
            it = audit.end() - 1;
        }
        it->detailedValue += e.totalAdjustment;
        it->detailedUnits += e.units;
    }
    for (auto& a : audit) {
        const double difference = a.generalValue - a.detailedValue;
        // Differences of up to 1 either way are shown as 0, so rounding does not stand out: 0.8
        // becomes 0, while -3 stays.
        a.difference = std::abs(difference) > 1 ? difference : 0;
    }
    return audit;
}

} // namespace zav
