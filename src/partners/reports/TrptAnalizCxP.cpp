/*
 * Builds a payables ageing per supplier in two layouts, a graphic page and a text twin, both bound
 * to the same in-memory rows. The constructor creates the empty row set and lays out both; Load
 * then ages the documents into m_ageing and turns them into rows. Supplier subtotals travel on the
 * rows, while the grand totals, shares and supplier count are read from m_ageing by callbacks at
 * print time. Preview ties this together: it loads, stops if there are no rows, and otherwise
 * hands the report over to be shown.
 */
#include "partners/reports/TrptAnalizCxP.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/PayablesPrintKit.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace PayablesPrint;

namespace {

// Also the source of the twin's title, which is this text in capitals, and of the title passed to
// the preview command.
const QString kPrvAgeingTitle = QString::fromUtf8("Análisis de Vencimientos Cuentas por Pagar");
constexpr int kPrvAgeingTextColumns = 160;

// The six amount columns: the document's value and the five ranges.
const char* const kPrvAgeingAmounts[] = {"VALOMFP", "PorVencer", "Vencido_1", "Vencido_2", "Vencido_3", "Vencido_4"};
// Runs parallel to kPrvAgeingAmounts: index 0 is the document value, 1 not yet due, 2 to 5
// overdue. The column positions, captions, m_ageing.totals and m_ageing.percentages are indexed
// the same way, so a reordering has to be made in all of them.
const char* const kPrvAgeingSumFields[] = {"SumValor",     "SumPorVencer", "SumVencido_1",
                                           "SumVencido_2", "SumVencido_3", "SumVencido_4"};

// Gives the row layout: the supplier's fields, five document fields, six amounts and six supplier
// sums, 17 after the supplier's own. Load appends its values by position and not by name, so a
// field added or moved here needs the same change there.
QStringList prvAgeingRowFields()
{
    QStringList fields =
        SupplierFields() + QStringList{QStringLiteral("TIDOMFP"), QStringLiteral("NUDOMFP"), QStringLiteral("VCTOMFP"),
                                       QStringLiteral("REFEMFP"), QStringLiteral("Dias")};
    for (const char* f : kPrvAgeingAmounts)
        fields << QLatin1String(f);
    for (const char* f : kPrvAgeingSumFields)
        fields << QLatin1String(f);
    return fields;
}

} // namespace

// The row set is created in the initialiser list because both build methods hand its pointer to
// their report. It starts with fields but no rows; Load fills that same object, so the binding
// stays valid.
TrptAnalizCxP::TrptAnalizCxP(const PartnerFilter& suppliers, const QDate& analysisDate, const AccountRange& accounts)
    : m_suppliers(suppliers), m_analysisDate(analysisDate), m_accounts(accounts),
      m_rows(std::make_unique<report::MemoryDataSource>(prvAgeingRowFields()))
{
    setObjectName(QStringLiteral("rptAnalizCxP"));
    qrlTitulo->setCaption(kPrvAgeingTitle);
    // Has to be set before buildText, which copies this caption into the twin's page header.
    lblFechaCorte->setCaption(QStringLiteral("Fecha Corte ") + QLocale().toString(analysisDate, QLocale::ShortFormat));
    Reporte().setTag(1);
    buildGraphic();
    buildText();
}

// Defined here, where MemoryDataSource is a complete type, as the unique_ptr needs that to delete
// it.
TrptAnalizCxP::~TrptAnalizCxP() = default;

