#pragma once
// Checks on a rendered page as the paper will show it: what prints outside
// an area, and texts that print over each other. A text's ink is measured
// from its font (the way the page painter builds it) and placed in its box
// by its alignment, so a text wider than its box is seen where it really
// lands.
#include "platform/report/PageList.h"
#include "platform/report/ReportPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <string>
#include <tuple>

namespace zav::test {

inline double inkWidthMm(const report::ReportFont& font, const QString& text)
{
    constexpr int kDotsPerInch = 1200;
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
        return image;
    }();
    QFont f(font.family);
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    if (font.fixedPitch) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return QFontMetricsF(f, &device).horizontalAdvance(text) * 25.4 / kDotsPerInch;
}

// Where the text's ink lies across the page, in millimetres.
inline QRectF inkRect(const report::PagePrimitive& item)
{
    const double width = inkWidthMm(item.font, item.text);
    double left = item.rect.left();
    if (item.alignment & Qt::AlignRight)
        left = item.rect.right() - width;
    else if (item.alignment & Qt::AlignHCenter)
        left = item.rect.center().x() - width / 2;
    return QRectF(left, item.rect.top(), width, item.rect.height());
}

inline QString describe(const report::PagePrimitive& item)
{
    const QRectF r = item.rect;
    return QStringLiteral("\"%1\" at %2,%3 %4 wide").arg(item.text).arg(r.x()).arg(r.y()).arg(r.width());
}

// Texts whose box or ink reaches outside area.
inline QStringList printedOutside(const report::ReportPage& page, const QRectF& area)
{
    constexpr double kSlack = 1e-6;
    const QRectF allowed = area.adjusted(-kSlack, -kSlack, kSlack, kSlack);
    QStringList found;
    for (const report::PagePrimitive& item : page.items)
        if (item.kind == report::PagePrimitive::Kind::Text && !item.text.isEmpty() &&
            !(allowed.contains(item.rect) && allowed.contains(inkRect(item))))
            found << describe(item);
    return found;
}

// Pairs of texts on one line whose ink overlaps.
inline QStringList overprinted(const report::ReportPage& page)
{
    QStringList found;
    const QList<report::PagePrimitive>& items = page.items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const report::PagePrimitive& a = items[i];
        if (a.kind != report::PagePrimitive::Kind::Text || a.text.trimmed().isEmpty())
            continue;
        const QRectF inkA = inkRect(a);
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            const report::PagePrimitive& b = items[j];
            if (b.kind != report::PagePrimitive::Kind::Text || b.text.trimmed().isEmpty())
                continue;
            const QRectF inkB = inkRect(b);
            const bool sameLine = inkA.top() < inkB.bottom() - 1e-6 && inkB.top() < inkA.bottom() - 1e-6;
            if (sameLine && inkA.left() < inkB.right() - 1e-6 && inkB.left() < inkA.right() - 1e-6)
                found << describe(a) + QStringLiteral(" over ") + describe(b);
        }
    }
    return found;
}

// What prints outside the printable area or over another text, on every
// page, each with its page: empty when the paper reads clean.
inline QStringList paperFaults(const report::PageList& pages)
{
    QStringList faults;
    const QRectF printable = pages.pageSetup().printableRectMm();
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const QString& fault : printedOutside(pages.page(p), printable) + overprinted(pages.page(p)))
            faults << QStringLiteral("page %1: %2").arg(p + 1).arg(fault);
    return faults;
}

// Every text box of the pages, one a line, in reading order (down the page,
// then across): the page, the top, the left edge and the width of the box
// in tenths of a millimetre, its alignment (L, R or C) and the text. Boxes,
// not inked extents: they do not change with the fonts a machine has. The
// print time is left out, so a reference file can hold the result.
inline std::string paperTexts(const report::PageList& pages)
{
    struct Landed
    {
        int page, top, left, width;
        QChar align;
        QString text;
    };
    QList<Landed> landed;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const report::PagePrimitive& item : pages.page(p).items) {
            if (item.kind != report::PagePrimitive::Kind::Text || item.text.trimmed().isEmpty() ||
                item.text.startsWith(QStringLiteral("Impreso")))
                continue;
            const QChar align = item.alignment & Qt::AlignRight     ? u'R'
                                : item.alignment & Qt::AlignHCenter ? u'C'
                                                                    : u'L';
            landed.append({p + 1, qRound(item.rect.top() * 10), qRound(item.rect.left() * 10),
                           qRound(item.rect.width() * 10), align, item.text});
        }
    std::stable_sort(landed.begin(), landed.end(), [](const Landed& a, const Landed& b) {
        return std::tie(a.page, a.top, a.left) < std::tie(b.page, b.top, b.left);
    });
    std::string out;
    for (const Landed& l : landed)
        out += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(l.page)
                   .arg(l.top, 5)
                   .arg(l.left, 5)
                   .arg(l.width, 5)
                   .arg(l.align)
                   .arg(l.text)
                   .toStdString();
    return out;
}

} // namespace zav::test
