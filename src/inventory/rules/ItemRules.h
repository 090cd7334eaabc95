#pragma once
// The item record's own rules, free of widgets so every writer of the item
// table (the item window, the data import, the documents that create items)
// keeps the same tree and prices:
//
// - the item tree: group items ("G") organise the catalogue, detail items
//   ("D") carry stock; level 1 items have no parent, an item at level n > 1
//   names a group item of level n - 1, a detail item is never at level 1 and
//   no item is its own parent;
// - the sale price of a list row: bases "1" (average cost) and "2"
//   (calculated cost) price the cost at a margin on the price, base "3" is a
//   typed price whose margin is derived from the cost.
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
class Dataset;
} // namespace zav::data

namespace zav::ItemRules {

inline const QString kGroupItem = QStringLiteral("G");
inline const QString kDetailItem = QStringLiteral("D");

inline const QString kParentRequiredMessage = QString::fromUtf8("Artículo Padre Requerido");
inline const QString kWrongLevelMessage = QString::fromUtf8("Nivel del artículo incorrecto");
inline const QString kDetailAtLevelOneMessage =
    QString::fromUtf8("No Puede grabar un artículo de detalle en el nivel 1");
inline const QString kOwnParentMessage = QString::fromUtf8("Artículo padre no puede ser el mismo");
// A parent that is no group item is refused as the lookup refuses any
// unknown code: the field's label and " No Existe".
inline const QString kParentMissingMessage = QString::fromUtf8("Dependiente del Código No Existe");

// An item's place in the tree, as its row holds it.
struct TreeNode
{
    QString code;
    int level = 0;
    QString kind;   // "G" or "D"
    QString parent; // empty at level 1
};

// The parent as the tree knows it: its level when it is a group item.
struct ParentInfo
{
    bool found = false;
    bool isGroup = false;
    int level = 0;
};

// The first broken rule of the tree for the item, given what its parent is
// (found only when it names one); empty when the item may be stored. Rules in
// the order the user is told: a missing parent, the item as its own parent,
// a parent that is not a group item, a level that is not the parent's + 1, a
// detail item at level 1.
QString CheckTree(const TreeNode& item, const ParentInfo& parent);
// The same, looking the parent up in the company's items (TBLINVCB).
QString CheckTree(data::Connection& connection, const TreeNode& item);
// The same for the item row a dataset is on.
QString CheckTree(data::Connection& connection, data::Dataset& item);

// The item window's check at save, given the parent's level as the window
// knows it (0 without a parent): the first rule broken, in the order the
// user is told: a parent required and missing, a level that is not the
// parent's + 1, a detail item at level 1, the item as its own parent. Empty
// when the item may be stored. (A parent that is not a group item never
// gets this far: the parent's lookup refuses it when it is typed.) A parent
// is required above level 1, and also when the window asks for one
// (parentRequired: the kind "Detalle" was chosen with no parent), so a
// detail item chosen at level 1 is told first that it lacks its parent.
QString CheckHierarchy(const TreeNode& item, int parentLevel, bool parentRequired = false);

// Whether the item has a movement line (TBLKONTR), a stock history under an
// account (TBLINVHI) or by warehouse (TBLINVHB): its inventory group then
// stays as it is.
bool ItemHasMovements(data::Connection& connection, const QString& item);

// --- Price lists --------------------------------------------------------------
inline const QString kBaseAverageCost = QStringLiteral("1");
inline const QString kBaseCalculatedCost = QStringLiteral("2");
inline const QString kBaseFixedPrice = QStringLiteral("3");

// "1. Costo Promedio", "2. Costo Calculado", "3. Precio Fijo", any other
// base "Sin Definir".
QString BaseCaption(const QString& base);

// The price a margin typed for bases "1" and "2" gives: the cost priced at
// the margin on the price, 0 at a margin of exactly 100 (the month-by-month
// recomputation then writes the cost itself).
double PriceForMargin(double cost, double margin);
// The margin a typed fixed price gives: 100 - cost / price * 100 (negative
// for a price below the cost); none for a price of 0, which keeps the
// row's margin.
std::optional<double> MarginForFixedPrice(double cost, double price);

// The month's price and margin of a row after the user typed into it.
struct PriceAndMargin
{
    double price = 0;
    double margin = 0;
};
PriceAndMargin PriceRow(const QString& base, double cost, double margin, double price);

} // namespace zav::ItemRules
