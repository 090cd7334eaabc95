/*
 * Answers what is asked before an invoicing report runs: whether a code range is complete, whether
 * a code exists, and what to say when it does not. Exists and MissingMessage switch on the same
 * Master value, so a new master has to be handled in both. Exists reads the database; the other
 * functions work on their arguments alone.
 */
#include "sales_reports/rules/InvoicingReportChoices.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav::InvoicingReportChoices {

bool ChecksCustomer(Report report)
{
    return report == PedidosClientes || report == RemisionesClientes || report == FacturasClientes ||
           report == DevolucionesClientes || report == FacturasExportacion;
}

bool Exists(data::Connection& year, Master master, const QString& code)
{
    QString sql;
    QVariantList values{code.trimmed()};
    switch (master) {
    case Master::Customer:
        sql = QStringLiteral("SELECT COUNT(*) FROM TBLCLICB WHERE CDGOCLI = ?");
        break;
    case Master::Item:
        // This statement has a second placeholder, so a second value follows the code; values are
        // bound by position.
        sql = QStringLiteral("SELECT COUNT(*) FROM TBLINVCB WHERE CDGOINV = ? AND TIPOMIN = ?");
        values << QStringLiteral("D");
        break;
    case Master::Salesman:
        sql = QStringLiteral("SELECT COUNT(*) FROM TBLRPVCB WHERE CDGORPV = ?");
        break;
    }
    int count = 0;
    year.store()->executeRows(sql, values, [&](const QSqlQuery& q) { count = q.value(0).toInt(); });
    return count > 0;
}

QString MissingMessage(Master master)
{
    switch (master) {
    case Master::Customer:
        return QStringLiteral("Cliente Inexistente");
    case Master::Item:
        return QStringLiteral("Item Inexistente");
    case Master::Salesman:
        break;
    }
    return QStringLiteral("Vendedor Inexistente");
}

Range CheckRange(const QString& first, const QString& last)
{
    // Blanks count as empty: "100" with "  " is Broken, "100" with "200" is Ranged.
    const bool hasFirst = !first.trimmed().isEmpty(), hasLast = !last.trimmed().isEmpty();
    if (hasFirst != hasLast)
        return Range::Broken;
    return hasFirst ? Range::Ranged : Range::All;
}

} // namespace zav::InvoicingReportChoices
