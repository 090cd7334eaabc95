/*
 * Sets title and paper on an empty page list, then lets BandEngine fill it through a
 * GraphicPageSink.
 */
#include "platform/report/Report.h"
#include "platform/report/BandEngine_p.h"
#include "platform/report/GraphicPageSink_p.h"

namespace zav::report {

PageList Report::render(const PageReady& ready)
{
    PageList pages;
    pages.setTitle(title());
    pages.setPageSetup(m_setup);
    GraphicPageSink sink(*this, pages, ready);
    BandEngine(*this, sink).run();
    return pages;
}

} // namespace zav::report
