#pragma once
// Inflation adjustment of the stock, free of widgets: the checks that keep
// a month or a year from being adjusted twice (control records of type "I"
// in ZAVAJUIN) and the calculation that restates the opening value of every
// detail item per warehouse (and of the stock given on consignment) by a
// percentage factor, separates the part of that adjustment that belongs to
// the units that left during the period, and carries adjustment from raw
// materials into finished goods through the transformations.
//
// The calculation only reads: it fills an InventoryAdjustmentResult that the
// window shows and that the voucher writer turns into the "AI" voucher.
// Every calculation starts from empty lists, so a second calculation in the
// same window gives the same result as the first instead of doubling it.
#include "ledger/rules/InflationAdjustment.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zav {

// TIPO of the control record of an inventory run.
inline const QString kInventoryAdjustmentKind = QStringLiteral("I");
// Warehouse code of a consignment row of the calculation list.
inline const QString kConsignmentWarehouse = QStringLiteral("CS");

inline const QString kInventoryAccountsMissingMessage =
    QString::fromUtf8("Falta parametrización de las cuentas de ajuste por inflación y no se puede grabar el "
                      "comprobante.");
inline const QString kInventoryClosingPeriodMessage =
    QString::fromUtf8("El ajuste de inventario no se puede calcular en el período de Cierre: "
                      "escoja un mes de Enero a Diciembre");

// --- The period checks ----------------------------------------------------------------

// Done when the company has no inventory run (TIPO "I") with PERIODO year +
// month. Otherwise the refusal "El proceso ya fué ejecutado para el mes de "
// and the month's name, with the run's DCTO in *voucherNumber when given.
AdjustmentOutcome InventoryMonthNotAdjusted(data::Connection& global, const QString& company, const QString& year,
                                            const QString& month, QString* voucherNumber = nullptr);

// Done when the company has no adjustment run of the year (as
// YearNotAdjusted) and the year's folder (AdjustmentYearFolder) exists;
// otherwise the refusal or the "RUTA DE TRABAJO" message. No connection is
// changed.
AdjustmentOutcome InventoryYearNotAdjusted(data::Connection& global, const QString& company, const QString& year);

// --- The work lists -------------------------------------------------------------------

// One row of the calculation list: an item in one warehouse with stock at
// the start of the previous month, or a consignment row (warehouse "CS").
struct InventoryAdjustmentRow
{
    QString item;                 // Articulo
    QString warehouse;            // Bodega; kConsignmentWarehouse on a consignment row
    QString consignmentWarehouse; // BdgCons: the warehouse of a consignment row
    QString name;                 // Nombre
    double units = 0;             // Saldo: opening units of the session month
    double value = 0;             // VlrCosto: opening value of the session month
    double unitCost = 0;          // Costo: unit cost used
    double adjustment = 0;        // Ajuste: adjustment of the stock kept
    double unitAdjustment = 0;    // AjusteUni
    double newValue = 0;          // NvoCosto: value + adjustment
    double entries = 0;           // Entradas
    double entryValue = 0;        // VlrEntrada
    double exits = 0;             // Salidas
    double exitValue = 0;         // VlrSalidas
    double exitAdjustment = 0;    // Tajuste: adjustment of the exits
    double transformUnits = 0;    // Transfor: units from transformations not yet used
    QString account;              // Cuenta: adjustment account (CODAJUS)
    QString counterAccount;       // Contrapartida (CODCONT)
    bool globalCost = false;      // Global: the item keeps one cost over all warehouses
    QString exitDebitAccount;     // CtaDebitoSalidas: cost-of-sales account
    QString exitCreditAccount;    // CtaCreditoSalidas: CODCONT

    bool isConsignment() const { return warehouse == kConsignmentWarehouse; }
};

// One row per origin code (ORITMVK) of the counted movement lines.
struct InventoryDocumentTotal
{
    QString origin; // Documento
    QString name;   // Nombre: DESCFTE of the first line's source
    double entries = 0;
    double exits = 0;
    double entryValue = 0;
    double exitValue = 0;
};

