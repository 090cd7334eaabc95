#pragma once
// The rights tree of the users and profiles windows: one node per item of the
// main window's menu "MainMenu1", in menu order, visible sub-items under
// their item, separators left out. Each node holds the item's name (the name
// the rights lists use), its access level and whether it is granted.
#include <QChar>
#include <QString>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zav {

class MenuRightsTree
{
public:
    // Fills tree from the menu bar of owner (or of any top-level window).
    static void build(QTreeWidget* tree, QWidget* owner);
    static void forEach(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& f);
    static void forEach(QTreeWidgetItem* node, const std::function<void(QTreeWidgetItem*)>& f);
    // First node in tree order whose item name is name exactly.
    static QTreeWidgetItem* find(QTreeWidget* tree, const QString& name);

    static QString name(const QTreeWidgetItem* node);
    static QChar level(const QTreeWidgetItem* node);
    static void setLevel(QTreeWidgetItem* node, QChar level);
    static bool isMarked(const QTreeWidgetItem* node);
    static void setMarked(QTreeWidgetItem* node, bool marked);
    // What toggles a node: a click on its check box, a double click on it,
    // or Space on the current node. toggle decides whether the right changes
    // (a check box the user clicked shows the right as it stands until then).
    static void onToggle(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& toggle);
};

} // namespace zav
