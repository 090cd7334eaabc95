#pragma once
// Numbering of accounting documents: the one service every document window
// uses (vouchers, sales, purchasing, treasury), never a copy of it.
//
// A source (TBLPARFT) numbers its documents by month ("1"), by year ("2") or
// by hand ("0"): the numbering kinds of frame/core/DocumentCodes.h. The
// counters live in TBLFTEHI: thirteen rows per source (MES 1..12, 13 for the
// yearly counter), ten counters per row, one per series digit. A number is
// the series digit followed by the counter, five digits zero-filled: series
// 1, counter 42 gives "100042".
//
// Taking a number reads, increments and writes the counter row under its row
// lock, inside the unit of work that also posts the header: two users never
// compute the same number, and a header that is not posted (cancelled, or
// failed and rolled back) gives its number back with the rollback. A counter
// that would pass 99999 is refused (five digits no longer hold it).
#include <QDate>
#include <QString>

namespace zav {
namespace data {
class Table;
}

inline const QString kNoCounterRowMessage =
    QStringLiteral("No Existe histórico de consecutivo para la opción Seleccionada");
inline const QString kNumberNotPositiveMessage = QStringLiteral("El número del documento debe ser mayor que cero");
inline const QString kCounterFullMessage =
    QStringLiteral("El consecutivo de la serie %1 de la fuente %2 llegó a 99999: use otra serie");
inline const QString kSeriesNotDigitMessage = QStringLiteral("La serie del documento debe ser un dígito de 0 a 9");

// Prefix of a new document of a source: "00" for manual and yearly
// numbering, the session month ("01".."12") for monthly numbering, "13" for
// yearly numbering in the closing period. sessionMonth is "01".."13".
QString DocumentPrefix(const QString& numberingKind, const QString& sessionMonth);

// Counter row (MES) a source numbers in: the month for monthly numbering,
// 13 otherwise. month is 1..13.
int CounterMonth(const QString& numberingKind, int month);

// A manual number as stored: a typed number above zero shorter than six
// characters is zero-filled on the left ("25" -> "000025"); anything else
// comes back as typed.
QString NormaliseManualNumber(const QString& typed);

// Whether the integer value of a document number is above zero: a number
// that is not ("0", blank, not digits) cannot be saved
// (kNumberNotPositiveMessage).
bool DocumentNumberAboveZero(const QString& number);

// Takes the next number of the series typed (the first character of
// typedNumber, "0".."9") in the source's counter row for sessionMonth
// (1..13), on counters (an open TBLFTEHI table). Must run inside the unit of
// work that posts the header. Returns the six-character number. Refuses (a
// RuleError, nothing taken) with kNoCounterRowMessage (or
// missingCounterMessage, when the caller gives its own text) when the source
// has no counter row, with kCounterFullMessage when the counter is at 99999,
// with kSeriesNotDigitMessage when the typed number does not begin with a
// digit. The row lock is
// taken with the patient lock of the frame (a row another process holds
// reaches the unit-of-work runner, which rolls back and retries).
QString TakeNextDocumentNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                               const QString& typedNumber, int sessionMonth,
                               const QString& missingCounterMessage = QString());

// Gives the counter back when number is the last one issued in its series
// for the source: for monthly numbering the counter row is the document's
// prefix, which is the month the number was taken in (a document of the
// closing period took it from row 13 though it is dated in December); 13
// otherwise; manual numbering does nothing. Runs inside the caller's unit of
// work (the header delete). A failure is silent: the counter keeps its value.
void ReleaseDocumentNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                           const QString& number, const QString& prefix);

// Raises the counter of the number's series (its first character) to the
// number's counter (characters 2 to 6) only when that is the next one the
// counter would give: a number typed by hand that continues the series
// keeps the series in step. The counter row is the source's row for
// counterMonth (1..12), or 13 for yearly numbering. True when the counter
// was raised; false otherwise (no row, not the next number, not digits).
// Runs inside the caller's unit of work.
bool ConfirmDocumentNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                           const QString& number, int counterMonth);

} // namespace zav
