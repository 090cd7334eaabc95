/*
 * Prints a delivery note on half-letter paper, or as text, as seven labelled lines instead of a
 * table. The constructor lays out the block from two parallel arrays, and Load fills it with a
 * single row taken from the note, without reading a database.
 */
#include "sales_reports/dispatch/TRptEntregaDtaCia.h"

#include "frame/core/Parametros.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"

namespace zav {

const QString TRptEntregaDtaCia::kTitle = QStringLiteral("Entrega Directa de Mercancia");

namespace {

// kFields[i] prints beside kLabels[i], so both keep the same order and length, and Load must set
// these same names. They are only slots: VIADPDC carries the time and CONT the receiver.
const char* const kFields[] = {"FNTEFAC", "CBTEFAC", "PEDIPDC", "NORDCLI", "FLLEFAC", "VIADPDC", "CONT"};
const char* const kLabels[] = {"Tipo :",         "Factura Nº :",  "Pedido Nº :", "Orden de Compra :",
                               "Fecha Entrega :", "Hora Entrega :", "Entregado a :"};

} // namespace

TRptEntregaDtaCia::TRptEntregaDtaCia(const Note& note)
    : GroupedReport(kTitle, Style::receivables()), m_note(note)
{
    setObjectName(QStringLiteral("rptEntregaDtaCia"));
    report::PageSetup page = report::PageSetup::halfLetter();
    page.setMarginsMm(QMarginsF(20, 20, 20, 20));
    Reporte().setPageSetup(page);
    // The fields print in the block below, not as columns.
    QList<Column> columns;
    for (const char* field : kFields)
        columns << Column(QString::fromLatin1(field), QString::fromLatin1(field), Kind::Text, 0, 0);
    setColumns(columns);
    // With the detail off in both outputs, the row shows only through the group header.
    DetailBand1->setEnabled(false);
    textDetail()->setEnabled(false);
    // Seven lines spaced 7 apart make 49 on paper and 7 text rows; the last, i = 6, starts at 42.
    const Bands block = addGroup(QStringLiteral("CBTEFAC")).header(7.0 * 7, 7);
    for (int i = 0; i < 7; ++i) {
        label(block, QRectF(0, 7.0 * i, 45, 5), i, 0, QString::fromUtf8(kLabels[i]));
        paperField(block.paper, QRectF(48, 7.0 * i, 110, 5), QString::fromLatin1(kFields[i]));
        textField(block.text, i, 20, 50, QString::fromLatin1(kFields[i]));
    }
    setTextPage(80, {gParams.CompanyName, title()});
}

bool TRptEntregaDtaCia::Load()
{
    addRow().set("FNTEFAC", m_note.source, "CBTEFAC", m_note.number, "PEDIPDC", m_note.order, "NORDCLI",
                 m_note.purchase, "FLLEFAC", m_note.date, "VIADPDC", m_note.time, "CONT", m_note.receiver);
    return true;
}

} // namespace zav
