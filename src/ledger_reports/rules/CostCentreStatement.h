#pragma once
// The income statement by cost centre ("Valores en Miles de Pesos"): for
// the chosen centres and months, each income and expense account of a
// centre with its value month by month in whole thousands of pesos and the
// sum of the range ("Acumulado"), ordered for printing by centre, account
// class and four-digit parent account.
//
// The rows are built in the session's memory for each print: two sessions
// printing at once never share them.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace zav::data {
class Connection;
}

namespace zav {

struct CentreStatementRequest
{
    QStringList centres;       // empty: every centre
    int firstMonth = 1;        // 1..12
    int lastMonth = 12;        // 1..12
    QString firstAccount;      // empty: no lower bound
    QString lastAccount;       // empty: no upper bound
};

struct CentreStatementRow
{
    QString accountClass; // TCTA: the first character of the account, "4" or "5"
    QString account;      // CTA
    QString centre;       // CC
    QString parent;       // CTAPDRE: the first four characters of the account
    QString depends;      // DE: the centre's DEPENDE
    QString accountName, parentName, centreName; // from the chart and the centres
    std::array<double, 12> months{}; // M1..M12: only the range's months are filled
    double accumulated = 0;          // Acumulado
};

// A month's value in whole thousands: (debits - credits) / 1000, rounded.
double ThousandsOf(double debits, double credits);

// The rows of the cost-centre history of classes 4 and 5 in the request,
// those whose accumulated value is not zero, by centre, class, parent and
// account.
QList<CentreStatementRow> CostCentreStatementRows(data::Connection& year, const CentreStatementRequest& request);

} // namespace zav
