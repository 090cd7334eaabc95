#pragma once
// The control bytes a character printer needs around the text, as the print
// layer knows them for the chosen printer. The text engine only makes lines;
// these are put around them when the pages become bytes.

#include <QByteArray>

namespace zav::report {

struct PrinterControls
{
    QByteArray documentStart;              // reset, sent first
    QByteArray condensed;                  // sent after the reset when the report prints condensed
    QByteArray pageEnd = QByteArray("\f"); // after every page
    QByteArray documentEnd;                // reset, sent last
};

} // namespace zav::report
