#pragma once
// The common part of tables and queries: open and close, navigation with
// Bof/Eof, the record being edited or inserted, fields, calculated and lookup
// fields, the before/after events, and the data sources that tell widgets
// and detail datasets what happened.
//
// Naming: members keep the names of the component model the program was
// designed on, with a lower-case first letter: First -> first(), Eof ->
// eof(), FieldByName -> fieldByName(), RecNo -> recNo(); a property is a
// getter of that name and a setter "set" + Name (IndexName -> indexName() and
// setIndexName()); an event is a public std::function member of that name
// (BeforePost -> beforePost, OnNewRecord -> onNewRecord). The one exception
// is Delete, a C++ keyword: deleteRecord().
//
// Errors are DataError; an event handler refuses an operation by throwing
// (OperationAborted for a silent refusal), which leaves the dataset as it was.
#include "platform/data/FieldType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zav::data {

class Connection;
class DataError;
class DataSource;
class Field;

enum class DatasetState
{
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields, // while onCalcFields runs
};

// Options of locate(): loCaseInsensitive and loPartialKey.
enum LocateOption
{
    LocateCaseInsensitive = 0x1,
    LocatePartialKey = 0x2, // text values match fields that start with them
};
using LocateOptions = int;

// What onEditError decides when Edit cannot lock or read the row.
enum class EditErrorAction
{
    Fail,  // the error reaches the caller of edit()
    Abort, // edit() ends with OperationAborted (silent)
    Retry, // edit() tries again
};

class Dataset
{
public:
    using Event = std::function<void(Dataset&)>;
    using EditErrorEvent = std::function<EditErrorAction(Dataset&, const DataError&)>;

    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // Component name, for lookups by name and messages.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Free integer (master forms keep the number of key fields in it).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    Connection* connection() const { return m_connection; }
    // Closes the dataset when it changes.
    void setConnection(Connection* connection);

    // --- Open and close --------------------------------------------------------
    void open();
    void close();
    bool active() const { return m_state != DatasetState::Inactive; }
    void setActive(bool value) { value ? open() : close(); }
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    // Whether the dataset accepts edit, insert and delete.
    virtual bool canModify() const = 0;

    // --- Navigation --------------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    // Moves up to distance rows (negative: backwards); the rows moved.
    int moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return !m_current.has_value(); }
    // Record number of the current row: the stored record number of a
    // table row, the position (from 1) of a query row; 0 without a row.
    virtual qint64 recNo() const;
    // Rows the dataset shows now (range, filter and master link applied).
    virtual qint64 recordCount() = 0;
    // Reads the current row again (and whatever other users changed),
    // staying on it; on the next row when it no longer shows.
    void refresh();
    // Moves to the first row (in the current order) whose keyFields (names
    // separated by ";") equal keyValues (one value, or a list of one value
    // per field). False, without moving, when no row matches.
    bool locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = 0);
    // The resultFields (";"-separated: a QVariantList) of the first row whose
    // keyFields equal keyValues, without moving; a null QVariant when none.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // --- Editing -------------------------------------------------------------------
    // Locks and reads the current row again, then edit state. On an empty
    // dataset it inserts instead.
    void edit();
    void insert();
    void append();
    // Writes the edited or new row; the dataset stays on it. On failure the
    // dataset stays in edit or insert state with the values kept.
    void post();
    void cancel();
    // Marks the current row deleted and moves to the next row (the prior
    // one at the end). In insert state it cancels the insert instead. Detail
    // rows still being entered or edited under the deleted row are cancelled
    // once its before-delete handler has agreed: they would hang from no row.
    void deleteRecord();
    // Posts a modified row or cancels an untouched one (what moving away
    // from an edited row does), after doing the same to the detail datasets
    // that follow this one: every move, refresh, filter change and insert
    // starts here, so a detail row is never written under another master row.
    void checkBrowseMode();
    bool modified() const { return m_modified; }

    // --- Fields ----------------------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int index) const;
    QList<Field*> fields() const;
    // Throws DataError when the dataset has no such field (case-insensitive),
    // so a column name built at run time must exist in the table.
    Field* fieldByName(const QString& name) const;
    Field* findField(const QString& name) const;
    // Calculated fields get their values in onCalcFields; lookup fields read
    // lookupResultField from lookupDataSet where lookupKeyFields equal this
    // dataset's keyFields. Both are added while the dataset is closed.
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0, int decimals = 0);
    Field* addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                          Dataset* lookupDataSet, const QString& lookupKeyFields, const QString& lookupResultField);

    // --- Data sources ------------------------------------------------------------------
    // While disabled, widgets and detail datasets are not told of changes;
    // enabling tells them once. Calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    QList<DataSource*> dataSources() const { return m_dataSources; }

    // --- Events ------------------------------------------------------------------------
    Event afterOpen;
    Event beforeClose;
    Event afterClose;
    Event beforeInsert;
    Event afterInsert;
    Event onNewRecord;
    Event beforeEdit;
    Event afterEdit;
    Event beforePost;
    Event afterPost;
    Event beforeCancel;
    Event afterCancel;
    Event beforeDelete;
    Event afterDelete;
    Event afterScroll;
    Event onCalcFields;
    EditErrorEvent onEditError;

