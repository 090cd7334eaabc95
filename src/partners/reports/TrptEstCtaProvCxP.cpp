/*
 * Prints supplier statements with previous balance, debits, credits and current balance, on paper
 * and as a text twin. The constructor builds both layouts on two separate row sources with the
 * same fields; Load fills them from one query. The paper takes the listed documents of a supplier
 * and their total, the twin all its documents and the full total. Preview does the whole run: it
 * loads, stops with a message if there are no rows, and otherwise hands the report to the preview.
 */
#include "partners/reports/TrptEstCtaProvCxP.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/PayablesPrintKit.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace PayablesPrint;

namespace {

const QString kPrvStatementTitle = QStringLiteral("Estado de Cuenta Proveedor");
constexpr int kPrvStatementTextColumns = 132;

// Field order is a contract with Load: supplier fields, then the twelve values of
// prvStatementDocumentValues from Linea to SaldoActual, then SaldoTotal. Both row sources use this
// list, so a new field has to be added for document rows and for the placeholder row too.
QStringList prvStatementRowFields()
{
    return SupplierFields() +
           QStringList{QStringLiteral("Linea"),     QStringLiteral("ORFTMFP"), QStringLiteral("ORDCMFP"),
                       QStringLiteral("ORFCMFP"),   QStringLiteral("TIDOMFP"), QStringLiteral("NUDOMFP"),
                       QStringLiteral("VCTOMFP"),   QStringLiteral("REFEMFP"), QStringLiteral("SaldoAnterior"),
                       QStringLiteral("Debito"),    QStringLiteral("Credito"), QStringLiteral("SaldoActual"),
                       QStringLiteral("SaldoTotal")};
}

// Gives the twelve values from Linea to SaldoActual; the caller puts the supplier before them and
// the total after. The leading true marks a real document, which lets the paper's detail band
// print.
QVariantList prvStatementDocumentValues(const StatementDocument& d)
{
    // An invalid date becomes an empty value, so that the row holds no date at all instead of an
    // invalid one.
    const auto day = [](const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); };
    return {true,       d.originSource, d.originNumber, day(d.originDate), d.type,   d.number,
            day(d.due), d.reference,    d.previous,     d.debit,           d.credit, d.current};
}

// Shared by both footers. SaldoTotal is the same on all rows of a supplier within one source, so
// it does not matter which of them is current when the footer prints.
bool prvStatementPrintsTotal(report::ReportBand&, report::ReportContext& context)
{
    return SupplierStatement::printsTotal(context.value(QStringLiteral("SaldoTotal")).toDouble());
}

} // namespace

TrptEstCtaProvCxP::TrptEstCtaProvCxP(const PartnerFilter& suppliers, const QDate& analysisDate, int cutOffMonth)
    : m_suppliers(suppliers), m_analysisDate(analysisDate), m_month(cutOffMonth),
      m_rows(std::make_unique<report::MemoryDataSource>(prvStatementRowFields())),
      m_textRows(std::make_unique<report::MemoryDataSource>(prvStatementRowFields()))
{
    setObjectName(QStringLiteral("rptEstCtaProvCxP"));
    qrlTitulo->setCaption(kPrvStatementTitle);
    // Must be set before buildText, which copies this caption into the twin's page header.
    lblFechaCorte->setCaption(QStringLiteral("Fecha Corte ") + QLocale().toString(analysisDate, QLocale::ShortFormat));
    Reporte().setTag(1);
    buildGraphic();
    buildText();
}

TrptEstCtaProvCxP::~TrptEstCtaProvCxP() = default;

