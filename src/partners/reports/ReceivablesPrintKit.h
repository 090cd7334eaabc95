#pragma once
// What the receivables report forms share on paper and on their text twins:
// the customer's heading block, the money texts in the session's value
// format (zero prints blank), and the text twin's page header. The forms
// print rows computed by the receivables rules, one row per document or
// movement carrying its customer's fields, grouped by customer.
#include "platform/report/ReportContext.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zav::report {
class ReportBand;
class TextReport;
} // namespace zav::report

namespace zav {

struct ReportCustomer;

// The customer's fields every row carries, in this order.
QStringList CustomerRowFields();
QVariantList CustomerRowValues(const ReportCustomer& customer);

// An amount in the session's value format; zero is blank.
QString MoneyText(double value);
// A date in the short date format; blank when there is none.
QString ShortDate(const QVariant& date);

// What a report prints for a field of the row: its value, its amount as
// MoneyText, its date as ShortDate.
report::ReportValueFn FieldValue(const QString& field);
report::ReportValueFn MoneyValue(const QString& field);
report::ReportValueFn DateValue(const QString& field);

// The customer's block on paper ("Cliente :", "Direcc :", "Teléfono"), 15 mm
// high, from the row fields.
void LayCustomerBlock(report::ReportBand* band, double widthMm);
// The same on the text twin, three lines; the captions in capitals when
// upperCase.
void LayTextCustomerBlock(report::ReportBand* band, bool upperCase);

// The text twin's page: condensed, 132 columns; a page header with the print
// date, company, title, cut-off line and page number.
void SetUpTextPage(report::TextReport& text, const QString& title, const QString& cutOffLine);

} // namespace zav
