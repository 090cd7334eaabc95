/*
 * Drives a helper process over its standard streams: start() passes the engine's name ahead of the
 * caller's arguments, the waits read lines until an expected one arrives, and tell() sends orders
 * back. What is read gathers in m_output, including the error stream once the process has ended.
 */
#include "support/LockPeer.h"

#include <QCoreApplication>
#include <QDir>

namespace zav::test {

namespace {

// A generous bound for a peer that hangs; never a measure of speed.
constexpr int kPatienceMs = 120000;

} // namespace

LockPeer::LockPeer(data::Dialect::Engine engine) : m_engine(engine)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

LockPeer::~LockPeer()
{
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

QString LockPeer::program()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zav_lock_peer"));
}

bool LockPeer::start(const QStringList& arguments)
{
    const QString engine =
        m_engine == data::Dialect::Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    m_process.start(program(), QStringList{engine} + arguments);
    return m_process.waitForStarted(kPatienceMs);
}

bool LockPeer::waitForLine(const QString& line)
{
    return !waitForOneOf({line}).isEmpty();
}

QString LockPeer::waitForOneOf(const QStringList& lines)
{
    for (;;) {
        while (m_process.canReadLine()) {
            const QString got = QString::fromUtf8(m_process.readLine()).trimmed();
            m_output += got + QLatin1Char('\n');
            if (lines.contains(got))
                return got;
        }
        // Tested only after the buffered lines are drained, so a line printed just before the peer
        // ended still counts.
        if (m_process.state() == QProcess::NotRunning) {
            m_output += QString::fromUtf8(m_process.readAllStandardError());
            return {};
        }
        // waitForReadyRead() is also false when the peer ends; that case goes round again to
        // collect its last lines, and only a silent peer still running gives up here. The limit
        // restarts with each wait.
        if (!m_process.waitForReadyRead(kPatienceMs) && m_process.state() != QProcess::NotRunning)
            return {};
    }
}

bool LockPeer::tell(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    if (m_process.write(bytes) != bytes.size())
        return false;
    m_process.waitForBytesWritten(kPatienceMs);
    return m_process.state() == QProcess::Running;
}

int LockPeer::waitForExit()
{
    // waitForFinished() is also false for a process that had already ended, so the state decides.
    if (!m_process.waitForFinished(kPatienceMs) && m_process.state() != QProcess::NotRunning)
        return -1;
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    m_output += QString::fromUtf8(m_process.readAllStandardError());
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void LockPeer::kill()
{
    m_process.kill();
    m_process.waitForFinished(kPatienceMs);
}

} // namespace zav::test
