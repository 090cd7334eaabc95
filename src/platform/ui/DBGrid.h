#pragma once
// Data grid: a table view over a DatasetModel. The selected row is the
// dataset's current record both ways (selecting a row moves the dataset,
// moving the dataset moves the selection); in-place editing writes through
// the dataset unless the grid is read-only. A click on a column title emits
// titleClicked(column), where forms sort the rows (SortGridByColumn).
#include "platform/ui/GridColumn.h"

#include <QTableView>

namespace zav::data {
class DataSource;
class Dataset;
class Field;
} // namespace zav::data

namespace zav::ui {

class DatasetModel;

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
    data::Field* columnField(int index) const;

    // The column of the current cell (the grid's selected column).
    int selectedIndex() const;
    void setSelectedIndex(int column);

    // A read-only grid never edits in place.
    bool isReadOnly() const;
    void setReadOnly(bool value);

Q_SIGNALS:
    void titleClicked(int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void followDataset(int row);
    void applyColumnWidths();

    DatasetModel* m_model;
    bool m_following = false;
    int m_modelChanging = 0; // rows going in or out: the view's current moves by itself
    bool m_explicitColumns = false;
};

} // namespace zav::ui
