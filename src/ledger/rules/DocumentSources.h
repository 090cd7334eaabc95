#pragma once
// The rules of the document sources (TBLPARFT) and their numbering counters
// (TBLFTEHI) that the sources window enforces, free of widgets: the sources
// the system keeps for itself, the thirteen counter rows of every source,
// the reserved sources created when missing, and the counter range.
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav::DocumentSources {

// "Registro no puede ser modificado" for "AI" and "CC"; empty otherwise.
QString EditRefusal(const QString& code);
// "Registro no puede ser eliminado" for "21", "22", "AI" and "CC".
QString DeleteRefusal(const QString& code);
// Refusal of a save before the base checks ("AI", "CC") and after them
// ("55"); empty when the save may go on.
QString SaveRefusalBeforeChecks(const QString& code);
QString SaveRefusalAfterChecks(const QString& code);
// A new source's code zero-filled on the left to two characters.
QString NormalisedCode(const QString& code);

// Inserts the thirteen counter rows (MES 1..13, every counter 0) of a source
// that has none yet; the caller runs it in the unit of work of the source.
void CreateCounterRows(data::Connection& connection, const QString& code);
// Deletes every counter row of the source.
void DeleteCounterRows(data::Connection& connection, const QString& code);

// Creates, in the order "CC", "55", "98", "99", each reserved source the
// folder lacks, with its counters, each one in a unit of work of its own.
// The codes created.
QStringList EnsureReservedSources(data::Connection& connection, const QString& user);

// The series-0 counter typed by hand must lie between 0 and 999999.
bool CounterInRange(double value);
inline const QString kCounterRangeMessage = QStringLiteral("El valor del Consecutivo debe estar entre 0 y 999999");
// "Anual" for 13, "Sin Definir" for 0 or below, the month's name otherwise.
QString CounterMonthName(int month);

// Whether a source carries the default series digit ("21" and "22").
bool HasDefaultSeries(const QString& code);
// Puts the default series digit of "21" into ordersNumbering or of "22" into
// purchaseOrdersNumbering (the session's); any other source changes neither.
void ApplyDefaultSeries(const QString& code, int digit, int& ordersNumbering, int& purchaseOrdersNumbering);

} // namespace zav::DocumentSources
