#pragma once
// The session's shared use of its company-year. A session that works in a
// year holds the year's folder shared (see data::UseLock) from its start
// until it changes company, year or user or ends, so work that needs the year
// to itself (deleting it, the year-end closing, the balance recalculation)
// sees that someone is in and is refused, and a year held exclusively by
// such work keeps new sessions out.
//
// Entering a year first brings its tables up to the installation's
// dictionary copy (see FolderStructure): what the year lacks is added with
// the year to this session alone, before the session's shared use begins,
// so a session never works in a year missing a table the program needs.
// Then, while the session has the year to itself (nobody else in), the
// records the installation keeps of the year (its closed flag, the control
// records of its inflation adjustments) are brought into line with the
// year's own rows (see YearAgreement): a step ended between its two
// databases' writes leaves no flag or record that disagrees with the year.
//
// Free of widgets: the session start and the main window call it, and so
// does the second process of the multi-user tests.
//
//     SessionYearUse& use = *dmGlobal->SessionUse();
//     use.setUserName(gParams.UserName);
//     use.take(gParams.CompanyCode, 2024);   // throws LockError when held exclusively
//     ...
//     use.release();                         // change of session, exit
#include "frame/data/FolderStructure.h"
#include "frame/data/YearAgreement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zav::data {
class Connection;
class Store;
class UseLock;
} // namespace zav::data

namespace zav {

class SessionYearUse
{
public:
    // global: the installation's connection; a year's folder is found under
    // it as the companies window finds it, so the session and a delete of the
    // year always lock the same folder.
    explicit SessionYearUse(data::Connection& global);
    ~SessionYearUse();
    SessionYearUse(const SessionYearUse&) = delete;
    SessionYearUse& operator=(const SessionYearUse&) = delete;

    // The name recorded when the session's own work takes its year
    // exclusively through useLock().
    void setUserName(const QString& user);

    // Enters the company-year as one of its users, giving back the year held
    // before once the new one is held. The year already held is kept as it
    // is. The year's tables are first brought up to the dictionary copy, and
    // its records in the installation brought into line with it when the
    // year is free (also when the year already held is entered again).
    // Throws data::LockError, naming the holder when known, while someone
    // uses the year exclusively (FolderStructure::BusyMessage() when the
    // year needs its tables brought up and others keep it from that longer
    // than the wait), StructureError naming a table that could not be
    // brought up, and data::DataError when the use cannot be kept at all (no
    // folder, no server); in every case what was held before is still held.
    void take(const QString& companyCode, int year);

    // Fields of the year held whose stored type or width differs from the
    // dictionary's, as found when it was entered (left as they are).
    QStringList structureMismatches() const { return m_mismatches; }

    // Whether the year held holds its closing voucher, as read when it was
    // last entered (nullopt when it could not be read): what the session
    // takes the year to be, whatever the installation's flag said.
    std::optional<bool> yearClosed() const { return m_agreement.yearClosed; }
    // The records brought into line when the year was last entered, and
    // whether they were looked at all (the year and the company's run lock
    // were free).
    QStringList recordRepairs() const { return m_agreement.repairs; }
    bool recordsAligned() const { return m_agreement.aligned; }

    // The installation's dictionary copy the years are brought up to, as the
    // program's start-up left it; without it the first year entered reads
    // the copy itself.
    void setLayouts(const FolderStructure::Layouts& layouts) { m_layouts = layouts; }

    // Whether entering a year compares its tables with the dictionary (the
    // default). The session-start benchmark measures a start without it.
    void setStructureCheck(bool on) { m_structureCheck = on; }
    // How long entering a year that needs its tables brought up waits for
    // the other sessions in it (FolderStructure::kWaitMs by default).
    void setStructureWaitMs(int ms) { m_structureWaitMs = ms; }
    // Gives the year back. Safe to call when nothing is held.
    void release();

    bool holds() const;
    // Whether the year held is the one in this folder (compared as canonical
    // paths, as the locks compare them).
    bool holdsFolder(const QString& folder) const;
    // The canonical folder held; empty when none.
    QString folder() const;
    QString companyCode() const { return m_companyCode; }
    int year() const { return m_year; }

    // The lock held on the year, for the session's own work that needs the
    // year to itself (its shared use turns exclusive while nobody else is
    // in); nullptr when nothing is held.
    data::UseLock* useLock() const { return m_use.get(); }

private:
    // The dictionary copy given by setLayouts, else read at the first year
    // entered.
    const FolderStructure::Layouts& layouts();

    data::Connection& m_global;
    std::unique_ptr<data::UseLock> m_use;
    // The store of the year held, kept open with it: the work connection
    // the session points at the year then finds it open.
    std::shared_ptr<data::Store> m_store;
    std::optional<FolderStructure::Layouts> m_layouts;
    QStringList m_mismatches;
    YearAgreement::Agreement m_agreement;
    bool m_structureCheck = true;
    int m_structureWaitMs;
    QString m_userName;
    QString m_companyCode;
    int m_year = 0;
};

} // namespace zav
