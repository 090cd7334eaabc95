#include "platform/data/Store.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"
#include "platform/data/RecordLocker.h"
#include "platform/data/RowView.h"
#include "platform/data/StoreBackend.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "platform/data/UseLock.h"
#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <utility>

namespace zav::data {

namespace {

// The lock, then the row read afresh, as two round trips: a read that fails
// lets the lock go, so a refused edit leaves nothing held.
void LockThenRead(Store& store, const QString& tableName, qint64 recNo, const QString& readSql,
                  const QVariantList& values, const std::function<void(const RowView&)>& eachRow,
                  const QString& context)
{
    store.lockRecord(tableName, recNo);
    try {
        store.executeRowsInPlace(readSql, values, eachRow, context);
    } catch (...) {
        store.unlockRecord(tableName, recNo);
        throw;
    }
}

const QString kCatalogTables = QStringLiteral("ZAV_CATALOG_TABLES");
const QString kCatalogFields = QStringLiteral("ZAV_CATALOG_FIELDS");
const QString kCatalogIndexes = QStringLiteral("ZAV_CATALOG_INDEXES");
const QString kCatalogKeys = QStringLiteral("ZAV_CATALOG_KEYS");
const QString kCatalogStamps = QStringLiteral("ZAV_CATALOG_STAMPS");
const QString kDictionaryStamp = QStringLiteral("DICCIONARIO");
const QString kSchemaMark = QStringLiteral("ESQUEMA");
const QString kPhysicalPrefix = QStringLiteral("ZAV_T_");
const QString kKeyColumnPrefix = QStringLiteral("ZAV_K");

QHash<QString, std::weak_ptr<Store>>& openStores()
{
    static QHash<QString, std::weak_ptr<Store>> stores;
    return stores;
}

Store::BackendFactory& backendFactory()
{
    static Store::BackendFactory factory;
    return factory;
}

// The SQL of the column that holds a key part, when the part is not simply a
// NOT NULL data column: NULL read as the type's empty value and text
// right-trimmed, so a part compares the way the engine compares fields
// (blank equals empty, an empty date sorts first). std::nullopt when the
// part's own column serves.
std::optional<QString> termExpression(const KeyPart& part, const Dialect& d)
{
    if (part.kind == KeyPart::Plain && !fieldTypeNullable(part.field.type))
        return std::nullopt;
    if (part.valueType == FieldType::Character || part.valueType == FieldType::Memo)
        return d.rtrim(QStringLiteral("COALESCE(") + part.sql + QStringLiteral(", '')"));
    return QStringLiteral("COALESCE(") + part.sql + QStringLiteral(", ") + d.emptyValueLiteral(part.valueType) +
           QLatin1Char(')');
}

// An empty text is '' for the engine, never NULL (Character and Memo
// columns are NOT NULL; blank and empty are the same value).
QVariant notNullText(const QVariant& v)
{
    // (QVariant::isNull() does not look inside: a null QString binds NULL.)
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QString(QLatin1String("")));
    return v;
}

// The columns a field and an index tag are read from, in the order
// catalogField() and catalogIndex() take them.
const QStringList kFieldColumns = {QStringLiteral("FIELD_NAME"), QStringLiteral("FIELD_TYPE"),
                                   QStringLiteral("FIELD_LEN"), QStringLiteral("FIELD_DEC")};
const QStringList kIndexColumns = {QStringLiteral("TAG"), QStringLiteral("KEY_EXPR"), QStringLiteral("FOR_EXPR"),
                                   QStringLiteral("IS_UNIQUE")};

// "SELECT columns FROM catalog" and the tail (a condition, an order).
QString catalogSelect(const Dialect& d, const QStringList& columns, const QString& catalog, const QString& tail)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << d.quoteIdentifier(c);
    return QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           d.quoteIdentifier(catalog) + tail;
}

// A field of the catalog, from four columns of a row starting at first:
// name, type code, length, decimals.
FieldDef catalogField(const QSqlQuery& row, int first, const QString& table)
{
    const auto type = fieldTypeFromCode(row.value(first + 1).toString());
    if (!type)
        throw DataError(QStringLiteral("Tipo de campo desconocido en el catálogo de %1").arg(table));
    FieldDef field;
    field.name = row.value(first).toString();
    field.type = *type;
    field.length = row.value(first + 2).toInt();
    field.decimals = row.value(first + 3).toInt();
    return field;
}

// An index tag of the catalog, from four columns of a row starting at
// first: tag, key expression, FOR condition, unique flag.
IndexDef catalogIndex(const QSqlQuery& row, int first)
{
    IndexDef index;
    index.name = row.value(first).toString();
    index.expression = row.value(first + 1).toString();
    index.condition = row.value(first + 2).toString();
    index.unique = row.value(first + 3).toInt() != 0;
    return index;
}

QString columnDefinition(const Dialect& d, const FieldDef& f)
{
    QString sql = d.quoteIdentifier(f.name) + QLatin1Char(' ') + d.sqlType(f);
    if (f.type == FieldType::Character || f.type == FieldType::Memo)
        sql += QStringLiteral(" NOT NULL DEFAULT ''");
    else if (fieldTypeNumeric(f.type))
        sql += QStringLiteral(" NOT NULL DEFAULT 0");
    return sql;
}

// A row of a query read through the driver, for the engines the store does
// not read in place: each text taken once (one of these per row).
class QueryRow final : public RowView
{
public:
    explicit QueryRow(const QSqlQuery& query) : m_query(query) {}
    bool isNull(int column) const override { return m_query.isNull(column); }
    QByteArrayView utf8(int column) const override
    {
        auto it = m_texts.find(column);
        if (it == m_texts.end())
            it = m_texts.emplace(column, m_query.value(column).toString().toUtf8()).first;
        return it->second;
    }
    double number(int column) const override { return m_query.value(column).toDouble(); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    QVariant value(int column) const override { return m_query.value(column); }
    QDate date(int column) const override
    {
        const QVariant v = m_query.value(column);
        return v.typeId() == QMetaType::QDate ? v.toDate() : RowView::date(column);
    }

private:
    const QSqlQuery& m_query;
    mutable std::map<int, QByteArray> m_texts;
};

} // namespace

QString Store::storedName(const QString& tableName)
{
    QString name = tableName.trimmed();
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

std::shared_ptr<Store> Store::open(const QString& folder, Opening opening)
{
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("No existe el directorio %1").arg(folder));
    const QString key = os::canonicalPath(folder);
    auto& stores = openStores();
    if (auto existing = stores.value(key).lock()) {
        if (existing->m_backend->isPresent(key))
            return existing;
    }
    std::unique_ptr<StoreBackend> backend = backendFactory() ? backendFactory()() : StoreBackend::createDefault();
    std::shared_ptr<Store> store(new Store(key, std::move(backend), opening));
    stores.insert(key, store);
    return store;
}

void Store::setBackendFactory(BackendFactory factory)
{
    backendFactory() = std::move(factory);
}

Store::Store(const QString& folder, std::unique_ptr<StoreBackend> backend, Opening opening)
    : m_folder(folder), m_backend(std::move(backend))
{
    connectDatabase(opening);
    ensureCatalog();
}

void Store::connectDatabase(Opening opening) const
{
    static int counter = 0;
    m_connectionName = QStringLiteral("zav_store_%1").arg(++counter);
    m_db = m_backend->open(m_folder, m_connectionName, opening == Opening::CreateIfMissing);
    m_locker = m_backend->createRecordLocker(m_folder, m_db);
    m_lost = false;
}

void Store::ensureConnected() const
{
    if (!m_lost)
        return;
    // A unit whose BEGIN is still held has nothing on the server yet: it
    // goes on on a new connection as one about to begin would.
    if (m_depth > 0 && !m_beginHeld)
        throwConnectionLost();
    // What was kept on the old connection goes with it; the locks it held
    // went with the server's session.
    forgetPreparedStatements();
    if (m_locker)
        m_locker->connectionClosing();
    m_locker.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    ++m_readMark;
    // Still unreachable: the store stays without a connection and tries
    // again at the next statement. Whoever was saving is told that nothing
    // was kept and that the same save works once the server answers.
    try {
        connectDatabase();
    } catch (const ConnectionLostError& e) {
        throw ConnectionLostError(e.message() + QLatin1Char('\r') + StoreBackend::notSavedText());
    }
}

