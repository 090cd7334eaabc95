/*
 * Makes and drives a throwaway PostgreSQL server by running initdb, pg_ctl and psql as child
 * processes. The first start creates the folder, the port and the cluster; later starts reuse
 * them, so settings() stays valid across a stop and a restart. The server programs go through
 * run(), which changes user when needed and collects their output in the log, while psql is
 * started directly. The running flag follows what pg_ctl reported, and the destructor relies on it
 * to stop the server before deleting its folder.
 */
#include "support/PrivateServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zav::test {

namespace {

// Finds the folder of the server programs, with initdb as the proof that they are there. A
// ZAV_PG_BINDIR without it is passed over and the search goes on among the installed versions,
// from the last name to the first: with 14, 15 and 16 present, 16 is tried first. Empty when none
// qualifies.
QString serverBinDir()
{
    const QString given = qEnvironmentVariable("ZAV_PG_BINDIR");
    if (!given.isEmpty() && QFileInfo(QDir(given).filePath(QStringLiteral("initdb"))).isExecutable())
        return given;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList names = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(names.begin(), names.end());
    for (const QString& v : names) {
        const QString bin = versions.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo(QDir(bin).filePath(QStringLiteral("initdb"))).isExecutable())
            return bin;
    }
    return {};
}

// PostgreSQL's initdb and server refuse to run as root, so run() and start() ask this to know when
// to switch to the postgres user.
bool asRoot()
{
    return geteuid() == 0;
}

// A port on loopback nobody listens on, picked by the kernel.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    // The zeroed address leaves the port at 0, which asks the kernel to choose one; getsockname
    // then reads the choice back. A failure on the way answers 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

} // namespace

PrivateServer::PrivateServer() : m_bindir(serverBinDir()) {}

PrivateServer::~PrivateServer()
{
    if (m_running)
        stop();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool PrivateServer::available(QString* whyNot)
{
    QString why;
    if (serverBinDir().isEmpty())
        why = QStringLiteral("no PostgreSQL server programs on this machine");
    else if (asRoot() && QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        why = QStringLiteral("running as root without runuser");
    // Written on success too, as an empty string, so an earlier reason does not linger.
    if (whyNot)
        *whyNot = why;
    return why.isEmpty();
}

bool PrivateServer::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QDir(m_bindir).filePath(program);
    // The "--" ends runuser's own options; what follows, such as -D, belongs to the program.
    if (asRoot())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path} + arguments);
    else
        p.start(path, arguments);
    const bool ended = p.waitForFinished(timeoutMs);
    m_log += QString::fromLocal8Bit(p.readAll());
    return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateServer::start()
{
    if (m_running)
        return true;
    if (m_bindir.isEmpty())
        return false;
    const QString data = QDir(m_folder).filePath(QStringLiteral("data"));
    if (!m_initialised) {
        // Used only to get a unique folder: automatic removal is off because this object ends with
        // the block, while the folder must last until the destructor deletes it.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zav-pg-private.XXXXXX"));
        folder.setAutoRemove(false);
        m_folder = folder.path();
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
        // Has to come before initdb, which as the postgres user creates the data folder inside
        // this one.
        if (asRoot() && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_folder}) != 0)
            return false;
        m_port = freePort();
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), QDir(m_folder).filePath(QStringLiteral("data")), QStringLiteral("-U"),
                  QStringLiteral("zavrino"), QStringLiteral("--auth=trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")}))
            return false;
        // Set only after initdb succeeded, so a restart keeps the cluster and its port.
        m_initialised = true;
    }
    // The port is passed on each start, so a restarted server listens where its clients last found
    // it. The socket goes into the private folder, and fsync can be off because the data is thrown
    // away with the object.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 "
                                           "-c fsync=off -c max_connections=50")
                                .arg(m_port)
                                .arg(m_folder);
    // With -w, pg_ctl returns once the server accepts connections or 30 seconds have passed, so
    // true here means ready for use.
    m_running = run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), QDir(m_folder).filePath(QStringLiteral("data")), QStringLiteral("-l"),
                     QDir(m_folder).filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                     QStringLiteral("30"), QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_running;
}

bool PrivateServer::stop()
{
    if (!m_running)
        return true;
    const bool stopped =
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), QDir(m_folder).filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    // A failed stop leaves the server counted as running, so a later stop() or the destructor
    // tries again.
    m_running = !stopped;
    return stopped;
}

// User and address must match what start() gives initdb and the server. The port is 0 until the
// first start has picked one.
os::InstallConfig::Database PrivateServer::settings() const
{
    os::InstallConfig::Database db;
    db.engine = os::InstallConfig::Engine::Postgresql;
    db.host = QStringLiteral("127.0.0.1");
    db.port = m_port;
    db.database = QStringLiteral("postgres");
    db.user = QStringLiteral("zavrino");
    return db;
}

QString PrivateServer::psql(const QString& sql)
{
    QString error;
    const QString rows = psql(settings(), sql, &error);
    m_log += error;
    return rows;
}

QString PrivateServer::psql(const os::InstallConfig::Database& server, const QString& sql, QString* error)
{
    const QString bindir = serverBinDir();
    QProcess p;
    // -X keeps a personal psqlrc from altering the output; -A and -t drop padding, headings and
    // row counts, so "select 1, 2" comes back as "1|2".
    p.start(bindir.isEmpty() ? QStringLiteral("psql") : QDir(bindir).filePath(QStringLiteral("psql")),
            {QStringLiteral("-h"), server.host, QStringLiteral("-p"), QString::number(server.port),
             QStringLiteral("-U"), server.user, QStringLiteral("-d"), server.database, QStringLiteral("-X"),
             QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("-c"), sql});
    // An empty answer can also mean a statement without rows. The error text tells the two apart,
    // but it is written only on failure, so pass it in empty.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace zav::test
