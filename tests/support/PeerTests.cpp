/*
 * Runs copies of the test program itself as child processes, each filtered to one disabled test,
 * and gathers what they print. Settings reach a copy through its environment; its result comes
 * back as output and exit code. One path starts a group and waits for all of it, the other returns
 * while its single copy still runs, so that the caller can kill it and then poll for the effect.
 */
#include "support/PeerTests.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zav::test {

namespace {

// The program's environment for a peer, with the variables given. The
// sharding of the run that starts it is not the peer's: with it the copy
// would skip its one test whenever that falls in another shard, and print
// nothing. Its report would overwrite the starting run's.
QProcessEnvironment PeerEnvironment(const QList<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        env.remove(QString::fromLatin1(own));
    // The given variables go in after the removal, so one named like those above still reaches the
    // peer.
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    return env;
}

} // namespace

QString PeerEngineName(data::Dialect::Engine engine)
{
    return engine == data::Dialect::Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

QStringList RunPeerCopies(const QString& peerTest, int count,
                          const std::function<QList<std::pair<QString, QString>>(int copy)>& environment, int timeoutMs)
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int copy = 0; copy < count; ++copy) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(PeerEnvironment(environment(copy)));
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(program,
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + peerTest});
        peers.push_back(std::move(p));
    }
    // Waiting begins only once all copies have been started; waiting in the loop above would run
    // them one after another.
    QStringList outputs;
    for (const auto& p : peers) {
        // A copy already seen ending makes waitForFinished answer false.
        EXPECT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(timeoutMs)) << peerTest.toStdString();
        outputs << QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << outputs.last().toStdString();
    }
    return outputs;
}

bool StartPeerCopy(QProcess& peer, const QString& peerTest, const QList<std::pair<QString, QString>>& environment,
                   const QString& awaited, QString& output)
{
    peer.setProcessEnvironment(PeerEnvironment(environment));
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + peerTest});
    if (!peer.waitForStarted())
        return false;
    // The minute starts again with each piece of output, so it bounds a silence, not the whole
    // run.
    while (peer.waitForReadyRead(60000)) {
        while (peer.canReadLine()) {
            // Trimming takes off the line end, so awaited must come without surrounding spaces.
            const QString got = QString::fromUtf8(peer.readLine()).trimmed();
            output += got + u'\n';
            if (got == awaited)
                return true;
        }
    }
    // What is left here has no line end, such as the last words of a copy that died in mid-line.
    output += QString::fromUtf8(peer.readAll());
    return false;
}

bool OnceTheServerNotices(const std::function<bool()>& condition)
{
    // 3000 tries 20 ms apart wait about a minute, plus the time the condition itself takes.
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace zav::test