protected:
    Dataset();

    // A row as the cursor hands it over: its record number (or position),
    // deleted mark, field values in the engine's types, and its key values
    // in the active order (for paging).
    struct Record
    {
        qint64 recNo = 0;
        bool deleted = false;
        QVariantList values;
        QVariantList keys;
        // The store's read mark when the row was read (Store::readMark);
        // 0 when unknown.
        quint64 readMark = 0;
    };
    using OptRecord = std::optional<Record>;

    // --- Cursor hooks ----------------------------------------------------------------
    // Opens the cursor and returns the data fields.
    virtual QList<FieldDef> openCursor() = 0;
    virtual void closeCursor() = 0;
    // Each positions the cursor and returns its row, or std::nullopt leaving
    // the position unchanged (first/last: no rows at all).
    virtual OptRecord cursorFirst() = 0;
    virtual OptRecord cursorLast() = 0;
    virtual OptRecord cursorNext() = 0;
    virtual OptRecord cursorPrior() = 0;
    // The row with this record number when it shows, else the nearest one
    // after its place in the order (a key to compare with may be given), else
    // the last row; std::nullopt when no row shows.
    virtual OptRecord cursorResync(qint64 recNo, const QVariantList& keys) = 0;
    // The row just written by insertRow() or updateRow(), positioned as
    // cursorResync() would (on the next row when it no longer shows). By
    // default cursorResync(); a dataset that read the row back with its
    // write answers without reading it again.
    virtual OptRecord cursorPosted(qint64 recNo);
    virtual OptRecord cursorLocate(const QStringList& fields, const QVariantList& values, LocateOptions options) = 0;
    virtual QVariantList cursorLookup(const QStringList& fields, const QVariantList& values,
                                      const QStringList& resultFields) = 0;

    // --- Editing hooks (tables) ------------------------------------------------------
    virtual void lockRow(const Record& record);
    virtual void unlockRow(const Record& record);
    // The current values of the row as stored (after another user's post);
    // std::nullopt when the row is gone.
    virtual OptRecord reloadRow(const Record& record);
    // lockRow(), then reloadRow(): the lock is held when it returns (also
    // with std::nullopt), and not when it throws. By default the two steps;
    // a table whose store can send both at once does.
    virtual OptRecord lockAndReloadRow(const Record& record);
    // Writes a new row; returns its record number.
    virtual qint64 insertRow(const QVariantList& values);
    virtual void updateRow(const Record& record, const QVariantList& values, const QList<bool>& changed);
    virtual void deleteRow(const Record& record);
    // Fills a new row beyond the type defaults (a detail table copies its
    // master's key).
    virtual void initNewRow(QVariantList& values);
    // Every event of the dataset and of its fields runs through here, so a
    // descendant can treat what the handlers throw in one place.
    virtual void runEvent(const std::function<void()>& event);

    // --- Master links (tables) ----------------------------------------------------
    // A master data source this dataset follows told it that its row (field
    // nullptr) or one of its fields changed.
    virtual void masterChanged(const Field* field);
    // The master data source is being destroyed.
    virtual void masterSourceGone(DataSource* source);

    // The rows shown changed (index, range, filter, master): reposition at
    // the first row, or on the current row when keepPosition.
    void rowsChanged(bool keepPosition);
    // Makes a row found by a seek current (true), or leaves the position
    // unchanged when there is none (false).
    bool positionOn(OptRecord record);
    // A seek that found nothing at or after its key: on the last row, Eof.
    void positionAtEnd();
    const OptRecord& currentRecord() const { return m_current; }
    void checkActive() const;
    void checkInactive(const QString& what) const;
    // The record number of the row being edited or inserted from.
    DatasetState rawState() const { return m_state; }

private:
    // The detail datasets following this one that hold a row being entered
    // or edited.
    QList<Dataset*> editingDetails() const;
    friend class Field;
    friend class DataSource;
    friend class Connection;

    QVariant fieldValue(const Field* field) const;
    bool usesBuffer() const;
    void setFieldValue(Field* field, const QVariant& value);
    void setCurrent(OptRecord record);
    void calculateFields();
    void scrolled();
    void lockCurrentForEdit();
    void buildFields(const QList<FieldDef>& defs);
    void indexFieldNames();
    void connectionDestroyed(Connection* connection);

    void notifyStateChanged();
    void notifyDataChanged();
    void notifyRowsReread();
    void notifyFieldChanged(Field* field);
    void notifyUpdateData();
    void notifyFocusField(Field* field);
    void addDataSource(DataSource* source);
    void removeDataSource(DataSource* source);

    QString m_name;
    int m_tag = 0;
    Connection* m_connection = nullptr;
    DatasetState m_state = DatasetState::Inactive;
    DatasetState m_stateBeforeCalc = DatasetState::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldsByName; // exact spelling -> index
    int m_dataFieldCount = 0;
    OptRecord m_current;
    QVariantList m_buffer; // the row being edited or inserted
    QList<bool> m_changed; // fields written since edit()
    QVariantList m_calc;   // calculated and lookup values of the current row
    bool m_modified = false;
    bool m_locked = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_disableCount = 0;
    bool m_pendingNotify = false;
    QList<DataSource*> m_dataSources;
};

} // namespace zav::data
