#include "partners/reports/TrptEstCtaCliCxC.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"

#include <QLocale>

namespace zav {

TrptEstCtaCliCxC::TrptEstCtaCliCxC(const CustomerSelection& selection, double rate, const QDate& cutOff)
    : GroupedReport(QStringLiteral("Estado de Cuenta Cliente"), Style::receivables()), m_selection(selection),
      m_rate(rate), m_cutOff(cutOff)
{
    setObjectName(QStringLiteral("rptEstCtaCliCxC"));
    setDraftLook(true);
    const QString cutOffLine = QStringLiteral("Fecha Corte ") + QLocale().toString(cutOff, QLocale::ShortFormat);
    setCutOffLine(cutOffLine);
    // The document's balance prints on the twin only.
    QList<Column> columns{Column("Td", "TIDOMFC", Kind::Text, 8, 3).twin("TD"),
                          Column("Documento", "NUDOMFC", Kind::Text, 18, 10).twin("DOCUMENTO"),
                          Column("Vencimiento", "VCTOMFC", Kind::Date, 20, 11).twin("VENCIMIENTO"),
                          Column("Giro", "REFEMFC", Kind::Text, 14, 6).twin("GIRO"),
                          Column("Valor Total", "VALOMFC", Kind::Amount, 0, 18).twin("VALOR TOTAL"),
                          Column("Valor por Vencer", "ValorCorriente", Kind::Amount, 26, 18).twin("VALOR POR VENCER"),
                          Column("Valor Vencido", "ValorVencido", Kind::Amount, 26, 18).twin("VALOR VENCIDO")};
    const bool interest = rate != 0;
    if (interest)
        columns << Column("Dias", "DiasVencido", Kind::Text, 12, 6).twin("DIAS").aligned(Qt::AlignRight)
                << Column("Interes", "Intereses", Kind::Amount, 26, 18).twin("INTERESES");
    setColumns(columns);

    Level& customer = addGroup(kPartyCode);
    const Bands head = customer.header(22, 6);
    partyBlock(head, PartyBlock::customer(true), 0, 0);
    captions(head, 16, 4);

    const Bands foot = customer.footer(6, 2);
    paperLabel(foot.paper, QRectF(0, 0, 30, 5), QStringLiteral("SALDO TOTAL"));
    paperField(foot.paper, QRectF(30, 0, 30, 5), QStringLiteral("TotSaldo"), Kind::Amount);
    textLabel(foot.text, 0, 15, 0, QStringLiteral("SALDO TOTAL :"));
    sumsUnder(foot, {QStringLiteral("VALOMFC"), QStringLiteral("ValorCorriente"), QStringLiteral("ValorVencido")},
              Under(0, 0));
    if (interest) {
        // The average of the customer's days, each printout over its own
        // documents.
        fieldUnder({foot.paper, nullptr}, QStringLiteral("DiasVencido"), QStringLiteral("PromDiasPapel"), Under(0));
        fieldUnder({nullptr, foot.text}, QStringLiteral("DiasVencido"), QStringLiteral("PromDias"), Under::text(0));
        sumsUnder(foot, {QStringLiteral("Intereses")}, Under(0, 0));
    }

    setTextPage(132, {gParams.CompanyName, QStringLiteral("ESTADO DE CUENTA CLIENTE"), cutOffLine}, 110);
}

bool TrptEstCtaCliCxC::Load()
{
    const auto days = [](double average) { return QLocale().toString(average, 'f', 2); };
    for (const StatementCustomer& c : CustomerStatement(*dmGlobal->AdsLocal(), m_selection, m_rate, m_cutOff))
        for (const StatementLine& l : c.lines) {
            // The paper prints the lines dated on or before the cut-off.
            Row row = addRow(l.onPaper ? On::Both : On::Text);
            WriteCustomer(row, c.customer);
            row.set(QStringLiteral("TIDOMFC"), l.type)
                .set(QStringLiteral("NUDOMFC"), l.number)
                .set(QStringLiteral("VCTOMFC"), l.due)
                .set(QStringLiteral("REFEMFC"), l.reference)
                .set(QStringLiteral("VALOMFC"), l.balance)
                .set(QStringLiteral("ValorCorriente"), l.current)
                .set(QStringLiteral("ValorVencido"), l.overdue)
                .set(QStringLiteral("DiasVencido"), l.days)
                .set(QStringLiteral("Intereses"), l.interest)
                .set(QStringLiteral("TotSaldo"), c.paper.balance)
                .set(QStringLiteral("PromDiasPapel"), days(c.paper.averageDays))
                .set(QStringLiteral("PromDias"), days(c.text.averageDays));
        }
    return true;
}

} // namespace zav