bool Store::noteConnectionLoss(const QSqlError* error) const
{
    if (!m_lost && m_backend->connectionLost(error, m_db))
        m_lost = true;
    return m_lost;
}

void Store::throwConnectionLost() const
{
    throw ConnectionLostError(m_backend->connectionLostMessage());
}

Store::~Store()
{
    // Kept statements belong to the connection: they go before it closes.
    forgetPreparedStatements();
    if (m_locker)
        m_locker->connectionClosing();
    if (m_depth > 0 && !m_beginHeld) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    }
    auto& stores = openStores();
    auto it = stores.find(m_folder);
    if (it != stores.end() && it->expired())
        stores.erase(it);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

const Dialect& Store::dialect() const
{
    return m_backend->dialect();
}

void Store::ensureCatalog()
{
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    Transaction tx(*this);
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + q(kCatalogTables) + QStringLiteral(" (") +
            q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" TEXT PRIMARY KEY, ") + q(QStringLiteral("SPELLING")) +
            QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("SEQ")) + QStringLiteral(" INTEGER NOT NULL)"));
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + q(kCatalogFields) + QStringLiteral(" (") +
            q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("SEQ")) +
            QStringLiteral(" INTEGER NOT NULL, ") + q(QStringLiteral("FIELD_NAME")) +
            QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("FIELD_TYPE")) + QStringLiteral(" TEXT NOT NULL, ") +
            q(QStringLiteral("FIELD_LEN")) + QStringLiteral(" INTEGER NOT NULL, ") + q(QStringLiteral("FIELD_DEC")) +
            QStringLiteral(" INTEGER NOT NULL, PRIMARY KEY (") + q(QStringLiteral("TABLE_NAME")) +
            QStringLiteral(", ") + q(QStringLiteral("SEQ")) + QStringLiteral("))"));
    execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + q(kCatalogFields + QStringLiteral("_NAME")) +
            QStringLiteral(" ON ") + q(kCatalogFields) + QStringLiteral(" (") + q(QStringLiteral("FIELD_NAME")) +
            QStringLiteral(")"));
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + q(kCatalogIndexes) + QStringLiteral(" (") +
            q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("SEQ")) +
            QStringLiteral(" INTEGER NOT NULL, ") + q(QStringLiteral("TAG")) + QStringLiteral(" TEXT NOT NULL, ") +
            q(QStringLiteral("KEY_EXPR")) + QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("FOR_EXPR")) +
            QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("IS_UNIQUE")) +
            QStringLiteral(" INTEGER NOT NULL, PRIMARY KEY (") + q(QStringLiteral("TABLE_NAME")) +
            QStringLiteral(", ") + q(QStringLiteral("SEQ")) + QStringLiteral("))"));
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + q(kCatalogKeys) + QStringLiteral(" (") +
            q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("COLUMN_NAME")) +
            QStringLiteral(" TEXT NOT NULL, ") + q(QStringLiteral("EXPR")) +
            QStringLiteral(" TEXT NOT NULL, PRIMARY KEY (") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(", ") +
            q(QStringLiteral("COLUMN_NAME")) + QStringLiteral("))"));
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + q(kCatalogStamps) + QStringLiteral(" (") +
            q(QStringLiteral("NAME")) + QStringLiteral(" TEXT PRIMARY KEY, ") + q(QStringLiteral("VALUE")) +
            QStringLiteral(" TEXT NOT NULL)"));
    tx.commit();
}

QString Store::dictionaryStamp() const
{
    const Dialect& d = dialect();
    QString stamp;
    executeRows(QStringLiteral("SELECT ") + d.quoteIdentifier(QStringLiteral("VALUE")) + QStringLiteral(" FROM ") +
                    d.quoteIdentifier(kCatalogStamps) + QStringLiteral(" WHERE ") +
                    d.quoteIdentifier(QStringLiteral("NAME")) + QStringLiteral(" = ?"),
                {kDictionaryStamp}, [&](const QSqlQuery& r) { stamp = r.value(0).toString(); });
    return stamp;
}

void Store::setDictionaryStamp(const QString& stamp)
{
    Transaction tx(*this);
    clearDictionaryStamp();
    execute(QStringLiteral("INSERT INTO ") + dialect().quoteIdentifier(kCatalogStamps) +
                QStringLiteral(" VALUES (?, ?)"),
            {kDictionaryStamp, stamp});
    if (const QString versionSql = dialect().schemaVersionSql(); !versionSql.isEmpty()) {
        QString version;
        executeRows(versionSql, {}, [&](const QSqlQuery& r) { version = r.value(0).toString(); });
        execute(QStringLiteral("INSERT INTO ") + dialect().quoteIdentifier(kCatalogStamps) +
                    QStringLiteral(" VALUES (?, ?)"),
                {kSchemaMark, version});
    }
    tx.commit();
}

bool Store::schemaAsStamped() const
{
    const Dialect& d = dialect();
    const QString versionSql = d.schemaVersionSql();
    if (versionSql.isEmpty())
        return false;
    QString stamped;
    executeRows(QStringLiteral("SELECT ") + d.quoteIdentifier(QStringLiteral("VALUE")) + QStringLiteral(" FROM ") +
                    d.quoteIdentifier(kCatalogStamps) + QStringLiteral(" WHERE ") +
                    d.quoteIdentifier(QStringLiteral("NAME")) + QStringLiteral(" = ?"),
                {kSchemaMark}, [&](const QSqlQuery& r) { stamped = r.value(0).toString(); });
    QString now;
    executeRows(versionSql, {}, [&](const QSqlQuery& r) { now = r.value(0).toString(); });
    return !stamped.isEmpty() && stamped == now;
}

void Store::clearDictionaryStamp()
{
    execute(QStringLiteral("DELETE FROM ") + dialect().quoteIdentifier(kCatalogStamps));
}

// ---------------------------------------------------------------------------
// Catalog

bool Store::hasTable(const QString& tableName) const
{
    return findSchema(tableName) != nullptr;
}

