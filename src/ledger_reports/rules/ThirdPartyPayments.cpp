/*
 * Reads one balance column of the account history and groups its values into blocks with totals,
 * one block per third party or one per account. Both public queries select block code, block name,
 * line code, line name and value in that order, so a single reader can turn either result into
 * figures. The reader depends on each query's ORDER BY to bring a block's rows together. The
 * report by account then adds each block's ancestors from the chart.
 */
#include "ledger_reports/rules/ThirdPartyPayments.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <stdexcept>

namespace zav {

using data::QueryTemplate;

namespace {

const QString kPaymentsRangeSlot = QStringLiteral("rango");

// Runs the query of blocks and lines: block code and name, line code and
// name, value; a value that rounds to zero prints nothing.
PaymentFigures paymentsBlocks(data::Connection& year, const PostingContext& context, QueryTemplate& sql,
                              const QString& column)
{
    PaymentFigures figures;
    figures.column = column;
    const data::SqlFragment statement = sql.statement();
    year.store()->executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            // The query drops exact zeros only, so with two decimals a stored 0.004 arrives here
            // and rounds to zero. The test comes before a block is opened, so no block is left
            // without lines. Adding 0.0 turns a negative zero into a plain one.
            const double value = RoundToDecimals(q.value(4).toDouble(), context.valueDecimals) + 0.0;
            if (value == 0)
                return;
            const QString code = q.value(0).toString();
            // Only the last block is compared, so rows of one code must arrive together; otherwise
            // the code would get a second block.
            if (figures.blocks.isEmpty() || figures.blocks.last().code != code)
                figures.blocks.append({code, q.value(1).toString().trimmed(), {}, {}, 0});
            PaymentBlock& block = figures.blocks.last();
            block.lines.append({q.value(2).toString(), q.value(3).toString().trimmed(), value});
            block.total += value;
        },
        QStringLiteral("TBLKONTH"));
    // The lines are already rounded, but adding them in binary can leave a stray last bit, so the
    // total is rounded once more.
    for (PaymentBlock& block : figures.blocks)
        block.total = RoundToDecimals(block.total, context.valueDecimals) + 0.0;
    return figures;
}

QString paymentsCheckedColumn(const PostingContext& context)
{
    const QString column = PaymentsValueColumn(context);
    // The column's name goes into the statement's text.
    if (!IsHistoryColumn(column))
        throw std::invalid_argument("not a history column: " + column.toStdString());
    return column;
}

} // namespace

QString PaymentsValueColumn(const PostingContext& context)
{
    return PeriodColumnsFor(context, PeriodSpan::WorkingPeriod).closing;
}

PaymentFigures ThirdPartyPayments(data::Connection& year, const PostingContext& context, const CodeSpan& parties)
{
    const QString column = paymentsCheckedColumn(context);
    // The left join keeps history rows whose account is not in the chart; their line has an empty
    // name.
    QueryTemplate sql{
        "SELECT T.NITBTCR, T.BENETCR, H.CDGOCTA, C.NOMBCTA, H." + column,
        "FROM TBLKONTC T",
        "JOIN TBLKONTH H ON H.NITBCTA = T.NITBTCR",
        "LEFT JOIN TBLKONCB C ON C.CDGOCTA = H.CDGOCTA",
        "WHERE H." + column + " <> 0",
        QueryTemplate::slot(kPaymentsRangeSlot, QStringLiteral("AND T.NITBTCR >= :desde AND T.NITBTCR <= :hasta")),
        "ORDER BY T.NITBTCR, H.CDGOCTA"};
    if (!parties.all())
        sql.on(kPaymentsRangeSlot,
               {{QStringLiteral("desde"), parties.from()}, {QStringLiteral("hasta"), parties.to()}});
    return paymentsBlocks(year, context, sql, column);
}

PaymentFigures AccountPayments(data::Connection& year, const PostingContext& context, const CodeSpan& accounts)
{
    const QString column = paymentsCheckedColumn(context);
    QueryTemplate sql{
        "SELECT C.CDGOCTA, C.NOMBCTA, H.NITBCTA, T.BENETCR, H." + column,
        "FROM TBLKONCB C",
        "JOIN TBLKONTH H ON H.CDGOCTA = C.CDGOCTA",
        "LEFT JOIN TBLKONTC T ON T.NITBTCR = H.NITBCTA",
        "WHERE C.PAGTCTA = :demanda AND H." + column + " <> 0",
        QueryTemplate::slot(kPaymentsRangeSlot, QStringLiteral("AND C.CDGOCTA >= :desde AND C.CDGOCTA <= :hasta")),
        "ORDER BY C.CDGOCTA, H.NITBCTA"};
    // This value stands outside the optional range slot, so it is bound whether or not a span of
    // accounts was given.
    sql.bind(QStringLiteral("demanda"), true);
    if (!accounts.all())
        sql.on(kPaymentsRangeSlot,
               {{QStringLiteral("desde"), accounts.from()}, {QStringLiteral("hasta"), accounts.to()}});
    PaymentFigures figures = paymentsBlocks(year, context, sql, column);
    const ChartAncestry chart(year);
    for (PaymentBlock& block : figures.blocks)
        block.ancestors = chart.FillAncestorNames(block.code);
    return figures;
}

} // namespace zav
