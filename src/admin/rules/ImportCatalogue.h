#pragma once
// What the data-import window offers, as constant data: its eight pages, each
// with its list of items, and for each item what it runs (a copy of a table
// by its key, a copy of whole tables, an INI file, a balance carry, the open
// documents ...) and which panels it needs. The window only draws this list
// and hands the chosen item to the rules, so the list is tested without it.
#include <QList>
#include <QString>
#include <QStringList>

namespace zav {

enum class ImportAction
{
    KeyedCopy,          // table by keys; overwrite only where marked
    ChartOfAccounts,    // standard chart, or TBLKONCB by CDGOCTA from another year or company
    WholeTables,        // the tables' rows replace the target's, each table one unit
    IniFile,            // a parameter file of the company-year folder
    OpeningBalances,    // balance carry of the item's history tables
    OpenDocuments,      // customer or supplier documents with a balance
    PendingOrders,      // customer-order or purchase-order lines still pending
    PendingRemissions,  // remission lines not fully invoiced and their headers
    ConsignedLines,     // consignment lines with units still out
    ReceiptReimport,    // goods receipts of purchase orders, another year (its own page)
    TransactionsImport, // a file of journal lines (its own page)
};

// Which history tables a balance carry works on.
enum class CarryItem
{
    None,
    Ledger,
    Customers,
    Suppliers,
    Stock,
};

// The statistics an item copy from another year moves one year back.
enum class YearStatistics
{
    None,
    Items,     // UVHIMIN, VNHIMIN, CSHIMIN
    Customers, // NFA, VTA, COS with suffix MCL
    Suppliers, // NFA, CMP with suffix MPR
};

struct ImportOption
{
    QString caption;
    ImportAction action = ImportAction::KeyedCopy;
    // The table copied (KeyedCopy, OpenDocuments, PendingOrders ...) and its
    // key fields separated by ";".
    QString table;
    QString keys;
    bool overwrite = false;
    // Tables copied after the first by the same key (the price lists' second
    // table, the document counters after the sources).
    QStringList alsoTables;
    QStringList alsoKeys;
    // WholeTables: the tables; IniFile: the file name.
    QStringList wholeTables;
    QString iniFile;
    CarryItem carry = CarryItem::None;
    YearStatistics statistics = YearStatistics::None;
    // From another year the December prices go into every month.
    bool decemberPrices = false;
    // From another year the window asks "Inicializa  saldos año actual?"
    // first and then copies TBLINVSU (the first seven inventory items).
    bool asksItemBalances = false;
};

struct ImportPage
{
    QString pageName;   // tbsContabilidad ...
    QString caption;    // "Contabilidad" ...
    QString groupName;  // rdgOptions ...
    QString groupTitle; // "Importar Información de"
    QList<ImportOption> options;
};

// The pages in the order the window shows them.
const QList<ImportPage>& ImportPages();

// The panels of the window's right-hand side that an item shows (besides
// the source panel that the source kind chooses for pnlCodes).
enum ImportPanel
{
    PanelPuc = 0x1,           // pnlPUC: kind of chart
    PanelCodes = 0x2,         // pnlCodes: another year or another company
    PanelYears = 0x4,         // pnlAnnos: a year of the session's company
    PanelBalances = 0x8,      // pnlSaldos: company, year and month of a carry
    PanelZeroBalances = 0x10, // PnlPase: "Pasa los Saldos en Cero"
    PanelTransactions = 0x20, // pnlTrans: the file of journal lines
    PanelReceipts = 0x40,     // PnlImpEntOrdComp: the receipts to re-import
};
int PanelsOf(const ImportOption& option);

// The table of the items' statistics of the source year, copied whole after
// the first seven inventory items from another year.
inline constexpr const char* kItemStatisticsTable = "TBLINVSU";

} // namespace zav
