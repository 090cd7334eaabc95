#include "platform/report/TextReport.h"
#include "platform/report/BandEngine_p.h"
#include "platform/report/GridPageSink_p.h"

namespace zav::report {

TextPages TextReport::render()
{
    TextPages pages;
    pages.setSetup(m_setup);
    GridPageSink sink(m_setup, pages);
    BandEngine(*this, sink).run();
    return pages;
}

} // namespace zav::report
