#pragma once
// One thing drawn on a finished page, placed in millimetres from the sheet's
// top-left corner: a text run, a line or a box.

#include "platform/report/ReportFont.h"

#include <QRectF>
#include <QString>
#include <QtCore/qnamespace.h>

namespace zav::report {

struct PagePrimitive
{
    enum class Kind : quint8
    {
        Text,
        Line, // from rect's top-left to its bottom-right
        Rect,
    };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double penWidthMm = 0.25;

    bool operator==(const PagePrimitive&) const = default;
};

} // namespace zav::report
