#pragma once
// Re-coding the journal lines (TBLKONTR) of one month, or of the whole
// fiscal year, from one account, cost centre, third party or analysis code
// to another, free of widgets. Only the lines change; the monthly histories
// keep the movements under the old code until the balance recalculation
// rebuilds them from the lines, which the window asks the user to run.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::MovementTransfer {

// By the index of the window's radio group.
enum class Kind
{
    Account = 0,
    CostCentre = 1,
    ThirdParty = 2,
    Analysis = 3,
};

struct KindInfo
{
    QString masterField; // the code in the master table
    QString masterTable; // the master table
    QString nameField;   // the name shown by the look-up
    QString name;        // as the messages name it
    QString sourceLabel;
    QString targetLabel;
    QString searchHint;
    QString lookupCaption;
    QString lineField; // what moves in TBLKONTR
    QString notFound;  // Enter on a code the master lacks
};
const KindInfo& Info(Kind kind);

inline const QString kIncomplete = QStringLiteral("Datos Incompletos");
inline const QString kNoPeriod = QStringLiteral("Debe Seleccionar el Periodo");
inline const QString kInterfaceRefused = QStringLiteral("No se pueden afectar cuentas de Interface");
inline const QString kDone =
    QStringLiteral("Proceso Ejecutado exitosamente,debe efectuar recálculo de saldos para completar la operación");
inline const QString kUpdateFailed = QStringLiteral("Error Actualizando Archivo de Movimiento\r");
inline const QString kWholeYear = QStringLiteral("Año Completo");

// The periods offered: the months of the fiscal year from its first month
// to December, then the whole year. The closing period has no calendar
// month and is not offered.
QStringList PeriodNames(int firstMonth);

struct Period
{
    QDate first;
    QDate last;
};
// The dates of the period chosen by its name; nullopt when none is chosen
// (or the name is not a period).
std::optional<Period> SetTransferPeriod(const QString& periodName, int year, int firstMonth);

// Empty when both codes are in the kind's master, else the warning
// ("Cuenta Origen no Existe", "Tercero Destino no Existe"...).
QString CheckTransferCodes(data::Connection& year, Kind kind, const QString& source, const QString& target);

// False when either account is an interface account (or missing from the
// chart): those lines carry the customer and supplier documents with them.
bool CheckNotInterfaceAccounts(data::Connection& year, const QString& source, const QString& target);

// Moves the lines dated within the period, as one unit of work; how many
// lines moved. Throws data::DataError.
int TransferMovements(data::Connection& year, Kind kind, const QString& source, const QString& target,
                      const Period& period);

} // namespace zav::MovementTransfer
