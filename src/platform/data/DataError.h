#pragma once
// Errors raised by the data engine. A lock conflict has its own type so the
// retry handlers can tell it from every other failure.
#include <QString>
#include <stdexcept>

namespace zav::data {

class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A row (or a company-year, for exclusive use) is held by another process.
class LockError : public DataError
{
public:
    explicit LockError(const QString& message);
};

// The database itself stayed busy with another process's writing longer than
// the engine waits; the unit of work can be run again.
class BusyError : public DataError
{
public:
    explicit BusyError(const QString& message);
};

// The database server cannot be reached: it stopped, restarted or dropped
// off the network. The unit of work in progress is lost whole (the server
// rolls back what the session had not committed); the store connects again
// on the next statement after its unit ended.
class ConnectionLostError : public DataError
{
public:
    explicit ConnectionLostError(const QString& message);
};

// A unique index refused the row: another row already holds its key.
class DuplicateKeyError : public DataError
{
public:
    explicit DuplicateKeyError(const QString& message);
};

// The text of a failure for the user: the engine's own message for its
// errors, the exception's text (UTF-8) for any other.
QString ErrorText(const std::exception& error);

} // namespace zav::data

namespace zav::data {

// The silent abort: a handler that refuses an operation (a before-event, the
// edit-error handler's Abort) throws it; the operation ends without a further
// message, and whoever shows messages ignores it.
class OperationAborted : public DataError
{
public:
    OperationAborted();
};

} // namespace zav::data
