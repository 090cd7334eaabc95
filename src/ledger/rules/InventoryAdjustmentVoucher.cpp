/*
 * Writes a calculated stock adjustment as an accounting voucher together with its stock value
 * postings, and takes such a voucher back out. Writing checks the run, gets a number and a
 * sequence under a lock, then stores header, lines, stock values and the run entry in one unit of
 * work on the company year's store. The control record lives in the other database, so it is
 * written or deleted only after that unit commits, and a failure there is reported as pending.
 * Each stock change also leaves a record of its amount and the average costs before and after it,
 * which deletion replays backwards, newest first.
 */
#include "ledger/rules/InventoryAdjustmentVoucher.h"

#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/InventoryPosting.h"
#include "ledger/rules/AdjustmentVoucher.h"
#include "ledger/rules/InflationAdjustment.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QHash>
#include <QList>
#include <exception>
#include <memory>
#include <optional>

namespace zav {

namespace {

// These names are also stored in TABLAXM and are the lookup keys of VoucherWriter's open tables.
// undoStockPosting throws on a stored name that is none of the three, so changing one would block
// the deletion of vouchers already written.
const QString kInventoryHistory = QStringLiteral("TBLINVHI");
const QString kWarehouseHistory = QStringLiteral("TBLINVHB");
const QString kConsignmentHistory = QStringLiteral("TBLINVMC");

// Two digits because the result is appended to a column prefix: month 3 of SANV is the column
// SANV03.
QString voucherMonth(int month)
{
    return QString::number(month).rightJustified(2, QLatin1Char('0'));
}

// How one stock history is keyed and which average cost it keeps.
struct StockHistory
{
    // Also the name that goes into the posting record, from which the undo finds its way back to
    // this description.
    QString table;
    // Key columns as RecomputeAverageCost takes them. They name the same values, in the same
    // order, as the key lists passed to findKey.
    QString keyFields;
    QString index;
    // Prefix of the monthly average cost columns, completed by voucherMonth.
    QString costPrefix;
};

// The key order differs by table: account then item in TBLINVHI, item then warehouse in the other
// two. Every key built for postStockRow or undoStockPosting has to follow it.
StockHistory stockHistory(const QString& table)
{
    if (table == kInventoryHistory)
        return {kInventoryHistory, QStringLiteral("CDGOCTA;CDGOINV"), QStringLiteral("CDGOCTA"),
                QStringLiteral("VUCS")};
    return {table, QStringLiteral("CDGOINV;BDGAMIN"), QStringLiteral("CDGOINV"), QStringLiteral("VUCOSTO")};
}

// The average costs of month and every later month of the current row, as
// TBLAXIMV keeps them.
QString costsText(data::Table& row, const QString& prefix, int month)
{
    // One entry per month, so the position in the text tells the month. From month 11, a null cost
    // in 11 and 2.5 in 12 give ";2.5".
    QStringList values;
    for (int m = month; m <= 12; ++m) {
        const data::Field* f = row.fieldByName(prefix + voucherMonth(m));
        // Seventeen significant digits bring a double back unchanged from text, and they let the
        // undo compare two of these texts for equality. Null stays an empty entry, distinct from a
        // cost of zero.
        values << (f->isNull() ? QString() : QString::number(f->asFloat(), 'g', 17));
    }
    return values.join(QLatin1Char(';'));
}

// Reverses costsText and must get the same starting month, because entries are matched by their
// distance from it. An empty or absent entry sets the cost back to null. The row must already be
// in edit mode, and the caller posts it.
void restoreCosts(data::Table& row, const QString& prefix, int month, const QString& text)
{
    const QStringList values = text.split(QLatin1Char(';'));
    for (int m = month; m <= 12; ++m) {
        const QString value = values.value(m - month);
        data::Field* f = row.fieldByName(prefix + voucherMonth(m));
        if (value.isEmpty())
            f->setValue(QVariant());
        else
            f->setAsFloat(value.toDouble());
    }
}

// Looks only at floating-point columns, where null and zero both count as nothing, so key and user
// columns do not keep a row alive. The undo uses it to decide whether a row the run created may be
// deleted.
bool holdsNothing(data::Table& row)
{
    for (const data::Field* f : row.fields())
        if (f->dataType() == data::FieldType::Double && !f->isNull() && f->asFloat() != 0)
            return false;
    return true;
}

struct ControlRecord
{
    // CONSEC, which together with the company identifies the row to delete.
    QString sequence;
    QString kind;
    // Year followed by the two-digit month, or by "00" for a yearly run.
    QString period;
    double factor = 0;
};

// The voucher's control record: CODI_EMPRE, DCTO and, since two years'
// folders number their "AI" vouchers each from "000001", the year PERIODO
// starts with.
std::optional<ControlRecord> readControlRecord(data::Connection& global, const QString& company, const QString& year,
                                               const QString& number)
{
    data::Query q(&global);
    QString sql = QStringLiteral("SELECT CONSEC, TIPO, PERIODO, FACTOR FROM ZAVAJUIN"
                                 " WHERE CODI_EMPRE = :empresa AND DCTO = :dcto");
    QVariantMap params{{QStringLiteral("empresa"), company.trimmed()}, {QStringLiteral("dcto"), number.trimmed()}};
    // With a blank year the number alone decides, and a voucher of the same number from another
    // year can match.
    if (!year.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND SUBSTR(PERIODO, 1, 4) = :anno");
        params.insert(QStringLiteral("anno"), year.trimmed());
    }
    // Should several records match, the first in CONSEC order is the one read.
    q.setSql(sql + QStringLiteral(" ORDER BY CONSEC"));
    q.setParams(params);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ControlRecord{q.field(0)->asString().trimmed(), q.field(1)->asString().trimmed(),
                         q.field(2)->asString().trimmed(), q.field(3)->asFloat()};
}

// Runs in a unit of work of its own on the global store, apart from the voucher's. A record that
// is no longer there is not an error.
void DeleteControlRecord(data::Connection& global, const QString& company, const QString& sequence)
{
    data::UnitOfWork::run(*global.store(), [&] {
        data::Table control(&global);
        control.setTableName(QStringLiteral("ZAVAJUIN"));
        control.open();
        if (control.locate(QStringLiteral("CODI_EMPRE;CONSEC"), QVariantList{company.trimmed(), sequence}))
            control.deleteRecord();
    });
}

// Handed to BeginAdjustmentVoucher as the period check. A monthly run asks only about an inventory
// run of that month, while a yearly one is refused by an adjustment run of the year. The year's
// folder, which InventoryYearNotAdjusted also looks for, is not checked here.
AdjustmentOutcome inventoryPeriodFree(data::Connection& global, const InventoryVoucherRun& run)
{
    if (run.mode == InventoryAdjustmentMode::Monthly)
        return InventoryMonthNotAdjusted(global, run.company(), run.year, run.month);
    return YearNotAdjusted(global, run.company(), run.year);
}

// The voucher being written by one run.
class VoucherWriter
{
public:
    // Keeps a reference to the run, which must outlive the writer. The posting and stock tables
    // are opened once here and reused for all lines, so the cursor of a stock table stays wherever
    // the last lookup left it.
    VoucherWriter(data::Connection& companyYear, const InventoryVoucherRun& run, const QString& number)
        : m_run(run), m_voucher(companyYear, number, {run.ledgerMonth(), run.userName, run.valueDecimals}),
          m_postings(&companyYear)
    {
        m_postings.setTableName(kAdjustmentPostingsTable);
        m_postings.open();
        for (const QString& name : {kInventoryHistory, kWarehouseHistory, kConsignmentHistory}) {
            const StockHistory h = stockHistory(name);
            auto table = std::make_unique<data::Table>(&companyYear);
            table->setTableName(h.table);
            table->setIndexName(h.index);
            table->open();
            // The map holds the bare pointer and m_owned the table itself. Moving the unique_ptr
            // on the next line does not move the table, so the pointer stays valid.
            m_stock.insert(name, table.get());
            m_owned.push_back(std::move(table));
        }
    }