QStringList Store::tableNames() const
{
    const Dialect& d = dialect();
    QSqlQuery q = execute(QStringLiteral("SELECT ") + d.quoteIdentifier(QStringLiteral("SPELLING")) +
                          QStringLiteral(" FROM ") + d.quoteIdentifier(kCatalogTables) + QStringLiteral(" ORDER BY ") +
                          d.quoteIdentifier(QStringLiteral("SEQ")));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::shared_ptr<const TableSchema> Store::schema(const QString& tableName) const
{
    auto s = findSchema(tableName);
    if (!s)
        throw DataError(QStringLiteral("La tabla %1 no existe en %2").arg(storedName(tableName), m_folder));
    return s;
}

std::shared_ptr<const TableSchema> Store::findSchema(const QString& tableName) const
{
    const QString name = storedName(tableName).toUpper();
    if (name.isEmpty())
        return nullptr;
    auto it = m_schemas.constFind(name);
    if (it != m_schemas.constEnd())
        return *it;
    auto loaded = loadSchema(name);
    if (loaded)
        m_schemas.insert(name, loaded);
    return loaded;
}

std::optional<FieldDef> Store::findField(const QString& fieldName) const
{
    const QString name = fieldName.trimmed().toUpper();
    auto it = m_fieldTypes.constFind(name);
    if (it != m_fieldTypes.constEnd())
        return *it;
    const Dialect& d = dialect();
    QSqlQuery q =
        execute(QStringLiteral("SELECT ") + d.quoteIdentifier(QStringLiteral("FIELD_TYPE")) + QStringLiteral(", ") +
                    d.quoteIdentifier(QStringLiteral("FIELD_LEN")) + QStringLiteral(", ") +
                    d.quoteIdentifier(QStringLiteral("FIELD_DEC")) + QStringLiteral(" FROM ") +
                    d.quoteIdentifier(kCatalogFields) + QStringLiteral(" WHERE ") +
                    d.quoteIdentifier(QStringLiteral("FIELD_NAME")) + QStringLiteral(" = ?") + d.limitOffset(1),
                {name});
    std::optional<FieldDef> result;
    if (q.next()) {
        if (auto type = fieldTypeFromCode(q.value(0).toString())) {
            FieldDef f;
            f.name = name;
            f.type = *type;
            f.length = q.value(1).toInt();
            f.decimals = q.value(2).toInt();
            result = f;
        }
    }
    m_fieldTypes.insert(name, result);
    return result;
}

void Store::reloadCatalog()
{
    m_schemas.clear();
    m_fieldTypes.clear();
    forgetPreparedStatements();
}

QList<TableDef> Store::storedLayouts() const
{
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    QList<TableDef> tables;
    QHash<QString, qsizetype> at; // catalog name -> position in tables
    executeRows(QStringLiteral("SELECT ") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(", ") +
                    q(QStringLiteral("SPELLING")) + QStringLiteral(" FROM ") + q(kCatalogTables) +
                    QStringLiteral(" ORDER BY ") + q(QStringLiteral("SEQ")),
                {}, [&](const QSqlQuery& r) {
                    at.insert(r.value(0).toString(), tables.size());
                    TableDef table;
                    table.name = r.value(1).toString();
                    tables.append(table);
                });
    // Each field and tag row, with its table's name first, in table and
    // slot order.
    const QString byTable = QStringLiteral(" ORDER BY ") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(", ") +
                            q(QStringLiteral("SEQ"));
    const auto eachRow = [&](const QStringList& columns, const QString& catalog,
                             const std::function<void(TableDef&, const QSqlQuery&)>& take) {
        executeRows(catalogSelect(d, QStringList{QStringLiteral("TABLE_NAME")} + columns, catalog, byTable), {},
                    [&](const QSqlQuery& r) {
                        const auto table = at.constFind(r.value(0).toString());
                        if (table != at.constEnd())
                            take(tables[*table], r);
                    });
    };
    eachRow(kFieldColumns, kCatalogFields,
            [](TableDef& t, const QSqlQuery& r) { t.fields.append(catalogField(r, 1, r.value(0).toString())); });
    eachRow(kIndexColumns, kCatalogIndexes,
            [](TableDef& t, const QSqlQuery& r) { t.indexes.append(catalogIndex(r, 1)); });
    return tables;
}

std::shared_ptr<const TableSchema> Store::loadSchema(const QString& name) const
{
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    const QString whereTable = QStringLiteral(" WHERE ") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" = ?");

    QSqlQuery t = execute(QStringLiteral("SELECT ") + q(QStringLiteral("SPELLING")) + QStringLiteral(" FROM ") +
                              q(kCatalogTables) + whereTable,
                          {name});
    if (!t.next())
        return nullptr;
    auto schema = std::make_shared<TableSchema>();
    schema->name = name;
    schema->def.name = t.value(0).toString();
    schema->physicalName = kPhysicalPrefix + name;
    schema->physical = q(schema->physicalName);
    schema->view = q(name);

    const QString inSlotOrder = whereTable + QStringLiteral(" ORDER BY ") + q(QStringLiteral("SEQ"));
    QSqlQuery f = execute(catalogSelect(d, kFieldColumns, kCatalogFields, inSlotOrder), {name});
    while (f.next()) {
        const FieldDef field = catalogField(f, 0, name);
        schema->def.fields << field;
        schema->columns << q(field.name);
    }

    QHash<QString, QString> keyColumns; // expression -> column
    QSqlQuery k = execute(QStringLiteral("SELECT ") + q(QStringLiteral("COLUMN_NAME")) + QStringLiteral(", ") +
                              q(QStringLiteral("EXPR")) + QStringLiteral(" FROM ") + q(kCatalogKeys) + whereTable,
                          {name});
    while (k.next())
        keyColumns.insert(k.value(1).toString(), k.value(0).toString());

    QSqlQuery i = execute(catalogSelect(d, kIndexColumns, kCatalogIndexes, inSlotOrder), {name});
    const FieldLookup lookup = schema->fieldLookup();
    while (i.next()) {
        IndexSchema idx;
        idx.def = catalogIndex(i, 0);
        const IndexKey key = parseIndexKey(idx.def.expression, idx.def.condition, lookup, d);
        for (const KeyPart& part : key.parts) {
            KeyTerm term;
            term.part = part;
            if (const auto expr = termExpression(part, d)) {
                const QString column = keyColumns.value(*expr);
                if (column.isEmpty())
                    throw DataError(QStringLiteral("Catálogo incompleto: falta la columna de clave del índice %1 de %2")
                                        .arg(idx.def.name, schema->def.name));
                term.sql = q(column);
                term.nullSentinel = fieldTypeNullable(part.valueType);
            } else {
                term.sql = part.sql;
            }
            idx.terms << term;
        }
        idx.forSql = key.forCondition.sql;
        schema->def.indexes << idx.def;
        schema->indexes << idx;
    }
    return schema;
}

void Store::createTable(const TableDef& def)
{
    def.validate();
    const QString name = storedName(def.name).toUpper();
    if (findSchema(name))
        throw DataError(QStringLiteral("La tabla %1 ya existe en %2").arg(def.name, m_folder));
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };

    // Parse every index first, so a bad key refuses the table before anything
    // is written.
    {
        TableSchema probe;
        probe.def = def;
        const FieldLookup lookup = probe.fieldLookup();
        for (const IndexDef& idx : def.indexes)
            parseIndexKey(idx.expression, idx.condition, lookup, d);
    }

    Transaction tx(*this);
    TableSchema schema;
    schema.name = name;
    schema.def.name = def.name;
    schema.def.fields = def.fields;
    schema.physicalName = kPhysicalPrefix + name;
    schema.physical = q(schema.physicalName);
    schema.view = q(name);
    QStringList columns{d.recnoColumnDefinition(), d.deletedColumnDefinition()};
    for (const FieldDef& f : def.fields) {
        columns << columnDefinition(d, f);
        schema.columns << q(f.name);
    }
    execute(QStringLiteral("CREATE TABLE ") + schema.physical + QStringLiteral(" (") +
                columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
            {}, def.name);

    QSqlQuery seq = execute(QStringLiteral("SELECT COALESCE(MAX(") + q(QStringLiteral("SEQ")) +
                            QStringLiteral("), 0) + 1 FROM ") + q(kCatalogTables));
    seq.next();
    const qint64 tableSeq = seq.value(0).toLongLong();
    seq.finish();
    execute(QStringLiteral("INSERT INTO ") + q(kCatalogTables) + QStringLiteral(" VALUES (?, ?, ?)"),
            {name, def.name, tableSeq});
    clearDictionaryStamp();
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        execute(QStringLiteral("INSERT INTO ") + q(kCatalogFields) + QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?)"),
                {name, i + 1, f.name.toUpper(), fieldTypeCode(f.type), f.length, f.decimals});
    }
    for (const QString& sql : m_backend->liveViewSql(schema))
        execute(sql, {}, def.name);
    for (int i = 0; i < def.indexes.size(); ++i)
        addIndex(schema, def.indexes[i], i + 1);
    tx.commit();
    m_schemas.remove(name);
    m_fieldTypes.clear();
}

void Store::createIndex(const QString& tableName, const IndexDef& index)
{
    auto schema = this->schema(tableName);
    if (schema->index(index.name))
        throw DataError(QStringLiteral("El índice %1 ya existe en %2").arg(index.name, schema->def.name));
    if (schema->indexes.size() >= kMaxIndexTags)
        throw DataError(QStringLiteral("La tabla %1 ya tiene %2 índices").arg(schema->def.name).arg(kMaxIndexTags));
    const Dialect& d = dialect();
    QSqlQuery seq =
        execute(QStringLiteral("SELECT COALESCE(MAX(") + d.quoteIdentifier(QStringLiteral("SEQ")) +
                    QStringLiteral("), 0) + 1 FROM ") + d.quoteIdentifier(kCatalogIndexes) + QStringLiteral(" WHERE ") +
                    d.quoteIdentifier(QStringLiteral("TABLE_NAME")) + QStringLiteral(" = ?"),
                {schema->name});
    seq.next();
    const int next = seq.value(0).toInt();
    seq.finish();
    Transaction tx(*this);
    addIndex(*schema, index, next);
    tx.commit();
    m_schemas.remove(schema->name);
}

