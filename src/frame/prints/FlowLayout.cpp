/*
 * Wraps items into rows, with arrange() doing both the measuring and the placing: heightForWidth()
 * runs it without moving anything and setGeometry() runs it for real, so the height announced
 * matches the rows produced. Items that report themselves empty, such as hidden widgets, take
 * neither space nor gap. The layout owns its items until takeAt() hands them over.
 */
#include "frame/prints/FlowLayout_p.h"

#include <QWidget>

namespace zav {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // value() yields null for an index out of range, which is how Qt's layout code finds the end
    // of the items.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // One item a row at worst: the widest item decides.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? spacing() : 0) + hint.width();
        height = qMax(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = qMax(0, spacing());
    int top = area.top();
    QList<QLayoutItem*> row;
    int rowWidth = 0;
    int rowHeight = 0;
    // A row is placed once it is known whole, each item centred in its height.
    const auto placeRow = [&] {
        if (apply) {
            int x = area.left();
            for (QLayoutItem* item : row) {
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(x, top + (rowHeight - hint.height()) / 2), hint));
                x += hint.width() + gap;
            }
        }
        if (!row.isEmpty())
            top += rowHeight + gap;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // With a width of 100 and a gap of 5, two items 40 wide make 85; a third would need 130
        // and starts a new row. An item wider than the area still gets a row, because an empty row
        // is not closed here.
        if (!row.isEmpty() && rowWidth + gap + hint.width() > area.width())
            placeRow();
        rowWidth += (row.isEmpty() ? 0 : gap) + hint.width();
        rowHeight = qMax(rowHeight, hint.height());
        row.append(item);
    }
    const bool any = !row.isEmpty() || top > area.top();
    placeRow();
    if (!any)
        return 0;
    const QMargins m = contentsMargins();
    // top stands one gap past the last row, so that gap comes off. Two rows of 20, gap 5, margins
    // 9, rect at 0: top goes 9, 34, 59, and the result is 59 - 5 - 0 + 9 = 63.
    return top - gap - rect.top() + m.bottom();
}

} // namespace zav
