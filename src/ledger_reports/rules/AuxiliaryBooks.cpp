/*
 * Gathers the book of one entity for one period: its name, its opening and closing balances and
 * its voucher lines. AuxiliaryBookOf drives the rest: kind and stock choose the tables, the period
 * chooses the balance columns, those are summed over the history rows, and the account lists
 * narrow the lines read from TBLKONTR. Table and column names are joined into the SQL text, as
 * identifiers cannot be bound, while codes, dates and account lists travel as parameters. A code
 * with no rows leaves empty or zero values rather than an error.
 */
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

// The whitelist and AuxiliaryPeriodColumns both take their month suffixes from here, so the names
// one builds are the names the other accepts.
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
    // The check comes before the name is joined into the text, so an unlisted column throws before
    // a statement with it can run.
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

// Key names differ between tables, as with the cost centre's CDGOCCTO in the master and CDGOCTO in
// the history, so a query must take the one that belongs to its table. Customers, suppliers and
// items share CDGOINT in the voucher lines, so the code alone does not tell them apart there; the
// account lists do.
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

// A month opens on its own column and closes on the next month's opening: period 3 reads SAN03 and
// SAN04 for an account, SANV03 and SANV04 for an item, with SANU03 and SANU04 for its units. The
// names are only built here; sumOf checks them before use.
AuxiliaryColumns AuxiliaryPeriodColumns(AuxiliaryKind kind, int period, int firstMonth)
{
    // Only period 0 uses it, to open the year at firstMonth; a value outside 1..12, such as 0,
    // falls back to month 1.
    const QString f = two(firstMonth >= 1 && firstMonth <= 12 ? firstMonth : 1);
    if (kind != AuxiliaryKind::Item) {
        if (period == 0)
            return {QStringLiteral("SAN") + f, QStringLiteral("CLOSE"), {}, {}};
        if (period == 13)
            return {QStringLiteral("SALDO"), QStringLiteral("CLOSE"), {}, {}};
        // December has no following month column, so period 12 closes on SALDO. Period 13 above
        // opens on that same column, carrying on where December ended.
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
    // The whitelist has no SANV13 or SANU13, so December must be caught before the general case
    // below, which would ask for them.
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
            // Adding 0.0 turns a negative zero left by rounding into plain zero, so that it cannot
            // show as -0.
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
    // Both statements put the stock account first and the consignment account second, so one
    // callback can read either table by position.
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

double AuxiliarySaleValue(double unitsOut, double price, double discountPercent, int decimals)
{
    // Ten units at 50 with a 20 percent discount give 10 x 50 x 0.8 = 400. Rounding comes last, so
    // the discount factor keeps its precision.
    return RoundToDecimals(unitsOut * price * ((100 - discountPercent) / 100), decimals) + 0.0;
}

std::optional<double> AuxiliaryProfitPercent(double value, double saleValue)
{
    // A zero sale value cannot be divided by, and having no percentage is kept distinct from a
    // percentage of 0. A value of 300 against a sale of 400 gives 100 - 75 = 25.
    if (saleValue == 0)
        return std::nullopt;
    return 100 - value / saleValue * 100;
}

QStringList AuxiliaryLineAccounts(data::Connection& year, AuxiliaryKind kind, const AuxiliaryAccountLists& lists)
{
    if (kind == AuxiliaryKind::Customer)
        return detailAccounts(*year.store(), "1");
    if (kind == AuxiliaryKind::Supplier)
        return detailAccounts(*year.store(), "2");
    if (kind == AuxiliaryKind::Item)
        return lists.inventory;
    // An empty list stands for no account condition: AuxiliaryLinesStatement then leaves the slot
    // off.
    return {};
}

data::SqlFragment AuxiliaryLinesStatement(data::Connection& year, AuxiliaryKind kind, StockKind stock,
                                          const QString& code, int period, const QDate& from, const QDate& to,
                                          const AuxiliaryAccountLists& lists)
{
    const data::Store& store = *year.store();
    const AuxiliaryKindTables t = AuxiliaryTablesOf(kind, stock);
    const QStringList accounts = AuxiliaryLineAccounts(year, kind, lists);
    const QStringList& stockAccounts = stock == StockKind::Consignment ? lists.consignment : lists.stock;
    // Each list is bound code by code: its slot has one parameter per code.
    QVariantMap accountValues, stockValues;
    // The prefixes cta and inv keep the parameter names of the two lists apart, as both can be
    // active in one item statement.
    const QString accountList = QueryTemplate::inList(accounts, QStringLiteral("cta"), accountValues);
    const QString stockList = QueryTemplate::inList(stockAccounts, QStringLiteral("inv"), stockValues);

    // The record number ends the ordering, so that lines of the same date come out in a fixed
    // order.
    QueryTemplate sql{"SELECT *",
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
        // Received goods are told by their origin, not by the stock accounts, so this test comes
        // before the one for an empty list, which would otherwise blank the book.
        if (stock == StockKind::ReceivedOnConsignment) {
            sql.on(QStringLiteral("origen"), origin("ORITMVK = '27'"));
        } else if (stockAccounts.isEmpty()) {
            // No inventory group or warehouse to take the accounts from.
            sql.on(QStringLiteral("ninguna"));
        } else {
            // This adds to the inventory accounts of the first slot: when both are on, a line's
            // account has to be in both lists.
            sql.on(QStringLiteral("existencias"), stockValues);
            // In the physical book an origin 24 line stays only if it moves units: with CANSMVI at
            // 5 it is read, with both quantities at 0 it is dropped. Origin 27 is dropped whatever
            // its units.
            sql.on(QStringLiteral("origen"),
                   stock == StockKind::Consignment
                       ? origin("ORITMVK = '24' OR ORITMVK = '25' OR ORITMVK = '02'")
                       : origin("((ORITMVK <> '24') OR (CANEMVI > 0) OR (CANSMVI > 0)) AND ORITMVK <> '27'"));
        }
    }
    return sql.statement();
}

QList<AuxiliaryLine> AuxiliaryLines(data::Connection& year, AuxiliaryKind kind, StockKind stock, const QString& code,
                                    int period, const QDate& from, const QDate& to, const AuxiliaryAccountLists& lists,
                                    int decimals)
{
    const data::Store& store = *year.store();
    const data::SqlFragment statement = AuxiliaryLinesStatement(year, kind, stock, code, period, from, to, lists);
    QList<AuxiliaryLine> lines;
    store.executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            const auto value = [&q](const char* field) { return q.value(QString::fromLatin1(field)); };
            const auto text = [&](const char* field) { return value(field).toString().trimmed(); };
            AuxiliaryLine l;
            l.account = text("CDGOCTA");
            l.party = text("CDGOINT");
            l.source = text("FNTEMVK");
            l.prefix = text("PREFMVK");
            l.number = text("CBTEMVK");
            l.description = text("DESCMVK");
            l.date = store.dialect().fromStoredValue(value("FECHMVK"), data::FieldType::Date).toDate();
            l.value = RoundToDecimals(value("VRDBMVK").toDouble() - value("VRCRMVK").toDouble(), decimals) + 0.0;
            l.nit = text("NITBMVK");
            l.beneficiary = text("BENEMVK");
            l.costCentre = text("CDGOCCTO");
            l.inWarehouse = text("BODEMVI");
            l.outWarehouse = text("BODDMVI");
            l.unitsIn = value("CANEMVI").toDouble();
            l.unitsOut = value("CANSMVI").toDouble();
            l.saleValue =
                AuxiliarySaleValue(l.unitsOut, value("PVTAMVI").toDouble(), value("PDSCMVI").toDouble(), decimals);
            // Needs the value and sale value set above, so it has to come after them.
            l.profitPercent = AuxiliaryProfitPercent(l.value, l.saleValue);
            lines.append(l);
        },
        QStringLiteral("TBLKONTR"));
    return lines;
}

