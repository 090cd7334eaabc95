#pragma once
// The rules of a bank (TBLPARBN), free of widgets so the bank window, the
// cheque issue and the tests share them: the values a new bank starts with,
// the ledger account a bank may take (one bank per account, a bank account
// of the chart) and the range of its cheque book.
#include "platform/data/DataFwd.h"

#include <QString>

namespace zav::BankRules {

// A new bank: no cheque book, its range and last cheque at zero.
void SetNewRowDefaults(data::Dataset& bank);

// Restricts a chart table (TBLKONCB) to the accounts a bank may take: detail
// accounts without interface flagged as bank accounts. The values are bound.
void FilterBankAccounts(data::Table& chart);

// True when no bank other than |bank| uses |account| as its ledger account.
bool IsLedgerAccountFree(data::Connection& company, const QString& bank, const QString& account);

// The cheque-book range of a bank with a cheque book: the message that
// refuses it, or an empty text. A bank without cheque book passes.
QString CheckChequeBook(bool hasChequeBook, double first, double last, double lastIssued);

// The checks a bank row passes before it is stored (after the base form's
// required fields and key): the message that refuses it, or an empty text.
QString CheckBeforePost(data::Connection& company, data::Dataset& bank);

// What the ledger account's change tells while it is typed (the value
// stays): a warning text, or an empty one.
QString LedgerAccountWarning(data::Connection& company, data::Dataset& bank);

} // namespace zav::BankRules
