/*
 * Gives the receivables reports their shared row fields, print functions and heading layouts.
 * CustomerRowFields and CustomerRowValues describe one customer as parallel lists; the layout
 * functions place closures that look those same field names up in the ReportContext they are
 * called with, so the names must agree across all of them. MoneyText and ShortDate do the
 * formatting behind MoneyValue and DateValue, and return an empty string when there is nothing to
 * print. The amount format and the company name come from the session-wide gParams.
 */
#include "partners/reports/ReceivablesPrintKit.h"

#include "frame/core/Parametros.h"
#include "partners/rules/ReceivablesReports.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace zav {

using namespace report;

// The twelve names pair by position with the values of CustomerRowValues. Add or move a field in
// both lists together, or values land under the wrong names.
QStringList CustomerRowFields()
{
    return {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), QStringLiteral("DIR1MCL"),
            QStringLiteral("DIR2MCL"), QStringLiteral("DIR3MCL"), QStringLiteral("Telefonos"),
            QStringLiteral("TIIDMCL"), QStringLiteral("NUIDMCL"), QStringLiteral("UPGOMCL"),
            QStringLiteral("ZONAMCL"), QStringLiteral("VENDMCL"), QStringLiteral("NOMBRPV")};
}

QVariantList CustomerRowValues(const ReportCustomer& c)
{
    return {c.code,   c.name,     c.address1,    c.address2, c.address3, c.telephones,
            c.idType, c.idNumber, c.lastPayment, c.zone,     c.salesman, c.salesmanName};
}

QString MoneyText(double value)
{
    // Rounds to cents before testing: 0.004 becomes 0.4, rounds to 0 and prints blank, while 0.006
    // becomes 0.6, rounds to 1 and prints. A tiny negative such as -0.004 is blank too.
    if (std::round(value * 100) == 0)
        return {};
    return gParams.ValueFormat.isEmpty() ? QLocale().toString(value, 'f', 2)
                                         : DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

QString ShortDate(const QVariant& date)
{
    // A null or unconvertible variant gives an invalid QDate, which ends as an empty string.
    const QDate d = date.toDate();
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString();
}

ReportValueFn FieldValue(const QString& field)
{
    // The name is captured by value because the function may run long after the caller's string is
    // gone.
    return [field](const ReportContext& c) { return c.value(field); };
}

ReportValueFn MoneyValue(const QString& field)
{
    // A null or non-numeric value converts to 0 and so prints blank. The result is text, no longer
    // a number.
    return [field](const ReportContext& c) { return QVariant(MoneyText(c.value(field).toDouble())); };
}

ReportValueFn DateValue(const QString& field)
{
    return [field](const ReportContext& c) { return QVariant(ShortDate(c.value(field))); };
}

namespace {

ReportValueFn joinedFields(std::initializer_list<const char*> names)
{
    // Copies the names: the initializer list's array ends with the caller's statement, before the
    // returned function is used.
    QStringList list;
    for (const char* n : names)
        list << QLatin1String(n);
    return [list](const ReportContext& c) {
        QStringList parts;
        for (const QString& n : list) {
            const QString v = c.value(n).toString().trimmed();
            if (!v.isEmpty())
                parts << v;
        }
        // Blank parts were skipped, so "CL 10", "" and "CALI" give "CL 10 CALI" without a double
        // space.
        return QVariant(parts.join(QLatin1Char(' ')));
    };
}

} // namespace

void LayCustomerBlock(ReportBand* band, double widthMm)
{
    // widthMm stretches just the name and the address: 190 gives them 140 and 170. The bottom row
    // is fixed and ends at 120 (80 + 40), so the band needs at least that width.
    const ReportFont bold{QStringLiteral("Arial"), 8, true};
    const ReportFont plain{QStringLiteral("Arial"), 8};
    band->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("Cliente :"))->setFont(bold);
    band->addExpression(QRectF(20, 0, 30, 5), FieldValue(QStringLiteral("CDGOCLI")))->setFont(plain);
    band->addExpression(QRectF(50, 0, widthMm - 50, 5), FieldValue(QStringLiteral("NOMBCLI")))->setFont(plain);
    band->addLabel(QRectF(0, 5, 20, 5), QStringLiteral("Direcc :"))->setFont(bold);
    band->addExpression(QRectF(20, 5, widthMm - 20, 5), joinedFields({"DIR1MCL", "DIR2MCL", "DIR3MCL"}))
        ->setFont(plain);
    band->addLabel(QRectF(0, 10, 20, 5), QStringLiteral("Teléfono"))->setFont(bold);
    band->addExpression(QRectF(20, 10, 50, 5), FieldValue(QStringLiteral("Telefonos")))->setFont(plain);
    band->addExpression(QRectF(70, 10, 10, 5), FieldValue(QStringLiteral("TIIDMCL")))->setFont(plain);
    band->addExpression(QRectF(80, 10, 40, 5), FieldValue(QStringLiteral("NUIDMCL")))->setFont(plain);
}

void LayTextCustomerBlock(ReportBand* band, bool upperCase)
{
    band->addLabel(TextReport::cell(0, 0), upperCase ? QStringLiteral("CLIENTE :") : QStringLiteral("Cliente :"));
    // Captions must stay within 12 columns, where the values start. One blank column parts
    // neighbouring values: the code fills 12 to 21 and the name starts at 23.
    band->addExpression(TextReport::cell(0, 12, 10), FieldValue(QStringLiteral("CDGOCLI")));
    band->addExpression(TextReport::cell(0, 23, 50), FieldValue(QStringLiteral("NOMBCLI")));
    band->addLabel(TextReport::cell(1, 0), upperCase ? QStringLiteral("DIRECCION :") : QStringLiteral("Direcc :"));
    band->addExpression(TextReport::cell(1, 12, 110), joinedFields({"DIR1MCL", "DIR2MCL", "DIR3MCL"}));
    band->addLabel(TextReport::cell(2, 0), upperCase ? QStringLiteral("TELEFONO :") : QStringLiteral("Teléfono"));
    band->addExpression(TextReport::cell(2, 12, 33), FieldValue(QStringLiteral("Telefonos")));
    band->addExpression(TextReport::cell(2, 46, 2), FieldValue(QStringLiteral("TIIDMCL")));
    band->addExpression(TextReport::cell(2, 49, 20), FieldValue(QStringLiteral("NUIDMCL")));
}

void SetUpTextPage(TextReport& text, const QString& title, const QString& cutOffLine)
{
    TextPageSetup setup;
    setup.columns = 132;
    setup.condensed = true;
    text.setPageSetup(setup);
    text.setTitle(title);
    text.setFirstPageHeader(true);
    ReportBand* header = text.addBand(BandKind::PageHeader, 5);
    header->addSystemData(TextReport::cell(0, 0, 30), SystemDataKind::Date, QStringLiteral("Impreso  "));
    header->addSystemData(TextReport::cell(0, 110, 12), SystemDataKind::PageNumber, QStringLiteral("Pag  "));
    header->addLabel(TextReport::cell(1, 0), gParams.CompanyName);
    header->addLabel(TextReport::cell(2, 0), title);
    header->addLabel(TextReport::cell(3, 0), cutOffLine);
}

} // namespace zav
