#pragma once
// Another company-year than the session's: its folder and a read connection
// to it, for the work that reads an older year or another company (a
// consolidation, a comparative, an import, the inflation adjustment). The
// folder is the one the session's use and a year's delete lock name
// (FiscalYearSetup::yearFolder), so there is one way to it.
//
// A session brings only the year it enters up to the installation's
// dictionary copy; a year read here is brought up the same way before the
// connection is handed out (see FolderStructure), so an older year has every
// table and field the program reads.
//
//     CompanyYearLocator other(*dmGlobal->AdsGlobal(), "000002", 2024);
//     if (!other.exists()) ...            // no such year on disk
//     data::Connection& year = other.connection();
#include <QString>

#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class CompanyYearLocator
{
public:
    // global: the installation's connection.
    CompanyYearLocator(data::Connection& global, const QString& companyCode, int year);
    ~CompanyYearLocator();
    CompanyYearLocator(const CompanyYearLocator&) = delete;
    CompanyYearLocator& operator=(const CompanyYearLocator&) = delete;

    QString folder() const { return m_folder; }
    bool exists() const;

    // Brings the year's tables up to the installation's dictionary copy
    // (nothing to do, by one read, once it is). Throws data::DataError when
    // the folder does not exist, data::LockError while others keep the year
    // from being brought up (FolderStructure::BusyMessage), StructureError
    // naming a table that could not be.
    void bringUpToDate();

    // A connection to the year, brought up first (bringUpToDate's errors).
    data::Connection& connection();

private:
    data::Connection& m_global;
    QString m_folder;
    bool m_upToDate = false;
    std::unique_ptr<data::Connection> m_year;
};

} // namespace zav
