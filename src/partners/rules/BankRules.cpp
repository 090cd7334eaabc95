/*
 * Checks a bank's row before it is stored and gives the reason for a refusal as text, an empty
 * text meaning that it passes. CheckBeforePost joins the two checks, ledger account first and
 * cheque book second, so the user sees one message at a time. LedgerAccountWarning reuses the
 * account check while the field is being edited.
 */
#include "partners/rules/BankRules.h"

#include "platform/data/Connection.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace zav::BankRules {

namespace {

data::Field* field(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

} // namespace

void SetNewRowDefaults(data::Dataset& bank)
{
    // The zeros pass CheckChequeBook just because CHEQUERA is false; with a cheque book, 0 to 0
    // would be refused as an empty range.
    field(bank, "CHEQUERA")->setAsBoolean(false);
    field(bank, "CHECK_INI")->setAsFloat(0);
    field(bank, "CHECK_FIN")->setAsFloat(0);
    field(bank, "ULT_CHECK")->setAsFloat(0);
}

void FilterBankAccounts(data::Table& chart)
{
    chart.setFilter(QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase AND TIBACTA = :bancos"),
                    {{QStringLiteral("tipo"), QStringLiteral("D")},
                     {QStringLiteral("interfase"), QStringLiteral("0")},
                     {QStringLiteral("bancos"), true}});
    chart.setFiltered(true);
}

bool IsLedgerAccountFree(data::Connection& company, const QString& bank, const QString& account)
{
    data::Query q(&company);
    q.setSql(QStringLiteral("SELECT CTA_KON FROM TBLPARBN WHERE CDGOBAN <> :Banco"));
    q.bind(QStringLiteral("Banco"), bank.trimmed());
    q.open();
    // The comparison is made here on trimmed text, so blanks around a stored account do not hide a
    // match.
    const QString wanted = account.trimmed();
    for (q.first(); !q.isEmpty() && !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("CTA_KON"))->asString().trimmed() == wanted)
            return false;
    return true;
}

// For a book from 101 to 200 the last issued cheque may be 100 to 200; 99 and 201 are refused.
QString CheckChequeBook(bool hasChequeBook, double first, double last, double lastIssued)
{
    if (!hasChequeBook)
        return {};
    // Equal ends are refused too, so a book holds at least two numbers.
    if (!(last > first))
        return QStringLiteral("El número de cheque inicial debe ser menor al final");
    // A new book has issued nothing yet: its last cheque is the one before
    // the first.
    if (!(first <= lastIssued + 1 && lastIssued <= last))
        return QStringLiteral("El número del último cheque debe estar dentro del rango de cheque inicial y final");
    return {};
}

QString CheckBeforePost(data::Connection& company, data::Dataset& bank)
{
    if (!IsLedgerAccountFree(company, field(bank, "CDGOBAN")->asString(), field(bank, "CTA_KON")->asString()))
        return QStringLiteral("Esta cuenta ya está siendo usada por otro banco");
    return CheckChequeBook(field(bank, "CHEQUERA")->asBoolean(), field(bank, "CHECK_INI")->asFloat(),
                           field(bank, "CHECK_FIN")->asFloat(), field(bank, "ULT_CHECK")->asFloat());
}

QString LedgerAccountWarning(data::Connection& company, data::Dataset& bank)
{
    const QString account = field(bank, "CTA_KON")->asString().trimmed();
    // The empty test comes first, so clearing the account neither warns nor runs the query.
    if (account.isEmpty() || IsLedgerAccountFree(company, field(bank, "CDGOBAN")->asString(), account))
        return {};
    return QStringLiteral("Esta cuenta ya está siendo usada por otro Banco");
}

} // namespace zav::BankRules