void Store::addField(const QString& tableName, const FieldDef& field, int position)
{
    auto schema = this->schema(tableName);
    FieldDef added = field;
    added.name = field.name.trimmed().toUpper();
    if (!fieldTypeTakesLength(added.type))
        added.length = 0;
    if (!fieldTypeTakesDecimals(added.type))
        added.decimals = 0;
    if (schema->def.fieldIndex(added.name) >= 0)
        throw DataError(QStringLiteral("La tabla %1 ya tiene el campo %2").arg(schema->def.name, added.name));
    TableSchema rebuilt = *schema;
    position = std::clamp(position, 0, int(rebuilt.def.fields.size()));
    rebuilt.def.fields.insert(position, added);
    rebuilt.def.validate();
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    rebuilt.columns.insert(position, q(added.name));

    Transaction tx(*this);
    // The live-row view and its triggers list every column: they are made
    // again over the new list.
    for (const QString& sql : m_backend->dropLiveViewSql(*schema))
        execute(sql, {}, schema->def.name);
    execute(QStringLiteral("ALTER TABLE ") + schema->physical + QStringLiteral(" ADD COLUMN ") +
                columnDefinition(d, added),
            {}, schema->def.name);
    // Text and numbers take their empty value from the column's default; a
    // logical would stay NULL, where the rows already there read false.
    if (added.type == FieldType::Logical)
        execute(QStringLiteral("UPDATE ") + schema->physical + QStringLiteral(" SET ") + q(added.name) +
                    QStringLiteral(" = ") + d.booleanLiteral(false),
                {}, schema->def.name);
    // The fields from the position on move one place down, through negative
    // numbers so that no two rows ever share a number on the way.
    const QString fields = q(kCatalogFields);
    const QString seq = q(QStringLiteral("SEQ"));
    const QString whereTable = QStringLiteral(" WHERE ") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" = ?");
    execute(QStringLiteral("UPDATE ") + fields + QStringLiteral(" SET ") + seq + QStringLiteral(" = -") + seq +
                whereTable + QStringLiteral(" AND ") + seq + QStringLiteral(" > ?"),
            {schema->name, position});
    execute(QStringLiteral("UPDATE ") + fields + QStringLiteral(" SET ") + seq + QStringLiteral(" = 1 - ") + seq +
                whereTable + QStringLiteral(" AND ") + seq + QStringLiteral(" < 0"),
            {schema->name});
    execute(QStringLiteral("INSERT INTO ") + fields + QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?)"),
            {schema->name, position + 1, added.name, fieldTypeCode(added.type), added.length, added.decimals});
    clearDictionaryStamp();
    for (const QString& sql : m_backend->liveViewSql(rebuilt))
        execute(sql, {}, schema->def.name);
    tx.commit();
    m_schemas.remove(schema->name);
    m_fieldTypes.clear();
}

void Store::widenField(const QString& tableName, const QString& fieldName, int length)
{
    auto schema = this->schema(tableName);
    const QString name = fieldName.trimmed().toUpper();
    const int index = schema->def.fieldIndex(name);
    if (index < 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene el campo %2").arg(schema->def.name, name));
    const FieldDef& stored = schema->def.fields.at(index);
    if (stored.type != FieldType::Character || length <= stored.length)
        throw DataError(QStringLiteral("El campo %1.%2 no se puede ensanchar a %3")
                            .arg(schema->def.name, name, QString::number(length)));
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    Transaction tx(*this);
    execute(QStringLiteral("UPDATE ") + q(kCatalogFields) + QStringLiteral(" SET ") + q(QStringLiteral("FIELD_LEN")) +
                QStringLiteral(" = ? WHERE ") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" = ? AND ") +
                q(QStringLiteral("FIELD_NAME")) + QStringLiteral(" = ?"),
            {length, schema->name, name});
    clearDictionaryStamp();
    tx.commit();
    m_schemas.remove(schema->name);
    m_fieldTypes.clear();
}

void Store::addIndex(const TableSchema& schema, const IndexDef& index, int seq)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(index.name).hasMatch())
        throw DataError(QStringLiteral("Nombre de índice no válido en %1: \"%2\"").arg(schema.def.name, index.name));
    buildIndex(schema, index);
    const Dialect& d = dialect();
    execute(QStringLiteral("INSERT INTO ") + d.quoteIdentifier(kCatalogIndexes) +
                QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?)"),
            {schema.name, seq, index.name, index.expression, index.condition, index.unique ? 1 : 0});
    clearDictionaryStamp();
}

void Store::buildIndex(const TableSchema& schema, const IndexDef& index)
{
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    const IndexKey key = parseIndexKey(index.expression, index.condition, schema.fieldLookup(), d);

    // Key columns already made for this table, by expression.
    QHash<QString, QString> keyColumns;
    QSqlQuery k = execute(QStringLiteral("SELECT ") + q(QStringLiteral("COLUMN_NAME")) + QStringLiteral(", ") +
                              q(QStringLiteral("EXPR")) + QStringLiteral(" FROM ") + q(kCatalogKeys) +
                              QStringLiteral(" WHERE ") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(" = ?"),
                          {schema.name});
    while (k.next())
        keyColumns.insert(k.value(1).toString(), k.value(0).toString());
    k.finish();

    QStringList terms;
    for (const KeyPart& part : key.parts) {
        const auto expr = termExpression(part, d);
        if (!expr) {
            terms << part.sql;
            continue;
        }
        QString column = keyColumns.value(*expr);
        if (column.isEmpty()) {
            column = kKeyColumnPrefix + QString::number(keyColumns.size() + 1);
            FieldDef type;
            type.type = part.valueType;
            execute(m_backend->addGeneratedColumnSql(schema.physical, column, d.sqlType(type), *expr), {},
                    schema.def.name);
            execute(QStringLiteral("INSERT INTO ") + q(kCatalogKeys) + QStringLiteral(" VALUES (?, ?, ?)"),
                    {schema.name, column, *expr});
            keyColumns.insert(*expr, column);
        }
        terms << q(column);
    }
    // Equal keys keep the natural order: the record number ends every
    // non-unique key (a unique key has no ties among live rows).
    if (!index.unique)
        terms << q(Dialect::recnoColumn());
    execute(d.createIndexSql(schema.physicalName, index.name.toUpper(), terms, index.unique, key.forCondition.sql), {},
            schema.def.name);
}

QSet<QString> Store::engineIndexNames() const
{
    QSet<QString> names;
    executeRows(dialect().indexNamesSql(), {},
                [&names](const QSqlQuery& r) { names.insert(r.value(0).toString().toUpper()); });
    return names;
}

QList<std::pair<QString, QString>> Store::tagsWithoutIndex() const
{
    const Dialect& d = dialect();
    const auto q = [&](const QString& n) { return d.quoteIdentifier(n); };
    // Each tag's index is named as Dialect::indexName() names it: the
    // physical table, "_", the tag in capitals. One read, the engine's list
    // matched against the catalog by the engine itself.
    const QString expected = d.concat(
        d.concat(QLatin1Char('\'') + kPhysicalPrefix + QLatin1Char('\''),
                 QStringLiteral("UPPER(c.") + q(QStringLiteral("TABLE_NAME")) + QLatin1Char(')')),
        d.concat(QStringLiteral("'_'"), QStringLiteral("UPPER(c.") + q(QStringLiteral("TAG")) + QLatin1Char(')')));
    QList<std::pair<QString, QString>> missing;
    executeRows(QStringLiteral("SELECT c.") + q(QStringLiteral("TABLE_NAME")) + QStringLiteral(", c.") +
                    q(QStringLiteral("TAG")) + QStringLiteral(" FROM ") + q(kCatalogIndexes) +
                    QStringLiteral(" c WHERE NOT EXISTS (SELECT 1 FROM (") + d.indexNamesSql() +
                    QStringLiteral(") i WHERE UPPER(i.INDEX_NAME) = ") + expected + QStringLiteral(") ORDER BY c.") +
                    q(QStringLiteral("TABLE_NAME")) + QStringLiteral(", c.") + q(QStringLiteral("SEQ")),
                {}, [&](const QSqlQuery& r) {
                    missing.append({r.value(0).toString(), r.value(1).toString()});
                });
    return missing;
}

void Store::rebuildIndex(const QString& tableName, const QString& tag)
{
    auto schema = this->schema(tableName);
    const IndexSchema* idx = schema->index(tag);
    if (!idx)
        throw DataError(QStringLiteral("La tabla %1 no tiene el índice %2").arg(schema->def.name, tag));
    Transaction tx(*this);
    buildIndex(*schema, idx->def);
    tx.commit();
    m_schemas.remove(schema->name);
}

