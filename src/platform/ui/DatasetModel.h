#pragma once
// The rows of a dataset for a grid, read lazily through the dataset's own
// cursor: the model holds a contiguous stretch of rows (their bookmarks and
// column values) around the current record and reads a page more when the
// view scrolls past either end, so a table of a million rows opens and
// scrolls without being loaded.
//
// The model follows the dataset: another current record is reported through
// currentRowChanged (the stretch is read again around it when it is not
// held), an edit shows the record's values as they are typed, an insert
// shows a new row at the current place, and a post, delete or cancel reads
// the stretch again. When the dataset read its rows again (refreshed, or its
// master row read again) the rows held are read again in place, so a value
// changed in the store shows on every row, not only the current one, and the
// view keeps its selection. moveToRow() moves the dataset the other way.
//
// Reading rows moves the dataset's cursor with its controls disabled and
// its afterScroll event held, and puts it back on its record. Debt: enabling
// the controls again tells every data source once, so a detail table that
// follows the grid's dataset reads its rows again after each page.
#include "platform/ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <deque>

namespace zav::data {
class DataSource;
class Dataset;
class Field;
} // namespace zav::data

namespace zav::ui {

class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    data::DataSource* dataSource() const { return m_source; }
    void setDataSource(data::DataSource* source);
    data::Dataset* dataSet() const;

    // No columns given: one per visible field of the dataset.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    void setColumn(int index, const GridColumn& column);
    // The field a column shows on the current row (the insert field while
    // a row is inserted), and on a given view row.
    data::Field* field(int column) const;
    data::Field* fieldAt(int row, int column) const;
    // The field a new row shows in the column; null when it is the column's own.
    data::Field* insertField(int column) const;

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }

    // Rows read per page (at least 8).
    int pageSize() const { return m_pageSize; }
    void setPageSize(int rows);
    // Rows read from the dataset so far (a measure of the model's cost).
    qint64 fetchedRows() const { return m_fetchedRows; }

    // The row showing the dataset's current record; -1 when none.
    int currentRow() const;
    // Moves the dataset to the record of that row; an edited row is posted
    // first, as any move does. False (with the message shown) when the post
    // was refused or the row is no longer there.
    bool moveToRow(int row);
    // Rows above the first held row exist; fetchBefore() reads a page of
    // them (inserted at the top).
    bool canFetchBefore() const;
    void fetchBefore();
    // Reads the stretch again around the current record.
    void reload();
    // Appends a record to the dataset (its checks and events run as for any
    // insert); the new row shows below the last row rather than at the
    // current one, where the keyboard that asked for it expects it.
    void appendRow();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes through the dataset: edit (when browsing), then the field.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The text a grid shows for a value of a field: through the field's
    // display format or the currency format (FieldDisplay). A cell being
    // edited holds the plain text instead.
    static QString displayText(const data::Field* field, const QVariant& value);

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    struct Row
    {
        qint64 bookmark = 0;
        QVariantList values;
    };

    void onStateChanged();
    void onDataChanged();
    void onFieldChanged();
    // Reads the values of the rows held again, where they stand; reads the
    // stretch again when the rows are no longer those held.
    void rereadHeldRows();
    void clearRows();
    void followCurrent();
    void setCurrentCache(int index);
    bool readPage(bool forward);
    void emitRowChanged(int viewRow);
    int cacheIndexOf(qint64 bookmark) const;
    int viewRow(int cacheIndex) const;
    int cacheIndex(int viewRow) const;
    bool isLiveRow(int viewRow) const;
    QVariantList readCurrent() const;
    void resolveFields();
    bool busy() const { return m_busy > 0; }

    data::DataSource* m_source = nullptr;
    QList<GridColumn> m_columns;
    bool m_defaultColumns = true;
    QList<data::Field*> m_fields;
    QList<data::Field*> m_insertFields; // null where the column has none
    std::deque<Row> m_rows;
    bool m_moreBefore = false;
    bool m_moreAfter = false;
    int m_currentCache = -1; // held row of the current record
    int m_insertRow = -1;    // view row of the new record while inserting
    bool m_needReload = false;
    bool m_rowsReread = false; // the dataset read its rows again
    bool m_readOnly = false;
    bool m_appending = false; // the insert under way shows as the last row
    int m_pageSize = 64;
    qint64 m_fetchedRows = 0;
    int m_busy = 0;
};

} // namespace zav::ui
