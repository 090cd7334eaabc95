#pragma once
// Copies of the running test program as the other users of a multi-user
// test: each runs one disabled test (the peer side, which reads what it
// needs from its environment) at the same time as the others.
#include "platform/data/Dialect.h"

#include <QString>
#include <QStringList>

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

} // namespace zav::test
