#pragma once
// A user-designed print format: texts placed on the page in millimetres.
// Each item is a fixed text, a field of the document's header, or a field of
// its lines (printed once per line, one line step further down each time).
// Stored in RBITEM's LAYOUT column as text, one item per line:
//     kind;x;y;width;points;bold;field-or-text
// kind T (fixed text), H (header field), L (line field); the last part may
// hold ";" itself.
#include <QList>
#include <QString>

namespace zavrep {

class FormatLayout
{
public:
    enum class Kind
    {
        Text,
        HeaderField,
        LineField,
    };
    struct Item
    {
        Kind kind = Kind::Text;
        double x = 0;
        double y = 0;
        double width = 40;
        double points = 10;
        bool bold = false;
        QString value; // the text, or the field name
        bool operator==(const Item&) const = default;
    };

    QList<Item> items;
    double lineStepMm = 5;
    // The items laid below the first line field move down with the lines
    // (totals and signatures under however many lines a document has).
    // Not stored: the library's own layouts set it; a format designed for
    // pre-printed paper keeps every item where it was put.
    bool footerFollowsLines = false;

    QString toText() const;
    static FormatLayout fromText(const QString& text);
    bool operator==(const FormatLayout&) const = default;
};

} // namespace zavrep
