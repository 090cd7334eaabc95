#pragma once
// The read-only tables every module shares: period names and codes, account
// classes, interface types, the character sets of the key filters and the
// access levels that allow each kind of change.
//
// A "set of characters" is a QString holding its members; ask it with
// contains(QChar).
#include <QString>
#include <QStringList>

namespace zav {

// The thirteen periods of a fiscal year, "Enero" .. "Diciembre" and "Cierre";
// index 12 is period "13", the closing period.
extern const QStringList MonthNames;
// "01" .. "13", the same periods as codes.
extern const QStringList PeriodCodes;
// "Ene" .. "Dic" and "Cie", for the narrow columns of comparatives and budgets.
extern const QStringList ShortMonthNames13;

// Class of an account, indexed by the first digit of its code.
extern const QStringList AccountClassNames;
// Interface type of an account (IFSECTA 0..4): none, receivables, payables,
// inventory, cash.
extern const QStringList InterfaceTypeNames;

// Key filters.
extern const QString DigitChars;   // '0'..'9'
extern const QString LetterChars;  // 'A'..'Z', 'a'..'z'
extern const QString SpecialChars; // ASCII punctuation and blank, and ¡ ¤ ¨ ¬ ° ´ ¿ Ñ å é ñ

// Access levels are a bit mask written as one digit: 1 insert, 2 modify,
// 4 delete; '0' grants everything and '8' nothing.
extern const QString gInsertAccessLevels; // '0', '1', '3', '5', '7'
extern const QString gModifyAccessLevels; // '0', '2', '3', '6', '7'
extern const QString gDeleteAccessLevels; // '0', '4', '5', '6', '7'

// The installation's built-in administrator, whose rights no profile limits.
inline const QString kOversee = QStringLiteral("OVERSEE");

} // namespace zav
