#pragma once
// The text a field's value takes on screen, one rule for the grid and the
// data-aware edits, and the same masks the prints apply (report::DisplayFormat),
// so an amount reads "$1.500.000,00" on the voucher window and on its print.
//
// - A number with a display format shows through it.
// - A currency number without one takes the currency format: the company's
//   value format once the session sets it, until then the system currency
//   symbol before "###,##0.00". A number is currency when its field is
//   marked so, or when the program's rule for money fields names it
//   (setMoneyFieldRule): one look for money on every window.
// - Any other value shows plainly: numbers with the field's decimals and the
//   system decimal separator, dates in the short date pattern, logicals S/N.
//
// What a user types into is always the plain text: the symbol and the
// thousands separators are for reading, not for editing.
#include <QString>
#include <QVariant>

namespace zav::data {
class Field;
} // namespace zav::data

namespace zav::ui::FieldDisplay {

// The mask a field's numbers show through on screen; empty when they show
// plainly (no display format, no currency flag, or not a number).
QString mask(const data::Field* field);

// The value as shown; an empty text for a null value.
QString text(const data::Field* field, const QVariant& value);
// The value as typed: no symbol, no thousands separators.
QString editText(const data::Field* field, const QVariant& value);
// The widest text a value of the field can show: the most negative amount
// its size holds, as shown. Empty for fields that are not numbers.
QString widestText(const data::Field* field);

// The date pattern dates show and are read in: the system's short-date
// order, always in digits and with a four-digit year.
QString datePattern();

// The mask of currency fields without a display format of their own.
QString currencyFormat();
// Sets it (the session, from the company's value format); an empty mask goes
// back to the system's.
void setCurrencyFormat(const QString& mask);

// The rule by which a field's name says it holds money; null: only the
// fields marked currency do.
using MoneyFieldRule = bool (*)(const QString& fieldName);
void setMoneyFieldRule(MoneyFieldRule rule);
// The field shows as money: marked so, or named so by the rule.
bool isMoney(const data::Field* field);

} // namespace zav::ui::FieldDisplay
