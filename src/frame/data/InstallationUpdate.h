#pragma once
// An installation made by an earlier program gains, at the program's start,
// what this program's dictionary has and the installation lacks: the global
// tables, fields and index tags of dictionary/global in the installation
// folder, and the rows of dictionary/company that its dictionary copy
// (ZAVSTRUC, ZAVFILES) lacks, from which each company-year is then brought
// up when a session enters it (see FolderStructure). Only additions: what the
// installation holds and the program does not (its own tables and rows) is
// kept as it is.
//
// The work is done with the installation folder to this program alone, so
// two programs starting at once do it once; the second waits for the first.
// The folder is taken alone only when something is missing, so a program
// starts while others work in an installation already up to date.
// A demo installation is an installation like any other.
#include "frame/data/FolderStructure.h"

#include <QString>
#include <QStringList>

namespace zav::data {
class Store;
}

namespace zav {

class InstallationUpdate
{
public:
    // global: the installation folder's store; dataDir: the program's data
    // folder (dictionary/ under it). Throws data::LockError with
    // FolderStructure::BusyMessage() when another program keeps the folder
    // longer than waitMs, StructureError naming a global table that could
    // not be brought up, data::DataError when the dictionary cannot be read
    // or its copy not written (nothing of the copy is written then).
    struct Result
    {
        // Global fields stored otherwise than the dictionary gives them
        // (FieldMismatch::describe()), left as they are.
        QStringList mismatches;
        // The dictionary copy as it stands now, which the sessions of this
        // program bring their years up to (SessionYearUse::setLayouts).
        FolderStructure::Layouts yearLayouts;
    };
    static Result Run(data::Store& global, const QString& dataDir, int waitMs);

    // The standard chart (ZAVPUC) filled from the chart the demo company
    // loads (demo/TBLKONCB.csv of dataDir) when it is empty: an installation
    // brought up by an earlier program gets the table empty. Returns the
    // rows loaded; 0 when the table had rows, is missing or the file is.
    // The caller holds the folder alone or makes it (installer).
    static qint64 SeedStandardChart(data::Store& global, const QString& dataDir);
};

} // namespace zav
