#pragma once
// A text report rendered once: pages of character lines, ready for a
// character printer (toBytes) or for the preview (toPageList).

#include "platform/report/TextPageSetup.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <climits>

namespace zav::report {

class PageList;
struct PrinterControls;

class TextPages
{
public:
    TextPageSetup setup() const { return m_setup; }
    void setSetup(const TextPageSetup& setup) { m_setup = setup; }
    int pageCount() const { return int(m_pages.size()); }
    // index from 0; trailing blank lines and trailing blanks are not kept
    const QStringList& page(int index) const { return m_pages.at(index); }
    QStringList& page(int index) { return m_pages[index]; }
    const QList<QStringList>& pages() const { return m_pages; }
    void append(const QStringList& lines) { m_pages.append(lines); }

    // The bytes for the printer: pages first..last (from 1; beyond the end
    // means up to the last page), each line ended by CR LF, each page by the
    // page end, the whole repeated for each copy. Text goes out in Latin-1,
    // the character set of the printers' Spanish tables; other characters
    // become "?".
    QByteArray toBytes(const PrinterControls& controls, int firstPage = 1, int lastPage = INT_MAX) const;
    // The pages as graphic pages in a fixed-pitch font, for looking at them
    // on screen before they go to the printer.
    PageList toPageList(const QString& title) const;

private:
    TextPageSetup m_setup;
    QList<QStringList> m_pages;
};

} // namespace zav::report
