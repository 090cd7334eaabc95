/*
 * Reads the rows of three transport reports, with one query per function and no state between
 * calls. The functions bind a date range that includes both ends, walk the result once and copy it
 * into plain rows, so nothing returned depends on the open query. The helpers at the top fix how
 * columns are read: texts lose their padding and null amounts become zero. Order comes from the
 * SQL, so callers get rows ready to print.
 */
#include "sales_reports/rules/TransportReports.h"

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav::TransportReports {

namespace {

QString text(data::Query& q, const char* name)
{
    return q.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

// A null amount, as an outer join leaves for a missing invoice, counts as zero.
double number(data::Query& q, const char* name)
{
    data::Field* f = q.fieldByName(QString::fromLatin1(name));
    return f->isNull() ? 0.0 : f->asFloat();
}

InvoiceKey invoiceOf(data::Query& q)
{
    return {text(q, "FNTEFAC"), text(q, "PREFFAC"), text(q, "CBTEFAC")};
}

} // namespace

QList<DifferenceRow> CarrierDifferences(data::Connection& connection, const QString& carrier, const QDate& from,
                                        const QDate& to)
{
    data::Query q(&connection);
    // The date conditions on B drop lines without a dispatch header. A line whose FLETE or
    // VLRCOBRADO is null is left out too, because a comparison with null is not true.
    q.setSql(QStringLiteral(
        "SELECT A.FNTEFAC, A.PREFFAC, A.CBTEFAC, A.FACTURA, A.FLETE, A.VLRCOBRADO, A.NOTA FROM TBLDESPIT A "
        "LEFT OUTER JOIN TBLDESPCB B ON A.DESPACHO = B.DESPACHO "
        "WHERE A.FLETE <> A.VLRCOBRADO AND A.FACTURA IS NOT NULL AND A.FACTURA <> '' AND A.CDGOTRA = :transportador "
        "AND B.FLLEFAC >= :fechaini AND B.FLLEFAC <= :fechafin ORDER BY A.FNTEFAC, A.PREFFAC, A.CBTEFAC"));
    q.bind(QStringLiteral("transportador"), carrier.trimmed());
    q.bind(QStringLiteral("fechaini"), from);
    q.bind(QStringLiteral("fechafin"), to);
    q.open();
    QList<DifferenceRow> out;
    for (q.first(); !q.eof(); q.next()) {
        const double freight = number(q, "FLETE");
        const double charged = number(q, "VLRCOBRADO");
        // The difference is positive when the carrier billed less than the dispatch freight: 100
        // against 120 billed gives -20.
        out << DifferenceRow{invoiceOf(q), text(q, "FACTURA"), freight, charged, freight - charged, text(q, "NOTA")};
    }
    return out;
}

QList<InsuranceRow> DispatchInsurance(data::Connection& connection, const QDate& from, const QDate& to)
{
    data::Query q(&connection);
    // A line whose invoice or customer is not found still lists, with blank texts and a value of
    // zero. A line without a dispatch header does not, since the range is tested on D.FECHDES.
    q.setSql(QStringLiteral(
        "SELECT A.FNTEFAC, A.PREFFAC, A.CBTEFAC, A.FLETE, A.SEGURO, B.CDGOCLI, B.SUBTFAC, C.NOMBCLI, D.FECHDES "
        "FROM TBLDESPIT A LEFT OUTER JOIN TBLFACCB B ON A.FNTEFAC = B.FNTEFAC AND A.PREFFAC = B.PREFFAC "
        "AND A.CBTEFAC = B.CBTEFAC LEFT OUTER JOIN TBLCLICB C ON B.CDGOCLI = C.CDGOCLI "
        "LEFT OUTER JOIN TBLDESPCB D ON A.DESPACHO = D.DESPACHO "
        "WHERE D.FECHDES >= :fechaini AND D.FECHDES <= :fechafin ORDER BY B.CDGOCLI, A.FNTEFAC, A.PREFFAC, A.CBTEFAC"));
    q.bind(QStringLiteral("fechaini"), from);
    q.bind(QStringLiteral("fechafin"), to);
    q.open();
    QList<InsuranceRow> out;
    for (q.first(); !q.eof(); q.next())
        out << InsuranceRow{text(q, "CDGOCLI"),
                            text(q, "NOMBCLI"),
                            invoiceOf(q),
                            q.fieldByName(QStringLiteral("FECHDES"))->asDate(),
                            number(q, "SUBTFAC"),
                            number(q, "FLETE"),
                            number(q, "SEGURO")};
    return out;
}

QList<UndispatchedRow> UndispatchedInvoices(data::Connection& connection, const QDate& from, const QDate& to)
{
    // A blank mark is not a mark: an invoice without DELIVERY is sent, one
    // without FMENPDC is on no dispatch.
    data::Query q(&connection);
    // COALESCE turns null into an empty text before the comparison; a plain test against '0' or
    // '1' would drop the invoices whose mark is null.
    q.setSql(QStringLiteral(
        "SELECT CDGOCLI, FNTEFAC, PREFFAC, CBTEFAC, FECHFAC, SUBTFAC FROM TBLFACCB "
        "WHERE COALESCE(DELIVERY, '') <> '0' AND FECHFAC >= :fechaini AND FECHFAC <= :fechafin "
        "AND SUBTFAC > 0 AND COALESCE(FMENPDC, '') <> '1' ORDER BY FNTEFAC, PREFFAC, CBTEFAC"));
    q.bind(QStringLiteral("fechaini"), from);
    q.bind(QStringLiteral("fechafin"), to);
    q.open();
    QList<UndispatchedRow> out;
    for (q.first(); !q.eof(); q.next())
        out << UndispatchedRow{text(q, "CDGOCLI"), invoiceOf(q), q.fieldByName(QStringLiteral("FECHFAC"))->asDate(),
                               number(q, "SUBTFAC")};
    return out;
}

} // namespace zav::TransportReports
