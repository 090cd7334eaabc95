#pragma once
// PostgreSQL, the server engine for several machines: every folder is one
// schema of the database the installation config names.
//
// The schema of a folder is schemaName(folder): "f_", 16 hex digits of the
// SHA-256 of the folder's canonical path, "_" and the folder's own name in
// lower case with every character outside [a-z0-9] made "_" (at most 40), e.g.
// "/srv/zavrino/EMP01/MVTO2024" -> "f_3fa9c2d41b0e7a55_mvto2024". The hash
// keeps two folders with the same last name apart and the name within
// PostgreSQL's 63 bytes; the tail only helps a person reading the server.
// Every machine must reach the folders under the same path.
//
// The folder on disk and its schema are tied by a marker file in the folder
// (markerFileName(), holding a random token that is also the schema's
// comment). Only a step that makes the folder's tables (Store::Opening::
// CreateIfMissing) makes a schema: there a schema whose folder has no marker,
// or another token, belongs to a folder that was deleted and made again, so
// it is renamed aside ("r_" + hash + part of its token) and the folder gets a
// new, empty schema, as a new folder gets a new database file on the embedded
// engine. Nothing is dropped. Every other opening (a session, a look into
// another year) takes the schema only when it is there and carries the
// marker's token, and is refused otherwise, renaming and writing nothing.
//
// Each connection sets search_path to its schema, so program SQL names tables
// without a schema. Names are lower case (see Dialect::quoteIdentifier), the
// case PostgreSQL folds unquoted names to.
//
// Credentials come from the installation config or the PG* environment
// (os::InstallConfig::connectionSettings()); they are never written into a
// message: connection errors are scrubbed of the password.
#include "platform/data/StoreBackend.h"
#include "platform/os/InstallConfig.h"

namespace zav::data {

class PostgresBackend : public StoreBackend
{
public:
    using Settings = os::InstallConfig::Database;

    explicit PostgresBackend(Settings settings);

    // Milliseconds a statement waits for a row another session is writing
    // before it fails as busy (the embedded engine's busy timeout).
    static constexpr int kLockTimeoutMs = 15000;

    static QString schemaName(const QString& folder);
    static QString markerFileName();

    // Opens a connection under the given Qt name with the session settings
    // the engine relies on; the search_path is not set. Throws
    // ConnectionLostError when the server cannot be reached (or refuses the
    // log-in), naming its host and port, with the driver's reason scrubbed
    // of the password; DataError when the session cannot be prepared.
    static QSqlDatabase connect(const Settings& settings, const QString& connectionName);
    // Whether the connection db is gone: error (a statement's, or none) is
    // one of the server's connection failures, or a statement the
    // connection is asked to run fails as one.
    static bool connectionGone(const QSqlError* error, const QSqlDatabase& db);
    // "No hay conexión con el servidor de base de datos host:port", the
    // first words of every message of a server that cannot be reached.
    static QString noConnectionText(const Settings& settings);
    // The message of a connection the server or the network refused:
    // noConnectionText, the database and role, and in Spanish which it is
    // and what to do (the password, the database or role to create, the
    // server to start or the address to check), from the client library's
    // reason (already scrubbed), which is passed on when it is none of these.
    static QString connectionRefusedText(const Settings& settings, const QString& reason);

    const Dialect& dialect() const override;
    QSqlDatabase open(const QString& folder, const QString& connectionName, bool create) const override;
    bool isPresent(const QString& folder) const override;
    QString beginTransactionSql() const override;
    bool failedStatementAbortsTransaction() const override;
    QString renewSavepointSql() const override;
    QString rollbackToSavepointSql() const override;
    QStringList dropLiveViewSql(const TableSchema& schema) const override;
    QString changeCounterSql() const override;
    bool isUniqueViolation(const QSqlError& error) const override;
    bool isBusy(const QSqlError& error) const override;
    bool connectionLost(const QSqlError* error, const QSqlDatabase& db) const override;
    QString connectionLostMessage() const override;
    bool resultsStayReadableAcrossStatements() const override;
    bool batchesStatements() const override;
    std::shared_ptr<RecordLocker> createRecordLocker(const QString& folder, const QSqlDatabase& db) const override;
    std::unique_ptr<UseLock> createUseLock() const override;

protected:
    QString storedValue(const FieldDef& field, const QString& value) const override;
    QStringList insteadOfTriggerSql(const TableSchema& schema, const QString& event,
                                    const QString& statement) const override;
    QString generatedColumnStorage() const override;

private:
    // Attaches the connection to the folder's schema, making it (and
    // setting an earlier one of the folder aside) when the folder is new.
    void attachSchema(QSqlDatabase& db, const QString& folder) const;
    // Attaches it to the schema the folder's marker names, which must be
    // there; throws DataError saying what was found otherwise.
    void attachExistingSchema(QSqlDatabase& db, const QString& folder) const;
    // The comment (the marker's token) of a schema; empty when there is no
    // such schema.
    static QString schemaComment(QSqlDatabase& db, const QString& schema);
    QString storedToken(const QSqlDatabase& db) const;

    Settings m_settings;
    // Set by open(): the store's connection, schema and marker token.
    mutable QString m_connectionName;
    mutable QString m_schema;
    mutable QString m_token;
};

} // namespace zav::data
