#pragma once
// A rule or a box. A line runs through the middle of its element's box.

#include "platform/report/ReportElement.h"

namespace zav::report {

enum class ShapeKind : int
{
    HorizontalLine,
    VerticalLine,
    Rectangle,
};

class ReportShape : public ReportElement
{
public:
    ReportShape(const QRectF& geometry, ShapeKind shape);

    ShapeKind shape() const { return m_shape; }
    double penWidthMm() const { return m_penWidth; }
    void setPenWidthMm(double width) { m_penWidth = width; }

private:
    ShapeKind m_shape;
    double m_penWidth = 0.25;
};

} // namespace zav::report
