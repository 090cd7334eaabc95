/*
 * Copies invoices from one year's tables to another's in three layers. The choice helpers list the
 * other years, their months and a month's dates, and build the header query a window can show.
 * ImportInvoices then sorts the chosen keys, settles the overwrite questions and hands each
 * accepted key to copyInvoice. That reads header, items and concepts into memory from the source
 * before it opens a unit of work on the target and writes them in the same order. The three kinds
 * of row share the key of source, prefix and number, and Rows carries the field names along with
 * the values so that both sides stay aligned.
 */
#include "admin/rules/InvoiceImport.h"

#include "admin/rules/YearRows_p.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace zav::InvoiceImport {

const QStringList kHeaderFields{
    "FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI",   "PEDIPDC",  "FECHFAC", "FLLEFAC",  "CDGORPV", "ZONAFAC", "MONEFAC",
    "FMENPDC", "NORDCLI", "FORDCLI", "CDGOLIN",   "ENTILIN",  "TIPOLIN", "CLASLIN",  "DPZOFAC", "NOMBDSP", "DIR1DSP",
    "DIR2DSP", "CTY1DSP", "STA1DSP", "ZIP1DSP",   "CNT1DSP",  "DIR3DSP", "CDGOTRP",  "CDTRIFA", "CDGOCTY", "CTFLPDC",
    "OWNRPDC", "ULUSPDC", "FCUSPDC", "VIADPDC",   "CIUXTRP",  "NOTAS",   "INSURANCE", "DELIVERY", "FREIGHT", "DISPATCH",
    "FFISCAL", "SUBTFAC", "VTDSFAC", "VTIVFAC",   "COSTFAC",  "UTILITY", "NUMREMI",  "RTE_FTE", "RTE_IVA", "RTE_ICA",
    "SAL_CONS", "BULTOS", "PESO",    "AFORO",     "VLR_OTR",  "CONT",    "GUIA",     "VCTOMFC"};
const QStringList kItemFields{"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "NPEDFAC", "SEQUFAC",
                              "CDGOINV", "DESCFAC", "CANSFAC", "BACKFAC", "MONEFAC", "VUVTFAC", "VTVTFAC", "VTDSFAC",
                              "VTIVFAC", "BODEFAC", "ZONAFAC", "REFEFAC", "USERFAC", "NREGORD", "PIVAFAC", "PDESFAC",
                              "FFISCAL", "GRAVAME", "COSTFAC", "CDGOCTA", "NUMREMI", "SAL_CONS", "NOTAS"};
const QStringList kConceptFields{"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON", "CDGOCTA",
                                 "VALOR",   "BASE",    "DBCRIMP", "PIVACON", "VIVACON"};
