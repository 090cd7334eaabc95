/*
 * Changes one keyed row at a time, either as a monthly debit and credit with its balances or as a
 * list of field operations. Both public posting routines check their input, fill a KeyedRowTexts
 * with the wording of the failures and hand changeKeyedRow a lambda holding the arithmetic.
 * changeKeyedRow opens the table, finds or inserts the row and runs the lambda through EditRow, so
 * the lambda can assume that the right row is current and being edited. The helpers in the posting
 * namespace also serve the stock postings.
 */
#include "frame/posting/HistoryPosting.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting_p.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>
#include <cmath>

namespace zav {

using data::Field;
using data::FieldType;

// ---------------------------------------------------------------------------
// Shared pieces

namespace posting {

void fail(const QString& text)
{
    throw RuleError(text);
}

void ensureOpen(data::Table& table)
{
    if (table.active())
        return;
    // The order of the catches matters: the first two let an abort through with its own type, and
    // only then does the general one turn an ordinary error into a RuleError that names the table.
    try {
        table.open();
    } catch (const data::OperationAborted&) {
        throw;
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        fail(QStringLiteral("No se pudo abrir la tabla ") + table.tableName() + QLatin1Char('\r') + data::ErrorText(e));
    }
}

QVariantList keyList(const QString& keyFields, const QVariant& keyValues, int keyCount)
{
    const int names = int(keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts).size());
    QVariantList keys;
    // A single key may come as a bare value or as a list of one; several must come as a list. Two
    // field names with keyCount 2 but one value are refused below, before a search could match on
    // part of the key.
    if (keyCount == 1 && keyValues.typeId() != QMetaType::QVariantList)
        keys << keyValues;
    else
        keys = keyValues.toList();
    if (keyCount < 1 || names != keyCount || keys.size() != keyCount)
        throw data::DataError(
            QStringLiteral("La clave %1 no corresponde a los %2 valores dados").arg(keyFields).arg(keys.size()));
    return keys;
}

bool locateKey(data::Table& table, const QString& keyFields, const QVariantList& keys)
{
    // A list of one value is unwrapped, so a single-field search gets the value itself.
    return table.locate(keyFields, keys.size() == 1 ? keys.first() : QVariant(keys));
}

void insertKeyIfAbsent(data::Table& table, const QString& keyFields, const QVariantList& keys, const QString& user)
{
    const QStringList keyNames = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const auto store = table.store();
    const auto schema = store->schema(table.tableName());
    QStringList columns;
    QVariantList values;
    // Walks the schema rather than the key, so the insert names every column in the definition.
    // Columns that are neither key nor USER pass a null value through coerceValue.
    for (const data::FieldDef& def : schema->def.fields) {
        QVariant value;
        for (qsizetype i = 0; i < keyNames.size(); ++i) {
            if (keyNames[i].trimmed().compare(def.name, Qt::CaseInsensitive) == 0)
                value = keys[i];
        }
        if (def.name.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0)
            value = user;
        columns << def.name;
        values << data::coerceValue(def, value);
    }
    // The unique key tag makes the insert a no-op when a concurrent unit
    // already wrote the row; either way the row is there afterwards.
    store->execute(store->dialect().insertIfAbsentSql(schema->physicalName, columns), values, table.tableName());
    // Whichever unit wrote the row, this search makes it current, which the edit that follows
    // depends on.
    if (!locateKey(table, keyFields, keys))
        throw data::DataError(QStringLiteral("No se encuentra el registro recién creado en ") + table.tableName());
}

void changeKeyedRow(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                    const KeyedRowTexts& texts, const PostingContext& context, const std::function<void()>& change)
{
    ensureOpen(table);
    // Opened before the search so that finding, inserting and editing the row belong to one unit.
    // The commit at the end is reached only when none of these steps threw.
    data::Transaction unit(*table.store());
    QVariantList keys;
    try {
        keys = keyList(keyFields, keyValues, keyCount);
    } catch (const data::DataError& e) {
        fail(texts.badKey + QLatin1Char('\r') + e.message());
    }
    // The locate reads the stored rows, so rows other users committed are seen
    // without refreshing the whole component.
    if (!locateKey(table, keyFields, keys)) {
        if (texts.missing)
            fail(texts.missing(keys));
        // A lock or busy error must keep its type: turned into a RuleError it would be shown as a
        // refusal instead of making the runner roll back and try again.
        try {
            insertKeyIfAbsent(table, keyFields, keys, context.user);
        } catch (const data::LockError&) {
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const std::exception& e) {
            fail(texts.insertFailedWithReason ? texts.insertFailed + QLatin1Char('\r') + data::ErrorText(e)
                                              : texts.insertFailed);
        }
    }
    EditRow(table, context, texts.editFailed, texts.editFailedWithReason, change);
    unit.commit();
}

void applyOperation(data::Field& field, QChar op, const QVariant& value)
{
    const FieldType type = field.dataType();
    const bool floating = type == FieldType::Double || type == FieldType::Numeric;
    const bool integer = type == FieldType::Integer || type == FieldType::Short;
    if (op == QLatin1Char('R')) {
        if (value.isNull())
            field.clear();
        else
            field.setValue(value);
    } else if (op == QLatin1Char('+') || op == QLatin1Char('-')) {
        const int sign = op == QLatin1Char('+') ? 1 : -1;
        // A stored 10 with '-' and 4 becomes 6. On an integer column the operand is converted to
        // an integer first, so 2.4 counts as 2. A column of another type is left as it is.
        if (floating)
            field.setAsFloat(field.asFloat() + sign * value.toDouble());
        else if (integer)
            field.setAsInteger(field.asInteger() + sign * value.toInt());
    }
}

QString monthText(const QString& month)
{
    // Text such as "abc", "0" or "14" gives an empty result, which the callers test to refuse the
    // month. The two-digit form matters because the result is compared as text with
    // kClosingPeriod.
    bool ok = false;
    const int m = month.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > kClosingMonth)
        return {};
    return PadText(2, QLatin1Char('R'), QLatin1Char('0'), QString::number(m));
}

