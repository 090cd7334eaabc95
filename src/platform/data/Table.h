#pragma once
// A dataset on one stored table: its rows in the order of an index tag (or
// the natural order of record numbers), narrowed by a range on the index
// key, a master link and a filter, with deleted rows hidden unless asked for.
//
// The cursor never loads the table: it holds a window of rows and fetches
// the next or previous page by key (keyset paging over the active order), so
// a seek, a range or a step costs one indexed query whatever the table size.
//
// Key values (findKey, findNearest, setRange, master links) are given per key
// part of the active index, in order; fewer values than parts compare the
// leading parts only. Character values compare right-trimmed (blank equals
// empty); a date part takes a QDate (or its yyyyMMdd text for DTOS()).
#include "platform/data/Dataset.h"
#include "platform/data/TableDef.h"

#include <QVariantMap>
#include <memory>

class QSqlQuery;

namespace zav::data {

class Connection;
class DataSource;
class RowView;
class Store;
struct SqlFragment;
struct TableSchema;

// A master link as set on a table, to detach it and put it back.
struct MasterLink
{
    DataSource* source = nullptr;
    QString fields;
    // The detail's own fields the master's are compared with, when they
    // are not the active index's leading ones (see setDetailFields).
    QString detailFields;
    bool isSet() const { return source != nullptr; }
};

class Table : public Dataset
{
public:
    explicit Table(Connection* connection = nullptr);
    ~Table() override;

    // The table name as the program writes it ("TBLKONHI.DBF" or
    // "TBLKONHI"); the ".DBF" extension is kept here and ignored by the store.
    QString tableName() const { return m_tableName; }
    void setTableName(const QString& name);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value);
    bool canModify() const override { return !m_readOnly; }

    // The layout of the table (read from the store; the dataset may be closed).
    QList<FieldDef> fieldDefs();
    QList<IndexDef> indexDefs();
    std::shared_ptr<Store> store() const { return m_store; }

    // --- Order -----------------------------------------------------------------
    // The active index tag; empty for the natural order. Changing it keeps
    // the current row.
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString& tag);

    // --- Filter ------------------------------------------------------------------
    // An expression of the engine's language; values go in as :name
    // parameters, never inside the text. Applies while filtered() is true.
    QString filter() const { return m_filter; }
    QVariantMap filterParams() const { return m_filterParams; }
    void setFilter(const QString& expression, const QVariantMap& params = {});
    bool filtered() const { return m_filtered; }
    void setFiltered(bool value);

    // --- Ranges and seeks on the active index ----------------------------------------
    // Rows whose leading key parts lie between start and end (inclusive).
    // Moves to the first row of the range.
    void setRange(const QVariantList& start, const QVariantList& end);
    // Keeps the current row.
    void cancelRange();
    bool hasRange() const { return m_hasRange; }
    // Moves to the first row whose leading key parts equal keyValues; false,
    // without moving, when there is none.
    bool findKey(const QVariantList& keyValues);
    // Moves to the first row whose key is at or after keyValues; at the end
    // (last row, Eof) when every key is smaller.
    void findNearest(const QVariantList& keyValues);

    // --- Master link ---------------------------------------------------------------------
    // The table shows the rows whose leading parts of the active index (or,
    // without an index, whose fields of the same names) equal the master
    // source's masterFields (";"-separated) on its current row, and follows
    // that row. A new row takes the master's values.
    DataSource* masterSource() const { return m_master.source; }
    void setMasterSource(DataSource* source);
    QString masterFields() const { return m_master.fields; }
    void setMasterFields(const QString& fields);
    // The detail fields (";"-separated, as many as masterFields) that the
    // link compares by name instead of the active index's leading parts, so
    // the index only orders the linked rows: the lines of one document shown
    // by an index that does not start with the document's key.
    QString detailFields() const { return m_master.detailFields; }
    void setDetailFields(const QString& fields);
    MasterLink masterLink() const { return m_master; }
    void setMasterLink(const MasterLink& link);
    // Removes the master link (the table then shows all its rows) and
    // returns it, to be put back with setMasterLink().
    MasterLink detachMaster();

    // --- Deleted rows and bookmarks -------------------------------------------------------
    // Deleted rows are hidden unless asked for (to stamp who deleted them).
    bool showDeleted() const { return m_showDeleted; }
    void setShowDeleted(bool value);
    bool isDeleted() const;
    // Takes the deleted mark off the current row (fails when a live row
    // already holds its unique key).
    void recall();
    // The record number of the current row, to come back to it later.
    qint64 bookmark() const { return recNo(); }
    // Moves to the row with that record number when the table shows it.
    bool gotoBookmark(qint64 bookmark);
    // Removes the table's deleted rows for good.
    void pack();

    qint64 recordCount() override;

