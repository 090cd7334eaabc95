#pragma once
// A store is the database of one folder: the installation folder's global
// tables or a company-year folder's working tables. SQLite keeps one database
// file in the folder; every engine detail sits behind the store's backend and
// its Dialect, so datasets never ask which engine they talk to.
//
// One Store object serves every connection of the process to the same folder
// (Store::open returns the shared one), so a unit of work begun on the store
// covers every dataset working in that folder.
//
// The store keeps a catalog of its tables (fields, index tags, key columns),
// written when a table is created from the dictionary, so a table reads the
// layout it was created with.
#include "platform/data/TableDef.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace zav::data {

class Dialect;
class RecordLocker;
class RowView;
class StoreBackend;
class UseLock;
struct TableSchema;

class Store : public std::enable_shared_from_this<Store>
{
public:
    // Whether opening a folder may make its database. Only the steps that
    // make a folder's tables (the installer, a new company-year, a folder of
    // the program's own) create one; a session, a look into another year or
    // a folder named from outside open what is there and are refused
    // otherwise, so a folder of another installation, or one whose database
    // went elsewhere, never gets an empty database of its own.
    enum class Opening
    {
        CreateIfMissing,
        ExistingOnly,
    };
    // The store of a folder (which must exist), shared while anyone holds
    // it. Throws DataError; with ExistingOnly also when the folder holds no
    // database of this engine, saying why.
    static std::shared_ptr<Store> open(const QString& folder, Opening opening = Opening::CreateIfMissing);
    // Which engine new stores use: the installation config installs the
    // server engine's backend here; without one, SQLite.
    using BackendFactory = std::function<std::unique_ptr<StoreBackend>()>;
    static void setBackendFactory(BackendFactory factory);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QString folder() const { return m_folder; }
    const Dialect& dialect() const;

    // The table name a dataset or a message uses ("TBLKONHI.DBF",
    // "ZavRefer.dbf") reduced to the name of the stored table: the ".DBF"
    // extension dropped.
    static QString storedName(const QString& tableName);

    // --- Catalog -----------------------------------------------------------
    bool hasTable(const QString& tableName) const;
    // Names as the dictionary spells them, in creation order.
    QStringList tableNames() const;
    // The table's compiled layout; throws DataError "La tabla X no existe".
    std::shared_ptr<const TableSchema> schema(const QString& tableName) const;
    std::shared_ptr<const TableSchema> findSchema(const QString& tableName) const;
    // The definition of a field of that name in any table of the store (the
    // dictionary gives a name one meaning); used to type query columns.
    std::optional<FieldDef> findField(const QString& fieldName) const;
    // Forgets cached layouts, so tables created by another process are seen.
    void reloadCatalog();
    // Every table as the catalog records it (fields in column order, tags in
    // slot order), in creation order: three reads however many tables the
    // store holds, and no key compiled. What a comparison of the store with
    // the dictionary reads.
    QList<TableDef> storedLayouts() const;

    // Creates the table with its index tags; all or nothing. Throws
    // DataError when the layout is refused (no fields, bad names, an index
    // key the engine cannot parse) or the table already exists.
    void createTable(const TableDef& def);
    // Adds one index tag to an existing table. A unique tag fails when live
    // rows already repeat its key.
    void createIndex(const QString& tableName, const IndexDef& index);
    // Adds a field to an existing table at position (0 = first) of its field
    // list, as a table created with it would list it; the rows already stored
    // take the type's empty value (blank, zero, no date, false). All or
    // nothing. Throws DataError for a name the table already has or a layout
    // the engine refuses.
    void addField(const QString& tableName, const FieldDef& field, int position);
    // Gives a Character field a greater width. Text columns carry no width
    // on either engine, so only the catalog changes and every stored value
    // stays as it is; a width not greater than the stored one is refused.
    void widenField(const QString& tableName, const QString& fieldName, int length);
    void dropIndex(const QString& tableName, const QString& tag);
    // The names of the indexes the engine holds for the folder's tables, in
    // upper case: what the database has, whatever the catalog says.
    QSet<QString> engineIndexNames() const;
    // The catalog's tags whose index the engine does not hold (one dropped
    // by hand, say), as (table, tag) in the catalog's spelling: a tag
    // without its index still answers, by reading its table whole. Two
    // reads.
    QList<std::pair<QString, QString>> tagsWithoutIndex() const;
    // Builds again the engine's index of a tag the catalog holds, as adding
    // the tag built it; the catalog stays as it is. Throws DataError (a
    // unique tag whose live rows now repeat a key).
    void rebuildIndex(const QString& tableName, const QString& tag);
    // Removes the deleted rows of the table for good.
    void pack(const QString& tableName);

