/*
 * Holds the construction and destruction common to printed texts and shapes.
 */
#include "platform/report/ReportElement.h"

namespace zav::report {

ReportElement::ReportElement(Kind kind, const QRectF& geometry) : m_kind(kind), m_geometry(geometry) {}

ReportElement::~ReportElement() = default;

} // namespace zav::report
