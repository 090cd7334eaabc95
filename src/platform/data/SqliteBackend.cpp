/*
 * Runs the store on SQLite through two routes over one connection: Qt's driver opens and
 * configures it, and large reads borrow the driver's library handle to step statements directly.
 * Both routes therefore share the same transaction and see the same uncommitted changes. Errors of
 * the direct route are rebuilt as QSqlError with driver-style codes, so isBusy() and
 * isUniqueViolation() serve both. The remaining methods supply the SQL fragments and lock objects
 * that are particular to this engine.
 */
#include "platform/data/SqliteBackend.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/LockFileUseLock.h"
#include "platform/data/RowView.h"
#include "platform/data/TableSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace zav::data {

QString SqliteBackend::databaseFileName()
{
    return QStringLiteral("zavrino.db");
}

const Dialect& SqliteBackend::dialect() const
{
    return Dialect::sqlite();
}

QSqlDatabase SqliteBackend::open(const QString& folder, const QString& connectionName, bool create) const
{
    // Checked before the driver opens the file, which would make it.
    if (!create && !isPresent(folder))
        throw DataError(QStringLiteral("La carpeta %1 no tiene datos de Zavrino (falta %2)")
                            .arg(QDir::toNativeSeparators(folder), databaseFileName()));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(QDir(folder).filePath(databaseFileName()));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const QString message = db.lastError().text();
        // The message is copied first, then the handle is dropped, because removeDatabase()
        // expects no QSqlDatabase object to be using the connection name any more.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DataError(QStringLiteral("No se puede abrir la base de datos de %1: %2").arg(folder, message));
    }
    // WAL mode is remembered by the database file, but the other three settings belong to the
    // connection, so they have to be applied on every open.
    const QStringList pragmas = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("PRAGMA synchronous=FULL"),
        QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs),
        QStringLiteral("PRAGMA foreign_keys=OFF"),
    };
    for (const QString& pragma : pragmas) {
        QSqlQuery q(db);
        if (!q.exec(pragma)) {
            const QString message = q.lastError().text();
            // The query holds the connection too, so it is released before the close and the
            // removal of the name.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DataError(QStringLiteral("No se puede preparar la base de datos de %1: %2").arg(folder, message));
        }
    }
    return db;
}

// Only the file's existence is tested; its contents are not opened or checked.
bool SqliteBackend::isPresent(const QString& folder) const
{
    return QFileInfo::exists(QDir(folder).filePath(databaseFileName()));
}

QString SqliteBackend::beginTransactionSql() const
{
    // IMMEDIATE takes the write lock at the start, so two processes never
    // both read under a shared lock and then deadlock upgrading it.
    return QStringLiteral("BEGIN IMMEDIATE");
}

// Wraps an SQL expression so that what is stored follows the field's type. A Numeric field with 2
// decimals turns NEW.X into ROUND(COALESCE(NEW.X, 0), 2), so a null becomes 0 and 12.344 becomes
// 12.34. Integer types also turn null into 0 and cut the fraction, 7.9 giving 7. Dates go the
// other way: an empty text becomes null. Other types pass unchanged.
QString SqliteBackend::storedValue(const FieldDef& f, const QString& value) const
{
    switch (f.type) {
    case FieldType::Numeric:
        return QStringLiteral("ROUND(COALESCE(") + value + QStringLiteral(", 0), ") + QString::number(f.decimals) +
               QLatin1Char(')');
    case FieldType::Double:
        return QStringLiteral("COALESCE(") + value + QStringLiteral(", 0)");
    case FieldType::Integer:
    case FieldType::Short:
        return QStringLiteral("CAST(COALESCE(") + value + QStringLiteral(", 0) AS INTEGER)");
    case FieldType::Date:
    case FieldType::Timestamp:
        return QStringLiteral("NULLIF(") + value + QStringLiteral(", '')");
    default:
        return value;
    }
}

