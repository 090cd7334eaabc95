#include "ledger_reports/rules/AuxiliaryBooks.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

using data::QueryTemplate;

namespace {

QString two(int month)
{
    return PadText(2, QLatin1Char('R'), QLatin1Char('0'), QString::number(month));
}

// The stock histories' value and unit columns join the ledger's whitelist:
// nothing else enters the statement's text.
bool isBalanceColumn(const QString& name)
{
    if (IsHistoryColumn(name))
        return true;
    static const QStringList stock = [] {
        QStringList names{QStringLiteral("SALDOV"), QStringLiteral("SALDOU"), QStringLiteral("CLOSEU")};
        for (int m = 1; m <= 12; ++m)
            names << QStringLiteral("SANV") + two(m) << QStringLiteral("SANU") + two(m);
        return names;
    }();
    return stock.contains(name);
}

QString sumOf(const QString& column)
{
    if (!isBalanceColumn(column))
        throw data::DataError(QStringLiteral("Columna de saldos no válida: ") + column);
    return QStringLiteral("SUM(") + column + QStringLiteral(")");
}

QStringList detailAccounts(const data::Store& store, const char* interfaceType)
{
    QStringList codes;
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE TIPOCTA = ? AND IFSECTA = ? ORDER BY CDGOCTA"),
        {QStringLiteral("D"), QString::fromLatin1(interfaceType)},
        [&](const QSqlQuery& q) { codes << q.value(0).toString(); }, QStringLiteral("TBLKONCB"));
    return codes;
}

} // namespace

AuxiliaryKindTables AuxiliaryTablesOf(AuxiliaryKind kind, StockKind stock)
{
    switch (kind) {
    case AuxiliaryKind::Account:
        return {"TBLKONCB", "CDGOCTA", "NOMBCTA", "TBLKONHI", "CDGOCTA", "CDGOCTA"};
    case AuxiliaryKind::CostCentre:
        return {"TBLCTOCB", "CDGOCCTO", "NOMBCCTO", "TBLCTOHI", "CDGOCTO", "CDGOCCTO"};
    case AuxiliaryKind::ThirdParty:
        return {"TBLKONTC", "NITBTCR", "BENETCR", "TBLKONTH", "NITBCTA", "NITBMVK"};
    case AuxiliaryKind::Analysis:
        return {"TBLANACB", "CDGOANA", "DESCANA", "TBLANAHI", "CDGOANA", "CDGOANA"};
    case AuxiliaryKind::Customer:
        return {"TBLCLICB", "CDGOCLI", "NOMBCLI", "TBLCLIHI", "CDGOCLI", "CDGOINT"};
    case AuxiliaryKind::Supplier:
        return {"TBLPRVCB", "CDGOPRV", "NOMBPRV", "TBLPRVHI", "CDGOPRV", "CDGOINT"};
    case AuxiliaryKind::Item:
        break;
    }
    const QString history = stock == StockKind::Consignment             ? QStringLiteral("TBLINVMC")
                            : stock == StockKind::ReceivedOnConsignment ? QStringLiteral("TBLINVRC")
                                                                        : QStringLiteral("TBLINVHB");
    return {"TBLINVCB", "CDGOINV", "DESCMIN", history, "CDGOINV", "CDGOINT"};
}

AuxiliaryColumns AuxiliaryPeriodColumns(AuxiliaryKind kind, int period, int firstMonth)
{
    const QString f = two(firstMonth >= 1 && firstMonth <= 12 ? firstMonth : 1);
    if (kind != AuxiliaryKind::Item) {
        if (period == 0)
            return {QStringLiteral("SAN") + f, QStringLiteral("CLOSE"), {}, {}};
        if (period == 13)
            return {QStringLiteral("SALDO"), QStringLiteral("CLOSE"), {}, {}};
        return {QStringLiteral("SAN") + two(period),
                period == 12 ? QStringLiteral("SALDO") : QStringLiteral("SAN") + two(period + 1),
                {},
                {}};
    }
    if (period == 0)
        return {QStringLiteral("SANV") + f, QStringLiteral("SALDOV"), QStringLiteral("SANU") + f,
                QStringLiteral("SALDOU")};
    if (period == 13)
        return {QStringLiteral("SALDOV"), QStringLiteral("CLOSE"), QStringLiteral("SALDOU"), QStringLiteral("CLOSEU")};
    if (period == 12)
        return {QStringLiteral("SANV12"), QStringLiteral("SALDOV"), QStringLiteral("SANU12"), QStringLiteral("SALDOU")};
    return {QStringLiteral("SANV") + two(period), QStringLiteral("SANV") + two(period + 1),
            QStringLiteral("SANU") + two(period), QStringLiteral("SANU") + two(period + 1)};
}