void Store::dropIndex(const QString& tableName, const QString& tag)
{
    auto schema = this->schema(tableName);
    const IndexSchema* idx = schema->index(tag);
    if (!idx)
        throw DataError(QStringLiteral("La tabla %1 no tiene el índice %2").arg(schema->def.name, tag));
    const Dialect& d = dialect();
    Transaction tx(*this);
    // An index dropped by hand leaves its tag in the catalog: the tag still
    // goes.
    execute(QStringLiteral("DROP INDEX IF EXISTS ") +
                d.quoteIdentifier(d.indexName(schema->physicalName, idx->def.name.toUpper())),
            {}, schema->def.name);
    execute(QStringLiteral("DELETE FROM ") + d.quoteIdentifier(kCatalogIndexes) + QStringLiteral(" WHERE ") +
                d.quoteIdentifier(QStringLiteral("TABLE_NAME")) + QStringLiteral(" = ? AND ") +
                d.quoteIdentifier(QStringLiteral("TAG")) + QStringLiteral(" = ?"),
            {schema->name, idx->def.name});
    clearDictionaryStamp();
    tx.commit();
    m_schemas.remove(schema->name);
}

void Store::pack(const QString& tableName)
{
    auto schema = this->schema(tableName);
    execute(QStringLiteral("DELETE FROM ") + schema->physical + QStringLiteral(" WHERE NOT (") +
                dialect().liveRowCondition() + QLatin1Char(')'),
            {}, schema->def.name);
}

// ---------------------------------------------------------------------------
// Units of work

void Store::beginTransaction()
{
    if (m_depth == 0) {
        // Where statements go several to a round trip, the BEGIN waits for
        // the unit's first statement and goes with it; a unit that sends
        // nothing sends neither BEGIN nor COMMIT.
        if (m_backend->batchesStatements())
            m_beginHeld = true;
        else
            executeRows(m_backend->beginTransactionSql(), {}, {});
        m_doomed = false;
        m_savepoint = m_backend->failedStatementAbortsTransaction() ? Savepoint::Clean : Savepoint::None;
    }
    ++m_depth;
}

void Store::commit()
{
    if (m_depth == 0)
        throw DataError(QStringLiteral("No hay una unidad de trabajo abierta"));
    if (--m_depth > 0)
        return;
    m_savepoint = Savepoint::None;
    if (m_lost) {
        // The server ended the transaction with the session: nothing of the
        // unit was written, and its row locks went with it.
        m_beginHeld = false;
        m_doomed = false;
        m_deferredUnlocks.clear();
        throwConnectionLost();
    }
    if (m_doomed) {
        m_doomed = false;
        // As in rollback(): the rows go back to their stored values before
        // anyone may edit them, and the locks are let go on a connection no
        // longer inside a failed transaction (which would refuse the unlock
        // and keep the rows locked for the rest of the session).
        try {
            endUnit(QStringLiteral("ROLLBACK"));
        } catch (...) {
            releaseDeferredUnlocks();
            throw;
        }
        throw DataError(QStringLiteral("La unidad de trabajo fue anulada y no se grabó"));
    }
    try {
        endUnit(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
        releaseDeferredUnlocks();
        throw;
    }
}

void Store::rollback()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_doomed = true;
        return;
    }
    m_doomed = false;
    m_savepoint = Savepoint::None;
    if (m_lost) {
        // The server rolled the unit back when the session ended.
        m_beginHeld = false;
        m_deferredUnlocks.clear();
        return;
    }
    // The rows go back to their stored values before anyone may edit them.
    try {
        endUnit(QStringLiteral("ROLLBACK"));
    } catch (...) {
        releaseDeferredUnlocks();
        throw;
    }
}

void Store::endUnit(const QString& statement)
{
    if (m_beginHeld) {
        // Nothing of the unit reached the server: there is nothing to end.
        m_beginHeld = false;
        releaseDeferredUnlocks();
        return;
    }
    // The unit's rows are let go right after its end, in the same round trip
    // when the locker can say how; otherwise one by one once it has ended.
    const QString release =
        m_locker && !m_deferredUnlocks.isEmpty() ? m_locker->releaseAllSql(m_deferredUnlocks) : QString();
    if (release.isEmpty()) {
        executeRows(statement, {}, {});
        releaseDeferredUnlocks();
        return;
    }
    executeRows(statement + QStringLiteral("; ") + release, {}, {});
    m_deferredUnlocks.clear();
    m_locker->releasedAll();
}

// ---------------------------------------------------------------------------
// Record locks

void Store::setRecordLocker(std::shared_ptr<RecordLocker> locker)
{
    m_locker = std::move(locker);
}

void Store::lockRecord(const QString& tableName, qint64 recNo)
{
    ensureConnected();
    if (!m_locker)
        return;
    sendHeldBegin();
    for (bool again = false;; again = true) {
        try {
            m_locker->lockRecord(storedName(tableName).toUpper(), recNo);
            return;
        } catch (const LockError&) {
            throw;
        } catch (const DataError&) {
            if (!noteConnectionLoss(nullptr))
                throw;
            // Outside a unit of work the lock is taken on a new connection.
            if (again || m_depth > 0)
                throwConnectionLost();
            ensureConnected();
        }
    }
}

void Store::unlockRecord(const QString& tableName, qint64 recNo)
{
    // A connection gone took its locks with it.
    if (!m_locker || m_lost)
        return;
    if (m_depth > 0) {
        m_deferredUnlocks.append({storedName(tableName).toUpper(), recNo});
        return;
    }
    m_locker->unlockRecord(storedName(tableName).toUpper(), recNo);
}

void Store::lockAndRead(const QString& tableName, qint64 recNo, const QString& readSql, const QVariantList& values,
                        const std::function<void(const RowView&)>& eachRow, const QString& context)
{
    ensureConnected();
    if (lockAndReadAtOnce(tableName, recNo, readSql, values, eachRow, context, false))
        return;
    LockThenRead(*this, tableName, recNo, readSql, values, eachRow, context);
}

namespace {

// A statement's "?" marks as the server's numbered parameters ($1, $2 ...),
// as the driver numbers them when it prepares a statement: marks inside
// quoted text are left alone.
QString numberedMarks(const QString& sql)
{
    QString result;
    result.reserve(sql.size() + 8);
    bool quoted = false;
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?') && !quoted) {
            result += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        result += c;
    }
    return result;
}

// Whether the driver sends a bound value as NULL.
bool boundNull(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

// Statements prepared under the store's own names; beyond them a statement
// goes its usual way.
constexpr int kMaxServerStatements = 256;

} // namespace

Store::BatchResult Store::runBatch(QSqlQuery& query, const QStringList& lead, const QString& sql,
                                   const QVariantList& values, QVariantList* answers, QSqlError* error) const
{
    auto kept = m_serverStatements.constFind(sql);
    if (kept == m_serverStatements.constEnd() && m_serverStatements.size() >= kMaxServerStatements)
        return BatchResult::NotSent;
    const bool prepare = kept == m_serverStatements.constEnd();
    const QString name = prepare ? QStringLiteral("zav_stmt_%1").arg(m_serverStatementCount + 1) : *kept;
    // The values go as the driver sends those of a statement it prepared:
    // each written out by the driver itself.
    QStringList written;
    for (const QVariant& value : values) {
        const QVariant bound = dialect().toBindValue(notNullText(value));
        QSqlField field(QString(), bound.metaType());
        if (!boundNull(bound))
            field.setValue(bound);
        written << m_db.driver()->formatValue(field);
    }
    QStringList statements = lead;
    if (prepare)
        statements << QStringLiteral("PREPARE ") + name + QStringLiteral(" AS ") + numberedMarks(sql);
    QString call = QStringLiteral("EXECUTE ") + name;
    if (!written.isEmpty())
        call += QStringLiteral(" (") + written.join(QStringLiteral(", ")) + QLatin1Char(')');
    statements << call;
    // Taken whole, each statement's result after the one before.
    query = QSqlQuery(m_db);
    query.setForwardOnly(false);
    bool ok = query.exec(statements.join(QStringLiteral("; ")));
    qsizetype at = 0;
    for (; ok && at + 1 < statements.size(); ++at) {
        if (answers && at < lead.size() && query.isSelect() && query.next())
            answers->append(query.value(0));
        ok = query.nextResult();
    }
    if (!ok) {
        *error = query.lastError();
        // The statement's own text refused: said as the driver says it when
        // it prepares a statement.
        if (prepare && at == lead.size())
            *error = QSqlError(QStringLiteral("QPSQL: ") +
                                   QCoreApplication::translate("QPSQLResult", "Unable to prepare statement"),
                               error->databaseText(), error->type(), error->nativeErrorCode());
        return BatchResult::Failed;
    }
    if (prepare) {
        ++m_serverStatementCount;
        m_serverStatements.insert(sql, name);
    }
    return BatchResult::Ran;
}