MasterLinkGuard::~MasterLinkGuard()
{
    if (!m_link.isSet())
        return;
    // A destructor is noexcept by default, so an exception escaping from here would end the
    // program, even while another error is on its way to the caller.
    try {
        m_table.setMasterLink(m_link);
    } catch (...) {
        // Putting the link back can only fail on a closed or broken table;
        // the routine's own outcome is what the caller must see.
    }
}

} // namespace posting

// ---------------------------------------------------------------------------
// History tables

const QStringList& HistoryTableNames()
{
    // HasClosingPeriod looks up an upper-case name ending in ".DBF", so an entry written in
    // another form would not be found.
    static const QStringList names = {
        QStringLiteral("TBLANAHI.DBF"), QStringLiteral("TBLKONHI.DBF"), QStringLiteral("TBLKONTH.DBF"),
        QStringLiteral("TBLCTOHI.DBF"), QStringLiteral("TBLCLIHI.DBF"), QStringLiteral("TBLCLIFC.DBF"),
        QStringLiteral("TBLPRVHI.DBF"), QStringLiteral("TBLPRVFC.DBF"), QStringLiteral("TBLINVHI.DBF"),
        QStringLiteral("TBLINVHB.DBF"), QStringLiteral("TBLINVMC.DBF"), QStringLiteral("TBLINVRC.DBF"),
    };
    return names;
}

bool HasClosingPeriod(const QString& tableName)
{
    // Components name their tables with or without the old extension; both
    // mean the same table, so both have its closing period.
    return HistoryTableNames().contains(data::Store::storedName(tableName.trimmed()).toUpper() +
                                        QStringLiteral(".DBF"));
}

namespace {

// Every month's column names (1..12 and the closing period at 0..12), made
// once: a posting's cascade names the columns of each month after its own.
const HistoryMonthColumns& monthColumns(int month)
{
    static const QList<HistoryMonthColumns> all = [] {
        QList<HistoryMonthColumns> months;
        for (int m = 1; m <= kClosingMonth; ++m)
            months << HistoryColumnsForMonth(m);
        return months;
    }();
    // The month must lie in 1 to kClosingMonth, as the index is not checked here. The reference
    // points into the static list and stays valid after the call.
    return all[month - 1];
}

} // namespace

