#include "frame/posting/DocumentNumbering.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

#include <QtMath>
#include <utility>

namespace zav {

namespace {

const QString kKeyFields = QStringLiteral("CDGOFTE;MES");
constexpr qint64 kLastCounter = 99999;

bool isSeriesDigit(const QString& series)
{
    return series.size() == 1 && series.at(0) >= QLatin1Char('0') && series.at(0) <= QLatin1Char('9');
}

QString counterField(const QString& series)
{
    return QStringLiteral("ULTFTE") + series;
}

// Locks the current counter row and reads it afresh. Inside a unit of work a
// row another process holds is not waited for here: waiting with a write
// transaction open could lock two users out of each other, so the conflict
// reaches the unit-of-work runner, which rolls back, waits and runs again.
// Outside one, the frame's patient lock waits for the row.
void lockCounterRow(data::Table& counters)
{
    // The counters dataset keeps the edit-error handler its window gave it.
    SilentEditErrors silent(counters);
    if (counters.store() && counters.store()->inTransaction()) {
        counters.edit();
        return;
    }
    LockRecordWithRetry(counters, 0);
}

void openAndRefresh(data::Table& counters)
{
    if (!counters.active())
        counters.open();
    counters.refresh();
}

qint64 counterValue(const data::Field& field)
{
    return qRound64(field.asFloat());
}

// The filter of the counters dataset as the window set it, put back on every
// way out of the release.
class FilterGuard
{
public:
    explicit FilterGuard(data::Table& table)
        : m_table(table), m_filter(table.filter()), m_params(table.filterParams()), m_filtered(table.filtered())
    {
    }
    ~FilterGuard()
    {
        try {
            if (m_table.isEditing())
                m_table.cancel();
            m_table.setFilter(m_filter, m_params);
            m_table.setFiltered(m_filtered);
        } catch (...) {
            // A filter that cannot be put back leaves the dataset showing the
            // release's rows; nothing was changed by it.
        }
    }
    FilterGuard(const FilterGuard&) = delete;
    FilterGuard& operator=(const FilterGuard&) = delete;

private:
    data::Table& m_table;
    QString m_filter;
    QVariantMap m_params;
    bool m_filtered;
};

} // namespace

QString DocumentPrefix(const QString& numberingKind, const QString& sessionMonth)
{
    const QString month = PadText(2, QLatin1Char('R'), QLatin1Char('0'), sessionMonth);
    if (numberingKind == kNumberingMonthly)
        return month;
    if (numberingKind == kNumberingYearly && month == kClosingPeriod)
        return month;
    return QStringLiteral("00");
}

int CounterMonth(const QString& numberingKind, int month)
{
    return numberingKind == kNumberingMonthly ? month : kClosingMonth;
}

QString NormaliseManualNumber(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.size() < 6 && DocumentNumberAboveZero(text))
        return PadText(6, QLatin1Char('R'), QLatin1Char('0'), text);
    return typed;
}

bool DocumentNumberAboveZero(const QString& number)
{
    bool ok = false;
    const qlonglong value = number.trimmed().toLongLong(&ok);
    return ok && value > 0;
}

QString TakeNextDocumentNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                               const QString& typedNumber, int sessionMonth, const QString& missingCounterMessage)
{
    const int month = CounterMonth(numberingKind, sessionMonth);
    const QString series = typedNumber.left(1);
    if (!isSeriesDigit(series))
        Refuse(kSeriesNotDigitMessage);

    openAndRefresh(counters);
    if (!counters.locate(kKeyFields, QVariantList{source, month}))
        Refuse(missingCounterMessage.isEmpty() ? kNoCounterRowMessage : missingCounterMessage);

    lockCounterRow(counters);
    // The value used is the one the row holds under the lock: another user
    // may have taken a number between the refresh and the lock.
    qint64 next = 0;
    try {
        data::Field* field = counters.fieldByName(counterField(series));
        const qint64 counter = counterValue(*field);
        if (counter >= kLastCounter)
            Refuse(kCounterFullMessage.arg(series, source)); // the edit is cancelled below
        next = counter + 1;
        field->setAsFloat(double(next));
        counters.post();
    } catch (...) {
        counters.cancel();
        throw;
    }
    return series + PadText(5, QLatin1Char('R'), QLatin1Char('0'), QString::number(next));
}

void ReleaseDocumentNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                           const QString& number, const QString& prefix)
{
    if (numberingKind == kNumberingManual)
        return;
    // The prefix of a monthly source is the counter month it was numbered in.
    bool monthOk = false;
    const int prefixMonth = prefix.trimmed().toInt(&monthOk);
    if (numberingKind == kNumberingMonthly && (!monthOk || prefixMonth < 1 || prefixMonth > kClosingMonth))
        return;
    const QString series = number.left(1);
    if (!isSeriesDigit(series))
        return;
    bool ok = false;
    const qint64 issued = number.mid(1, 5).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    const int month = CounterMonth(numberingKind, prefixMonth);

    try {
        FilterGuard filter(counters);
        counters.setFilter(QStringLiteral("MES = :mes OR MES = :closing"),
                           {{QStringLiteral("mes"), month}, {QStringLiteral("closing"), kClosingMonth}});
        counters.setFiltered(true);
        openAndRefresh(counters);
        if (!counters.locate(kKeyFields, QVariantList{source, month}))
            return;
        data::Field* field = counters.fieldByName(counterField(series));
        if (counterValue(*field) != issued)
            return;
        lockCounterRow(counters);
        // Under the lock the row may hold another user's newer number.
        if (counterValue(*field) == issued) {
            field->setAsFloat(double(issued - 1));
            counters.post();
        } else {
            counters.cancel();
        }
    } catch (const data::BusyError&) {
        // A database busy with another process's writing ends the unit of
        // work, which runs the delete again; going on would write beside it.
        throw;
    } catch (const std::exception&) {
        // The counter keeps its value: the number stays a gap.
    }
}

bool ConfirmDocumentNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                           const QString& number, int counterMonth)
{
    const QString series = number.left(1);
    if (!isSeriesDigit(series))
        return false;
    bool ok = false;
    const qint64 typed = number.mid(1, 5).trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    const int month = numberingKind == kNumberingYearly ? kClosingMonth : counterMonth;
    openAndRefresh(counters);
    if (!counters.locate(kKeyFields, QVariantList{source, month}))
        return false;
    data::Field* field = counters.fieldByName(counterField(series));
    if (counterValue(*field) + 1 != typed)
        return false;
    lockCounterRow(counters);
    try {
        // Under the lock the row may hold a number another user took meanwhile.
        if (counterValue(*field) + 1 != typed) {
            counters.cancel();
            return false;
        }
        field->setAsFloat(double(typed));
        counters.post();
    } catch (...) {
        counters.cancel();
        throw;
    }
    return true;
}

} // namespace zav
