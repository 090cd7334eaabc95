#pragma once
// Pair numbers of the lines a document writes two at a time (a stock line
// and its offset line, a transfer's entry and exit, a bank voucher's line
// and its counterpart): both rows carry the same number in NRRGMVK, unique
// among the document's pairs, 0 on rows without partner. The partner of a
// row is then found by the document key and that number alone, however long
// its description or however close in time the two lines were saved.
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

// The next free pair number of the document (source, prefix, number) in
// TBLKONTR: one more than the highest stored. Read inside the caller's unit
// of work, before the pair is written.
int NextLinePairNumber(data::Connection& connection, const QString& source, const QString& prefix,
                       const QString& number);

} // namespace zav
