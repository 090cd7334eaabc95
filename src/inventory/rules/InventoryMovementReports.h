#pragma once
// The figures of two stock reports read from the ledger's stock lines
// (TBLKONTR):
// - the monthly movements and balances: per stock item of the item list's
//   work table, the opening balance at the start date, every line between the
//   two dates with entries, exits and the running balance in quantity, value
//   and unit cost, and the item's totals and closing balance; for one
//   warehouse or for all, on one stock kind;
// - the processed movements: the stock lines of a period grouped by the kind
//   of document that wrote them, with the columns each kind shows and its
//   line count and sums.
// Every code, date and account reaches the engine as a bound value.
#include "platform/data/DataError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::InventoryMovements {

// Which stock the monthly report follows, with the history by item and
// warehouse it reads and the accounts of the groups and warehouses it uses.
enum class StockKind
{
    Own,                   // TBLINVHB; accounts CTAINVF / CDGOCTA
    ConsignedToCustomers,  // TBLINVMC; accounts CTAINVC / CTAINVC
    ReceivedFromSuppliers, // TBLINVRC; accounts CTAINRC / CTAINRC
};
QString HistoryTable(StockKind kind);

struct Range
{
    bool given = false;
    QString first, last;
};

// The origin code of a line that is an entry and an exit at once.
inline constexpr const char* kBothWaysOrigin = "41";

struct MonthlyParams
{
    StockKind kind = StockKind::Own;
    QDate from, to;
    QString warehouse;        // blank: every warehouse
    Range items;              // on the item code
    bool byDescription = false; // the items' order: description, else code
    // The month whose openings the balance starts from; 0: the start date's.
    int openingMonth = 0;
};

// One stock line with its calculated in and out fields and the balance after it.
struct MovementLine
{
    QDate date;
    QString source, number, origin;
    QString detail;    // the beneficiary, else the description
    QString warehouse; // the entering warehouse, else the leaving one
    double quantityIn = 0, valueIn = 0, quantityOut = 0, valueOut = 0; // as stored
    // What the balance counts: origin "41" on both sides; otherwise positive
    // entries, and every exit.
    double countedQuantityIn = 0, countedValueIn = 0, countedQuantityOut = 0, countedValueOut = 0;
    // Which of the entry and exit texts print.
    bool showsQuantityIn = false, showsValueIn = false, showsUnitIn = false;
    bool showsQuantityOut = false, showsValueOut = false, showsUnitOut = false;
    double unitIn = 0, unitOut = 0; // value / quantity where shown
    double balanceQuantity = 0, balanceValue = 0;
    bool showsBalanceUnit = false;
    double balanceUnit = 0;
};

// The texts the lines of one run name by their place: each source, origin,
// detail and warehouse once, and every document number's bytes one after
// another.
struct MovementTexts;
// The lines of one run where they were read, and each item's lines by
// their place there, in the report's order.
struct MovementStore;

// A line as the figures keep it: a month holds hundreds of thousands, so a
// line is a few numbers (its texts by their place among the run's texts)
// and what is worked out from them (what is counted, what shows, the unit
// costs) is worked out when the line is asked for.
struct StoredMovement
{
    QDate date;
    qint64 recNo = 0; // lines alike in everything else keep the order they were stored in
    int account = 0;  // the account's rank among the codes read
    int numberAt = 0, numberSize = 0; // the document number's bytes among the texts
    int source = 0, origin = 0, detail = 0, warehouse = 0;
    int item = 0; // the listed item's place while the lines are read (no larger: it fills the padding)
    double quantityIn = 0, valueIn = 0, quantityOut = 0, valueOut = 0; // as stored
    double balanceQuantity = 0, balanceValue = 0; // after the line
};

// An item's lines in the report's order; each is handed out whole, its
// texts and calculated fields filled in.
class MovementLines
{
public:
    MovementLines() = default;
    // The lines of the figures (see MonthlyMovements), with the texts they
    // name: `count` lines from `first` of the store's order, the store
    // shared by every item of the run.
    MovementLines(std::shared_ptr<const MovementTexts> texts, std::shared_ptr<const MovementStore> store,
                  size_t first, size_t count)
        : m_texts(std::move(texts)), m_store(std::move(store)), m_first(first), m_count(count)
    {
    }

