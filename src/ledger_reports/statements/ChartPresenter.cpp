/*
 * Lays out a chart once, in ChartPresenter::drawChart, and draws it through a ChartCanvas, either
 * on a QPainter or as the primitives of a report page. The layout asks the canvas for its line
 * height and text widths and derives its spacing from them, so the same steps work in the
 * painter's units and in millimetres. Widget painting goes from paintEvent through paintChart to
 * drawChart, and printing from printedPages to drawChart. Both read the description last given to
 * show. The order of the drawing steps matters, because the painter canvas starts clipping once
 * the frame is drawn.
 */
#include "ledger_reports/statements/ChartPresenter.h"

#include "platform/report/PageList.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zav {

// Where a chart is drawn: the window's painter in colour, or a printed page
// in black, where the series are told apart by the width of their pen.
class ChartCanvas
{
public:
    virtual ~ChartCanvas() = default;
    // Height of a text line in the canvas's own units; the layout expresses nearly all its gaps as
    // fractions of it.
    virtual double lineHeight() const = 0;
    virtual double textWidth(const QString& text) const = 0;
    virtual void text(const QRectF& at, Qt::Alignment align, const QString& text, bool bold = false) = 0;
    // The vertical scale's title, beside the plot on the given side.
    virtual void sideTitle(const QRectF& plot, double x, bool right, const QString& text) = 0;
    // Called after the texts outside the plot and before the series, since an implementation may
    // clip to the plot from here on.
    virtual void frame(const QRectF& plot) = 0;
    virtual void zeroLine(const QPointF& from, const QPointF& to) = 0;
    // The legend's sample of a series, in a box one line high.
    virtual void legendMark(qsizetype series, bool bars, const QRectF& box) = 0;
    virtual void bar(qsizetype series, const QRectF& at) = 0;
    virtual void polyline(qsizetype series, const QList<QPointF>& points) = 0;
};

namespace {

const QColor kChartSeriesColours[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44),
                                 QColor(255, 127, 14), QColor(148, 103, 189)};

// A missing value, held as NaN, counts as 0. Both the scale and the drawing go through here, so
// NaN never reaches a comparison or a coordinate.
double chartShownValue(double v)
{
    return std::isnan(v) ? 0.0 : v;
}

// The metrics are taken from the painter's font at construction, so the caller must set that font
// beforehand. The drawing calls leave pen, brush, font and clip changed; paintChart restores them.
class PainterCanvas : public ChartCanvas
{
public:
    explicit PainterCanvas(QPainter& painter) : m_painter(painter), m_metrics(painter.font()) {}
    double lineHeight() const override { return m_metrics.height(); }
    double textWidth(const QString& text) const override { return m_metrics.horizontalAdvance(text); }
    void text(const QRectF& at, Qt::Alignment align, const QString& text, bool bold) override
    {
        // Bold is set on each call, so a bold title does not carry over to the next text. The text
        // is shortened with the metrics of the font actually used, because bold runs wider.
        QFont font = m_painter.font();
        font.setBold(bold);
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        m_painter.drawText(at, int(align), QFontMetricsF(font).elidedText(text, Qt::ElideRight, at.width()));
    }
    void sideTitle(const QRectF& plot, double x, bool right, const QString& text) override
    {
        m_painter.save();
        m_painter.setPen(Qt::black);
        // The origin moves to the middle of the plot's height before turning, so the text's box
        // can be centred on it with the plot's height as its width. A title on the right reads
        // downwards, one on the left upwards.
        m_painter.translate(x, plot.center().y());
        m_painter.rotate(right ? 90 : -90);
        m_painter.drawText(QRectF(-plot.height() / 2, -lineHeight() / 2, plot.height(), lineHeight()), Qt::AlignCenter,
                           text);
        m_painter.restore();
    }
    void frame(const QRectF& plot) override
    {
        m_painter.setPen(Qt::gray);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(plot);
        // With a fixed scale a value may lie outside the range; the clip keeps its bar or line
        // inside the plot. It also cuts off anything drawn outside afterwards.
        m_painter.setClipRect(plot);
    }
    void zeroLine(const QPointF& from, const QPointF& to) override
    {
        m_painter.setPen(Qt::gray);
        m_painter.drawLine(from, to);
    }
    void legendMark(qsizetype series, bool, const QRectF& box) override
    {
        const double side = box.height() / 2;
        m_painter.fillRect(QRectF(box.left(), box.top() + side / 2, side, side), colour(series));
    }
    void bar(qsizetype series, const QRectF& at) override { m_painter.fillRect(at, colour(series)); }
    void polyline(qsizetype series, const QList<QPointF>& points) override
    {
        QPainterPath path;
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (i == 0)
                path.moveTo(points.at(i));
            else
                path.lineTo(points.at(i));
            // The dot at each point keeps a series of a single value visible, as its path has no
            // segment.
            m_painter.setBrush(colour(series));
            m_painter.setPen(Qt::NoPen);
            m_painter.drawEllipse(points.at(i), 2.5, 2.5);
        }
        // The brush still holds the dots' colour; without this reset the path would be filled as
        // an area.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(colour(series), 2));
        m_painter.drawPath(path);
    }

