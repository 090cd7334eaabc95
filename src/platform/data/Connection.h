#pragma once
// A connection points datasets at a folder, either directly (ConnectPath) or
// through an alias name resolved by the process's alias resolver (the alias
// file stand-in installs it). Disconnecting closes every dataset that uses the
// connection, so the connection can be pointed at another folder and
// connected again.
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zav::data {

class Dataset;
class Store;

class Connection
{
public:
    // Maps an alias name to its folder; std::nullopt when the alias is not
    // defined. Without a resolver no alias resolves.
    using AliasResolver = std::function<std::optional<QString>(const QString& alias)>;
    static void setAliasResolver(AliasResolver resolver);
    static std::optional<QString> resolveAlias(const QString& alias);

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString aliasName() const { return m_aliasName; }
    void setAliasName(const QString& alias);
    // A folder given directly; when set it wins over the alias.
    QString connectPath() const { return m_connectPath; }
    void setConnectPath(const QString& path);

    // Whether connecting may make the folder's database when it has none
    // (true by default). A connection on a folder it did not make itself
    // (the session's folders, another company-year) is made with false, so
    // it opens what is there or is refused.
    bool createsStore() const { return m_createsStore; }
    void setCreatesStore(bool creates) { m_createsStore = creates; }

    // Opens the folder's store. Throws DataError when the alias does not
    // resolve or the folder cannot be opened.
    void connect();
    void disconnect();
    bool isConnected() const { return m_store != nullptr; }
    // The folder the connection is pointed at (resolving the alias when not
    // connected; empty when it does not resolve).
    QString path() const;

    // The store, connecting first when needed.
    std::shared_ptr<Store> store();

    // Datasets register while open so that disconnect() can close them.
    void attach(Dataset* dataset);
    void detach(Dataset* dataset);

private:
    QString m_aliasName;
    QString m_connectPath;
    std::shared_ptr<Store> m_store;
    QList<Dataset*> m_datasets;
    bool m_createsStore = true;
};

} // namespace zav::data
