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
// anywhere leaves the histories, the voucher and the year flag as they were.
// The year flag lives in the installation's store and the closing in the
// year's, so the flag is written first and put back when the closing's unit
// fails; flag and voucher never disagree.
//
// The reversal undoes the whole closing in the same way: the voucher's lines
// and header deleted and stamped with the user, the closing columns of every
// history reset, the year opened again.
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
inline constexpr QLatin1String kPrefix("00");
inline constexpr QLatin1String kNumber("000001");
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

// Marks the company's fiscal year closed or open in ZavEjerc (global
// connection). companyCode may carry the session's leading blanks. Throws
// data::DataError unless exactly one row changed.
void SetYearClosed(data::Connection& global, const QString& companyCode, int year, bool closed);

// Whether the year already holds the closing voucher.
bool ClosingVoucherExists(data::Connection& year);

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
    QString message;
};

// The whole closing: exclusive use, checks, flag, the unit of work.
Outcome RunYearClosing(const ClosingRun& run);

// Deletes the closing voucher (lines and header, stamped with the user),
// resets the closing columns of every history and opens the year; one unit
// of work, the year flag cleared first and put back on failure.
Outcome RevertYearClosing(data::Connection& year, data::Connection& global, const QString& companyCode, int fiscalYear,
                          const QString& userName);

} // namespace zav::YearClosing
