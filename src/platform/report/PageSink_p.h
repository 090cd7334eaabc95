#pragma once
// Where the band engine puts what it lays out: a graphic page list in
// millimetres or a text page list in character cells. The engine decides
// what prints where; the sink decides what that looks like.

namespace zav::report {

class ReportBand;
class ReportContext;

class PageSink
{
public:
    virtual ~PageSink() = default;
    // The vertical extent bands may fill, in the layout's units.
    virtual double bodyTop() const = 0;
    virtual double bodyBottom() const = 0;
    virtual void beginPage(int pageNumber) = 0;
    virtual void placeBand(const ReportBand& band, double top, const ReportContext& context) = 0;
    virtual void endPage(int pageNumber) = 0;
    // Called once after the last page, with the page count known.
    virtual void finish(const ReportContext& context) = 0;
};

} // namespace zav::report
