#include "inventory/rules/InventoryMovementReports.h"

#include "frame/core/GlobalConstants.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>

namespace zav::InventoryMovements {

namespace inventory_movement_figures {

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

double number(const QSqlQuery& q, int i)
{
    return q.value(i).toDouble();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The account column of an inventory group and of a warehouse for a kind.
QString groupAccountColumn(StockKind kind)
{
    switch (kind) {
    case StockKind::Own:
        return QStringLiteral("CTAINVF");
    case StockKind::ConsignedToCustomers:
        return QStringLiteral("CTAINVC");
    case StockKind::ReceivedFromSuppliers:
        return QStringLiteral("CTAINRC");
    }
    return {};
}

QString warehouseAccountColumn(StockKind kind)
{
    return kind == StockKind::Own ? QStringLiteral("CDGOCTA") : groupAccountColumn(kind);
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

struct Balance
{
    bool found = false;
    double quantity = 0, value = 0;
};

void computeLine(MovementLine& l)
{
    const bool both = l.origin == QLatin1String(kBothWaysOrigin);
    const double cane = l.quantityIn, vrdb = l.valueIn, cans = l.quantityOut, vrcr = l.valueOut;
    l.countedQuantityIn = both || cane > 0 ? cane : 0;
    l.countedValueIn = both || vrdb > 0 ? vrdb : 0;
    l.countedQuantityOut = both ? cane : cans;
    l.countedValueOut = both ? vrdb : vrcr;
    l.showsQuantityIn = both || cane != 0;
    l.showsValueIn = both || cane != 0 || vrdb != 0;
    l.showsUnitIn = cane > 0;
    l.unitIn = l.showsUnitIn ? vrdb / cane : 0;
    l.showsQuantityOut = both || cans != 0;
    l.showsValueOut = both || cans != 0 || vrcr != 0;
    l.showsUnitOut = cans > 0;
    l.unitOut = l.showsUnitOut ? vrcr / cans : 0;
}

} // namespace inventory_movement_figures
using namespace inventory_movement_figures;

QString HistoryTable(StockKind kind)
{
    switch (kind) {
    case StockKind::Own:
        return QStringLiteral("TBLINVHB");
    case StockKind::ConsignedToCustomers:
        return QStringLiteral("TBLINVMC");
    case StockKind::ReceivedFromSuppliers:
        return QStringLiteral("TBLINVRC");
    }
    return {};
}

QString MissingMonthlyTable(data::Connection& connection, StockKind kind)
{
    const data::Store& store = *connection.store();
    for (const QString& table : {QStringLiteral("TBLARTRP"), HistoryTable(kind), QStringLiteral("TBLKONTR"),
                                 QStringLiteral("TBLINVHI"), QStringLiteral("TBLPARIN"), QStringLiteral("TBLPARWH")})
        if (!store.hasTable(table))
            return table;
    return {};
}

QString WarehouseName(data::Connection& connection, const QString& code)
{
    QString name;
    connection.store()->executeRows(
        QStringLiteral("SELECT NOMBWHS FROM TBLPARWH WHERE CDGOWHS = ?"), {code.trimmed()},
        [&](const QSqlQuery& q) { name = text(q, 0); }, QStringLiteral("TBLPARWH"));
    return name;
}

QString PeriodCaption(const QDate& from, const QDate& to)
{
    return QStringLiteral("Movimientos entre ") + MonthNames.value(from.month() - 1) + QLatin1Char(' ') +
           QString::number(from.day()) + QLatin1Char('/') + QString::number(from.year()) + QStringLiteral(" y ") +
           MonthNames.value(to.month() - 1) + QLatin1Char(' ') + QString::number(to.day()) + QLatin1Char('/') +
           QString::number(to.year());
}

namespace inventory_movement_figures {

// The store's reads, each failure told with the table it was reading.
class TableReader
{
public:
    explicit TableReader(data::Store& store) : m_store(store) {}
    void executeRows(const QString& sql, const QVariantList& values,
                     const std::function<void(const QSqlQuery&)>& eachRow, const QString& table) const
    {
        try {
            m_store.executeRows(sql, values, eachRow, table);
        } catch (const data::DataError& e) {
            throw TableError(table, e.message());
        }
    }

private:
    data::Store& m_store;
};

} // namespace inventory_movement_figures

QList<ItemMovements> MonthlyMovements(data::Connection& connection, const MonthlyParams& p)
{
    const TableReader store(*connection.store());
    const QString history = HistoryTable(p.kind);
    const QString warehouse = p.warehouse.trimmed();
    const bool oneWarehouse = !warehouse.isEmpty();
    const QString mm = twoDigits(p.openingMonth > 0 ? p.openingMonth : p.from.month());
    const QString sanu = QStringLiteral("SANU") + mm, sanv = QStringLiteral("SANV") + mm;
    // The movements before the start day within its month complete the
    // month's opening balance.
    const bool fromFirst = p.from.day() == 1;
    const QDate priorFrom(p.from.year(), p.from.month(), 1);
    const QDate priorTo = p.from.addDays(-1);

    QHash<QString, QString> groupAccount;
    store.executeRows(
        QStringLiteral("SELECT CDGOPAR, ") + groupAccountColumn(p.kind) + QStringLiteral(" FROM TBLPARIN"), {},
        [&](const QSqlQuery& q) { groupAccount.insert(text(q, 0), text(q, 1)); }, QStringLiteral("TBLPARIN"));
    QStringList warehouseAccounts;
    store.executeRows(
        QStringLiteral("SELECT ") + warehouseAccountColumn(p.kind) + QStringLiteral(" FROM TBLPARWH"), {},
        [&](const QSqlQuery& q) {
            const QString a = text(q, 0);
            if (!a.isEmpty() && !warehouseAccounts.contains(a))
                warehouseAccounts << a;
        },
        QStringLiteral("TBLPARWH"));

    struct Item
    {
        QString code, description, reference, partNumber, group;
        bool global = false;
    };
    QList<Item> items;
    QString sql = QStringLiteral("SELECT CDGOINV, DESCMIN, REFEMIN, PARTENUM, TPCSMIN, CDGOPAR FROM TBLARTRP "
                                 "WHERE TIPOMIN = 'D'");
    QVariantList values;
    if (p.items.given) {
        sql += QStringLiteral(" AND CDGOINV BETWEEN ? AND ?");
        values << p.items.first.trimmed() << p.items.last.trimmed();
    }
    sql += p.byDescription ? QStringLiteral(" ORDER BY DESCMIN, CDGOINV") : QStringLiteral(" ORDER BY CDGOINV");
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            items.append({text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 5), q.value(4).toBool()});
        },
        QStringLiteral("TBLARTRP"));

