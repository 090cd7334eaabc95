#pragma once
// Two repairs of the order figures, rebuilt from the documents:
// - the units on order of each item and warehouse (TBLINVHB PEDIDOmm from
//   the pending customer-order lines, ORDENmm from the pending purchase-order
//   lines, due in the session year, cumulated from the month they are due);
// - the month columns of the customer-order lines (TBLPDCIT), reset as just
//   ordered and replayed from the invoice and remission lines that
//   dispatched them.
// Both are set-based: the pending or dispatched sums are grouped into a
// work table of the connection and written onto the rows in a few
// statements. The work runs in bounded units, each a range of items (of
// orders, for the order lines) reset and rebuilt whole, so postings of other
// users land before or after a range, never between its reset and its
// rebuild. A run that stops leaves whole ranges; running it again completes
// it, and two runs on the same data give the same figures.
#include <QDate>
#include <QString>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav::OrderQuantities {

inline const QString kQuestion = QStringLiteral("Desea Continuar?");
inline const QString kFinished = QStringLiteral("! PROCESO TERMINADO !");
inline const QString kRecalculated = QStringLiteral("... PROCESO FINALIZADO . ..");

struct Options
{
    int rangeSize = 500; // items (orders) per unit of work
    // Told after each range with the ranges done and their number.
    std::function<void(int done, int total)> progress;
    // Runs inside each range's unit before it commits (for tests: a throw
    // rolls that range back and stops the run).
    std::function<void(int range)> beforeCommit;
};

struct Outcome
{
    bool done = false;
    QString message; // kFinished / kRecalculated, or why it stopped
    int ranges = 0;  // ranges rebuilt
};

// PEDIDOmm and ORDENmm of every stock row, for the session year. A customer
// order without required date first takes its order date. A stock row no
// pending line names ends at 0; a pending line without its stock row adds
// nothing (no row is inserted).
Outcome RebuildUnitsOnOrder(data::Connection& year, int sessionYear, const Options& options = {});

// The customer-order lines of orders dated after periodStart, consignment
// lines left out: each reset as ordered in its order's month with nothing
// dispatched, then the item lines of invoices (origin "46") and remissions
// (origin "30") that took units out for it replayed, each matched to its
// line by order, item and the sequence the stock line keeps.
Outcome RebuildOrderLineBalances(data::Connection& year, const QDate& periodStart, const Options& options = {});

} // namespace zav::OrderQuantities
