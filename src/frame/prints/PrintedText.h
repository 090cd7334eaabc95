#pragma once
// Texts measured and broken as they print: on paper by the printed width of
// the text in its font, on a character printer by characters. Long names
// and addresses break at blanks into the rows their room holds; a word
// longer than the room on its own is cut where the room ends.
#include <QStringList>

namespace zav::report {
struct ReportFont;
}

namespace zav {

// Printed width of text in millimetres, measured on a device of known fine
// resolution, so the screen's hinting has no say in where a line breaks; a
// fixed-pitch (draft printer) font by its cells, whatever fonts are installed.
double PrintedWidthMm(const report::ReportFont& font, const QString& text);

// How many leading characters of text fit in widthMm.
qsizetype FittingLength(const report::ReportFont& font, const QString& text, double widthMm);

// The rows of text; an empty text gives no rows.
QStringList WrapToWidthMm(const report::ReportFont& font, const QString& text, double widthMm);
QStringList WrapToCharacters(const QString& text, int width);

} // namespace zav
