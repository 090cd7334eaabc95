/*
 * Builds the dialog that lists the main window's toolbars on one tab and the menu's commands,
 * filtered by category, on the other. refresh() fills both from the main window, and choosing a
 * category runs listCommands() again. Rows hold plain pointers to the live toolbars and actions,
 * which the main window side owns. Toolbars are created and deleted from the first tab, and
 * toolbar drag mode is on between the dialog's show and hide events.
 */
#include "frame/menu/TCustomizeDialog.h"

#include "frame/menu/MainMenu.h"
#include "frame/menu/Toolbars.h"
#include "platform/dialogs/Dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

namespace {
// Serves both as the text of the first category row and as the value listCommands() compares with
// to skip filtering.
const QString kAll = QStringLiteral("(Todas)");
}

TCustomizeDialog::TCustomizeDialog(QMainWindow* main) : QDialog(main), m_main(main)
{
    setObjectName(QStringLiteral("CustomizeDialog"));
    setWindowTitle(QStringLiteral("Personalizar las Barras de Herramientas"));
    // Staying on top keeps the dialog in sight while the user works in the main window, which the
    // non-modal setting leaves usable.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    auto* tabs = new QTabWidget(this);
    auto* bars = new QWidget(tabs);
    TbList = new QTreeWidget(bars);
    TbList->setObjectName(QStringLiteral("TbList"));
    TbList->setHeaderHidden(true);
    TbList->setRootIsDecorated(false);
    btnNueva = new QPushButton(QStringLiteral("&Nueva"), bars);
    btnNueva->setObjectName(QStringLiteral("btnNueva"));
    btnEliminar = new QPushButton(QStringLiteral("&Eliminar"), bars);
    btnEliminar->setObjectName(QStringLiteral("btnEliminar"));
    auto* barButtons = new QVBoxLayout;
    barButtons->addWidget(btnNueva);
    barButtons->addWidget(btnEliminar);
    barButtons->addStretch();
    auto* barsLayout = new QHBoxLayout(bars);
    barsLayout->addWidget(TbList);
    barsLayout->addLayout(barButtons);
    tabs->addTab(bars, QStringLiteral("Barras de Herramientas"));

    auto* options = new QWidget(tabs);
    Cats = new QListWidget(options);
    Cats->setObjectName(QStringLiteral("Cats"));
    Commands = new QTreeWidget(options);
    Commands->setObjectName(QStringLiteral("Commands"));
    Commands->setHeaderLabels({QString(), QStringLiteral("Opción")});
    Commands->setRootIsDecorated(false);
    Commands->setDragEnabled(true);
    // Commands can be dragged out of the list, but nothing can be dropped into it.
    Commands->setDragDropMode(QAbstractItemView::DragOnly);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(Cats, 1);
    optionsLayout->addWidget(Commands, 2);
    tabs->addTab(options, QStringLiteral("Opciones"));

    btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(btnCerrar, 0, Qt::AlignRight);

    connect(btnNueva, &QPushButton::clicked, this, &TCustomizeDialog::btnNuevaClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TCustomizeDialog::btnEliminarClick);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::close);
    connect(TbList, &QTreeWidget::currentItemChanged, this, &TCustomizeDialog::updateButtons);
    connect(Cats, &QListWidget::currentTextChanged, this, [this](const QString& category) {
        Commands->clearSelection();
        listCommands(category);
    });
    refresh();
}

void TCustomizeDialog::refresh()
{
    TbList->clear();
    for (QToolBar* toolbar : FileToolbars(m_main)) {
        auto* item = new QTreeWidgetItem(TbList, {toolbar->windowTitle()});
        // Stored as QObject*, so it must be read back with that type and then cast, as the delete
        // button's code does. A toolbar must not be destroyed while its row stays listed.
        item->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(toolbar));
    }
    QStringList categories;
    if (MainMenu* menu = MainMenu::of(m_main)) {
        for (QAction* command : menu->actionList()) {
            const QString category = command->property(kCategoryProperty).toString();
            // Hidden commands do not count, so a category whose commands are all hidden is not
            // offered.
            if (command->isVisible() && !category.isEmpty() && !categories.contains(category))
                categories << category;
        }
    }
    categories.sort();
    // Refilling Cats would emit currentTextChanged and rebuild the command list along the way.
    // With its signals blocked, the list has to be filled by the direct call below.
    const QSignalBlocker block(Cats);
    Cats->clear();
    Cats->addItem(kAll);
    Cats->addItems(categories);
    Cats->setCurrentRow(0);
    listCommands(kAll);
    updateButtons();
}

