/*
 * Resolves which folder a group of datasets works on and opens one store there on demand, handed
 * out to callers as a shared pointer. The folder comes from a direct path or, failing that, from
 * an alias looked up through a single resolver function kept for the whole process. Open datasets
 * are held in a list, and that list drives the closing when the connection is cut or destroyed.
 */
#include "platform/data/Connection.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Store.h"

namespace zav::data {

namespace {

Connection::AliasResolver& resolver()
{
    // Built at the first call, so a resolver can be installed however early in the start-up that
    // happens.
    static Connection::AliasResolver r;
    return r;
}

} // namespace

void Connection::setAliasResolver(AliasResolver r)
{
    resolver() = std::move(r);
}

std::optional<QString> Connection::resolveAlias(const QString& alias)
{
    if (!resolver() || alias.trimmed().isEmpty())
        return std::nullopt;
    return resolver()(alias.trimmed());
}

Connection::~Connection()
{
    // Works on a copy, because a dataset that closes calls detach(), which edits m_datasets during
    // the loop.
    const QList<Dataset*> datasets = m_datasets;
    for (Dataset* ds : datasets)
        ds->connectionDestroyed(this);
}

void Connection::setAliasName(const QString& alias)
{
    if (alias == m_aliasName)
        return;
    disconnect();
    m_aliasName = alias;
}

void Connection::setConnectPath(const QString& path)
{
    if (path == m_connectPath)
        return;
    disconnect();
    m_connectPath = path;
}

QString Connection::path() const
{
    if (m_store)
        return m_store->folder();
    // The same order as connect(): a path holding only blanks counts as none and falls through to
    // the alias.
    if (!m_connectPath.trimmed().isEmpty())
        return m_connectPath;
    return resolveAlias(m_aliasName).value_or(QString());
}

void Connection::connect()
{
    if (m_store)
        return;
    QString folder = m_connectPath.trimmed();
    if (folder.isEmpty()) {
        if (m_aliasName.trimmed().isEmpty())
            throw DataError(QStringLiteral("La conexión no tiene directorio ni alias"));
        const auto resolved = resolveAlias(m_aliasName);
        if (!resolved || resolved->trimmed().isEmpty())
            throw DataError(QStringLiteral("El alias %1 no está definido").arg(m_aliasName));
        folder = *resolved;
    }
    m_store = Store::open(folder, m_createsStore ? Store::Opening::CreateIfMissing : Store::Opening::ExistingOnly);
}

void Connection::disconnect()
{
    const QList<Dataset*> datasets = m_datasets;
    for (Dataset* ds : datasets)
        ds->close();
    // Drops only this connection's share: a caller still holding the pointer from store() keeps
    // the store alive.
    m_store.reset();
}

std::shared_ptr<Store> Connection::store()
{
    connect();
    return m_store;
}

void Connection::attach(Dataset* dataset)
{
    if (!m_datasets.contains(dataset))
        m_datasets.append(dataset);
}

void Connection::detach(Dataset* dataset)
{
    m_datasets.removeAll(dataset);
}

} // namespace zav::data
