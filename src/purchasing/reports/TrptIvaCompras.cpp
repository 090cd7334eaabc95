/*
 * Lists the purchases of a period with their VAT, followed by totals by tax class and a summary by
 * account. RunListing first asks for items without a tax class and refuses while there are some;
 * otherwise it builds the report and hands it to Run. The constructor lays out the bands before
 * any figure is known, so the closing band is filled through closures over m_figures. Load reads
 * the listing into m_figures and adds a row per document, and the closures pick up their values
 * when the band prints.
 */
#include "purchasing/reports/TrptIvaCompras.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"

#include <QLocale>
#include <QSqlQuery>

namespace zav {

namespace {

// These field names tie the columns, the sums and the rows written by Load together by index:
// purchase, VAT, discounts, total, taxed. A change of order here has to be made in all three
// places.
const QString kAmounts[] = {"ValorCompra", "ValorIva", "ValorDescuentos", "ValorTotal", "ComprasGravadas"};

// Two summary lines per purchase VAT code: the band is laid for them before
// the figures are read.
int summaryLines()
{
    // Stays 0 when the query gives no row, and the closing band then has no account lines. Three
    // codes give six lines.
    int codes = 0;
    dmGlobal->AdsLocal()->store()->executeRows(QStringLiteral("SELECT COUNT(*) FROM TBLPAIVA2"), {},
                                               [&](const QSqlQuery& q) { codes = q.value(0).toInt(); });
    return 2 * codes;
}

} // namespace

TrptIvaCompras::TrptIvaCompras(const QDate& from, const QDate& to)
    : GroupedReport(VatListings::kPurchasesTitle, Style::payables()), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptIvaCompras"));
    setDraftLook(true);
    setLandscape();
    setCutOffLine(QStringLiteral("Del ") + QLocale().toString(from, QLocale::ShortFormat) + QStringLiteral(" Al ") +
                  QLocale().toString(to, QLocale::ShortFormat));
    setColumns(
        {Column("FECHA", "FECHMVK", Kind::Date, 20, 10), Column("NOMBRE PROVEEDOR", "BENEMVK", Kind::Text, 60, 28),
         Column("FACTURA #", "FactNro", Kind::Text, 28, 14), Column("VALOR COMPRA", kAmounts[0], Kind::Amount, 30, 15),
         Column("VALOR IVA", kAmounts[1], Kind::Amount, 28, 14),
         Column("VLR. DSCTOS", kAmounts[2], Kind::Amount, 28, 14),
         Column("VLR. TOTAL", kAmounts[3], Kind::Amount, 30, 15),
         Column("COMPRAS GRAVADAS", kAmounts[4], Kind::Amount, 32, 15).twin("COMPRAS GRAV.")});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);

    const int accounts = summaryLines();
    const Bands total = summary(48 + 6 * accounts, 8 + accounts);
    sumsUnder(total, {kAmounts[0], kAmounts[1], kAmounts[2], kAmounts[3], kAmounts[4]}, Under(1, 0).bolded());
    // A reference and not a copy, because the constructor runs before Load. Load assigns into this
    // same member, so the closures below see its figures when the band prints.
    const VatListings::PurchasesListing& f = m_figures;
    const struct
    {
        const char* caption;
        std::function<QVariant()> value;
    } classes[] = {{"Total Compras Gravadas", [&f] { return f.taxedPurchases; }},
                   {"Total Compras Exentas", [&f] { return f.exemptPurchases; }},
                   {"Total Compras Excluidas", [&f] { return f.excludedPurchases; }},
                   {"Total IVA Devuelto", [&f] { return f.vatReturned; }}};
    for (int i = 0; i < 4; ++i) {
        label(total, QRectF(0, 7 + 6 * i, 60, 5), 1 + i, 0, QString::fromUtf8(classes[i].caption));
        valueUnder(total, kAmounts[0], Under(7 + 6 * i, 1 + i).zeros(), classes[i].value);
    }
    // The summary by account: its heads, then one line per account.
    const double top = 33;
    const char* const heads[] = {"CUENTA", "NOMBRE", "PORCENTAJE", "ENTRADAS", "DEVOLUCIONES"};
    const double headX[] = {0, 30, 110, 140, 175};
    const int headColumn[] = {0, 14, 56, 68, 86};
    for (int i = 0; i < 5; ++i)
        label(total, QRectF(headX[i], top, i == 1 ? 75 : 30, 5), 6, headColumn[i], QString::fromUtf8(heads[i]), {},
              true);
    for (int row = 0; row < accounts; ++row) {
        // Builds a reader for one member of one summary row. The row number is copied and the
        // figures are looked up at print time; a row past the end of the summary gives an invalid
        // value, so a band laid for more lines than the summary has doesn't read outside the list.
        const auto at = [&f, row](auto get) {
            return [&f, row, get]() -> QVariant {
                return row < f.summary.size() ? QVariant(get(f.summary[row])) : QVariant();
            };
        };
        const double y = top + 6 + 6 * row;
        const int line = 7 + row;
        const std::function<QVariant()> texts[] = {at([](const VatListings::SummaryRow& s) { return s.account; }),
                                                   at([](const VatListings::SummaryRow& s) { return s.name; }),
                                                   at([](const VatListings::SummaryRow& s) { return s.rate; })};
        const double widths[] = {30, 75, 30};
        const int chars[] = {13, 41, 10};
        for (int i = 0; i < 3; ++i) {
            // The closures take their own copy of the reader, because the array it comes from is
            // gone once this pass of the loop ends, well before the band prints.
            const std::function<QVariant()> value = texts[i];
            paperValue(total.paper, QRectF(headX[i], y, widths[i], 5),
                       [value](const report::ReportContext&) { return value().toString(); });
            textValue(total.text, line, headColumn[i], chars[i],
                      [value](const report::ReportContext&) { return value().toString(); });
        }
        const QString mask = gParams.ValueFormat;
        const std::function<QVariant()> amounts[] = {at([](const VatListings::SummaryRow& s) { return s.debits; }),
                                                     at([](const VatListings::SummaryRow& s) { return s.credits; })};
        for (int i = 0; i < 2; ++i) {
            const std::function<QVariant()> value = amounts[i];
            // Amounts go through the report's own formatting, and the same closure serves paper
            // and text so that both show the same figure.
            const auto shown = [this, value](const report::ReportContext&) {
                return formatted(Kind::Amount, value(), {}, false);
            };
            paperValue(total.paper, QRectF(headX[3 + i], y, 30, 5), shown, false, Qt::AlignRight);
            textValue(total.text, line, headColumn[3 + i], 16, shown, Qt::AlignRight);
        }
    }
    setTextPage(132, {gParams.CompanyName, title(), cutOffLine()});
}

