#pragma once
// The named values of a print on pre-printed stationery: each one a label
// on the paper, where the form has its box, and its twin on the text
// printer's grid. A value longer than its box is cut where the box ends,
// never run into the next one; a value left out is left out of both.
#include <QHash>
#include <QRectF>
#include <QString>

namespace zav::report {
class ReportBand;
class ReportLabel;
struct ReportFont;
} // namespace zav::report

namespace zav {

class StationeryValues
{
public:
    // The value's label on the paper band at box (millimetres), named "qrl"
    // and the value's name, in font; its twin at the text cell (line,
    // column, width in characters); both aligned right when asked.
    void place(const QString& name, report::ReportBand* paper, const QRectF& box, const report::ReportFont& font,
               report::ReportBand* twin, int line, int column, int textWidth, bool right = false);
    // The text of the value on paper and twin, each cut to its box; an
    // unknown name is passed over.
    void set(const QString& name, const QString& text);
    // The text over two values, broken at a blank: the first takes what
    // fits it, the second the rest, cut to its box.
    void setOverTwo(const QString& first, const QString& second, const QString& text);
    // The value left out of paper and twin alike.
    void hide(const QString& name);
    // What the paper and the twin show of the value (empty when unknown or
    // left out).
    QString paperText(const QString& name) const;
    QString twinText(const QString& name) const;

private:
    struct Value
    {
        report::ReportLabel* paper = nullptr;
        double widthMm = 0;
        report::ReportLabel* text = nullptr;
        int textWidth = 0;
    };
    QHash<QString, Value> m_values;
};

} // namespace zav
