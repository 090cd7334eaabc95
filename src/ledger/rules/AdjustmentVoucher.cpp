/*
 * Writes one voucher: its header, its lines and each line's effect on the account history, while
 * adding up debits and credits in memory. The order is InsertHeader, AppendLine for each line,
 * then UpdateTotals, which stores the sums in the header. Source, prefix and number tie header and
 * lines together. PostLineHistory and DeleteHeader use none of the object's state and work on the
 * tables or connection they are given.
 */
#include "ledger/rules/AdjustmentVoucher.h"

#include "frame/core/RecordLocking.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting.h"
#include "ledger/rules/InflationAdjustment.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace zav {

namespace {

void set(data::Table& table, const char* field, const QVariant& value)
{
    table.fieldByName(QString::fromLatin1(field))->setValue(value);
}

// The index is chosen before opening because findKey searches by the active one: the header
// lookups pass source, prefix and number and need CMPBNTE.
std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& name, const QString& index = {})
{
    auto table = std::make_unique<data::Table>(&connection);
    table->setTableName(name);
    if (!index.isEmpty())
        table->setIndexName(index);
    table->open();
    return table;
}

} // namespace

AdjustmentVoucher::AdjustmentVoucher(data::Connection& companyYear, const QString& number,
                                     const PostingContext& ledger)
    : m_number(number), m_ledger(ledger),
      m_headers(openTable(companyYear, QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"))),
      m_lines(openTable(companyYear, QStringLiteral("TBLKONTR"), QStringLiteral("CMPBNTE"))),
      m_history(openTable(companyYear, QStringLiteral("TBLKONHI")))
{
}

AdjustmentVoucher::~AdjustmentVoucher() = default;

// The totals are stored as zero and stay so until UpdateTotals runs.
void AdjustmentVoucher::InsertHeader(const QDate& date, const QString& description)
{
    data::Table& headers = *m_headers;
    headers.insert();
    set(headers, "FNTEDCT", kAdjustmentSource);
    set(headers, "PREFDCT", kAdjustmentPrefix);
    set(headers, "CBTEDCT", m_number);
    set(headers, "FECHDCT", date);
    set(headers, "DESCDCT", description);
    set(headers, "STATDCT", QStringLiteral("0"));
    set(headers, "USERDCT", m_ledger.user);
    set(headers, "SUDBDCT", 0.0);
    set(headers, "SUCRDCT", 0.0);
    headers.post();
}

qint64 AdjustmentVoucher::AppendLine(const QString& account, const QDate& date, const QString& description,
                                     double debit, double credit, const std::function<void(data::Table&)>& more)
{
    data::Table& lines = *m_lines;
    lines.insert();
    set(lines, "FNTEMVK", kAdjustmentSource);
    set(lines, "PREFMVK", kAdjustmentPrefix);
    set(lines, "CBTEMVK", m_number);
    set(lines, "CDGOCTA", account);
    set(lines, "FECHMVK", date);
    set(lines, "DESCMVK", description);
    set(lines, "VRDBMVK", debit);
    set(lines, "VRCRMVK", credit);
    set(lines, "USERMVK", m_ledger.user);
    set(lines, "ORITMVK", QStringLiteral("02"));
    set(lines, "FCORMVK", QDate::currentDate());
    set(lines, "HORGMVK", MakeTimeKey());
    // The callback runs before the post, so it can fill further fields or replace those set above.
    // Amounts it changed would reach neither the history nor the totals, which use the parameters.
    if (more)
        more(lines);
    lines.post();
    // Taken right after the post, while the table still stands on the new line.
    const qint64 line = lines.recNo();
    HistoryMovement movement;
    movement.keyFields = QStringLiteral("CDGOCTA");
    movement.keys = {account};
    // The history month is the session's, not one derived from the line's date.
    movement.month = m_ledger.month;
    movement.debit = debit;
    movement.credit = credit;
    PostHistoryMovement(*m_history, movement, m_ledger);
    // Rounding at each step keeps binary residue from building up: 0.1 + 0.2 gives
    // 0.30000000000000004, stored as 0.3 with two decimals.
    m_debits = RoundToDecimals(m_debits + debit, m_ledger.valueDecimals);
    m_credits = RoundToDecimals(m_credits + credit, m_ledger.valueDecimals);
    return line;
}

void AdjustmentVoucher::UpdateTotals(const QString& missingHeader)
{
    data::Table& headers = *m_headers;
    // The header is searched again rather than assumed current; when it is gone, the caller's own
    // message is thrown and no totals are written.
    if (!headers.findKey({kAdjustmentSource, kAdjustmentPrefix, m_number}))
        throw data::DataError(missingHeader);
    SilentEditErrors silent(headers);
    headers.edit();
    set(headers, "SUDBDCT", m_debits);
    set(headers, "SUCRDCT", m_credits);
    headers.post();
}

// Account and amounts come from the row on which lines stands, so the caller must position it
// first and call this before deleting the row. Month and sign are the caller's choice, unlike in
// AppendLine.
void AdjustmentVoucher::PostLineHistory(data::Table& history, const data::Table& lines, const QString& month,
                                        PostingSign sign, const PostingContext& context)
{
    HistoryMovement movement;
    movement.keyFields = QStringLiteral("CDGOCTA");
    movement.keys = {lines.fieldByName(QStringLiteral("CDGOCTA"))->asString()};
    movement.month = month;
    movement.debit = lines.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    movement.credit = lines.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    movement.sign = sign;
    PostHistoryMovement(history, movement, context);
}

void AdjustmentVoucher::DeleteHeader(data::Connection& companyYear, const QString& number)
{
    auto headers = openTable(companyYear, QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
    // A missing header is passed over silently. Only the header goes: lines and history are left
    // as they are.
    if (headers->findKey({kAdjustmentSource, kAdjustmentPrefix, number}))
        headers->deleteRecord();
}

} // namespace zav
