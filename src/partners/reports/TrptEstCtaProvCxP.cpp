#include "partners/reports/TrptEstCtaProvCxP.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

#include <QLocale>

namespace zav {

namespace {

bool prvStatementPrintsTotal(report::ReportBand&, report::ReportContext& context)
{
    return SupplierStatement::printsTotal(context.value(QStringLiteral("SaldoTotal")).toDouble());
}

} // namespace

TrptEstCtaProvCxP::TrptEstCtaProvCxP(const PartnerFilter& suppliers, const QDate& analysisDate, int cutOffMonth)
    : GroupedReport(QStringLiteral("Estado de Cuenta Proveedor"), Style::payables()), m_suppliers(suppliers),
      m_analysisDate(analysisDate), m_month(cutOffMonth)
{
    setObjectName(QStringLiteral("rptEstCtaProvCxP"));
    setCutOffLine(QStringLiteral("Fecha Corte ") + QLocale().toString(analysisDate, QLocale::ShortFormat));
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
    DetailBand1->setBeforePrint([](report::ReportBand&, report::ReportContext& context) {
        return context.value(QStringLiteral("Linea")).toBool();
    });

    Level& supplier = addGroup(kPartyCode);
    const Bands head = supplier.header(24, 4);
    partyBlock(head,
               PartyBlock::supplier(QStringLiteral("PROVEEDOR"), QStringLiteral("DIRECCION"),
                                    QStringLiteral("TELEFONOS")),
               1, 0);
    paperLabel(head.paper, QRectF(130, 9, 12, 4), QStringLiteral("Clase"), true);
    paperField(head.paper, QRectF(142, 9, 10, 4), QStringLiteral("TIPOMPR"));
    textLabel(head.text, 0, 60, 6, QStringLiteral("CLASE"));
    textField(head.text, 0, 67, 12, QStringLiteral("Clase"));
    captions({head.paper, textColumnHeader(2)}, 18, 0);

    const Bands foot = supplier.footer(7, 2);
    paperLabel(foot.paper, QRectF(114, 1, 54, 4), QStringLiteral("SALDO TOTAL"), true);
    fieldUnder({foot.paper, nullptr}, QStringLiteral("SaldoActual"), QStringLiteral("SaldoTotal"), Under(1).bolded());
    textLabel(foot.text, 0, 91, 20, QStringLiteral("SALDO TOTAL"));
    fieldUnder({nullptr, foot.text}, QStringLiteral("SaldoActual"), QStringLiteral("SaldoTotal"), Under::text(0));
    foot.paper->setBeforePrint(prvStatementPrintsTotal);
    foot.text->setBeforePrint(prvStatementPrintsTotal);

    setTextPage(132, {gParams.CompanyName, cutOffLine(), QStringLiteral("ESTADO CUENTA PROVEEDOR")});
}

bool TrptEstCtaProvCxP::Load()
{
    const auto document = [this](Row row, const StatementDocument& d) {
        row.set(QStringLiteral("Linea"), true)
            .set(QStringLiteral("ORFTMFP"), d.originSource)
            .set(QStringLiteral("ORDCMFP"), d.originNumber)
            .set(QStringLiteral("ORFCMFP"), d.originDate)
            .set(QStringLiteral("TIDOMFP"), d.type)
            .set(QStringLiteral("NUDOMFP"), d.number)
            .set(QStringLiteral("VCTOMFP"), d.due)
            .set(QStringLiteral("REFEMFP"), d.reference)
            .set(QStringLiteral("SaldoAnterior"), d.previous)
            .set(QStringLiteral("Debito"), d.debit)
            .set(QStringLiteral("Credito"), d.credit)
            .set(QStringLiteral("SaldoActual"), d.current);
    };
    for (const SupplierStatement& s : SupplierStatements(*dmGlobal->AdsLocal(), m_suppliers, m_analysisDate, m_month)) {
        // Paper lists the documents up to the analysis date, the twin all.
        for (const StatementDocument& d : s.listed) {
            Row row = addRow(On::Paper);
            WriteSupplier(row, s.supplier);
            document(row.set(QStringLiteral("SaldoTotal"), s.listedTotal), d);
        }
        if (s.listed.isEmpty()) {
            Row row = addRow(On::Paper);
            WriteSupplier(row, s.supplier);
            row.set(QStringLiteral("Linea"), false).set(QStringLiteral("SaldoTotal"), s.listedTotal);
        }
        for (const StatementDocument& d : s.documents) {
            Row row = addRow(On::Text);
            WriteSupplier(row, s.supplier);
            document(row.set(QStringLiteral("SaldoTotal"), s.total), d);
        }
    }
    return true;
}

} // namespace zav
