#pragma once
// Root of the module windows: an MDI child of the main window on which Enter
// moves on like Tab (in a grid: next column, then the next record) and Ctrl+T
// closes the window. Every module window, the report preview and the option
// dialogs derive from it, so the keyboard behaves the same everywhere.
#include <QWidget>

class QKeyEvent;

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

    // The key preview: the form sees every key typed in it before the focused
    // control does. Returns true when the key was consumed.
    virtual bool FormKeyDown(QKeyEvent* event);
    bool EnterAsTab(QKeyEvent* event);

    // The TfmOLM a widget belongs to, or nullptr.
    static TfmOLM* formOf(QWidget* widget);

private:
    class KeyPreview;
    friend class KeyPreview;
};

} // namespace zav
