#pragma once
// The installer's side of the dictionary: creates the global tables of a new
// installation from data/dictionary/global and loads the layouts of the
// company-year tables (data/dictionary/company) into ZAVSTRUC (one row per
// field) and ZAVFILES (one row per table, index tags in slots "1".."F"), from
// which every new fiscal year's tables are created.
#include <QString>
#include <QStringList>

namespace zav::data {

class Dictionary;
class Store;

class DictionaryInstaller
{
public:
    // Everything at once: reads dictionaryFolder/global and
    // dictionaryFolder/company, creates the global tables the store does not
    // hold yet and fills ZAVSTRUC/ZAVFILES (replacing rows already there).
    static void install(Store& store, const QString& dictionaryFolder);

    // Creates each table of the dictionary that the store does not hold yet.
    static void createTables(Store& store, const Dictionary& dictionary);
    // Writes the ZAVSTRUC and ZAVFILES rows of every table of the dictionary,
    // in bounded transactions. Values wider than their column are refused
    // (DataError), never cut.
    static void fillDictionaryTables(Store& store, const Dictionary& dictionary);

    // Adds to ZAVSTRUC and ZAVFILES what the dictionary has and they lack:
    // the field rows of a table missing from ZAVSTRUC (after the table's
    // rows there), the ZAVFILES row of a table missing from it, and a tag
    // missing from a table's ZAVFILES row (in the slot after NO_KEYS). The
    // rows already there are kept as they are, the installation's own ones
    // included. All in one unit of work; a value that does not fit, or a row
    // with no free slot left, refuses everything (DataError). Returns how
    // many rows were added or given a tag. With write false nothing is
    // written: how many would be.
    static int addMissingRows(Store& store, const Dictionary& dictionary, bool write = true);

    // The slot suffixes of ZAVFILES, in order: "1".."9", "A".."F".
    static QString slotSuffix(int slot);
    // The columns of ZAVFILES that hold the tags, four per slot in slot
    // order: KEYn, UNIQUEn, CONDITn, KNMEn.
    static QStringList tagColumns();

    // The kinds of table a ZAVFILES row describes (TIPO): a table of each
    // company-year folder, a global table of the installation folder (named
    // "ZAV" + MAESTRO), a work table of the company-year folder. Rows made
    // before the column existed are the company-year's.
    static constexpr char kCompanyYearTable[] = "A";
    static constexpr char kGlobalTable[] = "T";
    static constexpr char kWorkTable[] = "W";
};

} // namespace zav::data
