/*
 * Lays out a remission in full, captions included, on paper and on a character twin in one pass.
 * SetTexts stores the user's heading and footer lines, and LoadRemission reads the remission,
 * fills the item rows, prepares the derived texts in m_shown and calls lay. Since lay writes the
 * stored lines at once, SetTexts has to come before LoadRemission. Two writers do the layout: one
 * for the heading down to the item columns, one for the summary after them. Print runs these steps
 * in that order.
 */
#include "sales/prints/TrptRemisionStd.h"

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
#include "sales/rules/RemissionPrintData.h"

#include <QDir>

namespace zav {

using namespace report;

namespace {

// This list names the columns of m_lines and is also passed to itemColumns in lay. The addRow call
// in LoadRemission must give its values in the same order.
const QStringList kRemissionLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("DESCREM"),
                                          QStringLiteral("REFEREM"), QStringLiteral("CANSREM"),
                                          QStringLiteral("VUVTREM"), QStringLiteral("VTVTREM")};

} // namespace

TrptRemisionStd::TrptRemisionStd(data::Connection* companyYear, QObject* owner)
    : DocumentPrint(QStringLiteral("rptRemisionStd"), Title(), owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kRemissionLineFields))
{
}

TrptRemisionStd::~TrptRemisionStd() = default;

// Only stores the texts; a call after LoadRemission does not change what has already been laid
// out.
void TrptRemisionStd::SetTexts(const QStringList& headerLeft, const QStringList& headerRight, const QStringList& footer)
{
    m_headerLeft = headerLeft;
    m_headerRight = headerRight;
    m_footer = footer;
}

bool TrptRemisionStd::LoadRemission(const QString& source, const QString& prefix, const QString& number)
{
    const std::optional<RemissionPrint::Remission> r = RemissionPrint::Load(*m_companyYear, source, prefix, number);
    if (!r)
        return false;
    m_lines->clear();
    for (const RemissionPrint::Line& l : r->lines)
        m_lines->addRow({l.item, l.description, l.reference, l.quantity, l.unitPrice, l.gross});
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    // lay reads the weight, the total in words and the dispatch conditions back from m_shown, so
    // the map must be filled before lay is called. The number, the two company addresses and the
    // total are written by lay directly; a change to one of those has to be made in both places.
    m_shown.clear();
    m_shown.insert(QStringLiteral("qrlNumero"), r->key());
    m_shown.insert(QStringLiteral("qrlLetras"), RemissionPrint::TotalInWords(r->total(), gParams.PrimaryCurrencyName));
    m_shown.insert(QStringLiteral("qrlCondDesp"), RemissionPrint::DispatchConditions(*r));
    // The remission's weight under "Peso Rem:".
    m_shown.insert(QStringLiteral("qrlPeso"), DisplayFormat::formatFloat(r->weight, QStringLiteral("###,##0.00")));
    m_shown.insert(QStringLiteral("qrlObs2"), gParams.CompanyAddress1);
    m_shown.insert(QStringLiteral("qrlObs3"), gParams.CompanyAddress2);
    m_shown.insert(QStringLiteral("qrlTotal"), money(r->total()));
    lay(*r);
    return true;
}