bool AuxiliaryItemCostedGlobally(data::Connection& year, const QString& item)
{
    // Stays false when the item is not found, which sends the caller to the warehouse accounts.
    bool global = false;
    year.store()->executeRows(
        QStringLiteral("SELECT TPCSMIN FROM TBLINVCB WHERE CDGOINV = ?"), {item},
        [&](const QSqlQuery& q) { global = q.value(0).toBool(); }, QStringLiteral("TBLINVCB"));
    return global;
}

AuxiliaryBook AuxiliaryBookOf(data::Connection& year, AuxiliaryKind kind, StockKind stock, const QString& code,
                              int period, const QDate& from, const QDate& to, int firstMonth, int decimals)
{
    AuxiliaryBook book;
    book.kind = kind;
    book.stock = stock;
    book.code = code.trimmed();
    const AuxiliaryKindTables t = AuxiliaryTablesOf(kind, stock);
    // A code missing from the master leaves the name empty, and the rest of the book is still
    // read.
    year.store()->executeRows(
        QStringLiteral("SELECT ") + t.masterName + QStringLiteral(" FROM ") + t.master + QStringLiteral(" WHERE ") +
            t.masterCode + QStringLiteral(" = ?"),
        {book.code}, [&](const QSqlQuery& q) { book.name = q.value(0).toString().trimmed(); }, t.master);
    book.columns = AuxiliaryPeriodColumns(kind, period, firstMonth);
    book.balances = AuxiliaryBalancesOf(year, kind, stock, book.code, book.columns, decimals);
    // The kind is tested first, so TBLINVCB is asked only for items. Other kinds pass false and
    // their lines do not filter on the lists that result.
    const bool global = kind == AuxiliaryKind::Item && AuxiliaryItemCostedGlobally(year, book.code);
    book.lines = AuxiliaryLines(year, kind, stock, book.code, period, from, to, AuxiliaryAccountListsFor(year, global),
                                decimals);
    return book;
}

} // namespace zav
