/*
 * Adds a set of columns to a master listing and gives its text twin headings of its own, set anew
 * at each run through the twin's before-print handler.
 */
#include "partners/customers/ListingColumns_p.h"

#include "platform/report/ReportContext.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QList>
#include <utility>

namespace zav::ListingColumns {

void Lay(MasterListing& listing, std::initializer_list<Laid> columns)
{
    QList<std::pair<report::ReportLabel*, QString>> twinHeadings;
    for (const Laid& c : columns) {
        const MasterListing::Column column = listing.addColumnAt(
            QString::fromUtf8(c.caption), QString::fromLatin1(c.field), c.xMm, c.widthMm, c.textColumn, c.textWidth);
        twinHeadings.append({column.textCaption, QString::fromLatin1(c.textCaption)});
    }
    report::TextReport& text = listing.Rpt_Texto();
    // The handler already there is kept and run first, as it would otherwise overwrite these
    // headings.
    const auto inherited = text.beforePrint();
    // Captured by value: the handler outlives this call.
    text.setBeforePrint([inherited, twinHeadings](report::ReportContext& context) {
        if (inherited)
            inherited(context);
        for (const auto& [label, heading] : twinHeadings)
            label->setCaption(heading);
    });
}

} // namespace zav::ListingColumns