// One row per account of the accounts summary.
struct InventoryAccountTotal
{
    QString account; // Cuenta
    QString name;    // Nombre: NOMBCTA
    double debit = 0;
    double credit = 0;
};

inline const QString kTransformFinished = QStringLiteral("Terminado");
inline const QString kTransformSurplus = QStringLiteral("Sobrante");
inline const QString kTransformRawMaterial = QStringLiteral("Materia Prima");

struct InventoryTransformation
{
    QString voucher;   // Comprobante (CBTEMVK)
    QDate date;        // Fecha
    QString item;      // Articulo
    QString operation; // kTransformFinished, kTransformSurplus or kTransformRawMaterial
    double units = 0;  // Cantidad
    double value = 0;  // Valor
    double unitAdjustment = 0;
    double totalAdjustment = 0;
};

// One exit document line of the detailed mode.
struct InventoryExitDetail
{
    QString item;         // Articulo
    QString warehouse;    // Bodega: BODEMVI of the exit line
    QDate date;           // Fecha: the document's first line
    QString source;       // Fuente
    QString prefix;       // Prefijo
    QString number;       // Comprobante
    QString analysisCode; // CuentaAnalisis: the document's last non-empty CDGOANA
    QString costCentre;   // CentroCosto: the document's last non-empty CDGOCCTO
    double units = 0;     // Cantidad
    double value = 0;     // Valor
    double unitAdjustment = 0;
    double totalAdjustment = 0; // AjusteTotal
    QString debitAccount;       // Ctadebito: cost-of-sales account
    QString creditAccount;      // ctacredito: inventory account
};

struct InventoryExitAudit
{
    QString item;
    double generalValue = 0;  // sum of Tajuste of its calculation rows
    double detailedValue = 0; // sum of AjusteTotal of its detailed exits
    double generalUnits = 0;  // sum of Salidas
    double detailedUnits = 0; // sum of Cantidad
    double difference = 0;    // general - detailed when above 1 in magnitude, else 0
};

enum class InventoryAdjustmentMode
{
    Monthly, // "Mes"
    Yearly,  // "Año"
};

// What a calculation needs from the window and the session.
struct InventoryAdjustmentRequest
{
    InventoryAdjustmentMode mode = InventoryAdjustmentMode::Monthly;
    QString month;     // session month "01".."12"
    double factor = 0; // percent, the factor edit read as a number
    QDate periodStart; // Parametros.PeriodStart
    QDate periodEnd;   // the window's final date
    bool detailedExits = false;
};

// The calculation's lists, in the order the calculation filled them.
struct InventoryAdjustmentResult
{
    QList<InventoryAdjustmentRow> rows;
    QList<InventoryDocumentTotal> documents;
    QList<InventoryAccountTotal> accounts;
    QList<InventoryTransformation> transformations;
    QList<InventoryExitDetail> detailedExits; // capped (CapDetailedExits) in the detailed mode
    bool detailedMode = false;
    // False when a row lacks an adjustment, counter, cost-of-sales or
    // inventory account: the voucher must not be written.
    bool accountsComplete = true;
    QStringList inventoryAccounts; // MarkInventoryAccounts of the folder

    double totalAdjustment() const;         // "Valor Total Ajustado": sum of Ajuste
    double totalExitAdjustment() const;     // "Ajuste a las Salidas": sum of Tajuste
    double totalEntryValue() const;         // "Total Entradas" of the documents summary
    double totalExitValue() const;          // "Total Salidas"
    double totalDebit() const;              // "Total Débito" of the accounts summary
    double totalCredit() const;             // "Total Crédito"
    double totalDetailedAdjustment() const; // sum of AjusteTotal of the detailed exits
    bool hasRows() const { return !rows.isEmpty(); }
};

