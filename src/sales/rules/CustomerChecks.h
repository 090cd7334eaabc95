#pragma once
// What a sales document asks about its customer before it takes him on:
// whether he owes documents already due or is marked not to be sold to, and
// whether a credit sale still fits into the limit of his credit line. A
// customer marked not to be sold to is taken on with an authorisation number
// issued for him that day, which the document spends (TBLAUTORIZ).
//
// Nothing here shows a dialog: each check answers with the Spanish text the
// window shows. The balances never refuse a document by themselves: a
// balance that cannot be read counts as 0, with the error's text to show.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::sales {

// The balance of an open document at the end of the session month: the
// next month's opening balance, SALDO for December and for the closing
// period (13), whose own closing column is not the customer's balance.
QString CustomerBalanceColumn(int sessionMonth);

// A balance read for a check; error holds the text to show when it could
// not be read (the balance is then 0).
struct CustomerBalance
{
    double value = 0;
    QString error;
};

inline const QString kBalanceErrorPrefix = QString::fromUtf8("Inconsistencias al validar cupo de crédito ");

// What the customer still owes in the receivable account under the payment
// form (the document's credit line), at the end of the session month.
CustomerBalance CustomerCreditBalance(data::Connection* connection, const QString& customer, const QString& account,
                                      const QString& paymentForm, int sessionMonth);

// What the customer owes in documents due on or before the date, in every
// account.
CustomerBalance OverdueBalance(data::Connection* connection, const QString& customer, const QDate& date,
                               int sessionMonth);

struct CustomerCheck
{
    bool accepted = true;
    // The messages the window shows, in order.
    QStringList messages;
    explicit operator bool() const { return accepted; }
};

// Whether the customer's credit limit applies (VAL_CUPO): only then does a
// credit sale need one of his credit lines and room in it.
bool CreditLimitApplies(data::Connection* connection, const QString& customer);

// Whether a document of documentTotal fits into the customer's credit line:
// needed is the document total plus the customer's balance in that line.
// A customer whose limit does not apply (VAL_CUPO) always passes. format
// writes the current credit as the window shows values.
CustomerCheck CheckCreditLine(data::Connection* connection, const QString& customer, const QString& creditLine,
                              double needed, double documentTotal, const std::function<QString(double)>& format);

// A customer's credit line as a document's payment form: its kind
// (TIPLMLC: "01" cash, "03" instalments) and the days from the document's
// date to its due date (PZMDMLC). found is false when the customer has no
// such line (the kind is then empty and the document falls due at once).
struct PaymentTerms
{
    bool found = false;
    QString kind;
    int days = 0;
};
PaymentTerms CreditLineTerms(data::Connection* connection, const QString& customer, const QString& creditLine);

// The payment form a document of the customer takes when he is chosen: the
// one it has when that is one of his credit lines, else his first (in code
// order, as the list offers them); empty when he has none.
QString CustomerPaymentForm(data::Connection* connection, const QString& customer, const QString& current);

// When a document of that date on those terms falls due.
QDate DueDate(const QDate& date, const PaymentTerms& terms);

// The customer's flags the overdue check reads.
struct CustomerHoldFlags
{
    bool found = false;
    bool onHold = false;    // HOLD
    bool doNotSell = false; // NOVTMCL
};
CustomerHoldFlags ReadCustomerHoldFlags(data::Connection* connection, const QString& customer);

inline const QString kOverdueMessage = QStringLiteral("No se puede Facturar, tiene facturas vencidas");
inline const QString kDoNotSellMessage = QStringLiteral("El cliente esta desactivado, como No vender");

// A customer on hold with documents overdue is told so (and still
// accepted); one marked not to be sold to is refused, and may then be taken
// on with an authorisation number. overdue is the balance the check read.
CustomerCheck CheckOverdueCustomer(const CustomerHoldFlags& flags, double overdue);

// Spends an authorisation number: the pending row (CAC empty) of the
// customer, the document date and exactly that number (case counts) is
// marked "*" in one unit of work, under its row lock and read again under
// it, so two documents never spend one number. False when there is
// none left to spend.
bool SpendAuthorization(data::Connection* connection, const QString& customer, const QDate& date,
                        const QString& number);

// Whether the customer has authorisations of that day still pending.
bool HasPendingAuthorization(data::Connection* connection, const QString& customer, const QDate& date);

} // namespace zav::sales