    qsizetype size() const { return qsizetype(m_count); }
    bool isEmpty() const { return m_count == 0; }
    MovementLine at(qsizetype i) const;
    MovementLine operator[](qsizetype i) const { return at(i); }
    MovementLine first() const { return at(0); }
    MovementLine last() const { return at(size() - 1); }

private:
    std::shared_ptr<const MovementTexts> m_texts;
    std::shared_ptr<const MovementStore> m_store;
    size_t m_first = 0, m_count = 0;
};

struct ItemMovements
{
    QString code, description, reference, partNumber;
    bool costedGlobally = false;
    // An item costed globally reported for one warehouse: its running value,
    // running unit cost and closing value print blank.
    bool valuesBlank = false;
    double openingQuantity = 0, openingValue = 0;
    double openingUnit() const { return openingQuantity == 0 ? 0 : openingValue / openingQuantity; }
    MovementLines lines;
    double sumQuantityIn = 0, sumValueIn = 0, sumQuantityOut = 0, sumValueOut = 0;
    double closingQuantity = 0, closingValue = 0;
};

// A table of the monthly report that could not be read, with the engine's
// message.
class TableError : public data::DataError
{
public:
    TableError(const QString& table, const QString& message) : data::DataError(message), m_table(table) {}
    QString table() const { return m_table; }

private:
    QString m_table;
};

// The stock items listed, in the order asked, each with at least one line in
// the range (and, for one warehouse, a history row there). Throws TableError
// when a table cannot be read.
QList<ItemMovements> MonthlyMovements(data::Connection& connection, const MonthlyParams& params);

// The first table the monthly report reads that the company-year lacks;
// empty when every one is there.
QString MissingMonthlyTable(data::Connection& connection, StockKind kind);
// The warehouse's name, empty when there is none of that code.
QString WarehouseName(data::Connection& connection, const QString& code);

// "Movimientos entre Marzo 5/2024 y Marzo 31/2024".
QString PeriodCaption(const QDate& from, const QDate& to);

// ---- Processed movements ----------------------------------------------------

struct OriginName
{
    QString origin, name, totalCaption, quantityCaption;
};
// The fourteen origins listed, in code order.
const QList<OriginName>& InventoryOriginNames();

// Month, hyphen, day, without leading zeros: 7 March is "3-7".
QString MesDia(const QDate& date);

// The optional columns of a group: seven titles with their visibility, and
// the nine line columns shown, in this order.
enum LineColumn
{
    EnteringWarehouse, // BODEMVI
    LeavingWarehouse,  // BODDMVI
    OrderNumber,       // NPEDMVI
    EnteringQuantity,  // CANEMVI
    LeavingQuantity,   // CANSMVI
    UnitValue,         // PVTAMVI
    Discount,          // PDSCMVI
    Vat,               // PIVAMVI
    Party,             // CDCPMVI
    LineColumnCount
};
struct ColumnSet
{
    std::array<QString, 7> titles;
    std::array<bool, 7> titleShown{};
    std::array<bool, LineColumnCount> lineShown{};
    // Transfers: both warehouses and both quantities under slots 1 to 4.
    bool transfer = false;
};
ColumnSet ColumnsForOrigin(const QString& origin);

struct ProcessedLine
{
    QString origin, source, prefix, number, item, account, description, thirdParty;
    QDate date;
    QString monthDay;
    QString enteringWarehouse, leavingWarehouse, order, party, user;
    double enteringQuantity = 0, leavingQuantity = 0, unitValue = 0, discount = 0, vat = 0;
    double debit = 0, credit = 0;
};

struct ProcessedGroup
{
    OriginName origin;
    QString source; // of the group's first line
    ColumnSet columns;
    QList<ProcessedLine> lines;
    double sumEntering = 0, sumLeaving = 0, sumDebit = 0, sumCredit = 0;
};

// The lines of the fourteen origins with a quantity, dated from..to and
// within the ranges given, by origin, item and date. Throws DataError when
// the query cannot run.
QList<ProcessedGroup> ProcessedMovements(data::Connection& connection, const QDate& from, const QDate& to,
                                         const Range& items, const Range& accounts);

} // namespace zav::InventoryMovements