const QStringList kHeaderKey{"FNTEFAC", "PREFFAC", "CBTEFAC"};
// Each key field here and in kConceptKey must also stand in the matching list of copied fields,
// because writeLines looks the key values up among the fields that were read.
const QStringList kItemKey{"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "SEQUFAC"};
const QStringList kConceptKey{"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON"};

namespace {

const QString kHeaders = QStringLiteral("TBLFACCB");
const QString kItems = QStringLiteral("TBLFACIT");
const QString kConcepts = QStringLiteral("TBLFACAD");

// The order must stay that of kHeaderKey: the same three values fill the placeholders of the WHERE
// clause, the FACTURA index search and the range limits in writeLines.
QVariantList keyValues(const InvoiceKey& key)
{
    return {key.source, key.prefix, key.number};
}

// The rows of one kind of an invoice read from the source.
struct Rows
{
    // Position i of each row in values belongs to fields[i]; copyFields and the key lookup in
    // writeLines rely on that pairing.
    QStringList fields;
    QList<QVariantList> values;
};

Rows readRows(data::Connection& source, data::Connection& target, const QString& table, const QStringList& wanted,
              const InvoiceKey& key)
{
    Rows rows;
    rows.fields = year_rows::CommonFields(source, target, table, wanted);
    year_rows::ForEachRow(source, table, rows.fields, year_rows::EqualsAll(source, table, kHeaderKey), keyValues(key),
                          [&](const QVariantList& row) { rows.values << row; });
    return rows;
}

// Keys are compared as trimmed text, so padding or a different value type in the two years does
// not prevent a match: a number 7 and the text "7 " give the same key.
QString keyText(const QVariant& value)
{
    return value.toString().trimmed();
}

// The caller must have put the table in edit or append state on the right row; this fills the
// fields that were read and posts. Target fields outside rows.fields are not touched.
void copyFields(data::Table& table, const Rows& rows, const QVariantList& row)
{
    for (int i = 0; i < rows.fields.size(); ++i)
        table.fieldByName(rows.fields[i])->setValue(row[i]);
    table.post();
}

// The invoice's lines of one kind written over the target's lines of the
// same key (each target line taken once, so two source lines of one key
// never fall on the same target line), the rest added. Target lines with
// no source counterpart stay.
void writeLines(data::Connection& target, const QString& table, const QString& index, const QStringList& key,
                const Rows& rows, const InvoiceKey& invoice)
{
    data::Table lines(&target);
    lines.setTableName(table);
    lines.setIndexName(index);
    lines.open();
    const QVariantList invoiceKey = keyValues(invoice);
    // Equal lower and upper limits narrow the table to this invoice alone, so the walk below does
    // not read the lines of other invoices.
    lines.setRange(invoiceKey, invoiceKey);
    struct Existing
    {
        qint64 recNo;
        QStringList key;
    };
    // The target's lines are listed before anything is written, so a line appended further down
    // can never be taken as the match for a later source line.
    QList<Existing> existing;
    for (lines.first(); !lines.eof(); lines.next()) {
        QStringList values;
        for (const QString& k : key)
            values << keyText(lines.fieldByName(k)->value());
        existing << Existing{lines.recNo(), values};
    }
    lines.cancelRange();
    QList<int> keyAt;
    // A key field that was not read gives position -1, and row.value(-1) then yields an empty
    // value instead of failing.
    for (const QString& k : key)
        keyAt << rows.fields.indexOf(k);
    for (const QVariantList& row : rows.values) {
        QStringList values;
        for (const int at : keyAt)
            values << keyText(row.value(at));
        // With two source lines of one key and a single target line of that key, the first source
        // line finds it and overwrites it; the entry is then erased, so the second finds nothing
        // and is appended.
        auto match = std::find_if(existing.begin(), existing.end(), [&](const Existing& e) { return e.key == values; });
        if (match != existing.end()) {
            // The record number was noted earlier in this same call. If the row can no longer be
            // reached, the exception leaves the invoice's unit unfinished and ends the whole run
            // in ImportInvoices.
            if (!lines.gotoBookmark(match->recNo))
                throw data::DataError(QStringLiteral("La línea de la factura cambió mientras se importaba"));
            existing.erase(match);
            lines.edit();
        } else {
            lines.append();
        }
        copyFields(lines, rows, row);
    }
    lines.close();
}

bool existsInTarget(data::Connection& target, const InvoiceKey& key)
{
    const auto store = target.store();
    bool found = false;
    store->executeRows(QStringLiteral("SELECT 1 FROM ") + store->schema(kHeaders)->view + QStringLiteral(" WHERE ") +
                           year_rows::EqualsAll(target, kHeaders, kHeaderKey),
                       keyValues(key), [&](const QSqlQuery&) { found = true; }, kHeaders);
    return found;
}

void copyInvoice(const Run& run, const InvoiceKey& key)
{
    data::Connection& source = *run.source;
    data::Connection& target = *run.target;
    // All source reading is done before the unit of work begins, so the target's unit spans the
    // writing alone.
    const Rows header = readRows(source, target, kHeaders, kHeaderFields, key);
    if (header.values.isEmpty())
        return; // gone from the source since it was chosen
    const Rows items = readRows(source, target, kItems, kItemFields, key);
    const Rows concepts = readRows(source, target, kConcepts, kConceptFields, key);

    // Header, items and concepts go in as one unit, so an error in any of the three, or one thrown
    // by afterHeader, must travel out of this lambda and not be swallowed here.
    data::UnitOfWork::run(*target.store(), [&] {
        data::Table headers(&target);
        headers.setTableName(kHeaders);
        headers.setIndexName(QStringLiteral("FACTURA"));
        headers.open();
        // An existing header is edited in place, which keeps the values of the fields that are not
        // copied; otherwise a new row is added.
        if (headers.findKey(keyValues(key)))
            headers.edit();
        else
            headers.append();
        copyFields(headers, header, header.values.first());
        headers.close();
        if (run.afterHeader)
            run.afterHeader(key);
        writeLines(target, kItems, QStringLiteral("FACTURA"), kItemKey, items, key);
        writeLines(target, kConcepts, QStringLiteral("FTECBTFAC"), kConceptKey, concepts, key);
    });
}

} // namespace

// Compares source first, then prefix, then number, each as text: FV 01 000123 comes before FV 02
// 000001 because the prefix decides. Numbers without leading zeros would sort "10" before "9".
bool InvoiceKey::operator<(const InvoiceKey& other) const
{
    return std::tie(source, prefix, number) < std::tie(other.source, other.prefix, other.number);
}

QString OverwriteQuestion(const InvoiceKey& key)
{
    return QStringLiteral("Sobreescribir la factura : ") + key.source + QStringLiteral(" - ") + key.prefix +
           QStringLiteral(" - ") + key.number;
}

QList<YearChoice> OtherYears(data::Connection& global, const QString& companyCode, int sessionYear)
{
    const auto store = global.store();
    const auto schema = store->schema(QStringLiteral("ZavEjerc"));
    QList<YearChoice> years;
    store->executeRows(QStringLiteral("SELECT ") + schema->column(QStringLiteral("YEAR")) + QStringLiteral(", ") +
                           schema->column(QStringLiteral("MESINI")) + QStringLiteral(" FROM ") + schema->view +
                           QStringLiteral(" WHERE ") + schema->column(QStringLiteral("CODI_EMPRE")) +
                           QStringLiteral(" = ? ORDER BY ") +
                           store->dialect().quoteIdentifier(data::Dialect::recnoColumn()),
                       {companyCode.trimmed()},
                       [&](const QSqlQuery& row) {
                           const int year = row.value(0).toInt();
                           // A start month that is empty, not a number or outside 1 to 12 counts
                           // as January, so MonthChoices always gets a usable value from here.
                           int first = row.value(1).toInt();
                           if (first < 1 || first > 12)
                               first = 1;
                           if (year != sessionYear)
                               years << YearChoice{year, first};
                       });
    return years;
}

QStringList MonthChoices(int firstMonth)
{
    if (firstMonth < 1 || firstMonth > 12)
        firstMonth = 1;
    // Start month 3 gives mid(2, 10), the third to the twelfth name. The length is worked out so
    // that names after the twelfth are left out whatever the start.
    return MonthNames.mid(firstMonth - 1, 12 - (firstMonth - 1));
}

std::optional<Period> MonthPeriod(const QString& monthName, int year)
{
    const int index = MonthNames.indexOf(monthName);
    // Names after the twelfth are refused as well as unknown ones, because index + 1 must be a
    // real calendar month for QDate. Index 1 in 2024 gives 1 to 29 February.
    if (index < 0 || index >= 12)
        return std::nullopt;
    return Period{QDate(year, index + 1, 1), LastDayOfMonth(year, index + 1)};
}

void PrepareSourceQuery(data::Query& query, const Period& period, const QList<InvoiceKey>* only)
{
    const auto store = query.connection()->store();
    const auto schema = store->schema(kHeaders);
    const QString f = schema->column(QStringLiteral("FNTEFAC"));
    const QString p = schema->column(QStringLiteral("PREFFAC"));
    const QString c = schema->column(QStringLiteral("CBTEFAC"));
    const QString date = schema->column(QStringLiteral("FECHFAC"));
    QString sql = QStringLiteral("SELECT * FROM ") + schema->view + QStringLiteral(" WHERE ") + date +
                  QStringLiteral(" >= :FechaIni AND ") + date + QStringLiteral(" <= :FechaFin");
    query.close();
    query.clearParams();
    // A null list and an empty one differ: null leaves the whole period, while an empty list adds
    // "1 = 0" and gives no rows. Each key gets its own numbered parameters, such as :f0, :p0 and
    // :c0 for the first, and the binding loop below must build the same names.
    if (only) {
        QStringList any;
        for (int i = 0; i < only->size(); ++i) {
            const QString n = QString::number(i);
            any << QStringLiteral("(") + f + QStringLiteral(" = :f") + n + QStringLiteral(" AND ") + p +
                       QStringLiteral(" = :p") + n + QStringLiteral(" AND ") + c + QStringLiteral(" = :c") + n +
                       QLatin1Char(')');
        }
        // The brackets around the joined keys are needed because AND binds tighter than OR;
        // without them the date limits would hold for the first key alone.
        sql += QStringLiteral(" AND ") + (any.isEmpty() ? QStringLiteral("1 = 0") : u'(' + any.join(" OR ") + u')');
    }
    sql += QStringLiteral(" ORDER BY ") + f + QStringLiteral(", ") + p + QStringLiteral(", ") + c;
    query.setSql(sql);
    query.bind(QStringLiteral("FechaIni"), period.first);
    query.bind(QStringLiteral("FechaFin"), period.last);
    if (only) {
        for (int i = 0; i < only->size(); ++i) {
            const QString n = QString::number(i);
            query.bind(QStringLiteral("f") + n, only->at(i).source);
            query.bind(QStringLiteral("p") + n, only->at(i).prefix);
            query.bind(QStringLiteral("c") + n, only->at(i).number);
        }
    }
}

// Needs confirm whenever a chosen invoice may already be in the target; progress and afterHeader
// may be left empty. An error ends the loop with done still false, and the counts reached so far
// are kept in the outcome.
Outcome ImportInvoices(const Run& run)
{
    Outcome outcome;
    QList<InvoiceKey> invoices = run.invoices;
    std::sort(invoices.begin(), invoices.end());
    const int total = int(invoices.size());
    bool askEach = true;
    bool askAll = true;
    int processed = 0;
    try {
        for (const InvoiceKey& key : invoices) {
            bool copy = true;
            // The questions come before the invoice's unit, never inside it.
            if (existsInTarget(*run.target, key)) {
                if (askEach)
                    copy = run.confirm(OverwriteQuestion(key));
                // The general question comes once, after the first existing invoice's own
                // question, and does not change the answer to that one. With A, B and C all
                // existing, a Yes here copies B and C unasked even if A was refused; a No makes B
                // and C each ask in turn.
                if (askAll) {
                    if (run.confirm(kOverwriteAll))
                        askEach = false;
                    askAll = false;
                }
            }
            if (copy) {
                copyInvoice(run, key);
                ++outcome.copied;
            } else {
                ++outcome.refused;
            }
            if (run.progress)
                run.progress(++processed, total);
        }
    } catch (const data::DataError& e) {
        outcome.message = e.message();
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

} // namespace zav::InvoiceImport