QStringList Store::heldBeginStatements() const
{
    QStringList statements;
    if (!m_beginHeld)
        return statements;
    const QString begin = m_backend->beginTransactionSql();
    for (const QString& part : begin.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        statements << part.trimmed();
    return statements;
}

bool Store::lockAndReadAtOnce(const QString& tableName, qint64 recNo, const QString& readSql,
                              const QVariantList& values, const std::function<void(const RowView&)>& eachRow,
                              const QString& context, bool again)
{
    if (!m_locker || m_lost || !m_backend->batchesStatements() || statementKind(readSql) != StatementKind::Read)
        return false;
    // A transaction a failed statement ended takes no more statements: the
    // two steps report it as they always have.
    if (m_savepoint == Savepoint::Lost)
        return false;
    const QString table = storedName(tableName).toUpper();
    const QString lock = m_locker->tryLockSql(table, recNo);
    if (lock.isEmpty() || !batchable(readSql))
        return false;
    // A unit's first statement carries the unit's BEGIN, ahead of the lock.
    QStringList lead = heldBeginStatements();
    const bool carriesBegin = !lead.isEmpty();
    lead << lock;
    QSqlQuery query;
    QVariantList answers;
    QSqlError error;
    const BatchResult result = runBatch(query, lead, readSql, values, &answers, &error);
    if (result == BatchResult::NotSent)
        return false;
    if (carriesBegin) {
        m_beginHeld = false;
        if (m_observer)
            m_observer(m_backend->beginTransactionSql(), {});
    }
    if (!again && m_observer)
        m_observer(readSql, values);
    if (result == BatchResult::Failed) {
        // A lock granted before the read failed is let go as the two steps
        // let it go.
        if (!answers.isEmpty() && answers.constLast().toBool()) {
            m_locker->lockAnswered(table, recNo, true);
            unlockRecord(tableName, recNo);
        }
        // The failed read ended the unit's transaction, as any failed read
        // does.
        if (m_savepoint != Savepoint::None)
            m_savepoint = Savepoint::Lost;
        // With nothing of a unit on the server (outside one, or the unit's
        // BEGIN went with this batch) the lock is taken on a new connection,
        // once.
        if (!again && (m_depth == 0 || carriesBegin) && noteConnectionLoss(&error)) {
            if (carriesBegin) {
                m_beginHeld = true;
                m_savepoint = Savepoint::Clean;
            }
            ensureConnected();
            if (lockAndReadAtOnce(tableName, recNo, readSql, values, eachRow, context, true))
                return true;
            LockThenRead(*this, tableName, recNo, readSql, values, eachRow, context);
            return true;
        }
        // A refused lock is what the edit is told, whatever became of the
        // read that came with it; a lock that could not be asked for is
        // told as the locker tells it.
        if (answers.isEmpty())
            m_locker->lockFailed(table, recNo, error.text());
        if (!answers.constLast().toBool())
            m_locker->lockAnswered(table, recNo, false);
        throwStatementError(error, context);
    }
    m_locker->lockAnswered(table, recNo, !answers.isEmpty() && answers.constLast().toBool());
    if (eachRow) {
        try {
            while (query.next()) {
                QueryRow row(query);
                eachRow(row);
            }
        } catch (...) {
            unlockRecord(tableName, recNo);
            throw;
        }
    }
    return true;
}

void Store::releaseDeferredUnlocks()
{
    const auto pending = std::exchange(m_deferredUnlocks, {});
    if (!m_locker || pending.isEmpty())
        return;
    m_locker->unlockRecords(pending);
}

std::unique_ptr<UseLock> Store::createUseLock() const
{
    std::unique_ptr<UseLock> lock = m_backend->createUseLock();
    if (!lock)
        throw DataError(QStringLiteral("El motor de base de datos no ofrece uso exclusivo"));
    return lock;
}

// ---------------------------------------------------------------------------
// Statements

// A statement kept prepared on the store's connection for the next run of the
// same text.
struct Store::PreparedStatement
{
    QSqlQuery query;
    // The same text kept on the engine's own handle (executeRowsInPlace).
    std::unique_ptr<StoreBackend::InPlaceStatement> inPlace;
    bool prepared = false;
    bool busy = false;
    quint64 lastUse = 0;
};

namespace {

// Statements kept per store; the least recently used goes when one more is
// needed. Datasets run a few dozen distinct texts; the bound only matters for
// a program that builds statements from ever-changing text.
constexpr int kMaxPreparedStatements = 256;

} // namespace

Store::StatementKind Store::statementKind(const QString& sql)
{
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    qsizetype end = start;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    const QStringView word = QStringView(sql).mid(start, end - start);
    const auto is = [&](const char* keyword) { return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0; };
    if (is("SELECT"))
        return StatementKind::Read;
    if (is("INSERT") || is("UPDATE") || is("DELETE") || is("WITH") || is("REPLACE"))
        return StatementKind::Write;
    if (is("BEGIN") || is("COMMIT") || is("ROLLBACK") || is("SAVEPOINT") || is("RELEASE") || is("END") ||
        is("PRAGMA") || is("SET"))
        return StatementKind::Control;
    return StatementKind::Schema;
}

std::shared_ptr<Store::PreparedStatement> Store::preparedStatement(const QString& sql) const
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        if ((*it)->busy)
            return nullptr;
        (*it)->lastUse = ++m_preparedClock;
        return *it;
    }
    if (m_prepared.size() >= kMaxPreparedStatements) {
        auto oldest = m_prepared.end();
        for (auto i = m_prepared.begin(); i != m_prepared.end(); ++i) {
            if (!(*i)->busy && (oldest == m_prepared.end() || (*i)->lastUse < (*oldest)->lastUse))
                oldest = i;
        }
        if (oldest != m_prepared.end())
            m_prepared.erase(oldest);
    }
    auto statement = std::make_shared<PreparedStatement>();
    statement->query = QSqlQuery(m_db);
    statement->query.setForwardOnly(m_backend->resultsStayReadableAcrossStatements());
    statement->lastUse = ++m_preparedClock;
    m_prepared.insert(sql, statement);
    return statement;
}

void Store::forgetPreparedStatements() const
{
    // A statement being read stays alive with its reader (it holds its own
    // reference) and is dropped when the reader lets it go.
    m_prepared.clear();
    // Those under the store's own names stay on the server until its session
    // ends (a name is never given twice); they are only ever forgotten after
    // a change of structure or with the connection, so they cannot pile up.
    m_serverStatements.clear();
}

void Store::noteDirectWrite()
{
    ++m_readMark;
    if (m_savepoint == Savepoint::Clean)
        m_savepoint = Savepoint::Dirty;
}

bool Store::rowsUnchangedSince(quint64 mark) const
{
    return mark == m_readMark && m_depth > 0 && m_backend->writeTransactionExcludesOtherWriters();
}

bool Store::guardStatement(StatementKind kind) const
{
    // Where a failed statement ends the whole transaction (PostgreSQL), the
    // unit's savepoint keeps it alive after a refused write, as on SQLite: the
    // caller decides whether the unit goes on or rolls back. The savepoint is
    // moved past the unit's writes only when the next write comes, so a unit
    // that writes once pays no round trip for it.
    bool guarded = kind != StatementKind::Read && (m_savepoint == Savepoint::Clean || m_savepoint == Savepoint::Dirty);
    if (guarded && m_savepoint == Savepoint::Dirty) {
        QSqlQuery renew(m_db);
        m_savepoint = renew.exec(m_backend->renewSavepointSql()) ? Savepoint::Clean : Savepoint::Lost;
        guarded = m_savepoint == Savepoint::Clean;
    }
    if (kind != StatementKind::Read)
        ++m_readMark;
    return guarded;
}

void Store::statementEnded(bool guarded, bool ok) const
{
    if (guarded) {
        if (ok) {
            m_savepoint = Savepoint::Dirty;
        } else {
            QSqlQuery back(m_db);
            m_savepoint = back.exec(m_backend->rollbackToSavepointSql()) ? Savepoint::Clean : Savepoint::Lost;
        }
    } else if (!ok && m_savepoint != Savepoint::None) {
        // A read that failed inside the unit ended its transaction; no
        // savepoint brings it back.
        m_savepoint = Savepoint::Lost;
    }
}

