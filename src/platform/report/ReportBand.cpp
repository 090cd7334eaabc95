/*
 * Builds a band's elements: the add methods each make one and pass it to adopt, which ties it to
 * the band and returns a plain pointer for further setup. The band keeps ownership, so those
 * pointers last only as long as it does.
 */
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSum.h"
#include "platform/report/ReportSystemData.h"

namespace zav::report {

ReportBand::ReportBand(ReportLayout* layout, BandKind kind, double height)
    : m_layout(layout), m_kind(kind), m_height(height)
{
}

// Defined here because destroying the elements needs their full type, which the header only
// declares.
ReportBand::~ReportBand() = default;

template <class T> T* ReportBand::adopt(std::unique_ptr<T> element)
{
    // Taken before the move, which leaves element empty. The back pointer is set before the
    // element joins the list.
    T* raw = element.get();
    raw->m_band = this;
    m_elements.push_back(std::move(element));
    return raw;
}

// A new list in the order the elements were added; changing it does not change the band.
QList<ReportElement*> ReportBand::elements() const
{
    QList<ReportElement*> list;
    list.reserve(qsizetype(m_elements.size()));
    for (const auto& e : m_elements)
        list.append(e.get());
    return list;
}

ReportLabel* ReportBand::addLabel(const QRectF& geometry, const QString& caption)
{
    return adopt(std::make_unique<ReportLabel>(geometry, caption));
}

ReportDataText* ReportBand::addDataText(const QRectF& geometry, const QString& field)
{
    return adopt(std::make_unique<ReportDataText>(geometry, field));
}

ReportSystemData* ReportBand::addSystemData(const QRectF& geometry, SystemDataKind data, const QString& prefix)
{
    return adopt(std::make_unique<ReportSystemData>(geometry, data, prefix));
}

ReportExpression* ReportBand::addExpression(const QRectF& geometry, ReportValueFn value)
{
    return adopt(std::make_unique<ReportExpression>(geometry, std::move(value)));
}

ReportSum* ReportBand::addSum(const QRectF& geometry, const QString& field)
{
    return adopt(std::make_unique<ReportSum>(geometry, field));
}

ReportSum* ReportBand::addSum(const QRectF& geometry, ReportValueFn value)
{
    return adopt(std::make_unique<ReportSum>(geometry, std::move(value)));
}

ReportShape* ReportBand::addShape(const QRectF& geometry, ShapeKind shape)
{
    return adopt(std::make_unique<ReportShape>(geometry, shape));
}

} // namespace zav::report