    // Every account a listed item may hold its lines under: the warehouses'
    // for the items costed per warehouse, the group's for the others.
    QStringList accounts = warehouseAccounts;
    for (const Item& item : std::as_const(items))
        if (item.global) {
            const QString a = groupAccount.value(item.group);
            if (!a.isEmpty() && !accounts.contains(a))
                accounts << a;
        }
    if (accounts.isEmpty())
        return {};

    // The ledger is read once for every item, not once per item: the lines
    // of the period and the sums of the days before it, by item and account.
    // The accounts hold most of the stock lines of a period: the rows are
    // read as they are stored, not through the account's index one by one
    // (the concatenation keeps the engine from choosing it), and put in the
    // report's order here, item by item.
    QString where = QStringLiteral(" WHERE CDGOCTA || '' IN (") + placeholders(accounts.size()) + QLatin1Char(')');
    QVariantList whereValues;
    for (const QString& a : std::as_const(accounts))
        whereValues << a;
    if (p.items.given) {
        where += QStringLiteral(" AND CDGOINT BETWEEN ? AND ?");
        whereValues << p.items.first.trimmed() << p.items.last.trimmed();
    }
    if (oneWarehouse) {
        where += QStringLiteral(" AND (BODEMVI = ? OR BODDMVI = ?)");
        whereValues << warehouse << warehouse;
    }
    struct AccountLine
    {
        QString account;
        qint64 recNo = 0;
        MovementLine line;
    };
    QHash<QString, QList<AccountLine>> linesOf;
    QVariantList lineValues = whereValues;
    lineValues << p.from << p.to;
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA, CDGOINT, FECHMVK, FNTEMVK, CBTEMVK, ORITMVK, BENEMVK, DESCMVK, BODEMVI, "
                       "BODDMVI, CANEMVI, VRDBMVK, CANSMVI, VRCRMVK, RECNO FROM TBLKONTR") +
            where + QStringLiteral(" AND FECHMVK BETWEEN ? AND ?"),
        lineValues,
        [&](const QSqlQuery& q) {
            MovementLine l;
            l.date = q.value(2).toDate();
            l.source = text(q, 3);
            l.number = text(q, 4);
            l.origin = text(q, 5);
            l.detail = text(q, 6).isEmpty() ? text(q, 7) : text(q, 6);
            l.warehouse = text(q, 8).isEmpty() ? text(q, 9) : text(q, 8);
            l.quantityIn = number(q, 10);
            l.valueIn = number(q, 11);
            l.quantityOut = number(q, 12);
            l.valueOut = number(q, 13);
            computeLine(l);
            linesOf[text(q, 1)].append({text(q, 0), q.value(14).toLongLong(), l});
        },
        QStringLiteral("TBLKONTR"));
    // Each item's lines by date, document number and origin; lines alike in
    // those by account and then as they were stored.
    for (QList<AccountLine>& lines : linesOf)
        std::sort(lines.begin(), lines.end(), [](const AccountLine& a, const AccountLine& b) {
            if (a.line.date != b.line.date)
                return a.line.date < b.line.date;
            if (const int c = a.line.number.compare(b.line.number); c != 0)
                return c < 0;
            if (const int c = a.line.origin.compare(b.line.origin); c != 0)
                return c < 0;
            if (const int c = a.account.compare(b.account); c != 0)
                return c < 0;
            return a.recNo < b.recNo;
        });

    struct AccountBalance
    {
        QString account;
        double quantity = 0, value = 0;
    };
    QHash<QString, QList<AccountBalance>> priorOf;
    if (!fromFirst) {
        QVariantList priorValues = whereValues;
        priorValues << priorFrom << priorTo;
        store.executeRows(
            QStringLiteral("SELECT CDGOCTA, CDGOINT, SUM(COALESCE(CANEMVI, 0) - COALESCE(CANSMVI, 0)), "
                           "SUM(COALESCE(VRDBMVK, 0) - COALESCE(VRCRMVK, 0)) FROM TBLKONTR") +
                where + QStringLiteral(" AND FECHMVK BETWEEN ? AND ? GROUP BY CDGOCTA, CDGOINT"),
            priorValues,
            [&](const QSqlQuery& q) { priorOf[text(q, 1)].append({text(q, 0), number(q, 2), number(q, 3)}); },
            QStringLiteral("TBLKONTR"));
    }

    // The month's opening: the history by item and warehouse, and by item
    // and account.
    QHash<QString, QHash<QString, Balance>> historyOf;
    store.executeRows(
        QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + sanu + QStringLiteral(", ") + sanv + QStringLiteral(" FROM ") +
            history,
        {},
        [&](const QSqlQuery& q) {
            Balance& b = historyOf[text(q, 0)][text(q, 1)];
            b.found = true;
            b.quantity += number(q, 2);
            b.value += number(q, 3);
        },
        history);
    QHash<QString, Balance> accountHistory;
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA, CDGOINV, ") + sanu + QStringLiteral(", ") + sanv +
            QStringLiteral(" FROM TBLINVHI"),
        {},
        [&](const QSqlQuery& q) {
            Balance& b = accountHistory[text(q, 0) + QLatin1Char('\x1f') + text(q, 1)];
            b.found = true;
            b.quantity += number(q, 2);
            b.value += number(q, 3);
        },
        QStringLiteral("TBLINVHI"));

    QList<ItemMovements> result;
    for (const Item& item : std::as_const(items)) {
        const QString account = groupAccount.value(item.group);
        // No account of the kind: no line can be the item's.
        const QStringList itemAccounts =
            item.global ? (account.isEmpty() ? QStringList() : QStringList{account}) : warehouseAccounts;
        if (itemAccounts.isEmpty())
            continue;
        const QHash<QString, Balance> rows = historyOf.value(item.code);
        if (oneWarehouse && !rows.contains(warehouse))
            continue;

        ItemMovements m;
        for (const AccountLine& l : linesOf.value(item.code))
            if (itemAccounts.contains(l.account))
                m.lines.append(l.line);
        if (m.lines.isEmpty())
            continue;
        m.code = item.code;
        m.description = item.description;
        m.reference = item.reference;
        m.partNumber = item.partNumber;
        m.costedGlobally = item.global;
        m.valuesBlank = item.global && oneWarehouse;

        Balance opening;
        const Balance accountRow = accountHistory.value(account + QLatin1Char('\x1f') + item.code);
        if (oneWarehouse) {
            opening = rows.value(warehouse);
        } else if (item.global) {
            opening = accountRow;
        } else if (rows.contains(QString())) {
            opening = rows.value(QString());
        } else if (!rows.isEmpty()) {
            for (const Balance& b : rows) {
                opening.quantity += b.quantity;
                opening.value += b.value;
            }
        } else {
            opening = accountRow;
        }
        m.openingQuantity = opening.quantity;
        m.openingValue = opening.value;
        for (const AccountBalance& b : priorOf.value(item.code))
            if (itemAccounts.contains(b.account)) {
                m.openingQuantity += b.quantity;
                m.openingValue += b.value;
            }

        double quantity = m.openingQuantity, value = m.openingValue;
        for (MovementLine& l : m.lines) {
            quantity += l.countedQuantityIn - l.countedQuantityOut;
            value += l.countedValueIn - l.countedValueOut;
            l.balanceQuantity = quantity;
            l.balanceValue = value;
            l.showsBalanceUnit = quantity != 0;
            l.balanceUnit = quantity != 0 ? value / quantity : 0;
            m.sumQuantityIn += l.quantityIn;
            m.sumValueIn += l.valueIn;
            m.sumQuantityOut += l.quantityOut;
            m.sumValueOut += l.valueOut;
        }
        m.closingQuantity = quantity;
        m.closingValue = value;
        result.append(m);
    }
    return result;
}

