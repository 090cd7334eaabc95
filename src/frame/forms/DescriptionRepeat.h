#pragma once
// Shift+A in a line grid repeats the last line's description, but only where
// it cannot be typing: as the first key in the empty description cell of a
// line being entered. When a letter follows at once the repeat is undone and
// the cell reads "A" and that letter, as typed; any other key (Enter, Tab,
// the arrows, Esc) keeps the repeat. Anywhere else a capital A is a letter
// like any other. Every voucher grid with a description column shares it.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QKeyEvent;

namespace zav::data {
class Dataset;
}
namespace zav::ui {
class DBGrid;
}

namespace zav {

class DescriptionRepeat
{
public:
    DescriptionRepeat(ui::DBGrid* grid, data::Dataset* lines,
                      const QString& descriptionField = QStringLiteral("DESCMVK"));

    // While the undone "A" is handed to the grid, keys are the grid's own.
    bool typingThrough() const { return m_typingThrough; }
    // The key right after a repeat: a printable character undoes it and is
    // typed after the "A". True when the key was taken.
    bool undoForTypedText(QKeyEvent* event);
    // Shift+A as the first key in the empty description cell of a line
    // being inserted: the fields take the values (the description among
    // them, read only then), what they held is kept for an undo. True when
    // the key was taken.
    using Values = QList<QPair<QString, QVariant>>;
    bool repeat(QKeyEvent* event, const std::function<Values()>& values);

private:
    ui::DBGrid* m_grid;
    data::Dataset* m_lines;
    QString m_descriptionField;
    bool m_pending = false;
    bool m_typingThrough = false;
    QList<QPair<QString, QVariant>> m_before;
};

} // namespace zav
