#pragma once
// What the inventory reports window runs: the stock kinds with the history
// and accounts each one reads, the ranges it hands to the reports (typed
// values, bound by each report's queries), the opening month of the monthly
// movements, and which report, preview title and ranges each option and kind
// choose.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::InventoryReports {

// "Existencias en": own stock, stock given to customers, stock received from
// suppliers.
struct StockKindInfo
{
    QString history;          // the history by item and warehouse
    QString groupAccount;     // the column of TBLPARIN
    QString warehouseAccount; // the column of TBLPARWH
    QString name;             // "En Inventario Físico"...
    QString titleSuffix;      // " (Inventario Físico)"...
};
// Kinds 0..2; any other is taken as 0.
StockKindInfo KindInfo(int kind);

// A range of codes as a report receives it: not given, or both ends.
struct CodeRange
{
    bool given = false;
    QString first, last;
    bool operator==(const CodeRange&) const = default;
};

// The two ends as typed. Both blank (a lone blank counts as blank, as a
// cancelled lookup leaves it): no range. Both filled: the range, ends
// trimmed. One alone: not complete, and message names the missing end:
// "Debe Seleccionar " + name + " Inicial" or " Final".
struct RangeCheck
{
    bool complete = true;
    CodeRange range;
    QString message;
};
RangeCheck CheckRange(const QString& first, const QString& last, const QString& name);

// The month whose openings the monthly movements start from: the start
// date's, unless it lies before the fiscal year's first month or in an
// earlier year than the session's, when it is the first month.
int MonthlyOpeningMonth(const QDate& from, int firstMonth, int sessionYear);

// The distinct accounts of the warehouses for the kind, each quoted, joined
// by ", " ("'143501', '143502'"); blank accounts left out.
QString WarehouseAccountList(data::Connection& connection, int kind);

// The ranges the window checks, with the name the message gives them.
enum class RangeOf
{
    Items,
    Customers,
    Suppliers,
    Accounts,
    Manifests,
};
struct CheckedRange
{
    RangeOf of;
    QString name;
    bool operator==(const CheckedRange&) const = default;
};

// The ten options of "Seleccione el Reporte", in order.
enum Option
{
    ProcessedMovements,
    Consolidated,
    MonthlyMovements,
    StockByWarehouse,
    PhysicalCount,
    ExcessStock,
    StockRotation,
    CountCards,
    Formulas,
    Serials,
    OptionCount
};
const QStringList& OptionNames();

// What an option runs for the kind, the order chosen (0 the first item of
// "Ordenado Por": for kinds 1 and 2 the grouping by customer or supplier)
// and the warehouse (blank: none).
struct ReportChoice
{
    QString report;             // the report form's class
    QStringList previewTitles;  // an open preview of any of these comes forward instead
    QList<CheckedRange> ranges; // checked in this order before the run
};
ReportChoice ChooseReport(int option, int kind, int order, const QString& warehouse);

// The panels shown for an option (pnlFecha, pnlArticulo, pnlCuenta,
// pnlConsolidado, pnlBodega, PnlManifiesto, RgrExistencias, chkEnLibros).
struct OptionPanels
{
    bool dates = false, items = true, accounts = false, stock = false, warehouse = false, manifests = false,
         withoutStock = false, inBooks = false;
};
OptionPanels PanelsFor(int option);

// An item typed in a code edit: found by its code, else by its PLU code.
// An empty text looks nothing up (an item without PLU code would match it).
struct FoundItem
{
    QString code;
    bool group = false; // TIPOMIN "G"
};
std::optional<FoundItem> FindItemByCodeOrPlu(data::Connection& connection, const QString& text);
// A code read by a scanner may end in a double quote: one is dropped.
QString StripTrailingQuote(const QString& text);

} // namespace zav::InventoryReports
