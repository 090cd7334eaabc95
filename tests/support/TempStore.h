#pragma once
// A throw-away folder with its own store, for tests that need stored tables:
// tables come from dictionary text written inline in the test, rows from
// insertRows(). Everything is deleted when the fixture goes.
//
//     TempStore ts(R"(
//     table CUENTAS
//       CDGOCTA Character 20
//       NOMBCTA Character 40
//     index CDGOCTA unique: CDGOCTA
//     )");
//     ts.insertRows("CUENTAS", {"CDGOCTA", "NOMBCTA"}, {{"1105", "CAJA"}});
//     auto t = ts.openTable("CUENTAS", "CDGOCTA");
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace zav::data {
class Connection;
class Store;
class Table;
} // namespace zav::data

namespace zav::test {

class TempStore
{
public:
    explicit TempStore(const QString& dictionaryText = {});
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    QString path() const;
    data::Connection& connection() { return *m_connection; }
    std::shared_ptr<data::Store> store();

    // Creates every table the dictionary text defines.
    void createTables(const QString& dictionaryText);
    // Appends rows; each row gives the listed fields in order.
    void insertRows(const QString& table, const QStringList& fields, const QList<QVariantList>& rows);
    // A table component on this folder, opened, in the given index order.
    std::unique_ptr<data::Table> openTable(const QString& table, const QString& indexName = {});

private:
    QTemporaryDir m_dir;
    std::unique_ptr<data::Connection> m_connection;
};

} // namespace zav::test
