#pragma once
// What the payables report forms share on paper and on their text twins:
// the supplier fields every printed row carries, the supplier's heading
// block, and small builders of labels and fields in the session's formats.
// The forms print rows computed by the payables rules (PayablesReports.h),
// one row per document, line or item, grouped by supplier.
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <Qt>

namespace zav::report {
class ReportBand;
class ReportDataText;
class ReportLabel;
class TextReport;
} // namespace zav::report

namespace zav {

struct SupplierHeading;

namespace PayablesPrint {

// The supplier's fields every row carries, in this order, and their values.
QStringList SupplierFields();
QVariantList SupplierValues(const SupplierHeading& supplier);

// Paper: a label or a field at (x, y) in millimetres, 4 mm high, 8 points.
report::ReportLabel* Label(report::ReportBand* band, double x, double y, double width, const QString& caption,
                           bool bold = false, Qt::Alignment alignment = Qt::AlignLeft);
// mask: the display format of an amount or date (right-aligned when an
// amount's mask is given).
report::ReportDataText* Field(report::ReportBand* band, double x, double y, double width, const QString& field,
                              const QString& mask = {}, bool bold = false);

// Text twin: the same at (line, column), width characters.
report::ReportLabel* TextLabel(report::ReportBand* band, int line, int column, int width, const QString& caption);
report::ReportDataText* TextField(report::ReportBand* band, int line, int column, int width, const QString& field,
                                  const QString& mask = {});

// "Proveedor" code and name, "Direcc :" the three address lines,
// "Teléfono" and the identification, from y on; the height used.
double SupplierBlock(report::ReportBand* band, double y);

// The text twin's page header, on every page: "Impreso  " and the date,
// "Pag  " and the page at the right end, the company, the cut-off and the
// title; set up columns wide (condensed past 80). The cut-off's label.
report::ReportLabel* TextPageHeader(report::TextReport& text, int columns, const QString& title, const QString& company,
                                    const QString& cutOff);

// The date mask of the session: day, month and a four-digit year.
QString DateMask();

} // namespace PayablesPrint
} // namespace zav