// ---- Processed movements ----------------------------------------------------

const QList<OriginName>& InventoryOriginNames()
{
    static const QList<OriginName> names{
        {"10", "TRASLADOS ENTRE BODEGAS", "TOTAL TRASLADOS", "CANTIDAD TRASLADADA"},
        {"11", "ENTRADAS POR COMPRAS", "TOTAL ENTRADAS", "CANTIDAD ENTRADA"},
        {"13", "DEVOLUCIONES POR CONSUMO", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"14", "DEVOLUCION A PROVEEDORES", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"15", "SALIDAS POR CONSUMO", "TOTAL SALIDAS", "CANTIDAD CONSUMIDA"},
        {"17", "TRANSFORMACION DE ARTICULOS", "TOTAL TRANSFORMACIONES", "CANTIDAD TRANSFORMADA"},
        {"18", "AJUSTE DE INVENTARIOS", "TOTAL AJUSTES", "CANTIDAD AJUSTADA"},
        {"24", "SALIDAS POR CONSIGNACION", "TOTAL SALIDAS", "CANTIDAD CONSIGNADA"},
        {"25", "DEVOLUCION CONSIGNADOS", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"27", "RECIBO MERCANCIA EN CONSIGNACION", "TOTAL ENTRADAS", "CANTIDAD ENTRADA"},
        {"28", "DEVOLUCION MCIA RECIBIDA EN CONSIGNACION", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"30", "REMISIONES", "TOTAL REMISIONES", "CANTIDAD REMISIONADA"},
        {"43", "DEVOLUCIONES POR VENTAS", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"46", "FACTURA COMPRA VENTA", "TOTAL VENTAS", "CANTIDAD VENDIDA"},
    };
    return names;
}

