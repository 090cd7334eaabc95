/*
 * Walks a page's items in list order, so later ones are drawn over earlier ones, and scales their
 * millimetres to device pixels. Fonts take a separate factor because Qt sizes them in points. The
 * caller's painter state is saved first and restored at the end.
 */
#include "platform/report/PagePainter.h"
#include "platform/report/ReportPage.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace zav::report {

namespace {

QFont toQFont(const ReportFont& font, double pointScale)
{
    QFont f(font.family);
    // QFont accepts only sizes above zero, so tiny text at a small zoom stops at 1 point.
    f.setPointSizeF(qMax(1.0, font.pointSize * pointScale));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    if (font.fixedPitch) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

} // namespace

void PagePainter::paint(QPainter& painter, const ReportPage& page, double pixelsPerMm)
{
    // A font's points turn into pixels through the device's resolution; this
    // factor makes them come out at the page's scale instead.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // At 2 pixels per mm on a 96 dpi device the factor is 50.8 / 96 = 0.53, so 10 points become
    // about 5.3. When the scale equals the device's own resolution it is 1.
    const double pointScale = 25.4 * pixelsPerMm / (dpi > 0 ? dpi : 96);
    auto px = [pixelsPerMm](const QRectF& r) {
        return QRectF(r.x() * pixelsPerMm, r.y() * pixelsPerMm, r.width() * pixelsPerMm, r.height() * pixelsPerMm);
    };

    painter.save();
    painter.setBrush(Qt::NoBrush);
    ReportFont current;
    // The first text must set its font even if it equals a default ReportFont, since the painter
    // still holds the caller's.
    bool fontSet = false;
    for (const PagePrimitive& item : page.items) {
        switch (item.kind) {
        case PagePrimitive::Kind::Text: {
            if (item.text.isEmpty())
                break;
            if (!fontSet || !(item.font == current)) {
                painter.setFont(toQFont(item.font, pointScale));
                current = item.font;
                fontSet = true;
            }
            painter.setPen(Qt::black);
            // Text without a vertical alignment goes to the top. It may run past its rectangle
            // uncut, and line breaks in it count as spaces.
            const int flags =
                int(item.alignment & Qt::AlignHorizontal_Mask) |
                int(item.alignment & Qt::AlignVertical_Mask ? item.alignment & Qt::AlignVertical_Mask : Qt::AlignTop) |
                Qt::TextDontClip | Qt::TextSingleLine;
            painter.drawText(px(item.rect), flags, item.text);
            break;
        }
        case PagePrimitive::Kind::Line:
            // A pen never gets thinner than one pixel: 0.25 mm at 2 pixels per mm would be 0.5 and
            // becomes 1.
            painter.setPen(QPen(Qt::black, qMax(1.0, item.penWidthMm * pixelsPerMm)));
            painter.drawLine(QPointF(item.rect.left(), item.rect.top()) * pixelsPerMm,
                             QPointF(item.rect.right(), item.rect.bottom()) * pixelsPerMm);
            break;
        case PagePrimitive::Kind::Rect:
            painter.setPen(QPen(Qt::black, qMax(1.0, item.penWidthMm * pixelsPerMm)));
            painter.drawRect(px(item.rect));
            break;
        }
    }
    painter.restore();
}

} // namespace zav::report
