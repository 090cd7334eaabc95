#pragma once
// Copies chosen goods receipts of another company-year into the session's
// year: each receipt's journal lines of the receipt origin, the purchase
// orders whose header carries the receipt's voucher key and those orders'
// lines. Every row copied carries the mark of its source (company and year
// folder); a copy made by an earlier run from the same source is replaced,
// so running the copy again after it stopped completes it. The year's own
// rows are never replaced: a receipt whose key (lines dated in the source
// year) or whose order numbers the year already uses for rows without that
// mark is refused by name, and the run stops there.
//
// The source year is only read, through its own connection; the choice of
// receipts is the caller's (a list of keys), so nothing is written into
// either folder but the copied rows of the target. Each receipt is one unit
// of work in the target: its earlier copy deleted and the new rows written
// commit together or not at all, and a failure stops the run after the last
// whole receipt. Nothing is posted to histories or stock: the copied lines'
// balances follow from a balance recalculation.
#include <QList>
#include <QString>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav::GoodsReceiptReimport {

inline const QString kImportError = QStringLiteral("Error al importar datos\r");

// A receipt voucher: source, prefix and number, compared field by field.
struct ReceiptKey
{
    QString source;
    QString prefix;
    QString number;
    bool operator==(const ReceiptKey&) const = default;
};

// One key per receipt voucher of the source year (lines of the receipt
// origin), in voucher order. Throws data::DataError.
QList<ReceiptKey> BuildReceiptSelection(data::Connection& source);

struct Run
{
    data::Connection* source = nullptr;
    data::Connection* target = nullptr;
    // The year the source folder holds: an earlier copy is recognised by
    // its lines dated in that year.
    int sourceYear = 0;
    QList<ReceiptKey> receipts; // the chosen ones
    // After each whole receipt: receipts done so far and how many there are.
    std::function<void(int done, int total)> progress;
    // Inside a receipt's unit, after its earlier copy is deleted and before
    // its rows are written (tests inject a failure here).
    std::function<void(const ReceiptKey&)> afterDeletions;
};

struct Outcome
{
    bool done = false;
    // The receipts copied whole before the run ended.
    int copied = 0;
    // Why the run stopped ("Error al importar datos\r" and the error).
    QString message;
};

Outcome ReimportGoodsReceipts(const Run& run);

} // namespace zav::GoodsReceiptReimport
