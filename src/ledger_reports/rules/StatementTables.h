#pragma once
// The user-defined statements as they are stored: TBLREPOR holds one row per
// statement (kind, two-digit code within the kind, name), TBLBALAN its lines
// (kind and code of the statement, the sort key CONSEC, the line number
// LINEA, the description and the cells A to D).
//
// Lines keep two numbers. LINEA is the name formulas use (=A12) and never
// changes once given; CONSEC, nine digits, orders the printed lines and
// leaves room between neighbours, so a line goes between two others without
// renumbering anything. When repeated insertions at one place have used up
// the room, the statement's keys are spread again (LINEA untouched, so no
// formula changes).
#include "platform/data/DataFwd.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zav {

// The kinds, "1".."5", in the order of the catalogue's tree.
inline constexpr int kStatementKinds = 5;
// The kind's caption in the catalogue ("Balance General" ...); empty
// outside 1..5.
QString StatementKindCaption(int kind);
// Kinds 3 to 5 carry a sign per line ("+" in column C, "-" in D) that
// decides increase and decrease.
bool StatementKindHasSigns(int kind);

// What a cell of columns A to D holds, told by its first character.
enum class StatementCellKind
{
    AccountList, // "C1105;1110;"
    Formula,     // "=..."
    Percentage,  // "%...": a formula printed as a percentage
    Text,        // "/...": the rest printed as it stands
    Sign,        // "+" or "-"
    Literal,     // anything else, the empty cell included
};
StatementCellKind StatementCellKindOf(const QString& cell);

// The account-code prefixes of an account list: the text after "C" cut at
// each ";", blanks trimmed, empty pieces dropped ("C1105;1110;" gives 1105
// and 1110). No prefix means every account.
QStringList AccountListPrefixes(const QString& cell);

// The field of column 0..3 (A..D) in TBLBALAN: "ACOLUMNA_2" .. "DCOLUMNA_5".
QString StatementCellField(int column);
inline const QString kStatementDescriptionField = QStringLiteral("COLUMNA_1");

// --- Statement codes ------------------------------------------------------

inline constexpr int kMaxStatementsPerKind = 99;

struct StatementCode
{
    QString code;    // "01".."99"
    QString refusal; // why none can be given, empty when code is set
};

// The next code of the kind: "01" for the first statement, the highest
// numeric code plus one after that, two digits. The 100th statement of a
// kind is refused: two characters cannot hold its code.
StatementCode NextStatementCode(data::Connection& year, const QString& kind);

// --- Sort keys ----------------------------------------------------------------

inline constexpr qint64 kSortKeyStep = 1048576;  // 2^20: the first key and the room after the last
inline constexpr qint64 kMaxSortKey = 999999999; // nine digits

// Where a new line goes: the line that was current when the insertion began
// (the remembered line), its neighbours in print order, and whether the
// insertion came from the navigator's insert button.
struct SortKeyPlace
{
    std::optional<qint64> current; // none: the statement has no line
    std::optional<qint64> before;
    std::optional<qint64> after;
    bool fromNavigator = false;
};

// The key of the new line. An empty statement starts at 1048576; from the
// last line without the navigator the line is appended, 1048576 after it;
// otherwise it goes before the remembered line: halfway between it and the
// line before, or at half its key when it is the first one (halves rounded
// to the nearest integer, a half to the even neighbour). std::nullopt when
// there is no room left: no whole number between the neighbours, or past
// nine digits.
std::optional<qint64> NextSortKey(const SortKeyPlace& place);
// A key as stored: nine digits, zero-padded.
QString SortKeyText(qint64 key);
// The keys a statement of count lines takes when spread again: evenly
// apart, 1048576 while they fit in nine digits with room for a line
// appended after the last one.
QList<qint64> SpreadSortKeys(int count);

// --- Lines ------------------------------------------------------------------------

struct UserStatementLine
{
    qint64 recNo = 0;
    QString sortKey; // CONSEC
    int line = 0;    // LINEA
    QString description;
    QString cells[4]; // A..D
};

// The statement's lines in print order (CONSEC, then entry order).
QList<UserStatementLine> ReadStatementLines(data::Connection& year, const QString& kind, const QString& code);
// The line numbers of the statement, as a formula check wants them.
QSet<int> StatementLineNumbers(const QList<UserStatementLine>& lines);

// Whether a formula may be using the line: "A", "B", "C" or "D" followed by
// its number found as a plain piece of text in any cell A..D of any line,
// in either case (the compiler reads a7 as A7). The search is textual and
// so errs on the safe side: line 1 counts as used by a reference to A12 and
// by an account list beginning with C1.
bool IsLineUsed(int line, const QList<UserStatementLine>& lines);

// The number a new line of the statement takes: the highest LINEA plus
// one, 1 for the first line.
int NextStatementLineNumber(data::Connection& year, const QString& kind, const QString& code);

struct StatementLinePlace
{
    QString sortKey; // CONSEC
    int line = 0;    // LINEA
};

// The numbers of a new line of the statement, read inside the caller's unit
// of work (the one that inserts the line, so the unique LINEA tag settles
// any race): its sort key after NextSortKey, the remembered line named by
// its LINEA (none, or a line gone meanwhile: after the last line), and the
// next LINEA, the highest plus one. When the room is used up the
// statement's keys are spread again first, in the same unit. Throws
// DataError.
StatementLinePlace PlaceStatementLine(data::Connection& year, const QString& kind, const QString& code,
                                      std::optional<int> rememberedLine, bool fromNavigator);

// Runs block as one unit of work, and again while a unique tag refuses the
// number it took because another process took the same one meanwhile (a
// server engine does not serialise reading the highest number and writing
// the next). block must read its numbers afresh each time.
void RunNumberingUnit(data::Store& store, const std::function<void()>& block);

} // namespace zav
