#pragma once
// The multi-year comparatives: the month-by-month figures of an account, a
// third party, an analysis code or a cost centre over up to five fiscal
// years of the company, each year read from its own store. The first chosen
// year is the base: its rows are the rows compared, and a later year
// without the row shows nothing for it.
//
// Balances give the balance at each month's end (January: SAN02 ... December:
// SALDO, the closing period: CLOSE); movements the month's debits less
// credits. An account sums every history row whose code begins with its
// code, so a summary account shows its sub-accounts' total; the other kinds
// read their own code, by account when detailed.
#include "ledger_reports/rules/ChartDescription.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav {

struct ComparativeKind
{
    QString kind;         // "CUENTAS", "TERCEROS", "AUXILIARES", "CENTROS DE COSTO"
    QString masterTable;  // TBLKONCB ...
    QString historyTable; // TBLKONHI ...
    QString historyKey;   // the code's field in the history
    QString codeField;    // the code's field in the master
    QString nameField;
    int width = 0;        // the code's width
    QString label;        // "Cuenta " ...: "Cuenta no Existe"
    QString searchCaption;
    QString masterIndex;  // the master's index on its code
    bool accounts() const { return historyKey == QStringLiteral("CDGOCTA") && masterTable == QStringLiteral("TBLKONCB"); }
};
// nullptr for a kind that is none of the four.
const ComparativeKind* ComparativeKindNamed(const QString& kind);

// " 1 Enero" .. "12 Diciembre", "13 Cierre": the number in the first two
// characters, read back from there.
QStringList ComparativeMonthItems();
int ComparativeMonthOfItem(const QString& item);

// The company's fiscal years (ZavEjerc of the installation), in order.
QList<int> CompanyFiscalYears(data::Connection& global, const QString& company);

// What is compared.
struct ComparativeChoice
{
    QList<int> years;  // the base year first
    QList<int> months; // 1..13, in the order chosen
    bool balances = true;
    bool detailed = false; // by account, for the kinds other than accounts
    QString from, to;      // the range of codes; both empty: every code
};

// The master rows of the range, in code order.
struct ComparativeMaster
{
    QString code, name;
};
QList<ComparativeMaster> ComparativeMasters(data::Connection& baseYear, const ComparativeKind& kind,
                                            const QString& from, const QString& to);
// The code as the master holds it; none when it has no such row.
std::optional<ComparativeMaster> FindComparativeMaster(data::Connection& baseYear, const ComparativeKind& kind,
                                                       const QString& code);

// One row compared: the account (detailed kinds) and, per chosen year, its
// thirteen figures (months 1..12 and the closing period), or none when the
// year has no such row.
struct ComparativeRow
{
    QString account;
    QList<std::optional<QList<double>>> years;
    // The figure of a month (1..13) of the year's index; none when missing.
    std::optional<double> value(int yearIndex, int month) const;
};

// Reads a code's rows from every chosen year's store (the base year's
// first). Column names come from the history's whitelist and codes are
// bound.
QList<ComparativeRow> ComparativeRows(const QList<data::Connection*>& years, const ComparativeKind& kind,
                                      const ComparativeChoice& choice, const QString& code, int decimals);

// "COMPARATIVOS DE " + kind: one series per year, one value per month in
// the order chosen; the scale from 0 to 100 widened by the values. A year
// without the row charts zeros.
ChartDescription ComparativeChart(const ComparativeKind& kind, const ComparativeChoice& choice,
                                  const ComparativeRow& row);

} // namespace zav