void TrptEstCtaProvCxP::buildGraphic()
{
    report::Report& r = Reporte();
    r.setDataSource(m_rows.get());
    const QString mask = gParams.ValueFormat;
    const QString date = DateMask();
    // The column headings are drawn in the supplier header instead, so they are repeated for each
    // supplier.
    ColumnHeaderBand1->setEnabled(false);

    report::ReportGroup* supplier = r.addGroup(DetailBand1, QStringLiteral("CDGOPRV"));
    report::ReportBand* head = r.addGroupHeader(supplier, 24);
    head->setName(QStringLiteral("GroupHeaderProveedor"));
    SupplierBlock(head, 1);
    Label(head, 130, 9, 12, QStringLiteral("Clase"), true);
    Field(head, 142, 9, 10, QStringLiteral("TIPOMPR"));
    const double y = 18;
    // The columns touch: each x is the previous x plus its width, from 0 up to 168 + 27 = 195. The
    // detail fields below repeat these numbers by hand, so a change of width has to be made in
    // both places.
    const struct
    {
        double x, w;
        const char* caption;
        bool right;
    } headings[] = {{0, 7, "Ft", false},         {7, 14, "Documento", false},      {21, 17, "Fecha", false},
                    {38, 6, "Td", false},        {44, 14, "Documento", false},     {58, 17, "Vencmto", false},
                    {75, 12, "Refer", false},    {87, 27, "Saldo Anterior", true}, {114, 27, "Debitos", true},
                    {141, 27, "Creditos", true}, {168, 27, "Saldo Actual", true}};
    for (const auto& h : headings)
        Label(head, h.x, y, h.w, QString::fromUtf8(h.caption), true, h.right ? Qt::AlignRight : Qt::AlignLeft);

    DetailBand1->setHeight(4.5);
    Field(DetailBand1, 0, 0, 7, QStringLiteral("ORFTMFP"));
    Field(DetailBand1, 7, 0, 14, QStringLiteral("ORDCMFP"));
    Field(DetailBand1, 21, 0, 17, QStringLiteral("ORFCMFP"), date);
    Field(DetailBand1, 38, 0, 6, QStringLiteral("TIDOMFP"));
    Field(DetailBand1, 44, 0, 14, QStringLiteral("NUDOMFP"));
    Field(DetailBand1, 58, 0, 17, QStringLiteral("VCTOMFP"), date);
    Field(DetailBand1, 75, 0, 12, QStringLiteral("REFEMFP"));
    Field(DetailBand1, 87, 0, 27, QStringLiteral("SaldoAnterior"), mask);
    Field(DetailBand1, 114, 0, 27, QStringLiteral("Debito"), mask);
    Field(DetailBand1, 141, 0, 27, QStringLiteral("Credito"), mask);
    Field(DetailBand1, 168, 0, 27, QStringLiteral("SaldoActual"), mask);
    // A supplier whose open documents all came after the analysis date has
    // its heading and no line.
    DetailBand1->setBeforePrint([](report::ReportBand&, report::ReportContext& context) {
        return context.value(QStringLiteral("Linea")).toBool();
    });

    report::ReportBand* foot = r.addGroupFooter(supplier, 7);
    foot->setName(QStringLiteral("GroupFooterProveedor"));
    Label(foot, 114, 1, 54, QStringLiteral("SALDO TOTAL"), true);
    // Same x and width as Saldo Actual, so the total stands under that column; its label fills the
    // space from 114 to 168.
    Field(foot, 168, 1, 27, QStringLiteral("SaldoTotal"), mask, true);
    foot->setBeforePrint(prvStatementPrintsTotal);
}