    void InsertHeader()
    {
        m_voucher.InsertHeader(m_run.voucherDate,
                               QString(QString::fromUtf8("Ajustes por Inflación PAG= ") + m_run.factorText));
    }

    // Tells whether the consigned stock behind a row still exists in TBLINVMC. It is false for an
    // item with a global cost and for a row without a consignment warehouse. A consignment row
    // that gets false here still has its lines written but posts nothing to TBLINVMC.
    bool consignmentFound(const InventoryAdjustmentRow& row)
    {
        return !row.globalCost && !row.consignmentWarehouse.isEmpty() &&
               m_stock.value(kConsignmentHistory)->findKey({row.item, row.consignmentWarehouse});
    }

    // One line (kind 'N' stock, 'S' exits) and, with postStock, its stock
    // value postings. warehouse is the calculation's (kConsignmentWarehouse
    // on a consignment row), lineWarehouse the line's BODEMVI.
    void InsertarAjusteInventario(const QString& account, const QString& item, QChar kind, bool consignment,
                                  bool postStock, double amount, const QString& warehouse, const QString& lineWarehouse,
                                  const QString& analysis = {}, const QString& costCentre = {})
    {
        // The sign picks the side: 150 becomes a debit of 150, -150 a credit of 150. A zero amount
        // still produces a line, with both sides at zero.
        const double debit = amount > 0 ? amount : 0.0;
        const double credit = amount < 0 ? -amount : 0.0;
        const qint64 line = m_voucher.AppendLine(
            account, m_run.periodStart, kind == QLatin1Char('N') ? kExistenceLineDescription : kExitLineDescription,
            debit, credit, [&](data::Table& row) {
                set(row, "CDGOINT", item);
                set(row, "BODEMVI", lineWarehouse);
                set(row, "CDGOANA", analysis);
                set(row, "CDGOCCTO", costCentre);
                set(row, "TIPOMOV", m_run.lineStamp());
            });
        // A zero amount changes no value; recomputing the costs would only
        // disturb them.
        if (!postStock || amount == 0)
            return;
        // Posted only when the line's account has a stock row for the item; otherwise this history
        // is left alone. The warehouse posting below does not depend on it.
        if (m_stock.value(kInventoryHistory)->findKey({account, item}))
            postStockRow(line, kInventoryHistory, {account, item}, amount, false);
        if (warehouse.isEmpty())
            return;
        // "CS" is only a marker and never a key: the warehouse that holds the consigned stock
        // comes in lineWarehouse.
        if (consignment && warehouse == kConsignmentWarehouse) {
            postStockRow(line, kConsignmentHistory, {item, lineWarehouse}, amount, false);
        } else if (warehouse != kConsignmentWarehouse) {
            // A consignment row whose consigned stock is gone posts nothing.
            data::Table& rows = *m_stock.value(kWarehouseHistory);
            // Carried into the posting record as NUEVAXM, so that the undo can remove a row that
            // exists only because of this voucher.
            bool created = false;
            if (!rows.findKey({item, lineWarehouse})) {
                rows.insert();
                set(rows, "CDGOINV", item);
                set(rows, "BDGAMIN", lineWarehouse);
                set(rows, "USER", m_run.userName);
                // The new row must be stored before postStockRow, which looks it up by key again
                // and throws when it is not found.
                rows.post();
                created = true;
            }
            postStockRow(line, kWarehouseHistory, {item, lineWarehouse}, amount, created);
        }
    }

