#pragma once
// The writes of the statement catalogue: a new statement with its code, and
// the deletion of a statement with its lines. Each is one unit of work.
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct StatementCreated
{
    QString code;    // CDGOREP of the new statement
    QString refusal; // why none was created ("Reporte ya Existe" ...), empty when created
    bool ok() const { return refusal.isEmpty(); }
};

// Creates the statement of kind named name (blanks trimmed, cut to the
// width of NOMBREP): refused with "Reporte ya Existe" when the kind already
// has that name, and when the kind has no code left. The code is taken
// inside the unit that inserts the row, under the unique tags, so two
// processes never give the same code. Throws DataError on any other
// failure.
StatementCreated CreateStatement(data::Connection& year, const QString& kind, const QString& name);

// Deletes the statement's lines and its row in one unit of work: a failure
// leaves both, so no later statement given the same code inherits lines.
// Throws DataError.
void DeleteStatement(data::Connection& year, const QString& kind, const QString& code);

} // namespace zav
