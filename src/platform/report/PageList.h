#pragma once
// A report rendered once: every page with what is drawn on it. The preview
// pages and zooms it, the printer, the PDF and the plain-text export read it,
// and it is saved and loaded as it is, so a loaded report prints the same.

#include "platform/report/PageSetup.h"
#include "platform/report/ReportPage.h"

#include <QList>
#include <QString>

namespace zav::report {

class PageList
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // Every page of a report has the same sheet.
    PageSetup pageSetup() const { return m_setup; }
    void setPageSetup(const PageSetup& setup) { m_setup = setup; }

    int pageCount() const { return int(m_pages.size()); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    // index from 0
    const ReportPage& page(int index) const { return m_pages.at(index); }
    ReportPage& page(int index) { return m_pages[index]; }
    const QList<ReportPage>& pages() const { return m_pages; }
    void append(const ReportPage& page) { m_pages.append(page); }
    void append(ReportPage&& page) { m_pages.append(std::move(page)); }
    void clear() { m_pages.clear(); }

    bool operator==(const PageList&) const = default;

private:
    QString m_title;
    PageSetup m_setup;
    QList<ReportPage> m_pages;
};

} // namespace zav::report
