#pragma once
// A second process for multi-user tests: the zav_lock_peer helper started
// with an argument list, on the engine a parameterised test runs on (on
// PostgreSQL the helper finds the test server through the ZAV_TEST_PG_*
// variables it inherits). Its
// commands (see lock_peer/LockPeerMain.cpp):
//
//   hold-row FOLDER TABLE RECNO MS        Edit the row; "ready"; hold it MS ms
//                                          (0: until killed); cancel
//   run-increments FOLDER TABLE FIELD N   N units of work, each adding 1 to
//                                          FIELD of every row of TABLE
//   die-mid-unit FOLDER TABLE FIELD       open a unit, add 1000 to FIELD of
//                                          every row, "ready", wait to be killed
//   hold-shared FOLDER USER               enter the folder; "ready"; wait
//   hold-exclusive FOLDER USER            take it exclusively; "ready" (or
//                                          "refused"); wait
//   hold-session INSTALL COMPANY YEAR USER
//                                          start a session's shared use of
//                                          the company-year ("ready" or
//                                          "refused"), then follow orders
//                                          given with tell(): "release" ends
//                                          the session ("released"), "take
//                                          COMPANY YEAR" changes its year
//                                          ("ready" or "refused"); the process
//                                          lives on until killed
//   watch-count FOLDER TABLE MS           count TABLE's rows again and again
//                                          for MS ms ("ready" after the
//                                          first), then "counts" and every
//                                          different count seen
//
// The destructor kills a peer still running.
#include "platform/data/Dialect.h"

#include <QProcess>
#include <QStringList>

namespace zav::test {

class LockPeer
{
public:
    explicit LockPeer(data::Dialect::Engine engine);
    ~LockPeer();
    LockPeer(const LockPeer&) = delete;
    LockPeer& operator=(const LockPeer&) = delete;

    static QString program();
    // Starts the command; false when the helper cannot start.
    bool start(const QStringList& arguments);
    // Reads the peer's output until it prints the line (true), or ends or
    // gives no sign of life for a long while (false).
    bool waitForLine(const QString& line);
    // The same for whichever of the lines comes first; empty when none.
    QString waitForOneOf(const QStringList& lines);
    // Writes one line to the peer's standard input; false when it cannot.
    bool tell(const QString& line);
    // Waits for the peer to end on its own; its exit code, -1 when it
    // crashed or did not end.
    int waitForExit();
    // SIGKILL, as a process dies in a power cut or a crash, then reaps it.
    void kill();
    QString output() const { return m_output; }

private:
    data::Dialect::Engine m_engine;
    QProcess m_process;
    QString m_output;
};

} // namespace zav::test