// Lays out the paper form in millimetres. Fields are bound by name to columns of m_rows, so
// nothing here depends on data being loaded yet.
void TrptAnalizCxP::buildGraphic()
{
    report::Report& r = Reporte();
    r.setDataSource(m_rows.get());
    const QString mask = gParams.ValueFormat;
    // Percentages: the value format without its currency sign.
    const QString percent = mask.mid(1);
    // The column headings are printed in each supplier's header instead, right above that
    // supplier's documents.
    ColumnHeaderBand1->setEnabled(false);
    // The texts end at 42 + 16 = 58 mm, just before the first amount at 60. The last amount ends
    // at 171 + 22 = 193 mm, so a wider column needs the others moved.
    const double amountX[] = {60, 83, 105, 127, 149, 171};
    constexpr double amountW = 22;

    // A new group begins when the supplier code changes, so the rows of one supplier must stay
    // together, as Load writes them.
    report::ReportGroup* supplier = r.addGroup(DetailBand1, QStringLiteral("CDGOPRV"));
    report::ReportBand* head = r.addGroupHeader(supplier, 19);
    head->setName(QStringLiteral("GroupHeaderProveedor"));
    SupplierBlock(head, 1);
    // The range captions are fixed text, while AgePayables decides the range of each document. If
    // the limits change there, these captions and the twin's in buildText must follow.
    const char* const captions[] = {"Valor Total",     "Por Vencer",       "1      A     30",
                                    "31    A      60", "61     A      90", "Más  de  90"};
    Label(head, 0, 14, 8, QStringLiteral("Td"), true);
    Label(head, 8, 14, 14, QStringLiteral("Documento"), true);
    Label(head, 22, 14, 20, QStringLiteral("Fecha"), true);
    Label(head, 42, 14, 16, QStringLiteral("Refer"), true);
    for (int i = 0; i < 6; ++i)
        Label(head, amountX[i], 14, amountW, QString::fromUtf8(captions[i]), true, Qt::AlignRight);

    DetailBand1->setHeight(4.5);
    Field(DetailBand1, 0, 0, 8, QStringLiteral("TIDOMFP"));
    Field(DetailBand1, 8, 0, 14, QStringLiteral("NUDOMFP"));
    // The date under "Fecha" is the document's due date, the one that Load takes from d.due.
    Field(DetailBand1, 22, 0, 20, QStringLiteral("VCTOMFP"), DateMask());
    Field(DetailBand1, 42, 0, 16, QStringLiteral("REFEMFP"));
    for (int i = 0; i < 6; ++i)
        Field(DetailBand1, amountX[i], 0, amountW, QLatin1String(kPrvAgeingAmounts[i]), mask);

    report::ReportBand* foot = r.addGroupFooter(supplier, 11);
    foot->setName(QStringLiteral("GroupFooterProveedor"));
    Label(foot, 0, 1, 20, QStringLiteral("Ultimo Pago"));
    Field(foot, 20, 1, 25, QStringLiteral("UPGOMPR"), DateMask());
    Label(foot, 0, 6, 40, QStringLiteral("TOTAL PROVEEDOR"), true);
    // The subtotals are not added up by the report: Load puts the supplier's finished sums on
    // every one of its rows, so whichever row of the group the footer reads gives the same
    // figures.
    for (int i = 0; i < 6; ++i)
        Field(foot, amountX[i], 6, amountW, QLatin1String(kPrvAgeingSumFields[i]), mask, true);

    report::ReportBand* summary = r.addBand(report::BandKind::Summary, 18);
    summary->setName(QStringLiteral("SummaryBand1"));
    Label(summary, 0, 1, 40, QStringLiteral("TOTAL GENERAL"), true);
    Label(summary, 0, 6, 40, QStringLiteral("% CUENTAS ATRASADAS"), true);
    Label(summary, 0, 11, 40, QStringLiteral("TOTAL PROVEEDORES"), true);
    // These bands are built before Load has run, so the figures cannot be fixed now. Each callback
    // keeps this and its own copy of i, and looks the value up in m_ageing when the summary is
    // printed; the report object must therefore outlive the printing.
    for (int i = 0; i < 6; ++i) {
        report::ReportExpression* total =
            summary->addExpression(QRectF(amountX[i], 1, amountW, 4),
                                   [this, i](const report::ReportContext&) { return QVariant(m_ageing.totals[i]); });
        total->setDisplayFormat(mask);
        total->setAlignment(Qt::AlignRight);
        report::ReportExpression* share =
            summary->addExpression(QRectF(amountX[i], 6, amountW, 4), [this, i](const report::ReportContext&) {
                return QVariant(m_ageing.percentages[i]);
            });
        share->setDisplayFormat(percent);
        share->setAlignment(Qt::AlignRight);
    }
    summary
        ->addExpression(QRectF(amountX[0], 11, amountW, 4),
                        [this](const report::ReportContext&) { return QVariant(m_ageing.supplierCount()); })
        ->setAlignment(Qt::AlignRight);
}