QString MesDia(const QDate& date)
{
    return date.isValid() ? QString::number(date.month()) + QLatin1Char('-') + QString::number(date.day()) : QString();
}

ColumnSet ColumnsForOrigin(const QString& origin)
{
    ColumnSet c;
    const auto titles = [&c](std::initializer_list<const char*> list) {
        int i = 0;
        for (const char* t : list) {
            c.titles[size_t(i)] = QString::fromLatin1(t);
            c.titleShown[size_t(i)] = true;
            ++i;
        }
    };
    const auto lines = [&c](std::initializer_list<LineColumn> list) {
        for (LineColumn l : list)
            c.lineShown[size_t(l)] = true;
    };
    const QStringList entering{"11", "13", "27", "43"};
    const QStringList leaving{"14", "15", "24", "25", "28", "30"};
    if (origin == QLatin1String("10")) {
        titles({"BE", "CANT E", "BS", "CANT S"});
        lines({EnteringWarehouse, EnteringQuantity, LeavingWarehouse, LeavingQuantity});
        c.transfer = true;
    } else if (entering.contains(origin)) {
        titles({"BOD", "ORDEN", "CANT", "VLR UNIT", "DSCTO", "IVA", "PROVEEDOR"});
        lines({EnteringWarehouse, OrderNumber, EnteringQuantity, UnitValue, Discount, Vat, Party});
    } else if (leaving.contains(origin)) {
        titles({"BOD", "PEDIDO", "CANT", "VLR UNIT", "DSCTO", "IVA", "CLIENTE"});
        lines({LeavingWarehouse, OrderNumber, LeavingQuantity, UnitValue, Discount, Vat, Party});
    } else if (origin == QLatin1String("17") || origin == QLatin1String("18")) {
        titles({"BOD", "CANT E", "CANT S"});
        lines({EnteringWarehouse, EnteringQuantity});
    } else if (origin == QLatin1String("46")) {
        titles({"BOD", "PEDIDO", "CANT", "VLR UNIT", "DSCTO", "IVA", "CLIENTE"});
        lines({EnteringWarehouse, OrderNumber, LeavingQuantity, UnitValue, Discount, Vat, Party});
    }
    return c;
}