void PostHistoryMovement(data::Table& table, const HistoryMovement& movement, const PostingContext& context)
{
    const QString name = table.tableName();
    const QString mm = posting::monthText(movement.month);
    if (mm.isEmpty())
        posting::fail(QStringLiteral("Mes no válido para el histórico de ") + name + QStringLiteral(": ") +
                      movement.month);
    // A NaN or an infinity would spread through the running balance into the later months, so it
    // is refused before the row is touched.
    if (!std::isfinite(movement.debit) || !std::isfinite(movement.credit))
        posting::fail(QStringLiteral("Valor no válido para el histórico de ") + name);

    // Month 13 reaches the closing columns only in a table that has them; in other tables it is
    // posted as December further down.
    const bool closingPeriod = mm == kClosingPeriod && HasClosingPeriod(name);
    const bool closing = movement.closing;
    const bool adding = movement.sign == PostingSign::Add;
    const double sign = adding ? 1.0 : -1.0;
    // The amounts are rounded before they enter the cascade: rounding only the
    // results would let an opening differ by a cent from the opening plus the
    // movements of the month before it (10.004 - 0.006 gives 10.00 but 9.99).
    const double debit = RoundToDecimals(movement.debit, context.valueDecimals);
    const double credit = RoundToDecimals(movement.credit, context.valueDecimals);
    posting::KeyedRowTexts texts;
    texts.badKey = QStringLiteral("Error Actualizando Histórico de ") + name;
    // Only a reversal needs the row to be there already.
    if (!adding)
        texts.missing = [&name](const QVariantList&) -> QString {
            return QStringLiteral("Histórico de ") + name + QStringLiteral(" No Existe");
        };
    texts.insertFailed = QStringLiteral("Error Insertando Histórico en ") + name;
    texts.insertFailedWithReason = false;
    texts.editFailed = QStringLiteral("Error Actualizando Histórico de ") + name;
    texts.editFailedWithReason = false;
    posting::changeKeyedRow(
        table, movement.keyFields, QVariant(movement.keys), int(movement.keys.size()), texts, context, [&] {
            if (closingPeriod) {
                const HistoryMonthColumns& period = monthColumns(kClosingMonth);
                Field* mdb = table.fieldByName(period.debit);
                Field* mcr = table.fieldByName(period.credit);
                Field* close = table.fieldByName(period.closing);
                // Debit 100 and credit 30 raise the closing column by 70, and the reversal takes
                // the same 70 off. The period's opening column is only read, never written, so it
                // remains the year-end balance to which the other branch returns.
                if (closing) {
                    mdb->setAsFloat(mdb->asFloat() + sign * debit);
                    mcr->setAsFloat(mcr->asFloat() + sign * credit);
                    close->setAsFloat(close->asFloat() + sign * (debit - credit));
                } else {
                    // A closing-period movement outside the closing vouchers only
                    // brings the closing columns back to the year-end balance.
                    mdb->setAsFloat(0);
                    mcr->setAsFloat(0);
                    close->setAsFloat(table.fieldByName(period.opening)->asFloat());
                }
                return;
            }
            const int m = mm == kClosingPeriod ? 12 : mm.toInt();
            auto value = [&](const QString& column) { return table.fieldByName(column)->asFloat(); };
            const HistoryMonthColumns& month = monthColumns(m);
            Field* mdb = table.fieldByName(month.debit);
            Field* mcr = table.fieldByName(month.credit);
            // Both movement columns must be changed before the balance is worked out, because the
            // balance reads them back through the same fields.
            mdb->setAsFloat(mdb->asFloat() + sign * debit);
            mcr->setAsFloat(mcr->asFloat() + sign * credit);
            // Each month's closing column is the next month's opening, and
            // December's the year-end balance.
            double balance = value(month.opening) + mdb->asFloat() - mcr->asFloat();
            // With a November opening of 100, debit 50 and credit 20, the balance 130 is stored as
            // November's closing. December's debit 10 and credit 40 then give 100, stored as the
            // year-end balance, and the loop ends. Later balances are rebuilt from the stored
            // movements rather than shifted by the posted amount, so the chain agrees from the
            // posted month on.
            for (int k = m;; ++k) {
                table.fieldByName(monthColumns(k).closing)->setAsFloat(balance);
                if (k >= 12)
                    break;
                const HistoryMonthColumns& next = monthColumns(k + 1);
                balance = balance + value(next.debit) - value(next.credit);
            }
        });
}

void PostDocumentFields(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                        const QStringList& fieldNames, const QString& ops, const QVariantList& values,
                        bool insertIfMissing, const PostingContext& context)
{
    // The length of ops decides how many operations run. Longer lists of names or values are
    // accepted and their extra entries ignored; shorter ones would be read past their end.
    if (fieldNames.size() < ops.size() || values.size() < ops.size())
        posting::fail(QStringLiteral("Error Actualizando Documento\rLa lista de campos y valores está incompleta"));
    // The link comes off before the search, since it would limit the rows to those of the master's
    // current record. As a local object the guard also restores it when changeKeyedRow throws.
    posting::MasterLinkGuard link(table);
    posting::KeyedRowTexts texts;
    texts.badKey = QStringLiteral("Error Actualizando Documento");
    if (!insertIfMissing)
        texts.missing = [](const QVariantList&) { return QStringLiteral("Documento No Existe"); };
    texts.insertFailed = QStringLiteral("Error Insertando Documento");
    texts.editFailed = QStringLiteral("Error Actualizando Documento");
    posting::changeKeyedRow(table, keyFields, keyValues, keyCount, texts, context, [&] {
        // Operations run from left to right: "R+" with the values 5 and 3 sets the first column to
        // 5 and adds 3 to the second. A column named twice sees the result of its earlier
        // operation.
        for (int i = 0; i < ops.size(); ++i)
            posting::applyOperation(*table.fieldByName(fieldNames[i]), ops[i], values[i]);
    });
}

} // namespace zav
