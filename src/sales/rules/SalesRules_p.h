#pragma once
// Pieces shared by the sales rules; not part of their interface.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zav::data {
class Connection;
class Dataset;
class Store;
class Table;
} // namespace zav::data

namespace zav::sales {

// A refusal of the sales rules: the rules' error (RuleError) carrying the
// texts, which ends the unit of work and reaches the window or the outcome.
[[noreturn]] void refuse(const QString& text);
[[noreturn]] void refuse(const QStringList& texts);

// A field of the current row by name: empty, 0 or invalid when the dataset
// has no such field or it is null.
QString text(const data::Dataset& d, const QString& field);
double number(const data::Dataset& d, const QString& field);
QDate date(const data::Dataset& d, const QString& field);
// Sets the field when the dataset has it.
void set(data::Dataset& d, const QString& field, const QVariant& value);
// The table, opened when it is not.
data::Table& opened(data::Table& t);
// Half the unit of the last of that many decimals: two quantities closer
// than it are the same.
double halfUnit(int decimals);

// The unit cost of an item in a month's column ("01".."12"): of its group's
// account row (TBLINVHI) when the item is costed by account, else of its
// warehouse row (TBLINVHB).
double itemUnitCost(data::Connection& connection, const QString& item, const QString& warehouse,
                    const QString& month);

// Runs block as one unit of work on the store. A refusal comes back with its
// messages; the silent abort (told already) and the engine's abort with
// none; a data error with its text; a lock conflict or a busy database is
// waited out by the unit runner.
struct UnitResult
{
    bool done = true;
    QStringList messages;
};
UnitResult runUnit(data::Store& store, const std::function<void()>& block);

} // namespace zav::sales
