#include "frame/prints/PrintedText.h"

#include "platform/report/ReportFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace zav {

namespace {

// The font as the page painter builds it.
QFont toQFont(const report::ReportFont& font)
{
    QFont f(font.family);
    f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    if (font.fixedPitch) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

// Words into rows no wider than the room (measured by fits); a word wider
// than the room on its own is cut where the room ends (cut gives how much
// of a word fits, at least one character).
QStringList wrapWords(const QString& text, const std::function<bool(const QString&)>& fits,
                      const std::function<qsizetype(const QString&)>& cut)
{
    QStringList rows;
    QString row;
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!row.isEmpty() && fits(row + u' ' + word)) {
            row += u' ' + word;
            continue;
        }
        if (!row.isEmpty())
            rows << row;
        while (word.size() > 1 && !fits(word)) {
            const qsizetype n = std::max<qsizetype>(1, cut(word));
            rows << word.left(n);
            word = word.mid(n);
        }
        row = word;
    }
    if (!row.isEmpty())
        rows << row;
    return rows;
}

} // namespace

double PrintedWidthMm(const report::ReportFont& font, const QString& text)
{
    constexpr int kDotsPerInch = 1200;
    // A draft printer font exists on the printer only: each machine shows it
    // in whichever fixed-pitch font it has, and their cells differ, so it is
    // measured by a cell of its own, the same everywhere: that of Courier New
    // and the fonts made to its metrics, 1229 of 2048 units of the font's
    // size in whole dots of this device (12 characters an inch at 10 points).
    if (font.fixedPitch) {
        constexpr double kCellEms = 1229.0 / 2048;
        const double points = font.pointSize > 0 ? font.pointSize : 10;
        const int dots = qRound(points * kDotsPerInch / 72);
        return double(text.toUcs4().size()) * kCellEms * dots * 25.4 / kDotsPerInch;
    }
    // A report measures the same few fonts and, in its amount, date and
    // description columns, the same texts over and over: the metrics of each
    // font are built once and every text is shaped once per font. The caches
    // belong to the thread, as the fonts do, and are dropped whole when they
    // grow large, so a long run keeps no more than a page-full's worth.
    struct Measured
    {
        report::ReportFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    constexpr qsizetype kMostFonts = 64;
    constexpr qsizetype kMostTexts = 100000;
    thread_local std::vector<std::unique_ptr<Measured>> fonts;
    thread_local Measured* last = nullptr;
    if (!last || !(last->font == font)) {
        last = nullptr;
        for (const auto& m : fonts)
            if (m->font == font) {
                last = m.get();
                break;
            }
        if (!last) {
            static const QImage device = [] {
                QImage image(1, 1, QImage::Format_Mono);
                image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
                image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
                return image;
            }();
            if (fonts.size() >= kMostFonts)
                fonts.clear();
            fonts.push_back(std::make_unique<Measured>(Measured{font, QFontMetricsF(toQFont(font), &device), {}}));
            last = fonts.back().get();
        }
    }
    const auto known = last->widths.constFind(text);
    if (known != last->widths.constEnd())
        return *known;
    if (last->widths.size() >= kMostTexts)
        last->widths.clear();
    const double mm = last->metrics.horizontalAdvance(text) * 25.4 / kDotsPerInch;
    last->widths.insert(text, mm);
    return mm;
}

qsizetype FittingLength(const report::ReportFont& font, const QString& text, double widthMm)
{
    // Most texts fit whole: one measure for them.
    if (PrintedWidthMm(font, text) <= widthMm)
        return text.size();
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (PrintedWidthMm(font, text.left(middle)) <= widthMm)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

QStringList WrapToWidthMm(const report::ReportFont& font, const QString& text, double widthMm)
{
    return wrapWords(
        text, [&](const QString& row) { return PrintedWidthMm(font, row) <= widthMm; },
        [&](const QString& word) { return FittingLength(font, word, widthMm); });
}

QStringList WrapToCharacters(const QString& text, int width)
{
    const int room = std::max(1, width);
    return wrapWords(
        text, [room](const QString& row) { return row.size() <= room; },
        [room](const QString&) { return qsizetype(room); });
}

} // namespace zav
