#pragma once
// The pause between two attempts at a row another user holds, shared by the
// frame's LockRecordWithRetry and by units of work: it toggles the waiting
// text in the application hint (so the status bar blinks once per attempt)
// and waits half a second.
//
// The wait runs an event loop, so the window repaints, timers fire and the
// blinking shows; user input is held back until the wait is over, so a click
// cannot start another command in the middle of a posting. Without an
// application object (a command-line tool) it simply sleeps.
#include <QString>

namespace zav::data {

class LockRetryPause
{
public:
    static constexpr int kIntervalMs = 500;

    // "* * *   INTENTANDO BLOQUEAR REGISTRO  * * * "
    static QString statusText();
    // Shows the waiting text when the hint is something else, clears the
    // hint when it shows the waiting text; then waits kIntervalMs.
    static void wait();
    // Clears the hint when it still shows the waiting text, so a finished
    // wait does not go on claiming to wait.
    static void finish();
    // Waits ms milliseconds the same responsive way, without touching the hint.
    static void sleep(int ms);
};

} // namespace zav::data
