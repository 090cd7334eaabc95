#include "platform/data/DataError.h"

namespace zav::data {

DataError::DataError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

LockError::LockError(const QString& message) : DataError(message) {}

BusyError::BusyError(const QString& message) : DataError(message) {}

DuplicateKeyError::DuplicateKeyError(const QString& message) : DataError(message) {}

} // namespace zav::data

namespace zav::data {

OperationAborted::OperationAborted() : DataError(QStringLiteral("Operación cancelada")) {}

} // namespace zav::data
