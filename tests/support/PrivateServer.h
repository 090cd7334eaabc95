#pragma once
// A PostgreSQL server of the test's own, for the tests that stop and start
// the server under a running program: initialised in a temporary folder on
// loopback (trust log-in as "zavrino", the database "postgres"), stopped and
// started again on the same port at will, removed with the object. Built
// from the server programs the test server of scripts/pg-test-server.sh uses
// (ZAV_PG_BINDIR, else the system's); as root it runs as the "postgres"
// user, as that script does.
//
//     QString why;
//     if (!PrivateServer::available(&why)) GTEST_SKIP() << qPrintable(why);
//     PrivateServer server;
//     ASSERT_TRUE(server.start()) << server.log().toStdString();
//     ... server.stop(); ... server.start(); ...
#include "platform/os/InstallConfig.h"

#include <QString>
#include <QTemporaryDir>

namespace zav::test {

class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // False, with the reason, where no server can be made here.
    static bool available(QString* whyNot = nullptr);

    // The first start makes the server's folder; later ones start it again.
    bool start();
    // Stops it at once, ending every session ("fast" shutdown).
    bool stop();
    bool running() const { return m_running; }

    // The settings a store or an installation connects with.
    os::InstallConfig::Database settings() const;
    int port() const { return m_port; }
    // What the server programs said, for a failed start.
    QString log() const { return m_log; }
    // Runs one statement with psql and answers its rows, "|" between
    // columns, one line a row ("" on failure, with the reason in log()).
    QString psql(const QString& sql);
    // The same on any server (the shared test server too); the reason of a
    // failure goes to *error.
    static QString psql(const os::InstallConfig::Database& server, const QString& sql, QString* error = nullptr);

private:
    bool run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

    QString m_bindir;
    QString m_folder;
    int m_port = 0;
    bool m_initialised = false;
    bool m_running = false;
    QString m_log;
};

} // namespace zav::test
