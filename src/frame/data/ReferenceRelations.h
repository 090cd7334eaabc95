#pragma once
// The relations that keep a referenced master row from being deleted or
// re-keyed: the installation's ZavRefer rows, one per master table, child
// table and the fields the child carries the master's code in. They are
// fixed rows of the program's data (install/ZavRefer.csv): a new
// installation loads them with the other fixed rows, and an installation
// made before a relation was written gets it at its next start.
#include <QString>

namespace zav::data {
class Store;
}

namespace zav {

class ReferenceRelations
{
public:
    // The relations file in the program's data folder.
    static QString FileIn(const QString& dataDir);

    // Adds to the installation's ZavRefer the rows of the file it lacks: a
    // relation is there when a live row names the same master, child and
    // child fields. Rows already there are left as they are. Returns how
    // many rows were added; throws data::DataError when the file or the
    // table cannot be read or written.
    static int AddMissing(data::Store& global, const QString& csvPath);
};

} // namespace zav
