/*
 * Prints the TBLIMPTO rows of one kind, each row as a block of caption and value lines, on paper
 * and on a character twin. The constructor sets the table, its order and its filter, then lays out
 * both versions from one array of captions and value functions. Those functions run later, while a
 * block prints, and read the current row from the report context. The account's name comes from a
 * second table, TBLKONCB, which has to be open by then. Preview builds the report, opens both
 * tables through OpenDatasets and hands it over to PreviewCommand.
 */
#include "partners/treasury/TRptConcAdi.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

namespace {

// Both tables take their connection from here, so concepts and account names are read from the
// same place. It is null when there is no dmGlobal.
data::Connection* conceptsFolder()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

// A percentage as typed, without the zeros a fixed number of decimals would
// add or the digits it would cut (a rate of 0,414 stays 0,414).
QString conceptPercentText(const QVariant& value)
{
    // The 'f' format keeps small rates out of exponent notation, and the shortest form drops
    // padding: 16.0 prints as 16, not 16,00. A null value converts to 0 and prints as 0.
    return QLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

// Paper: the captions in one column, the values in the next, a line each.
constexpr double kConceptLineMm = 5;
// Captions are right-aligned between 5 and 90 mm, which leaves 2 mm before the values at 92.
constexpr double kConceptCaptionXMm = 5;
constexpr double kConceptCaptionWidthMm = 85;
constexpr double kConceptValueXMm = 92;
constexpr double kConceptValueWidthMm = 100;
// Text twin: the same, in characters.
constexpr int kConceptTextValueColumn = 48;
constexpr int kConceptTextValueWidth = 60;

} // namespace

TRptConcAdi::TRptConcAdi(const QString& kind, const QString& title)
    : MasterListing(conceptsFolder(), QStringLiteral("TBLIMPTO"), title),
      m_accounts(std::make_unique<data::Table>(conceptsFolder()))
{
    setObjectName(QStringLiteral("rptConcAdi"));
    setOrder(QStringLiteral("CDGOIMP"));
    // The kind travels as a parameter, so it needs no quoting inside the filter text.
    table().setFilter(QStringLiteral("TIPOIMP = :kind"), {{QStringLiteral("kind"), kind}});
    table().setFiltered(true);
    m_accounts->setTableName(QStringLiteral("TBLKONCB"));
    m_accounts->setIndexName(QStringLiteral("CDGOCTA"));

    // The preview's text print runs the twin below.
    Reporte().setTag(1);

    using Value = std::function<QVariant(const report::ReportContext&)>;
    // Makes a value function that prints a field as it stands. The name is converted once and kept
    // in the closure, which runs again for each row.
    auto field = [](const char* name) -> Value {
        return [name = QString::fromLatin1(name)](const report::ReportContext& c) { return c.value(name); };
    };
    // One entry per printed line, in printing order. Heights and positions derive from the number
    // of entries, so a new entry reaches paper and twin together; its caption may have at most 47
    // characters to fit before the twin's value column.
    const std::pair<const char*, Value> lines[] = {
        {"Código :", field("CDGOIMP")},
        {"Descripción :", field("DESCIMP")},
        {"Cuenta :",
         [this](const report::ReportContext& c) {
             const QVariant code = c.value(QStringLiteral("CDGOCTA"));
             return QVariant(code.toString().trimmed() + QLatin1Char(' ') + accountName(code));
         }},
        {"Porcentaje :",
         [](const report::ReportContext& c) {
             return QVariant(conceptPercentText(c.value(QStringLiteral("PORCIMP"))));
         }},
        {"Naturaleza del concepto :",
         [](const report::ReportContext& c) {
             return QVariant(SideText(c.value(QStringLiteral("DBCRIMP")).toString()));
         }},
        {"Calcular Tomando como base :",
         [](const report::ReportContext& c) { return QVariant(BaseText(c.value(QStringLiteral("FIVAIMP")))); }},
        {"Se puede aplicar por cada item del documento :",
         [](const report::ReportContext& c) {
             return QVariant(c.value(QStringLiteral("ITEMIMP")).toBool() ? QStringLiteral("Si") : QStringLiteral("No"));
         }},
    };

    // One block per concept, a blank line between blocks.
    const int count = int(std::size(lines));
    // The seven lines and the blank one make 8 rows: 40 mm on paper and 8 text lines on the twin.
    DetailBand1->setHeight((count + 1) * kConceptLineMm);
    report::ReportBand* text = textDetail();
    text->setHeight(count + 1);
    for (int i = 0; i < count; ++i) {
        const QString caption = QString::fromUtf8(lines[i].first);
        DetailBand1
            ->addLabel(QRectF(kConceptCaptionXMm, i * kConceptLineMm, kConceptCaptionWidthMm, kConceptLineMm), caption)
            ->setAlignment(Qt::AlignRight);
        DetailBand1->addExpression(QRectF(kConceptValueXMm, i * kConceptLineMm, kConceptValueWidthMm, kConceptLineMm),
                                   lines[i].second);
        // Right-aligns the caption by its length, leaving one blank before the values: "Código :"
        // has 8 characters, so it starts at 48 - 1 - 8 = 39 and ends at 46. The length is that of
        // the decoded text, because an accented letter takes two bytes in UTF-8.
        text->addLabel(
            report::TextReport::cell(i, kConceptTextValueColumn - 1 - int(caption.size()), int(caption.size())),
            caption);
        text->addExpression(report::TextReport::cell(i, kConceptTextValueColumn, kConceptTextValueWidth),
                            lines[i].second);
    }
}

TRptConcAdi::~TRptConcAdi() = default;

// Only "D", in upper case and with blanks around it ignored, is a debit; an empty side prints as
// credit too.
QString TRptConcAdi::SideText(const QString& side)
{
    return side.trimmed() == QLatin1String("D") ? QStringLiteral("Débito") : QStringLiteral("Crédito");
}

QString TRptConcAdi::BaseText(const QVariant& onVat)
{
    // The total of the document (null) and the value before VAT (false)
    // both print as the document's value.
    return !onVat.isNull() && onVat.toBool() ? QStringLiteral("El valor del IVA")
                                             : QStringLiteral("El valor del Documento");
}

// Gives an empty name for a blank code or while the accounts are closed, so the line then shows
// the code alone.
QString TRptConcAdi::accountName(const QVariant& code) const
{
    if (!m_accounts->active() || code.toString().trimmed().isEmpty())
        return {};
    return m_accounts->lookup(QStringLiteral("CDGOCTA"), code, QStringLiteral("NOMBCTA")).toString().trimmed();
}

void TRptConcAdi::OpenDatasets()
{
    // A table that is already open is left as it is, so the call can be repeated.
    if (!m_accounts->active())
        OpenTableOrAbort(*m_accounts);
    if (!table().active())
        OpenTableOrAbort(table());
    table().first();
}

void TRptConcAdi::ReporteBeforePrint(report::ReportContext& context)
{
    // A report run without OpenDatasets still needs the accounts: accountName does not fail on a
    // closed table, it would just leave the names out.
    if (!m_accounts->active())
        OpenTableOrAbort(*m_accounts);
    MasterListing::ReporteBeforePrint(context);
}

TfrmPreview* TRptConcAdi::Preview(const QString& kind, const QString& title)
{
    // The tables are opened inside the function, so a report whose table fails to open never
    // reaches the preview.
    return PreviewCommand(title, QStringLiteral("Error al imprimir los conceptos adicionales"), [&] {
        auto report = std::make_unique<TRptConcAdi>(kind, title);
        report->OpenDatasets();
        return report;
    });
}

} // namespace zav