// The statement comes without its closing semicolon, which is added here before END.
QStringList SqliteBackend::insteadOfTriggerSql(const TableSchema& schema, const QString& event,
                                               const QString& statement) const
{
    return {QStringLiteral("CREATE TRIGGER ") + triggerName(schema, event) + QStringLiteral(" INSTEAD OF ") + event +
            QStringLiteral(" ON ") + schema.view + QStringLiteral(" BEGIN ") + statement + QStringLiteral("; END")};
}

QStringList SqliteBackend::dropLiveViewSql(const TableSchema& schema) const
{
    // Triggers on a view go with it.
    return {QStringLiteral("DROP VIEW IF EXISTS ") + schema.view};
}

QString SqliteBackend::generatedColumnStorage() const
{
    // Computed when read, stored only in the index that uses it.
    return QStringLiteral("VIRTUAL");
}

// The counter runs from the opening of the connection and includes changes made by triggers, so
// the rows changed by one piece of work are the difference between two readings.
QString SqliteBackend::changeCounterSql() const
{
    return QStringLiteral("SELECT total_changes()");
}

bool SqliteBackend::isUniqueViolation(const QSqlError& error) const
{
    // SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY.
    const QString code = error.nativeErrorCode();
    // The message text is a second test, for an error whose code does not carry the extended
    // value.
    return code == QLatin1String("2067") || code == QLatin1String("1555") ||
           error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

// These are SQLite's codes for busy, locked and busy snapshot. The last arises when a read
// transaction tries to write after another connection has changed the database.
bool SqliteBackend::isBusy(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("517");
}

namespace {

// Reads the current row of a statement it does not own. The same object serves every row, since
// the columns follow the statement as it steps.
class SqliteRow final : public RowView
{
public:
    explicit SqliteRow(sqlite3_stmt* statement) : m_statement(statement) {}
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView utf8(int column) const override
    {
        // The text is asked for before the length: sqlite3_column_text() may convert the value,
        // and sqlite3_column_bytes() then counts the UTF-8 bytes of the result.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column)) : QByteArrayView();
    }
    double number(int column) const override { return sqlite3_column_double(m_statement, column); }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QVariant value(int column) const override
    {
        // As the driver reads a column: by the type of the value stored.
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_NULL:
            // A null keeps the text type but holds no value, so bindValue() would send it back as
            // NULL and not as an empty text.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            // The bytes are copied, so this value outlasts the step to the next row, unlike a view
            // from utf8().
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_statement, column)));
        }
        default:
            return QVariant(text(column));
        }
    }
    // Ask this before reading the column in another form: after the library converts a value, for
    // example a number read through utf8(), the type it reports is undefined.
    Stored stored(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return Stored::Integer;
        case SQLITE_FLOAT:
            return Stored::Float;
        case SQLITE_NULL:
            return Stored::Null;
        case SQLITE_BLOB:
            return Stored::Blob;
        default:
            return Stored::Text;
        }
    }

private:
    sqlite3_stmt* m_statement;
};

// Must be called before anything else uses the connection, because the library keeps only the
// latest error.
QSqlError libraryError(sqlite3* db, int code)
{
    // The code as the driver reports it, so busy and unique violations are
    // told as for any other statement.
    const int extended = sqlite3_extended_errcode(db);
    // The three extended codes that the error tests look for are kept whole; others shrink to
    // their low byte, the primary code. For instance 773 & 0xff is 5, which isBusy() recognises.
    const int reported = extended == 2067 || extended == 1555 || extended == 517 ? extended : (code & 0xff);
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(reported));
}

// Binds by the variant's type, with placeholders numbered from 1. A variant without a value
// becomes NULL, and a Bool is stored as 0 or 1. Types not listed go in as their text, so a QDate
// becomes yyyy-MM-dd, the form RowView::date() reads fastest.
bool bindValue(sqlite3_stmt* statement, int at, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, at) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, at, value.toLongLong()) == SQLITE_OK;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite integers are signed 64-bit, so a value above the signed maximum is stored as a
        // negative number.
        return sqlite3_bind_int64(statement, at, qint64(value.toULongLong())) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, at, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the library take its own copy; the local byte array is gone
        // before the statement runs.
        return sqlite3_bind_blob64(statement, at, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, at, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    }
}

