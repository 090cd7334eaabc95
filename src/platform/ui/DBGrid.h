#pragma once
// Data grid: a table view over a DatasetModel. The selected row is the
// dataset's current record both ways (selecting a row moves the dataset,
// moving the dataset moves the selection); in-place editing writes through
// the dataset unless the grid is read-only. A click on a column title emits
// titleClicked(column), where forms sort the rows (SortGridByColumn). A
// column with a cell button (GridColumn::button) shows an ellipsis button in
// its current cell; a click on it emits editButtonClicked(column).
//
// Rows are typed from the keyboard alone (in a grid that edits):
// - a printable key starts typing in the current cell (capitals and every
//   letter are text there); Esc drops what was typed in the cell, and a
//   second Esc cancels the row being entered or edited;
// - Down on the last row posts the row being entered and appends a new
//   one (an untouched new row stays as it is); Insert inserts a new row at
//   the current one; a new row starts on the first column;
// - leaving a cell (Enter in a form, Up, Down, Insert) writes what was
//   typed into its field first; a value the field refuses keeps the cell
//   open with what was typed, after its message.
// A refusal of the row (its checks, the user's rights) is told through the
// dialogs service and leaves the row as it was.
#include "platform/ui/GridColumn.h"

#include <QTableView>

namespace zav::data {
class DataSource;
class Dataset;
class Field;
} // namespace zav::data

namespace zav::ui {

class DatasetModel;
class GridDelegate;

class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    data::Dataset* dataSet() const;
    DatasetModel* datasetModel() const { return m_model; }

    // No columns given: one per visible field.
    void setColumns(const QList<GridColumn>& columns);
    void addColumn(const QString& fieldName, const QString& title = {}, int width = 0, bool readOnly = false);
    QList<GridColumn> columns() const;
    GridColumn column(int index) const;
    void setColumn(int index, const GridColumn& column);
    int columnCount() const;
    // The field a column shows on the current row (a column may show another
    // field on a row being inserted, GridColumn::insertFieldName), and its name.
    data::Field* columnField(int index) const;
    QString columnFieldName(int index) const;
    // Whether the user can type in that column: a column shown and not
    // read-only, over a stored field that is not read-only (a calculated or
    // looked-up value is shown, never typed).
    bool columnTakesTyping(int index) const;

    // The column of the current cell (the grid's selected column).
    int selectedIndex() const;
    void setSelectedIndex(int column);

    // A read-only grid never edits in place.
    bool isReadOnly() const;
    void setReadOnly(bool value);

    // --- Keyboard entry ---------------------------------------------------------
    // A cell editor is open on the current cell.
    bool isEditingCell() const;
    // The current cell's text as the user sees it: the open editor's, else
    // the field's value as it is typed.
    QString currentCellText() const;
    // Writes what was typed in the open cell editor into its field and
    // closes it; false (the editor left open, after the field's message)
    // when the field refused it. True when no editor is open.
    bool submitCell();
    // Enter on the last column: back to firstColumn and on to the next
    // record, the row being entered or edited posted first. A new row that
    // posts at the end of the data is followed by another new one, so lines
    // are typed one after the other; otherwise the end of the data stops
    // the selection there. A column left whose exit was refused stops it
    // before the row is posted.
    void advanceFromLastColumn(int firstColumn);
    // Said by the owner of the grid while the current column changes: what
    // leaving the column does did not complete (a check refused it or the
    // data could not be read, and the user was told). The keyboard's move
    // stops there, so one key never goes on to save the row over it.
    void refuseColumnExit() { m_columnExitRefused = true; }

    // --- Cell buttons -----------------------------------------------------------
    // Whether the column's current cell shows its ellipsis button now.
    bool cellButtonShown(int column) const;
    // Where the current cell's button is drawn (empty when none shows).
    QRect cellButtonRect() const;
    // The current cell's button pressed: an editor open on the cell is
    // closed without writing (the lookup gives the value), then
    // editButtonClicked is emitted.
    void clickCellButton();

Q_SIGNALS:
    void titleClicked(int column);
    void editButtonClicked(int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void keyPressEvent(QKeyEvent* event) override;
    // An empty grid that takes rows shows, while it has the keyboard, the
    // cell a typed key goes to: the first column of the row to come.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A grid shown, or given another font or style, widens any column its
    // title no longer fits.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followDataset(int row);
    void applyColumnWidths();
    void keepTitlesWhole();
    // Keyboard entry: whether rows may be added here, the first column
    // shown, and the steps the keys run.
    bool canEnterRows() const;
    bool awaitsFirstRow() const;
    QRect firstRowCell() const;
    bool atLastRow() const;
    int firstShownColumn() const;
    void appendFromLastRow();
    void insertAtCurrentRow();
    bool cancelRow();

    DatasetModel* m_model;
    GridDelegate* m_delegate;
    bool m_following = false;
    bool m_columnExitRefused = false;
    int m_modelChanging = 0; // rows going in or out: the view's current moves by itself
    bool m_explicitColumns = false;
};

} // namespace zav::ui
