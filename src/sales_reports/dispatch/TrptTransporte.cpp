/*
 * Fills three grouped reports from the rows of the TransportReports queries. Each constructor sets
 * the title, cut-off line, columns, captions and text page and keeps the period, and Load later
 * runs one query with what was kept and adds a report row for each row returned. The second string
 * of a Column is the key that Load passes to set, so a key renamed in one place has to be renamed
 * in the other. The reports share no state beyond the session parameters and the connection that
 * dmGlobal gives.
 */
#include "sales_reports/dispatch/TrptTransporte.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"
#include "sales_reports/rules/TransportReports.h"

#include <QLocale>

namespace zav {

namespace TR = TransportReports;

namespace {

// Joins the three parts with single blanks and trims nothing: "FV", "A" and "12" give "FV A 12",
// while an empty prefix leaves two blanks in a row.
QString invoiceText(const TR::InvoiceKey& key)
{
    return key.source + QLatin1Char(' ') + key.prefix + QLatin1Char(' ') + key.number;
}

// Every transport report carries the company and the session's cut-off.
QString sessionCutOff()
{
    // Written in the short date format of the default locale, so the same date can print
    // differently on another machine.
    return QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat);
}

} // namespace

TRptTransDif::TRptTransDif(const QString& carrier, const QDate& from, const QDate& to)
    : GroupedReport(QStringLiteral("CREDITO A TRANSPORTADORES"), Style::receivables()), m_carrier(carrier),
      m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptTransDif"));
    setCutOffLine(sessionCutOff());
    setColumns({Column("FACTURA", "FACTURA", Kind::Text, 30, 14), Column("COBRO", "COBRO", Kind::Text, 18, 8),
                Column("FLETE", "FLETE", Kind::Amount, 28, 14), Column("VLR COBRO", "VLRCOBRADO", Kind::Amount, 28, 14),
                Column("DIFER.", "DIFERENCIA", Kind::Amount, 28, 14), Column("NOTA", "NOTA", Kind::Text, 60, 30)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 1, 0);
    // cutOffLine() is read back here, so setCutOffLine has to run earlier in the constructor.
    setTextPage(110, {gParams.CompanyName, title(), cutOffLine()});
}

bool TRptTransDif::Load()
{
    // set takes alternating keys and values. A period without rows adds nothing and Load still
    // returns true, so true does not mean that there is something to print. dmGlobal and its
    // AdsLocal() must both be non-null, as they are dereferenced here.
    for (const TR::DifferenceRow& r : TR::CarrierDifferences(*dmGlobal->AdsLocal(), m_carrier, m_from, m_to))
        addRow().set("FACTURA", invoiceText(r.invoice), "COBRO", r.carrierInvoice, "FLETE", r.freight, "VLRCOBRADO",
                     r.charged, "DIFERENCIA", r.difference, "NOTA", r.note);
    return true;
}

TRptSeguTransp::TRptSeguTransp(const QDate& from, const QDate& to)
    : GroupedReport(QStringLiteral("SEGURO DE TRANSPORTE"), Style::receivables()), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptSeguTransp"));
    setCutOffLine(sessionCutOff());
    setColumns({Column("CLIENTE", "CDGOCLI", Kind::Text, 20, 10), Column("NOMBRE", "NOMBCLI", Kind::Text, 50, 25),
                Column("FACTURA", "FACTURA", Kind::Text, 26, 13), Column("FECHA", "FECHDES", Kind::Date, 20, 10),
                Column("VALOR", "SUBTFAC", Kind::Amount, 26, 14), Column("FLETE", "FLETE", Kind::Amount, 24, 12),
                Column("SEGURO", "SEGURO", Kind::Amount, 24, 12)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 1, 0);
    const Bands total = summary(7, 2);
    label(total, QRectF(0, 1, 40, 5), 1, 0, QStringLiteral("TOTAL"));
    // Only the insurance is totalled; the invoice value and the freight are shown per row without
    // a sum.
    sumsUnder(total, {QStringLiteral("SEGURO")}, Under(1, 1).masked(QStringLiteral("###,###.0#")).zeros());
    setTextPage(132, {gParams.CompanyName, title(), cutOffLine()});
}

bool TRptSeguTransp::Load()
{
    for (const TR::InsuranceRow& r : TR::DispatchInsurance(*dmGlobal->AdsLocal(), m_from, m_to))
        addRow().set("CDGOCLI", r.customer, "NOMBCLI", r.customerName, "FACTURA", invoiceText(r.invoice), "FECHDES",
                     r.dispatched, "SUBTFAC", r.value, "FLETE", r.freight, "SEGURO", r.insurance);
    return true;
}

TRptFactNoDesp::TRptFactNoDesp(const QDate& from, const QDate& to)
    : GroupedReport(QStringLiteral("FACTURAS NO DESPACHADAS"), Style::receivables()), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptFactNoDesp"));
    setCutOffLine(sessionCutOff());
    setColumns({Column("CLIENTE", "CDGOCLI", Kind::Text, 24, 10), Column("FACTURA", "FACTURA", Kind::Text, 30, 14),
                Column("FECHA", "FECHFAC", Kind::Date, 22, 10), Column("VALOR", "SUBTFAC", Kind::Amount, 32, 16)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 1, 0);
    const Bands total = summary(7, 2);
    label(total, QRectF(0, 1, 40, 5), 1, 0, QStringLiteral("TOTAL"));
    // The total sums the same SUBTFAC key that Load fills with the invoice value, with no mask of
    // its own, unlike the insurance report.
    sumsUnder(total, {QStringLiteral("SUBTFAC")}, Under(1, 1).zeros());
    setTextPage(80, {gParams.CompanyName, title(), cutOffLine()});
}

bool TRptFactNoDesp::Load()
{
    for (const TR::UndispatchedRow& r : TR::UndispatchedInvoices(*dmGlobal->AdsLocal(), m_from, m_to))
        addRow().set("CDGOCLI", r.customer, "FACTURA", invoiceText(r.invoice), "FECHFAC", r.date, "SUBTFAC", r.value);
    return true;
}

} // namespace zav
