/*
 * Shared steps for writing, reading back and undoing the paired rows of consignment documents. To
 * delete a document, deleteReturnDocument opens one unit of work and runs the caller's deletion
 * inside it; reverseDocumentRows can do that work by walking the rows headerRows selects and
 * handing each pair to a callback. Saving goes the other way: saveEachChoice calls the save once
 * per choice and opens no unit itself, so a refused choice does not stop the next. Refusals travel
 * as exceptions from refuse.
 */
#include "inventory/rules/Consignment_p.h"

#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/posting/DocumentNumbering.h"
#include "inventory/rules/Consignment.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QDate>
#include <QVariantMap>

namespace zav::consignment_detail {

void runUnit(data::Connection* connection, const std::function<void()>& block)
{
    data::UnitOfWork::run(*connection->store(), block);
}


// Fields are read by position, so the query must select order, warehouse, item, sequence,
// customer, units and value in that order. It must already be open; reading starts at its current
// row, and no rows gives an empty list.
QList<Consignment::OpenLine> readOpenLines(data::Query& q)
{
    QList<Consignment::OpenLine> lines;
    for (; !q.eof(); q.next())
        lines << Consignment::OpenLine{q.field(0)->asString().trimmed(),
                                       q.field(1)->asString().trimmed(),
                                       q.field(2)->asString().trimmed(),
                                       q.field(3)->asString().trimmed(),
                                       q.field(4)->asString().trimmed(),
                                       q.field(5)->asFloat(),
                                       q.field(6)->asFloat()};
    q.close();
    return lines;
}

void refuse(const QString& message, bool warning)
{
    throw RuleError(message, warning ? MsgIcon::Warning : MsgIcon::Error);
}

std::unique_ptr<data::Table> openTable(data::Connection* connection, const QString& name, const QString& index)
{
    auto t = std::make_unique<data::Table>(connection);
    t->setTableName(name);
    if (!index.isEmpty())
        t->setIndexName(index);
    t->open();
    return t;
}

// A pair above 0 narrows the rows to that pair; 0 selects the whole document, as headerRows does.
std::unique_ptr<data::Table> documentRows(data::Connection* connection, const QString& source, const QString& prefix,
                                          const QString& docNumber, int pair)
{
    auto lines = std::make_unique<data::Table>(connection);
    lines->setTableName(QStringLiteral("TBLKONTR"));
    QString filter = QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number");
    QVariantMap params{
        {QStringLiteral("source"), source}, {QStringLiteral("prefix"), prefix}, {QStringLiteral("number"), docNumber}};
    if (pair > 0) {
        filter += QStringLiteral(" AND NRRGMVK = :pair");
        params.insert(QStringLiteral("pair"), double(pair));
    }
    lines->setFilter(filter, params);
    lines->setFiltered(true);
    lines->open();
    return lines;
}

std::unique_ptr<data::Table> headerRows(data::Connection* connection, const data::Table& headers)
{
    return documentRows(connection, headers.fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                        headers.fieldByName(QStringLiteral("PREFDCT"))->asString(),
                        headers.fieldByName(QStringLiteral("CBTEDCT"))->asString(), 0);
}

void deleteReturnDocument(data::Connection* connection, data::Table& headers, data::Table& counters,
                          const QString& numberingKind, const std::function<void()>& deleteAll)
{
    // The key is copied before deleteAll runs, so releasing the number does not depend on where
    // that leaves headers.
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString docNumber = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    runUnit(connection, [&] {
        deleteAll();
        ReleaseDocumentNumber(counters, source, numberingKind, docNumber, prefix);
        SilentEditErrors silent(headers);
        headers.deleteRecord();
    });
}

// Quantities 5, 0 and 3 with the last refused answer 1: the 0 is skipped without a message, and
// the count rises only after save returns.
int saveEachChoice(const QList<Consignment::ReturnChoice>& choices, RuleMessages& told,
                   const std::function<void(const Consignment::ReturnChoice&)>& save)
{
    int written = 0;
    for (const Consignment::ReturnChoice& choice : choices) {
        if (choice.quantity <= 0)
            continue;
        try {
            save(choice);
            ++written;
        } catch (const SilentAbort& e) {
            // A SilentAbort keeps its own messages; other exceptions are told under the general
            // line failure.
            told << MessagesOf(e);
        } catch (const std::exception& e) {
            told << RuleMessage{MsgIcon::Error, kReturnLineFailure + QLatin1Char('\n') + data::ErrorText(e)};
        }
    }
    return written;
}

void stampAndDelete(data::Table& lines, const PostingContext& context)
{
    lines.edit();
    lines.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
    lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
    lines.post();
    lines.deleteRecord();
}

// The guard lasts only for the edit call; the caller's later field changes and post run outside
// it.
void editLocked(data::Table& table)
{
    SilentEditErrors silent(table);
    table.edit();
}

void reverseDocumentRows(StockDocument& document, data::Table& lines,
                         const std::function<void(const StockLine&)>& reversePair, const PostingContext& context)
{
    // Each pass restarts at the first row because a pass can remove two. Pairs 1, 1, 2, 2 and one
    // unpaired row take three passes. reversePair must delete the row it is given, or the loop
    // never ends.
    for (lines.first(); !lines.eof(); lines.first()) {
        const StockLine row = ReadStockLine(lines);
        if (row.pair > 0) {
            reversePair(row);
        } else {
            document.PostLedger(row, PostingSign::Remove, context);
            stampAndDelete(lines, context);
        }
        // Drops rows that reversePair deleted outside this table before first is called again.
        lines.refresh();
    }
}

} // namespace zav::consignment_detail