    void UpdateTotals() { m_voucher.UpdateTotals(kAdjustmentHeaderUpdateError); }

private:
    static void set(data::Table& table, const char* field, const QVariant& value)
    {
        table.fieldByName(QString::fromLatin1(field))->setValue(value);
    }

    // AddToStockValues on the keyed row, its average costs from the posting
    // month on, and the record of both.
    void postStockRow(qint64 line, const QString& name, const QVariantList& key, double amount, bool created)
    {
        const StockHistory h = stockHistory(name);
        data::Table& rows = *m_stock.value(name);
        const int month = m_run.stockMonth;
        if (!rows.findKey(key))
            throw data::DataError(QStringLiteral("Histórico de ") + name + QStringLiteral(" No Existe"));
        // Has to be read before the edit, since the recalculation below overwrites these costs and
        // the undo needs the earlier ones.
        const QString before = costsText(rows, h.costPrefix, month);
        rows.edit();
        // Paired by position with the flags of the next line: the opening values of later months
        // take the signed amount, the movement column of the posting month its magnitude. For -40
        // in month 10, SANV11 and SANV12 fall by 40 and MCRV10 rises by 40.
        const QStringList names{QStringLiteral("SANV"), amount >= 0 ? QStringLiteral("MDBV") : QStringLiteral("MCRV")};
        AddToStockValues(rows, month, amount, {true, false}, names);
        roundValues(rows, month);
        rows.post();
        // Comes after the post, so that the averages are worked out from the stored new values.
        RecomputeAverageCost(rows, h.keyFields, voucherMonth(month), h.costPrefix, key, 2, m_run.posting());
        // Looked up again so that the costs are read from this row wherever the recalculation left
        // the cursor.
        if (!rows.findKey(key))
            throw data::DataError(QStringLiteral("Histórico de ") + name + QStringLiteral(" No Existe"));
        const QString after = costsText(rows, h.costPrefix, month);

        // The record the undo works from. VALRAXM keeps the sign, which later tells MDBV from
        // MCRV; CANTAXM and CDESAXM hold the costs before and after. LINEAXM holds the value
        // AppendLine returned, and UnpostInventoryAdjustmentLine searches it by the line's record
        // number.
        m_postings.append();
        set(m_postings, "FNTEAXM", kAdjustmentSource);
        set(m_postings, "PREFAXM", kAdjustmentPrefix);
        set(m_postings, "CBTEAXM", m_voucher.number());
        set(m_postings, "LINEAXM", line);
        set(m_postings, "TABLAXM", name);
        // CDGOINV is the second part of the key in TBLINVHI but the first in the other two tables.
        if (name == kInventoryHistory) {
            set(m_postings, "CDGOCTA", key.value(0));
            set(m_postings, "CDGOINV", key.value(1));
        } else {
            set(m_postings, "CDGOINV", key.value(0));
            set(m_postings, "BDGAMIN", key.value(1));
        }
        set(m_postings, "MESAAXM", voucherMonth(month));
        set(m_postings, "VALRAXM", amount);
        set(m_postings, "NUEVAXM", created);
        set(m_postings, "CANTAXM", before);
        set(m_postings, "CDESAXM", after);
        set(m_postings, "USER", m_run.userName);
        m_postings.post();
    }

