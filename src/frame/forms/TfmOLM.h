#pragma once
// Root of the module windows: an MDI child of the main window on which Enter
// moves on like Tab (in a grid: next column, then the next record) and Ctrl+T
// closes the window. Every module window, the report preview and the option
// dialogs derive from it, so the keyboard behaves the same everywhere:
// - in a data grid, Enter writes the typed cell first (a refused value keeps
//   it) and on the last column posts the line being typed and starts the
//   next one (DBGrid::advanceFromLastColumn);
// - Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the window's page control
//   (the MDI area would switch windows with them);
// - the form's commands (addFormCommand) keep their keys from the control
//   that has the keyboard;
// - when a modal window opened over a form (a lookup, a message) closes, the
//   keyboard comes back to the window that had it, with or without a window
//   manager.
//
// It also owns the tables, queries and data sources a window makes through
// makeTable, makeQuery, makeSource and adoptDataset, and takes them down in
// the one order that is safe whatever the descendant built: the form stops
// listening to what it owns, its widgets go, then the data sources they
// show, then the datasets (all closed before the first is deleted, so no
// lookup or master link reads one already gone). A descendant never deletes
// them and writes no destructor to tear them down.
#include <QWidget>
#include <functional>

#include <memory>

class QAction;
class QKeyEvent;
class QTableView;
class QToolBar;
class QToolButton;

namespace zav::data {
class Connection;
class DataSource;
class Dataset;
class Query;
class Table;
} // namespace zav::data

namespace zav {

class TfmOLM : public QWidget
{
    Q_OBJECT
public:
    explicit TfmOLM(QWidget* owner = nullptr);
    ~TfmOLM() override;

    // Closes the window the ordinary way (its MDI frame too), so a
    // descendant's close handler may still refuse.
    bool closeForm();

    // Asked of each window open when the program is about to end: false
    // keeps the program running. A window with nothing typed and unstored
    // has nothing to ask.
    virtual bool CloseQuery() { return true; }

    // The key preview: the form sees every key typed in it before the focused
    // control does. Returns true when the key was consumed.
    virtual bool FormKeyDown(QKeyEvent* event);
    bool EnterAsTab(QKeyEvent* event);

    // The TfmOLM a widget belongs to, or nullptr; a widget of a dialog the
    // form opened belongs to no form.
    static TfmOLM* formOf(QWidget* widget);

    // Gives the keyboard to the first control inside within that takes it
    // (shown, enabled, reached by Tab), in the focus chain's order; false
    // when there is none.
    static bool focusFirstControl(QWidget* within);

protected:
    bool event(QEvent* event) override;

    // Whether Enter, moving on in a grid of the window, stops at that
    // column: at every column shown, unless a descendant keeps one out of
    // the walk (the lines' columns the user cannot type in).
    virtual bool EnterStopsAt(const QTableView* grid, int column) const;

    // --- Datasets and data sources the form owns ------------------------------
    // A table named name (its component name) on tableName and indexName;
    // connection nullptr: the company-year folder's.
    data::Table* makeTable(const QString& name, const QString& tableName = {}, const QString& indexName = {},
                           data::Connection* connection = nullptr);
    // A query named name; connection nullptr: the company-year folder's.
    data::Query* makeQuery(const QString& name, data::Connection* connection = nullptr);
    // A data source on dataset, with that objectName.
    data::DataSource* makeSource(data::Dataset* dataset, const QString& objectName = {});
    // A command of the form (added to it with addAction) whose shortcut
    // comes before what the control with the keyboard does with the same
    // keys (an edit copies on Ctrl+Insert and selects all on Ctrl+A): the
    // form's commands work wherever the keyboard is in it.
    void addFormCommand(QAction* action);
    // Runs a command of a menu item or button: a refusal already told shows
    // nothing more, any other data error is shown. True when the command
    // ran to its end.
    bool runCommand(const std::function<void()>& command);
    // A button of the window's tool bar named name, its caption also its
    // hint, that runs command as runCommand does.
    QToolButton* addToolButton(QToolBar* bar, const char* name, const QString& caption,
                               const std::function<void()>& command);

    // A dataset of another kind the caller made (a table whose writes the
    // form wraps): the form owns it from now on.
    template <class D> D* adoptDataset(std::unique_ptr<D> dataset)
    {
        D* raw = dataset.release();
        keepDataset(raw);
        return raw;
    }

private:
    class KeyPreview;
    friend class KeyPreview;
    struct Owned;

    void keepDataset(data::Dataset* dataset);
    void releaseOwned();
    // A window that shows more controls than its frame holds (a group that
    // appears when a box is ticked) grows its frame to fit them, unless it is
    // maximised: its controls are never squeezed below their least size.
    void growFrameToFit();
    // After Enter moved on: a set of exclusive buttons is entered on the
    // button chosen.
    static void enterChoiceOnItsChosenButton();

    std::unique_ptr<Owned> m_owned;
};

} // namespace zav
