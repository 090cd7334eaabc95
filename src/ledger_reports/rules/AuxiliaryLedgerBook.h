#pragma once
// The figures of the auxiliary ledger book ("Libros Auxiliares") of the
// detail accounts between two dates: per account its place in the chart,
// the balance at the first date (the opening history column of the first
// date's month plus that month's movement before it; the year-end balance
// in the closing period), its lines in account and date order with their
// third party, the day totals, the account's totals, the balance at the
// close of the last date's month and the running balance at the last date.
//
// The options dialog reads the lines from a work table of the request,
// filled by one INSERT ... SELECT under the closing-movement rule (and,
// when asked, with the accounts that have a history but did not move in
// the working month); the accounting reports window reads the line table
// straight, every line of the dates. Dates and codes are bound values.
#include "ledger/rules/AccountAncestors.h"
#include "ledger_reports/rules/JournalListings.h"
#include "platform/data/FieldType.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zav::data {
class Connection;
class WorkTable;
} // namespace zav::data

namespace zav {

struct AuxiliaryBookRequest
{
    QDate first, last;
    CodeSpan accounts;         // both ends or none
    int workingMonth = 1;      // the session's month, 13 the closing period
    bool withBalances = false; // accounts with a history but no movement too
    int decimals = 2;
    bool closingPeriod() const { return workingMonth == 13; }
};

// The work table's fields: the line fields the book prints.
QList<data::FieldDef> AuxiliaryWorkTableFields();
// The work table's index: account, date, source, number.
QStringList AuxiliaryWorkTableKey();
// Fills the work table with the request's lines (the closing-movement rule
// of the working month applied); returns the rows written. Throws
// data::DataError.
int FillAuxiliaryWorkTable(data::Connection& year, data::WorkTable& table, const AuxiliaryBookRequest& request);

struct AuxiliaryBookEntry
{
    QString account;
    QDate date; // none on the one empty line of an account that did not move
    QString source, prefix, number, description, beneficiary, nit;
    double debit = 0, credit = 0;
    // The line's third party in the directory (TBLKONTC): its code and
    // name; none when the line names none or one the directory lacks.
    std::optional<QString> party;
    QString partyName;
    // "MM-DD" of the date; empty without one.
    QString monthDay() const;
};

struct AuxiliaryBookAccount
{
    QString code, name;
    QList<AccountAncestor> ancestors; // the parent first
    double opening = 0;               // at the first date
    double monthClose = 0;            // the closing history column of the last date's month
    double debits = 0, credits = 0;
    QList<AuxiliaryBookEntry> entries;
    double current() const { return opening + debits - credits; }
};

struct AuxiliaryBookFigures
{
    QList<AuxiliaryBookAccount> accounts;
    QString openingColumn, closingColumn; // the history columns read
    int decimals = 2;
};

// The book from the lines of a filled work table.
AuxiliaryBookFigures AuxiliaryBookFromWorkTable(data::Connection& year, const data::WorkTable& table,
                                                const AuxiliaryBookRequest& request);
// The options dialog's book: a work table of its own made and filled, the
// book read from it, and the table dropped whatever happens (afterFill runs
// once it is filled: a test's way in).
AuxiliaryBookFigures AuxiliaryBookThroughWorkTable(data::Connection& year, const AuxiliaryBookRequest& request,
                                                   const std::function<void()>& afterFill = {});
// The book from the line table: every line of the dates and the range,
// closing lines included.
AuxiliaryBookFigures AuxiliaryBookFromLines(data::Connection& year, const AuxiliaryBookRequest& request);

// --- Printed lines ---------------------------------------------------------
enum class AuxiliaryPrintKind
{
    Ancestor,     // code (number) and name (text) of an ancestor
    Account,      // code (number) and name (text) of the account
    Opening,      // "SALDO ANTERIOR"
    Detail,       // a line
    ThirdParty,   // "TERCERO" under a line: its code (number) and name (text)
    DayTotal,     // "TOTALES DIA"
    AccountTotal, // the account's debits and credits
    MonthClose,   // "Saldo al Cierre del Mes de " + month
    Current,      // "SALDO ACTUAL"
};

struct AuxiliaryPrintLine
{
    AuxiliaryPrintKind kind = AuxiliaryPrintKind::Detail;
    QString account;
    QString monthDay, source, prefix, number, text;
    std::optional<double> debit, credit, balance;
};

// The graphic layout's lines: every line of the book, the day totals when
// asked, the closing month's balance before the running one.
QList<AuxiliaryPrintLine> AuxiliaryPaperLines(const AuxiliaryBookFigures& figures, const QDate& last, bool dayTotals);
// The text twin's lines: lines of zero debit and credit left out, each
// printed line with the running balance after it, the day total where the
// day moved both ways or day totals are asked.
QList<AuxiliaryPrintLine> AuxiliaryTwinLines(const AuxiliaryBookFigures& figures, const QDate& last, bool dayTotals);

// "Saldo al Cierre del Mes de " and the last date's month.
QString AuxiliaryMonthCloseCaption(const QDate& last);

} // namespace zav
