#pragma once
// The fiscal memory of fiscal invoicing: a store of its own in the fiscal
// folder (shared by the workstations of the installation that invoice
// fiscally), with the counters (CONTA), the fiscal invoices and their lines
// (CTM_GRAL, CTM_DET), the running totals of each shift (RAM) and the daily
// closes (ROM, PORDIA, DEPAGO). This unit writes it and reads the invoices,
// open documents and instruments of the company-year that it records.
//
// Units of work:
//  - an invoice's fiscal record (FiscalInvoiceRecord): its number taken from
//    the counter row and stored, its lines, its header row and its shift's
//    totals, in one unit of the fiscal store that is opened inside the
//    company-year unit that posts the invoice and commits only after that
//    unit has: the invoice, its fiscal number and its records stand together
//    or not at all, and a number is never lost nor given twice;
//  - a partial close: the counter row's shift, alone;
//  - a daily close: the chosen date's shifts summed and taken out of RAM,
//    the day's PORDIA, ROM and eight DEPAGO rows and the close counter, in
//    one unit;
//  - a new numbering interval: the counter row reset.
//
// Free of widgets; a refusal comes as RuleError, a store failure as
// data::DataError.
#include "sales_reports/rules/FiscalSettings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <memory>

namespace zav::data {
class Connection;
class Store;
class Transaction;
} // namespace zav::data

namespace zav {

// What a fiscal invoice adds to its shift.
struct FiscalInvoiceTotals
{
    double total = 0;
    double discount = 0;
    double taxed = 0;
    double exempt = 0;
    double excluded = 0;
    std::array<double, fiscal::kRates> vatAtRate{};
    double cash = 0;
    double other = 0;
};

// An invoice line as the fiscal record reads it (TBLFACIT).
struct FiscalLine
{
    QString taxClass; // GRAVAME: "G" taxed, "E" exempt, "X" excluded
    double net = 0;   // VTVTFAC
    double discount = 0; // VTDSFAC
    double vat = 0;   // VTIVFAC
    double vatPercent = 0; // PIVAFAC
};

// A fiscal additional concept of the invoice (TBLFACAD, kind "F").
struct FiscalConcept
{
    double value = 0;      // VALOR
    double vat = 0;        // VIVACON
    double vatPercent = 0; // PIVACON
};

namespace fiscal {
// What a line and a concept add to the invoice's totals.
void AddLine(FiscalInvoiceTotals& totals, const FiscalLine& line, const QList<int>& rates);
void AddConcept(FiscalInvoiceTotals& totals, const FiscalConcept& entry, const QList<int>& rates);
// The day's figures of one payment mean.
struct MeanTotal
{
    double value = 0;
    int count = 0;
};
} // namespace fiscal

// One daily close as the daily report prints it.
struct FiscalDayBlock
{
    QString machine;
    QString firstNumber; // prefix and number
    QString lastNumber;
    bool hasDayTotal = false; // its PORDIA row was found
    double count = 0;
    double value = 0;
    double taxed = 0, exempt = 0, excluded = 0;
    std::array<double, fiscal::kRates> vatAtRate{};
    int closeNumber = 0;
    // Its DEPAGO rows, in their order.
    struct Payment
    {
        int mean = 0;
        double count = 0;
        double value = 0;
    };
    QList<Payment> payments;
};

class FiscalMemory
{
public:
    // Opens the fiscal memory of the connection's folder (its connect path):
    // the folder must exist; its store is brought up to the fiscal
    // dictionary of dataDir (the tables, fields and tags it lacks added) and
    // given its counter row when it has none. Throws data::DataError naming
    // the folder.
    static void BringUp(data::Connection& fiscal, const QString& dataDir);

    // fiscal: the fiscal folder's connection; year: the company-year's.
    FiscalMemory(data::Connection& fiscal, data::Connection& year, const ParametrosKVO& settings,
                 const FiscalMaps& maps);

    data::Store& store() const;

    // Inside an open unit of the fiscal store: the next fiscal number, taken
    // from the counter row and stored (the interval authorised is not
    // checked).
    qint64 TakeNextNumber();
    // Inside an open unit of the fiscal store: the invoice's fiscal records
    // (lines, fiscal concepts, header row) under the next number, and its
    // shift's totals. Answers the prefix followed by the eleven digits.
    QString RecordInvoice(const QString& source, const QString& prefix, const QString& number, bool paidInCash,
                          const QDateTime& now);
    // Adds an invoice to the current shift's row (made when missing).
    void AddToShiftTotals(const QString& fiscal11, const FiscalInvoiceTotals& totals, const QDateTime& now);

    // Its own units:
    void CloseShift();
    bool HasShiftsOn(const QDate& date) const;
    bool HasCloseOn(const QDate& date) const;
    // The daily close of date (refused with "No existen facturas para la
    // fecha dada" when no shift began on it); answers the close number.
    int CloseDay(const QDate& date, const QDateTime& now);
    // A new numbering interval: the next invoice is first + 1, the next
    // shift 1 and the next daily close 1.
    static void ResetInterval(data::Connection& fiscal, double first);

    // The daily closes run on date, each with its own payment means.
    static QList<FiscalDayBlock> DayBlocks(data::Store& fiscal, const QDate& date);

    // The maps of the configuration as it stands now (the parameters window
    // may have changed them since the memory was opened).
    void setMaps(const FiscalMaps& maps) { m_maps = maps; }

private:
    struct DayRun;
    void accumulateInvoicePayments(DayRun& run, qint64 number) const;
    void accumulateReceivablePayments(DayRun& run, const QString& source, const QString& prefix,
                                      const QString& number, double amount) const;
    double accumulateInstrument(DayRun& run, const QString& source, const QString& prefix, const QString& number,
                                double remaining) const;

    data::Connection& m_fiscal;
    data::Connection& m_year;
    ParametrosKVO m_settings;
    FiscalMaps m_maps;
};

// An invoice's fiscal record written inside the company-year unit that posts
// the invoice, its fiscal unit kept open until that unit has ended:
//
//     FiscalInvoiceRecord record(memory);
//     UnitOfWork::run(year, [&] { post ...; header FFISCAL = record.Write(...); });
//     record.Finish(true);   // after the year's commit; false when it failed
//
// A run of the year's unit that starts again (another process's row) writes
// again from the start: the attempt before is rolled back first. Destroyed
// unfinished, it rolls back.
class FiscalInvoiceRecord
{
public:
    explicit FiscalInvoiceRecord(FiscalMemory& memory);
    ~FiscalInvoiceRecord();
    FiscalInvoiceRecord(const FiscalInvoiceRecord&) = delete;
    FiscalInvoiceRecord& operator=(const FiscalInvoiceRecord&) = delete;

    QString Write(const QString& source, const QString& prefix, const QString& number, bool paidInCash,
                  const QDateTime& now);
    // Commits the fiscal unit when the year's unit committed, else rolls it
    // back. Throws data::DataError when the commit fails.
    void Finish(bool yearCommitted);
    bool pending() const { return m_unit != nullptr; }

private:
    FiscalMemory& m_memory;
    std::unique_ptr<data::Transaction> m_unit;
};

} // namespace zav
