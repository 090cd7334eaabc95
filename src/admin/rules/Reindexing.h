#pragma once
// Rebuilding the index tags of every table the installation's index
// dictionary (ZAVFILES) describes: each tag dropped and made again from its
// dictionary row as the engine's index, and the deleted rows purged.
//
// A table is rebuilt only while it is held: the company-year's tables under
// the year's exclusive use, the installation's global tables under the
// installation folder's, both refused while another session is in. Each
// table is one unit of work: a table that cannot be held or rebuilt (another
// session in, a unique tag its rows break, a missing table) keeps the
// indexes it had and is named in the outcome. Free of widgets.
#include "platform/data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zav::data {
class Connection;
class Store;
class UseLock;
} // namespace zav::data

namespace zav {

class SessionYearUse;

// The types the command rebuilds: the global and the company-year tables.
inline const QString kReindexTypes = QStringLiteral("TA");
inline const QString kReindexFinished = QStringLiteral("Proceso Finalizado");
inline const QString kReindexNoDictionary = QStringLiteral("No se puede abrir la tabla de INDICES");

// "Table " + name + " unavaliable": a table that was not rebuilt.
QString ReindexUnavailable(const QString& table);

// One ZAVFILES row to rebuild.
struct ReindexEntry
{
    QString maestro;
    QString type;  // "A", "T" or "W"
    QString table; // the table's name: MAESTRO, or "ZAV" + MAESTRO for "T"
    bool global = false;
    QList<data::IndexDef> tags; // the slots in use with a key, in slot order
};

// The rows of ZAVFILES with a tag in use whose TIPO is one of the letters of
// types (a blank TIPO is the company-year's "A"), in MAESTRO order. Throws
// data::DataError when the dictionary cannot be read.
QList<ReindexEntry> ReindexEntries(const data::Store& global, const QString& types);

struct ReindexProgress
{
    QString table;      // "Procesando Tabla : X Records : n Keys : k"
    QString key;        // "Llave No. : n KEY", empty before the first
    int percent = 0;    // of the tables done
};

struct ReindexRun
{
    data::Connection* global = nullptr;
    data::Connection* year = nullptr; // nullptr: no company-year table is rebuilt
    SessionYearUse* session = nullptr;
    // The session's use of the installation folder, when it holds it.
    data::UseLock* installationUse = nullptr;
    QString userName;
    std::function<void(const ReindexProgress&)> progress;
};

struct ReindexOutcome
{
    int rebuilt = 0;
    // ReindexUnavailable() of each table left as it was, with the reason
    // on the next line when there is one.
    QStringList unavailable;
};

// Rebuilds the tables of the types given, in the dictionary's order.
ReindexOutcome ReindexTypes(const ReindexRun& run, const QString& types);

// Rebuilds one table held by the caller, as one unit of work: its deleted
// rows purged, its tags dropped and made again from the entry's. Throws
// data::DataError with the table as it was.
void ReindexTable(data::Store& store, const ReindexEntry& entry,
                  const std::function<void(int slot, const QString& expression)>& onTag = {});

} // namespace zav
