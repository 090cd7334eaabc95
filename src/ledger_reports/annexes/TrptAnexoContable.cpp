/*
 * Prints the accounting annex from two prepared lists of lines, one for paper and one for its text
 * twin, which need not hold the same lines. Load computes the figures once, derives both lists
 * from them and writes each into rows of its own kind. The constructor runs before that, so it
 * ties the total band to the members themselves and the amounts are read at printing time.
 */
#include "ledger_reports/annexes/TrptAnexoContable.h"

#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// The order is opening, debits, credits, closing. The member list in the constructor and the
// assignments in Load go by the same indexes, so a change here has to be made there too.
const QString kAnnexAmounts[] = {"SaldoAnt", "DebitoMes", "CreditoMes", "SaldoAct"};
// The columns take 22 + 52 + 4 + 4 x 25 = 178 mm, and 208 mm together with the two side margins of
// 15.
constexpr double kAnnexCodeMm = 22, kAnnexNameMm = 52, kAnnexMarkMm = 4, kAnnexAmountMm = 25;

// Breakdown lines and their titles stand two places in from the accounts.
QString indented(AnnexPrintKind kind, const QString& text)
{
    // Load passes both the code and the name through here, so the two columns move in together;
    // other kinds come back unchanged.
    return kind == AnnexPrintKind::Title || kind == AnnexPrintKind::Breakdown ? QStringLiteral("  ") + text : text;
}

} // namespace

const QString TrptAnexoContable::kTitle = QStringLiteral("Libro de Inventario y Balance");

TrptAnexoContable::TrptAnexoContable(int period, const AnnexOptions& options, const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_period(period), m_options(options), m_context(context)
{
    setObjectName("rptAnexoContable");
    // Printed on a character printer from the preview, it takes the
    // printer's condensed fonts.
    setDraftLook(true);
    setMargins(QMarginsF(15, 15, 15, 15));
    setCutOffLine(AnnexCutOffLine(period, context));
    addTaxNumberLine();

    setColumns({Column("", "CDGOCTA", Kind::Text, kAnnexCodeMm, 20),
                Column("", "NOMBCTA", Kind::Text, kAnnexNameMm, 34), Column("", "Marca", Kind::Text, kAnnexMarkMm, 0),
                Column("SALDO ANTERIOR", kAnnexAmounts[0], Kind::Amount, kAnnexAmountMm, 15),
                Column("DEBITOS", kAnnexAmounts[1], Kind::Amount, kAnnexAmountMm, 15),
                Column("CREDITOS", kAnnexAmounts[2], Kind::Amount, kAnnexAmountMm, 15),
                Column("SALDO ACTUAL", kAnnexAmounts[3], Kind::Amount, kAnnexAmountMm, 15)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 0, 0);

    // The sums of the printed account lines; their zeros print.
    const Bands total = summary(7, 1);
    label(total, QRectF(0, 1, 40, 5), 0, 0, "TOTAL", "TOTAL", true);
    // These are references because both lists are still empty here and Load assigns to the same
    // members later. Copies would keep the state from before loading.
    const AnnexPrint& paper = m_paper;
    const AnnexPrint& twin = m_twin;
    // Pointers to members let one loop match each column with its amount: i = 2 puts credits under
    // CreditoMes.
    const double AnnexAmounts::*amounts[] = {&AnnexAmounts::opening, &AnnexAmounts::debits, &AnnexAmounts::credits,
                                             &AnnexAmounts::closing};
    for (int i = 0; i < 4; ++i) {
        // Each call leaves the other band null, because paper and twin each print the total of
        // their own list.
        valueUnder({total.paper, nullptr}, kAnnexAmounts[i], Under(1).zeros().bolded(),
                   [&paper, member = amounts[i]] { return paper.total.*member; });
        valueUnder({nullptr, total.text}, kAnnexAmounts[i], Under::text(0).zeros(),
                   [&twin, member = amounts[i]] { return twin.total.*member; });
    }

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlNit),
                      TextLine(qrlTitulo, QStringLiteral("LIBRO DE INVENTARIO Y BALANCE"))});
}

bool TrptAnexoContable::Load()
{
    m_figures = AccountingAnnex(*dmGlobal->AdsLocal(), m_context, m_period, m_options);
    m_paper = AnnexPaperLines(m_figures, m_options.zeros);
    m_twin = AnnexTwinLines(m_figures, m_options.zeros);
    // All paper rows are added first and the twin's after them; the first value of the pair says
    // which of the two a row belongs to.
    for (const auto& [on, print] : {std::pair{On::Paper, &m_paper}, std::pair{On::Text, &m_twin}})
        for (const AnnexPrintLine& line : print->lines) {
            Row row = addRow(on).set("CDGOCTA", indented(line.kind, line.code), "NOMBCTA",
                                     indented(line.kind, line.name), "Marca", line.mark);
            // These two kinds carry text only. Skipping them leaves their amounts unset, so they
            // do not pass for accounts with zero balances.
            if (line.kind == AnnexPrintKind::Title || line.kind == AnnexPrintKind::Chain)
                continue;
            row.set(kAnnexAmounts[0], line.amounts.opening, kAnnexAmounts[1], line.amounts.debits, kAnnexAmounts[2],
                    line.amounts.credits, kAnnexAmounts[3], line.amounts.closing);
        }
    return true;
}

TfrmPreview* TrptAnexoContable::RunAccountingAnnex(int period, const AnnexOptions& options, int answer)
{
    auto report = std::make_unique<TrptAnexoContable>(period, options, SessionPostingContext());
    // The kind has to be set before Run, since the report is moved away there and the pointer must
    // not be used afterwards.
    report->setOfficial(IsOfficialKind(answer));
    // Each run has its own period and options: an open preview is never
    // taken for it.
    return Run(std::move(report), QStringLiteral("Error al imprimir el reporte"), false);
}

} // namespace zav
