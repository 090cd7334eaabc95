#pragma once
// Row of ten buttons that move and edit a data source's dataset. Each
// button is enabled by the dataset's state (First/Prior: browsing and not at
// the beginning; Next/Last: browsing and not at the end; Insert, Edit,
// Refresh: browsing; Delete: browsing with rows; Post, Cancel: editing) and
// shown only when it is in the visible set, which the forms set by the
// user's rights.
//
// Buttons are named "btnFirst", "btnPrior", ... "btnRefresh". Errors of the
// action are shown through the dialogs service; the silent abort shows
// nothing.
#include <QFlags>
#include <QWidget>
#include <functional>

class QToolButton;

namespace zav::data {
class DataSource;
}

namespace zav::ui {

class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button
    {
        First = 0x1,
        Prior = 0x2,
        Next = 0x4,
        Last = 0x8,
        Insert = 0x10,
        Delete = 0x20,
        Edit = 0x40,
        Post = 0x80,
        Cancel = 0x100,
        Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr int kButtonCount = 10;
    static Buttons allButtons() { return Buttons(0x3ff); }

    explicit DBNavigator(QWidget* parent = nullptr);

    data::DataSource* dataSource() const { return m_source; }
    void setDataSource(data::DataSource* source);

    Buttons visibleButtons() const { return m_visible; }
    void setVisibleButtons(Buttons buttons);
    void setButtonVisible(Button button, bool visible);

    // Delete asks "¿Borrar registro?" first when on (the default).
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool value) { m_confirmDelete = value; }

    QToolButton* button(Button button) const;
    bool isButtonEnabled(Button button) const;

    // Runs a button's action as a click would (also when it is hidden).
    void btnClick(Button button);
    // Runs before each action; returning false stops it.
    std::function<bool(Button)> beforeAction;

    // The hints of the buttons ("Primero", "Anterior", ...).
    static QString hintOf(Button button);

Q_SIGNALS:
    // After a button's action ran (also when it failed).
    void clicked(zav::ui::DBNavigator::Button button);

private:
    void updateButtons();

    data::DataSource* m_source = nullptr;
    QToolButton* m_buttons[kButtonCount] = {};
    Buttons m_visible = allButtons();
    bool m_confirmDelete = true;
};

} // namespace zav::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(zav::ui::DBNavigator::Buttons)
