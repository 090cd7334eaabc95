#pragma once
// The plain-text print of a previewed report: the lines of its text export
// re-paginated for a raw character printer in pages of 60 lines, each page
// after the first opening with the report's own header ("Impreso ..." and
// the lines under it) renumbered, or, when no header has been seen, with
// "Pag n" and the title. Only the pages of the asked range are written.
//
// The headers of the exported pages are not printed again where they fall
// inside a printed page; they only replace the header kept for the next one.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zav::report {

class TextRepagination
{
public:
    struct Options
    {
        QString title;
        int headerLines = 2; // lines under the "Impreso" line that belong to the header
        int firstPage = 1;   // the range asked ("Desde", "Hasta")
        int lastPage = 1;
    };

    static constexpr int pageLines = 60;

    // The bytes of the pages: lines ended by CR LF, pages after the first
    // opened by a form feed; text in Latin-1.
    static QByteArray pages(const QStringList& lines, const Options& options);
    // What goes to the printer between its reset sequences: DC2 and SI
    // (condensed print), the pages, and a final form feed.
    static QByteArray job(const QStringList& lines, const Options& options);
};

} // namespace zav::report
