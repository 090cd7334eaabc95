/*
 * Prints customer statements on paper and as a text twin, with day and interest columns only when
 * the rate is not zero. The constructor fixes columns, customer group and footer; Load computes
 * the statement and writes one row per document. Each row is marked for both printouts or for the
 * twin alone, which is how the two can list different documents from one pass.
 */
#include "partners/reports/TrptEstCtaCliCxC.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"

#include <QLocale>

namespace zav {

TrptEstCtaCliCxC::TrptEstCtaCliCxC(const CustomerSelection& selection, double rate, const QDate& cutOff)
    : GroupedReport("Estado de Cuenta Cliente", Style::receivables()), m_selection(selection), m_rate(rate),
      m_cutOff(cutOff)
{
    setObjectName("rptEstCtaCliCxC");
    setDraftLook(true);
    setCutOffLine("Fecha Corte " + QLocale().toString(cutOff, QLocale::ShortFormat));
    // The document's balance prints on the twin only; on paper its column
    // holds the heading and the customer's balance total under it.
    QList<Column> columns{Column("Td", "TIDOMFC", Kind::Text, 8, 3).twin("TD"),
                          Column("Documento", "NUDOMFC", Kind::Text, 18, 10).twin("DOCUMENTO"),
                          Column("Vencimiento", "VCTOMFC", Kind::Date, 20, 11).twin("VENCIMIENTO"),
                          Column("Giro", "REFEMFC", Kind::Text, 14, 6).twin("GIRO"),
                          Column("Valor Total", "VALOMFC", Kind::Amount, 26, 18).twin("VALOR TOTAL").linesOnTwinOnly(),
                          Column("Valor por Vencer", "ValorCorriente", Kind::Amount, 26, 18).twin("VALOR POR VENCER"),
                          Column("Valor Vencido", "ValorVencido", Kind::Amount, 26, 18).twin("VALOR VENCIDO")};
    // Decided once, here, for columns and footer alike. Without interest the paper widths add up
    // to 138; the two extra columns bring them to 176.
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
    label(foot, QRectF(0, 0, 30, 5), 0, 15, "SALDO TOTAL", "SALDO TOTAL :");
    sumsUnder(foot, {"VALOMFC", "ValorCorriente", "ValorVencido"}, Under(0, 0));
    // The columns DiasVencido and Intereses exist only with interest, so whatever is placed under
    // them must hang on the same flag.
    if (interest) {
        // The average of the customer's days, each printout over its own
        // documents.
        fieldUnder({foot.paper, nullptr}, "DiasVencido", "PromDiasPapel", Under(0));
        fieldUnder({nullptr, foot.text}, "DiasVencido", "PromDias", Under::text(0));
        sumsUnder(foot, {"Intereses"}, Under(0, 0));
    }

    setTextPage(132, {gParams.CompanyName, "ESTADO DE CUENTA CLIENTE", cutOffLine()}, 110);
}

bool TrptEstCtaCliCxC::Load()
{
    // The averages are handed over as text with two decimals in the user's locale, since their
    // column is of kind Text.
    const auto days = [](double average) { return QLocale().toString(average, 'f', 2); };
    for (const StatementCustomer& c : CustomerStatement(*dmGlobal->AdsLocal(), m_selection, m_rate, m_cutOff))
        for (const StatementLine& l : c.lines)
            // The paper prints the lines dated on or before the cut-off.
            WriteCustomer(addRow(l.onPaper ? On::Both : On::Text), c.customer)
                .set("TIDOMFC", l.type, "NUDOMFC", l.number, "VCTOMFC", l.due, "REFEMFC", l.reference, "VALOMFC",
                     l.balance, "ValorCorriente", l.current, "ValorVencido", l.overdue, "DiasVencido", l.days,
                     "Intereses", l.interest, "PromDiasPapel", days(c.paper.averageDays),
                     "PromDias", days(c.text.averageDays));
    return true;
}

} // namespace zav
