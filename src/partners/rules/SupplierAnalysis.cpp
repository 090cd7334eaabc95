/*
 * Supplies the figures of the supplier analysis by pointing shared routines at the supplier's
 * tables. The session's dates are first turned into column names and a reference day, which the
 * ageing and history functions then take as arguments. The payable accounts read from the chart
 * can be turned into a filter whose codes are bound values. No state is kept between calls.
 */
#include "partners/rules/SupplierAnalysis.h"

#include "frame/core/Parametros.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "partners/rules/CustomerAnalysis.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QLatin1Char>

namespace zav {

SupplierAnalysisColumns SupplierAnalysisColumnsOf(const Parametros& params, const QDate& today)
{
    // The customer panes read the same balance columns for the same cut-off.
    const CustomerPanePeriod period = CustomerPanePeriodOf(params, today);
    SupplierAnalysisColumns columns;
    columns.previousBalance = period.openingColumn;
    columns.currentBalance = period.currentColumn;
    columns.referenceDay = period.referenceDay;
    // Without a valid cut-off date the last month of the year is used, and without a valid start
    // date, below, the first; with neither set the columns span January to December.
    const int cutOffMonth = params.CutOffDate.isValid() ? params.CutOffDate.month() : 12;
    columns.consignedUnits = PendingColumnForMonth(QStringLiteral("SANU"), QStringLiteral("SALDOU"), cutOffMonth);
    columns.consignedValue = PendingColumnForMonth(QStringLiteral("SANV"), QStringLiteral("SALDOV"), cutOffMonth);
    const int startMonth = params.CutStartDate.isValid() ? params.CutStartDate.month() : 1;
    const HistoryMonthColumns start = HistoryColumnsForMonth(startMonth);
    columns.monthDebits = start.debit;
    columns.monthCredits = start.credit;
    return columns;
}

QStringList PayableAccounts(data::Connection& connection)
{
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE IFSECTA = :interfaz AND TIPOCTA = :tipo "
                                "ORDER BY CDGOCTA"));
    query.setParams({{QStringLiteral("interfaz"), QStringLiteral("2")}, {QStringLiteral("tipo"), QStringLiteral("D")}});
    query.open();
    QStringList accounts;
    // Fetched once after the query is open; the same field object gives the value of whichever row
    // the cursor stands on.
    const data::Field* account = query.fieldByName(QStringLiteral("CDGOCTA"));
    for (query.first(); !query.eof(); query.next())
        accounts << account->asString();
    return accounts;
}

AccountFilter AnyOfAccounts(const QStringList& accounts)
{
    AccountFilter filter;
    if (accounts.isEmpty()) {
        // Without a payable account no journal line is a payable one.
        filter.expression = QStringLiteral(".F.");
        return filter;
    }
    // Only placeholders go into the text; the codes travel as values.
    QStringList parts;
    // Two accounts give "CDGOCTA = :cta0 OR CDGOCTA = :cta1". The expression has no outer
    // parentheses, so add them before joining it to another condition with AND.
    for (int i = 0; i < accounts.size(); ++i) {
        const QString name = QStringLiteral("cta%1").arg(i);
        parts << QStringLiteral("CDGOCTA = :") + name;
        filter.params.insert(name, accounts.at(i));
    }
    filter.expression = parts.join(QStringLiteral(" OR "));
    return filter;
}

AgeingTotals AgeSupplierDocuments(data::Connection& connection, const QString& supplier, const QString& balanceColumn,
                                  const QDate& referenceDay)
{
    // Only the table and field names are specific to suppliers; a change to how AgeOpenDocuments
    // ages documents also changes these figures.
    return AgeOpenDocuments(connection, QStringLiteral("TBLPRVFC"), QStringLiteral("CDGOPRV"),
                            QStringLiteral("VCTOMFP"), supplier, balanceColumn, referenceDay);
}

std::optional<double> SupplierHistoryBalance(data::Connection& connection, const QString& supplier,
                                             const QString& column)
{
    return HistoryRowsBalance(connection, QStringLiteral("TBLPRVHI"), QStringLiteral("CDGOPRV"), supplier, column);
}

std::optional<double> ConsignedUnitCost(double units, double value)
{
    // Zero units would mean dividing by zero, so the result is empty whatever the value is. With 4
    // units worth 100 the cost is 25.
    if (units == 0)
        return std::nullopt;
    return value / units;
}

} // namespace zav