// The figures are stored in m_figures and not in a local, since the totals by class and the
// account summary of the closing band are read from there after the rows are in.
bool TrptIvaCompras::Load()
{
    m_figures = VatListings::PurchasesVat(*dmGlobal->AdsLocal(), m_from, m_to);
    for (const VatListings::DocumentRow& d : m_figures.documents)
        addRow()
            .set("FECHMVK", d.date, "BENEMVK", d.name, "FactNro", d.invoice(), kAmounts[0], d.purchase)
            .set(kAmounts[1], d.vat, kAmounts[2], d.discounts, kAmounts[3], d.total, kAmounts[4], d.taxed);
    return true;
}

TfrmPreview* TrptIvaCompras::RunListing(const QDate& from, const QDate& to,
                                        QList<VatListings::UnclassifiedItem>* unclassified)
{
    if (ActivatePreviewIfOpen(VatListings::kPurchasesTitle))
        return nullptr;
    // Runs before the report is built, so a refusal costs no reading of the listing. The caller's
    // list is overwritten even when no item is found, which clears what an earlier call left in
    // it; when an open preview was brought forward it stays untouched.
    const QList<VatListings::UnclassifiedItem> items = VatListings::ItemsWithoutTaxClass(*dmGlobal->AdsLocal());
    if (unclassified)
        *unclassified = items;
    if (!items.isEmpty()) {
        Dialogs::warning(VatListings::ItemsWithoutTaxClassMessage(int(items.size())));
        return nullptr;
    }
    return Run(std::make_unique<TrptIvaCompras>(from, to), QStringLiteral("Error al generar el listado"));
}

} // namespace zav
