/*
 * Lays out and fills the VAT listing of a period for two media at once, the paper page and its
 * plain-text twin. The constructor settles columns, captions and the source heading by kind; Load
 * then reads the figures, adds the rows and, for the kinds that print documents, declares the
 * closing summary, whose height depends on how many rates were read. The summary's callbacks look
 * into m_figures when they run, so that member has to stay filled while the report prints. For a
 * kind without documents the rates themselves are the rows, with no group or summary.
 */
#include "sales_reports/reports/TrptListadoIVA.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

#include <QLocale>

namespace zav {

namespace {

// Field names that tie columns, totals and row values together. They are picked by index, so
// moving an entry shifts amounts into other columns without any error. The second array gives the
// twin its own fields for discounts, VAT, total and others, because those columns are declared
// separately there.
const QString kIvaAmounts[] = {"TotalBrutos", "vlrdscto", "vlriva", "Otros", "valortotal", "VtasGra", "DifIva"};
const QString kIvaTextAmounts[] = {"VTDSFAC", "VTIVFAC", "VLRTOTAL", "OtrosTexto"};

// A rate of 19 reads "IVA DEL 19%", both as a row and in the summary.
QString rateLine(const SalesVatListing::RateRow& r)
{
    return QString(QStringLiteral("IVA DEL ") + QString::number(r.rate) + u'%');
}

} // namespace

// Both dates take the short format of the default locale, so the caption changes with it. The cash
// sales listing builds its caption here too.
QString TrptListadoIVA::PeriodCaption(const QDate& from, const QDate& to)
{
    return QString::fromUtf8("Periódo : Del ") + QLocale().toString(from, QLocale::ShortFormat) +
           QStringLiteral(" Al ") + QLocale().toString(to, QLocale::ShortFormat);
}

TrptListadoIVA::TrptListadoIVA(const QDate& from, const QDate& to, SalesVatListing::Kind kind)
    : GroupedReport(SalesVatListing::kTitle, Style::payables()), m_from(from), m_to(to), m_kind(kind)
{
    setObjectName(QStringLiteral("rptListadoIVA"));
    setDraftLook(true);
    setLandscape();
    setCutOffLine(PeriodCaption(from, to));
    if (!SalesVatListing::PrintsDocuments(kind)) {
        // Only the VAT by rate: its lines are the report's rows.
        setColumns({Column(QString(), "IvaDel", Kind::Text, 30, 12), Column("VALOR", "VlrIva", Kind::Amount, 35, 16),
                    Column(QString(), "PorTipo", Kind::Text, 45, 20), Column("VALOR", "Valor", Kind::Amount, 35, 16)});
        captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
        setTextPage(132, {title(), SalesVatListing::kSubtitle, cutOffLine()});
        return;
    }
    // Both list the amounts converted to the primary currency; the twin
    // shows, in the withholding kinds, the kind's concepts under its name,
    // paper the concepts outside the kind.
    const QString othersHeading =
        SalesVatListing::IsWithholdingKind(kind) ? SalesVatListing::KindName(kind) : QStringLiteral("Otros");
    // The two numbers closing each column are its widths on paper and on the twin; 0 keeps it off
    // that medium. "Valor Total" is therefore declared twice, 14 characters wide for the twin and
    // 24 wide for paper, each under its own field.
    setColumns({Column("Fecha", "FECHFAC", Kind::Date, 18, 10), Column("Nombre Cliente", "NOMBCLI", Kind::Text, 52, 26),
                Column("Factura No.", "Factura", Kind::Text, 22, 11),
                Column("Valor Venta", kIvaAmounts[0], Kind::Amount, 24, 14),
                Column("Descuentos", kIvaAmounts[1], Kind::Amount, 20, 0),
                Column("Descuentos", kIvaTextAmounts[0], Kind::Amount, 0, 12),
                Column(QString::fromUtf8("Valor I.V.A."), kIvaAmounts[2], Kind::Amount, 22, 0),
                Column("Valor IVA", kIvaTextAmounts[1], Kind::Amount, 0, 12),
                Column("Otros", kIvaAmounts[3], Kind::Amount, 20, 0),
                Column("Valor Total", kIvaTextAmounts[2], Kind::Amount, 0, 14),
                Column("Valor Total", kIvaAmounts[4], Kind::Amount, 24, 0),
                Column(othersHeading, kIvaTextAmounts[3], Kind::Amount, 0, 12),
                Column("Ventas Gravadas", kIvaAmounts[5], Kind::Amount, 24, 15),
                Column(QString(), kIvaAmounts[6], Kind::Amount, 18, 0),
                Column("Anulado", "Anulado", Kind::Text, 12, 0)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);

    Level& source = addGroup(QStringLiteral("FNTEFAC"));
    const Bands head = source.header(6, 1);
    label(head, QRectF(0, 0, 18, 5), 0, 0, "Fuente :", {}, true);
    paperField(head.paper, QRectF(18, 0, 10, 5), "FNTEFAC");
    textField(head.text, 0, 9, 3, "FNTEFAC");
    paperField(head.paper, QRectF(30, 0, 80, 5), "DESCFTE");
    textField(head.text, 0, 13, 40, "DESCFTE");
    setTextPage(160, {title(), SalesVatListing::kSubtitle, cutOffLine()});
}

void TrptListadoIVA::declareRates(int lines)
{
    const int documentLines = 9;
    const Bands total = summary(6 * (documentLines + lines) + 4, documentLines + lines + 1);
    // The callbacks capture f by reference, which binds them to the member itself, so they remain
    // valid after this method returns.
    const SalesVatListing::Listing& f = m_figures;
    label(total, QRectF(0, 0, 40, 5), 0, 0, "GRAN TOTAL", {}, true);
    const struct
    {
        const QString& field;
        std::function<QVariant()> value;
    } grand[] = {{kIvaAmounts[0], [&f] { return f.gross; }},         {kIvaAmounts[1], [&f] { return f.discounts; }},
                 {kIvaAmounts[2], [&f] { return f.vat; }},           {kIvaAmounts[3], [&f] { return f.others; }},
                 {kIvaAmounts[4], [&f] { return f.total; }},         {kIvaAmounts[5], [&f] { return f.taxedTotal; }},
                 {kIvaAmounts[6], [&f] { return f.vatDifferences; }}};
    // Paper prints the grand totals as the listing computed them, while the twin adds up its own
    // rows. The twin's others column needs that, since in the withholding kinds it holds other
    // amounts than f.others.
    for (const auto& g : grand)
        valueUnder({total.paper, nullptr}, g.field, Under(0).bolded(), g.value);
    sumsUnder({nullptr, total.text},
              {kIvaAmounts[0], kIvaTextAmounts[0], kIvaTextAmounts[1], kIvaTextAmounts[2], kIvaTextAmounts[3],
               kIvaAmounts[5]},
              Under::text(0));
    const struct
    {
        const char* caption;
        std::function<QVariant()> value;
    } classes[] = {{"Total Ventas Gravadas", [&f] { return f.taxed; }},
                   {"Total Ventas Exentas", [&f] { return f.exempt; }},
                   {"Total Ventas Excluidas", [&f] { return f.excluded; }},
                   {"Total Devoluciones", [&f] { return f.returns; }},
                   {"Total Devoluciones Dctos", [&f] { return f.returnDiscounts; }}};
    for (int i = 0; i < 5; ++i) {
        label(total, QRectF(0, 8 + 6 * i, 60, 5), 2 + i, 0, QString::fromUtf8(classes[i].caption),
              i == 4 ? QStringLiteral("Total Dctos Devueltos") : QString());
        valueUnder(total, kIvaAmounts[0], Under(8 + 6 * i, 2 + i).zeros(), classes[i].value);
    }
    // The VAT by rate, one line each.
    const double top = 8 + 6 * 5 + 2;
    const int topLine = 8;
    for (int row = 0; row < lines; ++row) {
        const auto at = [&f, row](auto get) {
            return [&f, row, get]() -> QVariant {
                // The row is looked up when the callback runs. An index past the rates read then
                // gives an empty value, which prints as blank instead of reaching outside the
                // list.
                return row < f.byRate.size() ? QVariant(get(f.byRate[row])) : QVariant();
            };
        };
        const double y = top + 6 * row;
        const std::function<QVariant()> line = at([](const SalesVatListing::RateRow& r) { return rateLine(r); });
        const std::function<QVariant()> by =
            at([](const SalesVatListing::RateRow& r) -> QString { return QStringLiteral("POR ") + r.type + " DE"; });
        const auto shown = [](const std::function<QVariant()>& v) {
            return [v](const report::ReportContext&) { return v().toString(); };
        };
        paperValue(total.paper, QRectF(0, y, 30, 5), shown(line));
        textValue(total.text, topLine + row, 0, 12, shown(line));
        paperValue(total.paper, QRectF(70, y, 40, 5), shown(by));
        textValue(total.text, topLine + row, 30, 22, shown(by));
        const std::function<QVariant()> amounts[] = {at([](const SalesVatListing::RateRow& r) { return r.vat; }),
                                                     at([](const SalesVatListing::RateRow& r) { return r.value; })};
        // Paper places caption, VAT, type and value at 0, 30, 70 and 110; the twin puts the same
        // four at columns 0, 13, 30 and 53.
        const double amountX[] = {30, 110};
        const int amountColumn[] = {13, 53};
        for (int i = 0; i < 2; ++i) {
            const std::function<QVariant()> value = amounts[i];
            const auto text = [this, value](const report::ReportContext&) {
                return formatted(Kind::Amount, value(), {}, false);
            };
            paperValue(total.paper, QRectF(amountX[i], y, 38, 5), text, false, Qt::AlignRight);
            textValue(total.text, topLine + row, amountColumn[i], 16, text, Qt::AlignRight);
        }
    }
}

bool TrptListadoIVA::Load()
{
    // The local connection must exist by now, because it is dereferenced here.
    m_figures = SalesVatListing::Read(*dmGlobal->AdsLocal(), m_from, m_to, m_kind);
    if (!SalesVatListing::PrintsDocuments(m_kind)) {
        for (const SalesVatListing::RateRow& r : std::as_const(m_figures.byRate))
            addRow().set("IvaDel", rateLine(r), "VlrIva", r.vat, "PorTipo",
                         QString(QStringLiteral("POR ") + r.type + " DE"), "Valor", r.value);
        return true;
    }
    // Only the twin's others field changes with the kind; the paper field receives d.others in
    // every case.
    const bool withholding = SalesVatListing::IsWithholdingKind(m_kind);
    for (const SalesVatListing::DocumentRow& d : std::as_const(m_figures.documents))
        addRow()
            .set("FNTEFAC", d.source, "DESCFTE", d.sourceName, "FECHFAC", d.date, "NOMBCLI", d.name, "Factura",
                 d.document)
            .set(kIvaAmounts[0], d.gross, kIvaAmounts[1], d.discounts, kIvaAmounts[2], d.vat, kIvaAmounts[3], d.others)
            .set(kIvaAmounts[4], d.total, kIvaAmounts[5], d.taxed, kIvaAmounts[6], d.vatDifference)
            .set(kIvaTextAmounts[0], d.discounts, kIvaTextAmounts[1], d.vat, kIvaTextAmounts[2], d.total)
            .set(kIvaTextAmounts[3], withholding ? d.kindConcepts : d.others, "Anulado",
                 d.annulled ? QStringLiteral("**") : QString());
    // This has to follow the read, which is what tells the number of rates. Passing 0 drops only
    // the rate lines: the grand total and the five class lines are still declared, in a band 58
    // high and 10 lines long.
    declareRates(SalesVatListing::PrintsVatByRate(m_kind) ? int(m_figures.byRate.size()) : 0);
    return true;
}

} // namespace zav
