#pragma once
// The figures of the receivables reports, free of widgets: which customers a
// report takes, which of their open documents and movements it lists and
// what it sums. The report forms lay these figures out on paper and on their
// text twins; the tests check them here on a stored company.
//
// Every selection reaches the tables as an expression of the engine's
// language with its values as parameters: a typed code, a zone or an account
// is compared whole, whatever characters it holds.
#include "partners/rules/PartnerFilter.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace zav {

// The customers a report takes: the shared partner filter over TBLCLICB.
using CustomerSelection = PartnerFilter;

// What the receivables reports window chose, as the selection needs it.
struct CustomerSelectionChoices
{
    QString codeFrom, codeTo;
    // 0 customer, 1 zone, 2 salesman (the reports that offer it).
    int classification = 0;
    QString zone, zoneName;
    QString salesman, salesmanName;
    // The customer's own receivable account, for the reports that select
    // customers by it (empty: any account).
    QString account;
};

// The selection, or the message refusing the choices (the selection then
// holds nothing): a range with one end only, a zone or salesman
// classification without its zone or salesman.
struct CustomerSelectionResult
{
    CustomerSelection selection;
    QString refusal;
};
CustomerSelectionResult BuildCustomerSelection(const CustomerSelectionChoices& choices);

// The customers of a selection in the given order (an index of TBLCLICB),
// open on the connection.
void OpenSelectedCustomers(data::Table& customers, const CustomerSelection& selection,
                           const QString& order = QStringLiteral("CDGOCLI"));

// A customer as the reports head it.
struct ReportCustomer
{
    QString code, name;
    QString address1, address2, address3;
    QString idType, idNumber;
    // The main telephone and the extension, a blank between them.
    QString telephones;
    QDate lastPayment;
    QString zone, salesman, salesmanName;
};

// Whole commercial days (30-day months) from the due date to the day; zero
// or less is not yet due.
int DaysOverdueAt(const QDate& due, const QDate& day);

// ---- "Estado de Cuenta Cliente" --------------------------------------

struct StatementLine
{
    QString type, number, reference;
    QDate due, date;
    double balance = 0;
    int days = 0;
    double current = 0, overdue = 0, interest = 0;
    // Dated on or before the cut-off: the paper prints it (the text twin
    // prints every line).
    bool onPaper = true;
};

struct StatementTotals
{
    double balance = 0, current = 0, overdue = 0, interest = 0;
    double averageDays = 0;
    int lines = 0;
    void add(const StatementLine& line);
};

struct StatementCustomer
{
    ReportCustomer customer;
    QList<StatementLine> lines;
    // Paper: the lines it prints; text twin: every line.
    StatementTotals paper, text;
};

// The balance column a cut-off date reads: the opening of the following
// month, SALDO in December.
QString StatementBalanceColumn(const QDate& cutOff);

// Customers with at least one document carrying a balance at the cut-off;
// the monthly interest rate is a percentage per 30 days (0: none).
QList<StatementCustomer> CustomerStatement(data::Connection& connection, const CustomerSelection& selection,
                                           double monthlyRate, const QDate& cutOff);

// ---- "Análisis de Cartera por Edades" --------------------------------

// Not yet due and the four overdue ranges.
inline constexpr int kAgeingColumns = 5;

struct AgeingBuckets
{
    int d1 = 5, d2 = 10, d3 = 15;
    // The headings of the four overdue ranges.
    QStringList headings() const;
    // 0 not yet due, 1..4 the ranges.
    int columnFor(int days) const;
};

struct AgeingLine
{
    QString type, number, reference;
    QDate date, due;
    double balance = 0;
    int days = 0;
    double amounts[kAgeingColumns] = {0, 0, 0, 0, 0};
};

struct AgeingSums
{
    double balance = 0;
    double amounts[kAgeingColumns] = {0, 0, 0, 0, 0};
    void add(const AgeingLine& line);
    void add(const AgeingSums& other);
    // A column's share of the balance in percent (0 unless the balance is
    // above zero); column -1 is the balance itself.
    double percentOf(int column) const;
};

struct AgeingCustomer
{
    ReportCustomer customer;
    QList<AgeingLine> lines;
    AgeingSums totals;
};

struct AgeingReport
{
    QList<AgeingCustomer> customers;
    AgeingSums totals;
};

// Documents dated on or before the analysis date that carry a balance in the
// analysis month's column (limited to one receivable account when given),
// aged by the buckets. A customer whose balances add to zero is left out and
// not counted. order: CDGOCLI or NOMBCLI.
AgeingReport ReceivablesAgeing(data::Connection& connection, const CustomerSelection& selection, const QString& order,
                               const QString& account, const QDate& analysisDate, const AgeingBuckets& buckets);

// ---- "Clientes con cuotas con más de N dias de Vencido" ----------------

struct OverdueLine
{
    QString type, number, reference;
    QDate due;
    double balance = 0;
    int days = 0;
    double notDue = 0, overdue = 0;
    // Overdue N days or more: the line prints.
    bool prints() const { return overdue != 0; }
};

struct OverdueSums
{
    double balance = 0, notDue = 0, overdue = 0;
    void add(const OverdueLine& line);
    void add(const OverdueSums& other);
    // notDue and overdue as percentages of the balance (0 when it is zero).
    double percentOf(double part) const { return balance != 0 ? part / balance * 100 : 0; }
};

struct OverdueCustomer
{
    ReportCustomer customer;
    // Every document of the customer carrying a balance.
    QList<OverdueLine> lines;
    // Paper: every document; text twin: the printed lines.
    OverdueSums paper, text;
};

struct OverdueReport
{
    QList<OverdueCustomer> customers;
    OverdueSums paper, text;
};

// The session's period start names the balance column (the month after
// it); a customer prints with at least one document overdue N days or more
// at the cut-off.
OverdueReport CustomersOverdue(data::Connection& connection, const CustomerSelection& selection, int minimumDays,
                               const QDate& cutOff, const QDate& periodStart);

// ---- "Extracto Movimiento Cuenta" -----------------------------------

struct ExtractMovement
{
    QString account, source, voucher, description, thirdParty;
    QDate date;
    double debit = 0, credit = 0;
};

struct ExtractCustomer
{
    ReportCustomer customer;
    // The history's balances at the start and at the end of the period.
    double opening = 0, closing = 0;
    QList<ExtractMovement> movements;
    double debits = 0, credits = 0;
    // The opening balance moved by the period's movements.
    double computedClosing() const { return opening + debits - credits; }
    // The movements do not lead to the history's closing balance.
    bool toCheck() const;
};

// The receivable accounts of the chart (detail accounts of the customer
// interface).
QStringList ReceivableAccounts(data::Connection& connection);

// Customers with movements on the receivable accounts (or on the account
// given) within the period, with the history's balances of the same
// accounts. No receivable account in the chart: no customer.
QList<ExtractCustomer> CustomerExtract(data::Connection& connection, const CustomerSelection& selection,
                                       const QDate& from, const QDate& to, const QString& account = {});

// Month and day of a date as "MM-DD".
QString MonthDay(const QDate& date);

} // namespace zav
