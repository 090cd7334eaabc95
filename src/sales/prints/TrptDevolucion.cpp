/*
 * Turns one stored customer return into a printed voucher and its character-grid twin. Print makes
 * the report, hands it the header texts and calls LoadReturn, which reads the return, fills two
 * in-memory sources and a table of named texts, and ends by laying out the page. The layout takes
 * the header texts and the total in words from members, so both must be set before it runs. Item
 * and concept rows reach the page through the bound sources, while the other values are written
 * straight from the loaded return.
 */
#include "sales/prints/TrptDevolucion.h"

#include "frame/core/Parametros.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "sales/rules/ReturnPrintData.h"

#include <QDir>

namespace zav {

using namespace report;

namespace {

// The order is a contract: LoadReturn adds its rows by position, so item, description, reference,
// quantity, unit value and gross must stay in step with these names.
const QStringList kReturnLineFields = {QStringLiteral("CDGOINV"),  QStringLiteral("DESCDEV"),
                                       QStringLiteral("REFERENCIA"), QStringLiteral("CANTIDAD"),
                                       QStringLiteral("VUVTDEV"),  QStringLiteral("VTVTDEV")};
// lay picks these by index, 0 for the name and 1 for the value, and LoadReturn adds its rows in
// the same order.
const QStringList kReturnConceptFields = {QStringLiteral("DESCIMP"), QStringLiteral("VALOR")};

} // namespace

TrptDevolucion::TrptDevolucion(data::Connection* companyYear, QObject* owner)
    : DocumentPrint(QStringLiteral("rptDevolucion"), Title(), owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kReturnLineFields)),
      m_concepts(std::make_unique<MemoryDataSource>(kReturnConceptFields))
{
}

TrptDevolucion::~TrptDevolucion() = default;

// Only stores the lines; a call after LoadReturn does not change what has already been laid out.
void TrptDevolucion::SetTexts(const QStringList& headerLeft, const QStringList& headerRight)
{
    m_headerLeft = headerLeft;
    m_headerRight = headerRight;
}

bool TrptDevolucion::LoadReturn(const QString& source, const QString& prefix, const QString& number)
{
    // A return that is not found leaves before anything is cleared, so earlier rows and shown
    // texts stay as they were.
    const std::optional<ReturnPrint::Return> r = ReturnPrint::Load(*m_companyYear, source, prefix, number);
    if (!r)
        return false;
    m_lines->clear();
    for (const ReturnPrint::Line& l : r->lines)
        m_lines->addRow({l.item, l.description, l.reference, l.quantity, l.unitValue, l.gross});
    m_concepts->clear();
    for (const ReturnPrint::Concept& c : r->concepts)
        m_concepts->addRow({c.name, c.value});
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    // Shown answers from this table, and gives an empty text for a name not entered here, such as
    // qrlIva. The total in words has to be entered before lay is called, because the layout reads
    // it back from here.
    m_shown.clear();
    m_shown.insert(QStringLiteral("qrlNumero"), r->key());
    m_shown.insert(QStringLiteral("qrlFactura"), r->invoice);
    m_shown.insert(QStringLiteral("qrlSubTotal"), money(r->linesGross));
    m_shown.insert(QStringLiteral("qrlDescuentos"), money(r->linesDiscount));
    m_shown.insert(QStringLiteral("qrlTotal"), money(r->balance()));
    m_shown.insert(QStringLiteral("qrlSaldo"), money(r->balance()));
    m_shown.insert(QStringLiteral("qrlLetras"), ReturnPrint::TotalInWords(r->balance(), gParams.PrimaryCurrencyName));
    lay(*r);
    return true;
}

