/*
 * Gives the payables reports one common look on paper and in text. SupplierFields and
 * SupplierValues describe the same columns by position, and SupplierBlock prints most of them by
 * name. Label and Field place items in millimetres, TextLabel and TextField in character cells,
 * and both field builders align by mask. DateMask supplies the session's date pattern and is also
 * what tells a date from an amount.
 */
#include "partners/reports/PayablesPrintKit.h"

#include "partners/rules/PayablesReports.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextPageSetup.h"
#include "platform/report/TextReport.h"

namespace zav::PayablesPrint {

namespace {

// Both the height of an item and the step between rows, so changing it moves the rows of
// SupplierBlock together.
constexpr double kLineMm = 4;

report::ReportFont font(bool bold)
{
    return report::ReportFont{QStringLiteral("Arial"), 8, bold};
}

} // namespace

// The order must match SupplierValues entry for entry: eleven names here, eleven values there. A
// name added or moved in one list alone would put later values under the wrong columns.
QStringList SupplierFields()
{
    return {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"), QStringLiteral("DIR1MPR"),
            QStringLiteral("DIR2MPR"), QStringLiteral("DIR3MPR"), QStringLiteral("Telefonos"),
            QStringLiteral("TIIDMPR"), QStringLiteral("NUIDMPR"), QStringLiteral("TIPOMPR"),
            QStringLiteral("Clase"),   QStringLiteral("UPGOMPR")};
}

// An invalid last payment date becomes an empty QVariant, so a supplier never paid has no value in
// UPGOMPR.
QVariantList SupplierValues(const SupplierHeading& s)
{
    return {s.code,
            s.name,
            s.address[0],
            s.address[1],
            s.address[2],
            s.phones,
            s.idType,
            s.idNumber,
            s.kind,
            SupplierOriginCaption(s.origin),
            s.lastPayment.isValid() ? QVariant(s.lastPayment) : QVariant()};
}

report::ReportLabel* Label(report::ReportBand* band, double x, double y, double width, const QString& caption,
                           bool bold, Qt::Alignment alignment)
{
    report::ReportLabel* label = band->addLabel(QRectF(x, y, width, kLineMm), caption);
    label->setFont(font(bold));
    label->setAlignment(alignment);
    return label;
}

// An empty mask leaves format and alignment alone. A mask equal to DateMask() is taken for a date
// and keeps its alignment; another mask is taken for an amount and goes to the right. Callers
// should therefore pass DateMask() itself for dates, as a different date pattern would be aligned
// like an amount.
report::ReportDataText* Field(report::ReportBand* band, double x, double y, double width, const QString& field,
                              const QString& mask, bool bold)
{
    report::ReportDataText* text = band->addDataText(QRectF(x, y, width, kLineMm), field);
    text->setFont(font(bold));
    if (!mask.isEmpty()) {
        text->setDisplayFormat(mask);
        if (mask != DateMask())
            text->setAlignment(Qt::AlignRight);
    }
    return text;
}

report::ReportLabel* TextLabel(report::ReportBand* band, int line, int column, int width, const QString& caption)
{
    return band->addLabel(report::TextReport::cell(line, column, width), caption);
}

// Follows the same mask rule as Field, so a column lines up alike on paper and in text; change the
// two together.
report::ReportDataText* TextField(report::ReportBand* band, int line, int column, int width, const QString& field,
                                  const QString& mask)
{
    report::ReportDataText* text = band->addDataText(report::TextReport::cell(line, column, width), field);
    if (!mask.isEmpty()) {
        text->setDisplayFormat(mask);
        if (mask != DateMask())
            text->setAlignment(Qt::AlignRight);
    }
    return text;
}

// Prints three rows and returns their height, so the caller can go on below: with y = 10 the rows
// stand at 10, 14 and 18, and the next free position is 10 + 12 = 22. The rows printed by the band
// must carry the names listed in SupplierFields.
double SupplierBlock(report::ReportBand* band, double y)
{
    Label(band, 0, y, 20, QStringLiteral("Proveedor"), true);
    Field(band, 20, y, 25, QStringLiteral("CDGOPRV"), {}, true);
    // Neighbouring fields leave a gap of one millimetre: the code ends at 20 + 25 = 45 and the
    // name starts at 46.
    Field(band, 46, y, 80, QStringLiteral("NOMBPRV"), {}, true);
    Label(band, 0, y + kLineMm, 20, QStringLiteral("Direcc :"));
    Field(band, 20, y + kLineMm, 60, QStringLiteral("DIR1MPR"));
    Field(band, 81, y + kLineMm, 55, QStringLiteral("DIR2MPR"));
    Field(band, 137, y + kLineMm, 55, QStringLiteral("DIR3MPR"));
    Label(band, 0, y + 2 * kLineMm, 20, QString::fromUtf8("Teléfono"));
    Field(band, 20, y + 2 * kLineMm, 60, QStringLiteral("Telefonos"));
    Field(band, 81, y + 2 * kLineMm, 8, QStringLiteral("TIIDMPR"));
    Field(band, 90, y + 2 * kLineMm, 40, QStringLiteral("NUIDMPR"));
    return 3 * kLineMm;
}

report::ReportLabel* TextPageHeader(report::TextReport& text, int columns, const QString& title, const QString& company,
                                    const QString& cutOff)
{
    // This is a copy, so the changes take effect only through setPageSetup below. A width of 80
    // stays in normal type and 81 is condensed.
    report::TextPageSetup setup = text.pageSetup();
    setup.columns = columns;
    setup.condensed = columns > 80;
    text.setPageSetup(setup);
    text.setFirstPageHeader(true);
    report::ReportBand* header = text.addBand(report::BandKind::PageHeader, 5);
    header->addSystemData(report::TextReport::cell(0, 0, 30), report::SystemDataKind::Date,
                          QStringLiteral("Impreso  "));
    // The page number takes the last twelve columns: with 132 columns it starts at 120.
    header->addSystemData(report::TextReport::cell(0, columns - 12, 12), report::SystemDataKind::PageNumber,
                          QStringLiteral("Pag  "));
    TextLabel(header, 1, 0, columns, company);
    report::ReportLabel* cut = TextLabel(header, 2, 0, columns, cutOff);
    TextLabel(header, 3, 0, columns, title);
    // The cut-off label is returned so that the caller can still change its caption.
    return cut;
}

QString DateMask()
{
    QString pattern = os::SystemLocale::shortDatePattern();
    if (pattern.isEmpty())
        pattern = QStringLiteral("dd/MM/yyyy");
    // A two-digit year is widened: "dd/MM/yy" becomes "dd/MM/yyyy". The test is needed because
    // replace() changes each "yy" it finds and would turn an existing "yyyy" into eight letters.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

} // namespace zav::PayablesPrint
