#pragma once
// Outcome of one raw-printing step. The backends never talk to the user: they
// hand back what went wrong and the frame decides what to show.
#include <QString>

namespace zav::print {

struct PrintError
{
    int code = 0; // the system's or the print service's error number
    QString text; // its own message, for the second line of the box

    bool failed() const { return code != 0 || !text.isEmpty(); }

    static PrintError none() { return {}; }
    static PrintError make(int code, const QString& text) { return PrintError{code, text}; }
};

} // namespace zav::print
