#pragma once
// What the customer cash receipt adds to the receipt rules, free of widgets:
// the value a payment line is saved with (a refund typed as a negative
// payment), the account and cost centre a line takes from the open document
// it was picked from, the cost centre a document names created when the
// books lack it, and the cost centre chosen for a line written back onto
// that line's own document.
//
// The routines that write run inside the caller's unit of work; a data
// failure is raised for the caller's unit to roll back.
#include "partners/rules/ReceiptPosting.h"

#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

// The amounts a customer payment line is saved with. No range check: a
// payment may be above or below the document's balance. A negative credit is
// a refund: it becomes a debit of the same size; a line with both amounts
// above zero keeps only the credit.
LineAmounts CustomerPaymentAmounts(double debit, double credit);

// The customer's open document the picker named (TBLCLIFC by customer, type,
// prefix and number): whether it is there, its receivable account (CODKMFC)
// and cost centre (ENTIMFC), trimmed.
struct CustomerDocumentAccounts
{
    bool found = false;
    QString account;
    QString costCentre;
};
CustomerDocumentAccounts FindCustomerDocument(data::Connection& connection, const QString& customer,
                                              const QString& type, const QString& prefix, const QString& number);

// The account a payment line takes: the document's own account, else (no
// such document, or one that names no account) the customer's.
QString CustomerPaymentAccount(const CustomerDocumentAccounts& document, const QString& customerAccount);

// The name a cost centre is created with when a document names one the
// books lack.
inline const QString kMissingCostCentreName = QStringLiteral("FALTA NOMBRE");

// The cost centre exists in TBLCTOCB, or is created named "FALTA NOMBRE".
// True when it had to be created; nothing for an empty code.
bool EnsureCostCentre(data::Connection& connection, const QString& code);

// ENTIMFC := centre on the customer's document the line's reference text
// names (type, prefix, number and due date), under its row lock: the line's
// own document, whichever document row another table happens to show. False
// when the text names no document of that customer (nothing written).
bool WriteDocumentCostCentre(data::Connection& connection, const QString& customer, const QString& referenceText,
                             const QString& centre);

} // namespace zav