void TCustomizeDialog::listCommands(const QString& category)
{
    // Clearing comes first, so a main window without a MainMenu leaves an empty list and not stale
    // rows.
    Commands->clear();
    MainMenu* menu = MainMenu::of(m_main);
    if (!menu)
        return;
    for (QAction* command : menu->actionList()) {
        if (!command->isVisible())
            continue;
        const QString cat = command->property(kCategoryProperty).toString();
        if (category != kAll && cat != category)
            continue;
        QString caption = command->text();
        // Removes the first ampersand only: "&Nueva" becomes "Nueva", and the escaped "A && B"
        // becomes "A & B". Without an ampersand the count is 0 and the caption stays as it is.
        caption.remove(caption.indexOf(u'&'), caption.contains(u'&') ? 1 : 0);
        auto* item = new QTreeWidgetItem(Commands, {QString(), caption});
        item->setIcon(0, command->icon());
        item->setData(0, Qt::UserRole, QVariant::fromValue(command));
        item->setToolTip(1, command->toolTip());
    }
}

void TCustomizeDialog::btnNuevaClick()
{
    QString name;
    if (!Dialogs::askText(windowTitle(), QStringLiteral("Nombre De la Barra de Herramientas"), name))
        return;
    // The typed name is compared with the titles shown in the list, and letter case counts. This
    // runs before the test for spaces, so a name that fails both gets the duplicate message.
    for (int i = 0; i < TbList->topLevelItemCount(); ++i) {
        if (TbList->topLevelItem(i)->text(0) == name) {
            Dialogs::warning(QStringLiteral("Ya Existe un Barra de Controles con el nombre: \"%1\"").arg(name));
            return;
        }
    }
    if (name.contains(u' ')) {
        Dialogs::warning(QStringLiteral("No puede dejar espacios en blanco en el nombre de la barra"));
        return;
    }
    // The "tb_" prefix marks a toolbar as the user's own; deletion looks for it in the object
    // name. A null result adds no row.
    if (QToolBar* toolbar = CreateUserToolbar(m_main, QStringLiteral("tb_") + name, true)) {
        auto* item = new QTreeWidgetItem(TbList, {toolbar->windowTitle()});
        item->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(toolbar));
    }
}

void TCustomizeDialog::btnEliminarClick()
{
    QTreeWidgetItem* item = TbList->currentItem();
    auto* toolbar = item ? qobject_cast<QToolBar*>(item->data(0, Qt::UserRole).value<QObject*>()) : nullptr;
    // Repeats the condition of updateButtons(), so the two must change together.
    if (!toolbar || !toolbar->objectName().startsWith(QLatin1String("tb_")))
        return;
    if (Dialogs::message(MsgIcon::Question,
                         QStringLiteral("Desea Eliminar la Barra de Herramientas \"%1\"?").arg(toolbar->windowTitle()),
                         Yes | No) != Yes)
        return;
    // removeToolBar() only takes the toolbar out of the layout and hides it, so it still has to be
    // deleted. Its row goes too, because it holds the pointer.
    m_main->removeToolBar(toolbar);
    delete toolbar;
    delete item;
    // Run again once the row is gone, so the button follows whichever row is current now, or none.
    updateButtons();
}

void TCustomizeDialog::showEvent(QShowEvent* event)
{
    SetToolbarDragMode(m_main, true);
    QDialog::showEvent(event);
}

void TCustomizeDialog::hideEvent(QHideEvent* event)
{
    // The Cerrar button ends up here as well, since close() hides the dialog.
    SetToolbarDragMode(m_main, false);
    QDialog::hideEvent(event);
}

void TCustomizeDialog::updateButtons()
{
    QTreeWidgetItem* item = TbList->currentItem();
    auto* toolbar = item ? qobject_cast<QToolBar*>(item->data(0, Qt::UserRole).value<QObject*>()) : nullptr;
    // An object name such as "FileToolbar1" lacks the prefix and leaves the button disabled, as
    // does having no current row.
    btnEliminar->setEnabled(toolbar && toolbar->objectName().startsWith(QLatin1String("tb_")));
}

} // namespace zav
