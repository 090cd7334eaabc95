#pragma once
// "Personalizar las Barras de Herramientas": the user's toolbars (new,
// delete) and the commands by category, dragged from the list onto a toolbar
// or onto any toolbar button. Shown without blocking the main window.
#include <QDialog>

class QListWidget;
class QMainWindow;
class QPushButton;
class QTreeWidget;

namespace zav {

class TCustomizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCustomizeDialog(QMainWindow* main);

    // Lists the toolbars, the categories of the visible commands and the
    // commands of "(Todas)".
    void refresh();
    // Commands of a category ("(Todas)": all), visible ones, in list order.
    void listCommands(const QString& category);

    // "&Nueva": asks the name; refuses a name already listed and a name with
    // a blank. "&Eliminar": asks, then frees the selected user toolbar.
    void btnNuevaClick();
    void btnEliminarClick();

protected:
    // Toolbar buttons can be dragged only while the dialog is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateButtons();

    QMainWindow* m_main = nullptr;
    QTreeWidget* TbList = nullptr;
    QPushButton* btnNueva = nullptr;
    QPushButton* btnEliminar = nullptr;
    QListWidget* Cats = nullptr;
    QTreeWidget* Commands = nullptr;
    QPushButton* btnCerrar = nullptr;
};

} // namespace zav
