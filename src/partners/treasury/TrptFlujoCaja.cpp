/*
 * Prints a month's cash flow as an income section and an expense section, then a summary with both
 * totals and the resulting flow. Load() computes the figures into m_flow and adds one row per
 * line, marked with its section. Headings depend on that mark, while the totals are read from
 * m_flow rather than summed from the rows. The constructor therefore only stores functions that
 * look at m_flow when the report is printed.
 */
#include "partners/treasury/TrptFlujoCaja.h"

#include "frame/data/TdmGlobal.h"
#include "partners/treasury/TreasuryReportStyle_p.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportLabel.h"

#include <QLocale>

namespace zav {

namespace {

// The mark is not a column; it only drives the grouping and the choice of headings.
const QString kFlowSection = QStringLiteral("SECCION");
const QString kFlowIncome = QStringLiteral("I");

} // namespace

QString TrptFlujoCaja::Title()
{
    return QStringLiteral("Flujo Real de Caja");
}

TrptFlujoCaja::TrptFlujoCaja(int month) : GroupedReport(Title(), treasury_report::style()), m_month(month)
{
    setObjectName(QStringLiteral("rptFlujoCaja"));
    setDraftLook(true);
    // Printed as text only: the preview offers no graphic print.
    FGraphicPrintAllowed = false;
    // The band is made tall enough for the cut-off line, which starts at 8 and is 5 high, so it
    // ends at 13 of 14.
    TitleBand1->setHeight(14);
    auto* cutOff = TitleBand1->addLabel(QRectF(0, 8, pageWidthMm(), 5),
                                        QStringLiteral("Al corte de ") +
                                            QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat));
    cutOff->setName(QStringLiteral("qrlCorte"));
    cutOff->setAlignment(Qt::AlignHCenter);

    setColumns({Column("CUENTA", "DEPDCTA", Kind::Text, 30, 12), Column("NOMBRE", "NOMBRE", Kind::Text, 90, 40),
                Column("VALOR", "VALOR", Kind::Amount, 40, 20)});

    // Two sections, the income first: a heading, its lines and its total.
    Level& section = addGroup(kFlowSection);
    const Bands head = section.header(14, 3);
    // A section that is not "I" is treated as expense. The lambda captures nothing and is copied
    // into the functions below, which outlive this constructor.
    const auto isIncome = [](const report::ReportContext& context) {
        return context.value(kFlowSection).toString() == kFlowIncome;
    };
    paperValue(
        head.paper, QRectF(0, 1, 80, 6),
        [isIncome](const report::ReportContext& c) {
            return QVariant(isIncome(c) ? QStringLiteral("INGRESOS") : QStringLiteral("EGRESOS"));
        },
        true);
    textValue(head.text, 0, 0, 20, [isIncome](const report::ReportContext& c) {
        return QVariant(isIncome(c) ? QStringLiteral("I N G R E S O S") : QStringLiteral("E G R E S  O S"));
    });
    // The column captions are repeated in each section's heading, at 8 on paper, below the heading
    // text that ends at 7.
    captions(head, 8, 2);

    const Bands foot = section.footer(8, 3);
    // This must stay a reference. Load() assigns new figures to m_flow after the constructor has
    // run, and a copy taken here would keep printing the initial ones.
    const CashFlow& flow = m_flow;
    paperValue(
        foot.paper, QRectF(30, 1, 90, 5),
        [isIncome](const report::ReportContext& c) {
            return QVariant(isIncome(c) ? QStringLiteral("TOTAL INGRESOS") : QStringLiteral("TOTAL EGRESOS"));
        },
        true);
    textValue(foot.text, 1, 13, 40, [isIncome](const report::ReportContext& c) {
        return QVariant(isIncome(c) ? QStringLiteral("TOTAL INGRESOS") : QStringLiteral("TOTAL EGRESOS"));
    });
    // The expense's total as a positive amount, from the figures of this run.
    const report::ReportValueFn sectionTotal = [this, isIncome, &flow](const report::ReportContext& c) {
        return QVariant(formatted(Kind::Amount, isIncome(c) ? flow.totalIncome : flow.totalExpense, {}, false));
    };
    // The offset 120 is the sum of the account and name widths (30 + 90), which puts the total
    // under VALOR.
    paperValue(foot.paper, QRectF(120, 1, 40, 5), sectionTotal, true, Qt::AlignRight);
    textValue(foot.text, 1, 54, 20, sectionTotal, Qt::AlignRight);

    const Bands total = summary(26, 6);
    const char* const captionsOfTotals[] = {"TOTAL INGRESOS", "TOTAL EGRESOS", "", "FLUJO DE CAJA"};
    // Runs parallel to the captions above. The null entry marks the place of the dashed rule, so
    // its caption is never used.
    const std::function<QVariant()> values[] = {[&flow] { return flow.totalIncome; },
                                                [&flow] { return flow.totalExpense; }, nullptr,
                                                [&flow] { return flow.flow(); }};
    for (int i = 0; i < 4; ++i) {
        if (!values[i]) {
            paperLabel(total.paper, QRectF(120, 4 + 6 * i, 40, 4), QString(20, u'-'), false, Qt::AlignRight);
            textLabel(total.text, 1 + i, 54, 20, QString(20, u'-'), Qt::AlignRight);
            continue;
        }
        label(total, QRectF(30, 4 + 6 * i, 90, 5), 1 + i, 13, QString::fromLatin1(captionsOfTotals[i]), {}, true);
        valueUnder(total, "VALOR", Under(4 + 6 * i, 1 + i).bolded().zeros(), values[i]);
    }

    setTextPage(80, {gParams.CompanyName, cutOffLine(), title()});
}

bool TrptFlujoCaja::Load()
{
    // Every run starts its figures anew.
    m_flow = CashFlowOf(*dmGlobal->AdsLocal(), m_month);
    // Income rows are added before expense rows, which is what puts the income section first.
    // Within a section the lines keep the order CashFlowOf() gave them.
    for (const CashFlowLine& l : m_flow.income)
        addRow().set(kFlowSection, kFlowIncome, "DEPDCTA", l.account, "NOMBRE", l.name, "VALOR", l.amount);
    for (const CashFlowLine& l : m_flow.expense)
        addRow().set(kFlowSection, QStringLiteral("E"), "DEPDCTA", l.account, "NOMBRE", l.name, "VALOR", l.amount);
    return true;
}

} // namespace zav
