/*
 * Passes the box to the base and keeps the shape kind.
 */
#include "platform/report/ReportShape.h"

namespace zav::report {

ReportShape::ReportShape(const QRectF& geometry, ShapeKind shape) : ReportElement(Kind::Shape, geometry), m_shape(shape)
{
}

} // namespace zav::report
