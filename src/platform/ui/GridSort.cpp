/*
 * Chooses an index for a column, repaints the look of every column, then applies the index and
 * reloads the grid. The index list is read and matched while the table has no index set, so
 * finding no match simply leaves it that way. The table and the grid's model are changed
 * separately, which is why the reload comes last.
 */
#include "platform/ui/GridSort.h"

#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"

#include <QApplication>
#include <QPalette>

namespace zav::ui {

int SortGridByColumn(DBGrid& grid, data::Table& table, int column)
{
    table.setIndexName(QString());
    const QList<data::IndexDef> indexes = table.indexDefs();
    const QString fieldName = grid.column(column).fieldName;

    int chosen = -1;
    int marked = -1;
    for (int i = 0; i < indexes.size() && !fieldName.isEmpty(); ++i) {
        // A case-sensitive prefix test, first match wins: field "CODE" takes an index on
        // "CODE+DATE", not one on "DATE+CODE".
        if (indexes[i].expression.left(fieldName.size()) == fieldName) {
            chosen = i;
            marked = column;
            break;
        }
    }
    if (chosen < 0 && !indexes.isEmpty() && grid.columnCount() > 0
        && indexes[0].expression == grid.column(0).fieldName) {
        chosen = 0;
        marked = 0;
    }

    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn c = grid.column(i);
        c.color = QColor();
        c.titleColor = QColor(Qt::black);
        c.titleBold = false;
        if (i == marked) {
            c.color = QApplication::palette("QMenu").color(QPalette::Window);
            c.titleColor = QColor(0, 0, 128); // navy
            c.titleBold = true;
        }
        grid.setColumn(i, c);
    }
    if (chosen >= 0)
        table.setIndexName(indexes[chosen].name);
    // The table keeps its record under the new order; the rows the grid
    // holds are in the old one.
    grid.datasetModel()->reload();
    return marked;
}

} // namespace zav::ui
