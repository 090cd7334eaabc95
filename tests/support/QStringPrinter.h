#pragma once
// A text that differs is printed as the text, not as its bytes (also inside
// a QStringList).
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
