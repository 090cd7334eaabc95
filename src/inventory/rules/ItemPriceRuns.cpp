/*
 * Writes sale prices and margins by month into the price rows of TBLINVLP and their consignment
 * twins in TBLINLPC. Each public function that takes a month checks it first, because its two
 * digits become part of the column names. The bulk runs read their work list, open one table
 * object and hand the list to inUnits, which calls the run's lambda for each element inside units
 * of work. The two consignment functions touch a single row in a unit of their own. Costs come
 * from MonthCost, and prices on a margin from ItemRules::PriceForMargin.
 */
#include "inventory/rules/ItemPriceRuns.h"

#include "inventory/rules/ItemRules.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QList>
#include <QSqlQuery>

namespace zav::ItemPriceRuns {

namespace {

// Values handed to locate must follow this order: item, warehouse, list.
const QString kPriceKey = QStringLiteral("CDGOINV;BDGAMIN;LISTA");

// Month columns carry two digits, so 3 becomes "03" and leads to MARGEN03 or VLRVTA03.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Stops a month outside 1 to 12 before it reaches a column name: 13 throws here instead of asking
// for VLRVTA13.
void checkMonth(int month)
{
    if (month < 1 || month > 12)
        throw data::DataError(QStringLiteral("Mes no válido para las listas de precios: %1").arg(month));
}

// A dataset left editing by a failed attempt would carry its values into
// the next one.
template <class Work> void editing(data::Table& table, Work work)
{
    try {
        work();
    } catch (...) {
        // Work can fail before its edit() or append(), when there is nothing to cancel.
        if (table.isEditing())
            table.cancel();
        // Rethrown so the surrounding unit of work learns of the failure; swallowed here, the row
        // would be counted as written.
        throw;
    }
}

// The caller owns the table, and the connection must outlive it. A run opens it once and moves it
// from row to row.
std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& name)
{
    auto t = std::make_unique<data::Table>(&connection);
    t->setTableName(name);
    t->open();
    return t;
}

// Runs work over items in units of kUnitItems, telling progress after each.
template <class Item, class Work>
int inUnits(data::Connection& connection, const QList<Item>& items, const Progress& progress, Work work)
{
    int written = 0;
    // With 450 items the units cover indexes 0 to 199, 200 to 399 and 400 to 449, and progress
    // hears 200, 400 and 450 of 450. An empty list runs no unit, calls no progress and returns 0.
    for (qsizetype from = 0; from < items.size(); from += kUnitItems) {
        const qsizetype to = std::min<qsizetype>(items.size(), from + kUnitItems);
        int inUnit = 0;
        data::UnitOfWork::run(*connection.store(), [&] {
            // A unit may run again from its start, so its count starts again too; otherwise the
            // rows of the abandoned attempt would be counted twice. For the same reason work must
            // tolerate being repeated for an item.
            inUnit = 0;
            for (qsizetype i = from; i < to; ++i)
                inUnit += work(items[i]);
        });
        // Added once run has returned. When a unit throws, the exception ends the whole run, while
        // the units before it stay committed.
        written += inUnit;
        // Counts the elements gone through, including those for which work returned 0, so it can
        // end higher than the returned total.
        if (progress)
            progress(int(to), int(items.size()));
    }
    return written;
}

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

} // namespace

// Three choices select the source: company or warehouse, average or calculated, own or consigned
// goods. They only pick among fixed names and schema columns; the item and warehouse codes are
// bound.
double MonthCost(data::Connection& connection, const QString& item, const QString& warehouse, const QString& base,
                 int month, bool consigned)
{
    checkMonth(month);
    // Any base other than "2" reads the average cost, an empty or fixed-price base included.
    const bool average = base.trimmed() != ItemRules::kBaseCalculatedCost;
    data::Store& store = *connection.store();
    double cost = 0;
    if (warehouse.trimmed().isEmpty()) {
        const auto schema = store.schema(QStringLiteral("TBLINVHI"));
        // For March this asks the schema for VUCS03 or VUCL03.
        const QString column = schema->column((average ? QStringLiteral("VUCS") : QStringLiteral("VUCL")) + mm(month));
        const QString role = consigned ? QStringLiteral("CTAINRC") : QStringLiteral("CTAINVF");
        // TBLINVHI is kept by account, so the join goes from the item to its group in TBLPARIN and
        // takes the account named in the role column. Without that condition, rows of the item
        // under other accounts could supply the cost.
        store.executeRows(
            QStringLiteral("SELECT H.") + column +
                QStringLiteral(" FROM TBLINVCB I JOIN TBLPARIN P ON "
                               "P.CDGOPAR = I.CDGOPAR JOIN ") +
                schema->view + QStringLiteral(" H ON H.CDGOCTA = P.") + role +
                QStringLiteral(" AND H.CDGOINV = I.CDGOINV WHERE I.CDGOINV = ?"),
            {item.trimmed()}, [&](const QSqlQuery& q) { cost = q.value(0).toDouble(); }, QStringLiteral("TBLINVHI"));
    } else {
        const auto schema = store.schema(consigned ? QStringLiteral("TBLINVRC") : QStringLiteral("TBLINVHB"));
        // The warehouse tables name their month columns differently: VUCOSTO03 or VUCALC03 for
        // March.
        const QString column =
            schema->column((average ? QStringLiteral("VUCOSTO") : QStringLiteral("VUCALC")) + mm(month));
        store.executeRows(
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + schema->view +
                QStringLiteral(" WHERE CDGOINV = ? AND BDGAMIN = ?"),
            {item.trimmed(), warehouse.trimmed()}, [&](const QSqlQuery& q) { cost = q.value(0).toDouble(); },
            schema->def.name);
    }
    return cost;
}

