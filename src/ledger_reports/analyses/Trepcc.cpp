/*
 * Lays out and fills a landscape income statement with a column per month and an accumulated one,
 * broken by cost centre, account class and parent account. RunStatement computes the rows, the
 * constructor fixes columns and bands, and Load turns the rows into report fields. Constructor and
 * Load meet only through field names, which therefore have to match on both sides. The page number
 * is worked out while printing, from two members that the page header updates and
 * ReporteBeforePrint resets.
 */
#include "ledger_reports/analyses/Trepcc.h"

#include "frame/core/HourglassCursor.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportElement.h"

namespace zav {

namespace {

const QString kStatementCentre = QStringLiteral("CC");
const QString kStatementClass = QStringLiteral("TCTA");
const QString kStatementParent = QStringLiteral("CTAPDRE");

// Gives the field name of a month counted from 1, so 1 is M1 and 12 is M12. Columns, sums and Load
// all take the name from here, which keeps them equal.
QString statementMonth(int m)
{
    return QStringLiteral("M%1").arg(m);
}

} // namespace

const QString Trepcc::kTitle = QStringLiteral("Estado de Resultados por Centros de Costo");
// Needs twelve entries in calendar order, because the constructor reads indexes 0 to 11 from it.
const QStringList Trepcc::kMonths = {QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
                                     QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
                                     QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
                                     QStringLiteral("Octubre"), QStringLiteral("NoViembre"), QStringLiteral("Diciembre")};

Trepcc::Trepcc(const QList<CentreStatementRow>& rows, bool detail)
    : GroupedReport(kTitle, Style::ledger()), m_rows(rows)
{
    setObjectName(QStringLiteral("repcc"));
    setLandscape();
    setMargins(QMarginsF(8, 10, 8, 10));
    setCutOffLine(QStringLiteral("Valores en Miles de Pesos"));
    // The last two numbers are the width on paper and in text characters. With twelve months they
    // add up to 16 + 38 + 12 x 16 + 18 = 264 mm and 8 + 20 + 12 x 10 + 11 = 159 characters, the
    // latter against the 190 given to setTextPage below.
    QList<Column> columns{Column("Cuenta", "CTA", Kind::Text, 16, 8), Column("Descripcion", "NOMBRE", Kind::Text, 38, 20)};
    for (int m = 1; m <= 12; ++m)
        columns << Column(kMonths[m - 1], statementMonth(m), Kind::Amount, 16, 10);
    columns << Column("Acumulado", "Acumulado", Kind::Amount, 18, 11);
    setColumns(columns);
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);
    // The same thirteen fields are totalled under the parent, the class, the centre and the whole
    // report.
    QStringList sums;
    for (int m = 1; m <= 12; ++m)
        sums << statementMonth(m);
    sums << QStringLiteral("Acumulado");

    // The page counter restarts with each centre: the print's own page
    // number gives way to it.
    for (report::ReportElement* e : PageHeaderBand->elements())
        if (e->name() == QLatin1String("QRSysData2"))
            e->setEnabled(false);
    const double width = pageWidthMm();
    // Runs as each page header prints and remembers the page on which the centre changed. If a new
    // centre starts on page 4, it prints 4 - 4 + 1 = 1, and page 5 prints 2. Only the previous
    // centre is remembered, so the rows have to arrive grouped by centre; one that came back later
    // would start again at 1.
    paperValue(PageHeaderBand, QRectF(width - 45, 0, 45, 5), [this](const report::ReportContext& c) {
        const QString centre = c.value(kStatementCentre).toString();
        if (centre != m_pageCentre) {
            m_pageCentre = centre;
            m_centreFirstPage = c.pageNumber();
        }
        return QVariant(QStringLiteral("Pagina N° :  ") + QString::number(c.pageNumber() - m_centreFirstPage + 1));
    }, false, Qt::AlignRight);
    PageHeaderBand->setHeight(21);
    paperValue(PageHeaderBand, QRectF(0, 15, width, 5), [](const report::ReportContext& c) {
        return QVariant(QStringLiteral("CENTRO COSTO ") + c.value(QStringLiteral("DE")).toString());
    }, true);

