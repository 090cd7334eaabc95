#pragma once
// The balance recalculation run: every history of the company-year rebuilt
// from the movements (TBLKONTR) for one month, the closing period or the
// whole year, with every other user out.
//
// The run takes the company-year exclusively (refused while another session
// is in) and, while it holds it, writes the marker "Recalculo.dat" in the
// session's work folder, so the main window of a session that meets the
// marker waits for the year to be given back. Whatever way the run ends the
// marker is removed and the year is back to the session's shared use; a
// marker left by a process that died holds nobody, since nobody holds the
// year any more.
//
// Each period is one unit of work: its columns are reset in the fourteen
// history tables, its movements re-posted (MonthReposting), and the later
// openings of every row carried on to the year-end and closing balances;
// a failing statement rolls the period back whole and stops the run, which
// then names the periods it did not process. Running it again completes it.
// At the end the net units sold of each item are counted again from the
// whole movement table. Free of widgets: the window shows the outcome.
#include "frame/posting/PostingContext.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav {

class SessionYearUse;

// Choices of the run: the months 1..12, the closing period 13 and the whole
// year.
inline constexpr int kRecalcWholeYear = 14;
inline const QString kRecalcWholeYearName = QStringLiteral("Año Completo");
inline const QString kRecalcMarkerName = QStringLiteral("Recalculo.dat");

// Texts of the outcome.
inline const QString kRecalcUsersIn = QStringLiteral("Existen Usuarios Trabajando en la Tabla ");
inline const QString kRecalcUsersInEnd = QStringLiteral(" del Sistema\r\nimposible Ejecutar el Proceso");
inline const QString kRecalcFinished = QStringLiteral("Proceso Finalizado");
inline const QString kRecalcResetFailed = QStringLiteral("Error actualizando saldos de");
inline const QString kRecalcPeriodFailed = QStringLiteral("Error Abriendo Consulta de transacciones para ");
inline const QString kRecalcIncomplete = QStringLiteral("Proceso Incompleto. Períodos no procesados: ");
inline const QString kRecalcPreparing = QStringLiteral("Preparando Saldos");
inline const QString kRecalcProcessing = QStringLiteral("Procesando: ");
inline const QString kRecalcFinishing = QStringLiteral("Finalizando proceso...");

// Where the run stands, for the window's labels and gauge.
struct RecalcProgress
{
    QString text;     // "Procesando: Marzo", "Finalizando proceso..."
    QString step;     // "Preparando Saldos" + the table's caption, or empty
    int done = 0;     // of total
    int total = 0;
};

struct RecalculationRun
{
    data::Connection* year = nullptr; // the company-year
    SessionYearUse* session = nullptr;
    QString userName;
    // Where the marker goes (the session's work folder).
    QString workFolder;
    int sessionYear = 0;
    int firstMonth = 1; // of the fiscal year
    int choice = 1;     // 1..13, or kRecalcWholeYear
    // The amounts' decimals, for the re-posting's rounding.
    int valueDecimals = 2;
    int quantityDecimals = 2;
    // The company's own currency: an order in another keeps its values in
    // that currency, at its decimals.
    QString primaryCurrency;
    int foreignDecimals = 2;
    // Written on the headers the re-posting creates.
    QDate sessionPeriodStart;
    std::function<void(const RecalcProgress&)> progress;
};

struct RecalculationOutcome
{
    bool refused = false; // another session is in: nothing was done
    bool done = false;    // every period was processed
    QString message;      // what the window shows at the end
    QStringList messages; // what the re-posting had to tell, each once
    QList<int> processed;
    QList<int> notProcessed;
    int logRows = 0;
};

// The periods a choice runs, in order: one month, the closing period alone,
// or the whole year from its first month to the closing period.
QList<int> RecalcPeriods(int choice, int firstMonth);
// "Enero".."Diciembre", "Cierre".
QString RecalcPeriodName(int period);

RecalculationOutcome RunBalanceRecalculation(const RecalculationRun& run);

// UVHIMIN3 of every item of type "D": units invoiced (origin 46) less units
// returned (origin 43) over the whole movement table, stored with the
// decimals a sale's post stores them with.
void UpdateNetUnitsSold(data::Connection& year, const PostingContext& context);

} // namespace zav
