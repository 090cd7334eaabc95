#include "partners/reports/TrptEstCtaProvCxP.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/ReportBand.h"

#include <QLocale>

namespace zav {

TrptEstCtaProvCxP::TrptEstCtaProvCxP(const PartnerFilter& suppliers, const QDate& analysisDate, int cutOffMonth)
    : GroupedReport("Estado de Cuenta Proveedor", Style::payables()), m_suppliers(suppliers),
      m_analysisDate(analysisDate), m_month(cutOffMonth)
{
    setObjectName("rptEstCtaProvCxP");
    setCutOffLine("Fecha Corte " + QLocale().toString(analysisDate, QLocale::ShortFormat));
    ColumnHeaderBand1->setEnabled(false);
    setColumns({Column("Ft", "ORFTMFP", Kind::Text, 7, 2).twin("FT"),
                Column("Documento", "ORDCMFP", Kind::Text, 14, 6).twin("DCMNTO"),
                Column("Fecha", "ORFCMFP", Kind::Date, 17, 10).twin("FECHA"),
                Column("Td", "TIDOMFP", Kind::Text, 6, 2).twin("ID"),
                Column("Documento", "NUDOMFP", Kind::Text, 14, 6).twin("DCTO"),
                Column("Vencmto", "VCTOMFP", Kind::Date, 17, 10).twin("VCMTO"),
                Column("Refer", "REFEMFP", Kind::Text, 12, 6).twin("REFERE"),
                Column("Saldo Anterior", "SaldoAnterior", Kind::Amount, 27, 20).twin("SALDO ANTERIOR"),
                Column("Debitos", "Debito", Kind::Amount, 27, 20).twin("DEBITOS"),
                Column("Creditos", "Credito", Kind::Amount, 27, 20).twin("CREDITOS"),
                Column("Saldo Actual", "SaldoActual", Kind::Amount, 27, 20).twin("SALDO ACTUAL")});
    // A supplier whose open documents all came after the analysis date has
    // its heading and no line on paper.
    DetailBand1->setBeforePrint(
        [](report::ReportBand&, report::ReportContext& context) { return context.value("Linea").toBool(); });

    Level& supplier = addGroup(kPartyCode);
    const Bands head = supplier.header(24, 4);
    partyBlock(head, PartyBlock::supplier("PROVEEDOR", "DIRECCION", "TELEFONOS"), 1, 0);
    paperLabel(head.paper, QRectF(130, 9, 12, 4), "Clase", true);
    paperField(head.paper, QRectF(142, 9, 10, 4), "TIPOMPR");
    textLabel(head.text, 0, 60, 6, "CLASE");
    textField(head.text, 0, 67, 12, "Clase");
    captions({head.paper, textColumnHeader(2)}, 18, 0);

    // The supplier's total, when it is at least one peso either way.
    const Bands foot = supplier.footer(7, 2);
    paperLabel(foot.paper, QRectF(114, 1, 54, 4), "SALDO TOTAL", true);
    textLabel(foot.text, 0, 91, 20, "SALDO TOTAL");
    fieldUnder({foot.paper, nullptr}, "SaldoActual", "SaldoTotal", Under(1).bolded());
    fieldUnder({nullptr, foot.text}, "SaldoActual", "SaldoTotal", Under::text(0));
    for (report::ReportBand* band : {foot.paper, foot.text})
        band->setBeforePrint([](report::ReportBand&, report::ReportContext& context) {
            return SupplierStatement::printsTotal(context.value("SaldoTotal").toDouble());
        });

    setTextPage(132, {gParams.CompanyName, cutOffLine(), "ESTADO CUENTA PROVEEDOR"});
}

bool TrptEstCtaProvCxP::Load()
{
    const auto write = [this](On on, const SupplierStatement& s, double total, const StatementDocument* d) {
        Row row = WriteSupplier(addRow(on), s.supplier).set("SaldoTotal", total, "Linea", d != nullptr);
        if (d)
            row.set("ORFTMFP", d->originSource, "ORDCMFP", d->originNumber, "ORFCMFP", d->originDate, "TIDOMFP",
                    d->type, "NUDOMFP", d->number, "VCTOMFP", d->due, "REFEMFP", d->reference, "SaldoAnterior",
                    d->previous, "Debito", d->debit, "Credito", d->credit, "SaldoActual", d->current);
    };
    for (const SupplierStatement& s : SupplierStatements(*dmGlobal->AdsLocal(), m_suppliers, m_analysisDate, m_month)) {
        // Paper lists the documents up to the analysis date (the supplier's
        // heading alone when there is none), the twin all of them.
        for (const StatementDocument& d : s.listed)
            write(On::Paper, s, s.listedTotal, &d);
        if (s.listed.isEmpty())
            write(On::Paper, s, s.listedTotal, nullptr);
        for (const StatementDocument& d : s.documents)
            write(On::Text, s, s.total, &d);
    }
    return true;
}

} // namespace zav
