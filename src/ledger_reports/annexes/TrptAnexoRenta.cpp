/*
 * Prints, for each general account, the balances of its lines and their total, and closes with a
 * general total, for the income tax return. Load computes the figures, turns the amounts into text
 * and writes each line twice, once for paper and once for the text twin. The general total is not
 * a row: the summary band reads it from m_figures at printing time, so it depends on Load having
 * run.
 */
#include "ledger_reports/annexes/TrptAnexoRenta.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

constexpr double kRentaCodeMm = 30, kRentaNameMm = 90, kRentaBalanceMm = 40;
// Serves both as the width of the twin's balance column and as the length its texts are padded to,
// which keeps lines and total aligned.
constexpr int kRentaBalanceChars = 18;

} // namespace

const QString TrptAnexoRenta::kTitle = QStringLiteral("Anexos de Balance Para Declaración de Renta");

TrptAnexoRenta::TrptAnexoRenta(int period, const CodeSpan& accounts, const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_period(period), m_accounts(accounts), m_context(context)
{
    setObjectName("rptAnexoRenta");
    setMargins(QMarginsF(15, 15, 15, 15));
    // A valid cut-off date in the context comes first; otherwise the end of its period is shown.
    setCutOffLine(CutOffCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd, false));
    addTaxNumberLine();

    // The balances are written in the value format by Load, so the titles
    // of each group can stand in their columns.
    setColumns({Column("", "CDGOCTA", Kind::Text, kRentaCodeMm, 20),
                Column("", "NOMBCTA", Kind::Text, kRentaNameMm, 40),
                Column("", "SaldoAct", Kind::Text, kRentaBalanceMm, kRentaBalanceChars).aligned(Qt::AlignRight)});

    const Bands total = summary(7, 1);
    label(total, QRectF(0, 1, 40, 5), 0, 0, "TOTAL", "TOTAL", true);
    // A reference, since the figures are still empty here and Load replaces their contents later.
    const IncomeTaxAnnexFigures& figures = m_figures;
    valueUnder({total.paper, nullptr}, "SaldoAct", Under(1).bolded(),
               [&figures] { return report::DisplayFormat::formatFloat(figures.total, QStringLiteral("###,###.#0")); });
    valueUnder({nullptr, total.text}, "SaldoAct", Under::text(0), [&figures] {
        // Pads on the left up to 18 characters, so a text of 12 gets 6 spaces. The false keeps a
        // longer amount whole instead of cutting it.
        return report::DisplayFormat::formatFloat(figures.total, gParams.ValueFormat)
            .rightJustified(kRentaBalanceChars, u' ', false);
    });

    fitPageHeader();
    // The twin's heading: the company, the tax number and the cut-off line.
    setTextPage(80, {TextLine(qrlEntidad), TextLine(qrlNit), TextLine(lblFechaCorte)});
}

bool TrptAnexoRenta::Load()
{
    m_figures = IncomeTaxAnnex(*dmGlobal->AdsLocal(), m_context, m_period, m_accounts);
    const QString mask = gParams.ValueFormat;
    // Each line goes through here, so paper and twin hold the same lines in the same order and
    // differ only in padding. The balance comes as text, which lets the word SALDO stand in the
    // amounts' column.
    const auto write = [this](const QString& code, const QString& name, const QString& balance) {
        addRow(On::Paper).set("CDGOCTA", code, "NOMBCTA", name, "SaldoAct", balance);
        addRow(On::Text).set("CDGOCTA", code, "NOMBCTA", name, "SaldoAct",
                             balance.rightJustified(kRentaBalanceChars, u' ', false));
    };
    const auto money = [&mask](double value) { return report::DisplayFormat::formatFloat(value, mask); };
    // A group with two ancestors and three lines gives 2 + 1 + 1 + 3 + 1 = 8 printed lines:
    // ancestors, own heading, titles, lines and total. One without lines still prints its titles
    // and total.
    for (const IncomeTaxGroup& g : m_figures.groups) {
        // The general account under its ancestors, the most distant first.
        for (auto it = g.ancestors.crbegin(); it != g.ancestors.crend(); ++it)
            write(it->code, it->name, {});
        write(g.code, g.name, {});
        write(QStringLiteral("N I T"), {}, QStringLiteral("SALDO"));
        for (const IncomeTaxLine& l : g.lines)
            write(l.code, l.name, money(l.balance));
        // Code and name stay empty, so the group's total stands alone in the balance column.
        write({}, {}, money(g.total));
    }
    return true;
}

TfrmPreview* TrptAnexoRenta::RunIncomeTaxAnnex(int period, const CodeSpan& accounts, int answer)
{
    auto report = std::make_unique<TrptAnexoRenta>(period, accounts, SessionPostingContext());
    // Decided before Run, which takes the report over.
    report->setOfficial(IsOfficialKind(answer));
    return Run(std::move(report), QStringLiteral("Error al imprimir el reporte"), false);
}

} // namespace zav
