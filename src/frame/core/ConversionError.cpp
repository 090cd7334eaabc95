/*
 * Keeps the text twice: as UTF-8 for what(), as QString for message().
 */
#include "frame/core/ConversionError.h"

namespace zav {

ConversionError::ConversionError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace zav