// Gathers the matching siblings first, then finds or makes the list row of each. Besides BASE, an
// existing row changes only in the working month's two columns, so its other months keep their
// prices.
int CopyPricesToSiblings(data::Connection& connection, const QString& parent, const PriceRow& source, int month,
                         const Progress& progress)
{
    checkMonth(month);
    // Compared with TPCSMIN below: a true flag with an empty warehouse, or a false flag with a
    // warehouse given, lets the sibling in.
    const bool perWarehouse = !source.warehouse.trimmed().isEmpty();
    QStringList siblings;
    connection.store()->executeRows(
        QStringLiteral("SELECT CDGOINV, TPCSMIN FROM TBLINVCB WHERE TIPOMIN = 'D' AND DEPDMIN = ? ORDER BY CDGOINV"),
        {parent.trimmed()},
        [&](const QSqlQuery& q) {
            // A company-wide row reaches the items of one cost for the
            // company, a warehouse's row those costed per warehouse.
            if (q.value(1).toBool() != perWarehouse)
                siblings << text(q, 0);
        },
        QStringLiteral("TBLINVCB"));

    auto prices = openTable(connection, QStringLiteral("TBLINVLP"));
    const QString margin = QStringLiteral("MARGEN") + mm(month);
    const QString price = QStringLiteral("VLRVTA") + mm(month);
    const QString base = source.base.trimmed();
    return inUnits(connection, siblings, progress, [&](const QString& sibling) {
        // The source's price stands for base "3" and any unknown base; bases "1" and "2" replace
        // it, since the cost differs by sibling. This happens before the row enters editing, so a
        // failing cost query leaves no open edit.
        double value = source.price;
        if (base == ItemRules::kBaseAverageCost || base == ItemRules::kBaseCalculatedCost)
            value = ItemRules::PriceForMargin(MonthCost(connection, sibling, source.warehouse, base, month, false),
                                              source.margin);
        // Keyed with the warehouse, empty for a company-wide row, so a copy
        // never lands on a row of the other kind the sibling still keeps.
        const QVariantList key{sibling, source.warehouse.trimmed(), source.list};
        editing(*prices, [&] {
            if (prices->locate(kPriceKey, key)) {
                prices->edit();
            } else {
                prices->append();
                // The key columns are filled on a new row only; one found by locate already
                // matches them.
                prices->fieldByName(QStringLiteral("CDGOINV"))->setAsString(sibling);
                prices->fieldByName(QStringLiteral("BDGAMIN"))->setAsString(source.warehouse.trimmed());
                prices->fieldByName(QStringLiteral("LISTA"))->setAsString(source.list);
            }
            prices->fieldByName(QStringLiteral("BASE"))->setAsString(base);
            prices->fieldByName(margin)->setAsFloat(source.margin);
            prices->fieldByName(price)->setAsFloat(value);
            prices->post();
        });
        return 1;
    });
}

// Takes all items under parent without looking at TIPOMIN, so group items are visited too and drop
// out when they have no row of the list. The list code is compared as passed, untrimmed.
int ReplicateIntoLaterMonths(data::Connection& connection, const QString& parent, const QString& list, int month,
                             const QString& user, const Progress& progress)
{
    checkMonth(month);
    // December has no later month, so nothing is queried and progress is not called.
    if (month >= 12)
        return 0;
    QStringList items;
    connection.store()->executeRows(
        QStringLiteral("select CDGOINV from tblinvcb where DEPDMIN = ? ORDER BY CDGOINV"), {parent.trimmed()},
        [&](const QSqlQuery& q) { items << text(q, 0); }, QStringLiteral("TBLINVCB"));
    auto prices = openTable(connection, QStringLiteral("TBLINVLP"));
    const QString margin = QStringLiteral("MARGEN") + mm(month);
    const QString price = QStringLiteral("VLRVTA") + mm(month);
    return inUnits(connection, items, progress, [&](const QString& item) {
        // The first row of the item's list, whichever its warehouse.
        qint64 first = 0;
        // The row is reached by its lowest RECNO because kPriceKey would need a warehouse, which
        // this run does not have. When the query finds nothing, first stays 0 and the item is
        // skipped.
        connection.store()->executeRows(
            QStringLiteral("SELECT RECNO FROM TBLINVLP WHERE CDGOINV = ? AND LISTA = ? ORDER BY RECNO LIMIT 1"),
            {item, list}, [&](const QSqlQuery& q) { first = q.value(0).toLongLong(); }, QStringLiteral("TBLINVLP"));
        if (first == 0 || !prices->gotoBookmark(first))
            return 0;
        editing(*prices, [&] {
            prices->edit();
            const double m = prices->fieldByName(margin)->asFloat();
            const double p = prices->fieldByName(price)->asFloat();
            // Started from October, this fills the columns of months 11 and 12 and leaves 01 to 10
            // alone.
            for (int later = month + 1; later <= 12; ++later) {
                prices->fieldByName(QStringLiteral("MARGEN") + mm(later))->setAsFloat(m);
                prices->fieldByName(QStringLiteral("VLRVTA") + mm(later))->setAsFloat(p);
            }
            prices->fieldByName(QStringLiteral("USER"))->setAsString(user);
            prices->post();
        });
        return 1;
    });
}