void TrptDevolucion::lay(const ReturnPrint::Return& r)
{
    const double width = paperWidth();
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };

    // The title is the preview's, not printed on the voucher.
    Writer h = heading();
    h.pairs(m_headerLeft, m_headerRight, QStringLiteral("qrmEncIzdo"), QStringLiteral("qrmEncDrcho"));
    // The first number moves the paper down in millimetres, the second moves the twin down in
    // lines; the two advance separately because half a line exists only on paper.
    h.next(0.5 * kLineMm, 1);
    // A place is left edge and width in millimetres, then column and length on the twin. This
    // caption fills columns 0 to 47, and the number starts at column 49, which leaves one blank
    // between them.
    h.put({0, 100, 0, 48}, "ENTRADA POR DEVOLUCION RECIBIDA DE CLIENTES No.", bold(10));
    h.put({102, 60, 49, 20}, r.key(), bold(10), Qt::AlignLeft, QStringLiteral("qrlNumero"));
    h.next(1.5 * kLineMm, 2);
    // Where two captions are given, the first is for the paper and the second for the twin.
    h.put(fullWidth(), {" Datos Cliente ", "DATOS"}, bold());
    h.newLine();
    h.put(leftHalf(), QString(r.customer + u' ' + r.customerName), plain(), Qt::AlignLeft, QStringLiteral("qrlCliente"));
    h.newLine();
    h.put(leftHalf(), r.customerAddress1, plain());
    h.newLine();
    h.put(leftHalf(), r.customerAddress2, plain());
    h.next(1.5 * kLineMm, 2);
    h.facts({{{"Factura No.", "FACTURA Nº:"}, r.invoice, QStringLiteral("qrlFactura")},
             {{"Despacho:", "DESPACHO:"}, dateText(r.dispatchDate), QStringLiteral("qrlDespacho")},
             {{"Rep. Vta :", "REP. VTA:"}, r.representative, QStringLiteral("qrlRepVta")},
             {{"Zona :", "ZONA:"}, r.zone, QStringLiteral("qrlZona")},
             {{"Fecha Factura :", "FECHA FACTURA:"}, dateText(r.date), QStringLiteral("qrlFecha")},
             {{"Pedido No.", "PEDIDO Nº:"}, r.order, QStringLiteral("qrlPedido")}});
    h.next(1.5 * kLineMm, 2);
    h.put(fullWidth(), {"Valor en venta de los siguientes articulos :", "VALOR EN VENTA DE LOS SIGUIENTES ARTICULOS:"},
          plain());
    h.next(1.5 * kLineMm, 2);
    itemColumns(h, m_lines.get(), kReturnLineFields, {"Descripción del Articulo", "DESCRIPCION DEL ARTICULO"},
                gParams.ValueFormat);
    Writer concepts = underHeading(m_concepts.get(), kLineMm, 1, QStringLiteral("qrbConceptos"));
    concepts.field({31, 70, 21, 35}, kReturnConceptFields[0], plain());
    // The width is what remains to the right edge, so the values end where the totals below end:
    // at the paper width, and on the twin at 99 + 15 = 96 + 18 = 114.
    concepts.field({172, width - 172, 99, 15}, kReturnConceptFields[1], plain(), Qt::AlignRight, gParams.ValueFormat);

    Writer f = summary();
    f.next(1, 1);
    // The row without a caption is the net before tax: a gross of 1000 with discounts of 100 shows
    // 900. It has no name either, as the value is worked out only here.
    const std::tuple<const char*, const char*, double, QString> totals[] = {
        {"Sub-Total", "SUB-TOTAL:", r.linesGross, QStringLiteral("qrlSubTotal")},
        {"Descuentos", "DESCUENTOS:", r.linesDiscount, QStringLiteral("qrlDescuentos")},
        {"", "", r.linesGross - r.linesDiscount, QString()},
        {"Impuesto a las Ventas", "IMPUESTO A LAS VENTAS:", r.vat, QStringLiteral("qrlIva")},
        {"TOTAL", "TOTAL:", r.balance(), QStringLiteral("qrlTotal")},
        {"SALDO A FAVOR", "SALDO A FAVOR:", r.balance(), QStringLiteral("qrlSaldo")}};
    for (const auto& [caption, twin, v, name] : totals) {
        f.put({width - 80, 40, 72, 22}, {caption, twin}, bold());
        f.put({width - 40, 40, 96, 18}, money(v), bold(), Qt::AlignRight, name);
        f.newLine();
    }
    f.newLine();
    f.put({0, 0, 0, kTextChars}, "CONDICIONES DE PAGO:", plain());
    f.next(0, 1);
    f.put(fullWidth(), {"OBSERVACIONES", "OBSERVACIONES:"}, bold());
    f.newLine();
    // Each stored line of the notes is wrapped by itself. Empty lines are dropped, and trimming
    // also removes a carriage return left by the split at the line feed.
    for (const QString& note : r.notes.split(u'\n', Qt::SkipEmptyParts))
        f.wrapped(fullWidth(), note.trimmed(), plain());
    f.newLine();
    f.wrapped(fullWidth(), m_shown.value(QStringLiteral("qrlLetras")), bold(), QStringLiteral("qrlLetras"));
    f.next(3 * kLineMm, 3);
    f.put({0, 70, 0, 30}, "FIRMA ACEPTACION", bold());
    f.newLine();
}

TfrmPreview* TrptDevolucion::Print(const QString& source, const QString& prefix, const QString& number)
{
    return PreviewCommand(
        Title(), QStringLiteral("Error al imprimir la devolución"), [&]() -> std::unique_ptr<TrptDevolucion> {
            // Without the global data module the header texts stay at their defaults, since the
            // parameter file is read only when the module exists.
            auto report = std::make_unique<TrptDevolucion>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
            ParametrosFact texts;
            if (dmGlobal)
                texts = ReadInvoicingParameters(
                    os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
            // Must come before LoadReturn, which lays out the page with these texts.
            report->SetTexts(texts.HeaderLeft, texts.HeaderRight);
            if (!report->LoadReturn(source, prefix, number)) {
                Dialogs::info(QString::fromUtf8("No existe la devolución ") + source + prefix + number);
                return nullptr;
            }
            return report;
        });
}

} // namespace zav