// The driver hands over its handle inside a QVariant. The type name is checked before the cast, so
// a closed connection or another engine's driver gives nullptr instead of a misread pointer.
sqlite3* libraryHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3* const*>(handle.constData())
               : nullptr;
}

// A statement of the library kept on the driver's connection.
class SqliteStatement final : public StoreBackend::InPlaceStatement
{
public:
    // Takes ownership of the statement, which the destructor finalizes. The library handle stays
    // the driver's, so the connection must outlive this object.
    SqliteStatement(sqlite3* library, sqlite3_stmt* statement) : m_library(library), m_statement(statement) {}
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }

    // Binds, steps through the rows and leaves the statement ready for another run. An empty
    // eachRow is allowed and the statement still runs to its end. A false result can follow rows
    // already delivered, so a caller that gathers rows must discard them itself on failure.
    bool run(const QVariantList& values, const std::function<void(const RowView&)>& eachRow,
             QSqlError* error) override
    {
        // Reset however the run ends (an exception from eachRow included):
        // a statement not reset keeps the read snapshot open.
        struct Reset
        {
            sqlite3_stmt* statement;
            ~Reset()
            {
                sqlite3_reset(statement);
                // A reset alone keeps the old bindings; clearing them means a later run with fewer
                // values sees NULL in the remaining placeholders and not leftovers.
                sqlite3_clear_bindings(statement);
            }
        } reset{m_statement};
        for (int i = 0; i < values.size(); ++i)
            if (!bindValue(m_statement, i + 1, values[i])) {
                *error = libraryError(m_library, sqlite3_errcode(m_library));
                return false;
            }
        // Values or views taken from this row through utf8() must be used inside eachRow, because
        // the next step invalidates them.
        const SqliteRow row(m_statement);
        int rc;
        while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW)
            if (eachRow)
                eachRow(row);
        // The error is built before the Reset guard runs, while the failed step is still the
        // connection's latest error.
        if (rc != SQLITE_DONE) {
            *error = libraryError(m_library, rc);
            return false;
        }
        return true;
    }

private:
    sqlite3* m_library;
    sqlite3_stmt* m_statement;
};

} // namespace

bool SqliteBackend::readsRowsInPlace() const
{
    return true;
}

std::unique_ptr<StoreBackend::InPlaceStatement> SqliteBackend::prepareInPlace(const QSqlDatabase& db,
                                                                              const QString& sql,
                                                                              QSqlError* error) const
{
    sqlite3* library = libraryHandle(db);
    if (!library) {
        *error = QSqlError(QString(), QStringLiteral("conexión cerrada"), QSqlError::ConnectionError);
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // The persistent flag tells the library that the statement may be kept and reused for long.
    // With no tail pointer given, only the first statement of the text is compiled and anything
    // after it is ignored.
    const int rc = sqlite3_prepare_v3(library, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK) {
        // After a failed prepare the statement is null and finalizing it does nothing, so the
        // error read next is still that of the prepare.
        sqlite3_finalize(statement);
        *error = libraryError(library, rc);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(library, statement);
}

// One-off form: the statement is compiled, run once and finalized on return, also when eachRow
// throws. A statement repeated often is cheaper through prepareInPlace(), which compiles it once.
bool SqliteBackend::readRowsInPlace(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                                    const std::function<void(const RowView&)>& eachRow, QSqlError* error) const
{
    const std::unique_ptr<InPlaceStatement> statement = prepareInPlace(db, sql, error);
    return statement && statement->run(values, eachRow, error);
}

bool SqliteBackend::preparesTransactionStatements() const
{
    return true;
}

bool SqliteBackend::writeTransactionExcludesOtherWriters() const
{
    return true;
}

// The connection is not used, since these locks live in a file of the folder and not in the
// database.
std::shared_ptr<RecordLocker> SqliteBackend::createRecordLocker(const QString& folder, const QSqlDatabase&) const
{
    return std::make_shared<LockFileRecordLocker>(folder);
}

std::unique_ptr<UseLock> SqliteBackend::createUseLock() const
{
    return std::make_unique<LockFileUseLock>();
}

} // namespace zav::data
