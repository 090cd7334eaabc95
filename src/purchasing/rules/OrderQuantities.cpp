#include "purchasing/rules/OrderQuantities.h"

#include "frame/core/DocumentCodes.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/data/WorkTable.h"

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
    // row per item and warehouse with its twenty-four figures, written onto
    // the stock rows of the range in one statement; a row nothing is due for
    // goes to 0. Rows already holding their figures are not written.
    QList<data::FieldDef> totalFields{{QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                      {QStringLiteral("BDGAMIN"), data::FieldType::Character, 2, 0}};
    QStringList sums;
    QList<data::Store::Assignment> fromTotals, zeros;
    for (const char* column : {"PEDIDO", "ORDEN"})
        for (int m = 1; m <= 12; ++m) {
            const QString name = QLatin1String(column) + mm(m);
            totalFields.append({name, data::FieldType::Double, 0, 0});
            sums << QStringLiteral("SUM(CASE WHEN MES <= %1 THEN ").arg(m) + QLatin1String(column) +
                        QStringLiteral(" ELSE 0 END)");
            fromTotals.append({name, QStringLiteral("t.") + name});
            zeros.append({name, QStringLiteral("0")});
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
    const QString matched = QStringLiteral("t.CDGOINV = S.CDGOINV AND t.BDGAMIN = S.BDGAMIN");
    const QString inRange = QStringLiteral("S.CDGOINV >= ? AND S.CDGOINV <= ?");
    const QString unmatched = inRange + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + totals->name() +
                              QStringLiteral(" t WHERE ") + matched + QLatin1Char(')');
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
        store->updateLiveRows(QStringLiteral("TBLINVHB"), QStringLiteral("S"), zeros, {}, unmatched, {from, to}, true);
        store->updateLiveRows(QStringLiteral("TBLINVHB"), QStringLiteral("S"), fromTotals,
                              totals->name() + QStringLiteral(" t"), matched + QStringLiteral(" AND ") + inRange,
                              {from, to}, true);
    });
}

