/*
 * Copies the main menu bar into a check-box tree and turns the user's clicks, double clicks and
 * Space into toggle requests. build() walks the bar's actions recursively, and each node keeps its
 * name, level and mark in data roles of column 0, which the static accessors use. The mark is the
 * truth and the check box only shows it, so onToggle() puts a clicked box back before it calls the
 * caller's function.
 */
#include "frame/menu/MenuRightsTree.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace zav {

namespace {

constexpr int kNameRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kMarkedRole = Qt::UserRole + 2;

// Set while the program itself marks nodes: only a check box the user
// changed is a request to toggle.
int gMarking = 0;

// The menu item's name as the rights lists spell it.
QString itemName(const QAction* action)
{
    // The property wins over the object name. A menu's action with neither falls back to its
    // QMenu's object name, and a plain action then gets an empty name.
    const QVariant name = action->property("itemName");
    if (name.isValid() && !name.toString().isEmpty())
        return name.toString();
    if (!action->objectName().isEmpty())
        return action->objectName();
    return action->menu() ? action->menu()->objectName() : QString();
}

QMenuBar* findMainMenu(QWidget* owner)
{
    // An owner without that bar below it, or a null owner, falls through to the first top-level
    // window that has one.
    if (owner)
        if (auto* bar = owner->findChild<QMenuBar*>(QStringLiteral("MainMenu1")))
            return bar;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* bar = top->findChild<QMenuBar*>(QStringLiteral("MainMenu1")))
            return bar;
    return nullptr;
}

void addNode(QTreeWidget* tree, QTreeWidgetItem* parent, QAction* action)
{
    if (action->isSeparator() || action->text() == QLatin1String("-"))
        return;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, action->text().remove(QLatin1Char('&')));
    node->setData(0, kNameRole, itemName(action));
    // The check box takes clicks; the window decides whether the right
    // changes (only while the row is edited), through onToggle.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    MenuRightsTree::setLevel(node, QLatin1Char('0'));
    // This also creates the check state, without which Qt draws no check box.
    MenuRightsTree::setMarked(node, false);
    // A hidden sub-item is dropped with everything under it, but the top actions passed in by
    // build() are not tested for visibility.
    if (QMenu* menu = action->menu())
        for (QAction* sub : menu->actions())
            if (sub->isVisible())
                addNode(tree, node, sub);
}

class SpaceToggles : public QObject
{
public:
    SpaceToggles(QTreeWidget* tree, std::function<void(QTreeWidgetItem*)> toggle)
        : QObject(tree), m_tree(tree), m_toggle(std::move(toggle))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Space is consumed here. Passed on, it would let the tree flip the check box itself and
        // reach toggle a second time through itemChanged.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
            m_tree->currentItem()) {
            m_toggle(m_tree->currentItem());
            return true;
        }
        return false;
    }

private:
    QTreeWidget* m_tree;
    std::function<void(QTreeWidgetItem*)> m_toggle;
};

} // namespace

void MenuRightsTree::build(QTreeWidget* tree, QWidget* owner)
{
    tree->clear();
    if (QMenuBar* bar = findMainMenu(owner))
        for (QAction* action : bar->actions())
            addNode(tree, nullptr, action);
}

void MenuRightsTree::forEach(QTreeWidgetItem* node, const std::function<void(QTreeWidgetItem*)>& f)
{
    // The node comes before its children, and f must not delete it because its children are read
    // next.
    f(node);
    for (int i = 0; i < node->childCount(); ++i)
        forEach(node->child(i), f);
}

void MenuRightsTree::forEach(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& f)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        forEach(tree->topLevelItem(i), f);
}

QTreeWidgetItem* MenuRightsTree::find(QTreeWidget* tree, const QString& name)
{
    QTreeWidgetItem* found = nullptr;
    // The walk cannot stop early, so the test of found is what keeps the first match when names
    // repeat.
    forEach(tree, [&](QTreeWidgetItem* node) {
        if (!found && MenuRightsTree::name(node) == name)
            found = node;
    });
    return found;
}

QString MenuRightsTree::name(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kNameRole).toString() : QString();
}

QChar MenuRightsTree::level(const QTreeWidgetItem* node)
{
    if (!node)
        return QLatin1Char('8');
    const QString level = node->data(0, kLevelRole).toString();
    return level.isEmpty() ? QLatin1Char('0') : level.at(0);
}

void MenuRightsTree::setLevel(QTreeWidgetItem* node, QChar level)
{
    node->setData(0, kLevelRole, QString(level));
}

bool MenuRightsTree::isMarked(const QTreeWidgetItem* node)
{
    return node && node->data(0, kMarkedRole).toBool();
}

void MenuRightsTree::setMarked(QTreeWidgetItem* node, bool marked)
{
    // Both writes can emit itemChanged, and between them mark and box may disagree. The counter
    // makes the handler in onToggle() ignore them.
    ++gMarking;
    node->setData(0, kMarkedRole, marked);
    node->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
    --gMarking;
}

// Call this once per tree: a second call adds another set of connections, and one double click
// would then run toggle twice.
void MenuRightsTree::onToggle(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& toggle)
{
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [toggle](QTreeWidgetItem* node) { toggle(node); });
    tree->installEventFilter(new SpaceToggles(tree, toggle));
    // A click on a check box has already changed it: the box shows the
    // right as it stands again, and the window toggles the right if it may.
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [toggle](QTreeWidgetItem* node, int column) {
        if (gMarking > 0 || column != 0)
            return;
        const bool marked = MenuRightsTree::isMarked(node);
        // Changes of text or level also arrive here, with box and mark equal, and are dropped. A
        // click on an unmarked node arrives as Checked against false, so the box returns to
        // Unchecked and toggle runs.
        if ((node->checkState(0) == Qt::Checked) == marked)
            return;
        MenuRightsTree::setMarked(node, marked);
        toggle(node);
    });
    // An item not granted has nothing granted under it to show.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem* node) {
        if (!MenuRightsTree::isMarked(node))
            node->setExpanded(false);
    });
}

} // namespace zav
