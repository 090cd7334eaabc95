#pragma once
// The figures of the statement window ("Estado de Cuenta") for the session
// period, free of widgets:
// - a general account: the history rows (TBLKONHI) of every account whose
//   code begins with its code, each with its opening and closing balance
//   and the period's debits, credits and movement, and the totals of the
//   opening and closing balances over those still holding a balance at the
//   period's end;
// - a customer (supplier): its open documents (TBLCLIFC / TBLPRVFC) still
//   open at the end of the period, optionally of one receivable (payable)
//   account only, with their days to the period end, and the totals of
//   their opening and closing balances; the supplier's print takes its
//   balances from its history rows (TBLPRVHI) instead.
// Codes and accounts are bound values; the period's columns are names of
// the history whitelist.
#include "frame/posting/QueryPeriod.h"
#include "ledger/rules/AccountAncestors.h"
#include "ledger/rules/OpeningDocuments.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct StatementAccountRow
{
    QString account; // CDGOCTA
    QString name;    // "Cuenta no existe" when the chart lacks it
    double opening = 0;
    double closing = 0;
    double debit = 0;
    double credit = 0;
    double movement() const { return debit - credit; }
};

struct AccountStatement
{
    QString account;
    QString name;
    QList<AccountAncestor> ancestors; // parent first
    QList<StatementAccountRow> rows;  // in code order
    double opening = 0;               // over the rows whose closing balance is not zero
    double closing = 0;
};

// The statement of a general account (TIPOCTA "G").
AccountStatement GeneralAccountStatement(data::Connection& year, const QString& account,
                                         const QueryPeriodColumns& columns, int decimals);

struct PartyStatementDocument
{
    QString type, prefix, number; // TIDOM.., PREFM.., NUDOM..
    QDate due;                    // VCTOM..
    QString reference;            // REFEM..
    double initial = 0;           // VALOINI
    double opening = 0, debit = 0, credit = 0, closing = 0;
    double movedDebit = 0, movedCredit = 0; // MMDBM.., MMCRM..
    QString days;                           // to the period's end
    QString originSource, originDocument;   // ORFTM.., ORDCM..
    QDate originDate;                       // ORFCMFP (suppliers)
    QString salesman, lawyer, description;  // VENDMFC, ABOGMFC, DESCMFC (customers)
    QString account;                        // CODKM..
};

struct PartyStatement
{
    QString code;
    QString name;
    QString account; // the restriction, empty for every account
    QList<PartyStatementDocument> documents;
    double opening = 0; // over the documents listed
    double closing = 0;
    double historyOpening = 0; // over the holder's history rows (of the account when restricted)
    double historyClosing = 0;
};

// The open documents of a customer (supplier) at the period's end, in the
// order of their identity (type, prefix, number, due date).
PartyStatement PartyStatementOf(data::Connection& year, OpeningPartyKind kind, const QString& holder,
                                const QString& account, const QueryPeriodColumns& columns, const QDate& periodEnd,
                                int decimals);

// An account typed for the restriction of the customer (supplier)
// statement: empty when it is a receivable (payable) detail account, else
// "Cuenta no existe o no es de Cuentas por Cobrar" ("... por Pagar").
QString StatementAccountRefusal(data::Connection& year, OpeningPartyKind kind, const QString& account);

} // namespace zav
