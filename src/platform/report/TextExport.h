#pragma once
// Plain text of a graphic report's pages: each text run goes into a line and
// a column of character cells counted from the page's top-left margin. The
// default cell is that of a dot-matrix printer in condensed print (17
// characters and 6 lines per inch), so the text prints at the page's own
// scale. Pages follow each other without separators, each as far as its last
// written line; the text printing of the preview re-paginates them by their
// headers.

#include <QString>
#include <QStringList>

namespace zav::report {

class PageList;

class TextExport
{
public:
    static constexpr double defaultColumnWidthMm = 25.4 / 17.0;
    static constexpr double defaultLineHeightMm = 25.4 / 6.0;

    static QStringList lines(const PageList& pages, double columnWidthMm = defaultColumnWidthMm,
                             double lineHeightMm = defaultLineHeightMm);
    // The lines to a UTF-8 file, each ended by a line feed.
    static bool write(const PageList& pages, const QString& path, QString* error = nullptr);
};

} // namespace zav::report