QList<ProcessedGroup> ProcessedMovements(data::Connection& connection, const QDate& from, const QDate& to,
                                         const Range& items, const Range& accounts)
{
    QStringList origins;
    for (const OriginName& o : InventoryOriginNames())
        origins << o.origin;
    QString sql = QStringLiteral(
                      "SELECT ORITMVK, FNTEMVK, PREFMVK, CBTEMVK, CDGOINT, CDGOCTA, DESCMVK, NITBMVK, FECHMVK, "
                      "BODEMVI, BODDMVI, NPEDMVI, CDCPMVI, USERMVK, CANEMVI, CANSMVI, PVTAMVI, PDSCMVI, PIVAMVI, "
                      "VRDBMVK, VRCRMVK FROM TBLKONTR WHERE ORITMVK IN ('") +
                  origins.join(QStringLiteral("','")) +
                  QStringLiteral("') AND (CANEMVI > 0 OR CANSMVI > 0) AND (FECHMVK BETWEEN ? AND ?)");
    QVariantList values{from, to};
    if (items.given) {
        sql += QStringLiteral(" AND (CDGOINT BETWEEN ? AND ?)");
        values << items.first.trimmed() << items.last.trimmed();
    }
    if (accounts.given) {
        sql += QStringLiteral(" AND (CDGOCTA BETWEEN ? AND ?)");
        values << accounts.first.trimmed() << accounts.last.trimmed();
    }
    sql += QStringLiteral(" ORDER BY ORITMVK, CDGOINT, FECHMVK");

    QHash<QString, OriginName> names;
    for (const OriginName& o : InventoryOriginNames())
        names.insert(o.origin, o);
    QList<ProcessedGroup> groups;
    connection.store()->executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            ProcessedLine l;
            l.origin = text(q, 0);
            l.source = text(q, 1);
            l.prefix = text(q, 2);
            l.number = text(q, 3);
            l.item = text(q, 4);
            l.account = text(q, 5);
            l.description = text(q, 6);
            l.thirdParty = text(q, 7);
            l.date = q.value(8).toDate();
            l.monthDay = MesDia(l.date);
            l.enteringWarehouse = text(q, 9);
            l.leavingWarehouse = text(q, 10);
            l.order = text(q, 11);
            l.party = text(q, 12);
            l.user = text(q, 13);
            l.enteringQuantity = number(q, 14);
            l.leavingQuantity = number(q, 15);
            l.unitValue = number(q, 16);
            l.discount = number(q, 17);
            l.vat = number(q, 18);
            l.debit = number(q, 19);
            l.credit = number(q, 20);
            if (groups.isEmpty() || groups.last().origin.origin != l.origin) {
                ProcessedGroup g;
                g.origin = names.value(l.origin);
                g.source = l.source;
                g.columns = ColumnsForOrigin(l.origin);
                groups.append(g);
            }
            ProcessedGroup& g = groups.last();
            g.sumEntering += l.enteringQuantity;
            g.sumLeaving += l.leavingQuantity;
            g.sumDebit += l.debit;
            g.sumCredit += l.credit;
            g.lines.append(l);
        },
        QStringLiteral("TBLKONTR"));
    return groups;
}

} // namespace zav::InventoryMovements
