#pragma once
// The installation's list of the company-year tables whose rows may be
// exchanged with another installation (ZAVADITV): every table of the
// dictionary that carries the TRANSMIT mark, with the fields of its first
// unique tag as the key the import and the removal look rows up by, and its
// first date field as the export's date range. A new installation gets the
// list from its dictionary; an installation made before the list existed, or
// before a table was added, gets the rows it lacks at its next start, as it
// does the reference relations.
namespace zav::data {
class Store;
}

namespace zav {

class ExchangeTableList
{
public:
    // Adds the rows the installation's ZAVADITV lacks (by table name),
    // derived from its ZAVSTRUC and ZAVFILES; rows already there are left as
    // they are. Returns how many were added; throws data::DataError.
    static int AddMissing(data::Store& global);
};

} // namespace zav
