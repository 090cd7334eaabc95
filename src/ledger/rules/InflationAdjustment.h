#pragma once
// Inflation adjustment of the ledger accounts, free of widgets: the list of
// accounts that take it (TBLAXINF), the run that restates each marked
// account by a percentage factor into an accounting voucher of source "AI",
// the control record of each run (ZAVAJUIN, in the installation's global
// folder) that keeps a month or a year from being adjusted twice, and the
// reversal of the last run.
//
// The voucher lives in a company-year folder and the control record in the
// global one, so no single transaction covers both. A run therefore works
// under a lock that serialises the runs of one company (the company's row
// in zavempre, held for the whole run): it brings the year's control
// records into line with its vouchers (YearAgreement), checks the period
// again, takes the voucher and control numbers, writes the voucher with all
// its lines, its postings and its run row (TBLAXICT) as one unit, and once
// that unit has committed writes the control record. Two users starting the
// same run end with one voucher and one control record; a run that fails
// halfway leaves nothing behind; a process ended between the two writes
// leaves the voucher, whose control record the next opening of the year or
// the next run writes from the run row. The lock, not the control record
// written first, is what refuses a second run of the period while the first
// works.
//
// The routines show nothing: each returns an outcome (done, or refused, with
// the one message) that the window shows, instead of throwing.
#include "frame/data/YearAgreement.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zav {

class SilentAbort;

inline const QString kAdjustmentSource = QStringLiteral("AI");
inline const QString kAdjustmentPrefix = QStringLiteral("00");

inline const QString kAdjustmentAccountsError = QStringLiteral("Error  Consultando Cuentas de Ajuste");
inline const QString kAdjustmentTableUpdateError =
    QString::fromUtf8("Error Actualizando Tabla de Ajustes por Inflación");
inline const QString kFactorZeroMessage = QStringLiteral("El Factor a aplicar debe ser diferente a cero");
inline const QString kNoAccountsMessage = QStringLiteral("No hay cuentas seleccionadas para procesar");
inline const QString kHeaderInsertError = QStringLiteral("Error Insertando Nota Contable");
inline const QString kControlRecordError = QStringLiteral("Error Insertando Registro de Control");
inline const QString kRevertError = QStringLiteral("Error borrando Documento");
inline const QString kClosingPeriodMessage =
    QString::fromUtf8("El ajuste mensual no se puede generar en el período de Cierre: "
                      "escoja un mes de Enero a Diciembre");

// What a step of the adjustments came to: done (with the message to show,
// if any), or not done with the message to show: a warning when the step was
// refused before anything was tried, an error otherwise.
struct AdjustmentOutcome
{
    bool done = false;
    bool refused = false;
    QString message;
    // A run that wrote its voucher: CBTEDCT of the "AI" voucher and CONSEC
    // of its control record.
    QString voucherNumber;
    QString controlSequence;
    // Done, but the control record could not follow the voucher: message is
    // the error to show; the next opening of the year or the next run
    // brings the record into line.
    bool recordPending = false;
    // Control records found disagreeing with the year's vouchers when the
    // step started, and brought into line (for the session record).
    QStringList repairs;
};
// Done, with the message to show (if any).
AdjustmentOutcome AdjustmentDone(const QString& message = {});
// Not done: the error to show (none when it was already told).
AdjustmentOutcome AdjustmentFailed(const QString& message);
// Not done, for the rule's error that ended the step (the posting routines'
// refusal): its message to show.
AdjustmentOutcome AdjustmentFailed(const SilentAbort& abort);
// Refused before anything was tried: the warning to show.
AdjustmentOutcome AdjustmentRefused(const QString& message);

// --- The adjustment connection ------------------------------------------------------

// The folder the adjustment connection was last pointed at: the adjustment
// vouchers window and the inventory adjustment work in the same folder.
extern QString gAdjustmentFolder;

