/*
 * Turns a layout into plain text and back: a STEP line with the line step, then one line per item
 * with its fields parted by semicolons. toText and fromText must agree on the field order.
 */
#include "zavrep/FormatLayout.h"

#include <QStringList>

namespace zavrep {

namespace {

QChar kindCode(FormatLayout::Kind kind)
{
    switch (kind) {
    case FormatLayout::Kind::HeaderField: return u'H';
    case FormatLayout::Kind::LineField: return u'L';
    case FormatLayout::Kind::Text: break;
    }
    return u'T';
}

} // namespace

QString FormatLayout::toText() const
{
    QStringList lines;
    lines << QStringLiteral("STEP;") + QString::number(lineStepMm);
    for (const Item& item : items) {
        // A newline inside a value would split the item in two on reading, so it becomes a space.
        // Semicolons may stay because the value comes last.
        lines << QString(kindCode(item.kind)) + u';' + QString::number(item.x) + u';' + QString::number(item.y) +
                     u';' + QString::number(item.width) + u';' + QString::number(item.points) + u';' +
                     (item.bold ? u'1' : u'0') + u';' + QString(item.value).replace(u'\n', u' ');
    }
    return lines.join(u'\n');
}

FormatLayout FormatLayout::fromText(const QString& text)
{
    FormatLayout layout;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("STEP;"))) {
            bool ok = false;
            const double step = line.mid(5).toDouble(&ok);
            // An unreadable, zero or negative step leaves the layout's default in place.
            if (ok && step > 0)
                layout.lineStepMm = step;
            continue;
        }
        const QStringList parts = line.split(u';');
        if (parts.size() < 7)
            continue; // a damaged line is skipped, the rest of the format still prints
        Item item;
        // Any code other than H or L reads as plain text.
        item.kind = parts[0] == QLatin1String("H")   ? Kind::HeaderField
                    : parts[0] == QLatin1String("L") ? Kind::LineField
                                                     : Kind::Text;
        item.x = parts[1].toDouble();
        item.y = parts[2].toDouble();
        item.width = parts[3].toDouble();
        item.points = parts[4].toDouble();
        item.bold = parts[5] == QLatin1String("1");
        // Rejoins a value that held semicolons: "T;10;5;40;10;1;Total; neto" splits into eight
        // parts, and the last two give "Total; neto" again.
        item.value = parts.mid(6).join(u';');
        layout.items.append(item);
    }
    return layout;
}

} // namespace zavrep
