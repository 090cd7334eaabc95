#pragma once
// The figures of the daily invoicing voucher the tax authority asks of
// computer-issued invoices ("Comprobante de Diario - Facturación"): the
// invoices of a date range issued on one machine (their FFISCAL is the
// machine's code), one line each with its sale as cash or credit by the
// customer's credit line, then the VAT by tax class and rate, the sales by
// credit line ("MEDIOS DE PAGO") and the totals by department.
//
// An invoice's cash or credit sale is the sale of all its lines, whatever
// their tax class. A department's items are its list with every parent
// item expanded into the items under it, down to the leaves; its totals
// take only the lines of the voucher's dates and machine. Item codes reach
// the queries as bound values. Reading only.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav::DailyInvoicingVoucher {

inline const QString kTitle = QString::fromUtf8("Comprobante de Diario - Facturación");
inline const QString kHeading = QString::fromUtf8("Comprobante de Informe  Diario de Facturación");

struct InvoiceRow
{
    QString source, prefix, number;
    QString customer, name;
    QDate date;
    // As stored.
    double storedSubtotal = 0, storedDiscounts = 0, storedVat = 0;
    // Converted by TRM when it is not zero (Subtotal, VlrIva, VlrDscto).
    double subtotal = 0, vat = 0, discounts = 0;
    double cashSale = 0, creditSale = 0; // VtasCont, VtasCred
    QString invoice() const { return source + u'-' + prefix + u'-' + number; }
    double total() const { return subtotal - discounts + vat; }
};

// A row of "INFORME FISCAL DE VENTAS DIARIAS".
struct VatRow
{
    QString taxClass;
    double rate = 0;
    double sale = 0, vat = 0;
    // "TOTAL VENTAS GRAVADAS ", "TOTAL VENTAS EXENTAS " or "TOTAL VENTAS
    // EXCLUIDAS".
    QString caption() const;
};

// A row of "MEDIOS DE PAGO".
struct PaymentRow
{
    QString lineType, line, name;
    double total = 0, discounts = 0, vat = 0, cost = 0;
};

// A row of "TOTALES POR DEPARTAMENTO".
struct DepartmentRow
{
    QString code, name;
    double sale = 0, vat = 0, discounts = 0, net = 0;
};

struct Voucher
{
    QList<InvoiceRow> invoices; // by source, prefix and number
    // Printed after the last invoice, so only when there is one.
    QList<VatRow> vatSummary;
    QList<PaymentRow> payments;
    QList<DepartmentRow> departments;
    // Sums of the converted amounts and of the stored ones.
    double subtotal = 0, vat = 0, discounts = 0, net = 0, cashSales = 0, creditSales = 0;
    double storedSubtotal = 0, storedDiscounts = 0, storedVat = 0;
    bool sectionsPrinted() const { return !invoices.isEmpty(); }
    QString firstInvoice() const { return invoices.isEmpty() ? QString() : invoices.first().invoice(); }
    QString lastInvoice() const { return invoices.isEmpty() ? QString() : invoices.last().invoice(); }
};

// The credit-line type that makes a sale a cash sale.
inline const QString kCashLineType = QStringLiteral("01");

Voucher Read(data::Connection& year, const QDate& from, const QDate& to, const QString& machine);

// The items a department's list names, each parent item replaced by the
// items under it, down to the leaves; a code under itself is taken once.
QStringList DepartmentItems(data::Connection& year, const QString& department);

} // namespace zav::DailyInvoicingVoucher
