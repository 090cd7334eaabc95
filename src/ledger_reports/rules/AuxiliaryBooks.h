#pragma once
// The figures of the auxiliary books query ("Libros Auxiliares") for one
// account, cost centre, third party, analysis code, customer, supplier or
// item and a chosen period: the balance columns of the period, the opening
// and closing balances summed over the entity's history rows (an item's over
// every warehouse, of the stock kind chosen), and the voucher lines of the
// period under the closing rule, of the receivable, payable or inventory
// accounts for customers, suppliers and items. Codes, dates and account
// lists are bound values; column names come from the histories' whitelist.
#include "ledger_reports/rules/JournalListings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav {

// The kinds of book, as the window's "Auxiliar" group lists them.
enum class AuxiliaryKind
{
    Account,
    CostCentre,
    ThirdParty,
    Analysis,
    Customer,
    Supplier,
    Item,
};

// An item's stock: "Inventario Físico", "Consignación", "Recibida en
// Consignación".
enum class StockKind
{
    Physical,
    Consignment,
    ReceivedOnConsignment,
};

// What each kind reads: its master, the history of its balances and the
// voucher line field matched to the master's code.
struct AuxiliaryKindTables
{
    QString master, masterCode, masterName;
    QString history, historyKey;
    QString lineField;
};
AuxiliaryKindTables AuxiliaryTablesOf(AuxiliaryKind kind, StockKind stock = StockKind::Physical);

// The balance columns of a period (0 the whole year, 1..12 a month, 13 the
// closing period) for the kind; the unit columns only for items.
struct AuxiliaryColumns
{
    QString opening, closing;
    QString openingUnits, closingUnits;
};
AuxiliaryColumns AuxiliaryPeriodColumns(AuxiliaryKind kind, int period, int firstMonth);

struct AuxiliaryBalances
{
    double opening = 0, closing = 0;
    double openingUnits = 0, closingUnits = 0;
};
// The period's balances summed over every history row of the code.
AuxiliaryBalances AuxiliaryBalancesOf(data::Connection& year, AuxiliaryKind kind, StockKind stock, const QString& code,
                                      const AuxiliaryColumns& columns, int decimals);

// The account lists of the movement conditions: the inventory detail
// accounts (interface "3"), and the stock and consignment accounts of the
// inventory groups (an item costed globally) or of the warehouses.
struct AuxiliaryAccountLists
{
    QStringList inventory;
    QStringList stock;
    QStringList consignment;
};
AuxiliaryAccountLists AuxiliaryAccountListsFor(data::Connection& year, bool itemCostedGlobally);

struct AuxiliaryLine
{
    QString account, party, source, prefix, number, description;
    QDate date;
    double value = 0; // debit less credit
    QString nit, beneficiary, costCentre;
    QString inWarehouse, outWarehouse;
    double unitsIn = 0, unitsOut = 0;
    double saleValue = 0;                // units out x price x (100 - discount) / 100
    std::optional<double> profitPercent; // none when the sale value is zero
    QString document() const { return source + u'-' + prefix + u'-' + number; }
};

// The lines of the period's dates: in a month without the closing vouchers,
// in the closing period only them, over the whole year all; for customers
// and suppliers only on receivable or payable detail accounts (none when
// the company has no such account); for items on the inventory accounts,
// then by stock kind: the stock accounts without consignment movements,
// the consignment accounts with origins 24, 25 and 02, or origin 27 alone.
// An item's stock or consignment book with no account to read lists no
// lines.
QList<AuxiliaryLine> AuxiliaryLines(data::Connection& year, AuxiliaryKind kind, StockKind stock, const QString& code,
                                    int period, const QDate& from, const QDate& to, const AuxiliaryAccountLists& lists,
                                    int decimals);

} // namespace zav
