// What a user or the person who looks after the server reads when the
// server engine cannot connect: in Spanish, which failure it is and what to
// do, naming the server, the database, the role and where the password is
// kept, never the password nor the client library's English.
#include "platform/data/DataError.h"
#include "platform/data/PostgresBackend.h"
#include "platform/os/InstallConfig.h"
#include "support/TempStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace server_refusal_test {

using namespace zav;
using Settings = os::InstallConfig::Database;

namespace {

Settings server(const QString& passwordFile = {})
{
    Settings s;
    s.engine = os::InstallConfig::Engine::Postgresql;
    s.host = QStringLiteral("db.local");
    s.port = 5433;
    s.database = QStringLiteral("zavrino");
    s.user = QStringLiteral("contador");
    s.password = QStringLiteral("s3creta");
    s.passwordFile = passwordFile;
    return s;
}

struct RefusalCase
{
    const char* reason; // as the client library words it
    QString passwordFile;
    QStringList told;
};

TEST(ServerRefusal, EachRefusalIsToldInSpanishWithWhatToDo)
{
    const QString file = QStringLiteral("/etc/zavrino/db-password");
    const RefusalCase cases[] = {
        {"connection to server at \"db.local\" (10.0.0.5), port 5433 failed: FATAL:  password authentication failed "
         "for user \"contador\"",
         file,
         {QStringLiteral("no aceptó la clave del usuario contador"), file}},
        {"connection to server at \"db.local\", port 5433 failed: fe_sendauth: no password supplied",
         QString(),
         {QStringLiteral("no se encontró ninguna"), QStringLiteral("~/.pgpass")}},
        {"connection to server at \"db.local\", port 5433 failed: FATAL:  database \"zavrino\" does not exist",
         file,
         {QStringLiteral("no existe la base de datos zavrino"),
          QStringLiteral("CREATE DATABASE zavrino OWNER contador")}},
        {"connection to server at \"db.local\", port 5433 failed: FATAL:  role \"contador\" does not exist",
         file,
         {QStringLiteral("no existe el usuario contador"), QStringLiteral("CREATE ROLE contador LOGIN")}},
        {"connection to server at \"db.local\", port 5433 failed: Connection refused\n\tIs the server running on that "
         "host and accepting TCP/IP connections?",
         file,
         {QStringLiteral("no responde en esa dirección"), QStringLiteral("en marcha")}},
        {"could not translate host name \"db.local\" to address: Name or service not known",
         file,
         {QStringLiteral("no se encuentra el equipo db.local")}},
        {"connection to server at \"db.local\", port 5433 failed: FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", "
         "user \"contador\", database \"zavrino\", no encryption",
         file,
         {QStringLiteral("pg_hba.conf")}},
    };
    for (const RefusalCase& c : cases) {
        const QString told =
            data::PostgresBackend::connectionRefusedText(server(c.passwordFile), QString::fromLatin1(c.reason));
        EXPECT_TRUE(told.startsWith(QStringLiteral("No hay conexión con el servidor de base de datos db.local:5433")))
            << told.toStdString();
        for (const QString& text : c.told)
            EXPECT_TRUE(told.contains(text)) << c.reason << "\n" << told.toStdString();
        for (const char* english : {"failed", "FATAL", "does not exist", "refused", "s3creta"})
            EXPECT_FALSE(told.contains(QLatin1String(english))) << told.toStdString();
    }
    // Run on a config, the setting to correct is named in it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("zavrino.ini"));
    QFile written(config);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    const QByteArray previous = qgetenv("ZAVRINO_CONFIG");
    qputenv("ZAVRINO_CONFIG", config.toLocal8Bit());
    EXPECT_TRUE(data::PostgresBackend::connectionRefusedText(
                    server(), QStringLiteral("FATAL:  database \"zavrino\" does not exist"))
                    .endsWith(QStringLiteral("corrija database= en la configuración ") + config));
    previous.isEmpty() ? qunsetenv("ZAVRINO_CONFIG") : qputenv("ZAVRINO_CONFIG", previous);

    // A reason worded otherwise is passed on as it came.
    EXPECT_TRUE(data::PostgresBackend::connectionRefusedText(server(), QStringLiteral("SSL SYSCALL error"))
                    .endsWith(QStringLiteral(": SSL SYSCALL error")));
}

// Real refusals, from a port nobody listens on and, with the test server, a
// database that is not there.
TEST(ServerRefusal, ARealConnectionRefusedSaysWhichItIs)
{
    // Port 1 of loopback: a privileged port no server of a test machine
    // listens on.
    Settings closed = server();
    closed.host = QStringLiteral("127.0.0.1");
    closed.port = 1;
    QStringList expected{QStringLiteral("no responde en esa dirección")};
    QList<Settings> tries{closed};
    if (test::TempStore::engineAvailable(data::Dialect::Engine::Postgres)) {
        Settings missing = test::TempStore::settingsOf(data::Dialect::Engine::Postgres);
        missing.database = QStringLiteral("zav_no_existe");
        tries << missing;
        expected << QStringLiteral("no existe la base de datos zav_no_existe");
    }
    for (qsizetype i = 0; i < tries.size(); ++i) {
        try {
            data::PostgresBackend::connect(tries[i], QStringLiteral("zav_refusal_probe"));
            ADD_FAILURE() << "connected";
        } catch (const data::ConnectionLostError& e) {
            EXPECT_TRUE(e.message().contains(expected[i])) << e.message().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zav_refusal_probe"));
    }
}

} // namespace

} // namespace server_refusal_test
