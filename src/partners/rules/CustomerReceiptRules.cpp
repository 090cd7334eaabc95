/*
 * Works out what a customer payment line is saved with and writes cost centres to the books.
 * FindCustomerDocument reads the account and centre of the document a line was picked from, and
 * CustomerPaymentAccount turns that result into the line's account. EnsureCostCentre and
 * WriteDocumentCostCentre do the writing, each through a table of its own on the caller's
 * connection, and neither starts or commits a transaction.
 */
#include "partners/rules/CustomerReceiptRules.h"

#include "frame/core/Parametros.h"
#include "frame/posting/DocumentReference.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QVariantList>

namespace zav {

namespace {

const QString kDocuments = QStringLiteral("TBLCLIFC");

} // namespace

// The negative credit is tested first, so a debit on such a line is dropped: debit 30 with credit
// -50 gives 50 and 0, while 30 with 50 gives 0 and 50.
LineAmounts CustomerPaymentAmounts(double debit, double credit)
{
    if (credit < 0)
        return {-credit, 0};
    if (debit > 0 && credit > 0)
        return {0, credit};
    return {debit, credit};
}

CustomerDocumentAccounts FindCustomerDocument(data::Connection& connection, const QString& customer,
                                              const QString& type, const QString& prefix, const QString& number)
{
    CustomerDocumentAccounts out;
    if (customer.trimmed().isEmpty())
        return out;
    data::Table documents(&connection);
    documents.setTableName(kDocuments);
    documents.open();
    // The due date is not part of this key, unlike in WriteDocumentCostCentre, so a row with any
    // due date matches.
    if (!documents.locate(QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC"),
                          QVariantList{customer.trimmed(), type.trimmed(), prefix.trimmed(), number.trimmed()}))
        return out;
    out.found = true;
    out.account = documents.fieldByName(QStringLiteral("CODKMFC"))->asString().trimmed();
    out.costCentre = documents.fieldByName(QStringLiteral("ENTIMFC"))->asString().trimmed();
    return out;
}

QString CustomerPaymentAccount(const CustomerDocumentAccounts& document, const QString& customerAccount)
{
    if (document.found && !document.account.isEmpty())
        return document.account;
    return customerAccount.trimmed();
}

// False covers both a blank code and a centre that is already there.
bool EnsureCostCentre(data::Connection& connection, const QString& code)
{
    const QString centre = code.trimmed();
    if (centre.isEmpty())
        return false;
    data::Table centres(&connection);
    centres.setTableName(QStringLiteral("TBLCTOCB"));
    centres.open();
    if (centres.locate(QStringLiteral("CDGOCCTO"), centre))
        return false;
    centres.insert();
    centres.fieldByName(QStringLiteral("CDGOCCTO"))->setAsString(centre);
    centres.fieldByName(QStringLiteral("NOMBCCTO"))->setAsString(kMissingCostCentreName);
    centres.post();
    return true;
}

bool WriteDocumentCostCentre(data::Connection& connection, const QString& customer, const QString& referenceText,
                             const QString& centre)
{
    DocumentReference doc;
    if (customer.trimmed().isEmpty() || !ParseDocumentReference(referenceText, &doc))
        return false;
    data::Table documents(&connection);
    documents.setTableName(kDocuments);
    documents.open();
    if (!documents.locate(QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC"),
                          QVariantList{customer.trimmed(), doc.type, doc.prefix, doc.number, doc.dueDate}))
        return false;
    // A blank centre is written like any other and replaces the one the document had.
    documents.edit();
    documents.fieldByName(QStringLiteral("ENTIMFC"))->setAsString(centre.trimmed());
    documents.post();
    return true;
}

} // namespace zav