void TrptRemisionStd::lay(const RemissionPrint::Remission& r)
{
    const double width = paperWidth();
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };

    // The writer moves down paper and twin together: next takes the step in millimetres for the
    // paper and in lines for the twin. Texts given in pairs hold the paper's wording first and
    // then the twin's, which is in capitals without accents.
    Writer h = heading();
    h.put(fullWidth(), Title(), bold(12), Qt::AlignHCenter, QStringLiteral("qrlTituloRemision"));
    h.next(1.5 * kLineMm, 2);
    h.pairs(m_headerLeft, m_headerRight);
    h.put(leftHalf(), gParams.CompanyAddress1, plain(), Qt::AlignLeft, QStringLiteral("qrlObs2"));
    h.put(rightHalf(), gParams.CompanyAddress2, plain(), Qt::AlignLeft, QStringLiteral("qrlObs3"));
    h.next(1.5 * kLineMm, 2);
    // The four figures are x and width in millimetres, then column and width in characters. The
    // twin's caption has 36 characters and fits its 37, so the number can start at column 38.
    h.put({0, 70, 0, 37}, {"Remisión de Productos a Clientes No.", "REMISION DE PRODUCTOS A CLIENTES No."}, bold(10));
    h.put({72, 50, 38, 20}, r.key(), bold(10), Qt::AlignLeft, QStringLiteral("qrlNumero"));
    h.next(1.5 * kLineMm, 2);
    h.put(leftHalf(), {" El Cliente", "EL CLIENTE:"}, bold());
    h.put(rightHalf(), {"  Despachar a:", "DESPACHAR A:"}, bold());
    h.newLine();
    // Buyer on the left and ship-to on the right, paired row by row: code and name beside the
    // ship-to name, then the two address lines of each.
    h.pairs({QString(r.customer + u' ' + r.customerName), r.customerAddress1, r.customerAddress2},
            {r.shipName, r.shipAddress1, r.shipAddress2});
    h.next(0.5 * kLineMm, 1);
    h.facts({{{"Despacho:", "DESPACHO:"}, dateText(r.dispatchDate), QStringLiteral("qrlDespacho")},
             {{"Orden # :", "ORDEN # :"}, r.customerOrder, QStringLiteral("qrlOrden")},
             {{"Peso Rem:", "PESO REM:"}, m_shown.value(QStringLiteral("qrlPeso")), QStringLiteral("qrlPeso")},
             {{"Rep. Vta :", "REP. VTA:"}, r.representative, QStringLiteral("qrlRepVta")},
             {{"Zona :", "ZONA:"}, r.zone, QStringLiteral("qrlZona")},
             {{"Fecha Remisión :", "FECHA REMISION:"}, dateText(r.date), QStringLiteral("qrlFecha")}});
    h.next(1.5 * kLineMm, 2);
    // Meant for the paper alone: the twin's width is 0, and the step after it moves the twin by no
    // lines.
    h.put({0, width, 0, 0}, "Remisión de los siguientes productos :", plain());
    h.next(1.5 * kLineMm, 0);
    itemColumns(h, m_lines.get(), kRemissionLineFields, {"Descripción", "DESCRIPCION"}, gParams.ValueFormat);

    Writer f = summary();
    f.next(1, 0);
    // The third row has no caption and shows the subtotal less the discount: 1000 with a discount
    // of 100 gives 900. It is worked out here, while the final total comes from r.total().
    const std::tuple<const char*, const char*, double> totals[] = {
        {"Sub-Total", "SUB-TOTAL:", r.subtotal},
        {"Descuentos", "DESCUENTOS:", r.discount},
        {"", "", r.subtotal - r.discount},
        {"Impuesto de Ventas", "IMPUESTO DE VENTAS:", r.vat},
        {"T O T A L", "T O T A L:", r.total()}};
    for (const auto& [caption, twin, v] : totals) {
        // The caption runs from 75 to 40 mm before the right edge, and the amount takes the last
        // 40 mm. On the twin the caption fills columns 72 to 93 and the amount 96 to 113.
        f.put({width - 75, 35, 72, 22}, {caption, twin}, bold());
        f.put({width - 40, 40, 96, 18}, money(v), bold(), Qt::AlignRight);
        f.newLine();
    }
    f.newLine();
    f.wrapped(fullWidth(), m_shown.value(QStringLiteral("qrlLetras")), bold(), QStringLiteral("qrlLetras"));
    f.newLine();
    f.put(fullWidth(), "CONDICIONES DE DESPACHO:", bold());
    f.newLine();
    // On paper the conditions are one line.
    f.put({0, width, 0, 0}, m_shown.value(QStringLiteral("qrlCondDesp")), plain(), Qt::AlignLeft,
          QStringLiteral("qrlCondDesp"));
    // The twin gets the same conditions broken into rows of at most kTextChars characters; the
    // paper's width is 0 here, so they are not written there twice.
    f.rows({0, 0, 0, kTextChars}, {}, WrapToCharacters(m_shown.value(QStringLiteral("qrlCondDesp")), kTextChars),
           plain());
    f.next(1.5 * kLineMm, 1);
    f.put(fullWidth(), {"OBSERVACIONES", "OBSERVACIONES:"}, bold());
    f.newLine();
    // Each line of the notes becomes a paragraph of its own, wrapped to the full width. Empty
    // lines are dropped, so "A", an empty line and "B" print as two paragraphs; trimming also
    // removes a carriage return left at the end of a line.
    for (const QString& note : r.notes.split(u'\n', Qt::SkipEmptyParts))
        f.wrapped(fullWidth(), note.trimmed(), plain());
    f.newLine();
    // Footer lines are centred one below the other; an empty list adds nothing.
    for (const QString& row : m_footer) {
        f.put(fullWidth(), row, plain(), Qt::AlignHCenter);
        f.newLine();
    }
}

TfrmPreview* TrptRemisionStd::Print(const QString& source, const QString& prefix, const QString& number)
{
    return PreviewCommand(
        Title(), QStringLiteral("Error al imprimir la remisión"), [&]() -> std::unique_ptr<TrptRemisionStd> {
            auto report = std::make_unique<TrptRemisionStd>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
            // The user's heading and footer lines, in file order.
            ParametrosFact texts;
            // Without dmGlobal the file is not read, and texts keeps its default values.
            if (dmGlobal)
                texts = ReadInvoicingParameters(
                    os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
            // Must come before LoadRemission, which lays out the heading and footer as part of
            // loading.
            report->SetTexts(texts.HeaderLeft, texts.HeaderRight, texts.Footer);
            if (!report->LoadRemission(source, prefix, number)) {
                Dialogs::info(QString::fromUtf8("No existe la remisión ") + source + prefix + number);
                return nullptr;
            }
            return report;
        });
}

} // namespace zav