// Repeats the graphic layout on a character grid, reading the same rows. Any column or field
// changed in buildGraphic usually needs its counterpart here.
void TrptAnalizCxP::buildText()
{
    report::TextReport& t = Rpt_Texto();
    t.setDataSource(m_rows.get());
    const QString mask = gParams.ValueFormat;
    TextPageHeader(t, kPrvAgeingTextColumns, kPrvAgeingTitle.toUpper(), gParams.CompanyName, lblFechaCorte->caption());
    // Amounts start every 18 characters and are 16 wide, leaving gaps of two. The last one ends at
    // 144 + 16 = 160, exactly kPrvAgeingTextColumns, so there is no room for another column.
    const int amountColumn[] = {54, 72, 90, 108, 126, 144};
    constexpr int amountWidth = 16;

    // Created before the group because addGroup takes the detail band it belongs to.
    report::ReportBand* detail = t.addBand(report::BandKind::Detail, 1);
    report::ReportGroup* supplier = t.addGroup(detail, QStringLiteral("CDGOPRV"));
    // Of the six lines, 0 to 2 carry the supplier and 4 the headings; 3 and 5 stay blank as
    // spacing.
    report::ReportBand* head = t.addGroupHeader(supplier, 6);
    TextLabel(head, 0, 0, 10, QStringLiteral("Proveedor"));
    TextField(head, 0, 11, 10, QStringLiteral("CDGOPRV"));
    TextField(head, 0, 22, 35, QStringLiteral("NOMBPRV"));
    TextLabel(head, 1, 0, 10, QStringLiteral("Direcc:"));
    TextField(head, 1, 11, 35, QStringLiteral("DIR1MPR"));
    TextField(head, 1, 47, 35, QStringLiteral("DIR2MPR"));
    TextField(head, 1, 83, 35, QStringLiteral("DIR3MPR"));
    TextLabel(head, 2, 0, 10, QString::fromUtf8("Teléfono"));
    TextField(head, 2, 11, 33, QStringLiteral("Telefonos"));
    TextField(head, 2, 47, 2, QStringLiteral("TIIDMPR"));
    TextField(head, 2, 50, 20, QStringLiteral("NUIDMPR"));
    const char* const captions[] = {"Valor Total", "Por Vencer", "1  A  30", "31  A  60", "61  A  90", "Más de 90"};
    TextLabel(head, 4, 0, 2, QStringLiteral("Td"));
    TextLabel(head, 4, 3, 10, QStringLiteral("Documento"));
    TextLabel(head, 4, 14, 10, QStringLiteral("Fecha"));
    TextLabel(head, 4, 25, 6, QStringLiteral("Refer"));
    for (int i = 0; i < 6; ++i)
        TextLabel(head, 4, amountColumn[i], amountWidth, QString::fromUtf8(captions[i]))->setAlignment(Qt::AlignRight);

    TextField(detail, 0, 0, 2, QStringLiteral("TIDOMFP"));
    TextField(detail, 0, 3, 10, QStringLiteral("NUDOMFP"));
    TextField(detail, 0, 14, 10, QStringLiteral("VCTOMFP"), DateMask());
    TextField(detail, 0, 25, 6, QStringLiteral("REFEMFP"));
    for (int i = 0; i < 6; ++i)
        TextField(detail, 0, amountColumn[i], amountWidth, QLatin1String(kPrvAgeingAmounts[i]), mask);

    report::ReportBand* foot = t.addGroupFooter(supplier, 3);
    TextLabel(foot, 0, 0, 12, QStringLiteral("Ultimo Pago"));
    TextField(foot, 0, 13, 10, QStringLiteral("UPGOMPR"), DateMask());
    TextLabel(foot, 1, 0, 20, QStringLiteral("TOTAL VENDEDOR"));
    for (int i = 0; i < 6; ++i)
        TextField(foot, 1, amountColumn[i], amountWidth, QLatin1String(kPrvAgeingSumFields[i]), mask);

    report::ReportBand* summary = t.addBand(report::BandKind::Summary, 4);
    TextLabel(summary, 0, 0, 20, QStringLiteral("TOTAL GENERAL"));
    TextLabel(summary, 1, 0, 20, QStringLiteral("% CUENTAS ATRASADAS"));
    TextLabel(summary, 2, 0, 20, QStringLiteral("TOTAL PROVEEDORES"));
    for (int i = 0; i < 6; ++i) {
        report::ReportExpression* total =
            summary->addExpression(report::TextReport::cell(0, amountColumn[i], amountWidth),
                                   [this, i](const report::ReportContext&) { return QVariant(m_ageing.totals[i]); });
        total->setDisplayFormat(mask);
        total->setAlignment(Qt::AlignRight);
        // The twin writes "100" and the shares of a negative grand total,
        // "0" everywhere otherwise.
        summary
            ->addExpression(report::TextReport::cell(1, amountColumn[i], amountWidth),
                            [this, i, mask](const report::ReportContext&) {
                                // The results are ready-made texts, so this expression gets no
                                // display format, unlike the totals above it. Entry 0 is tested
                                // first because it decides the whole line: when it is zero all six
                                // columns show "0", whatever their own share.
                                if (m_ageing.percentages[0] == 0)
                                    return QVariant(QStringLiteral("0"));
                                if (i == 0)
                                    return QVariant(QStringLiteral("100"));
                                return QVariant(report::DisplayFormat::formatFloat(m_ageing.percentages[i], mask));
                            })
            ->setAlignment(Qt::AlignRight);
    }
    summary
        ->addExpression(report::TextReport::cell(2, amountColumn[0], amountWidth),
                        [this](const report::ReportContext&) { return QVariant(m_ageing.supplierCount()); })
        ->setAlignment(Qt::AlignRight);
}

