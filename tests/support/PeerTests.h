#pragma once
// Copies of the running test program as the other users of a multi-user
// test: each runs one disabled test (the peer side, which reads what it
// needs from its environment) at the same time as the others.
#include "platform/data/Dialect.h"

#include <QString>
#include <QStringList>

class QProcess;

#include <functional>
#include <utility>

namespace zav::test {

// The engine as a peer reads it back from its environment.
QString PeerEngineName(data::Dialect::Engine engine);

// Starts count copies of this program at once, copy i running the disabled
// test peerTest ("Suite.DISABLED_Name") with the variables environment(i)
// gives, and expects each to end on its own with exit code 0 within
// timeoutMs. Answers what each copy printed, in copy order.
QStringList RunPeerCopies(const QString& peerTest, int count,
                          const std::function<QList<std::pair<QString, QString>>(int copy)>& environment,
                          int timeoutMs = 15 * 60 * 1000);

// Starts one copy of this program running the disabled test peerTest with
// the variables given, and reads what it prints until it prints the line
// awaited: true then, with peer still running (to be killed by the test);
// false when it ends or stays silent for a minute first. output gets what it
// printed either way.
bool StartPeerCopy(QProcess& peer, const QString& peerTest, const QList<std::pair<QString, QString>>& environment,
                   const QString& awaited, QString& output);

// After a peer is killed: the embedded engine's kernel locks go with the
// process at once; the server lets go of a session's locks a moment later,
// when it sees the connection closed. Polls the condition within a generous
// bound (never a measure of speed).
bool OnceTheServerNotices(const std::function<bool()>& condition);

} // namespace zav::test