AuxiliaryBalances AuxiliaryBalancesOf(data::Connection& year, AuxiliaryKind kind, StockKind stock, const QString& code,
                                      const AuxiliaryColumns& columns, int decimals)
{
    const AuxiliaryKindTables t = AuxiliaryTablesOf(kind, stock);
    QStringList sums{sumOf(columns.opening), sumOf(columns.closing)};
    const bool units = kind == AuxiliaryKind::Item;
    if (units)
        sums << sumOf(columns.openingUnits) << sumOf(columns.closingUnits);
    AuxiliaryBalances b;
    year.store()->executeRows(
        QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t.history +
            QStringLiteral(" WHERE ") + t.historyKey + QStringLiteral(" = ?"),
        {code},
        [&](const QSqlQuery& q) {
            b.opening = RoundToDecimals(q.value(0).toDouble(), decimals) + 0.0;
            b.closing = RoundToDecimals(q.value(1).toDouble(), decimals) + 0.0;
            if (units) {
                b.openingUnits = q.value(2).toDouble();
                b.closingUnits = q.value(3).toDouble();
            }
        },
        t.history);
    return b;
}

AuxiliaryAccountLists AuxiliaryAccountListsFor(data::Connection& year, bool itemCostedGlobally)
{
    const data::Store& store = *year.store();
    AuxiliaryAccountLists lists;
    lists.inventory = detailAccounts(store, "3");
    const QString sql = itemCostedGlobally ? QStringLiteral("SELECT CTAINVF, CTAINVC FROM TBLPARIN")
                                           : QStringLiteral("SELECT CDGOCTA, CTAINVC FROM TBLPARWH");
    store.executeRows(
        sql, {},
        [&](const QSqlQuery& q) {
            lists.stock << q.value(0).toString();
            lists.consignment << q.value(1).toString();
        },
        itemCostedGlobally ? QStringLiteral("TBLPARIN") : QStringLiteral("TBLPARWH"));
    return lists;
}

