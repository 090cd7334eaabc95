#pragma once
// The cell editors of the data grid, made for typing: a text cell takes at
// most its field's width (in capitals in an upper-case column), a number
// cell takes only what can form a number, with the system's decimal
// separator (the numeric keypad's decimal key gives it too).
//
// What an editor was opened with is kept, so:
// - a cell left as it was opened writes nothing (no edit starts, no check
//   runs again on a value the field already holds);
// - when the view loads an open editor again (its row changed), a value the
//   field got from elsewhere (a lookup's choice, a repeated description)
//   shows in it, while what the user typed stays when the field kept its
//   value, also after the field refused it;
// - a value the field refuses is remembered (refused()), so the grid can
//   keep the cell open for correction.
//
// A lookup or a message opened over the grid takes the keyboard for a
// while: the cell keeps its editor and what was typed in it, instead of
// being written half-typed.
#include <QStyledItemDelegate>

namespace zav::ui {

class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Whether a write since clearRefused() was refused by the field.
    bool refused() const { return m_refused; }
    void clearRefused() { m_refused = false; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable bool m_refused = false;
};

} // namespace zav::ui