// Remembers folder in gAdjustmentFolder, then points connection at it
// (disconnecting first, which closes the datasets on it) and connects.
// Throws the engine's DataError when the folder cannot be opened.
void ConnectAdjustmentFolder(data::Connection& connection, const QString& folder);

// The folder of another fiscal year of the company (CompanyYearLocator's).
QString AdjustmentYearFolder(data::Connection& global, const QString& company, const QString& year);

// "RUTA DE TRABAJO \r" + folder + "\r NO EXISTE".
QString MissingFolderMessage(const QString& folder);

// Points connection at the folder of the company's year (AdjustmentYearFolder),
// its tables brought up to the installation's dictionary first, and adds
// the missing accounts to its list; when the folder does not exist (or
// cannot be brought up) the connection stays as it was and the outcome
// carries MissingFolderMessage (or the reason).
AdjustmentOutcome ConnectAdjustmentYear(data::Connection& connection, data::Connection& global, const QString& company,
                                        const QString& year);

// The lock that serialises the adjustment runs of one company across
// processes (accounts and inventory alike): see YearAgreement.
using AdjustmentRunLock = YearAgreement::CompanyRunLock;

// --- The account list ---------------------------------------------------------------

// Adds a row (only CDGOCTA) to TBLAXINF for every detail account of the
// chart that has none. On failure nothing is added (kAdjustmentAccountsError).
AdjustmentOutcome AddMissingAdjustmentAccounts(data::Connection& companyYear);

// The inventory accounts of the item groups (TBLPARIN: CTAINVF, CTAINVC)
// and warehouses (TBLPARWH: CDGOCTA, CTAINVC), trimmed, each once, blanks
// left out; every one of them gets itself as CODAJUS in TBLAXINF (the
// inventory adjustment restates it). A failure gives the accounts read so
// far and sets failure (when given) to kAdjustmentTableUpdateError.
QStringList MarkInventoryAccounts(data::Connection& companyYear, QString* failure = nullptr);

// Clears CODAJUS, CODCONT and INDICAD on every row of TBLAXINF
// (kAdjustmentTableUpdateError when it could not).
AdjustmentOutcome ClearAdjustmentConfiguration(data::Connection& companyYear);

// Whether code is a detail account of the chart of companyYear.
bool IsDetailAccount(data::Connection& companyYear, const QString& code);

// The fiscal years of the company in the installation, oldest first.
QStringList CompanyYears(data::Connection& global, const QString& company);

// The prefix and number of the latest "AI" voucher of companyYear; empty
// when there is none.
struct AdjustmentVoucherKey
{
    QString prefix;
    QString number;
};
std::optional<AdjustmentVoucherKey> LatestAdjustmentVoucher(data::Connection& companyYear);

// --- The run ------------------------------------------------------------------------

enum class AdjustmentMode
{
    Monthly, // "M": the opening balance of the session month
    Yearly,  // "A": the year-end balance of the chosen year
};

struct AdjustmentRun
{
    AdjustmentMode mode = AdjustmentMode::Monthly;
    QString companyCode; // as the session holds it; stored trimmed
    QString year;        // monthly: the session year; yearly: the chosen year
    QString month;       // the session month "01".."13" (monthly runs)
    double factor = 0;   // percent
    QString factorText;  // the factor as the factor edit shows it
    QDate voucherDate;
    QString userName;
    int valueDecimals = 2;
    QStringList inventoryAccounts; // MarkInventoryAccounts

    QString company() const { return companyCode.trimmed(); }
    // PERIODO of the control record: year + month, or year + "00".
    QString period() const;
    // "M" or "A".
    QString kind() const;
    // The month the lines post into: the session month, or "12".
    QString postingMonth() const;
    // The balance read: "SAN" + month, or "SALDO".
    QString balanceColumn() const;
};

// The gauge of a run: the account being processed, then the position
// (0..100) once it is done.
struct AdjustmentProgress
{
    std::function<void(const QString& account)> showAccount;
    std::function<void(int percent)> setPosition;
};

