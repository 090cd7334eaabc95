#pragma once
// Pieces shared by the consignment rules of both sides (the customer issue
// and return, the supplier receipt and return); not part of their interface.
#include "frame/core/RuleError.h"
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zav::data {
class Connection;
class Dataset;
class Query;
class Table;
} // namespace zav::data

namespace zav {

struct StockLine;
class StockDocument;

namespace Consignment {
struct OpenLine;
struct ReturnChoice;
} // namespace Consignment

namespace consignment_detail {

// Runs the block as one unit of work on the connection's store.
void runUnit(data::Connection* connection, const std::function<void()>& block);

// A column's text or number, empty or 0 when missing or null.
inline QString text(const data::Dataset& d, const char* name)
{
    return RowText(d, name);
}
inline double number(const data::Dataset& d, const char* name)
{
    return RowNumber(d, name);
}

// The open lines an opened query gives, one a row, its columns in the
// line's order: order, warehouse, item, sequence, party, units, value. The
// query is closed.
QList<Consignment::OpenLine> readOpenLines(data::Query& q);

// Refuses with the message (shown as a warning when asked): a RuleError.
[[noreturn]] void refuse(const QString& message, bool warning = false);

// The table opened, on the index given when there is one.
std::unique_ptr<data::Table> openTable(data::Connection* connection, const QString& name,
                                       const QString& index = QString());

// The rows of a document, or of one of its pairs.
std::unique_ptr<data::Table> documentRows(data::Connection* connection, const QString& source, const QString& prefix,
                                          const QString& docNumber, int pair);
// The rows of the document the header is on.
std::unique_ptr<data::Table> headerRows(data::Connection* connection, const data::Table& headers);

// A return document deleted whole as one unit: deleteAll takes every pair
// back, the number goes back when it was the last of its series, and the
// header row leaves.
void deleteReturnDocument(data::Connection* connection, data::Table& headers, data::Table& counters,
                          const QString& numberingKind, const std::function<void()>& deleteAll);

// save for every choice with a quantity above 0, each its own unit: a
// refused one adds its refusal to told and the next follows. How many were
// saved.
int saveEachChoice(const QList<Consignment::ReturnChoice>& choices, RuleMessages& told,
                   const std::function<void(const Consignment::ReturnChoice&)>& save);

// The row stamped with the user and the day, then deleted.
void stampAndDelete(data::Table& lines, const PostingContext& context);

// Locks the current row for an edit without asking the user.
void editLocked(data::Table& table);

// Every row of a document taken back: a pair by its own reversal, a row
// outside any pair from the ledger and deleted.
void reverseDocumentRows(StockDocument& document, data::Table& lines,
                         const std::function<void(const StockLine&)>& reversePair, const PostingContext& context);

} // namespace consignment_detail

} // namespace zav