    // A mark the catalog keeps of the dictionary its tables were last found
    // to hold (a digest the caller makes of the layouts), so a folder still
    // up to date is known by one read. Every change to the catalog (a table,
    // a field or a tag made or dropped) takes the mark away in the same unit
    // of work: a mark present means the tables are as they were when it was
    // written. Empty when there is none.
    QString dictionaryStamp() const;
    void setDictionaryStamp(const QString& stamp);
    // Whether the engine's own mark of its tables and indexes is still the
    // one it had when the stamp was written (Dialect::schemaVersionSql): then
    // nobody has dropped an index since, and tagsWithoutIndex() need not be
    // asked. False where the engine keeps no such mark.
    bool schemaAsStamped() const;

    // --- Units of work -------------------------------------------------------
    // A nested begin joins the unit already open; the outermost commit writes
    // it. Where the engine takes several statements in one round trip, the
    // BEGIN goes with the unit's first statement (a unit that sends nothing
    // sends neither BEGIN nor COMMIT); every statement of the unit still runs
    // inside its transaction. A rollback at any depth dooms the whole unit: the outer commit then
    // rolls back and throws DataError. Prefer the Transaction guard.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // A mark that moves whenever rows this process reads may have changed
    // since: every statement that is not a read, every start and end of a
    // unit. Rows read at a mark are still as stored while
    // rowsUnchangedSince(mark) holds: inside a unit of work on an engine whose
    // write transaction keeps every other writer out, with nothing written
    // by this process since. An edit then needs no second read of its row.
    quint64 readMark() const { return m_readMark; }
    bool rowsUnchangedSince(quint64 mark) const;

    // --- Record locks --------------------------------------------------------
    // A new store installs its engine's locker (SQLite: the folder's lock
    // file). Inside a unit of work an unlock waits for the outermost commit
    // or rollback, so no other process edits a row from values this unit has
    // changed but not yet written.
    void setRecordLocker(std::shared_ptr<RecordLocker> locker);
    RecordLocker* recordLocker() const { return m_locker.get(); }
    void lockRecord(const QString& tableName, qint64 recNo);
    void unlockRecord(const QString& tableName, qint64 recNo);
    // lockRecord(), then executeRows(readSql, values, eachRow): the read of
    // the row afresh an edit makes once it holds the row. Where the engine
    // and the locker allow, both go to the server in one round trip, the
    // lock first, so the read still sees every change committed before the
    // lock was granted. No row reaches eachRow unless the lock was granted
    // (LockError otherwise); when the read fails the lock is let go as
    // unlockRecord() lets it go.
    void lockAndRead(const QString& tableName, qint64 recNo, const QString& readSql, const QVariantList& values,
                     const std::function<void(const RowView&)>& eachRow, const QString& context = {});

    // --- Exclusive use -------------------------------------------------------
    // A use lock of this store's engine (see UseLock). Throws DataError when
    // the engine has none.
    std::unique_ptr<UseLock> createUseLock() const;

