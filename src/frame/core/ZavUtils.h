#pragma once
// The program's own number and text conventions: the standard rounding of
// amounts and quantities, fixed-width padding of codes and month numbers, the
// commercial 360-day count, month ends, the dotted date text (yyyy.mm.dd)
// that travels inside document references, and a few small text helpers.
// All are free functions without state.
#include "frame/core/ConversionError.h"

#include <QString>
#include <QStringList>

class QDate;
class QDateTime;
class QVariant;

namespace zav {

// The standard rounding of amounts (pass gParams.ValueDecimals) and
// quantities (gParams.QuantityDecimals). Only the fraction is scaled and
// rounded, ties to the even neighbour, then added back to the whole part:
// 2.125 -> 2.12, 2.145 -> 2.15, -1.5 -> -1 at 0 decimals. A null value is 0;
// a value that is not a number raises ConversionError.
double RoundToDecimals(const QVariant& value, int decimals);

// The text trimmed and filled with `fill` up to `length`: side 'L' keeps the
// text on the left (fill appended), side 'R' on the right (fill in front:
// PadText(2, 'R', '0', "3") is "03"). A longer text comes back trimmed and
// uncut; any other side returns the text as given.
QString PadText(int length, QChar side, QChar fill, const QString& text);

// 1-based position of the first of items[0..lastIndex] equal to the text
// (case-sensitive); -1 when none is.
int IndexOfText(const QString& text, const QStringList& items, int lastIndex);

// 0-based index of the last item equal to the text (case-sensitive); -1 when
// absent.
int IndexInStringList(const QString& text, const QStringList& list);

// Days from one date to the other on the commercial basis (30-day months,
// 360-day years), as decimal text; negative when `from` is later.
QString CommercialDaysBetween(const QDate& from, const QDate& to);

// The Gregorian leap-year rule.
bool IsLeapYear(int year);

// The last day of the month; a month outside 1..12 gives today's date.
QDate LastDayOfMonth(int year, int month);

// The value of a text of binary digits, most significant first ("101" is 5).
// A character other than '0' or '1' gives 0; a zero or empty text gives
// `defaultValue`.
double BinaryTextToNumber(const QString& text, double defaultValue);

// Eight digits that change every millisecond and repeat after about 27.8
// hours: the last eight of the milliseconds elapsed from 1 January of year 1
// to now (local time). Stamps new ledger lines and names temporary tables.
QString MakeTimeKey();
QString MakeTimeKey(const QDateTime& now);

// The path with a trailing separator; an empty path stays empty. The name is
// the routine's historical one: on this platform the separator is "/".
QString WithTrailingBackslash(const QString& path);

// A year text of up to three characters widened for a date-format part of
// three or more characters ("yyyy"): "19" in front when its value is above
// 79, else "20". Otherwise the year text unchanged.
QString ExpandYearText(const QString& formatPart, const QString& yearText);

// The dotted date text "yyyy.mm.dd" written into document references.
QString DateToDottedText(const QDate& date);

// The date of a dotted text: year from characters 1-4, month 6-7, day 9-10,
// read in the order of the system short-date pattern. Raises ConversionError
// when they give no valid date.
QDate DateFromYmdText(const QString& text);

} // namespace zav
