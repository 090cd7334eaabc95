#pragma once
// The silent abort: thrown after the user has already been told what went
// wrong (a table that would not open), it ends the caller's whole operation.
// Whoever shows messages for failures ignores it, and so does the event
// loop's last-chance handler: no second message follows the first. A rule's
// error (RuleError.h) is a silent abort whose message is still to be shown:
// the window shows it where the unit of work ends and goes on from there as
// from this one.
//
// Deliberately not a data::DataError: the routines that turn database errors
// into a message of their own must let this one pass untouched.
#include <exception>

namespace zav {

class SilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operación abortada"; }
};

} // namespace zav
