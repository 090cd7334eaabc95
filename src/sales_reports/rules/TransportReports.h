#pragma once
// The rows of the transport reports, free of widgets: the freight a carrier
// billed that differs from the dispatch freight, the insurance of the
// dispatched invoices, and the invoices to be sent that no dispatch carries.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::TransportReports {

inline const QString kNoCarrierMessage = QStringLiteral("Debe seleccionar el Transportador");

struct InvoiceKey
{
    QString source;
    QString prefix;
    QString number;
};

// "CREDITO A TRANSPORTADORES": the carrier's lines matched to a carrier
// invoice (a blank one counts as unmatched) whose billed freight differs
// from the dispatch freight, by the dispatch's delivery date.
struct DifferenceRow
{
    InvoiceKey invoice;
    QString carrierInvoice;
    double freight = 0;
    double charged = 0;
    double difference = 0;
    QString note;
};
QList<DifferenceRow> CarrierDifferences(data::Connection& connection, const QString& carrier, const QDate& from,
                                        const QDate& to);

// "SEGURO DE TRANSPORTE": every dispatch line whose dispatch is dated in the
// range, all carriers.
struct InsuranceRow
{
    QString customer;
    QString customerName;
    InvoiceKey invoice;
    QDate dispatched;
    double value = 0;
    double freight = 0;
    double insurance = 0;
};
QList<InsuranceRow> DispatchInsurance(data::Connection& connection, const QDate& from, const QDate& to);

// "FACTURAS NO DESPACHADAS": invoices of the range whose goods are sent
// (DELIVERY not "0"), with a positive subtotal, on no dispatch nor delivered
// (FMENPDC not "1").
struct UndispatchedRow
{
    QString customer;
    InvoiceKey invoice;
    QDate date;
    double value = 0;
};
QList<UndispatchedRow> UndispatchedInvoices(data::Connection& connection, const QDate& from, const QDate& to);

} // namespace zav::TransportReports
