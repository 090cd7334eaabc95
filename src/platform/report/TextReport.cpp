/*
 * Measures a text layout against its paper and renders it. The rightmost cell in use decides
 * whether the print setup turns condensed, and both the fault check and the rendering start from
 * that setup, so they agree on the paper width. One retire observer, shared by all reports, is
 * called as each is destroyed.
 */
#include "platform/report/TextReport.h"
#include "platform/report/BandEngine_p.h"
#include "platform/report/GridPageSink_p.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

#include <algorithm>
#include <cmath>

namespace zav::report {

namespace {

TextReport::RetireObserver gRetireObserver = nullptr;

// The cells a text takes: its width, or its caption's length for a label
// that gives none.
int takenWidth(const ReportElement& element)
{
    const int width = int(std::lround(element.geometry().width()));
    if (width > 0 || element.kind() != ReportElement::Kind::Label)
        return width;
    return int(static_cast<const ReportLabel&>(element).caption().size());
}

} // namespace

TextReport::~TextReport()
{
    // The base class and m_setup still exist here, so the observer can read the elements and ask
    // for layoutFaults().
    if (gRetireObserver)
        gRetireObserver(*this);
}

void TextReport::setRetireObserver(RetireObserver observer)
{
    gRetireObserver = observer;
}

TextReport::RetireObserver TextReport::retireObserver()
{
    return gRetireObserver;
}

int TextReport::requiredColumns() const
{
    int edge = 0;
    for (const ReportElement* element : elements())
        if (element->isEnabled() && element->isText())
            edge = std::max(edge, int(std::lround(element->geometry().x())) + takenWidth(*element));
    return edge;
}

TextPageSetup TextReport::printSetup() const
{
    TextPageSetup setup = m_setup;
    const int required = requiredColumns();
    // With 80 columns, a field at column 70 of width 15 needs 85, so the copy becomes condensed
    // with 136. A layout needing more than that still overruns, which layoutFaults reports.
    if (required > setup.columns && !setup.condensed) {
        setup.condensed = true;
        setup.columns = std::max(setup.columns, kCondensedColumns);
    }
    return setup;
}

QStringList TextReport::layoutFaults() const
{
    QStringList faults;
    const int paper = printSetup().columns;
    for (const ReportElement* element : elements()) {
        if (!element->isEnabled() || !element->isText())
            continue;
        const int column = int(std::lround(element->geometry().x()));
        const int width = takenWidth(*element);
        const QString caption = element->kind() == ReportElement::Kind::Label
                                    ? static_cast<const ReportLabel*>(element)->caption()
                                    : element->name();
        if (column + width > paper)
            faults << QStringLiteral("\"%1\" reaches column %2 of %3").arg(caption).arg(column + width).arg(paper);
        // A rule of dashes or underscores is drawn as long as its cell.
        const QString shown = caption.trimmed();
        // True when every character equals the first. The empty test comes first because front()
        // needs a character.
        const bool rule = !shown.isEmpty() && shown.count(shown.front()) == shown.size();
        if (element->kind() == ReportElement::Kind::Label && width > 0 && shown.size() > width && !rule)
            faults << QStringLiteral("\"%1\" is cut to %2 characters").arg(caption).arg(width);
    }
    return faults;
}

TextPages TextReport::render()
{
    // The pages carry the setup actually used, not m_setup, so toBytes sends the condensed
    // sequence when the layout forced it.
    const TextPageSetup setup = printSetup();
    TextPages pages;
    pages.setSetup(setup);
    GridPageSink sink(setup, pages);
    BandEngine(*this, sink).run();
    return pages;
}

} // namespace zav::report
