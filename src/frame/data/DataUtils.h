#pragma once
// The dataset routines every window calls instead of repeating the same few
// lines: open a table or stop the operation, look a keyed row up, sum and
// count rows, mark fields read-only. They keep no state; they act on the
// dataset the caller passes.
//
// "Open if closed" below means: when the dataset is not active it is opened
// with OpenTableOrAbort, so a table that will not open ends the operation
// with its message and the silent abort.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QObject;

namespace zav::data {
class Connection;
class Dataset;
class Query;
class Table;
} // namespace zav::data

namespace zav {

// Opens the dataset. Any failure shows "No se Puede Abrir la Tabla: " + the
// table name + the engine's message, then throws SilentAbort.
void OpenTableOrAbort(data::Dataset& dataset);

// Closes the datasets a window owns: those its data sources (anywhere in
// its QObject tree, the owner included) relay.
void CloseFormDataSets(QObject* owner);

// Open if closed; locates keyFields = keyValue exactly; when there is no
// such row shows message (error box).
void LocateOrWarn(data::Dataset& dataset, const QString& keyFields, const QString& message, const QString& keyValue);

// Opens the dataset plainly when closed (a failure reaches the caller as the
// engine's error); locates; true when found, else shows message and false.
bool FindOrWarn(data::Dataset& dataset, const QString& keyFields, const QString& message, const QString& keyValue);

// Open if closed; locates (moving to the row). Found: the column's value, or
// the text "0" when the column is empty. Not found: defaultValue.
QVariant LookupValue(data::Dataset& dataset, const QString& keyFields, const QString& resultField,
                     const QVariant& keyValues, const QVariant& defaultValue);

// Open if closed; refreshes; locates. Element i is column names[i] read by
// letters[i]: 'C' text, 'D' date-time, 'F' floating, 'I' integer, 'L'
// Boolean; an empty column, any other letter or a row not found gives a null
// QVariant.
QVariantList LookupFields(data::Dataset& dataset, const QString& keyFields, const QVariant& keyValues,
                          const QStringList& names, const QString& letters);

// Sum of a column over the rows that pass the filter (the engine's
// expression language, values as :name parameters). The table's own filter
// and filter switch are put back afterwards; the controls stay quiet.
double SumFieldFiltered(const QString& column, const QString& filter, data::Table& table,
                        const QVariantMap& params = {});

// Replaces the table's filter text (the switch is left as it is, and so is
// the new text afterwards) and adds up columns[0..lastIndex] over every row.
// Its callers pass the month columns of an already filtered history table.
double SumFieldsFiltered(const QStringList& columns, const QString& filter, data::Table& table, int lastIndex,
                         const QVariantMap& params = {});

// SELECT SUM(expression) FROM table WHERE conditions[0] AND conditions[1] ...
// on the query's connection; 0 when no row matches. The expression may name
// only columns of the table (with numbers, + - * / and parentheses), and the
// table must exist in the folder. Conditions are the program's own SQL text
// whose values come as :name parameters in params, never inside the text.
// Any failure shows "Error calculando totales" with its cause and gives 0.
double SumSQL(const QString& expression, const QString& tableName, const QStringList& conditions, data::Query& query,
              const QVariantMap& params = {});

// Open if closed; counts the rows (letting pending events run between rows)
// and goes back to the first row.
int CountRecords(data::Dataset& dataset);

// 0 for a closed query; else counts its rows and goes back to the first.
int CountQueryRecords(data::Query& query);

// Rows of a table of the company-year folder (dmGlobal's AdsLocal unless a
// connection is given). The name must be a table of that folder's catalog;
// otherwise the engine's error reaches the caller.
int CountTableRows(const QString& tableName, data::Connection* connection = nullptr);

// Sets each named field's read-only flag to the flag at the same position.
void SetFieldsReadOnly(data::Dataset& dataset, const QStringList& names, const QList<bool>& flags);

QVariant IfThenVariant(bool condition, const QVariant& whenTrue, const QVariant& whenFalse);
int IfThenInt(bool condition, int whenTrue, int whenFalse);

} // namespace zav
