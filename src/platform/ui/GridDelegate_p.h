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
//
// A cell being typed is part of its row's edit, so that whatever settles
// the row settles the cell too:
// - the first character typed into a cell starts the edit of its row (a
//   row in browse), not the leaving of the cell; a row that cannot be
//   edited (rights, a lock) drops what was typed, after its message; Esc
//   in that cell, with nothing written to the row yet, gives the edit up;
// - a save of the row (its dataset's post, from any control, or from a
//   master row moving on, which saves its pending detail rows first)
//   writes the open cell into its field first, and a value the field
//   refuses stops the save.
#include <QPointer>
#include <QStyledItemDelegate>

namespace zav::ui {

class DBGrid;

class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Whether a write since clearRefused() was refused by the field.
    bool refused() const { return m_refused; }
    void clearRefused() { m_refused = false; }

    // The grid's dataset is about to save its row (its source's
    // updateData): the open cell of that row is written first; throws
    // OperationAborted when its field refuses it.
    void settleOpenCell();
    // The view has closed an editor (connected after the view's own slot,
    // so the view is done with it): Esc in the cell whose typing started
    // the row's edit, with nothing written to the row, gives the edit up.
    void editorClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void cellTyped(QWidget* editor);

    DBGrid* m_grid;
    mutable bool m_refused = false;
    bool m_settling = false;
    // The editor whose typing started the row's edit.
    QPointer<QWidget> m_editStartedBy;
};

} // namespace zav::ui
