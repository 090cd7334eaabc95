#pragma once
// What the two stock movement prints lay out alike: landscape letter, the
// page's title centred in bold between the company and the period line, and
// a condensed text twin whose page starts with the date and the page number,
// the company and the report's heading centred under them.
#include "frame/prints/GroupedReport.h"

namespace zav {

class MovementPrint : public GroupedReport
{
    Q_OBJECT
protected:
    explicit MovementPrint(const QString& title);

    // The page header with caption as the page's title; the title band of
    // the grouped report is not used.
    report::ReportLabel* titledPageHeader(const QString& caption);
    // The twin's page setup and its page header band of bandLines lines:
    // the company on the first line and heading on the second, centred over
    // columns; the page number takes pageNumberWidth characters from column
    // 126.
    report::ReportBand* condensedTextPage(int columns, int bandLines, int pageNumberWidth, const QString& heading);
};

} // namespace zav
