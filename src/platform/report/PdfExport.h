#pragma once
// Writes a page list to a PDF file, one PDF page per report page, at the
// report's paper size.

#include <QString>

namespace zav::report {

class PageList;

class PdfExport
{
public:
    // False, with the reason in error, when the file cannot be written.
    static bool write(const PageList& pages, const QString& path, QString* error = nullptr);
};

} // namespace zav::report
