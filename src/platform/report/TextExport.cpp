#include "platform/report/TextExport.h"
#include "platform/report/PageList.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace zav::report {

namespace {

struct Placed
{
    int line;
    int column;
    QString text;
};

} // namespace

QStringList TextExport::lines(const PageList& pages, double columnWidthMm, double lineHeightMm)
{
    const QMarginsF margins = pages.pageSetup().marginsMm();
    QStringList out;
    for (const ReportPage& page : pages.pages()) {
        QList<const PagePrimitive*> runs;
        for (const PagePrimitive& item : page.items)
            if (item.kind == PagePrimitive::Kind::Text && !item.text.trimmed().isEmpty())
                runs.append(&item);
        std::stable_sort(runs.begin(), runs.end(), [](const PagePrimitive* a, const PagePrimitive* b) {
            return a->rect.center().y() < b->rect.center().y();
        });

        // Lines follow the runs down the page rather than a fixed grid:
        // runs whose middles lie within half a line share a line, and a gap
        // becomes as many lines as it is high, so rows a little taller than
        // a printer line do not leave a blank line every so often.
        QList<Placed> placed;
        int line = -1;
        double lineY = 0;
        for (const PagePrimitive* item : runs) {
            const double y = item->rect.center().y();
            if (line < 0) {
                line = qMax(0, int(std::lround((y - margins.top()) / lineHeightMm - 0.5)));
                lineY = y;
            } else if (y - lineY >= lineHeightMm / 2) {
                line += qMax(1, int(std::lround((y - lineY) / lineHeightMm)));
                lineY = y;
            }
            const double x = item->rect.x() - margins.left();
            const auto length = double(item->text.size());
            double start = x / columnWidthMm;
            if (item->alignment & Qt::AlignRight)
                start = (x + item->rect.width()) / columnWidthMm - length;
            else if (item->alignment & Qt::AlignHCenter)
                start = (x + item->rect.width() / 2) / columnWidthMm - length / 2;
            placed.append({line, qMax(0, int(std::lround(start))), item->text});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        QStringList pageLines;
        for (const Placed& p : placed) {
            while (pageLines.size() <= p.line)
                pageLines.append(QString());
            QString& target = pageLines[p.line];
            // Proportional text may run wider than its cells: a run that
            // would land on its left neighbour moves right instead, one blank
            // after it, so no text is lost.
            int column = p.column;
            if (!target.isEmpty() && column <= target.size())
                column = int(target.size()) + 1;
            target = target.leftJustified(column, QLatin1Char(' ')) + p.text;
        }
        for (QString& text : pageLines) {
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
        }
        out += pageLines;
    }
    return out;
}

bool TextExport::write(const PageList& pages, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("TextExport: %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines(pages)) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("TextExport: %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace zav::report
