#include "purchasing/rules/OrderQuantities.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/data/WorkTable.h"
#include "sales/rules/Remission.h"
#include "sales/rules/SalesDocument.h"

#include <QSqlQuery>
#include <QStringList>

namespace zav::OrderQuantities {

namespace {

const QString kConsignment = QStringLiteral("CONSIGNADO");

QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The codes of a column in order, cut into ranges of at most size codes.
QList<QPair<QString, QString>> rangesOf(data::Store& store, const QString& sql, const QVariantList& values, int size)
{
    QStringList codes;
    store.executeRows(sql, values, [&](const QSqlQuery& q) { codes << q.value(0).toString(); });
    QList<QPair<QString, QString>> ranges;
    size = std::max(1, size);
    for (qsizetype i = 0; i < codes.size(); i += size)
        ranges.append({codes[i], codes[std::min<qsizetype>(i + size, codes.size()) - 1]});
    return ranges;
}

// Runs each range as one unit of work; stops at the first failure, leaving
// the ranges before it committed.
Outcome runRanges(data::Store& store, const QList<QPair<QString, QString>>& ranges, const Options& options,
                  const QString& finished, const std::function<void(const QString&, const QString&)>& rebuild)
{
    Outcome outcome;
    for (int i = 0; i < ranges.size(); ++i) {
        try {
            data::Transaction unit(store);
            rebuild(ranges[i].first, ranges[i].second);
            if (options.beforeCommit)
                options.beforeCommit(i);
            unit.commit();
        } catch (const std::exception& e) {
            outcome.message = QString::fromUtf8(e.what());
            return outcome;
        }
        ++outcome.ranges;
        if (options.progress)
            options.progress(i + 1, int(ranges.size()));
    }
    outcome.done = true;
    outcome.message = finished;
    return outcome;
}

} // namespace

Outcome RebuildUnitsOnOrder(data::Connection& year, int sessionYear, const Options& options)
{
    const auto store = year.store();
    const data::Dialect& d = store->dialect();
    try {
        // An order without required date is due on its order date.
        store->executeUpdate(QStringLiteral("UPDATE ") + store->schema(QStringLiteral("TBLPDCCB"))->view +
                                 QStringLiteral(" SET FLLEPDC = FECHPDC WHERE FLLEPDC IS NULL"),
                             {}, QStringLiteral("TBLPDCCB"));
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }
    const QDate first(sessionYear, 1, 1), last(sessionYear, 12, 31);
    const QString stock = store->schema(QStringLiteral("TBLINVHB"))->view;
    const QList<QPair<QString, QString>> ranges =
        rangesOf(*store, QStringLiteral("SELECT DISTINCT CDGOINV FROM TBLINVHB ORDER BY CDGOINV"), {},
                 options.rangeSize);
    std::unique_ptr<data::WorkTable> work;
    try {
        work = std::make_unique<data::WorkTable>(
            store, QStringLiteral("unidorden"),
            QList<data::FieldDef>{{QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                  {QStringLiteral("BDGAMIN"), data::FieldType::Character, 2, 0},
                                  {QStringLiteral("MES"), data::FieldType::Integer, 0, 0},
                                  {QStringLiteral("PEDIDO"), data::FieldType::Double, 0, 0},
                                  {QStringLiteral("ORDEN"), data::FieldType::Double, 0, 0}});
        work->createIndex({QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")});
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }
    // Each month carries what is due in it and in the months before: one
    // row per item and warehouse with its twenty-four figures, written in
    // one assignment per stock row; a row nothing is due for goes to 0.
    QList<data::FieldDef> totalFields{{QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                      {QStringLiteral("BDGAMIN"), data::FieldType::Character, 2, 0}};
    QStringList sums, columns, values, zeros;
    for (const char* column : {"PEDIDO", "ORDEN"})
        for (int m = 1; m <= 12; ++m) {
            const QString name = QLatin1String(column) + mm(m);
            totalFields.append({name, data::FieldType::Double, 0, 0});
            sums << QStringLiteral("SUM(CASE WHEN MES <= %1 THEN ").arg(m) + QLatin1String(column) +
                        QStringLiteral(" ELSE 0 END)");
            columns << name;
            values << QStringLiteral("t.") + name;
            zeros << name + QStringLiteral(" = 0");
        }
    std::unique_ptr<data::WorkTable> totals;
    try {
        totals = std::make_unique<data::WorkTable>(store, QStringLiteral("totorden"), totalFields);
        totals->createIndex({QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")});
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }
    const QString pivot = QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + sums.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM ") + work->name() + QStringLiteral(" GROUP BY CDGOINV, BDGAMIN");
    const QString match = QStringLiteral(" t WHERE t.CDGOINV = ") + stock + QStringLiteral(".CDGOINV AND t.BDGAMIN = ") +
                          stock + QStringLiteral(".BDGAMIN");
    const QString update = QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET (") +
                           columns.join(QStringLiteral(", ")) + QStringLiteral(") = (SELECT ") +
                           values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + totals->name() + match +
                           QStringLiteral(") WHERE CDGOINV >= ? AND CDGOINV <= ? AND EXISTS (SELECT 1 FROM ") +
                           totals->name() + match + QStringLiteral(")");
    const QString clear = QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET ") + zeros.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE CDGOINV >= ? AND CDGOINV <= ? AND NOT EXISTS (SELECT 1 FROM ") +
                          totals->name() + match + QStringLiteral(")");
    const QString customers =
        QStringLiteral("SELECT L.CDGOINV, L.BODSPDC, ") + d.month(QStringLiteral("H.FLLEPDC")) +
        QStringLiteral(", SUM(L.CAPDPDC - L.CADSPDC), 0 FROM TBLPDCIT L JOIN TBLPDCCB H ON H.NUMEPDC = L.NUMEPDC "
                       "WHERE L.CADSPDC < L.CAPDPDC AND H.FLLEPDC >= ? AND H.FLLEPDC <= ? "
                       "AND L.CDGOINV >= ? AND L.CDGOINV <= ? GROUP BY L.CDGOINV, L.BODSPDC, ") +
        d.month(QStringLiteral("H.FLLEPDC"));
    const QString purchases =
        QStringLiteral("SELECT CDGOINV, BODEGENT, ") + d.month(QStringLiteral("FLLEOCP")) +
        QStringLiteral(", 0, SUM(CAPDOCP - CADSOCP) FROM TBLOCPIT WHERE CADSOCP < CAPDOCP AND FLLEOCP >= ? AND "
                       "FLLEOCP <= ? AND CDGOINV >= ? AND CDGOINV <= ? GROUP BY CDGOINV, BODEGENT, ") +
        d.month(QStringLiteral("FLLEOCP"));
    return runRanges(*store, ranges, options, kFinished, [&](const QString& from, const QString& to) {
        store->executeUpdate(QStringLiteral("DELETE FROM ") + work->name());
        work->fill(customers, {first, last, from, to});
        work->fill(purchases, {first, last, from, to});
        store->executeUpdate(QStringLiteral("DELETE FROM ") + totals->name());
        totals->fill(pivot, {});
        store->executeUpdate(clear, {from, to}, QStringLiteral("TBLINVHB"));
        store->executeUpdate(update, {from, to}, QStringLiteral("TBLINVHB"));
    });
}

Outcome RebuildOrderLineBalances(data::Connection& year, const QDate& periodStart, const Options& options)
{
    const auto store = year.store();
    const data::Dialect& d = store->dialect();
    const QString lines = store->schema(QStringLiteral("TBLPDCIT"))->view;
    const QList<QPair<QString, QString>> ranges =
        rangesOf(*store,
                 QStringLiteral("SELECT DISTINCT NUMEPDC FROM TBLPDCCB WHERE FECHPDC > ? ORDER BY NUMEPDC"),
                 {periodStart}, options.rangeSize);
    std::unique_ptr<data::WorkTable> work;
    try {
        work = std::make_unique<data::WorkTable>(
            store, QStringLiteral("despachos"),
            QList<data::FieldDef>{{QStringLiteral("NUMEPDC"), data::FieldType::Character, 6, 0},
                                  {QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                  {QStringLiteral("SEQUPDC"), data::FieldType::Character, 1, 0},
                                  {QStringLiteral("MES"), data::FieldType::Integer, 0, 0},
                                  {QStringLiteral("CANE"), data::FieldType::Double, 0, 0},
                                  {QStringLiteral("CANS"), data::FieldType::Double, 0, 0},
                                  {QStringLiteral("VRDB"), data::FieldType::Double, 0, 0},
                                  {QStringLiteral("VRCR"), data::FieldType::Double, 0, 0},
                                  {QStringLiteral("CAPD"), data::FieldType::Double, 0, 0},
                                  {QStringLiteral("CADS"), data::FieldType::Double, 0, 0}});
        work->createIndex({QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC")});
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }

    // The lines of a range that are rebuilt (not consignment, of an order
    // dated after the period's start) with their order's month; each is
    // reset as just ordered in that month, nothing dispatched, in one
    // assignment per line.
    std::unique_ptr<data::WorkTable> months;
    try {
        months = std::make_unique<data::WorkTable>(
            store, QStringLiteral("lineasmes"),
            QList<data::FieldDef>{{QStringLiteral("NUMEPDC"), data::FieldType::Character, 6, 0},
                                  {QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                  {QStringLiteral("SEQUPDC"), data::FieldType::Character, 1, 0},
                                  {QStringLiteral("MES"), data::FieldType::Integer, 0, 0}});
        months->createIndex({QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC")});
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }
    const QString eligible =
        QStringLiteral("SELECT L.NUMEPDC, L.CDGOINV, L.SEQUPDC, ") + d.month(QStringLiteral("H.FECHPDC")) +
        QStringLiteral(" FROM TBLPDCIT L JOIN TBLPDCCB H ON H.NUMEPDC = L.NUMEPDC WHERE L.NUMEPDC >= ? AND "
                       "L.NUMEPDC <= ? AND COALESCE(L.ULUSPDC, '') <> ? AND H.FECHPDC > ?");
    const QString inMonths = QStringLiteral(" m WHERE m.NUMEPDC = ") + lines + QStringLiteral(".NUMEPDC AND m.CDGOINV = ") +
                             lines + QStringLiteral(".CDGOINV AND m.SEQUPDC = ") + lines + QStringLiteral(".SEQUPDC");
    QStringList resetColumns, resetValues;
    const QString units = lines + QStringLiteral(".CAPDPDC");
    const QString value = lines + QStringLiteral(".CAPDPDC * ") + lines + QStringLiteral(".VUNIPDC");
    const auto reset = [&](const QString& column, const QString& expression) {
        resetColumns << column;
        resetValues << expression;
    };
    for (int n = 1; n <= 12; ++n) {
        const QString later = QStringLiteral("CASE WHEN m.MES < %1 THEN ").arg(n);
        const QString same = QStringLiteral("CASE WHEN m.MES = %1 THEN ").arg(n);
        const auto kept = [&](const QString& c) -> QString { return QStringLiteral(" ELSE ") + lines + u'.' + c + QStringLiteral(" END"); };
        reset(QStringLiteral("SANU") + mm(n), later + units + kept(QStringLiteral("SANU") + mm(n)));
        reset(QStringLiteral("SANV") + mm(n), later + value + kept(QStringLiteral("SANV") + mm(n)));
        reset(QStringLiteral("MDBU") + mm(n), same + units + kept(QStringLiteral("MDBU") + mm(n)));
        reset(QStringLiteral("MDBV") + mm(n), same + value + kept(QStringLiteral("MDBV") + mm(n)));
        reset(QStringLiteral("MCRU") + mm(n), QStringLiteral("0"));
        reset(QStringLiteral("MCRV") + mm(n), QStringLiteral("0"));
    }
    reset(QStringLiteral("CADSPDC"), QStringLiteral("0"));
    reset(QStringLiteral("SALDOU"), units);
    reset(QStringLiteral("SALDOV"), value);
    const QString resetLines = QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET (") +
                               resetColumns.join(QStringLiteral(", ")) + QStringLiteral(") = (SELECT ") +
                               resetValues.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + months->name() +
                               inMonths + QStringLiteral(") WHERE NUMEPDC >= ? AND NUMEPDC <= ? AND EXISTS (SELECT 1 FROM ") +
                               months->name() + inMonths + QStringLiteral(")");
    // Replay: the dispatches of each line, by month, turned into one row per
    // line holding what each column gains, written in one assignment per line.
    QList<data::FieldDef> deltaFields{{QStringLiteral("NUMEPDC"), data::FieldType::Character, 6, 0},
                                      {QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                      {QStringLiteral("SEQUPDC"), data::FieldType::Character, 1, 0}};
    QStringList deltaSums, columns, assigned;
    const auto delta = [&](const QString& column, const QString& sum, const QString& op) {
        const QString name = QStringLiteral("D%1").arg(deltaFields.size());
        deltaFields.append({name, data::FieldType::Double, 0, 0});
        deltaSums << QStringLiteral("SUM(") + sum + QStringLiteral(")");
        columns << column;
        assigned << lines + u'.' + column + op + QStringLiteral("p.") + name;
    };
    for (int n = 2; n <= 12; ++n) {
        delta(QStringLiteral("SANU") + mm(n), QStringLiteral("CASE WHEN MES < %1 THEN CANE - CANS ELSE 0 END").arg(n),
              QStringLiteral(" + "));
        delta(QStringLiteral("SANV") + mm(n), QStringLiteral("CASE WHEN MES < %1 THEN VRDB - VRCR ELSE 0 END").arg(n),
              QStringLiteral(" + "));
    }
    for (int n = 1; n <= 12; ++n) {
        delta(QStringLiteral("MCRU") + mm(n), QStringLiteral("CASE WHEN MES = %1 THEN CANS ELSE 0 END").arg(n),
              QStringLiteral(" + "));
        delta(QStringLiteral("MCRV") + mm(n), QStringLiteral("CASE WHEN MES = %1 THEN VRCR ELSE 0 END").arg(n),
              QStringLiteral(" + "));
    }
    delta(QStringLiteral("CAPDPDC"), QStringLiteral("CAPD"), QStringLiteral(" + "));
    delta(QStringLiteral("CADSPDC"), QStringLiteral("CADS"), QStringLiteral(" + "));
    delta(QStringLiteral("SALDOU"), QStringLiteral("CANS"), QStringLiteral(" - "));
    delta(QStringLiteral("SALDOV"), QStringLiteral("VRCR"), QStringLiteral(" - "));
    std::unique_ptr<data::WorkTable> deltas;
    try {
        deltas = std::make_unique<data::WorkTable>(store, QStringLiteral("despachoslinea"), deltaFields);
        deltas->createIndex({QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC")});
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }
    const QString pivot = QStringLiteral("SELECT NUMEPDC, CDGOINV, SEQUPDC, ") + deltaSums.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM ") + work->name() + QStringLiteral(" GROUP BY NUMEPDC, CDGOINV, SEQUPDC");
    const QString match = QStringLiteral(" p WHERE p.NUMEPDC = ") + lines + QStringLiteral(".NUMEPDC AND p.CDGOINV = ") +
                          lines + QStringLiteral(".CDGOINV AND p.SEQUPDC = ") + lines + QStringLiteral(".SEQUPDC");
    const QString replay = QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET (") +
                           columns.join(QStringLiteral(", ")) + QStringLiteral(") = (SELECT ") +
                           assigned.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + deltas->name() + match +
                           QStringLiteral(") WHERE NUMEPDC >= ? AND NUMEPDC <= ? AND EXISTS (SELECT 1 FROM ") +
                           months->name() + inMonths + QStringLiteral(") AND EXISTS (SELECT 1 FROM ") +
                           deltas->name() + match + QStringLiteral(")");
    // The item lines of invoices and remissions that took units out for an
    // order of the range.
    const QString month = d.month(QStringLiteral("FECHMVK"));
    const QString dispatches =
        QStringLiteral("SELECT NPEDMVI, CDGOINT, NUCJMVK, ") + month +
        QStringLiteral(", SUM(CANEMVI), SUM(CANSMVI), SUM(VRDBMVK), SUM(VRCRMVK), "
                       "SUM(CASE WHEN CANEMVI > 0 THEN CANEMVI ELSE 0 END), "
                       "SUM(CASE WHEN CANEMVI > 0 THEN 0 ELSE CANSMVI END) FROM TBLKONTR "
                       "WHERE ORITMVK IN (?, ?) AND CANSMVI > 0 AND CDGOINT <> '' AND NPEDMVI >= ? AND NPEDMVI <= ? "
                       "GROUP BY NPEDMVI, CDGOINT, NUCJMVK, ") +
        month;
    return runRanges(*store, ranges, options, kRecalculated, [&](const QString& from, const QString& to) {
        store->executeUpdate(QStringLiteral("DELETE FROM ") + months->name());
        months->fill(eligible, {from, to, kConsignment, periodStart});
        store->executeUpdate(resetLines, {from, to}, QStringLiteral("TBLPDCIT"));
        store->executeUpdate(QStringLiteral("DELETE FROM ") + work->name());
        work->fill(dispatches, {kSalesOrigin, kRemissionOrigin, from, to});
        store->executeUpdate(QStringLiteral("DELETE FROM ") + deltas->name());
        deltas->fill(pivot, {});
        store->executeUpdate(replay, {from, to}, QStringLiteral("TBLPDCIT"));
    });
}

} // namespace zav::OrderQuantities
