#pragma once
// The carriers' freight invoices (TBLFACTRA) matched against the dispatch
// lines they bill (TBLDESPIT), free of widgets. A line belongs to at most one
// carrier invoice at a time; lines are always taken by carrier and invoice
// number together, since two carriers may bill under the same number.
#include <QDate>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav::FreightInvoices {

inline const QString kNoInvoiceNumberMessage = QStringLiteral("Falta el numero de la factura del Transportador");
inline const QString kNoDeliveryMessage =
    QString::fromUtf8("No ha hecho una entrega de la factura. Realice una anotación");

// The fixed reasons offered for a note.
QStringList NoteReasons();

struct InvoiceSums
{
    double charged = 0; // Σ VLRCOBRADO: "Valor Calculado"
    double freight = 0; // Σ FLETE: "Valor Flete"
};
// The sums of the carrier's lines matched to the invoice number.
InvoiceSums RefreshInvoiceSums(data::Connection& connection, const QString& carrier, const QString& invoice);

// The carrier's lines matched to the invoice become unmatched again, with
// nothing charged.
void ReleaseCarrierInvoiceLines(data::Connection& connection, const QString& carrier, const QString& invoice);

// The refusal of a line's acceptance, empty when it may be accepted: both
// documents came back, or a note says what went wrong.
QString AcceptLineError(bool invoiceBack, bool remissionBack, const QString& note);

// One dispatch line matched to a carrier invoice.
struct LineMatch
{
    QString dispatch;
    QString source;
    QString prefix;
    QString number;
    QString carrier;
    QString invoice; // the carrier's invoice number
    double charged = 0;
    QDate delivered;
    bool invoiceBack = false;
    bool remissionBack = false;
    QString note;
};
// Writes the match on the line and the invoice's freight sum on the carrier
// invoice, in one unit; refuses with AcceptLineError's text. Returns the
// invoice's sums after the match.
InvoiceSums MatchLine(data::Connection& connection, const LineMatch& match);

} // namespace zav::FreightInvoices
