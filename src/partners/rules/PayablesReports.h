#pragma once
// The figures of the payables reports, free of widgets: the account extract
// of each supplier between two dates with its opening and closing balances,
// the statement of its open documents at a cut-off, the ageing of those
// documents at an analysis date, the purchases by supplier from the goods
// receipts and the purchases of each supplier and item, today's beside the
// period's. The report forms lay these out on paper and on their text twins.
//
// Every routine reads the company-year's tables through the connection and
// raises the engine's DataError when a table cannot be read. Suppliers are
// chosen by a PartnerFilter (values bound, compared whole).
#include "partners/rules/Ageing.h"
#include "partners/rules/PartnerFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace zav::data {
class Connection;
}

namespace zav {

// An account range; not set when the first code is blank.
struct AccountRange
{
    QString first;
    QString last;

    bool isSet() const { return !first.trimmed().isEmpty(); }
};

// What the reports print of a supplier.
struct SupplierHeading
{
    QString code;
    QString name;
    QString address[3];
    QString idType;
    QString idNumber;
    QString phones;    // main and extension telephone, a blank between
    QString origin;    // TIPPMPR: "N" national, "E" foreign
    QString kind;      // TIPOMPR
    QDate lastPayment; // UPGOMPR
};

// "NACIONAL", "EXTRANJERO" or "SIN DEFINIR" for a supplier's origin.
QString SupplierOriginCaption(const QString& origin);

// Rounded to the cent: balances that differ by less are the same.
bool IsZeroAmount(double amount);

// --- Account extract ----------------------------------------------------------

// The history columns the extract reads: the opening balance of the month
// of "Del" and the balance after the month of "Al" (SALDO for December).
struct ExtractColumns
{
    QString opening;
    QString closing;
};
ExtractColumns ExtractColumnsFor(const QDate& from, const QDate& to);

struct ExtractLine
{
    QDate date;
    QString source;  // FNTEMVK
    QString voucher; // CBTEMVK
    QString description;
    QString account;
    QString thirdParty; // NITBMVK
    double debit = 0;
    double credit = 0;
};

struct SupplierExtract
{
    SupplierHeading supplier;
    double opening = 0; // SDANMPR
    double closing = 0; // SDACMPR
    QList<ExtractLine> lines;
    double debits = 0;
    double credits = 0;

    // The opening balance carried through the lines.
    double balance() const { return opening + debits - credits; }
    // The lines do not take the opening balance to the closing one: there
    // are movements outside the dates or the accounts listed.
    bool needsReview() const { return !IsZeroAmount(balance() - closing); }
};

// The suppliers with lines between from and to (in the account range when
// set), in code order, each with its lines in date order.
QList<SupplierExtract> SupplierExtracts(data::Connection& connection, const PartnerFilter& suppliers, const QDate& from,
                                        const QDate& to, const AccountRange& accounts);

// --- Statement --------------------------------------------------------------

struct StatementColumns
{
    QString previous;
    QString debit;
    QString credit;
    QString current;
};
// From the cut-off month: SANm, MDBm, MCRm and the next month's SAN (SALDO
// after December).
StatementColumns StatementColumnsFor(int month);

struct StatementDocument
{
    QString originSource; // ORFTMFP
    QString originNumber; // ORDCMFP
    QDate originDate;     // ORFCMFP
    QString type;         // TIDOMFP
    QString number;       // NUDOMFP
    QDate due;            // VCTOMFP
    QString reference;    // REFEMFP
    QDate entered;        // FCHCMFP
    double previous = 0;
    double debit = 0;
    double credit = 0;
    double current = 0;
};

struct SupplierStatement
{
    SupplierHeading supplier;
    // Every document with a current balance, whatever its date (the text
    // twin lists them all).
    QList<StatementDocument> documents;
    // Those the paper lists: not entered after the analysis date.
    QList<StatementDocument> listed;
    double total = 0;       // of documents
    double listedTotal = 0; // of listed

    // "SALDO TOTAL" prints only for a total of at least one unit either way.
    static bool printsTotal(double total) { return total >= 1 || total <= -1; }
};

// The suppliers with at least one document whose current balance is not 0.
QList<SupplierStatement> SupplierStatements(data::Connection& connection, const PartnerFilter& suppliers,
                                            const QDate& analysisDate, int cutOffMonth);

// --- Ageing -----------------------------------------------------------------

// The columns of the payables ageing: not yet due, 1-30, 31-60, 61-90, more.
inline constexpr int kPayablesAgeingColumns = 5;
int PayablesAgeingColumnFor(int daysOverdue);

struct AgedDocument
{
    QString type;
    QString number;
    QDate due;
    QString reference;
    QString account;
    double balance = 0;
    int days = 0;
    int column = 0;
};

// The total first, then the five columns.
using PayablesAgeingSums = std::array<double, kPayablesAgeingColumns + 1>;

struct SupplierAgeing
{
    SupplierHeading supplier;
    QList<AgedDocument> documents;
    PayablesAgeingSums sums{};
};

struct PayablesAgeing
{
    QString balanceColumn;
    QList<SupplierAgeing> suppliers;
    PayablesAgeingSums totals{};
    // Each column's share of the grand total (the total itself 100), only
    // when the grand total is negative, as supplier balances are; else 0.
    PayablesAgeingSums percentages{};
    int supplierCount() const { return int(suppliers.size()); }
};

PayablesAgeing AgePayables(data::Connection& connection, const PartnerFilter& suppliers, const QDate& analysisDate,
                           const AccountRange& accounts);

// --- Purchases by supplier ----------------------------------------------------

struct PurchasesSelection
{
    AccountRange accounts;
    QString firstSupplier; // both given: the range; else every supplier
    QString lastSupplier;
    QDate from;
    QDate to;
    QString firstItem; // given: only lines of items from it to lastItem
    QString lastItem;  // blank: no upper end
    bool detailed = false;
};

struct PurchaseLine
{
    QDate date;
    QString voucher;
    double value = 0;
    QString description;
    double quantity = 0;
    QString order;
    QString item;
};

struct SupplierPurchases
{
    QString code;
    QString name;
    QString idNumber;
    QList<PurchaseLine> lines;
    double value = 0;
    double quantity = 0;

    // The footer prints only for a supplier whose lines do not add to 0.
    bool printsFooter() const { return !IsZeroAmount(value); }
};

struct PurchasesBySupplier
{
    QList<SupplierPurchases> suppliers; // those with counted lines
    double value = 0;
    double quantity = 0;
};

PurchasesBySupplier PurchasesOfSuppliers(data::Connection& connection, const PurchasesSelection& selection);

// --- Statistics by supplier and item ------------------------------------------

// Units bought net of those returned, and their value: the line's value less
// the returned units at the line's unit value.
struct PurchaseFigures
{
    double value = 0;
    int transactions = 0;
    double quantity = 0;

    void add(double lineValue, double received, double returned);
};

struct ItemStatistics
{
    QString item;
    QString description;
    PurchaseFigures today;
    PurchaseFigures period;
};

struct SupplierStatistics
{
    QString code;
    QString name;
    QList<ItemStatistics> items; // in item order
    PurchaseFigures today;
    PurchaseFigures period;
};

struct PurchaseStatistics
{
    QList<SupplierStatistics> suppliers; // those with purchases in the period
    PurchaseFigures today;
    PurchaseFigures period;
};

PurchaseStatistics PurchasesBySupplierAndItem(data::Connection& connection, const QDate& periodStart,
                                              const QDate& periodEnd, const QDate& today);

} // namespace zav
