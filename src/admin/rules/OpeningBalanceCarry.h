#pragma once
// Opening balances of the session's year carried from another company-year:
// the balance a source history row shows at the end of a chosen month
// becomes the opening of the year's first month of the target row with the
// same key, and every later month of that row (through SALDO and CLOSE) is
// re-rolled from its own movements. The target's rows are first re-rolled
// from a zero opening, so a row the source lacks keeps its movements with
// no opening. Each reset and each carried row is one unit of work, in
// bounded groups; a fault ends the table with its message and the item
// stops there; running the item again does it all again.
#include "admin/rules/DataImport.h"

#include <QList>
#include <optional>

namespace zav::data {
class Dataset;
}

namespace zav {

inline const QString kCarryResetError = QStringLiteral("Falló apertura tablas de saldos contables\rTabla: ");
inline const QString kCarryConnectError = QStringLiteral("Falló conección al periódo anterior");
inline const QString kCarrySameYear =
    QStringLiteral("El año origen de los saldos es el mismo año de trabajo; escoja otro año o empresa");
inline const QString kCarryCostError = QStringLiteral("Error Calculando Costo Promedio\r");
inline const QString kCarryCreateAgain =
    QStringLiteral("Debe crearlo y ejecutar nuevamente el procedimiento de importación");

// One history table of an item, in the order carried.
struct CarryTable
{
    QString table;
    QString keys;      // "CDGOCTA" or "CDGOCTA;NITBCTA" ...
    bool accountCheck; // the source row's account must be in the chart
    QString master;    // the table that must hold the second key's value
    QString masterField;
    QString masterLabel;
    bool stock; // units and values, not amounts
};
const QList<CarryTable>& CarryTablesOf(CarryItem item);

struct CarryRun
{
    data::Connection* source = nullptr;
    data::Connection* target = nullptr;
    // The source month: 1..12, 13 for "Cierre".
    int month = 0;
    // "Pasa los Saldos en Cero": an existing row of a keyed amount table takes
    // a zero balance too.
    bool carryZero = false;
    // First month, session month, user and decimals of the target year.
    PostingContext context;
};

// One history table; ok false stops the item.
ImportOutcome CarryOpeningBalances(const CarryTable& table, const CarryRun& run);

// Every table of the item in order, the first failure stopping it, then
// "Proceso finalizado exitosamente".
ImportOutcome CarryItemBalances(CarryItem item, const CarryRun& run);

// Whether the table of the target holds a row with that value in the field;
// absent: false and the warning label + " no Existe" ... in outcome.
bool ExistsInTable(data::Connection& target, const QString& table, const QString& field, const QString& value,
                   const QString& label, ImportOutcome& outcome);

// The average cost of an item from the inventory account of its group, at
// the end of the session's month (December's in the closing period);
// nothing when the item has no units there. A failed read is said in
// outcome.
std::optional<double> ItemCostFromLedger(data::Connection& target, const QString& item, const QString& account,
                                         const PostingContext& context, ImportOutcome& outcome);

// For a TBLINVHB row held in edit or insert state: the item's ledger cost
// into its TBLINVHI row when the item is costed from the ledger, and each
// month's unit cost from its opening units and value (a month without units
// keeps its cost). Nothing for another table.
void RecomputeMonthlyUnitCosts(data::Dataset& row, const QString& table, data::Connection& target,
                               const PostingContext& context, ImportOutcome& outcome);

} // namespace zav
