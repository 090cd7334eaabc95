#pragma once
// The year-end closing, free of widgets: the balances of the accounts the
// chart closes into closing accounts are moved there by a voucher of source
// "55" written on 31 December, the closing columns (MDBCLOSE, MCRCLOSE,
// CLOSE) of the monthly histories take the result, and the fiscal year is
// marked closed. Only the closing columns change, so the closing is period
// 13 of the year; the monthly columns and SALDO stay as posted.
//
// The run needs every other user out of the company-year: it takes the
// year's use exclusively (the session's own shared use turns exclusive) and
// is refused while anyone else is in. It is one unit of work: a failure
// anywhere leaves the histories and the voucher as they were. The year flag
// lives in the installation's store and the closing in the year's, which
// share no transaction: the closing voucher is the truth, and the flag is
// written once the closing's unit has committed (see YearAgreement). A
// process ended in between leaves the year closed with its flag not yet
// set; the next session that opens the year, or the next closing or
// reversal, sets it. The year's exclusive use, not the flag, keeps other
// sessions out while the run works and a second run from starting.
//
// The reversal undoes the whole closing in the same way: the voucher's lines
// and header deleted and stamped with the user, the closing columns of every
// history reset, and once that unit has committed the year opened again.
#include "frame/core/DocumentCodes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zav::data {
class Connection;
class UseLock;
} // namespace zav::data

namespace zav {
class SessionYearUse;
}

namespace zav::YearClosing {

// The one closing voucher of a year.
inline constexpr QLatin1String kSource = kYearClosingSource;
inline constexpr QLatin1String kPrefix = kYearClosingPrefix;
inline constexpr QLatin1String kNumber = kYearClosingNumber;
inline constexpr QLatin1String kTitle("ASIENTOS DE CIERRE");

inline const QString kNoClosingAccounts = QStringLiteral("No ha definido cuentas de cierre");
inline const QString kCircular =
    QStringLiteral("Tiene definida una referencia circular\rRevise las cuentas de cierre de su plan de cuentas");
inline const QString kHeaderFailed = QStringLiteral("Fallo al generar encabezado del documento");
inline const QString kBalancesFailed = QStringLiteral("Error ACtualizando Saldos\r");
inline const QString kYearFlagFailed = QStringLiteral("Error actualizando Periodo contable\r");
inline const QString kAlreadyClosed =
    QStringLiteral("Los Asientos de Cierre de este año ya fueron generados\rRevierta el cierre antes de repetirlo");
inline const QString kYearInUse = QStringLiteral("El Año Contable está en uso por otro usuario");
inline const QString kFinished = QStringLiteral("Proceso Finalizado");

// The closing accounts in the order the chain is closed: an account comes
// after every account that closes into it. closesInto gives each closing
// account's own closing account (empty when it ends a chain). nullopt when
// the chain runs in a circle.
std::optional<QStringList> OrderClosingAccounts(const QStringList& closingAccounts,
                                                const std::function<QString(const QString&)>& closesInto);

// The closing accounts of the chart, ordered; the refusal message (no
// closing accounts, a circular chain) otherwise.
struct ClosingAccounts
{
    QStringList ordered;
    QString refusal;
};
ClosingAccounts CheckClosingAccounts(data::Connection& year);

// Closing columns := the year-end balance, closing movements := 0, on every
// row of the twelve history tables, in the closing's order. Throws
// data::DataError.
void ResetClosingColumns(data::Connection& year);

struct ClosingRun
{
    data::Connection* year = nullptr;   // the company-year's tables
    data::Connection* global = nullptr; // ZavEjerc
    QString companyCode;                // as the session has it
    int fiscalYear = 0;
    QString userName;
    // The session's use of its year: when it holds this year its lock turns
    // exclusive for the run; otherwise the run takes a use of its own.
    SessionYearUse* session = nullptr;
    // Called for every detail account walked: the gauge's percentage and the
    // account. An exception thrown from it fails the run like any other.
    std::function<void(int percent, const QString& code, const QString& name)> progress;
};

// What a run or a reversal came to: done, or the one message to show
// (warning when refused before anything was tried, error otherwise).
struct Outcome
{
    bool done = false;
    bool refused = false; // a warning: nothing was tried
    // Done, but the year's flag could not follow: message is the error to
    // show; the next opening of the year sets the flag.
    bool flagPending = false;
    QString message;
    // The year's flag found disagreeing with its closing voucher when the
    // step started, and brought into line (for the session record).
    QStringList repairs;
};

// The whole closing: exclusive use, the flag brought into line, checks, the
// unit of work, then the flag.
Outcome RunYearClosing(const ClosingRun& run);

// Deletes the closing voucher (lines and header, stamped with the user) and
// resets the closing columns of every history as one unit of work, then
// opens the year. Before it starts, the flag is brought into line when the
// year is free (session: as in ClosingRun).
Outcome RevertYearClosing(data::Connection& year, data::Connection& global, const QString& companyCode, int fiscalYear,
                          const QString& userName, SessionYearUse* session = nullptr);

} // namespace zav::YearClosing
