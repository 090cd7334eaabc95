#pragma once
// What the reorder-point, stock rotation and excess stock reports share: the
// columns declared once with their places on the text twin, whose headings
// the twin splits over two lines, and the five-line heading of a group item
// (its four ancestors, farthest first, then the group itself).
#include "frame/prints/GroupedReport.h"
#include "inventory/rules/ReplenishmentFigures.h"

namespace zav {

class ReplenishmentReport : public GroupedReport
{
public:
    // A column: heading, field, kind, width on paper and on the twin.
    struct ColumnDef
    {
        const char* caption;
        const char* field;
        Kind kind;
        double widthMm;
        int chars;
        bool right = false; // a text column of figures the report formats itself
    };

    // The field of a row's group item code, the groups' key.
    static const QString kGroup;

    // A heading split in two lines at the blank nearest its middle.
    static QStringList SplitCaption(const QString& caption);

protected:
    ReplenishmentReport(const QString& title, bool landscape);

    // Declares the columns, each on the twin one blank after the previous;
    // returns the twin's width.
    int declare(const QList<ColumnDef>& defs);
    // The headings on the paper's column header and on the twin's, over two
    // lines there.
    void columnHeadings();
    // The group's heading on both printouts; on paper it prints only when
    // the row's field paperWhen (when given) is true.
    void groupHeading(const QString& paperWhen = {});
    // The group item fields of a row.
    static void setHeading(Row row, const Replenishment::GroupHeading& heading);

private:
    QList<ColumnDef> m_defs;
    QList<int> m_textX;
};

} // namespace zav