Outcome RebuildOrderLineBalances(data::Connection& year, const QDate& periodStart, const Options& options)
{
    const auto store = year.store();
    const data::Dialect& d = store->dialect();
    const QList<QPair<QString, QString>> ranges =
        rangesOf(*store,
                 QStringLiteral("SELECT DISTINCT NUMEPDC FROM TBLPDCCB WHERE FECHPDC > ? ORDER BY NUMEPDC"),
                 {periodStart}, options.rangeSize);
    const QList<data::FieldDef> lineKey{{QStringLiteral("NUMEPDC"), data::FieldType::Character, 6, 0},
                                        {QStringLiteral("CDGOINV"), data::FieldType::Character, 20, 0},
                                        {QStringLiteral("SEQUPDC"), data::FieldType::Character, 1, 0}};
    const QStringList keyColumns{QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC")};
    const auto withKey = [&](const QList<data::FieldDef>& more) { return lineKey + more; };

    // The new figures of the lines of a range whose figures change, by
    // record; what each line gains from its dispatches; for the lines
    // dispatched in several months, those sums by month and by line.
    std::unique_ptr<data::WorkTable> lines, work, detail, deltas;
    // What each line gains from its dispatches. Most lines are dispatched
    // within one month (M, null for the others): their month columns follow
    // from the line's totals and that month. Only lines dispatched in several
    // months have their sums by month turned into one row per line (the
    // pivot); a line with no row there gains nothing from it.
    QList<data::FieldDef> deltaFields;
    QStringList deltaSums;
    // sum: what the pivot adds up over the month rows; single: the same
    // from the one month's totals; months: which months count (MES stands
    // for the month of each row). A sum over some months only skips the
    // other months' rows (FILTER) instead of adding a 0 for each. A line of
    // one month other than those counted, or with no dispatch, has no pivot
    // row: it gains 0.
    const auto delta = [&](const QString& sum, const QString& single, const QString& months = {}) -> QString {
        const QString name = QStringLiteral("D%1").arg(deltaFields.size() + 1);
        deltaFields.append({name, data::FieldType::Double, 0, 0});
        deltaSums << QStringLiteral("SUM(") + sum + QStringLiteral(")") +
                         (months.isEmpty() ? QString() : QStringLiteral(" FILTER (WHERE ") + months + u')');
        const QString oneMonth = months.isEmpty() ? QStringLiteral("p.M IS NOT NULL")
                                                  : QString(months).replace(QStringLiteral("MES"), QStringLiteral("p.M"));
        return QStringLiteral("CASE WHEN ") + oneMonth + QStringLiteral(" THEN ") + single +
               QStringLiteral(" ELSE COALESCE(q.") + name + QStringLiteral(", 0) END");
    };
    // Each rebuilt line is reset as just ordered in its order's month with
    // nothing dispatched and its dispatches replayed onto it, in one
    // assignment per line: every expression reads the line as stored before.
    const QString units = QStringLiteral("L.CAPDPDC");
    const QString value = QStringLiteral("L.CAPDPDC * L.VUNIPDC");
    QList<data::Store::Assignment> assignments;
    for (int n = 1; n <= 12; ++n) {
        const QString later = QStringLiteral("CASE WHEN h.MES < %1 THEN ").arg(n);
        const QString same = QStringLiteral("CASE WHEN h.MES = %1 THEN ").arg(n);
        const auto kept = [](const QString& c) -> QString { return QStringLiteral(" ELSE L.") + c + QStringLiteral(" END"); };
        const QString sanu = QStringLiteral("SANU") + mm(n), sanv = QStringLiteral("SANV") + mm(n);
        const QString mdbu = QStringLiteral("MDBU") + mm(n), mdbv = QStringLiteral("MDBV") + mm(n);
        const QString mcru = QStringLiteral("MCRU") + mm(n), mcrv = QStringLiteral("MCRV") + mm(n);
        if (n == 1) {
            assignments.append({sanu, later + units + kept(sanu)});
            assignments.append({sanv, later + value + kept(sanv)});
        } else {
            const QString before = QStringLiteral("MES < %1").arg(n);
            assignments.append({sanu, later + units + kept(sanu) + QStringLiteral(" + ") +
                                          delta(QStringLiteral("CANE - CANS"), QStringLiteral("p.CANE - p.CANS"), before)});
            assignments.append({sanv, later + value + kept(sanv) + QStringLiteral(" + ") +
                                          delta(QStringLiteral("VRDB - VRCR"), QStringLiteral("p.VRDB - p.VRCR"), before)});
        }
        const QString in = QStringLiteral("MES = %1").arg(n);
        assignments.append({mdbu, same + units + kept(mdbu)});
        assignments.append({mdbv, same + value + kept(mdbv)});
        assignments.append({mcru, delta(QStringLiteral("CANS"), QStringLiteral("p.CANS"), in)});
        assignments.append({mcrv, delta(QStringLiteral("VRCR"), QStringLiteral("p.VRCR"), in)});
    }
    assignments.append({QStringLiteral("CAPDPDC"),
                        units + QStringLiteral(" + ") + delta(QStringLiteral("CAPD"), QStringLiteral("p.CAPD"))});
    assignments.append({QStringLiteral("CADSPDC"), delta(QStringLiteral("CADS"), QStringLiteral("p.CADS"))});
    assignments.append({QStringLiteral("SALDOU"),
                        units + QStringLiteral(" - ") + delta(QStringLiteral("CANS"), QStringLiteral("p.CANS"))});
    assignments.append({QStringLiteral("SALDOV"),
                        value + QStringLiteral(" - ") + delta(QStringLiteral("VRCR"), QStringLiteral("p.VRCR"))});
    const QList<data::FieldDef> sums{{QStringLiteral("CANE"), data::FieldType::Double, 0, 0},
                                     {QStringLiteral("CANS"), data::FieldType::Double, 0, 0},
                                     {QStringLiteral("VRDB"), data::FieldType::Double, 0, 0},
                                     {QStringLiteral("VRCR"), data::FieldType::Double, 0, 0},
                                     {QStringLiteral("CAPD"), data::FieldType::Double, 0, 0},
                                     {QStringLiteral("CADS"), data::FieldType::Double, 0, 0}};
    QList<data::FieldDef> lineFields{{data::Dialect::recnoColumn(), data::FieldType::Integer, 0, 0}};
    QList<data::Store::Assignment> written;
    for (const data::Store::Assignment& a : assignments) {
        lineFields.append({a.field, data::FieldType::Double, 0, 0});
        written.append({a.field, QStringLiteral("w.") + a.field});
    }
    try {
        lines = std::make_unique<data::WorkTable>(store, QStringLiteral("lineasnuevas"), lineFields);
        lines->createIndex({data::Dialect::recnoColumn()});
        work = std::make_unique<data::WorkTable>(
            store, QStringLiteral("despachos"),
            withKey(QList<data::FieldDef>{{QStringLiteral("M"), data::FieldType::Integer, 0, 0}} + sums));
        work->createIndex(keyColumns);
        detail = std::make_unique<data::WorkTable>(
            store, QStringLiteral("despachosmes"),
            withKey(QList<data::FieldDef>{{QStringLiteral("MES"), data::FieldType::Integer, 0, 0}} + sums));
        deltas = std::make_unique<data::WorkTable>(store, QStringLiteral("despachoslinea"), withKey(deltaFields));
        deltas->createIndex(keyColumns);
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what()), 0};
    }
    const QString pivot = QStringLiteral("SELECT NUMEPDC, CDGOINV, SEQUPDC, ") + deltaSums.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM ") + detail->name() + QStringLiteral(" GROUP BY NUMEPDC, CDGOINV, SEQUPDC");
    // The item lines of invoices and remissions that took units out for an
    // order of the range, read through the index of the lines that name an
    // order (its condition is repeated so that the engine may use it).
    const QString month = d.month(QStringLiteral("K.FECHMVK"));
    const QString sumsOf = QStringLiteral("SUM(K.CANEMVI), SUM(K.CANSMVI), SUM(K.VRDBMVK), SUM(K.VRCRMVK), "
                                          "SUM(CASE WHEN K.CANEMVI > 0 THEN K.CANEMVI ELSE 0 END), "
                                          "SUM(CASE WHEN K.CANEMVI > 0 THEN 0 ELSE K.CANSMVI END)");
    const QString dispatching = QStringLiteral("K.NPEDMVI <> '' AND K.NPEDMVI >= ? AND K.NPEDMVI <= ? AND "
                                               "K.ORITMVK IN (?, ?) AND K.CANSMVI > 0 AND K.CDGOINT <> ''");
    // A stock line without date counts in the totals but in no month: its
    // line's first and last months then never match (0 and 13), so the line
    // goes through the pivot as any line dispatched in several months. The
    // index by order, item and sequence gives the lines in the order they
    // are summed, so the grouping needs no sort.
    const QString dispatches = QStringLiteral("SELECT K.NPEDMVI, K.CDGOINT, K.NUCJMVK, CASE WHEN MIN(COALESCE(") +
                               month + QStringLiteral(", 0)) = MAX(COALESCE(") + month +
                               QStringLiteral(", 13)) THEN MIN(") + month + QStringLiteral(") END, ") + sumsOf +
                               QStringLiteral(" FROM TBLKONTR K WHERE ") + dispatching +
                               QStringLiteral(" GROUP BY K.NPEDMVI, K.CDGOINT, K.NUCJMVK");
    // The sums by month of the lines dispatched in several months, read
    // again through the same index for those lines only.
    const QString severalMonths = QStringLiteral(" p WHERE p.M IS NULL LIMIT 1");
    const QString byMonth = QStringLiteral("SELECT K.NPEDMVI, K.CDGOINT, K.NUCJMVK, ") + month + QStringLiteral(", ") +
                            sumsOf + QStringLiteral(" FROM ") + work->name() +
                            QStringLiteral(" p JOIN TBLKONTR K ON K.NPEDMVI = p.NUMEPDC AND K.CDGOINT = p.CDGOINV AND "
                                           "K.NUCJMVK = p.SEQUPDC WHERE p.M IS NULL AND ") +
                            dispatching + QStringLiteral(" GROUP BY K.NPEDMVI, K.CDGOINT, K.NUCJMVK, ") + month;
    // Only lines whose figures change are written. The test is cheaper than
    // comparing every new value: the stored figures are never null, so each
    // value compares as assigned; a line's ordered units land in its order's
    // month alone, so the other months' MDBU/MDBV (kept as stored) need no
    // comparison; and the totals, which a stale line most often gets wrong,
    // come first.
    const QStringList totals{QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC"), QStringLiteral("SALDOU"),
                             QStringLiteral("SALDOV")};
    QStringList first, monthly;
    for (const data::Store::Assignment& a : assignments)
        if (!a.field.startsWith(QLatin1String("MDB")))
            (totals.contains(a.field) ? first : monthly)
                << d.differs(QStringLiteral("L.") + a.field, u'(' + a.expression + u')');
    QString orderedMonth = QStringLiteral("CASE h.MES");
    for (int n = 1; n <= 12; ++n)
        orderedMonth += QStringLiteral(" WHEN %1 THEN ").arg(n) + d.differs(QStringLiteral("L.MDBU") + mm(n), units) +
                        QStringLiteral(" OR ") + d.differs(QStringLiteral("L.MDBV") + mm(n), value);
    orderedMonth += QStringLiteral(" ELSE FALSE END");
    const QString changed = (first + QStringList{orderedMonth} + monthly).join(QStringLiteral(" OR "));
    // The lines of the range that are rebuilt (not consignment, of an order
    // dated after the period's start) are read once: their new figures are
    // worked out beside the stored ones, and only the lines whose figures
    // change are kept, then written by record in one statement. The month
    // of each order is taken once, from its header.
    QStringList newFigures;
    for (const data::Store::Assignment& a : assignments)
        newFigures << a.expression;
    const QString changedLines =
        QStringLiteral("WITH h AS MATERIALIZED (SELECT NUMEPDC, ") + d.month(QStringLiteral("FECHPDC")) +
        QStringLiteral(" AS MES FROM TBLPDCCB WHERE NUMEPDC >= ? AND NUMEPDC <= ? AND FECHPDC > ?) SELECT L.") +
        data::Dialect::recnoColumn() + QStringLiteral(", ") + newFigures.join(QStringLiteral(", ")) +
        QStringLiteral(" FROM h JOIN TBLPDCIT L ON L.NUMEPDC = h.NUMEPDC LEFT JOIN ") + work->name() +
        QStringLiteral(" p ON p.NUMEPDC = L.NUMEPDC AND p.CDGOINV = L.CDGOINV AND p.SEQUPDC = L.SEQUPDC LEFT JOIN ") +
        deltas->name() +
        QStringLiteral(" q ON q.NUMEPDC = L.NUMEPDC AND q.CDGOINV = L.CDGOINV AND q.SEQUPDC = L.SEQUPDC "
                       "WHERE COALESCE(L.ULUSPDC, '') <> ? AND (") +
        changed + u')';
    return runRanges(*store, ranges, options, kRecalculated, [&](const QString& from, const QString& to) {
        store->executeUpdate(QStringLiteral("DELETE FROM ") + work->name());
        work->fill(dispatches, {from, to, kSalesInvoiceOrigin, kRemissionOrigin});
        store->executeUpdate(QStringLiteral("DELETE FROM ") + deltas->name());
        bool several = false;
        store->executeRows(QStringLiteral("SELECT 1 FROM ") + work->name() + severalMonths, {},
                           [&](const QSqlQuery&) { several = true; });
        if (several) {
            store->executeUpdate(QStringLiteral("DELETE FROM ") + detail->name());
            detail->fill(byMonth, {from, to, kSalesInvoiceOrigin, kRemissionOrigin});
            deltas->fill(pivot, {});
        }
        store->executeUpdate(QStringLiteral("DELETE FROM ") + lines->name());
        if (lines->fill(changedLines, {from, to, periodStart, kConsignment}) > 0)
            store->updateLiveRowsByRecord(QStringLiteral("TBLPDCIT"), QStringLiteral("L"), written, lines->name(),
                                          QStringLiteral("w"));
    });
}

} // namespace zav::OrderQuantities
