#pragma once
// A folder kept up with the program's dictionary. Each company-year folder
// (and the installation folder) holds the tables the dictionary described
// when the folder was made; a later program may describe more tables, more
// fields of a table or more index tags. When the folder is opened its
// store's catalog is compared with the dictionary, and what the folder lacks
// is added: a missing table created empty, a missing field added with its
// empty value on every row already stored, a missing tag built, and the
// engine's index of a tag built again where the database lost it. Nothing
// stored is dropped, narrowed or retyped; a field stored with another type
// or width than the dictionary's is reported and left as it is.
//
// The work is done with the folder to this session alone (its use lock held
// exclusively), so nobody sees a half-changed folder, and one table at a
// time, each as one unit of work: a table whose change fails stays as it
// was, and the failure names it. A folder found to hold everything is
// stamped with the dictionary's digest (Store::dictionaryStamp, which any
// later change of its tables takes away) and the indexes the database holds
// are read against its catalog, so the next opening knows it up to date by
// a few reads and takes no lock; without the stamp, one read of its whole
// catalog tells.
//
// Free of widgets: the session start, the program's start-up and the second
// process of the multi-user tests all come through here.
#include "platform/data/DataError.h"
#include "platform/data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlQuery;

namespace zav::data {
class Store;
class UseLock;
} // namespace zav::data

namespace zav {

// A table of a folder could not be brought up to the dictionary; the
// message names the table. The table is as it was before the attempt.
class StructureError : public data::DataError
{
public:
    using data::DataError::DataError;
};

class FolderStructure
{
public:
    // How long opening a folder waits, by default, for a session that has
    // it to itself to finish its work.
    static constexpr int kWaitMs = 5000;

    // "La estructura de la empresa se está actualizando; intente de nuevo en
    // unos momentos": the folder needs the work and another session keeps
    // it from being done now.
    static QString BusyMessage();

    // What a folder is brought up to: the tables' layouts and their digest.
    struct Layouts
    {
        QList<data::TableDef> tables;
        QString stamp; // data::StructureUpdate::stamp(tables)
    };
    static Layouts LayoutsOf(const QList<data::TableDef>& tables);

    // The installation's dictionary copy: each table's ZAVSTRUC rows in
    // their order, its ZAVFILES tags in slot order (the slots beyond NO_KEYS
    // and those with an empty key left out, as a new year's tables are
    // made). Two reads. Throws StructureError for a row whose type code the
    // engine does not know, data::DataError when it cannot be read.
    static Layouts InstalledLayouts(const data::Store& global);

    // The tags of one ZAVFILES row read from its tag columns
    // (DictionaryInstaller::tagColumns), starting at column first of the
    // row: the first used slots, those with an empty key left out.
    static QList<data::IndexDef> TagsOf(const QSqlQuery& row, int first, int used);

    // Takes the folder to this session alone, trying again until waitMs
    // have passed while anyone else is in (the wait keeps the windows
    // painted). Throws data::LockError with BusyMessage() when the time is
    // up.
    static void TakeAlone(data::UseLock& use, const QString& folder, int waitMs = kWaitMs);

    struct Outcome
    {
        int changedTables = 0;
        // FieldMismatch::describe() of each field stored otherwise.
        QStringList mismatches;
        // The folder holds everything now but is not stamped yet: the caller
        // stamps it (Stamp) once it holds the folder, so no work that has the
        // folder alone can change its tables in between.
        bool stampDue = false;
    };

    // Compares the store with layouts (by its stamp, else by its catalog)
    // and adds what it lacks. When something is missing the folder is taken
    // alone through use (TakeAlone) and left so on return; the caller then
    // enters it (acquireShared, then endExclusive) or lets it go. Throws
    // data::LockError (BusyMessage) or StructureError, with the exclusive use
    // already ended; tables changed before a failure stay changed.
    static Outcome BringUpToDate(data::Store& store, const Layouts& layouts, data::UseLock& use, int waitMs = kWaitMs);
    // Stamps the store as holding layouts (after BringUpToDate said so).
    static void Stamp(data::Store& store, const Layouts& layouts);
};

} // namespace zav