bool Store::runStatement(QSqlQuery& query, RunMode mode, const QString& sql, const QVariantList& values,
                         StatementKind kind) const
{
    const bool guarded = guardStatement(kind);
    bool ok = true;
    if (mode == RunMode::Direct) {
        ok = query.exec(sql);
    } else {
        if (mode == RunMode::Prepare)
            ok = query.prepare(sql);
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, dialect().toBindValue(notNullText(values[i])));
            ok = query.exec();
        }
    }
    statementEnded(guarded, ok);
    return ok;
}

void Store::throwStatementError(const QSqlError& error, const QString& context) const
{
    if (noteConnectionLoss(&error))
        throwConnectionLost();
    const QString where = context.isEmpty() ? QString() : QStringLiteral(" en ") + storedName(context);
    if (m_backend->isUniqueViolation(error))
        throw DuplicateKeyError(QStringLiteral("Registro duplicado%1: ya existe un registro con esa clave").arg(where));
    if (m_backend->isBusy(error))
        throw BusyError(
            QStringLiteral("La base de datos%1 está ocupada por otro usuario; intente de nuevo").arg(where));
    throw DataError(QStringLiteral("Error de base de datos%1: %2").arg(where, error.text()));
}

int Store::executeUpdate(const QString& sql, const QVariantList& values, const QString& context)
{
    const QString counter = m_backend->changeCounterSql();
    if (counter.isEmpty()) {
        int changed = 0;
        runRows(sql, values, {}, context, &changed, true);
        return changed;
    }
    // The counter is the store's own bookkeeping, not a statement of the
    // caller's: observers do not see it.
    const auto changes = [&]() {
        qint64 count = 0;
        runRows(
            counter, {}, [&](const QSqlQuery& q) { count = q.value(0).toLongLong(); }, {}, nullptr, false);
        return count;
    };
    const qint64 before = changes();
    runRows(sql, values, {}, context, nullptr, true);
    return int(changes() - before);
}

namespace {

// Each assignment of a set-based write as its stored column and its value
// normalised as a write through the table stores it; a field the table lacks
// is refused by the column look-up, a bound value with the given reason.
QList<std::pair<QString, QString>> storedAssignments(const StoreBackend& backend, const TableSchema& table,
                                                    const QList<Store::Assignment>& assignments,
                                                    const QString& whyNoValues)
{
    QList<std::pair<QString, QString>> stored;
    for (const Store::Assignment& a : assignments) {
        if (a.expression.contains(QLatin1Char('?')))
            throw DataError(QStringLiteral("La asignación de %1 en %2 no admite valores").arg(a.field, table.def.name) +
                            whyNoValues);
        const QString column = table.column(a.field);
        const FieldDef& field = table.def.fields[table.def.fieldIndex(a.field.trimmed())];
        stored.append({column, backend.normalised(field, QLatin1Char('(') + a.expression + QLatin1Char(')'))});
    }
    return stored;
}

} // namespace

int Store::updateLiveRows(const QString& tableName, const QString& alias, const QList<Assignment>& assignments,
                          const QString& from, const QString& condition, const QVariantList& values,
                          bool onlyChanged)
{
    const auto table = schema(tableName);
    const Dialect& d = dialect();
    QStringList set, changed;
    // A value bound in an assignment would be needed twice when only changed
    // rows are written; the values go to from and condition.
    for (const auto& [column, value] :
         storedAssignments(*m_backend, *table, assignments, QStringLiteral(": van en la condición"))) {
        set << column + QStringLiteral(" = ") + value;
        changed << d.differs(alias + QLatin1Char('.') + column, value);
    }
    if (set.isEmpty())
        return 0;
    QString sql = QStringLiteral("UPDATE ") + table->physical + QStringLiteral(" AS ") + alias + QStringLiteral(" SET ") +
                  set.join(QStringLiteral(", "));
    if (!from.isEmpty())
        sql += QStringLiteral(" FROM ") + from;
    sql += QStringLiteral(" WHERE ") + d.liveRowCondition(alias);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    if (onlyChanged)
        sql += QStringLiteral(" AND (") + changed.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return executeUpdate(sql, values, table->def.name);
}

