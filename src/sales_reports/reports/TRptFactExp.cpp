/*
 * Lists the export invoices of a date range as a flat table, without groups or totals. The
 * constructor only stores the range and customer and lays out the columns; the invoices are read
 * when Load runs and go one to a row.
 */
#include "sales_reports/reports/TRptFactExp.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "sales_reports/reports/TrptListadoIVA.h"
#include "sales_reports/rules/SalesListings.h"

namespace zav {

TRptFactExp::TRptFactExp(const QDate& from, const QDate& to, const QString& customer)
    : GroupedReport(SalesListings::kExportTitle, Style::receivables()), m_from(from), m_to(to), m_customer(customer)
{
    setObjectName(QStringLiteral("rptFactExp"));
    setDraftLook(true);
    setLandscape();
    // Set before setTextPage below, which takes cutOffLine() as one of its heading lines at the
    // moment of the call.
    setCutOffLine(TrptListadoIVA::PeriodCaption(from, to));
    // The second argument of each column is the field name that Load must use in set().
    setColumns({Column("FTE", "FNTEFAC", Kind::Text, 10, 3), Column("DOCUM.", "CBTEFAC", Kind::Text, 18, 7),
                Column("TRM", "AFORO", Kind::Amount, 24, 12), Column("FECH.FACT", "FECHFAC", Kind::Date, 22, 10),
                Column("FECH.VCMTO.", "VCTOMFC", Kind::Date, 22, 11),
                Column("VLR FACTURA", "SUBTFAC", Kind::Amount, 30, 15), Column("Saldo", "SALDO", Kind::Amount, 30, 15),
                Column("CLIENTE", "CDGOCLI", Kind::Text, 22, 10), Column("NIT", "NUIDMCL", Kind::Text, 26, 14),
                Column("NOMBRE DEL CLIENTE", "NOMBCLI", Kind::Text, 60, 30)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    setTextPage(136, {gParams.CompanyName, QStringLiteral("EXPORTACIONES"), cutOffLine()});
}

// The filter is passed on as received, and a range without invoices still returns true, with no
// rows.
bool TRptFactExp::Load()
{
    for (const SalesListings::ExportInvoice& e :
         SalesListings::ExportInvoices(*dmGlobal->AdsLocal(), m_from, m_to, m_customer))
        addRow()
            .set("FNTEFAC", e.source, "CBTEFAC", e.number, "AFORO", e.rate, "FECHFAC", e.date, "VCTOMFC", e.due)
            .set("SUBTFAC", e.subtotal, "SALDO", e.balance, "CDGOCLI", e.customer, "NUIDMCL", e.nit, "NOMBCLI", e.name);
    return true;
}

} // namespace zav