    // --- Statements ----------------------------------------------------------
    // Runs one statement with positional "?" values (converted with the
    // dialect's bind form); the query is positioned before its first row.
    // Throws DuplicateKeyError ("Registro duplicado ...") for a unique key violation,
    // otherwise the engine's message. context names the table in messages.
    QSqlQuery execute(const QString& sql, const QVariantList& values = {}, const QString& context = {}) const;
    // Runs a statement that changes rows; returns how many it changed (rows
    // written through a table's live-row view included). The statement is
    // kept prepared, as by executeRows().
    int executeUpdate(const QString& sql, const QVariantList& values = {}, const QString& context = {});
    // Runs one statement as execute() does and hands each row of its result
    // to eachRow (which may be empty); the result is let go before it
    // returns. A read or a write stays prepared for the next run of the same
    // text (until DDL runs through the store or the catalog is reloaded), so
    // the statements a dataset runs again and again (row reads, seeks, row
    // writes) are parsed once per store: no parse on SQLite, no prepare and
    // deallocate round trips on PostgreSQL. eachRow must not keep the query.
    void executeRows(const QString& sql, const QVariantList& values,
                     const std::function<void(const QSqlQuery&)>& eachRow, const QString& context = {}) const;
    // A read of many rows (a report's lines, a whole ledger): as
    // executeRows(), but each row comes as a RowView whose columns are read
    // where the engine holds them (SQLite: the library's own row, no value
    // object per column). The statement is prepared for this read only. Only
    // a SELECT (DataError otherwise).
    void readRows(const QString& sql, const QVariantList& values, const std::function<void(const RowView&)>& eachRow,
                  const QString& context = {}) const;
    // The statements a dataset runs again and again on one row or a page of
    // rows (a seek, a row read by its number, a write that reads its row
    // back with RETURNING), as executeRows() runs them, each row coming as a
    // RowView read where the engine holds it: the statement stays prepared
    // on the engine's own handle, so neither its text nor the columns of a
    // wide row are described again at each run. Where the engine reads no
    // rows in place (or for a statement that is neither a read nor a
    // write), the rows come through the driver as from executeRows().
    void executeRowsInPlace(const QString& sql, const QVariantList& values,
                            const std::function<void(const RowView&)>& eachRow, const QString& context = {}) const;
    // One UPDATE of the live rows of a table written straight to its
    // stored rows, not row by row through its live-row view: for set-based
    // rebuilds of many rows. Each field takes its expression, stored as a
    // write through the view stores it. alias names the table in the
    // expressions, in from (the tables joined, "" for none) and in
    // condition; values are bound in from and condition, in that order (an
    // expression that names a value is refused). With onlyChanged a row
    // whose fields already hold their new values is not written. Field
    // names are checked against the table (DataError). Returns the rows
    // written.
    struct Assignment
    {
        QString field;
        QString expression;
    };
    int updateLiveRows(const QString& tableName, const QString& alias, const QList<Assignment>& assignments,
                       const QString& from, const QString& condition, const QVariantList& values,
                       bool onlyChanged = false);
    // The same write for rows named by record number: source is a table
    // (with its alias, which the expressions use) holding the record number
    // of each row to write and its values. Each row takes its values from
    // its one source row by a subquery, read by record number, instead of
    // the join of UPDATE ... FROM, which the engine first copies whole into
    // a table of its own. A record number missing from source writes
    // nothing; source should be indexed by it. Returns the rows written.
    int updateLiveRowsByRecord(const QString& tableName, const QString& alias, const QList<Assignment>& assignments,
                               const QString& source, const QString& sourceAlias);
    // One INSERT of the rows select gives written straight to the stored
    // rows of a table, not row by row through its live-row view: for
    // set-based rebuilds that make many rows. select names its columns C1..Cn,
    // the values of fields in their order; each is stored as a write through
    // the view stores it, and the table's other fields take what such a
    // write gives a field it does not name. values are bound in select.
    // Field names are checked against the table (DataError). Returns the
    // rows made.
    int insertLiveRows(const QString& tableName, const QStringList& fields, const QString& select,
                       const QVariantList& values);
    // The store's connection, for statements run on it directly: inside a
    // unit of work, the unit's transaction is begun on it first.
    QSqlDatabase database() const;
    // Inside a unit of work, begins its transaction on the server now if it
    // was held back (see beginTransaction): for a caller that runs statements
    // on a connection it took from database() before the unit began.
    void openHeldTransaction();
    // Tells the store that a statement run on database() directly wrote rows
    // inside the open unit of work, so a refused write later in the unit
    // never takes them back with it.
    void noteDirectWrite();

    // Sees every statement before it runs (tests check query plans with it).
    using StatementObserver = std::function<void(const QString& sql, const QVariantList& values)>;
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }

