#pragma once
// The pair number of a document's lines (NRRGMVK of TBLKONTR): a line and the
// offset line written for it carry the same number, unique among the pairs of
// their document, so deleting either finds its partner by the document key
// and that number alone, never by amounts or texts another line may share.
// Lines without a partner keep 0.
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

// The next pair number of the document (source, prefix, number): one above
// the highest its stored lines carry, 1 for the first pair. Read inside the
// caller's unit of work, so the pair is written with what it read.
double NextPairNumber(data::Connection& companyYear, const QString& source, const QString& prefix,
                      const QString& number);

} // namespace zav
