#include "ledger_reports/statements/ChartPresenter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zav {

namespace {

const QColor kChartSeriesColours[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),
                                 QColor(255, 127, 14), QColor(148, 103, 189)};

double chartShownValue(double v)
{
    return std::isnan(v) ? 0.0 : v;
}

} // namespace

ChartPresenter::ChartPresenter(Shape shape, QWidget* parent) : QWidget(parent), m_shape(shape)
{
    setMinimumSize(320, 220);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ChartPresenter::show(const ChartDescription& description)
{
    m_chart = description;
    update();
}

double ChartPresenter::axisMinimum() const
{
    if (m_chart.fixedScale)
        return m_chart.minimum;
    double low = 0;
    for (const ChartSeries& s : m_chart.series)
        for (double v : s.values)
            low = std::min(low, chartShownValue(v));
    return low;
}

double ChartPresenter::axisMaximum() const
{
    if (m_chart.fixedScale)
        return m_chart.maximum;
    double high = 0;
    for (const ChartSeries& s : m_chart.series)
        for (double v : s.values)
            high = std::max(high, chartShownValue(v));
    return high > axisMinimum() ? high : axisMinimum() + 1;
}

void ChartPresenter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintChart(painter, QRectF(rect()));
}

void ChartPresenter::paintChart(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    double top = rect.top() + 4;
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    for (const QString& t : m_chart.title) {
        painter.drawText(QRectF(rect.left(), top, rect.width(), line), Qt::AlignHCenter, t);
        top += line;
    }
    painter.setFont(QFont(painter.font().family(), painter.font().pointSize()));

    // The legend under the title, one coloured box per series.
    double x = rect.left() + 8;
    for (qsizetype i = 0; i < m_chart.series.size(); ++i) {
        const QColor colour = kChartSeriesColours[i % 5];
        painter.fillRect(QRectF(x, top + line / 4, line / 2, line / 2), colour);
        x += line * 0.7;
        const QString legend = m_chart.series.at(i).legend;
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, top + line * 0.8), legend);
        x += metrics.horizontalAdvance(legend) + line;
    }
    top += line * 1.4;

    const double low = axisMinimum(), high = axisMaximum();
    const QString lowText = QString::number(low, 'f', 0), highText = QString::number(high, 'f', 0);
    const double axisWidth = std::max(metrics.horizontalAdvance(lowText), metrics.horizontalAdvance(highText)) + 10;
    const bool sideRight = m_shape == Shape::Lines;
    QRectF plot(rect.left() + (sideRight ? 10 : axisWidth + line), top, 0, 0);
    plot.setRight(rect.right() - (sideRight ? axisWidth + line : 10));
    plot.setBottom(rect.bottom() - line * 2.6);
    if (plot.width() < 10 || plot.height() < 10) {
        painter.restore();
        return;
    }
    const auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    // Axes, the scale's ends and zero.
    painter.setPen(Qt::gray);
    painter.drawRect(plot);
    if (low < 0 && high > 0)
        painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    painter.setPen(Qt::black);
    const double scaleX = sideRight ? plot.right() + 4 : rect.left() + line;
    const Qt::Alignment scaleAlign = sideRight ? Qt::AlignLeft : Qt::AlignRight;
    painter.drawText(QRectF(scaleX, plot.top() - line / 2, axisWidth - 6, line), scaleAlign | Qt::AlignVCenter,
                     highText);
    painter.drawText(QRectF(scaleX, plot.bottom() - line / 2, axisWidth - 6, line), scaleAlign | Qt::AlignVCenter,
                     lowText);
    if (!m_chart.sideTitle.isEmpty()) {
        painter.save();
        const double sx = sideRight ? rect.right() - line / 2 : rect.left() + line / 2;
        painter.translate(sx, plot.center().y());
        painter.rotate(sideRight ? 90 : -90);
        painter.drawText(QRectF(-plot.height() / 2, -line / 2, plot.height(), line), Qt::AlignCenter,
                         m_chart.sideTitle);
        painter.restore();
    }

    const int categories = std::max<int>(1, int(m_chart.categories.size()));
    const double slot = plot.width() / categories;
    for (int c = 0; c < m_chart.categories.size(); ++c)
        painter.drawText(QRectF(plot.left() + c * slot, plot.bottom() + 2, slot, line), Qt::AlignHCenter,
                         metrics.elidedText(m_chart.categories.at(c), Qt::ElideRight, slot));
    if (!m_chart.bottomTitle.isEmpty())
        painter.drawText(QRectF(plot.left(), plot.bottom() + line * 1.3, plot.width(), line), Qt::AlignHCenter,
                         m_chart.bottomTitle);

    painter.setClipRect(plot);
    const int count = std::max<int>(1, int(m_chart.series.size()));
    for (qsizetype s = 0; s < m_chart.series.size(); ++s) {
        const QColor colour = kChartSeriesColours[s % 5];
        const QList<double>& values = m_chart.series.at(s).values;
        if (m_shape == Shape::Bars) {
            const double barWidth = slot * 0.8 / count;
            for (qsizetype c = 0; c < values.size() && c < categories; ++c) {
                const double v = chartShownValue(values.at(c));
                const double x0 = plot.left() + c * slot + slot * 0.1 + s * barWidth;
                const double base = yOf(std::clamp(0.0, low, high));
                painter.fillRect(QRectF(QPointF(x0, std::min(base, yOf(v))), QPointF(x0 + barWidth, std::max(base, yOf(v)))),
                                 colour);
            }
        } else {
            QPainterPath path;
            for (qsizetype c = 0; c < values.size() && c < categories; ++c) {
                const QPointF p(plot.left() + (c + 0.5) * slot, yOf(chartShownValue(values.at(c))));
                if (c == 0)
                    path.moveTo(p);
                else
                    path.lineTo(p);
                painter.setBrush(colour);
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(p, 2.5, 2.5);
            }
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colour, 2));
            painter.drawPath(path);
        }
    }
    painter.restore();
}

} // namespace zav
