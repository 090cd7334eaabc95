#pragma once
// A unit of work that waits its turn instead of waiting inside the
// database: run() executes a block of reads and writes as one transaction
// (the Transaction guard), committed whole or rolled back whole. When the
// block meets a row another process holds (LockError from Edit or Delete), or
// the database stays busy with another process's writing (BusyError, also at
// the commit), the unit rolls back, lets its row locks go, waits half a second
// with the blinking status text (LockRetryPause) and runs the block again
// from the start, until it succeeds. So no process ever waits for a record
// lock while it holds an open write transaction, and two processes each
// waiting for the other's row cannot lock each other out.
//
// Any other error rolls the unit back and reaches the caller at once.
//
// A run() inside an open unit joins it and does not retry by itself: its
// lock conflict reaches the outermost run(), which rolls everything back and
// starts over.
//
// The block must be safe to run again: it reads what it needs inside itself
// (Edit reads the locked row afresh), keeps no result of a failed attempt,
// and posts or cancels every dataset it puts into edit or insert state
// before it returns or throws (a dataset left editing would keep the failed
// attempt's values).
//
// How callers use it:
//  - a voucher line: post the line, its history movements and the header
//    totals in one block, so a line never stands without its postings;
//  - a header save with its number: take the next number from the counter
//    row and post the header in one block; a conflict on the counter row
//    rolls both back and retries, so no number is lost or taken twice;
//  - a document delete, a batch run: one block per document, or per bounded
//    group of rows in bulk work.
//
//     UnitOfWork::run(*store, [&] {
//         PostHistoryMovement(...);
//         header.edit(); ... header.post();
//     });
#include <functional>

namespace zav::data {

class Store;

class UnitOfWork
{
public:
    static void run(Store& store, const std::function<void()>& block);
};

} // namespace zav::data
