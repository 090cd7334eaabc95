/*
 * Matches dispatch lines in TBLDESPIT to a carrier's invoice and keeps the freight total in
 * TBLFACTRA in step with them. MatchLine drives the flow: it refuses incomplete input, writes the
 * line, has RefreshInvoiceSums add up the invoice and stores the resulting freight. The total is
 * recomputed from the lines rather than adjusted, so matching the same line twice does not count
 * it twice. Carrier and invoice codes are trimmed before they are bound, in the reads as in the
 * writes, so both look for the same values.
 */
#include "sales_reports/rules/FreightInvoices.h"

#include "frame/core/RuleError.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UnitOfWork.h"

#include <memory>

namespace zav::FreightInvoices {

namespace {

int exec(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    return q.execSql();
}

} // namespace

QStringList NoteReasons()
{
    return {QString::fromUtf8("Daño Mercancía"),
            QString::fromUtf8("Guías Robadas"),
            QStringLiteral("Transportadora No entrego"),
            QStringLiteral("Transportadora ocasiono daños"),
            QStringLiteral("No dejo Factura"),
            QStringLiteral("Cliente No Recibio"),
            QStringLiteral("Facturar a Transportadora")};
}

InvoiceSums RefreshInvoiceSums(data::Connection& connection, const QString& carrier, const QString& invoice)
{
    // By carrier too: another carrier's lines billed under the same number
    // are not this invoice's.
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT SUM(VLRCOBRADO) AS VALOR, SUM(FLETE) AS VLRFLETE FROM TBLDESPIT "
                            "WHERE FACTURA = :factura AND CDGOTRA = :transp"));
    q.bind(QStringLiteral("factura"), invoice.trimmed());
    q.bind(QStringLiteral("transp"), carrier.trimmed());
    q.open();
    // A blank number names no invoice, so the answer is zero sums whatever the query found.
    if (invoice.trimmed().isEmpty() || q.eof())
        return {};
    // SUM without GROUP BY gives one row even when no line matches, with NULL in it; that becomes
    // 0 here. Two lines with FLETE 100 and 50 give a freight of 150.
    auto sum = [&q](const char* name) {
        data::Field* f = q.fieldByName(QString::fromLatin1(name));
        return f->isNull() ? 0.0 : f->asFloat();
    };
    return {sum("VALOR"), sum("VLRFLETE")};
}

// Invoice number and charge are cleared in one statement, so a released line keeps no charge. The
// delivery date, the return marks and the note stay on the line.
void ReleaseCarrierInvoiceLines(data::Connection& connection, const QString& carrier, const QString& invoice)
{
    if (invoice.trimmed().isEmpty())
        return;
    exec(connection,
         QStringLiteral("UPDATE TBLDESPIT SET FACTURA = '', VLRCOBRADO = 0 WHERE FACTURA = :factura "
                        "AND CDGOTRA = :transp"),
         {{QStringLiteral("factura"), invoice.trimmed()}, {QStringLiteral("transp"), carrier.trimmed()}});
}

QString AcceptLineError(bool invoiceBack, bool remissionBack, const QString& note)
{
    // One missing document is enough to demand a note, and a note of spaces counts as none.
    if ((!invoiceBack || !remissionBack) && note.trimmed().isEmpty())
        return kNoDeliveryMessage;
    return {};
}

InvoiceSums MatchLine(data::Connection& connection, const LineMatch& match)
{
    // Both refusals come before the unit of work starts, so a refused line changes no table.
    if (match.invoice.trimmed().isEmpty())
        RefuseWithWarning(kNoInvoiceNumberMessage);
    const QString error = AcceptLineError(match.invoiceBack, match.remissionBack, match.note);
    if (!error.isEmpty())
        RefuseWithWarning(error);
    InvoiceSums sums;
    data::UnitOfWork::run(*connection.store(), [&] {
        // The line is found by dispatch, document and carrier together. An invalid delivery date
        // is written as NULL, and the note is trimmed first, then cut to 250 characters.
        exec(connection,
             QStringLiteral("UPDATE TBLDESPIT SET FACTURA = :factura, VLRCOBRADO = :cobrado, FECHAENTR = :entrega, "
                            "ENTFACT = :entfact, ENTREMI = :entremi, NOTA = :nota WHERE DESPACHO = :despacho "
                            "AND FNTEFAC = :fuente AND PREFFAC = :prefijo AND CBTEFAC = :numero AND CDGOTRA = :transp"),
             {{QStringLiteral("factura"), match.invoice.trimmed()},
              {QStringLiteral("cobrado"), match.charged},
              {QStringLiteral("entrega"), match.delivered.isValid() ? QVariant(match.delivered) : QVariant()},
              {QStringLiteral("entfact"), match.invoiceBack},
              {QStringLiteral("entremi"), match.remissionBack},
              {QStringLiteral("nota"), match.note.trimmed().left(250)},
              {QStringLiteral("despacho"), match.dispatch.trimmed()},
              {QStringLiteral("fuente"), match.source.trimmed()},
              {QStringLiteral("prefijo"), match.prefix.trimmed()},
              {QStringLiteral("numero"), match.number.trimmed()},
              {QStringLiteral("transp"), match.carrier.trimmed()}});
        // Has to follow the line's UPDATE: read earlier, the sum would lack this line's freight.
        sums = RefreshInvoiceSums(connection, match.carrier, match.invoice);
        exec(connection,
             QStringLiteral("UPDATE TBLFACTRA SET VLRFLETE = :flete WHERE CDGOTRA = :transp AND FACTURA = :factura"),
             {{QStringLiteral("flete"), sums.freight},
              {QStringLiteral("transp"), match.carrier.trimmed()},
              {QStringLiteral("factura"), match.invoice.trimmed()}});
    });
    return sums;
}

} // namespace zav::FreightInvoices
