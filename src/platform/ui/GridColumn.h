#pragma once
// One column of a data grid: the field it shows, its title, width and look.
#include <QColor>
#include <QString>
#include <QVariant>
#include <Qt>

#include <functional>

namespace zav::ui {

struct GridColumn
{
    QString fieldName;
    // The field the row being inserted shows and takes what is typed into,
    // when it is not fieldName: a column that shows a computed value on saved
    // rows (a signed quantity) and the stored field the user types on a new
    // one. The saved rows stay in view while the new row is typed.
    QString insertFieldName;
    QString title; // the field's display label when empty (unless untitled)
    // The column shows no title at all, not even the field's label.
    bool untitled = false;
    int width = 0; // pixels; 0 takes the field's display width
    bool readOnly = false;
    Qt::Alignment alignment = {}; // numbers right, the rest left when not set
    // What is typed in the column's cells becomes capitals as it comes, as
    // the upper-case edits do (codes are stored in capitals).
    bool upperCase = false;
    // The text a cell shows for its field's value, when a code stands for a
    // longer meaning ("1" shown as what base 1 is); editing still takes the
    // code. Unset: the field's own display text.
    std::function<QString(const QVariant&)> displayText;
    // An ellipsis button in the column's current cell (and in its open
    // editor) that opens the column's lookup: a click on it emits
    // DBGrid::editButtonClicked. WhileInserting shows it only on a row being
    // inserted, where the lookup may still change the value.
    enum class CellButton
    {
        None,
        Ellipsis,
        EllipsisWhileInserting
    };
    CellButton button = CellButton::None;

    // Look, as the sort routine marks the column that orders the rows: an
    // invalid colour means the grid's default.
    QColor color;
    QColor titleColor;
    bool titleBold = false;
};

} // namespace zav::ui