    Level& centre = addGroup(kStatementCentre);
    const Bands centreHead = centre.header(7, 1);
    // The page counter changes only in the page header, so each centre needs a fresh page; two
    // centres on one page would share a single number.
    centre.startPage();
    paperField(centreHead.paper, QRectF(0, 1, 120, 5), QStringLiteral("NOMBCCTO"), Kind::Text, true);
    textField(centreHead.text, 0, 0, 40, QStringLiteral("NOMBCCTO"));
    textValue(centreHead.text, 0, 42, 30, [](const report::ReportContext& c) {
        return QVariant(QStringLiteral("CENTRO COSTO ") + c.value(QStringLiteral("DE")).toString());
    });

    // Class sits inside centre and parent inside class, in the order the groups are added; moving
    // an addGroup call changes the nesting.
    Level& accountClass = addGroup(kStatementClass);
    const Bands classHead = accountClass.header(6, 1);
    paperField(classHead.paper, QRectF(0, 1, 16, 5), kStatementClass, Kind::Text, true);
    textField(classHead.text, 0, 0, 2, kStatementClass);

    Level& parent = addGroup(kStatementParent);
    const Bands parentHead = parent.header(6, 1);
    paperField(parentHead.paper, QRectF(4, 1, 80, 5), QStringLiteral("NOMBPDRE"), Kind::Text, true);
    textField(parentHead.text, 0, 2, 40, QStringLiteral("NOMBPDRE"));
    const Bands parentFoot = parent.footer(6, 1);
    paperField(parentFoot.paper, QRectF(0, 1, 16, 5), kStatementParent);
    paperField(parentFoot.paper, QRectF(16, 1, 38, 5), QStringLiteral("NOMBPDRE"));
    textField(parentFoot.text, 0, 0, 8, kStatementParent);
    textField(parentFoot.text, 0, 9, 20, QStringLiteral("NOMBPDRE"));
    sumsUnder(parentFoot, sums, Under(1, 0));

    const Bands classFoot = accountClass.footer(7, 1);
    label(classFoot, QRectF(0, 1, 54, 5), 0, 0, QStringLiteral("TOTAL CTA RESULTADO"), {}, true);
    sumsUnder(classFoot, sums, Under(1, 0).bolded());
    const Bands centreFoot = centre.footer(8, 2);
    label(centreFoot, QRectF(0, 1, 54, 5), 0, 0, QStringLiteral("TOTAL CENTRO C."), {}, true);
    sumsUnder(centreFoot, sums, Under(1, 0).bolded());
    const Bands total = summary(8, 2);
    label(total, QRectF(0, 1, 54, 5), 1, 0, QStringLiteral("TOTAL GENERAL"), {}, true);
    sumsUnder(total, sums, Under(1, 1).bolded());

    // Without "Cuentas de Detalle" only the headings and totals print.
    DetailBand1->setEnabled(detail);
    textDetail()->setEnabled(detail);

    fitPageHeader();
    setTextPage(190, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo)});
}

// Forgets the centre and page left by an earlier pass, before the base class does its own
// preparation. The reset to 1 also matters by itself: a first centre with a blank code equals the
// cleared text, so the header would not set its first page.
void Trepcc::ReporteBeforePrint(report::ReportContext& context)
{
    m_pageCentre.clear();
    m_centreFirstPage = 1;
    GroupedReport::ReporteBeforePrint(context);
}

// Works only from the rows handed to the constructor and queries nothing. An empty list adds no
// row and still counts as loaded.
bool Trepcc::Load()
{
    for (const CentreStatementRow& r : std::as_const(m_rows)) {
        Row row = addRow();
        row.set(kStatementCentre, r.centre, "NOMBCCTO", r.centreName, "DE", r.depends, kStatementClass, r.accountClass)
            .set(kStatementParent, r.parent, "NOMBPDRE", r.parentName, "CTA", r.account, "NOMBRE", r.accountName)
            .set("Acumulado", r.accumulated);
        for (int m = 1; m <= 12; ++m)
            row.set(statementMonth(m), r.months[size_t(m - 1)]);
    }
    return true;
}

TfrmPreview* Trepcc::RunStatement(const CentreStatementRequest& request, bool detail)
{
    QList<CentreStatementRow> rows;
    {
        // The inner block ends the hourglass as soon as the rows are ready, before the preview is
        // started.
        HourglassCursor hourglass;
        rows = CostCentreStatementRows(*dmGlobal->AdsLocal(), request);
    }
    return Run(std::make_unique<Trepcc>(rows, detail), QStringLiteral("Error al generar el reporte"), false);
}

} // namespace zav
