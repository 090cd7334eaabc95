#pragma once
// The figures of the further sales listings: the sales price list of the
// working month, the items without movement in a date range with their
// stock, the cash sales (invoice debits to the cash account) and the export
// invoices (those with an export exchange rate). Codes, ranges and dates are
// bound values; the month's columns are chosen from a fixed set. Reading
// only.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::SalesListings {

inline const QString kPriceListTitle = QStringLiteral("Precios de Venta");
inline const QString kNoMovementTitle = QString::fromUtf8("Artículos Sin Movimiento");
inline const QString kCashSalesTitle = QStringLiteral("VENTAS DE CONTADO");
inline const QString kExportTitle = QString::fromUtf8("Facturas Exportación");

// --- Price list ---------------------------------------------------------------
struct PriceRequest
{
    QString month;       // the working month "01".."13"; the closing period reads December
    bool ranged = false; // item range
    QString first, last;
    QString warehouse; // empty: every warehouse
    QString list;      // empty: every price list
    bool alphabetical = false;
};
// The price column of a working month: "VLRVTA" + two digits, December's in
// the closing period.
QString PriceColumn(const QString& month);
struct PriceRow
{
    QString item, description, reference, warehouse, list;
    double vatPercent = 0, price = 0;
    bool global = false; // the item's price is the same in every warehouse: "Global"
    QString warehouseShown() const { return global ? QStringLiteral("Global") : warehouse; }
};
// By list, then code (or description) and warehouse.
QList<PriceRow> PriceList(data::Connection& year, const PriceRequest& request);
// "Precios de Venta para " + month name + " de " + year.
QString PriceListSubtitle(const QDate& periodEnd);

// --- Items without movement ---------------------------------------------------
struct StockRow
{
    QString warehouse;
    double units = 0, unitCost = 0;
    double value() const { return units * unitCost; }
};
struct IdleItem
{
    QString item, description, reference, account;
    QList<StockRow> stock;
};
// Every non-group item no journal line names between from and to, with its
// warehouses' units at the end of to's month and that month's unit cost.
QList<IdleItem> ItemsWithoutMovement(data::Connection& year, const QDate& from, const QDate& to);
QString NoMovementSubtitle(const QDate& from, const QDate& to);

// --- Cash sales ------------------------------------------------------------------
struct CashSale
{
    QString source, prefix, number;
    QDate date;
    double subtotal = 0, discount = 0, vat = 0, cash = 0;
    QString invoice() const { return source + u'-' + prefix + u'-' + number; }
};
// The invoice debits (origin 46) to the cash account of invoices dated in
// the range.
QList<CashSale> CashSales(data::Connection& year, const QString& cashAccount, const QDate& from, const QDate& to);

// --- Export invoices -------------------------------------------------------------
struct ExportInvoice
{
    QString source, prefix, number, customer, nit, name;
    QDate date, due;
    double rate = 0, subtotal = 0, balance = 0;
};
// Invoices with AFORO above 0 dated in the range (of the customer when
// given): by customer and invoice with a customer, by invoice without.
QList<ExportInvoice> ExportInvoices(data::Connection& year, const QDate& from, const QDate& to,
                                    const QString& customer);

} // namespace zav::SalesListings
