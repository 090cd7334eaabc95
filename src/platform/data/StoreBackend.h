#pragma once
// What differs between engines in how a store is kept, beyond the SQL
// spellings of the Dialect: how a folder becomes a database connection, how a
// write transaction starts, how the live-row view of a table accepts writes,
// and how a failed statement is classified. The store uses one backend; the
// SQLite backend is the embedded default.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlError;

namespace zav::data {

class Dialect;
class RecordLocker;
class RowView;
class UseLock;
struct FieldDef;
struct TableSchema;

class StoreBackend
{
public:
    virtual ~StoreBackend();

    virtual const Dialect& dialect() const = 0;
    // Opens the folder's database under the given Qt connection name, with
    // the engine settings the program relies on; create says whether a
    // folder without one gets a new, empty database. Throws DataError, which
    // for a missing database names the folder and what is missing.
    virtual QSqlDatabase open(const QString& folder, const QString& connectionName, bool create) const = 0;
    // Whether the folder's database is still there (a folder deleted and
    // made again must not reach a connection to the deleted database).
    virtual bool isPresent(const QString& folder) const = 0;
    // Statement that starts a write transaction (where a failed statement
    // aborts the transaction, together with the unit's savepoint, below).
    virtual QString beginTransactionSql() const = 0;
    // DDL of the live-row view of a table (under the table's own name) and of
    // whatever makes INSERT, UPDATE and DELETE through it act on the physical
    // table: character values trimmed and cut to width, a DELETE marking the
    // rows deleted instead of removing them. Built here from the engine's
    // value rules and triggers (below).
    QStringList liveViewSql(const TableSchema& schema) const;
    virtual QStringList dropLiveViewSql(const TableSchema& schema) const = 0;
    // Adds a column computed from expression (a key term of an index), kept
    // as generatedColumnStorage() says.
    QString addGeneratedColumnSql(const QString& physicalTable, const QString& column, const QString& sqlType,
                                  const QString& expression) const;
    // A query returning the connection's running count of changed rows,
    // triggers included (writes through a live-row view are made by its
    // triggers); empty when the driver's own count already includes them.
    virtual QString changeCounterSql() const = 0;
    virtual bool isUniqueViolation(const QSqlError& error) const = 0;
    virtual bool isBusy(const QSqlError& error) const = 0;
    // Whether the connection db is gone (the server stopped, restarted or
    // dropped off the network), error being what its last statement failed
    // with, or none when that was not a statement of the store's. Then the
    // store connects again before its next statement, once its unit of work
    // ended. Default: false (a database file does not go away).
    virtual bool connectionLost(const QSqlError* error, const QSqlDatabase& db) const;
    // The sentence a user is told when the connection is gone, naming where
    // the database was.
    virtual QString connectionLostMessage() const;
    // What a user is told, after that sentence, of the work the lost
    // connection cut short: nothing of it was kept, and it can be done again.
    static QString notSavedText();
    // Whether a failed statement leaves the open transaction unusable
    // (PostgreSQL). Then a unit of work keeps one savepoint just after its
    // last successful write, for a refused write to go back to: it is set by
    // beginTransactionSql(), moved past the writes made since by
    // renewSavepointSql() before the next write (one round trip each), and
    // gone back to by rollbackToSavepointSql(). Default: false, no SQL.
    virtual bool failedStatementAbortsTransaction() const;
    virtual QString renewSavepointSql() const;
    virtual QString rollbackToSavepointSql() const;
    // Whether the statements that begin and end a unit of work can be
    // prepared once and run again (PostgreSQL prepares no transaction
    // control). Default: false.
    virtual bool preparesTransactionStatements() const;
    // Whether an open write transaction keeps every other connection from
    // writing until it ends (SQLite's write lock), so rows read inside it
    // stay as read while this connection writes nothing. Default: false.
    virtual bool writeTransactionExcludesOtherWriters() const;
    // Whether one round trip may carry several statements, each giving its
    // own result, and a statement prepared under a name of the store's
    // choosing ("PREPARE name AS ...", run by "EXECUTE name (values)") may be
    // one of them (PostgreSQL). Default: false.
    virtual bool batchesStatements() const;
    // Whether a result read row by row while other statements
    // run on the connection; when not, the store takes results whole.
    // Default: true.
    virtual bool resultsStayReadableAcrossStatements() const;
    // Runs a read on db's own engine handle and hands each row to eachRow
    // read in place (Store::readRows); values are already in their bind
    // form. Returns false, with error, when the engine refused the
    // statement. Only called where readsRowsInPlace(); the default refuses.
    virtual bool readsRowsInPlace() const;
    virtual bool readRowsInPlace(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                 const std::function<void(const RowView&)>& eachRow, QSqlError* error) const;
    // A statement prepared once on db's own engine handle and run again and
    // again, each run's rows read in place (a read, or a write that returns
    // its rows). It must go before the connection closes.
    class InPlaceStatement
    {
    public:
        virtual ~InPlaceStatement();
        // Runs the statement with values (in their bind form), hands each
        // row to eachRow (which may be empty) and leaves the statement ready
        // for the next run however the run ends. False, with error, when the
        // engine refused it.
        virtual bool run(const QVariantList& values, const std::function<void(const RowView&)>& eachRow,
                         QSqlError* error) = 0;
    };
    // The statement prepared in place; nullptr, with error, when the engine
    // refuses it. Only called where readsRowsInPlace(); the default refuses.
    virtual std::unique_ptr<InPlaceStatement> prepareInPlace(const QSqlDatabase& db, const QString& sql,
                                                             QSqlError* error) const;

    // The record locker a new store of the folder installs (db is the
    // store's connection); nullptr locks nothing. Default: nullptr.
    virtual std::shared_ptr<RecordLocker> createRecordLocker(const QString& folder, const QSqlDatabase& db) const;
    // A use lock (shared or exclusive use of a folder) of this engine;
    // nullptr when the engine has none. Default: nullptr.
    virtual std::unique_ptr<UseLock> createUseLock() const;

    // What value becomes when written to a field of the physical table, as
    // a write through the live-row view stores it.
    QString normalised(const FieldDef& field, const QString& value) const;

    // The backend of the process-wide default engine (SQLite).
    static std::unique_ptr<StoreBackend> createDefault();

protected:
    // The name of the view's trigger for event ("INSERT", "UPDATE",
    // "DELETE"), quoted: ZAV_TRG_<table>_INS, _UPD, _DEL.
    QString triggerName(const TableSchema& schema, const QString& event) const;
    // What a value of a field of a type other than Character and Memo
    // becomes in the physical column when written through the live-row
    // view: the same rules a dataset applies on post, in the engine's SQL.
    virtual QString storedValue(const FieldDef& field, const QString& value) const = 0;
    // The DDL of the INSTEAD OF trigger on the view that runs statement (on
    // the physical table, reading NEW and OLD) for event.
    virtual QStringList insteadOfTriggerSql(const TableSchema& schema, const QString& event,
                                            const QString& statement) const = 0;
    // How a generated column is kept: "VIRTUAL" or "STORED".
    virtual QString generatedColumnStorage() const = 0;
};

} // namespace zav::data
