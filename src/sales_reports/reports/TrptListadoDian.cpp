/*
 * Prints the daily invoicing voucher of one machine: a row per invoice, then a fiscal summary by
 * VAT rate, means of payment and department. The constructor can only fix the columns, since the
 * heading and the summary depend on the figures. Load reads those into m_figures, adds the rows,
 * writes the heading and calls declareSections last to size and fill the summary band. Load adds
 * to the bands it finds, so it is to run once per report.
 */
#include "sales_reports/reports/TrptListadoDian.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "sales_reports/reports/TrptListadoIVA.h"

namespace zav {

namespace {

// Field names of the six amount columns. The columns, the rows in Load and the sums in
// declareSections all use these positions, so a reordering must be made in all three.
const QString kDianAmounts[] = {"Subtotal", "VlrIva", "VlrDscto", "Total", "VtasCont", "VtasCred"};

} // namespace

TrptListadoDian::TrptListadoDian(const QDate& from, const QDate& to, const QString& machine)
    : GroupedReport(DailyInvoicingVoucher::kTitle, Style::payables()), m_from(from), m_to(to), m_machine(machine)
{
    setObjectName(QStringLiteral("rptListadoDian"));
    setDraftLook(true);
    setLandscape();
    setCutOffLine(TrptListadoIVA::PeriodCaption(from, to));
    setColumns({Column("Fecha", "FECHFAC", Kind::Date, 20, 10), Column("Factura No.", "Factura", Kind::Text, 30, 14),
                Column("Valor Venta", kDianAmounts[0], Kind::Amount, 30, 15),
                Column(QString::fromUtf8("Valor I.V.A."), kDianAmounts[1], Kind::Amount, 28, 14),
                Column("Descuentos", kDianAmounts[2], Kind::Amount, 28, 14),
                Column("Valor Total", kDianAmounts[3], Kind::Amount, 30, 15),
                Column("Ventas Contado", kDianAmounts[4], Kind::Amount, 30, 15),
                Column(QString::fromUtf8("Ventas Crédito"), kDianAmounts[5], Kind::Amount, 30, 15)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
}

// Needs m_figures filled: the invoice count and the first and last numbers come from it.
QStringList TrptListadoDian::HeadingLines() const
{
    return {QStringLiteral("Nit: ") + gParams.CompanyNit,
            DailyInvoicingVoucher::kHeading,
            QStringLiteral("Usuario: ") + gParams.UserName,
            QString::fromUtf8("No. Máquina: ") + m_machine,
            cutOffLine(),
            QStringLiteral("Documentos Emitidos: ") + QString::number(m_figures.invoices.size()),
            QStringLiteral("Documento Inicial: ") + m_figures.firstInvoice(),
            QStringLiteral("Documento Final  : ") + m_figures.lastInvoice()};
}

// Builds the summary band from top to bottom, with line as the shared cursor: the helpers below
// place paper output at 6 times line and text output at line itself.
void TrptListadoDian::declareSections()
{
    const DailyInvoicingVoucher::Voucher& f = m_figures;
    const int vatRows = int(f.vatSummary.size()), payRows = int(f.payments.size()),
              deptRows = int(f.departments.size());
    const int lines = f.sectionsPrinted() ? 3 + vatRows + 1 + 2 + payRows + 2 + deptRows + 2 : 2;
    const Bands total = summary(6 * lines + 4, lines + 1);
    int line = 0;
    const auto y = [&line] { return 6.0 * line; };
    const auto text = [](const QString& value) { return [value](const report::ReportContext&) { return value; }; };
    // Formats when the band prints, so the value is captured by copy; the row it came from may be
    // out of reach by then.
    const auto amount = [this](double value) {
        return [this, value](const report::ReportContext&) { return formatted(Kind::Amount, value, {}, false); };
    };
    const auto amountAt = [&](double x, int column, double value) {
        paperValue(total.paper, QRectF(x, y(), 30, 5), amount(value), false, Qt::AlignRight);
        textValue(total.text, line, column, 15, amount(value), Qt::AlignRight);
    };
    const auto textAt = [&](double x, int column, int chars, const QString& value, bool bold = false) {
        label(total, QRectF(x, y(), chars * 2.2, 5), line, column, value, {}, bold);
    };
    // A heading over an amount ends where the amount ends.
    const auto headingAt = [&](double x, int column, const QString& value) {
        // Amounts are 15 characters wide in text, so "VALOR IVA" (9) over column 53 starts at 59
        // and both end at 68.
        label(total, QRectF(x, y(), 30, 5), line, column + 15 - int(value.size()), value, {}, true, Qt::AlignRight);
    };
    if (f.sectionsPrinted()) {
        textAt(0, 0, 40, QStringLiteral("INFORME FISCAL DE VENTAS DIARIAS"), true);
        ++line;
        textAt(0, 0, 24, QStringLiteral("GRAVAMEN"), true);
        textAt(60, 26, 8, QStringLiteral("% IVA"), true);
        headingAt(80, 36, QStringLiteral("VALOR VENTA"));
        headingAt(115, 53, QStringLiteral("VALOR IVA"));
        ++line;
        for (const DailyInvoicingVoucher::VatRow& r : f.vatSummary) {
            textAt(0, 0, 24, r.caption());
            textAt(60, 26, 8, QString::number(r.rate, 'g', 10));
            amountAt(80, 36, r.sale);
            amountAt(115, 53, r.vat);
            ++line;
        }
        // The sums of the invoices under their columns.
        const double sums[] = {f.subtotal, f.vat, f.discounts, f.net, f.cashSales, f.creditSales};
        // Paper and text are declared apart because only the paper sums are bold. Both loops stay
        // on the same line and pair sums[i] with kDianAmounts[i].
        for (int i = 0; i < 6; ++i)
            valueUnder({total.paper, nullptr}, kDianAmounts[i], Under(y()).bolded().zeros(),
                       [value = sums[i]] { return value; });
        for (int i = 0; i < 6; ++i)
            valueUnder({nullptr, total.text}, kDianAmounts[i], Under::text(line).zeros(),
                       [value = sums[i]] { return value; });
        // Steps past the sums and leaves one blank line before the next section.
        line += 2;
        textAt(0, 0, 20, QStringLiteral("MEDIOS DE PAGO"), true);
        ++line;
        for (const DailyInvoicingVoucher::PaymentRow& p : f.payments) {
            textAt(0, 0, 4, p.line);
            textAt(12, 5, 26, p.name);
            amountAt(80, 36, p.total);
            ++line;
        }
        ++line;
        textAt(0, 0, 30, QStringLiteral("TOTALES POR DEPARTAMENTO"), true);
        ++line;
        textAt(0, 0, 4, QStringLiteral("COD"), true);
        textAt(12, 5, 26, QStringLiteral("NOMBRE DEPTO"), true);
        headingAt(80, 36, QStringLiteral("Valor Venta"));
        headingAt(112, 52, QString::fromUtf8("Valor I.V.A."));
        headingAt(144, 68, QStringLiteral("Descuentos"));
        headingAt(176, 84, QStringLiteral("Valor Total"));
        ++line;
        for (const DailyInvoicingVoucher::DepartmentRow& d : f.departments) {
            textAt(0, 0, 4, d.code);
            textAt(12, 5, 26, d.name);
            amountAt(80, 36, d.sale);
            amountAt(112, 52, d.vat);
            amountAt(144, 68, d.discounts);
            amountAt(176, 84, d.net);
            ++line;
        }
        ++line;
    }
    textAt(0, 0, 10, QStringLiteral("TOTALES"), true);
    // The closing line takes the stored subtotal, VAT and discounts, not the sums used above.
    // Index 3, the total column, is left empty; cash and credit sales follow at 4 and 5.
    const double totals[] = {f.storedSubtotal, f.storedVat, f.storedDiscounts};
    for (int i = 0; i < 3; ++i)
        valueUnder(total, kDianAmounts[i], Under(y(), line).zeros(), [value = totals[i]] { return value; });
    valueUnder(total, kDianAmounts[4], Under(y(), line).zeros(), [value = f.cashSales] { return value; });
    valueUnder(total, kDianAmounts[5], Under(y(), line).zeros(), [value = f.creditSales] { return value; });
}

bool TrptListadoDian::Load()
{
    m_figures = DailyInvoicingVoucher::Read(*dmGlobal->AdsLocal(), m_from, m_to, m_machine);
    for (const DailyInvoicingVoucher::InvoiceRow& r : std::as_const(m_figures.invoices))
        addRow()
            .set("FECHFAC", r.date, "Factura", r.invoice(), kDianAmounts[0], r.subtotal, kDianAmounts[1], r.vat)
            .set(kDianAmounts[2], r.discounts, kDianAmounts[3], r.total(), kDianAmounts[4], r.cashSale, kDianAmounts[5],
                 r.creditSale);
    // A day without invoices is reported too: its heading says so.
    if (m_figures.invoices.isEmpty())
        addRow();
    // Only possible now that the figures are read, which is why the text page is also set here and
    // not in the constructor.
    const QStringList heading = HeadingLines();
    // The heading starts below what the title band already holds and lengthens it: from a height
    // of 20, eight lines of 5 run to 60 and the band becomes 62.
    double y = TitleBand1->height();
    for (const QString& line : heading) {
        paperLabel(TitleBand1, QRectF(0, y, 150, 5), line, line == DailyInvoicingVoucher::kHeading);
        y += 5;
    }
    TitleBand1->setHeight(std::max(TitleBand1->height(), y + 2));
    setTextPage(132, QStringList{gParams.CompanyName} + heading);
    declareSections();
    return true;
}

} // namespace zav