    // Rounds just the columns a posting can touch, so binary remainders do not pile up over many
    // lines. Null columns stay null. For December only the two movement columns remain, as no
    // later month exists.
    void roundValues(data::Table& rows, int month)
    {
        QStringList columns{QStringLiteral("MDBV") + voucherMonth(month), QStringLiteral("MCRV") + voucherMonth(month)};
        for (int m = month + 1; m <= 12; ++m)
            columns << QStringLiteral("SANV") + voucherMonth(m);
        for (const QString& c : columns) {
            data::Field* f = rows.fieldByName(c);
            if (!f->isNull())
                f->setAsFloat(RoundToDecimals(f->asFloat(), m_run.valueDecimals));
        }
    }

    const InventoryVoucherRun& m_run;
    AdjustmentVoucher m_voucher;
    // Open during the whole run; each stock row posting appends one record.
    data::Table m_postings;
    // Keyed by table name; the tables belong to m_owned.
    QHash<QString, data::Table*> m_stock;
    std::vector<std::unique_ptr<data::Table>> m_owned;
};

// Takes a recorded posting back out of its history row.
void undoStockPosting(data::Connection& companyYear, data::Table& posting, const PostingContext& context)
{
    const int decimals = context.valueDecimals;
    const QString name = posting.fieldByName(QStringLiteral("TABLAXM"))->asString().trimmed();
    // Throwing here makes the surrounding unit of work fail, so the voucher stays whole instead of
    // losing the record of a change that was not undone.
    if (name != kInventoryHistory && name != kWarehouseHistory && name != kConsignmentHistory)
        throw data::DataError(QStringLiteral("Tabla de ajuste desconocida: ") + name);
    const StockHistory h = stockHistory(name);
    const QVariantList key = name == kInventoryHistory
                                 ? QVariantList{posting.fieldByName(QStringLiteral("CDGOCTA"))->asString(),
                                                posting.fieldByName(QStringLiteral("CDGOINV"))->asString()}
                                 : QVariantList{posting.fieldByName(QStringLiteral("CDGOINV"))->asString(),
                                                posting.fieldByName(QStringLiteral("BDGAMIN"))->asString()};
    const int month = posting.fieldByName(QStringLiteral("MESAAXM"))->asString().toInt();
    // The month becomes part of column names below, so it is checked before a field is looked up
    // with it.
    if (month < 1 || month > 12)
        throw data::DataError(QStringLiteral("Mes no válido en el ajuste de inventario"));
    const double amount = posting.fieldByName(QStringLiteral("VALRAXM"))->asFloat();

    data::Table rows(&companyYear);
    rows.setTableName(h.table);
    rows.setIndexName(h.index);
    rows.open();
    // A row deleted since has nothing left to undo.
    if (!rows.findKey(key))
        return;
    // The costs go back to what the run found only while they are still
    // what the run left; a later posting's costs are recomputed instead.
    const bool costsUntouched =
        costsText(rows, h.costPrefix, month) == posting.fieldByName(QStringLiteral("CDESAXM"))->asString();
    rows.edit();
    // Subtracts and rounds to the session's decimals, as the posting did when it added.
    auto take = [&](const QString& column, double value) {
        data::Field* f = rows.fieldByName(column);
        f->setAsFloat(RoundToDecimals(f->asFloat() - value, decimals));
    };
    // Mirrors AddToStockValues: the signed amount leaves the later opening values, its magnitude
    // the movement column. A recorded -40 in month 10 puts 40 back on SANV11 and SANV12 and takes
    // 40 off MCRV10.
    for (int m = month + 1; m <= 12; ++m)
        take(QStringLiteral("SANV") + voucherMonth(m), amount);
    take((amount >= 0 ? QStringLiteral("MDBV") : QStringLiteral("MCRV")) + voucherMonth(month), qAbs(amount));
    // Restoring belongs to the open edit and is stored by the same post. The recalculation in the
    // other case needs the corrected values stored first, so it follows the post.
    if (costsUntouched)
        restoreCosts(rows, h.costPrefix, month, posting.fieldByName(QStringLiteral("CANTAXM"))->asString());
    rows.post();
    if (!costsUntouched)
        RecomputeAverageCost(rows, h.keyFields, voucherMonth(month), h.costPrefix, key, 2, context);
    // The row goes only if this posting created it and no figure is left in it. Once another
    // document has put values there, it stays. The key is looked up again because the
    // recalculation may have moved the cursor.
    if (posting.fieldByName(QStringLiteral("NUEVAXM"))->asBoolean() && rows.findKey(key) && holdsNothing(rows))
        rows.deleteRecord();
}

} // namespace

// --- The run ------------------------------------------------------------------------------

InventoryVoucherRun InventoryVoucherRun::FromSession(const PostingContext& session, InventoryAdjustmentMode mode,
                                                     double factor, const QString& factorText,
                                                     const QDate& voucherDate)
{
    InventoryVoucherRun run;
    run.mode = mode;
    run.companyCode = session.companyCode;
    run.year = session.year;
    run.month = session.month;
    // The stock month follows the cut-off date, then the end of the period, and only without
    // either the session month, held at 12. It can therefore differ from run.month, which sets the
    // period and the line stamp.
    const QDate cutOff = session.cutOffDate.isValid() ? session.cutOffDate : session.periodEnd;
    run.stockMonth = cutOff.isValid() ? cutOff.month() : qMin(session.month.toInt(), 12);
    run.factor = factor;
    run.factorText = factorText;
    run.voucherDate = voucherDate;
    run.periodStart = session.periodStart;
    run.userName = session.user;
    run.valueDecimals = session.valueDecimals;
    return run;
}

// Carries only what the run knows. The remaining fields, the cut-off date and period end among
// them, keep the defaults of PostingContext.
PostingContext InventoryVoucherRun::posting() const
{
    PostingContext context;
    context.month = month;
    context.user = userName;
    context.valueDecimals = valueDecimals;
    context.companyCode = companyCode;
    context.year = year;
    context.periodStart = periodStart;
    return context;
}

// A yearly run goes to December whatever the session month is. AdjustmentLedgerMonth must give the
// same answer when the voucher is deleted, or its lines would leave a different month than they
// entered.
QString InventoryVoucherRun::ledgerMonth() const
{
    return mode == InventoryAdjustmentMode::Monthly ? month : QStringLiteral("12");
}

// Year 2023 gives "202305" for a run of May and "202300" for a yearly one. The readers take the
// year from the first four characters and the month from the next two, so the year must have four
// digits.
QString InventoryVoucherRun::period() const
{
    return year.trimmed() + (mode == InventoryAdjustmentMode::Monthly ? month : QStringLiteral("00"));
}

// Uses the session month in both modes, so a yearly run made in July stamps its lines "A07".
QString InventoryVoucherRun::lineStamp() const
{
    return QStringLiteral("A") + month;
}

void AddToStockValues(data::Table& table, int month, double amount, const QList<bool>& laterMonths,
                      const QStringList& names)
{
    // Flags and names are matched by position, and a name without a flag counts as false. A true
    // flag adds the signed amount to each month after the given one, which for December is none; a
    // false flag adds the magnitude to the month itself. The caller puts the row in edit mode and
    // posts it.
    for (int i = 0; i < names.size(); ++i) {
        if (laterMonths.value(i)) {
            for (int m = month + 1; m <= 12; ++m) {
                data::Field* f = table.fieldByName(names.at(i) + voucherMonth(m));
                f->setAsFloat(f->asFloat() + amount);
            }
        } else {
            data::Field* f = table.fieldByName(names.at(i) + voucherMonth(month));
            f->setAsFloat(f->asFloat() + qAbs(amount));
        }
    }
}

AdjustmentOutcome WriteInventoryAdjustmentVoucher(data::Connection& companyYear, data::Connection& global,
                                                  const InventoryVoucherRun& run,
                                                  const InventoryAdjustmentResult& result,
                                                  const InventoryVoucherProgress& progress)
{
    // The stock histories have no columns for the closing period.
    if (run.month.toInt() < 1 || run.month.toInt() > 12 || run.stockMonth < 1 || run.stockMonth > 12)
        return AdjustmentFailed(kInventoryClosingPeriodMessage);
    if (!result.accountsComplete)
        return AdjustmentRefused(kInventoryAccountsMissingMessage);
    if (!result.hasRows())
        return AdjustmentRefused(QString::fromUtf8("No hay artículos calculados para grabar el comprobante"));

    // Declared at function level so that the lock lasts until the return and covers both the
    // voucher and its control record.
    std::unique_ptr<AdjustmentRunLock> lock;
    // Another user may have saved the period since the calculation.
    const AdjustmentOutcome begun = BeginAdjustmentVoucher(
        companyYear, global, run.company(), run.year, [&] { return inventoryPeriodFree(global, run); }, lock);
    if (!begun.done)
        return begun;
    const QString number = begun.voucherNumber;
    const QString sequence = begun.controlSequence;
    // Repairs made while the run was being prepared stand even if the voucher then fails, so the
    // failure outcomes report them as well.
    auto noting = [&](AdjustmentOutcome o) {
        o.repairs = begun.repairs;
        return o;
    };

    const int rowCount = int(result.rows.size());
    try {
        // Header, lines, stock values, posting records and run entry commit together or not at
        // all; an exception from any of them ends in the catch below.
        data::UnitOfWork::run(*companyYear.store(), [&] {
            if (progress.start)
                progress.start(rowCount);
            VoucherWriter voucher(companyYear, run, number);
            voucher.InsertHeader();
            int done = 0;
            for (const InventoryAdjustmentRow& row : result.rows) {
                const bool consignment = voucher.consignmentFound(row);
                const QString lineWarehouse = row.isConsignment() ? row.consignmentWarehouse : row.warehouse;
                // Rounded once and then negated for the counter line, so that the pair balances
                // exactly: with two decimals 10.126 becomes 10.13 on both sides.
                const double a = RoundToDecimals(row.adjustment, run.valueDecimals);
                voucher.InsertarAjusteInventario(row.account, row.item, QLatin1Char('N'), consignment, true, a,
                                                 row.warehouse, lineWarehouse);
                // Posts no stock. The same warehouse row would otherwise lose the amount the first
                // line has just added.
                voucher.InsertarAjusteInventario(row.counterAccount, row.item, QLatin1Char('N'), consignment, false, -a,
                                                 row.warehouse, lineWarehouse);
                // The exits are written either here, one pair per calculation row, or from the
                // detailed list after the loop. Doing both would book them twice.
                if (!result.detailedMode && row.exitAdjustment != 0) {
                    const double t = RoundToDecimals(row.exitAdjustment, run.valueDecimals);
                    voucher.InsertarAjusteInventario(row.exitDebitAccount, row.item, QLatin1Char('S'), consignment,
                                                     true, t, row.warehouse, lineWarehouse);
                    voucher.InsertarAjusteInventario(row.exitCreditAccount, row.item, QLatin1Char('S'), consignment,
                                                     false, -t, row.warehouse, lineWarehouse);
                }
                if (progress.step)
                    progress.step(++done);
            }
            if (result.detailedMode)
                for (const InventoryExitDetail& exit : result.detailedExits) {
                    // These amounts have already been capped by the calculation. Each document
                    // line keeps its own analysis code and cost centre, which the general mode
                    // leaves empty.
                    const double t = RoundToDecimals(exit.totalAdjustment, run.valueDecimals);
                    voucher.InsertarAjusteInventario(exit.debitAccount, exit.item, QLatin1Char('S'), false, true, t,
                                                     exit.warehouse, exit.warehouse, exit.analysisCode,
                                                     exit.costCentre);
                    voucher.InsertarAjusteInventario(exit.creditAccount, exit.item, QLatin1Char('S'), false, false, -t,
                                                     exit.warehouse, exit.warehouse, exit.analysisCode,
                                                     exit.costCentre);
                }
            // Needs all lines in place, so it follows both loops.
            voucher.UpdateTotals();
            // Kept in the same store and unit as the voucher, so the run entry exists exactly when
            // the voucher does, even if the control record below cannot be written.
            YearAgreement::WriteAdjustmentRun(*companyYear.store(),
                                              {sequence, kInventoryAdjustmentKind, run.period(), number, run.factor});
        });
    } catch (const std::exception& e) {
        // A posting routine that failed says why.
        if (const auto* abort = dynamic_cast<const SilentAbort*>(&e))
            return noting(AdjustmentFailed(*abort));
        return noting(AdjustmentFailed(kHeaderInsertError + QLatin1Char('\r') + data::ErrorText(e)));
    }
    if (progress.step)
        progress.step(rowCount);
    // The voucher is committed: the run is made. Its control record follows.
    AdjustmentOutcome outcome = AdjustmentDone();
    outcome.voucherNumber = number;
    outcome.controlSequence = sequence;
    outcome.repairs = begun.repairs;
    try {
        WriteControlRecord(global, run.company(), kInventoryAdjustmentKind, run.period(), run.factor, sequence, number);
    } catch (const std::exception& e) {
        // The outcome stays done, because the voucher is already committed; the flag and the
        // message tell the caller that the control record is still owed.
        outcome.recordPending = true;
        outcome.message = kControlRecordError + QLatin1Char('\r') + data::ErrorText(e);
    }
    return outcome;
}

QString ReadAdjustmentRunType(data::Connection& global, const QString& company, const QString& year,
                              const QString& number)
{
    // Three answers are possible: the stored kind, an empty string when there is no record, and
    // "N" when the records could not be read. DeleteAdjustmentVoucher stops only on the last.
    try {
        const auto control = readControlRecord(global, company, year, number);
        return control ? control->kind : QString();
    } catch (const std::exception&) {
        return QStringLiteral("N");
    }
}

QString AdjustmentLedgerMonth(data::Connection& global, const QString& company, const QString& year,
                              const QString& number, const QString& sessionMonth)
{
    std::optional<ControlRecord> control;
    try {
        control = readControlRecord(global, company, year, number);
    } catch (const std::exception&) {
    }
    if (control) {
        // "202305" gives "05" and "202300" gives "12", matching ledgerMonth. With any other month
        // part, or with no readable record, the session month is used.
        const QString month = control->period.mid(4, 2);
        if (month == QStringLiteral("00"))
            return QStringLiteral("12");
        if (month.toInt() >= 1 && month.toInt() <= 12)
            return month;
    }
    return sessionMonth;
}

namespace {

// The current line of lines into or out of the account history of
// ledgerMonth.
void postLineIntoAccountHistory(data::Connection& companyYear, data::Table& lines, const QString& ledgerMonth,
                                PostingSign sign)
{
    data::Table history(&companyYear);
    history.setTableName(QStringLiteral("TBLKONHI"));
    history.open();
    AdjustmentVoucher::PostLineHistory(history, lines, ledgerMonth, sign, SessionPostingContext());
}

} // namespace

// Touches the account history alone. Stock values are posted by VoucherWriter while the voucher is
// written, so calling this after UnpostInventoryAdjustmentLine does not bring them back.
void PostAdjustmentLine(data::Connection& companyYear, data::Table& lines, const QString& ledgerMonth)
{
    postLineIntoAccountHistory(companyYear, lines, ledgerMonth, PostingSign::Add);
}

void UnpostInventoryAdjustmentLine(data::Connection& companyYear, data::Table& lines, const QString& ledgerMonth,
                                   const PostingContext& context)
{
    // Must run while lines still stands on the voucher line: its fields and its record number are
    // read here and below, so the caller deletes the line afterwards.
    postLineIntoAccountHistory(companyYear, lines, ledgerMonth, PostingSign::Remove);

    data::Table postings(&companyYear);
    postings.setTableName(kAdjustmentPostingsTable);
    postings.setIndexName(QStringLiteral("LINEAXM"));
    postings.open();
    postings.setFilter(QStringLiteral("FNTEAXM = :f AND PREFAXM = :p AND CBTEAXM = :n"),
                       {{QStringLiteral("f"), lines.fieldByName(QStringLiteral("FNTEMVK"))->asString()},
                        {QStringLiteral("p"), lines.fieldByName(QStringLiteral("PREFMVK"))->asString()},
                        {QStringLiteral("n"), lines.fieldByName(QStringLiteral("CBTEMVK"))->asString()}});
    postings.setFiltered(true);
    // The filter narrows the records to the voucher and this range to the line, whose record
    // number was stored in LINEAXM.
    const QVariantList line{lines.recNo()};
    postings.setRange(line, line);
    // Newest first: each posting's costs are those the next one found.
    for (postings.last(); !postings.isEmpty(); postings.last()) {
        undoStockPosting(companyYear, postings, context);
        // Removing the record just undone is what ends the loop, and it keeps the sweep in
        // DeleteAdjustmentVoucher from undoing it a second time.
        postings.deleteRecord();
    }
}

AdjustmentOutcome DeleteAdjustmentVoucher(data::Connection& companyYear, data::Connection& global,
                                          const QString& company, const QString& year, const QString& number,
                                          const QString& sessionMonth, const PostingContext& context,
                                          const InventoryVoucherProgress& progress)
{
    const QVariantList key{kAdjustmentSource, kAdjustmentPrefix, number};
    const QString type = ReadAdjustmentRunType(global, company, year, number);
    // With the records unreadable the ledger month would fall back to the session's, which may not
    // be the month the lines were posted to, so nothing is deleted.
    if (type == QStringLiteral("N"))
        return AdjustmentFailed(kRunTypeUnreadableMessage);

    std::unique_ptr<AdjustmentRunLock> lock;
    std::optional<ControlRecord> control;
    QStringList repairs;
    try {
        {
            data::Table headers(&companyYear);
            headers.setTableName(QStringLiteral("TBLKONDC"));
            headers.setIndexName(QStringLiteral("CMPBNTE"));
            headers.open();
            // Without a header there is nothing to delete: the default outcome is returned before
            // the lock is taken.
            if (!headers.findKey(key))
                return {};
        }
        lock = std::make_unique<AdjustmentRunLock>(global, company.trimmed());
        // The record the voucher's month is read from follows the year's
        // vouchers first.
        repairs = YearAgreement::AlignAdjustmentRecords(global, *companyYear.store(), company, year.toInt());
        // Read after the alignment, which may change the records, and kept because its sequence is
        // needed once the voucher is gone.
        control = readControlRecord(global, company, year, number);
    } catch (const std::exception& e) {
        AdjustmentOutcome failed = AdjustmentFailed(kAdjustmentDeleteError + QLatin1Char('\r') + data::ErrorText(e));
        failed.repairs = repairs;
        return failed;
    }
    // Also depends on the aligned records, and is fixed once so that all lines leave the same
    // month.
    const QString ledgerMonth = AdjustmentLedgerMonth(global, company, year, number, sessionMonth);
    auto noting = [&](AdjustmentOutcome o) {
        o.repairs = repairs;
        return o;
    };

    try {
        data::UnitOfWork::run(*companyYear.store(), [&] {
            data::Table lines(&companyYear);
            lines.setTableName(QStringLiteral("TBLKONTR"));
            lines.setFilter(QStringLiteral("FNTEMVK = :f AND PREFMVK = :p AND CBTEMVK = :n"),
                            {{QStringLiteral("f"), kAdjustmentSource},
                             {QStringLiteral("p"), kAdjustmentPrefix},
                             {QStringLiteral("n"), number}});
            lines.setFiltered(true);
            lines.open();
            const int count = int(lines.recordCount());
            if (progress.start)
                progress.start(count);
            // Natural order, newest line first: a stock row posted by two
            // lines gets its costs back one posting at a time.
            int done = 0;
            // Each pass deletes the line it handled, so last() moves to the next older one until
            // none is left.
            for (lines.last(); !lines.isEmpty(); lines.last()) {
                UnpostInventoryAdjustmentLine(companyYear, lines, ledgerMonth, context);
                lines.deleteRecord();
                if (progress.step)
                    progress.step(++done);
            }
            // A posting whose line went without being undone is undone too:
            // the voucher leaves nothing of its own behind.
            data::Table postings(&companyYear);
            // The index differs from the one used per line: here the range covers the whole
            // voucher. It normally finds nothing, as the loop above deletes each record it undoes.
            postings.setTableName(kAdjustmentPostingsTable);
            postings.setIndexName(QStringLiteral("CMPBNTE"));
            postings.open();
            postings.setRange(key, key);
            for (postings.last(); !postings.isEmpty(); postings.last()) {
                undoStockPosting(companyYear, postings, context);
                postings.deleteRecord();
            }
            AdjustmentVoucher::DeleteHeader(companyYear, number);
            // Removed in the same unit as the voucher, so the company year never shows a run
            // without its voucher.
            YearAgreement::DeleteAdjustmentRun(*companyYear.store(), number);
        });
    } catch (const std::exception& e) {
        // The voucher stays whole, and so does its control record.
        if (const auto* abort = dynamic_cast<const SilentAbort*>(&e))
            return noting(AdjustmentFailed(*abort));
        return noting(AdjustmentFailed(kAdjustmentDeleteError + QLatin1Char('\r') + data::ErrorText(e)));
    }
    // The voucher is gone: the period is open again. Its control record
    // follows.
    AdjustmentOutcome outcome = noting(AdjustmentDone());
    // A voucher without a control record ends here as plainly done.
    if (control) {
        try {
            DeleteControlRecord(global, company, control->sequence);
        } catch (const std::exception& e) {
            // The deletion itself is committed and still counts as done; only the control record
            // remains to be removed.
            outcome.recordPending = true;
            outcome.message = kControlRecordDeleteError + QLatin1Char('\r') + data::ErrorText(e);
        }
    }
    return outcome;
}

} // namespace zav
