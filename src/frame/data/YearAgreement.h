#pragma once
// The installation's records of what a company-year holds, kept in
// agreement with the year. The year's closed flag (A_CIERRE of ZavEjerc)
// says whether the year holds its closing voucher; the control records of
// the inflation adjustments (ZAVAJUIN) say which "AI" vouchers the year
// holds, each with the kind, period and factor of its run.
//
// The installation and a company-year are two databases that share no
// transaction. A step that changes both commits the year's unit of work
// first and writes the installation's record after it, so a process ended
// between the two leaves the year's work without its record, never a record
// without its work. The year's own rows are the truth: the closing voucher,
// and each adjustment voucher with the run row written in the same unit
// (TBLAXICT: what its control record holds). A record that disagrees with
// them is brought into line when a session opens the year, and when the
// closing, its reversal or an adjustment starts.
//
// Bringing a record into line is safe only while no step is between its two
// writes. The closed flag: under the year's exclusive use, which the closing
// takes and which no session gets while another is in the year (the
// reversal runs from a session in the year). The control records: under the
// company's run lock (CompanyRunLock), which every adjustment run and every
// deletion of an adjustment voucher holds while it writes, also a yearly run
// or a deletion working in another year than its session's.
//
// Free of widgets and of session globals: the session start (SessionYearUse)
// and the ledger's rules call it.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zav::data {
class Connection;
class Store;
class Table;
} // namespace zav::data

namespace zav::YearAgreement {

// --- The year-end closing ---------------------------------------------------------

// Whether the year holds the closing voucher.
bool ClosingVoucherExists(data::Store& year);

// Marks the company's fiscal year closed or open in ZavEjerc. companyCode may
// carry the session's leading blanks. Throws data::DataError unless exactly
// one row changed.
void SetYearClosed(data::Connection& global, const QString& companyCode, int year, bool closed);

// The flag made to agree with the closing voucher; the caller holds the year
// exclusively. The note of what changed, empty when they agreed. Throws
// data::DataError (no such year in the installation, a failing statement).
QString AlignYearClosed(data::Connection& global, data::Store& year, const QString& companyCode, int fiscalYear);

// --- The inflation adjustments ----------------------------------------------------

// What a control record holds of its run, and the run row the year keeps of
// it with the voucher.
struct AdjustmentRecord
{
    QString sequence; // CONSEC: the run's number within the company
    QString kind;     // TIPO: "M", "A" or "I"
    QString period;   // PERIODO: year + month, or year + "00"
    QString number;   // DCTO: CBTEDCT of the run's "AI" voucher
    double factor = 0;
};

// The table of run rows in a company-year.
inline const QString kAdjustmentRunsTable = QStringLiteral("TBLAXICT");

// The company's next run number: "0001" for the first.
QString NextControlSequence(data::Connection& global, const QString& companyCode);

// Appends the control record as one unit of work. Throws data::DataError.
void WriteControlRecord(data::Connection& global, const QString& companyCode, const AdjustmentRecord& record);

// Removes the control record of the "AI" voucher number of fiscalYear (its
// PERIODO starts with the year: each year numbers its vouchers from
// "000001"), as one unit of work; nothing when there is none. Throws
// data::DataError.
void RemoveControlRecord(data::Connection& global, const QString& companyCode, int fiscalYear, const QString& number);

// Writes or removes the run row of a voucher, in the caller's unit of work
// with the voucher itself. A year whose tables predate the run rows (a
// yearly run into a year no session has opened since) takes none: its
// control record then has nothing to be brought back from.
void WriteAdjustmentRun(data::Store& year, const AdjustmentRecord& record);
void DeleteAdjustmentRun(data::Store& year, const QString& number);

// The company's control records of fiscalYear (PERIODO starting with it)
// made to agree with the year's "AI" vouchers: a record whose voucher is
// gone is removed; a voucher whose record is missing gets it back from its
// run row (its own number when still free, else the next). The caller holds
// the company's run lock. The notes of what changed. Throws data::DataError.
QStringList AlignAdjustmentRecords(data::Connection& global, data::Store& year, const QString& companyCode,
                                   int fiscalYear);

// The lock that serialises the adjustment runs of one company across
// processes (accounts and inventory alike): the company's row in zavempre,
// held (not edited) while a run or a deletion writes. Taken outside any unit
// of work, so nobody waits for it while holding a write transaction. Throws
// data::DataError when the company does not exist.
class CompanyRunLock
{
public:
    // Waits while another process holds it (the program's lock-retry wait).
    CompanyRunLock(data::Connection& global, const QString& companyCode);
    ~CompanyRunLock();
    CompanyRunLock(const CompanyRunLock&) = delete;
    CompanyRunLock& operator=(const CompanyRunLock&) = delete;

    // Without waiting: nullptr while another process holds it.
    static std::unique_ptr<CompanyRunLock> TryTake(data::Connection& global, const QString& companyCode);

private:
    CompanyRunLock(data::Connection& global, const QString& companyCode, bool wait);

    std::unique_ptr<data::Table> m_table;
    bool m_held = false;
};

// --- Opening a year -----------------------------------------------------------------

struct Agreement
{
    // Whether the year holds its closing voucher; nullopt when it could not
    // be read (a year without the voucher tables).
    std::optional<bool> yearClosed;
    // Whether the flag and the control records were brought into line (the
    // year was free and so was the company's run lock).
    bool aligned = false;
    // What was changed, for the session record and the log.
    QStringList repairs;
};

// What a session does on opening the year: reads whether the year is
// closed and, when it holds the year alone (yearAlone) and the company's
// run lock is free, brings the flag and the control records into line.
// Never throws: a failure is logged and leaves the records as they were.
Agreement OpenYear(data::Connection& global, data::Store& year, const QString& companyCode, int fiscalYear,
                   bool yearAlone);

} // namespace zav::YearAgreement
