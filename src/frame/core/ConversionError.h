#pragma once
#include <QString>
#include <stdexcept>

namespace zav {

// A value that cannot be read as the number or date asked for.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zav