private:
    struct PreparedStatement;
    enum class StatementKind
    {
        Read,    // SELECT
        Write,   // INSERT, UPDATE, DELETE
        Control, // transactions and session settings
        Schema,  // anything else: CREATE, DROP, ALTER ...
    };
    // Where a failed statement aborts the transaction: the state of the
    // unit's savepoint (see StoreBackend::failedStatementAbortsTransaction).
    enum class Savepoint
    {
        None,  // no unit open, or the engine needs none
        Clean, // set after the unit's last write
        Dirty, // writes made since it was set
        Lost,  // the transaction failed outside its protection
    };

    Store(const QString& folder, std::unique_ptr<StoreBackend> backend, Opening opening);
    // The connection: made when the store is, and again on the first
    // statement after it was found gone, once no unit of work is open (a
    // unit that lost its connection fails whole: ConnectionLostError).
    // Connects to the folder's database; a connection made again after it
    // was lost never creates one (the database was there a moment ago).
    void connectDatabase(Opening opening = Opening::ExistingOnly) const;
    void ensureConnected() const;
    // Whether the failure of a statement (error, or none) means the
    // connection is gone; marks it so.
    bool noteConnectionLoss(const QSqlError* error) const;
    [[noreturn]] void throwConnectionLost() const;
    static StatementKind statementKind(const QString& sql);
    enum class RunMode
    {
        Direct,  // exec(sql), no values
        Prepare, // prepare, bind, exec
        Run,     // bind and exec what is already prepared
    };
    // Runs sql on query, a write under the unit's savepoint; false on
    // failure, with the query's error.
    bool runStatement(QSqlQuery& query, RunMode mode, const QString& sql, const QVariantList& values,
                      StatementKind kind) const;
    // What runStatement() does around the statement itself: before it, the
    // unit's savepoint moved past the unit's writes when a write comes (true
    // when the statement then runs under it); after it, the savepoint's
    // state as the statement ended.
    bool guardStatement(StatementKind kind) const;
    void statementEnded(bool guarded, bool ok) const;
    void runRows(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& eachRow,
                 const QString& context, int* rowsAffected, bool observed, bool again = false) const;
    // Whether a statement that failed on a connection found gone may run
    // again on a new one: it changed nothing and no unit of work was open.
    bool runsAgainOnNewConnection(const QString& sql, StatementKind kind) const;
    [[noreturn]] void throwStatementError(const QSqlError& error, const QString& context) const;
    // The kept statement of that text; nullptr while it is being read (a
    // nested run of the same text then prepares its own).
    std::shared_ptr<PreparedStatement> preparedStatement(const QString& sql) const;
    void forgetPreparedStatements() const;
    // lockAndRead() in one round trip; false when the batch could not be
    // built (the caller then takes the two steps).
    bool lockAndReadAtOnce(const QString& tableName, qint64 recNo, const QString& readSql, const QVariantList& values,
                           const std::function<void(const RowView&)>& eachRow, const QString& context,
                           bool again);
    // Sends the lead statements (the store's own, without values) and then
    // sql, prepared under a name of the store's, with values, in one round
    // trip; query is left on the result of sql. answers gets the first value
    // of each lead statement that gave rows, up to a failure. NotSent when
    // the store keeps no more such names.
    enum class BatchResult
    {
        NotSent,
        Ran,
        Failed,
    };
    BatchResult runBatch(QSqlQuery& query, const QStringList& lead, const QString& sql, const QVariantList& values,
                         QVariantList* answers, QSqlError* error) const;
    // Whether runBatch() would send sql.
    bool batchable(const QString& sql) const;
    // The statements of the unit's BEGIN while it is held back; none once
    // it went.
    QStringList heldBeginStatements() const;
    // The held BEGIN sent on its own, before a statement that cannot carry it.
    void sendHeldBegin() const;
    // runRows() of a read or a write that carries the held BEGIN.
    void runWithHeldBegin(const QString& sql, const QVariantList& values,
                          const std::function<void(const QSqlQuery&)>& eachRow, const QString& context,
                          int* rowsAffected, StatementKind kind, bool again) const;
    void ensureCatalog();
    std::shared_ptr<const TableSchema> loadSchema(const QString& name) const;
    void addIndex(const TableSchema& schema, const IndexDef& index, int seq);
    // The engine's index of a tag, made over its key columns (those the
    // table lacks added first).
    void buildIndex(const TableSchema& schema, const IndexDef& index);
    void clearDictionaryStamp();
    void releaseDeferredUnlocks();
    // Runs COMMIT or ROLLBACK and lets the unit's rows go.
    void endUnit(const QString& statement);

    QString m_folder;
    std::unique_ptr<StoreBackend> m_backend;
    // The connection and what lives on it are made again after the server
    // went away, from whichever call runs the next statement.
    mutable QString m_connectionName;
    mutable QSqlDatabase m_db;
    mutable std::shared_ptr<RecordLocker> m_locker;
    mutable bool m_lost = false;
    int m_depth = 0;
    // The open unit's BEGIN, not yet sent (see beginTransaction).
    mutable bool m_beginHeld = false;
    bool m_doomed = false;
    QList<QPair<QString, qint64>> m_deferredUnlocks;
    StatementObserver m_observer;
    mutable Savepoint m_savepoint = Savepoint::None;
    mutable quint64 m_readMark = 1;
    mutable QHash<QString, std::shared_ptr<PreparedStatement>> m_prepared;
    mutable quint64 m_preparedClock = 0;
    // Statements prepared under the store's own names: text -> name.
    mutable QHash<QString, QString> m_serverStatements;
    mutable int m_serverStatementCount = 0;
    mutable QHash<QString, std::shared_ptr<const TableSchema>> m_schemas;
    mutable QHash<QString, std::optional<FieldDef>> m_fieldTypes;
};

} // namespace zav::data
