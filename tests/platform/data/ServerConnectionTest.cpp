// The server going away under a working process: a unit of work that loses
// its connection is refused whole with the message that names the server,
// every action while it is down is refused the same way, and once it is back
// the next action connects again in the same process; a server restarted
// while the process was idle costs the next read nothing. Row locks die with
// the session that held them. Runs on a server of the test's own, which it
// stops and starts.
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"
#include "platform/data/StoreBackend.h"
#include "platform/data/StoreEngine.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LockPeer.h"
#include "support/PrivateServer.h"
#include "support/TempStore.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace server_connection_test {

using namespace zav;
using zav::test::PrivateServer;

namespace {

const char* kRows = R"(
table FILAS
  CODIGO Character 4
  VALOR  Numeric 12 2
index CODIGO unique: CODIGO
)";

class ServerConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (!PrivateServer::available(&why))
            GTEST_SKIP() << qPrintable(why);
        ASSERT_TRUE(server.start()) << server.log().toStdString();
        QString error;
        ASSERT_TRUE(data::SelectStoreEngine(server.settings(), &error)) << error.toStdString();
        connection = std::make_unique<data::Connection>();
        connection->setConnectPath(folder.path());
        const data::Dictionary dictionary =
            data::Dictionary::parse(QString::fromLatin1(kRows), QStringLiteral("prueba"));
        for (const data::TableDef& t : dictionary.tables())
            connection->store()->createTable(t);
        table = std::make_unique<data::Table>(connection.get());
        table->setTableName(QStringLiteral("FILAS"));
        table->setIndexName(QStringLiteral("CODIGO"));
        table->open();
    }
    void TearDown() override
    {
        table.reset();
        connection.reset();
        test::TempStore::useEngine(data::Dialect::Engine::Sqlite);
    }

    // A unit that appends rows of those codes, one by one; between the
    // first and the second the server is stopped when asked.
    void appendRows(const QStringList& codes, bool stopAfterFirst = false)
    {
        data::UnitOfWork::run(*connection->store(), [&] {
            for (const QString& code : codes) {
                table->append();
                table->fieldByName(QStringLiteral("CODIGO"))->setAsString(code);
                table->fieldByName(QStringLiteral("VALOR"))->setAsFloat(100);
                try {
                    table->post();
                } catch (...) {
                    table->cancel();
                    throw;
                }
                if (stopAfterFirst && code == codes.first())
                    ASSERT_TRUE(server.stop()) << server.log().toStdString();
            }
        });
    }
    QString storedCodes()
    {
        return server.psql(QStringLiteral("SELECT string_agg(trim(codigo), ',' ORDER BY codigo) FROM ") + schema() +
                           QStringLiteral(".filas"));
    }
    QString schema() const { return data::PostgresBackend::schemaName(folder.path()); }
    std::string noConnection() const
    {
        return "No hay conexión con el servidor de base de datos 127.0.0.1:" + std::to_string(server.port());
    }

    PrivateServer server;
    QTemporaryDir folder;
    std::unique_ptr<data::Connection> connection;
    std::unique_ptr<data::Table> table;
};

TEST_F(ServerConnection, AUnitWhoseServerStopsIsRefusedWholeAndTheNextRunsOnceItIsBack)
{
    // The unit cut short, then every action while the server is down, is
    // refused the same way, without a crash and without waiting, saying
    // that nothing was kept and that it can be done again once the server
    // answers.
    const std::function<void()> actions[] = {
        [this] {
            appendRows({QStringLiteral("A"), QStringLiteral("B")}, true);
        },
        [this] { appendRows({QStringLiteral("C")}); },
        [this] { table->first(); },
    };
    for (const auto& action : actions) {
        try {
            action();
            ADD_FAILURE() << "the action was not refused";
        } catch (const data::ConnectionLostError& e) {
            EXPECT_EQ(e.message().toStdString().rfind(noConnection(), 0), 0u) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(data::StoreBackend::notSavedText())) << e.message().toStdString();
        }
        EXPECT_FALSE(table->isEditing());
    }

    ASSERT_TRUE(server.start()) << server.log().toStdString();
    appendRows({QStringLiteral("C"), QStringLiteral("D")});
    EXPECT_EQ(storedCodes(), QStringLiteral("C,D")) << "nothing of the refused unit was kept";
    table->first();
    EXPECT_EQ(table->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("C"));
}

TEST_F(ServerConnection, AServerRestartedWhileIdleCostsTheNextReadAndEditNothing)
{
    appendRows({QStringLiteral("A")});
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    table->refresh();
    table->first();
    EXPECT_EQ(table->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("A"));
    data::UnitOfWork::run(*connection->store(), [&] {
        table->edit();
        table->fieldByName(QStringLiteral("VALOR"))->setAsFloat(250);
        table->post();
    });
    EXPECT_EQ(server.psql(QStringLiteral("SELECT valor FROM ") + schema() + QStringLiteral(".filas")),
              QStringLiteral("250"));
}

TEST_F(ServerConnection, ARowEditedWhenTheServerWentAwayIsEditedAgainOnTheNewSessionAndLetGo)
{
    appendRows({QStringLiteral("A")});
    table->first();
    table->edit(); // the row's lock, on the session about to go
    table->fieldByName(QStringLiteral("VALOR"))->setAsFloat(1);
    ASSERT_TRUE(server.stop());
    EXPECT_THROW(table->post(), data::ConnectionLostError);
    table->cancel();
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    table->edit();
    table->fieldByName(QStringLiteral("VALOR"))->setAsFloat(7);
    table->post();
    EXPECT_EQ(server.psql(QStringLiteral("SELECT valor FROM ") + schema() + QStringLiteral(".filas")),
              QStringLiteral("7"));

    // Another process takes the row at once: the new session let it go.
    const QList<std::pair<const char*, QString>> peerServer = {{"ZAV_TEST_PG_HOST", QStringLiteral("127.0.0.1")},
                                                               {"ZAV_TEST_PG_PORT", QString::number(server.port())},
                                                               {"ZAV_TEST_PG_USER", QStringLiteral("zavrino")},
                                                               {"ZAV_TEST_PG_DB", QStringLiteral("postgres")}};
    QList<QByteArray> saved;
    for (const auto& [name, value] : peerServer) {
        saved << qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    test::LockPeer peer(data::Dialect::Engine::Postgres);
    ASSERT_TRUE(peer.start({QStringLiteral("hold-row"), folder.path(), QStringLiteral("FILAS"),
                            QString::number(table->recNo()), QStringLiteral("0")}));
    EXPECT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();
    peer.kill();
    for (int i = 0; i < peerServer.size(); ++i)
        saved[i].isEmpty() ? qunsetenv(peerServer[i].first) : qputenv(peerServer[i].first, saved[i]);
}

} // namespace

} // namespace server_connection_test
