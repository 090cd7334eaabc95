#pragma once
// The rows of the shared code lists (TBLPARMX), free of widgets: a row is a
// list number and a code, so the same code may stand in two lists but only
// once in one. The windows that keep the lists (purchasing, sales, zones)
// share these rules.
#include <QString>

namespace zav::data {
class Connection;
class Dataset;
} // namespace zav::data

namespace zav::CodeLists {

// A new row joins the list given and records who made it.
void PrepareNewRow(data::Dataset& row, const QString& list, const QString& user);

// Whether a live row other than the one at ownRecNo (0 for a new row) has
// the code in the list.
bool CodeTaken(data::Connection& connection, const QString& list, const QString& code, qint64 ownRecNo);

} // namespace zav::CodeLists
