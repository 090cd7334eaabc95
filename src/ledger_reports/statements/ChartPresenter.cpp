#include "ledger_reports/statements/ChartPresenter.h"

#include "ledger_reports/rules/ChartDescription.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace zav {

ChartPresenter::ChartPresenter(Shape shape, QWidget* parent) : QWidget(parent), m_shape(shape)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(new QChart, this);
    m_view->setObjectName(QStringLiteral("chtGrafica"));
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view);
}

void ChartPresenter::show(const ChartDescription& d)
{
    QChart* chart = m_view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(d.title.join(QStringLiteral("<br>")));

    auto* categories = new QBarCategoryAxis;
    categories->append(d.categories);
    categories->setTitleText(d.bottomTitle);
    auto* values = new QValueAxis;
    values->setTitleText(d.sideTitle);
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, m_shape == Shape::Lines ? Qt::AlignRight : Qt::AlignLeft);

    double low = 0, high = 0;
    bool any = false;
    if (m_shape == Shape::Bars) {
        auto* bars = new QBarSeries;
        for (const ChartSeries& s : d.series) {
            auto* set = new QBarSet(s.legend);
            for (double v : s.values) {
                const double shown = std::isnan(v) ? 0.0 : v;
                set->append(shown);
                low = any ? std::min(low, shown) : shown;
                high = any ? std::max(high, shown) : shown;
                any = true;
            }
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(categories);
        bars->attachAxis(values);
    } else {
        for (const ChartSeries& s : d.series) {
            auto* line = new QLineSeries;
            line->setName(s.legend);
            for (qsizetype i = 0; i < s.values.size(); ++i) {
                const double shown = std::isnan(s.values.at(i)) ? 0.0 : s.values.at(i);
                // Points sit in the middle of their category.
                line->append(double(i), shown);
                low = any ? std::min(low, shown) : shown;
                high = any ? std::max(high, shown) : shown;
                any = true;
            }
            chart->addSeries(line);
            line->attachAxis(categories);
            line->attachAxis(values);
        }
    }
    if (d.fixedScale)
        values->setRange(d.minimum, d.maximum);
    else if (any)
        values->setRange(std::min(low, 0.0), high > low ? high : low + 1);
    chart->legend()->setVisible(true);
}

QString ChartPresenter::titleText() const
{
    return m_view->chart()->title().replace(QStringLiteral("<br>"), QStringLiteral("\n"));
}

QStringList ChartPresenter::legends() const
{
    QStringList names;
    for (QAbstractSeries* s : m_view->chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets())
                names << set->label();
        } else {
            names << s->name();
        }
    }
    return names;
}

QList<double> ChartPresenter::valuesOf(int series) const
{
    QList<double> out;
    const QList<QAbstractSeries*> all = m_view->chart()->series();
    if (all.isEmpty())
        return out;
    if (auto* bars = qobject_cast<QBarSeries*>(all.first())) {
        if (series < bars->count())
            for (int i = 0; i < bars->barSets().at(series)->count(); ++i)
                out << bars->barSets().at(series)->at(i);
        return out;
    }
    if (series < all.size())
        if (auto* line = qobject_cast<QLineSeries*>(all.at(series)))
            for (const QPointF& p : line->points())
                out << p.y();
    return out;
}

double ChartPresenter::axisMinimum() const
{
    for (QAbstractAxis* a : m_view->chart()->axes(Qt::Vertical))
        if (auto* v = qobject_cast<QValueAxis*>(a))
            return v->min();
    return 0;
}

double ChartPresenter::axisMaximum() const
{
    for (QAbstractAxis* a : m_view->chart()->axes(Qt::Vertical))
        if (auto* v = qobject_cast<QValueAxis*>(a))
            return v->max();
    return 0;
}

} // namespace zav