int Store::updateLiveRowsByRecord(const QString& tableName, const QString& alias,
                                  const QList<Assignment>& assignments, const QString& source,
                                  const QString& sourceAlias)
{
    const auto table = schema(tableName);
    const Dialect& d = dialect();
    QStringList columns, values;
    for (const auto& [column, value] : storedAssignments(*m_backend, *table, assignments, {})) {
        columns << column;
        values << value;
    }
    if (columns.isEmpty())
        return 0;
    const QString recno = Dialect::recnoColumn();
    const QString sql = QStringLiteral("UPDATE ") + table->physical + QStringLiteral(" AS ") + alias + QStringLiteral(" SET (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") = (SELECT ") +
                        values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + source + u' ' + sourceAlias +
                        QStringLiteral(" WHERE ") + sourceAlias + u'.' + recno + QStringLiteral(" = ") + alias + u'.' +
                        recno + QStringLiteral(") WHERE ") + d.liveRowCondition(alias) + QStringLiteral(" AND ") + alias +
                        u'.' + recno + QStringLiteral(" IN (SELECT ") + recno + QStringLiteral(" FROM ") + source +
                        u')';
    return executeUpdate(sql, {}, table->def.name);
}

int Store::insertLiveRows(const QString& tableName, const QStringList& fields, const QString& select,
                          const QVariantList& values)
{
    const auto table = schema(tableName);
    QStringList given;
    for (const QString& f : fields) {
        table->column(f); // a name the table lacks stops here
        given << f.trimmed().toUpper();
    }
    QStringList stored;
    for (qsizetype i = 0; i < table->def.fields.size(); ++i) {
        const qsizetype at = given.indexOf(table->def.fields[i].name.toUpper());
        // A field the write does not name is NULL to the view's trigger.
        const QString value = at < 0 ? QStringLiteral("NULL") : QStringLiteral("x.C%1").arg(at + 1);
        stored << m_backend->normalised(table->def.fields[i], value);
    }
    return executeUpdate(QStringLiteral("INSERT INTO ") + table->physical + QStringLiteral(" (") +
                             table->columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                             stored.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + select +
                             QStringLiteral(") x"),
                         values, table->def.name);
}

void Store::executeRows(const QString& sql, const QVariantList& values,
                        const std::function<void(const QSqlQuery&)>& eachRow, const QString& context) const
{
    runRows(sql, values, eachRow, context, nullptr, true);
}

bool Store::batchable(const QString& sql) const
{
    return m_serverStatements.contains(sql) || m_serverStatements.size() < kMaxServerStatements;
}

void Store::sendHeldBegin() const
{
    if (!m_beginHeld)
        return;
    // Sent as beginTransaction() sends it where nothing is held: outside the
    // unit's savepoint, and once more on a new connection when the old one
    // is found gone (nothing of the unit is on the server yet).
    const Savepoint savepoint = std::exchange(m_savepoint, Savepoint::None);
    for (bool again = false;; again = true) {
        m_beginHeld = false;
        try {
            runRows(m_backend->beginTransactionSql(), {}, {}, {}, nullptr, !again);
            m_savepoint = savepoint;
            return;
        } catch (const ConnectionLostError&) {
            m_beginHeld = true;
            m_savepoint = savepoint;
            if (again)
                throw;
            ensureConnected();
            m_savepoint = Savepoint::None;
        } catch (...) {
            m_savepoint = savepoint;
            throw;
        }
    }
}

void Store::runWithHeldBegin(const QString& sql, const QVariantList& values,
                             const std::function<void(const QSqlQuery&)>& eachRow, const QString& context,
                             int* rowsAffected, StatementKind kind, bool again) const
{
    // The statement runs as under a BEGIN sent before it: a write under the
    // unit's savepoint, which the BEGIN sets.
    const bool guarded = guardStatement(kind);
    QSqlQuery query;
    QSqlError error;
    const BatchResult result = runBatch(query, heldBeginStatements(), sql, values, nullptr, &error);
    if (result == BatchResult::NotSent) {
        // (The savepoint is still as the BEGIN will set it: a guard of a
        // clean savepoint sends nothing.)
        sendHeldBegin();
        runRows(sql, values, eachRow, context, rowsAffected, false, again);
        return;
    }
    m_beginHeld = false;
    statementEnded(guarded, result == BatchResult::Ran);
    if (result != BatchResult::Ran) {
        // A server restarted while this process was idle: nothing of the
        // unit reached it, so the unit begins again on a new connection.
        if (!again && noteConnectionLoss(&error)) {
            m_beginHeld = true;
            m_savepoint = Savepoint::Clean;
            ensureConnected();
            runRows(sql, values, eachRow, context, rowsAffected, false, true);
            return;
        }
        throwStatementError(error, context);
    }
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    if (eachRow && query.isSelect()) {
        while (query.next())
            eachRow(query);
    }
}

void Store::openHeldTransaction()
{
    sendHeldBegin();
}

QSqlDatabase Store::database() const
{
    // Whoever runs statements on the connection itself finds the open
    // unit's transaction begun on it.
    sendHeldBegin();
    return m_db;
}

bool Store::runsAgainOnNewConnection(const QString& sql, StatementKind kind) const
{
    // Never a COMMIT or ROLLBACK: a new connection has no unit to end, and
    // would say it ended well.
    return m_depth == 0 && (kind == StatementKind::Read || sql == m_backend->beginTransactionSql());
}

void Store::runRows(const QString& sql, const QVariantList& values,
                    const std::function<void(const QSqlQuery&)>& eachRow, const QString& context, int* rowsAffected,
                    bool observed, bool again) const
{
    ensureConnected();
    const StatementKind kind = statementKind(sql);
    // A unit's held BEGIN goes with its first read or write, in one round
    // trip; before anything else, on its own.
    const bool carriesBegin =
        m_beginHeld && (kind == StatementKind::Read || kind == StatementKind::Write) && batchable(sql);
    if (!carriesBegin)
        sendHeldBegin();
    if (observed && m_observer) {
        if (carriesBegin)
            m_observer(m_backend->beginTransactionSql(), {});
        m_observer(sql, values);
    }
    if (carriesBegin) {
        runWithHeldBegin(sql, values, eachRow, context, rowsAffected, kind, again);
        return;
    }
    // Reads and writes are kept, and a unit's begin and end where the engine
    // prepares them; never DDL, which changes what kept statements mean.
    const bool keep = kind == StatementKind::Read || kind == StatementKind::Write ||
                      (kind == StatementKind::Control && m_backend->preparesTransactionStatements());
    std::shared_ptr<PreparedStatement> statement = keep ? preparedStatement(sql) : nullptr;
    QSqlQuery oneOff;
    QSqlQuery* query = nullptr;
    RunMode mode = RunMode::Direct;
    if (statement) {
        query = &statement->query;
        mode = statement->prepared ? RunMode::Run : RunMode::Prepare;
    } else {
        oneOff = QSqlQuery(m_db);
        oneOff.setForwardOnly(m_backend->resultsStayReadableAcrossStatements());
        query = &oneOff;
        mode = values.isEmpty() ? RunMode::Direct : RunMode::Prepare;
    }
    if (!runStatement(*query, mode, sql, values, kind)) {
        const QSqlError error = query->lastError();
        // A failed statement may have lost its prepared form (SQLite drops
        // it when a value cannot be bound): the next run prepares afresh.
        if (statement)
            m_prepared.remove(sql);
        // A server restarted while this process was idle: what changes
        // nothing runs again at once on a new connection.
        if (!again && runsAgainOnNewConnection(sql, kind) && noteConnectionLoss(&error)) {
            ensureConnected();
            runRows(sql, values, eachRow, context, rowsAffected, false, true);
            return;
        }
        throwStatementError(error, context);
    }
    if (statement)
        statement->prepared = true;
    if (kind == StatementKind::Schema)
        forgetPreparedStatements();
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    struct Release
    {
        QSqlQuery* query;
        PreparedStatement* statement;
        ~Release()
        {
            // SQLite keeps a read snapshot while a statement is not reset.
            query->finish();
            if (statement)
                statement->busy = false;
        }
    } release{query, statement.get()};
    if (statement)
        statement->busy = true;
    if (eachRow && query->isSelect()) {
        while (query->next())
            eachRow(*query);
    }
}


void Store::readRows(const QString& sql, const QVariantList& values, const std::function<void(const RowView&)>& eachRow,
                     const QString& context) const
{
    if (statementKind(sql) != StatementKind::Read)
        throw DataError(QStringLiteral("Solo una consulta lee filas: %1").arg(sql.left(60)));
    if (!m_backend->readsRowsInPlace()) {
        runRows(
            sql, values,
            [&](const QSqlQuery& q) {
                QueryRow row(q);
                if (eachRow)
                    eachRow(row);
            },
            context, nullptr, true);
        return;
    }
    ensureConnected();
    sendHeldBegin();
    if (m_observer)
        m_observer(sql, values);
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant& v : values)
        bound << dialect().toBindValue(notNullText(v));
    QSqlError error;
    if (!m_backend->readRowsInPlace(m_db, sql, bound, eachRow, &error))
        throwStatementError(error, context);
}

void Store::executeRowsInPlace(const QString& sql, const QVariantList& values,
                               const std::function<void(const RowView&)>& eachRow, const QString& context) const
{
    const StatementKind kind = statementKind(sql);
    if (!m_backend->readsRowsInPlace() || (kind != StatementKind::Read && kind != StatementKind::Write)) {
        runRows(
            sql, values,
            [&](const QSqlQuery& q) {
                QueryRow row(q);
                if (eachRow)
                    eachRow(row);
            },
            context, nullptr, true);
        return;
    }
    ensureConnected();
    sendHeldBegin();
    if (m_observer)
        m_observer(sql, values);
    // Kept as executeRows() keeps its statements; a nested run of the same
    // text (from inside eachRow) prepares its own.
    const std::shared_ptr<PreparedStatement> kept = preparedStatement(sql);
    std::unique_ptr<StoreBackend::InPlaceStatement> oneOff;
    StoreBackend::InPlaceStatement* statement = nullptr;
    QSqlError error;
    if (kept) {
        if (!kept->inPlace)
            kept->inPlace = m_backend->prepareInPlace(m_db, sql, &error);
        statement = kept->inPlace.get();
    } else {
        oneOff = m_backend->prepareInPlace(m_db, sql, &error);
        statement = oneOff.get();
    }
    if (!statement) {
        if (kept)
            m_prepared.remove(sql);
        throwStatementError(error, context);
    }
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant& v : values)
        bound << dialect().toBindValue(notNullText(v));
    // The statement has done its work once its rows are being handed out:
    // a caller's exception from eachRow is no failure of the statement.
    struct Run
    {
        const Store* store;
        PreparedStatement* kept;
        bool guarded;
        bool ok = true;
        ~Run()
        {
            if (kept)
                kept->busy = false;
            store->statementEnded(guarded, ok);
        }
    } run{this, kept.get(), guardStatement(kind)};
    if (kept)
        kept->busy = true;
    run.ok = statement->run(bound, eachRow, &error);
    if (!run.ok) {
        // Rows may have been handed out before the failure: the statement
        // is not run again here, even on a connection found gone.
        if (kept)
            m_prepared.remove(sql);
        throwStatementError(error, context);
    }
}

QSqlQuery Store::execute(const QString& sql, const QVariantList& values, const QString& context) const
{
    ensureConnected();
    sendHeldBegin();
    if (m_observer)
        m_observer(sql, values);
    const StatementKind kind = statementKind(sql);
    const auto run = [&](QSqlQuery& query) {
        query = QSqlQuery(m_db);
        query.setForwardOnly(m_backend->resultsStayReadableAcrossStatements());
        return runStatement(query, values.isEmpty() ? RunMode::Direct : RunMode::Prepare, sql, values, kind);
    };
    QSqlQuery query;
    if (!run(query)) {
        const QSqlError error = query.lastError();
        bool ranAgain = false;
        if (runsAgainOnNewConnection(sql, kind) && noteConnectionLoss(&error)) {
            ensureConnected();
            ranAgain = run(query);
        }
        if (!ranAgain)
            throwStatementError(query.lastError(), context);
    }
    if (kind == StatementKind::Schema)
        forgetPreparedStatements();
    return query;
}

} // namespace zav::data
