#pragma once
// A banded graphic report: bands and elements laid out in millimetres on a
// sheet. render() runs it once into a page list.

#include "platform/report/BandFrame.h"
#include "platform/report/PageList.h"
#include "platform/report/PageSetup.h"
#include "platform/report/ReportLayout.h"

#include <functional>

namespace zav::report {

class Report : public ReportLayout
{
public:
    // Called as each page is finished, with the pages so far, so a preview
    // can show the first pages and count them while the rest is made. Page
    // count texts are filled in only once the last page is done.
    using PageReady = std::function<void(const PageList& pages, int pageNumber)>;

    PageSetup pageSetup() const { return m_setup; }
    void setPageSetup(const PageSetup& setup) { m_setup = setup; }
    // The frame of the report itself: ruled around the margins of each page.
    BandFrame frame() const { return m_frame; }
    void setFrame(const BandFrame& frame) { m_frame = frame; }

    PageList render(const PageReady& ready = {});

private:
    PageSetup m_setup;
    BandFrame m_frame;
};

} // namespace zav::report
