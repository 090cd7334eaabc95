/*
 * Prints one dispatch order as a grouped report, on paper and as text. The constructor reads no
 * order data: it lays out the invoice columns and the order's header by field name. Load then
 * reads the order through the Dispatch rules and adds one row per invoice, repeating the order's
 * fields in each so that the group header can show them. The names set in Load must therefore
 * match those used in the layout.
 */
#include "sales_reports/dispatch/TRptDespachos.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

#include <QLocale>

namespace zav {

namespace {

// Goes only to the "Vlr Facturado" column, through twinMasked; the other amounts rely on their
// Kind.
const QString kMoneyMask = QStringLiteral("$###,###.#0");

} // namespace

TRptDespachos::TRptDespachos(const QString& dispatch)
    : GroupedReport(kTitle, Style::receivables()), m_dispatch(dispatch.trimmed())
{
    setObjectName(QStringLiteral("rptDespachos"));
    // Has to come before setTextPage at the end, which takes cutOffLine() as part of the text
    // heading.
    setCutOffLine(QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat));
    // Invoice and order values share one row, so their names must differ: BULTOS, PESO, SEGURO and
    // LFLETE belong to the invoice, HBULTOS, HPESO, AFORO and FLETE to the order.
    setColumns({Column(QStringLiteral("Factura"), QStringLiteral("CBTEFAC"), Kind::Text, 18, 8),
                Column(QStringLiteral("Valor"), QStringLiteral("VLRFACTUR"), Kind::Amount, 28, 14),
                Column(QStringLiteral("Unidades"), QStringLiteral("BULTOS"), Kind::Quantity, 20, 10),
                Column(QStringLiteral("Peso"), QStringLiteral("PESO"), Kind::Quantity, 20, 10),
                Column(QStringLiteral("Seguro"), QStringLiteral("SEGURO"), Kind::Amount, 24, 12),
                Column(QStringLiteral("Flete"), QStringLiteral("LFLETE"), Kind::Amount, 24, 12),
                Column(QStringLiteral("Cta Cobro"), QStringLiteral("FACTURA"), Kind::Text, 18, 9),
                Column(QStringLiteral("Vlr Facturado"), QStringLiteral("VLRFACT2"), Kind::Amount, 28, 14)
                    .twinMasked(kMoneyMask)});

    // Load gives every row the same DESPACHO, so all the invoices fall into a single group.
    Level& order = addGroup(QStringLiteral("DESPACHO"));
    // Room for 52 on paper and 11 text rows. The eight left fields fill 0 to 40 and rows 0 to 7,
    // the "FACTURAS" title starts at 42 on row 9, and the captions take 47 to 52 on row 10, the
    // last one. Another field on the left means moving the title and captions and enlarging both
    // sizes.
    const Bands head = order.header(52, 11);
    const std::pair<const char*, const char*> left[] = {
        {"Despacho", "DESPACHO"}, {"Guia", "GUIA"},       {"Cliente", "CDGOCLI"},      {"Nombre", "NOMBDSP"},
        {"Direccion", "DIR1DSP"}, {"Ciudad", "NOMBCTY"}, {"Departamento", "NOMBDEPTO"}, {"Despachado por", "DESPACHAD"}};
    // Entry i prints 5 * i down the paper and on text row i: "Ciudad", i = 5, lands at 25 and on
    // row 5. The bound 8 has to follow the length of the array.
    for (int i = 0; i < 8; ++i) {
        label(head, QRectF(0, 5 * i, 28, 5), i, 0, QString::fromUtf8(left[i].first));
        paperField(head.paper, QRectF(28, 5 * i, 62, 5), QString::fromLatin1(left[i].second));
        textField(head.text, i, 16, 34, QString::fromLatin1(left[i].second));
    }
    label(head, QRectF(100, 0, 30, 5), 0, 52, QStringLiteral("Fecha"));
    paperField(head.paper, QRectF(130, 0, 50, 5), QStringLiteral("FECHDES"), Kind::Date);
    textField(head.text, 0, 68, 12, QStringLiteral("FECHDES"), Kind::Date);
    label(head, QRectF(100, 5, 30, 5), 1, 52, QStringLiteral("Transportador"));
    paperField(head.paper, QRectF(130, 5, 60, 5), QStringLiteral("NOMBTRA"));
    textField(head.text, 1, 68, 30, QStringLiteral("NOMBTRA"));
    label(head, QRectF(100, 10, 30, 5), 2, 52, QStringLiteral("Factor Transp."));
    paperField(head.paper, QRectF(130, 10, 50, 5), QStringLiteral("CDTARIFA"));
    textField(head.text, 2, 68, 12, QStringLiteral("CDTARIFA"));
    const std::tuple<const char*, const char*, Kind> right[] = {{"Unidades", "HBULTOS", Kind::Quantity},
                                                                {"Peso", "HPESO", Kind::Quantity},
                                                                {"Seguro", "AFORO", Kind::Amount},
                                                                {"Flete", "FLETE", Kind::Amount}};
    // Continues under the three fields placed singly at 0, 5 and 10, hence the offsets of 15 and
    // 3: "Flete", i = 3, lands at 30 and on text row 6.
    for (int i = 0; i < 4; ++i) {
        const auto& [caption, field, kind] = right[i];
        label(head, QRectF(100, 15 + 5 * i, 30, 5), 3 + i, 52, QString::fromLatin1(caption));
        paperField(head.paper, QRectF(130, 15 + 5 * i, 50, 5), QString::fromLatin1(field), kind);
        textField(head.text, 3 + i, 68, 14, QString::fromLatin1(field), kind);
    }
    label(head, QRectF(0, 42, 40, 5), 9, 0, QStringLiteral("FACTURAS"), {}, true);
    captions(head, 47, 10);

    setTextPage(110, {gParams.CompanyName, title(), cutOffLine()}, 96);
}

// Needs dmGlobal, which is dereferenced without a test.
bool TRptDespachos::Load()
{
    m_order = Dispatch::ReadOrderForPrint(*dmGlobal->AdsLocal(), m_dispatch);
    // An order that is not found counts as a successful load with no rows, and so does a found
    // order without invoices; a caller cannot tell them apart by the result.
    if (!m_order.found)
        return true;
    // The header totals are the order's own figures as read, not sums of the lines added here, so
    // the two need not agree.
    for (const Dispatch::PrintedLine& l : m_order.lines)
        addRow()
            .set("DESPACHO", m_order.dispatch, "GUIA", m_order.guide, "CDGOCLI", m_order.customer, "NOMBDSP",
                 m_order.consignee, "DIR1DSP", m_order.address, "NOMBCTY", m_order.cityName, "NOMBDEPTO",
                 m_order.departmentName, "DESPACHAD", m_order.dispatchedBy)
            .set("FECHDES", m_order.date, "NOMBTRA", m_order.carrierName, "CDTARIFA", m_order.factor, "HBULTOS",
                 m_order.packages, "HPESO", m_order.weight, "AFORO", m_order.insured, "FLETE", m_order.freight)
            .set("CBTEFAC", l.invoice, "VLRFACTUR", l.invoiced, "BULTOS", l.packages, "PESO", l.weight, "SEGURO",
                 l.insurance, "LFLETE", l.freight, "FACTURA", l.carrierBill, "VLRFACT2", l.invoiced);
    return true;
}

// Each call builds a new report and gives its ownership to Run; the order itself is read in Load.
TfrmPreview* TRptDespachos::Print(const QString& dispatch)
{
    return GroupedReport::Run(std::make_unique<TRptDespachos>(dispatch),
                              QStringLiteral("Error al generar el reporte de despacho"));
}

} // namespace zav
