#pragma once
// The general audit of a period, free of widgets: whether the monthly
// histories agree in total with the movements, per interface account for
// the customers, suppliers and stock, and whether every voucher header
// agrees with its lines. It only reads.
//
// The movement side of every comparison is the re-posting engine's own
// grouped select of the period's lines for that history (MonthReposting::
// GroupedMovements), so the audit derives a balance from the movements
// exactly as the recalculation would post it: a company the recalculation
// has just rebuilt audits clean. Every history is read by one grouped
// query (column names from the table's layout, values bound), never one per
// account.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav {

// The choice of the period list after "Diciembre" and "Cierre".
inline constexpr int kAuditWholeYear = 14;

inline const QString kAuditWholeYearName = QStringLiteral("Año Completo");
inline const QString kVoucherUnbalanced = QStringLiteral("Comprobante Descuadrado");
inline const QString kVoucherTotalsDiffer = QStringLiteral("Total Transacciones No Corresponde");
inline const QString kAuditPeriodFailed = QStringLiteral("Inconsistencia Generando Consulta");
inline const QString kAuditQueryFailed = QStringLiteral("Consulta Generó Datos Inválidos");

// The period audited: a month 1..12, the closing period (13) or the whole
// year (kAuditWholeYear), with the dates of its lines and vouchers.
struct AuditPeriod
{
    int choice = 1;
    int firstMonth = 1; // of the fiscal year
    QDate from;
    QDate to;
    bool closing() const { return choice == 13; }
    bool wholeYear() const { return choice == kAuditWholeYear; }
};

// A month runs from its 1st to its last day (February by the Gregorian
// leap rule); "Cierre" is 31 December alone; the whole year runs from the
// 1st of the fiscal year's first month to 31 December.
AuditPeriod AuditPeriodFor(int choice, int year, int firstMonth);

// The history columns summed together into each figure of the period: the
// money columns, or a stock history's value columns.
struct AuditColumns
{
    QStringList opening, debits, credits, closing;
};
AuditColumns AuditColumnsFor(const AuditPeriod& period, bool stock);

struct AuditFigures
{
    double opening = 0;
    double debits = 0;
    double credits = 0;
    double closing = 0;
};

// Amounts the audit takes as equal: at most 0.009 apart, the tolerance of a
// balanced voucher (the difference read to a millionth, so the float
// representation of 0.009 itself does not tip it over).
bool SameAmount(double a, double b);

// One history of the "Saldos" page: its rows summed over the period's
// columns, and the period's lines as the recalculation posts them into it.
struct HistoryAudit
{
    QString table;
    QString caption; // "CONTABILIDAD", "CENTROS DE COSTO", "TERCEROS", "ANALISIS"
    AuditFigures balances;
    AuditFigures movements; // debits and credits only
    // In the closing period a sub-history's rows of the closed accounts are
    // closed from their own balances, not from the closing lines (which are
    // shown beside them): only its columns' adding up is checked.
    bool closedFromBalances = false;
    // The columns add up (opening + debits - credits = closing) and, but for
    // a sub-history's closing, the debits and credits are the movements'.
    bool agrees() const;
};

enum class PartnerKind
{
    Customers, // interface "1": TBLCLIHI and its open documents TBLCLIFC
    Suppliers, // interface "2": TBLPRVHI and TBLPRVFC
    Inventory, // interface "3": TBLINVHI's value columns
};

// One interface account of a partner page: its ledger history, the period's
// lines as the recalculation posts them into the partner history, the
// partner history, and (customers and suppliers) the open documents the
// account carries.
struct PartnerAccountAudit
{
    QString account;
    QString name;
    AuditFigures ledger;
    AuditFigures movements; // debits and credits only
    AuditFigures partner;
    bool hasDocuments = false;
    AuditFigures documents;
    // The movements' debits and credits in the ledger and the partner
    // history, the same four figures in both and in the documents, each
    // adding up.
    bool agrees() const;
};

struct VoucherFinding
{
    QString source, prefix, number;
    QDate date;
    double debits = 0;
    double credits = 0;
    QString user;
    QString finding;
};

// The audit's settings: the period, the company's decimals (the histories
// take each line rounded to them) and the partner pages the session's
// module switches show.
struct GeneralAuditRun
{
    AuditPeriod period;
    int valueDecimals = 2;
    bool customers = false;
    bool suppliers = false;
    bool inventory = false;
};

struct GeneralAuditResult
{
    QList<HistoryAudit> histories; // ledger, cost centres, third parties, analysis
    QList<PartnerAccountAudit> customers, suppliers, inventory;
    QList<VoucherFinding> vouchers;
    // Set when a query failed: the pages keep what was filled before.
    QString error;
    // Nothing to tell: every history, every account and every voucher agrees.
    bool clean() const;
};

// The steps of the run, each one set-based; they throw data::DataError on a
// failed query.
QList<HistoryAudit> AuditHistories(data::Connection& year, const GeneralAuditRun& run);
QList<PartnerAccountAudit> AuditPartnerAccounts(data::Connection& year, const GeneralAuditRun& run, PartnerKind kind);
// Outside the closing period every voucher dated in the period but those of
// the closing sources ("55", "CC"), whose lines only the closing period
// counts; in the closing period each closing voucher against its own lines.
QList<VoucherFinding> AuditVouchers(data::Connection& year, const GeneralAuditRun& run);

// The whole run as "Procesar" makes it: histories, the partner pages
// switched on, the vouchers. progress names each step as it starts.
GeneralAuditResult RunGeneralAudit(data::Connection& year, const GeneralAuditRun& run,
                                   const std::function<void(const QString&)>& progress = {});

} // namespace zav