private:
    // The colours repeat after five series: series 5 takes the colour of series 0.
    static QColor colour(qsizetype series) { return kChartSeriesColours[series % 5]; }
    QPainter& m_painter;
    QFontMetricsF m_metrics;
};

// Millimetres of a page; the texts in the report's usual face.
class PageCanvas : public ChartCanvas
{
public:
    explicit PageCanvas(report::ReportPage& page) : m_page(page), m_metrics(tenthsOfPoint(m_font)) {}
    double lineHeight() const override { return 5; }
    double textWidth(const QString& text) const override
    {
        // The metrics count tenths of a point, so a width of 720 is 72 points, or 25.4 mm.
        return m_metrics.horizontalAdvance(text) / 10.0 * 25.4 / 72.0;
    }
    void text(const QRectF& at, Qt::Alignment align, const QString& text, bool bold) override
    {
        report::PagePrimitive item;
        item.rect = at;
        item.text = text;
        item.font = m_font;
        item.font.bold = bold;
        item.alignment = align;
        m_page.items << item;
    }
    void sideTitle(const QRectF& plot, double x, bool right, const QString& text) override
    {
        // A page's texts are not turned: the title goes above the scale.
        const double width = textWidth(text) + 2;
        // The title's box ends at x on the right side and starts there on the left, so the text
        // grows towards the plot.
        this->text(QRectF(right ? x - width : x, plot.top() - 2 * lineHeight(), width, lineHeight()),
                   right ? Qt::AlignRight : Qt::AlignLeft, text, false);
    }
    void frame(const QRectF& plot) override { add(report::PagePrimitive::Kind::Rect, plot, 0.2); }
    void zeroLine(const QPointF& from, const QPointF& to) override
    {
        add(report::PagePrimitive::Kind::Line, QRectF(from, to), 0.1);
    }
    void legendMark(qsizetype series, bool bars, const QRectF& box) override
    {
        if (bars)
            add(report::PagePrimitive::Kind::Rect,
                QRectF(box.left(), box.top() + box.height() / 4, box.height() / 2, box.height() / 2), pen(series));
        else
            add(report::PagePrimitive::Kind::Line,
                QRectF(QPointF(box.left(), box.center().y()), QPointF(box.left() + box.height(), box.center().y())),
                pen(series));
    }
    void bar(qsizetype series, const QRectF& at) override { add(report::PagePrimitive::Kind::Rect, at, pen(series)); }
    void polyline(qsizetype series, const QList<QPointF>& points) override
    {
        // Each point is joined to the one before it, so four points give three lines.
        for (qsizetype i = 1; i < points.size(); ++i)
            add(report::PagePrimitive::Kind::Line, QRectF(points.at(i - 1), points.at(i)), pen(series));
    }

private:
    // Measured in pixels of a tenth of a point, whatever the screen.
    static QFont tenthsOfPoint(const report::ReportFont& face)
    {
        QFont font(face.family);
        font.setPixelSize(int(face.pointSize * 10));
        return font;
    }
    // Pen widths run 0.2, 0.6, 1.0, 1.4 and 1.8 mm, then start again with the sixth series.
    static double pen(qsizetype series) { return 0.2 + 0.4 * double(series % 5); }
    void add(report::PagePrimitive::Kind kind, const QRectF& at, double penMm)
    {
        report::PagePrimitive item;
        item.kind = kind;
        item.rect = at;
        item.penWidthMm = penMm;
        m_page.items << item;
    }
    report::ReportPage& m_page;
    // Must stay declared before m_metrics: members are initialised in declaration order, and the
    // metrics are built from this font.
    report::ReportFont m_font{QStringLiteral("Arial"), 9};
    QFontMetricsF m_metrics;
};

} // namespace

