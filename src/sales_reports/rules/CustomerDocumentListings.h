#pragma once
// The figures of the customer document listings: the customer orders,
// remissions, invoices and sales returns of a date range, optionally of one
// customer, grouped by customer and by document with the document's lines;
// and the remissions still to invoice with their pending quantities.
//
// A remission lists the invoices made from it: those whose header or any of
// whose lines names it, so an invoice made from two remissions lists under
// each. A document without lines is left out of the invoices listing, and a
// customer left without documents with it. The customer is a bound value.
// Reading only.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::CustomerDocumentListings {

inline const QString kOrdersTitle = QStringLiteral("Pedidos de Clientes");
inline const QString kRemissionsTitle = QStringLiteral("Remisiones Clientes");
inline const QString kInvoicesTitle = QStringLiteral("Facturas Clientes");
inline const QString kReturnsTitle = QStringLiteral("Devoluciones Clientes");
inline const QString kPendingRemissionsTitle = QStringLiteral("Remisiones Pendientes");

struct Selection
{
    QDate from, to;
    QString customer; // empty: every customer
};

struct Line
{
    QString item, description;
    double quantity = 0; // ordered, remitted, invoiced, returned; pending for the remissions to invoice
    double unitPrice = 0, discountPercent = 0, vatPercent = 0;
    double vat = 0;   // returns
    double total = 0; // the line's total as its listing defines it
};

// An invoice made from a remission.
struct InvoiceRef
{
    QString source, prefix, number;
    QDate date;
    double subtotal = 0, vat = 0, discount = 0;
    QString invoice() const { return source + u'-' + prefix + u'-' + number; }
};

struct Document
{
    QString number; // the order number, or source-prefix-number
    QDate date;
    QString salesman, zone;
    QList<Line> lines;
    double gross = 0;           // orders: VLR_BRUTO
    double concepts = 0;        // returns: "TOTAL CONCEPTOS ADICIONALES"
    double total = 0;           // the document's footer total
    QList<InvoiceRef> invoices; // remissions
};

struct Customer
{
    QString code, name;
    QList<Document> documents;
    double total = 0;
};

struct Listing
{
    QList<Customer> customers;
    double total = 0; // "TOTAL GENERAL"
};

// Order lines total VLR_BRUTO + VLR_IVA - VLR_DSCTO; an order its header's.
Listing CustomerOrders(data::Connection& year, const Selection& selection);
// Lines total VTVTREM; a remission SUBTREM.
Listing Remissions(data::Connection& year, const Selection& selection);
// Lines total VTVTFAC + VTIVFAC - VTDSFAC; an invoice the sum of its lines.
Listing Invoices(data::Connection& year, const Selection& selection);
// Lines total VTVTDEV - VTDSDEV + VTIVDEV; a return SUBTOTAL - VTDSDEV +
// VTIVDEV, with its concepts (a "D" concept subtracts).
Listing Returns(data::Connection& year, const Selection& selection);
// The remission lines not yet invoiced whole: the pending quantity and its
// value at the unit price; a remission without such lines is left out.
Listing PendingRemissions(data::Connection& year, const Selection& selection);

} // namespace zav::CustomerDocumentListings