QList<AuxiliaryLine> AuxiliaryLines(data::Connection& year, AuxiliaryKind kind, StockKind stock, const QString& code,
                                    int period, const QDate& from, const QDate& to, const AuxiliaryAccountLists& lists,
                                    int decimals)
{
    const data::Store& store = *year.store();
    const AuxiliaryKindTables t = AuxiliaryTablesOf(kind, stock);
    // The accounts of the kind; a company without any reads every account.
    QStringList accounts;
    if (kind == AuxiliaryKind::Customer)
        accounts = detailAccounts(store, "1");
    else if (kind == AuxiliaryKind::Supplier)
        accounts = detailAccounts(store, "2");
    else if (kind == AuxiliaryKind::Item)
        accounts = lists.inventory;
    const QStringList& stockAccounts = stock == StockKind::Consignment ? lists.consignment : lists.stock;
    // Each list is bound code by code: its slot has one parameter per code.
    QVariantMap accountValues, stockValues;
    const QString accountList = QueryTemplate::inList(accounts, QStringLiteral("cta"), accountValues);
    const QString stockList = QueryTemplate::inList(stockAccounts, QStringLiteral("inv"), stockValues);

    QueryTemplate sql{"SELECT CDGOCTA, CDGOINT, FNTEMVK, PREFMVK, CBTEMVK, DESCMVK, FECHMVK, VRDBMVK, VRCRMVK,"
                      " NITBMVK, BENEMVK, CDGOCCTO, BODEMVI, BODDMVI, CANEMVI, CANSMVI, PVTAMVI, PDSCMVI",
                      "FROM TBLKONTR",
                      "WHERE FECHMVK >= :desde AND FECHMVK <= :hasta",
                      "AND " + t.lineField + " = :codigo",
                      QueryTemplate::slot(QStringLiteral("cuentas"), QStringLiteral("AND CDGOCTA IN ") + accountList),
                      QueryTemplate::slot(QStringLiteral("cierre"), QStringLiteral("AND")),
                      QueryTemplate::slot(QStringLiteral("existencias"), QStringLiteral("AND CDGOCTA IN ") + stockList),
                      QueryTemplate::slot(QStringLiteral("origen"), QStringLiteral("AND")),
                      QueryTemplate::slot(QStringLiteral("ninguna"), QStringLiteral("AND 1 = 0")),
                      "ORDER BY " + t.lineField + ", FECHMVK, " + data::Dialect::recnoColumn()};
    sql.bind(QStringLiteral("desde"), from).bind(QStringLiteral("hasta"), to).bind(QStringLiteral("codigo"), code);
    if (!accounts.isEmpty())
        sql.on(QStringLiteral("cuentas"), accountValues);
    if (period != 0)
        sql.on(QStringLiteral("cierre"),
               ClosingMovementCondition(store, VoucherRows::Lines,
                                        period == 13 ? ClosingMovements::Only : ClosingMovements::Excluded));
    if (kind == AuxiliaryKind::Item) {
        // The origins in the filter language, so an empty origin keeps its
        // meaning on either engine.
        const auto origin = [&store](const char* expression) {
            return QueryTemplate::compiledFilter(store, QStringLiteral("TBLKONTR"), QString::fromLatin1(expression));
        };
        if (stock == StockKind::ReceivedOnConsignment) {
            sql.on(QStringLiteral("origen"), origin("ORITMVK = '27'"));
        } else if (stockAccounts.isEmpty()) {
            // No inventory group or warehouse to take the accounts from.
            sql.on(QStringLiteral("ninguna"));
        } else {
            sql.on(QStringLiteral("existencias"), stockValues);
            sql.on(QStringLiteral("origen"),
                   stock == StockKind::Consignment
                       ? origin("ORITMVK = '24' OR ORITMVK = '25' OR ORITMVK = '02'")
                       : origin("((ORITMVK <> '24') OR (CANEMVI > 0) OR (CANSMVI > 0)) AND ORITMVK <> '27'"));
        }
    }
    const data::SqlFragment statement = sql.statement();
    QList<AuxiliaryLine> lines;
    store.executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            AuxiliaryLine l;
            l.account = q.value(0).toString().trimmed();
            l.party = q.value(1).toString().trimmed();
            l.source = q.value(2).toString().trimmed();
            l.prefix = q.value(3).toString().trimmed();
            l.number = q.value(4).toString().trimmed();
            l.description = q.value(5).toString().trimmed();
            l.date = store.dialect().fromStoredValue(q.value(6), data::FieldType::Date).toDate();
            l.value = RoundToDecimals(q.value(7).toDouble() - q.value(8).toDouble(), decimals) + 0.0;
            l.nit = q.value(9).toString().trimmed();
            l.beneficiary = q.value(10).toString().trimmed();
            l.costCentre = q.value(11).toString().trimmed();
            l.inWarehouse = q.value(12).toString().trimmed();
            l.outWarehouse = q.value(13).toString().trimmed();
            l.unitsIn = q.value(14).toDouble();
            l.unitsOut = q.value(15).toDouble();
            l.saleValue = RoundToDecimals(l.unitsOut * q.value(16).toDouble() * ((100 - q.value(17).toDouble()) / 100),
                                          decimals) +
                          0.0;
            if (l.saleValue != 0)
                l.profitPercent = 100 - l.value / l.saleValue * 100;
            lines.append(l);
        },
        QStringLiteral("TBLKONTR"));
    return lines;
}

} // namespace zav
