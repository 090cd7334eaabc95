#pragma once
// The rows of the treasury reports: the cash receipts of one source by user
// and day (cash balancing), the income and expense of a month by parent
// account (cash flow), the payment instruments received and drawn, the
// instruments to deposit and the returned cheques. Every value the user
// chose (dates, the source) is bound, never written into the SQL.
#include <QDate>
#include <QList>
#include <QString>

namespace zav {

namespace data {
class Connection;
}

// A cash receipt header as the cash balancing shows it.
struct CashReceiptRow
{
    QString user;
    QDate date;
    QString source, prefix, number, beneficiary;
    double portfolio = 0; // credits less other credits: what went to receivables
    double otherDebits = 0;
    double otherCredits = 0;
    double net() const { return portfolio - otherDebits + otherCredits; }
};

// The headers of source between from and to, by user, then by date, then in
// the order they were entered.
QList<CashReceiptRow> CashReceiptsOf(data::Connection& connection, const QDate& from, const QDate& to,
                                     const QString& source);

// A parent account's income or expense in the cash flow.
struct CashFlowLine
{
    QString account, name;
    double amount = 0; // income 0 or more; expense below 0
};

struct CashFlow
{
    QList<CashFlowLine> income, expense;
    double totalIncome = 0;
    double totalExpense = 0; // as a positive amount
    double flow() const;     // the absolute value of income less expense
};

// Credits less debits of the month's lines of payment vouchers, cash
// receipts, deposits and bank notes on detail accounts that are not cash or
// banks ("11..."), by parent account in code order.
CashFlow CashFlowOf(data::Connection& connection, int month);

// A payment instrument of the vouchers (received or drawn).
struct InstrumentRow
{
    QString source, prefix, voucher; // the voucher that recorded it
    QDate voucherDate;
    QString number; // the instrument's (cheque) number
    QDate date;     // the instrument's date
    QString drawer; // received: bank, place and account; drawn: the beneficiary
    QString means;  // received: the payment means; drawn: the bank
    QString state;
    double value = 0;
    // Received: the three blocks of the drawer. Drawn: the bank's name, cut
    // to 10 characters, in bank.
    QString bank, place, account;
    // Received: the payment means' name and whether it is post-dated.
    QString meansName;
    bool postDated = false;
};

// Blocks of ten characters of a received instrument's drawer text.
void SplitDrawer(const QString& drawer, QString& bank, QString& place, QString& account);

// Received instruments of source whose voucher date is in the range, by
// payment means; postDatedOnly keeps those of post-dated means.
QList<InstrumentRow> ReceivedInstruments(data::Connection& connection, const QDate& from, const QDate& to,
                                         const QString& source, bool postDatedOnly);
// Drawn cheques whose voucher date is in the range, by bank; pendingOnly
// keeps those not yet cashed (state "P").
QList<InstrumentRow> DrawnCheques(data::Connection& connection, const QDate& from, const QDate& to, bool pendingOnly);
// Received instruments dated in the range that are pending or returned.
QList<InstrumentRow> InstrumentsToDeposit(data::Connection& connection, const QDate& from, const QDate& to);

// "Anulado", "Cobrado", "Por Cobrar" or "Indefinido".
QString DrawnChequeStateText(const QString& state);
// "DEVUELTO" or "PARA DEPOSITAR".
QString DepositStateText(const QString& state);

// A returned cheque.
struct ReturnedChequeRow
{
    QString customer;
    QString source, prefix, voucher;
    QDate returned; // the return date
    QString number;
    QDate due;
    QString salesman;
    QString detail; // bank, place and account, 32 characters at most
    double value = 0;
};

// Cheques returned in the range, by customer and cheque number.
QList<ReturnedChequeRow> ReturnedCheques(data::Connection& connection, const QDate& from, const QDate& to);

} // namespace zav