int RefreshFixedPriceMargins(data::Connection& connection, int month, const Progress& progress)
{
    checkMonth(month);
    // One item can have several fixed-price rows, so RECNO names the row, and the item code is
    // kept for the cost lookup.
    struct Fixed
    {
        qint64 recNo;
        QString item;
    };
    QList<Fixed> rows;
    connection.store()->executeRows(
        QStringLiteral("SELECT RECNO, CDGOINV FROM TBLINVLP WHERE BASE = '3' ORDER BY CDGOINV, LISTA, RECNO"), {},
        [&](const QSqlQuery& q) {
            rows.append({q.value(0).toLongLong(), text(q, 1)});
        },
        QStringLiteral("TBLINVLP"));
    auto prices = openTable(connection, QStringLiteral("TBLINVLP"));
    return inUnits(connection, rows, progress, [&](const Fixed& row) {
        // A row that can no longer be reached since the list was read is passed over and not
        // counted.
        if (!prices->gotoBookmark(row.recNo))
            return 0;
        // One company-wide cost serves all twelve months, and the rows of a warehouse too.
        const double cost = MonthCost(connection, row.item, QString(), ItemRules::kBaseAverageCost, month, false);
        editing(*prices, [&] {
            prices->edit();
            for (int m = 1; m <= 12; ++m) {
                // With a cost of 80, a price of 100 gives a margin of 20, a price of 80 gives 0
                // and a price of 70 gives -1.
                const double p = prices->fieldByName(QStringLiteral("VLRVTA") + mm(m))->asFloat();
                // An unpriced month keeps its stored margin, and zero stays out of the division.
                if (p <= 0)
                    continue;
                // A price below the cost is marked, not given a negative margin.
                prices->fieldByName(QStringLiteral("MARGEN") + mm(m))
                    ->setAsFloat(cost <= p ? 100.0 - cost / p * 100.0 : -1.0);
            }
            prices->post();
        });
        return 1;
    });
}

// Overwrites the twin found under item, warehouse and list, or appends one, so saving the same
// price row again adds no second twin. The search sits inside the unit, so a repeated attempt
// looks the row up afresh.
void PostConsignmentPriceRow(data::Connection& connection, const PriceRow& row, int month, const QString& user)
{
    checkMonth(month);
    auto twins = openTable(connection, QStringLiteral("TBLINLPC"));
    const QString base = row.base.trimmed();
    const QVariantList key{row.item.trimmed(), row.warehouse.trimmed(), row.list};
    data::UnitOfWork::run(*connection.store(), [&] {
        editing(*twins, [&] {
            if (twins->locate(kPriceKey, key)) {
                twins->edit();
            } else {
                twins->append();
                twins->fieldByName(QStringLiteral("CDGOINV"))->setAsString(row.item.trimmed());
            }
            twins->fieldByName(QStringLiteral("USER"))->setAsString(user);
            twins->fieldByName(QStringLiteral("BDGAMIN"))->setAsString(row.warehouse.trimmed());
            twins->fieldByName(QStringLiteral("LISTA"))->setAsString(row.list);
            twins->fieldByName(QStringLiteral("BASE"))->setAsString(base);
            twins->fieldByName(QStringLiteral("MARGEN") + mm(month))->setAsFloat(row.margin);
            // Only bases "1" and "2" are priced from the consignment cost;
            // a fixed price keeps the twin's own.
            if (base == ItemRules::kBaseAverageCost || base == ItemRules::kBaseCalculatedCost)
                twins->fieldByName(QStringLiteral("VLRVTA") + mm(month))
                    ->setAsFloat(ItemRules::PriceForMargin(
                        MonthCost(connection, row.item, row.warehouse, base, month, true), row.margin));
            twins->post();
        });
    });
}

void DeleteConsignmentPriceRow(data::Connection& connection, const QString& item, const QString& warehouse,
                               const QString& list)
{
    auto twins = openTable(connection, QStringLiteral("TBLINLPC"));
    data::UnitOfWork::run(*connection.store(), [&] {
        // The delete depends on locate succeeding; without that test it would act on whatever row
        // the table happened to stand on.
        if (twins->locate(kPriceKey, QVariantList{item.trimmed(), warehouse.trimmed(), list}))
            twins->deleteRecord();
    });
}

} // namespace zav::ItemPriceRuns