void TrptEstCtaProvCxP::buildText()
{
    report::TextReport& t = Rpt_Texto();
    t.setDataSource(m_textRows.get());
    const QString mask = gParams.ValueFormat;
    const QString date = DateMask();
    TextPageHeader(t, kPrvStatementTextColumns, QStringLiteral("ESTADO CUENTA PROVEEDOR"), gParams.CompanyName,
                   lblFechaCorte->caption());
    report::ReportBand* columns = t.addBand(report::BandKind::ColumnHeader, 2);
    // Character columns with one blank between them. The last one ends at 112 + 20 = 132, exactly
    // the page width in kPrvStatementTextColumns, so no column can grow unless another shrinks or
    // the page widens.
    const struct
    {
        int column, width;
        const char* caption;
        bool right;
    } headings[] = {{0, 2, "FT", false},        {3, 6, "DCMNTO", false},          {10, 10, "FECHA", false},
                    {21, 2, "ID", false},       {24, 6, "DCTO", false},           {31, 10, "VCMTO", false},
                    {42, 6, "REFERE", false},   {49, 20, "SALDO ANTERIOR", true}, {70, 20, "DEBITOS", true},
                    {91, 20, "CREDITOS", true}, {112, 20, "SALDO ACTUAL", true}};
    for (const auto& h : headings)
        TextLabel(columns, 0, h.column, h.width, QLatin1String(h.caption))
            ->setAlignment(h.right ? Qt::AlignRight : Qt::AlignLeft);

    // Created before the group because addGroup takes the band it groups.
    report::ReportBand* detail = t.addBand(report::BandKind::Detail, 1);
    report::ReportGroup* supplier = t.addGroup(detail, QStringLiteral("CDGOPRV"));
    // Four rows, of which the last stays empty and separates the supplier's data from its
    // documents.
    report::ReportBand* head = t.addGroupHeader(supplier, 4);
    TextLabel(head, 0, 0, 10, QStringLiteral("PROVEEDOR"));
    TextField(head, 0, 11, 10, QStringLiteral("CDGOPRV"));
    TextField(head, 0, 22, 35, QStringLiteral("NOMBPRV"));
    TextLabel(head, 0, 60, 6, QStringLiteral("CLASE"));
    // The twin prints the field Clase here, while the paper header prints TIPOMPR under the same
    // caption.
    TextField(head, 0, 67, 12, QStringLiteral("Clase"));
    TextLabel(head, 1, 0, 10, QStringLiteral("DIRECCION"));
    TextField(head, 1, 11, 35, QStringLiteral("DIR1MPR"));
    TextField(head, 1, 47, 35, QStringLiteral("DIR2MPR"));
    TextField(head, 1, 83, 35, QStringLiteral("DIR3MPR"));
    TextLabel(head, 2, 0, 10, QStringLiteral("TELEFONOS"));
    TextField(head, 2, 11, 33, QStringLiteral("Telefonos"));
    TextField(head, 2, 47, 2, QStringLiteral("TIIDMPR"));
    TextField(head, 2, 50, 20, QStringLiteral("NUIDMPR"));

    TextField(detail, 0, 0, 2, QStringLiteral("ORFTMFP"));
    TextField(detail, 0, 3, 6, QStringLiteral("ORDCMFP"));
    TextField(detail, 0, 10, 10, QStringLiteral("ORFCMFP"), date);
    TextField(detail, 0, 21, 2, QStringLiteral("TIDOMFP"));
    TextField(detail, 0, 24, 6, QStringLiteral("NUDOMFP"));
    TextField(detail, 0, 31, 10, QStringLiteral("VCTOMFP"), date);
    TextField(detail, 0, 42, 6, QStringLiteral("REFEMFP"));
    TextField(detail, 0, 49, 20, QStringLiteral("SaldoAnterior"), mask);
    TextField(detail, 0, 70, 20, QStringLiteral("Debito"), mask);
    TextField(detail, 0, 91, 20, QStringLiteral("Credito"), mask);
    TextField(detail, 0, 112, 20, QStringLiteral("SaldoActual"), mask);

    report::ReportBand* foot = t.addGroupFooter(supplier, 2);
    TextLabel(foot, 0, 91, 20, QStringLiteral("SALDO TOTAL"));
    TextField(foot, 0, 112, 20, QStringLiteral("SaldoTotal"), mask);
    // No condition on Linea is needed for the twin's detail band, as its source receives document
    // rows only; just the total can be left out.
    foot->setBeforePrint(prvStatementPrintsTotal);
}

// Both sources are cleared before filling, so loading again replaces the rows. They are refilled
// in place because the two reports hold raw pointers to them.
void TrptEstCtaProvCxP::Load(data::Connection& connection)
{
    m_statements = SupplierStatements(connection, m_suppliers, m_analysisDate, m_month);
    m_rows->clear();
    m_textRows->clear();
    for (const SupplierStatement& s : m_statements) {
        const QVariantList supplier = SupplierValues(s.supplier);
        // One paper row per listed document, each carrying the total of the listed ones, not the
        // supplier's full total.
        for (const StatementDocument& d : s.listed)
            m_rows->addRow(supplier + prvStatementDocumentValues(d) + QVariantList{s.listedTotal});
        // Without a row the supplier would have no group and its heading would be lost. This
        // placeholder keeps the group alive, while Linea = false stops the detail band from
        // printing an empty line.
        if (s.listed.isEmpty()) {
            QVariantList none = supplier + QVariantList{false};
            // Eleven empty values plus the false above make the same twelve that a document gives,
            // so SaldoTotal still falls in its own field.
            for (int i = 0; i < 11; ++i)
                none << QVariant();
            m_rows->addRow(none + QVariantList{s.listedTotal});
        }
        // The twin gets all documents with the full total. A supplier with no documents adds
        // nothing here, so it does not appear on the twin.
        for (const StatementDocument& d : s.documents)
            m_textRows->addRow(supplier + prvStatementDocumentValues(d) + QVariantList{s.total});
    }
}

TfrmPreview* TrptEstCtaProvCxP::Preview(std::unique_ptr<TrptEstCtaProvCxP> report)
{
    // The title and error text go to RunPreviewCommand, which is given the work as a closure. The
    // closure captures report by reference, so it must run before this function returns.
    return RunPreviewCommand(kPrvStatementTitle, QStringLiteral("Error al imprimir el estado de cuenta\n"),
                             [&]() -> TfrmPreview* {
                                 report->Load(*dmGlobal->AdsLocal());
                                 // An empty preview would look like a failed print.
                                 if (report->m_rows->rowCount() == 0 && report->m_textRows->rowCount() == 0) {
                                     Dialogs::info(QStringLiteral("No hay información para imprimir"));
                                     return nullptr;
                                 }
                                 // Ownership leaves only at this last step; report must not be
                                 // used after the move.
                                 return PreviewAndKeep(std::move(report));
                             });
}

} // namespace zav
