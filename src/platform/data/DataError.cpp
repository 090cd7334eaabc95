/*
 * Builds the engine's exceptions, which keep their message as a QString beside the UTF-8 copy that
 * what() returns, and turns a caught exception into text.
 */
#include "platform/data/DataError.h"

namespace zav::data {

DataError::DataError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

QString ErrorText(const std::exception& error)
{
    // The cast also matches the derived errors, so their QString comes back without a trip through
    // UTF-8.
    if (const auto* e = dynamic_cast<const DataError*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

LockError::LockError(const QString& message) : DataError(message) {}

BusyError::BusyError(const QString& message) : DataError(message) {}

ConnectionLostError::ConnectionLostError(const QString& message) : DataError(message) {}

DuplicateKeyError::DuplicateKeyError(const QString& message) : DataError(message) {}

} // namespace zav::data

namespace zav::data {

OperationAborted::OperationAborted() : DataError(QStringLiteral("Operación cancelada")) {}

} // namespace zav::data