// The gauges of a calculation: "Artículos" (per item, then per
// transformation line) and "Transacciones" (per movement line read).
struct InventoryAdjustmentProgress
{
    std::function<void(int position, int maximum)> items;
    std::function<void(int position)> transactions;
};

// The calculation, with the named steps of the work it does. One object
// serves one calculation: Calculate() starts from empty lists every time.
class InventoryAdjustmentCalculator
{
public:
    InventoryAdjustmentCalculator(data::Connection& companyYear, const InventoryAdjustmentRequest& request,
                                  InventoryAdjustmentProgress progress = {});
    ~InventoryAdjustmentCalculator();
    InventoryAdjustmentCalculator(const InventoryAdjustmentCalculator&) = delete;
    InventoryAdjustmentCalculator& operator=(const InventoryAdjustmentCalculator&) = delete;

    // The whole calculation. Refuses the closing period (month "13") with
    // kInventoryClosingPeriodMessage (nothing calculated). Throws the
    // engine's error when a table cannot be read.
    AdjustmentOutcome Calculate();
    const InventoryAdjustmentResult& result() const { return m_result; }

    // --- the named steps (public so that they can be tested one by one) ---

    // SANV / SANU of the session month on the group's CTAINVF row of
    // TBLINVHI for the item; 0 without units or without a row.
    double GlobalUnitCost(const QString& item, const QString& group);
    // The entry and exit units and values of the item in the warehouse over
    // the period, from the item's movement lines (transfers "10", stock
    // adjustments "18", transformations "17" and source "AJ" left out);
    // adds each counted line to the documents summary and, in the detailed
    // mode, records its exit detail.
    struct Movements
    {
        double entries = 0;
        double entryValue = 0;
        double exits = 0;
        double exitValue = 0;
    };
    Movements AcontarMovimientos(const QString& item, const QString& warehouse);
    // Appends the detailed exit of one exit line of the item being
    // calculated (no row for zero units): the document's date, analysis code
    // and cost centre, the adjustment at the row's unit cost, the item's
    // cost-of-sales and inventory accounts.
    void RecordExitDetail(const QString& source, const QString& prefix, const QString& number, const QString& warehouse,
                          double units, double value, const QString& item);
    // The inventory and cost-of-sales accounts of an item: the group's when
    // it keeps a global cost, else the warehouse's; the cost-of-sales column
    // by the item's VAT kind ("G", "E", other).
    struct CostAccounts
    {
        QString inventory;
        QString costOfSales;
    };
    CostAccounts BuscarCuentas(const QString& group, const QString& warehouse, bool globalCost, const QString& vatKind);
    // Finds or appends the account's row of the accounts summary and adds
    // the amount to its debit ("D") or credit side.
    void AddToAccountTotals(const QString& account, const QString& side, double amount);
    // Carries adjustment through the transformation lines of the period.
    void AnalisisTransformacion();

private:
    struct Lookups;
    void loadLookups();

    data::Connection& m_db;
    InventoryAdjustmentRequest m_request;
    InventoryAdjustmentProgress m_progress;
    InventoryAdjustmentResult m_result;
    std::unique_ptr<Lookups> m_lookups;
    int m_transactions = 0;
    QStringList m_inventoryAccounts;
    // The item and warehouse row being calculated.
    QString m_currentItem;
    QString m_currentGroup;
    QString m_currentWarehouse;
    QString m_currentVatKind;
    bool m_currentGlobal = false;
    double m_currentCost = 0;
};

// Sum of Saldo over the item's calculation rows.
double ItemOpeningUnits(const InventoryAdjustmentResult& result, const QString& item);
// Caps the detailed exits of each item at its opening units, in list order,
// and sets every row's AjusteTotal = AjusteUni x Cantidad (0 when the
// quantity is not positive).
void CapDetailedExits(InventoryAdjustmentResult& result);
// The audit of the detailed exits against the calculation rows, one row per
// item in the detailed exits' order.
QList<InventoryExitAudit> ShowExitsAudit(const InventoryAdjustmentResult& result);

} // namespace zav