ChartPresenter::ChartPresenter(Shape shape, QWidget* parent) : QWidget(parent), m_shape(shape)
{
    setMinimumSize(320, 220);
    setAutoFillBackground(true);
    // The chart draws its texts in black, so the background is fixed to white whatever the
    // desktop's palette.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Keeps its own copy and schedules a repaint. It does not make the widget visible, and it hides
// QWidget::show() for callers that hold a ChartPresenter.
void ChartPresenter::show(const ChartDescription& description)
{
    m_chart = description;
    update();
}

double ChartPresenter::axisMinimum() const
{
    if (m_chart.fixedScale)
        return m_chart.minimum;
    // Starting from 0 keeps zero on a fitted scale: values from 40 to 90 give 0 to 90, and values
    // from -20 to -5 give -20 to 0.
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
    // With no values, or zeros alone, both ends would be 0 and the height computation in drawChart
    // would divide by zero; the scale becomes 0 to 1 instead.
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
    PainterCanvas canvas(painter);
    drawChart(canvas, rect);
    painter.restore();
}

report::PageList ChartPresenter::printedPages(const QString& title) const
{
    report::PageList pages;
    pages.setTitle(title);
    report::PageSetup setup = report::PageSetup::letter();
    setup.setOrientation(report::PageSetup::Orientation::Landscape);
    setup.setMarginsMm(QMarginsF(15, 15, 15, 15));
    pages.setPageSetup(setup);
    report::ReportPage page;
    // The canvas writes into page by reference, so the drawing must be finished before the page is
    // moved into the list.
    PageCanvas canvas(page);
    drawChart(canvas, setup.printableRectMm());
    pages.append(std::move(page));
    return pages;
}

// Works downwards from the title lines through the legend to the plot, with top as the running
// position. The plot takes what is left once the scale and the bottom texts have their room.
void ChartPresenter::drawChart(ChartCanvas& canvas, const QRectF& rect) const
{
    const double line = canvas.lineHeight();
    double top = rect.top() + line / 4;
    for (const QString& t : m_chart.title) {
        canvas.text(QRectF(rect.left(), top, rect.width(), line), Qt::AlignHCenter, t, true);
        top += line;
    }

    // The legend under the title, one sample per series.
    const bool bars = m_shape == Shape::Bars;
    double x = rect.left() + line / 2;
    for (qsizetype i = 0; i < m_chart.series.size(); ++i) {
        canvas.legendMark(i, bars, QRectF(x, top, line, line));
        x += bars ? line * 0.7 : line * 1.2;
        const QString legend = m_chart.series.at(i).legend;
        const double width = canvas.textWidth(legend);
        canvas.text(QRectF(x, top, width + 2, line), Qt::AlignLeft | Qt::AlignVCenter, legend);
        x += width + line;
    }
    top += line * 1.4;

    const double low = axisMinimum(), high = axisMaximum();
    const QString lowText = QString::number(low, 'f', 0), highText = QString::number(high, 'f', 0);
    // The wider of the two end labels sets the room for the scale; a minimum of -1000000 can need
    // more than the maximum.
    const double axisWidth = std::max(canvas.textWidth(lowText), canvas.textWidth(highText)) + line * 0.6;
    const bool sideRight = m_shape == Shape::Lines;
    // The scale stands to the right of lines and to the left of bars. The rectangle starts empty
    // at its top left corner, and the next two calls move only its right and bottom edges.
    QRectF plot(rect.left() + (sideRight ? line * 0.6 : axisWidth + line), top, 0, 0);
    plot.setRight(rect.right() - (sideRight ? axisWidth + line : line * 0.6));
    plot.setBottom(rect.bottom() - line * 2.6);
    // In a very small area only the title and legend are drawn; going on could give a plot of
    // negative size.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    // Coordinates grow downwards, so low lies on the bottom edge: on a scale of 0 to 200, with a
    // height of 100 and the bottom at 300, the value 50 falls at 275.
    const auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    // Axes, the scale's ends and zero.
    const double scaleX = sideRight ? plot.right() + line / 4 : rect.left() + line;
    const Qt::Alignment scaleAlign = sideRight ? Qt::AlignLeft : Qt::AlignRight;
    canvas.text(QRectF(scaleX, plot.top() - line / 2, axisWidth - line * 0.4, line), scaleAlign | Qt::AlignVCenter,
                highText);
    canvas.text(QRectF(scaleX, plot.bottom() - line / 2, axisWidth - line * 0.4, line), scaleAlign | Qt::AlignVCenter,
                lowText);
    if (!m_chart.sideTitle.isEmpty())
        canvas.sideTitle(plot, sideRight ? rect.right() - line / 2 : rect.left() + line / 2, sideRight,
                         m_chart.sideTitle);
    // At least one category is assumed, so that the slot width never divides by zero.
    const int categories = std::max<int>(1, int(m_chart.categories.size()));
    const double slot = plot.width() / categories;
    for (int c = 0; c < m_chart.categories.size(); ++c)
        canvas.text(QRectF(plot.left() + c * slot, plot.bottom() + line / 8, slot, line), Qt::AlignHCenter,
                    m_chart.categories.at(c));
    if (!m_chart.bottomTitle.isEmpty())
        canvas.text(QRectF(plot.left(), plot.bottom() + line * 1.3, plot.width(), line), Qt::AlignHCenter,
                    m_chart.bottomTitle);

    canvas.frame(plot);
    // Zero is marked only when strictly inside the scale; at either end it would fall on the
    // frame.
    if (low < 0 && high > 0)
        canvas.zeroLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    const int count = std::max<int>(1, int(m_chart.series.size()));
    for (qsizetype s = 0; s < m_chart.series.size(); ++s) {
        const QList<double>& values = m_chart.series.at(s).values;
        if (bars) {
            // The bars of a category share 80 percent of its slot, with a tenth free on each side:
            // a slot of 100 with two series has bars 40 wide, at 10 and 50.
            const double barWidth = slot * 0.8 / count;
            for (qsizetype c = 0; c < values.size() && c < categories; ++c) {
                const double v = chartShownValue(values.at(c));
                const double x0 = plot.left() + c * slot + slot * 0.1 + s * barWidth;
                // Bars grow from zero, or from the nearest end when zero is off the scale: from
                // 100 on a scale of 100 to 500. The min and max below keep the rectangle upright
                // for negative values.
                const double base = yOf(std::clamp(0.0, low, high));
                canvas.bar(s, QRectF(QPointF(x0, std::min(base, yOf(v))), QPointF(x0 + barWidth, std::max(base, yOf(v)))));
            }
        } else {
            QList<QPointF> points;
            // Points sit in the middle of their slot, above the category's text. Values beyond the
            // last category are left out.
            for (qsizetype c = 0; c < values.size() && c < categories; ++c)
                points << QPointF(plot.left() + (c + 0.5) * slot, yOf(chartShownValue(values.at(c))));
            canvas.polyline(s, points);
        }
    }
}

} // namespace zav
