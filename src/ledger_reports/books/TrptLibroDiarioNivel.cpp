/*
 * Lays out a journal by chart level whose amounts reach the page as ready-made text. The
 * constructor builds the columns and the closing sums, which read m_figures when they are asked
 * for their value. Load fills m_figures from JournalByLevel and turns each of its rows into a
 * report row, the row's kind deciding code, name and mask. RunJournalByLevel creates the report
 * with the session's decimals and hands it to Run.
 */
#include "ledger_reports/books/TrptLibroDiarioNivel.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"

namespace zav {

namespace {

// A source's amounts, and the totals' (thousands and two decimals).
const QString kLevelSourceMask = QStringLiteral("###,###,###,###.00");
// The 0 before the point asks for a units digit even when the amount is below one; the source mask
// has # there and does not.
const QString kLevelTotalMask = QStringLiteral("###,###,###,##0.00");
constexpr double kLevelCodeMm = 35, kLevelNameMm = 85, kLevelAmountMm = 35;

// The amount columns are Kind::Text, so the mask is applied here, row by row, and a row without
// amounts can leave its cells blank.
QString levelAmount(double value, const QString& mask)
{
    return report::DisplayFormat::formatFloat(value, mask);
}

} // namespace

const QString TrptLibroDiarioNivel::kTitle = QStringLiteral("Libro Diario X Nivel Cuenta");

TrptLibroDiarioNivel::TrptLibroDiarioNivel(int level, const QDate& first, const QDate& last, int decimals)
    : GroupedReport(kTitle, Style::ledger()), m_level(level), m_first(first), m_last(last), m_decimals(decimals)
{
    setObjectName(QStringLiteral("rptLibroDiarioNivel"));
    setMargins(QMarginsF(15, 15, 15, 15));
    setDraftLook(true);
    // No twin: the preview's text print prints the page.
    Reporte().setTag(0);
    setCutOffLine(QStringLiteral("Libro Diario entre ") + ShortDateCaption(first) + QStringLiteral(" y ") +
                  ShortDateCaption(last));
    for (report::ReportElement* element : PageHeaderBand->elements())
        if (element->kind() == report::ReportElement::Kind::SystemData) {
            // The cast relies on the kind test just above it. Page numbers get their own prefix,
            // and whatever other system data the header holds gets "Generado ".
            auto* data = static_cast<report::ReportSystemData*>(element);
            data->setPrefix(data->data() == report::SystemDataKind::PageNumber ? QStringLiteral("Pagina No ")
                                                                               : QStringLiteral("Generado "));
        }
    // The page's title; qrlTitulo names the preview.
    qrlTitulo->setEnabled(false);
    // Takes the place and font of the disabled qrlTitulo, so the page keeps its layout while that
    // label goes on holding the preview's longer title.
    report::ReportLabel* title = TitleBand1->addLabel(qrlTitulo->geometry(), QStringLiteral("Libro Diario"));
    title->setName(QStringLiteral("qrlLibroDiario"));
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(qrlTitulo->font());

    setColumns({Column("Codigo Cuenta", "CODIGO", Kind::Text, kLevelCodeMm, 0),
                Column("Nombre Cuenta", "NOMBRE", Kind::Text, kLevelNameMm, 0),
                Column("Debe", "DEBE", Kind::Text, kLevelAmountMm, 0).aligned(Qt::AlignRight),
                Column("Haber", "HABER", Kind::Text, kLevelAmountMm, 0).aligned(Qt::AlignRight)});
    // The null second band means that captions are laid out for paper alone, in line with the zero
    // text widths of the columns above.
    captions({ColumnHeaderBand1, nullptr}, 1, 0);

    const Bands total = summary(8, 0);
    // Starts at 35 mm, the width of the code column, and so lines up with the account names.
    label(total, QRectF(kLevelCodeMm, 2, 60, 5), 0, 0, "SUMAS IGUALES", {}, true);
    // A reference on purpose: the two lambdas below must see the sums that Load assigns later, and
    // a copy taken here would keep the empty ones of construction.
    const DebitCredit& sums = m_figures.total;
    valueUnder(total, QStringLiteral("DEBE"), Under(2).bolded(),
               [&sums] { return QVariant(levelAmount(sums.debit, kLevelTotalMask)); });
    valueUnder(total, QStringLiteral("HABER"), Under(2).bolded(),
               [&sums] { return QVariant(levelAmount(sums.credit, kLevelTotalMask)); });
    fitPageHeader();
}

// Returns false, after telling the user, when the level has no accounts; that test comes before
// the first addRow, so no row exists by then. Otherwise the rows keep the order in which the rule
// delivers them.
bool TrptLibroDiarioNivel::Load()
{
    m_figures = JournalByLevel(*dmGlobal->AdsLocal(), m_level, m_first, m_last, m_decimals);
    if (!m_figures.hasAccounts) {
        Dialogs::info(QStringLiteral("No hay datos para generar el Reporte"));
        return false;
    }
    using Kind = LevelJournalRow::Kind;
    for (const LevelJournalRow& r : m_figures.rows) {
        QString code = r.code;
        // Left null for group headings and accounts, whose amount cells therefore stay empty.
        QString debit, credit;
        switch (r.kind) {
        case Kind::GroupTotal:
        case Kind::ClassTotal:
        case Kind::AccountTotal:
            // A total row shows its caption in the code column in place of the account code.
            code = r.kind == Kind::GroupTotal   ? QStringLiteral("TOTAL GRUPO")
                   : r.kind == Kind::ClassTotal ? QStringLiteral("TOTAL CLASE")
                                                : QStringLiteral("TOTAL CUENTA");
            debit = levelAmount(r.debit, kLevelTotalMask);
            credit = levelAmount(r.credit, kLevelTotalMask);
            break;
        case Kind::Source:
            // Four spaces set the source in under its account: a source "CD" prints as "    CD".
            code = QStringLiteral("    ") + r.code;
            debit = levelAmount(r.debit, kLevelSourceMask);
            credit = levelAmount(r.credit, kLevelSourceMask);
            break;
        case Kind::GroupHeading:
        case Kind::Account:
            break;
        }
        // The account total drops the name, which the account's own row already shows; group and
        // class totals keep theirs.
        addRow().set("CODIGO", code, "NOMBRE", r.kind == Kind::AccountTotal ? QString() : r.name, "DEBE", debit,
                     "HABER", credit);
    }
    return true;
}

TfrmPreview* TrptLibroDiarioNivel::RunJournalByLevel(const QString& level, const QDate& first, const QDate& last)
{
    // QString::toInt gives 0 for text that is not a whole number, and that 0 would go on as the
    // level.
    return Run(std::make_unique<TrptLibroDiarioNivel>(level.toInt(), first, last, gParams.ValueDecimals),
               QStringLiteral("Error al imprimir el reporte"), false);
}

} // namespace zav
