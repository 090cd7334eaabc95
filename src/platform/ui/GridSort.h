#pragma once
// Orders a grid's table by the index that starts with a column's field and
// marks that column (menu-coloured cells, navy bold title); the other
// columns go back to the plain look.
namespace zav::data {
class Table;
}

namespace zav::ui {

class DBGrid;

// Clears the table's index; chooses the first index whose key starts with
// the column's field and marks the column. When none does, the table's first
// index is chosen (and column 0 marked) only if its key is exactly column
// 0's field; otherwise the table keeps its natural order. Returns the column
// marked, -1 when none.
int SortGridByColumn(DBGrid& grid, data::Table& table, int column);

} // namespace zav::ui
