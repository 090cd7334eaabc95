/*
 * Judges an item's place in the tree, tells whether it has history, and works out the price and
 * margin of a list row. The CheckTree overloads feed one another: the dataset form builds a
 * TreeNode, the connection form looks up the parent, and the plain form decides without touching
 * data. The tree checks return the first message that applies, or an empty text.
 */
#include "inventory/rules/ItemRules.h"

#include "frame/posting/InventoryPosting.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav::ItemRules {

// The order matters: parent.level is read only after the parent has proved to be a group item.
// Without a parent the level counts as 0, so only level 1 fits; under a parent of level 1, an item
// of level 3 is refused because 2 is expected.
QString CheckTree(const TreeNode& item, const ParentInfo& parent)
{
    const QString code = item.code.trimmed();
    const QString parentCode = item.parent.trimmed();
    const QString kind = item.kind.trimmed();
    if (item.level > 1 && parentCode.isEmpty())
        return kParentRequiredMessage;
    if (!parentCode.isEmpty() && parentCode == code)
        return kOwnParentMessage;
    if (!parentCode.isEmpty() && (!parent.found || !parent.isGroup))
        return kParentMissingMessage;
    const int parentLevel = parentCode.isEmpty() ? 0 : parent.level;
    if (item.level != parentLevel + 1)
        return kWrongLevelMessage;
    if (kind == kDetailItem && item.level == 1)
        return kDetailAtLevelOneMessage;
    return {};
}

QString CheckTree(data::Connection& connection, const TreeNode& item)
{
    ParentInfo parent;
    const QString parentCode = item.parent.trimmed();
    // A blank parent, or the item naming itself, needs no lookup: the plain CheckTree settles both
    // without reading ParentInfo.
    if (!parentCode.isEmpty() && parentCode != item.code.trimmed()) {
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT NIVEMIN, TIPOMIN FROM TBLINVCB WHERE CDGOINV = :Padre"));
        q.bind(QStringLiteral("Padre"), parentCode);
        q.open();
        parent.found = !q.isEmpty();
        if (parent.found) {
            parent.level = q.field(0)->asInteger();
            parent.isGroup = q.field(1)->asString().trimmed() == kGroupItem;
        }
        q.close();
    }
    return CheckTree(item, parent);
}

QString CheckTree(data::Connection& connection, data::Dataset& item)
{
    TreeNode node;
    node.code = item.fieldByName(QStringLiteral("CDGOINV"))->asString();
    node.level = item.fieldByName(QStringLiteral("NIVEMIN"))->asInteger();
    node.kind = item.fieldByName(QStringLiteral("TIPOMIN"))->asString();
    node.parent = item.fieldByName(QStringLiteral("DEPDMIN"))->asString();
    return CheckTree(connection, node);
}

// Unlike CheckTree, this tests the level before self-parenting: an item of level 2 naming itself,
// with parentLevel 2, gets the level message.
QString CheckHierarchy(const TreeNode& item, int parentLevel, bool parentRequired)
{
    const QString parent = item.parent.trimmed();
    if ((item.level > 1 || parentRequired) && parent.isEmpty())
        return kParentRequiredMessage;
    if (item.level != parentLevel + 1)
        return kWrongLevelMessage;
    if (item.kind.trimmed() == kDetailItem && item.level == 1)
        return kDetailAtLevelOneMessage;
    if (!parent.isEmpty() && parent == item.code.trimmed())
        return kOwnParentMessage;
    return {};
}

bool ItemHasMovements(data::Connection& connection, const QString& item)
{
    // Stops at the first table holding a row for the item, so later ones are queried only while
    // nothing has turned up.
    for (const char* sql :
         {"SELECT 1 FROM TBLKONTR WHERE CDGOINT = :Item", "SELECT 1 FROM TBLINVHI WHERE CDGOINV = :Item",
          "SELECT 1 FROM TBLINVHB WHERE CDGOINV = :Item"}) {
        data::Query q(&connection);
        q.setSql(QString::fromLatin1(sql));
        q.bind(QStringLiteral("Item"), item.trimmed());
        q.open();
        const bool found = !q.isEmpty();
        q.close();
        if (found)
            return true;
    }
    return false;
}

QString BaseCaption(const QString& base)
{
    const QString b = base.trimmed();
    if (b == kBaseAverageCost)
        return QStringLiteral("1. Costo Promedio");
    if (b == kBaseCalculatedCost)
        return QStringLiteral("2. Costo Calculado");
    if (b == kBaseFixedPrice)
        return QStringLiteral("3. Precio Fijo");
    return QStringLiteral("Sin Definir");
}

// The comparison is exact: a margin of 99.99 still goes to ListPriceFromCost.
double PriceForMargin(double cost, double margin)
{
    // Typed in the window a margin of 100 gives no price; the month-by-month
    // recomputation is the one that prices it at the cost.
    return margin == 100.0 ? 0.0 : ListPriceFromCost(cost, margin);
}

// Cost 80 at price 100 gives 20. Cost 120 gives -20, where ItemPriceRuns::RefreshFixedPriceMargins
// stores -1 instead.
std::optional<double> MarginForFixedPrice(double cost, double price)
{
    if (price == 0.0)
        return std::nullopt;
    return 100.0 - cost / price * 100.0;
}

// Bases "1" and "2" ignore the price passed in and keep the margin; base "3" does the reverse. An
// unknown base returns both figures untouched.
PriceAndMargin PriceRow(const QString& base, double cost, double margin, double price)
{
    const QString b = base.trimmed();
    if (b == kBaseAverageCost || b == kBaseCalculatedCost)
        return {PriceForMargin(cost, margin), margin};
    if (b == kBaseFixedPrice)
        return {price, MarginForFixedPrice(cost, price).value_or(margin)};
    return {price, margin};
}

} // namespace zav::ItemRules