// Done when the company has no run of that month ("M" with PERIODO year +
// month); otherwise "El proceso ya fué ejecutado para el mes de " and the
// month's name.
AdjustmentOutcome MonthNotAdjusted(data::Connection& global, const QString& company, const QString& year,
                                   const QString& month);
// Done when the company has no run of the year at all (yearly, or monthly of
// any of its months); otherwise the refusal naming the year.
AdjustmentOutcome YearNotAdjusted(data::Connection& global, const QString& company, const QString& year);

// The control records of the company's year brought into line with the
// vouchers of companyYear (YearAgreement), as a run does first under its run
// lock: done with the repairs made, or kControlRecordError and the failure.
AdjustmentOutcome AlignControlRecords(data::Connection& global, data::Connection& companyYear, const QString& company,
                                      const QString& year);

// Done when the run can start; otherwise the first reason it cannot: a
// monthly run in the closing period, a period already adjusted, a factor of 0.
AdjustmentOutcome CanStartAdjustment(data::Connection& global, const AdjustmentRun& run);

// The next number of source "AI" over every prefix: "000001" for the first.
QString NextAdjustmentNumber(data::Connection& companyYear);
// The company's next run number: "0001" for the first.
QString NextControlSequence(data::Connection& global, const QString& company);
// Appends the control record of the run as one unit; throws the engine's
// error. The run's voucher is committed first (see the top of the file).
void WriteControlRecord(data::Connection& global, const AdjustmentRun& run, const QString& sequence,
                        const QString& voucherNumber);
// The same for any kind of run: TIPO kind ("M", "A", "I"), PERIODO period.
void WriteControlRecord(data::Connection& global, const QString& company, const QString& kind, const QString& period,
                        double factor, const QString& sequence, const QString& voucherNumber);

// The steps every run that writes an "AI" voucher begins with: the
// company's run lock, kept in lock for the rest of the run; the year's
// control records brought into line with its vouchers (AlignControlRecords);
// the period checked again under the lock (periodFree: another user may have
// run it since the window looked); the voucher's number in the company-year
// and its run number in the global folder. Done with voucherNumber and
// controlSequence set; otherwise what refused or failed. Either way with the
// repairs made.
AdjustmentOutcome BeginAdjustmentVoucher(data::Connection& companyYear, data::Connection& global,
                                         const QString& company, const QString& year,
                                         const std::function<AdjustmentOutcome()>& periodFree,
                                         std::unique_ptr<AdjustmentRunLock>& lock);

// DESCDCT: "Ajustes por Inflación PAG= " and the factor in the general
// number format (up to 15 significant digits, the system's decimal
// separator, no thousands separators).
QString AdjustmentVoucherDescription(double factor);
// DESCMVK of both lines of an account, cut to the column's 36 characters.
QString AdjustmentLineDescription(const QString& adjustmentAccount, const QString& factorText);

// One account's balance as the run reads it.
struct AdjustableBalance
{
    QString account;
    double balance = 0;
};
// The summed balance column of every marked account that has history rows,
// by account.
QList<AdjustableBalance> QueryAdjustableBalances(data::Connection& companyYear, const AdjustmentRun& run);

// The whole run (see the top of the file): done with the voucher and control
// record written, or the refusal or failure to show.
AdjustmentOutcome GenerateAdjustment(data::Connection& companyYear, data::Connection& global, const AdjustmentRun& run,
                                     const AdjustmentProgress& progress = {});

// Removes the run's voucher (each line's postings reversed first, its run
// row with it) and then its control record, under the company's run lock:
// done with "Proceso Ejecutado Exitosamente", or kRevertError (the voucher
// then stays whole).
AdjustmentOutcome RevertAdjustment(data::Connection& companyYear, data::Connection& global, const AdjustmentRun& run,
                                   const AdjustmentOutcome& outcome);

} // namespace zav
