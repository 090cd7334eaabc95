#include "inventory/rules/InventoryMovementReports.h"

#include "frame/core/GlobalConstants.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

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

// The ledger condition of one item's lines: its accounts, the item and, for
// one warehouse, lines entering or leaving it.
struct LineCondition
{
    QString sql;
    QVariantList values;
};

LineCondition lineCondition(const QStringList& accounts, const QString& item, const QString& warehouse)
{
    LineCondition c;
    c.sql = QStringLiteral(" WHERE CDGOCTA IN (") + placeholders(accounts.size()) + QStringLiteral(") AND CDGOINT = ?");
    for (const QString& a : accounts)
        c.values << a;
    c.values << item;
    if (!warehouse.isEmpty()) {
        c.sql += QStringLiteral(" AND (BODEMVI = ? OR BODDMVI = ?)");
        c.values << warehouse << warehouse;
    }
    return c;
}

struct Balance
{
    bool found = false;
    double quantity = 0, value = 0;
};

Balance readBalance(data::Store& store, const QString& sql, const QVariantList& values, const QString& table)
{
    Balance b;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            if (q.value(0).toLongLong() > 0) {
                b.found = true;
                b.quantity = number(q, 1);
                b.value = number(q, 2);
            }
        },
        table);
    return b;
}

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

QList<ItemMovements> MonthlyMovements(data::Connection& connection, const MonthlyParams& p)
{
    data::Store& store = *connection.store();
    const QString history = HistoryTable(p.kind);
    const QString warehouse = p.warehouse.trimmed();
    const bool oneWarehouse = !warehouse.isEmpty();
    const QString mm = twoDigits(p.from.month());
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

    const QString lineFields = QStringLiteral("SELECT FECHMVK, FNTEMVK, CBTEMVK, ORITMVK, BENEMVK, DESCMVK, BODEMVI, "
                                              "BODDMVI, CANEMVI, VRDBMVK, CANSMVI, VRCRMVK FROM TBLKONTR");
    const QString sums = QStringLiteral("SELECT COUNT(*), SUM(COALESCE(CANEMVI, 0) - COALESCE(CANSMVI, 0)), "
                                        "SUM(COALESCE(VRDBMVK, 0) - COALESCE(VRCRMVK, 0)) FROM TBLKONTR");
    const QString historySums =
        QStringLiteral("SELECT COUNT(*), SUM(") + sanu + QStringLiteral("), SUM(") + sanv + QStringLiteral(") FROM ");

    QList<ItemMovements> result;
    for (const Item& item : std::as_const(items)) {
        const QString account = groupAccount.value(item.group);
        // No account of the kind: no line can be the item's.
        const QStringList accounts =
            item.global ? (account.isEmpty() ? QStringList() : QStringList{account}) : warehouseAccounts;
        if (accounts.isEmpty())
            continue;

        Balance warehouseRow;
        if (oneWarehouse) {
            warehouseRow = readBalance(store, historySums + history + QStringLiteral(" WHERE CDGOINV = ? AND BDGAMIN = ?"),
                                       {item.code, warehouse}, history);
            if (!warehouseRow.found)
                continue;
        }

        const LineCondition where = lineCondition(accounts, item.code, warehouse);
        ItemMovements m;
        m.code = item.code;
        m.description = item.description;
        m.reference = item.reference;
        m.partNumber = item.partNumber;
        m.costedGlobally = item.global;
        m.valuesBlank = item.global && oneWarehouse;
        QVariantList lineValues = where.values;
        lineValues << p.from << p.to;
        store.executeRows(
            lineFields + where.sql +
                QStringLiteral(" AND FECHMVK BETWEEN ? AND ? ORDER BY FECHMVK, CBTEMVK, CDGOINT, ORITMVK"),
            lineValues,
            [&](const QSqlQuery& q) {
                MovementLine l;
                l.date = q.value(0).toDate();
                l.source = text(q, 1);
                l.number = text(q, 2);
                l.origin = text(q, 3);
                l.detail = text(q, 4).isEmpty() ? text(q, 5) : text(q, 4);
                l.warehouse = text(q, 6).isEmpty() ? text(q, 7) : text(q, 6);
                l.quantityIn = number(q, 8);
                l.valueIn = number(q, 9);
                l.quantityOut = number(q, 10);
                l.valueOut = number(q, 11);
                computeLine(l);
                m.lines.append(l);
            },
            QStringLiteral("TBLKONTR"));
        if (m.lines.isEmpty())
            continue;

        // The opening balance at the month's start.
        Balance opening;
        if (oneWarehouse) {
            opening = warehouseRow;
        } else {
            const auto accountRow = [&] {
                return readBalance(store, historySums + QStringLiteral("TBLINVHI WHERE CDGOCTA = ? AND CDGOINV = ?"),
                                   {account, item.code}, QStringLiteral("TBLINVHI"));
            };
            if (item.global) {
                opening = accountRow();
            } else {
                opening = readBalance(store,
                                      historySums + history +
                                          QStringLiteral(" WHERE CDGOINV = ? AND (BDGAMIN IS NULL OR TRIM(BDGAMIN) = '')"),
                                      {item.code}, history);
                if (!opening.found)
                    opening = readBalance(store, historySums + history + QStringLiteral(" WHERE CDGOINV = ?"),
                                          {item.code}, history);
                if (!opening.found)
                    opening = accountRow();
            }
        }
        m.openingQuantity = opening.quantity;
        m.openingValue = opening.value;
        if (!fromFirst) {
            QVariantList priorValues = where.values;
            priorValues << priorFrom << priorTo;
            const Balance prior =
                readBalance(store, sums + where.sql + QStringLiteral(" AND FECHMVK BETWEEN ? AND ?"), priorValues,
                            QStringLiteral("TBLKONTR"));
            m.openingQuantity += prior.quantity;
            m.openingValue += prior.value;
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
