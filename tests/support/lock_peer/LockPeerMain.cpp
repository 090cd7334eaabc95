// zav_lock_peer: the other user of the multi-process tests (see
// support/LockPeer.h). Usage: zav_lock_peer ENGINE COMMAND ARGS...
// ENGINE is "sqlite" or "postgres"; the server is the test server the
// ZAV_TEST_PG_* variables of the environment name (a password, when the
// server wants one, reaches the client library through PGPASSWORD, never
// through the command line).
// Prints "ready" when it holds what it was asked to hold; exit code 0 when
// the command finished, 2 for bad arguments, 3 when the work failed.
#include "frame/data/SessionYearUse.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/data/UnitOfWork.h"
#include "platform/data/UseLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <memory>

using namespace zav::data;

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        QThread::sleep(60);
}

// The engine the test runs on. SQLite is the default backend; the server
// engine installs its backend factory for the test server.
bool useEngine(const QString& engine)
{
    if (engine == QLatin1String("sqlite"))
        return true;
    if (engine != QLatin1String("postgres") || qEnvironmentVariable("ZAV_TEST_PG_HOST").isEmpty())
        return false;
    PostgresBackend::Settings settings;
    settings.engine = zav::os::InstallConfig::Engine::Postgresql;
    settings.host = qEnvironmentVariable("ZAV_TEST_PG_HOST");
    settings.port = qEnvironmentVariable("ZAV_TEST_PG_PORT").toInt();
    settings.user = qEnvironmentVariable("ZAV_TEST_PG_USER");
    settings.database = qEnvironmentVariable("ZAV_TEST_PG_DB");
    Store::setBackendFactory([settings]() { return std::make_unique<PostgresBackend>(settings); });
    return true;
}

// Enters a company-year as a session does; "ready", or "refused" while the
// year is held exclusively.
void enterYear(zav::SessionYearUse& session, const QString& company, const QString& year)
{
    try {
        session.take(company, year.toInt());
        say("ready");
    } catch (const LockError&) {
        say("refused");
    }
}

// A session that lives on after its start: it follows the orders the test
// writes on standard input, one a line ("release"; "take COMPANY YEAR"),
// and waits to be killed once the input ends.
[[noreturn]] void followSessionOrders(zav::SessionYearUse& session)
{
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        const QStringList words = QString::fromLocal8Bit(line).simplified().split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("release")) {
            session.release();
            say("released");
        } else if (words.value(0) == QLatin1String("take") && words.size() == 3) {
            enterYear(session, words[1], words[2]);
        } else {
            say("unknown");
        }
    }
    waitToBeKilled();
}

std::unique_ptr<Table> openTable(Connection& connection, const QString& table)
{
    auto t = std::make_unique<Table>(&connection);
    t->setTableName(table);
    t->open();
    return t;
}

// Adds amount to field on every row, posting each; on any failure the row
// being edited is cancelled so the unit can run again from clean datasets.
void addToEveryRow(Table& t, const QString& field, double amount)
{
    try {
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            Field* f = t.fieldByName(field);
            f->setAsFloat(f->asFloat() + amount);
            t.post();
        }
    } catch (...) {
        t.cancel();
        throw;
    }
}

int run(const QStringList& args)
{
    const QString command = args.value(0);
    Connection connection;
    connection.setConnectPath(args.value(1));
    connection.connect();
    Store& store = *connection.store();

    if (command == QLatin1String("hold-row") && args.size() == 5) {
        auto t = openTable(connection, args[2]);
        if (!t->gotoBookmark(args[3].toLongLong()))
            return 3;
        t->edit();
        say("ready");
        const int ms = args[4].toInt();
        if (ms <= 0)
            waitToBeKilled();
        QThread::msleep(ulong(ms));
        t->cancel();
        say("released");
        return 0;
    }
    if (command == QLatin1String("run-increments") && args.size() == 5) {
        auto t = openTable(connection, args[2]);
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i)
            UnitOfWork::run(store, [&] { addToEveryRow(*t, args[3], 1); });
        say("done");
        return 0;
    }
    if (command == QLatin1String("die-mid-unit") && args.size() == 4) {
        auto t = openTable(connection, args[2]);
        Transaction tx(store);
        addToEveryRow(*t, args[3], 1000);
        say("ready");
        waitToBeKilled();
    }
    if ((command == QLatin1String("hold-shared") || command == QLatin1String("hold-exclusive")) && args.size() == 3) {
        auto use = store.createUseLock();
        use->setUserName(args[2]);
        if (command == QLatin1String("hold-shared")) {
            use->acquireShared(args[1]);
        } else if (!use->tryExclusive(args[1])) {
            say("refused");
            return 0;
        }
        say("ready");
        waitToBeKilled();
    }
    if (command == QLatin1String("watch-count") && args.size() == 4) {
        // Counts the table's rows again and again for MS ms, each count in
        // its own read, and prints every different count seen.
        QList<qint64> seen;
        QElapsedTimer clock;
        clock.start();
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + args[2];
        bool first = true;
        do {
            qint64 count = 0;
            store.executeRows(sql, {}, [&](const QSqlQuery& q) { count = q.value(0).toLongLong(); });
            if (!seen.contains(count))
                seen.append(count);
            if (first) {
                say("ready");
                first = false;
            }
        } while (clock.elapsed() < args[3].toInt());
        QStringList counts;
        for (qint64 c : seen)
            counts << QString::number(c);
        say(qPrintable(QStringLiteral("counts ") + counts.join(QLatin1Char(' '))));
        return 0;
    }
    if (command == QLatin1String("hold-session") && args.size() == 5) {
        zav::SessionYearUse session(connection);
        session.setUserName(args[4]);
        enterYear(session, args[2], args[3]);
        followSessionOrders(session);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || !useEngine(args.takeFirst())) {
        std::fprintf(stderr, "uso: zav_lock_peer MOTOR ORDEN ARGUMENTOS...\n");
        return 2;
    }
    try {
        return run(args);
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 3;
    }
}