// Replaces the previous ageing and clears the rows first, so loading again does not print
// documents twice. A supplier without documents adds no row and so gets no group.
void TrptAnalizCxP::Load(data::Connection& connection)
{
    m_ageing = AgePayables(connection, m_suppliers, m_analysisDate, m_accounts);
    m_rows->clear();
    for (const SupplierAgeing& s : m_ageing.suppliers) {
        // Built once per supplier and put in front of each of its documents. Its values must match
        // SupplierFields in number and order, or every later field of the row shifts.
        const QVariantList supplier = SupplierValues(s.supplier);
        for (const AgedDocument& d : s.documents) {
            // An invalid due date is stored as a null value instead of an invalid date. The
            // balance comes last here because it fills VALOMFP, the first of the six amount
            // fields.
            QVariantList row =
                supplier + QVariantList{d.type,      d.number, d.due.isValid() ? QVariant(d.due) : QVariant(),
                                        d.reference, d.days,   d.balance};
            // The whole balance goes into the one range the document falls in, and the others get
            // zero. A balance of 500 with column 2 gives 0, 0, 500, 0, 0, which lands in
            // Vencido_2, the 31 to 60 caption.
            for (int c = 0; c < kPayablesAgeingColumns; ++c)
                row << (c == d.column ? d.balance : 0.0);
            // Must supply six values, in the order of kPrvAgeingSumFields, to complete the row.
            for (double sum : s.sums)
                row << sum;
            m_rows->addRow(row);
        }
    }
}

// Takes ownership of the report. The result is nullptr when there is nothing to print, and the
// report is then destroyed on return.
TfrmPreview* TrptAnalizCxP::Preview(std::unique_ptr<TrptAnalizCxP> report)
{
    return RunPreviewCommand(kPrvAgeingTitle, QStringLiteral("Error al imprimir el análisis de vencimientos\n"),
                             [&]() -> TfrmPreview* {
                                 // Loading comes first, as the row count tested next is zero until
                                 // then.
                                 report->Load(*dmGlobal->AdsLocal());
                                 // An empty preview would look like a failed print.
                                 if (report->m_rows->rowCount() == 0) {
                                     Dialogs::info(QStringLiteral("No hay información para imprimir"));
                                     return nullptr;
                                 }
                                 // Ownership moves on with the report, because the preview still
                                 // needs its rows and the callbacks that point into it; report
                                 // must not be used after this.
                                 return PreviewAndKeep(std::move(report));
                             });
}

} // namespace zav
