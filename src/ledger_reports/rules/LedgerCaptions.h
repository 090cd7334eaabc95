#pragma once
// The period lines the ledger reports print under the company's name, with
// dates in the system's short date format: "Fecha Corte " and the cut-off
// date, or "Del " and "Al " around a date range, each followed by " - Cierre"
// in the closing period; and the spelled cut-off date of the official books,
// "Marzo 31 de 2006".
#include <QString>

class QDate;

namespace zav {

QString CutOffCaption(const QDate& cutOff, bool closingPeriod);
// The date alone, in the system's short date format.
QString ShortDateCaption(const QDate& date);
QString DateRangeCaption(const QDate& from, const QDate& to, bool closingPeriod);
// The month's name, a blank, the day, " de " and the four-digit year.
QString SpelledDate(const QDate& date);
// "Fecha Corte ", the locale's long or short name of the date's month, a
// blank, the day, "/" and the year: the budget reports' period line.
QString MonthCutOffCaption(const QDate& cutOff, bool longMonthName);

// The result of the year as an accountant reads it. The statements keep the
// histories' sign (debits less credits), so a profit is a negative figure;
// printed, a profit reads "UTILIDAD DEL EJERCICIO" and positive, a loss
// "PERDIDA DEL EJERCICIO" and negative (a result of zero reads as a profit).
inline const QString kYearProfitCaption = QStringLiteral("UTILIDAD DEL EJERCICIO");
inline const QString kYearLossCaption = QStringLiteral("PERDIDA DEL EJERCICIO");
QString YearResultCaption(double figure);
double YearResultAmount(double figure);

} // namespace zav