protected:
    QList<FieldDef> openCursor() override;
    void closeCursor() override;
    OptRecord cursorFirst() override;
    OptRecord cursorLast() override;
    OptRecord cursorNext() override;
    OptRecord cursorPrior() override;
    OptRecord cursorResync(qint64 recNo, const QVariantList& keys) override;
    OptRecord cursorPosted(qint64 recNo) override;
    OptRecord cursorLocate(const QStringList& fields, const QVariantList& values, LocateOptions options) override;
    QVariantList cursorLookup(const QStringList& fields, const QVariantList& values,
                              const QStringList& resultFields) override;
    void lockRow(const Record& record) override;
    void unlockRow(const Record& record) override;
    OptRecord reloadRow(const Record& record) override;
    OptRecord lockAndReloadRow(const Record& record) override;
    qint64 insertRow(const QVariantList& values) override;
    void updateRow(const Record& record, const QVariantList& values, const QList<bool>& changed) override;
    void deleteRow(const Record& record) override;
    void initNewRow(QVariantList& values) override;
    void masterChanged(const Field* field) override;
    void masterSourceGone(DataSource* source) override;

private:
    struct Cursor;

    void resolveIndex();
    void invalidateConditions();
    const QList<SqlFragment>& conditions();
    const QString& selectList() const { return m_selectSql; }
    const QString& orderBy(bool descending) const { return descending ? m_orderDescSql : m_orderAscSql; }
    // Whether an update writing the changed fields leaves the row as it
    // was written (numbers only, the row staying where it shows), so the
    // post need not read it back.
    bool writtenAsItStands(const QList<bool>& changed);
    // " RETURNING" the select list and whether the row shows (1 or 0), for a
    // write that reads its row back; appends the values it binds.
    QString returningRow(QVariantList& values);
    void keepPosted(const RowView& row);
    std::vector<Record> fetch(const QString& extraCondition, const QVariantList& extraValues, bool descending,
                              int limit, bool applyConditions = true);
    // The statement fetch() runs, with the values it binds.
    QString fetchSql(const QString& extraCondition, const QVariantList& extraValues, bool descending, int limit,
                     bool applyConditions, QVariantList& values);
    // The row read afresh by its record number (no condition of the table's
    // applies): keeps the window in step with it.
    OptRecord keepReloaded(std::vector<Record> rows, qint64 recNo);
    Record readRecord(const RowView& row) const;
    QVariant termValue(int term, const QVariant& value) const;
    QString termMark(int term) const;
    QString compare(const QStringList& lhs, const QStringList& rhs, const QString& op) const;
    QList<int> masterFieldIndexes() const;
    // Whether the link compares fields by name (no index, or detail fields
    // named) rather than the active index's leading parts.
    bool linkedByName() const;
    QVariantList masterValues() const;
    SqlFragment locateCondition(const QStringList& fields, const QVariantList& values, LocateOptions options) const;
    void resetWindow(std::vector<Record> rows, int pos, bool moreBefore, bool moreAfter);
    // A page of the rows after (op ">", ">=") or before ("<") the row of
    // those keys and record number in the active order.
    std::vector<Record> fetchFrom(const QVariantList& keys, qint64 recNo, const QString& op, bool descending);
    // How many leading terms of the active index a seek on keyValues
    // compares; throws when there is no index or no value to seek.
    int seekTermCount(const QVariantList& keyValues);

    QString m_tableName;
    QString m_indexName;
    bool m_readOnly = false;
    QString m_filter;
    QVariantMap m_filterParams;
    bool m_filtered = false;
    bool m_hasRange = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    MasterLink m_master;
    bool m_showDeleted = false;

    std::shared_ptr<Store> m_store;
    std::shared_ptr<const TableSchema> m_schema;
    int m_activeIndex = -1; // into m_schema->indexes
    // SQL of the columns a row is read with and of the active order, made
    // when the order changes rather than for every read.
    QString m_selectSql;
    QString m_orderAscSql;
    QString m_orderDescSql;
    std::unique_ptr<Cursor> m_cursor;
};

} // namespace zav::data
