// The item record's rules on a real item table: the tree every writer keeps
// and the sale price of a list row by its base.
#include "inventory/rules/ItemRules.h"

#include "frame/posting/InventoryPosting.h"
#include "inventory/rules/InventoryRulesFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <cmath>

namespace item_rules_test {

using namespace zav;
using zav::test::InventoryRulesFixture;

// The smallest tree that gives each rule a parent to test: a group at level 1, a group at level 2
// and a detail item at level 3. The items under test are not stored, so the cases do not affect
// one another.
class ItemTree : public InventoryRulesFixture
{
protected:
    ItemTree()
    {
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN"},
                      {{"10", 1, "G", "", "FERRETERIA"},
                       {"1010", 2, "G", "10", "TORNILLOS"},
                       {"101001", 3, "D", "1010", "TORNILLO 1/4"}});
    }
};

TEST_F(ItemTree, EachRuleOfTheTreeIsTheOneTold)
{
    // Each rejected item is otherwise well formed, so its message can come from one rule only. The
    // item that is its own parent has level 3 over the stored level 2, and the one under detail
    // item 101001 has level 4 over 3, so neither fails on its level. A detail item used as parent
    // is told as a missing parent.
    const struct
    {
        const char* why;
        ItemRules::TreeNode item;
        // An empty text means the item is accepted.
        QString expected;
    } cases[] = {
        {"a group at the top", {"20", 1, "G", ""}, {}},
        {"a group under a group of level 1", {"2010", 2, "G", "10"}, {}},
        {"a detail item under a group of level 2", {"101002", 3, "D", "1010"}, {}},
        {"the code need not begin with the parent's", {"XYZ", 3, "D", "1010"}, {}},
        {"level 2 without a parent", {"30", 2, "G", ""}, ItemRules::kParentRequiredMessage},
        {"level below the parent's + 1", {"1011", 1, "G", "10"}, ItemRules::kWrongLevelMessage},
        {"level above the parent's + 1", {"1012", 3, "G", "10"}, ItemRules::kWrongLevelMessage},
        {"a detail item at level 1", {"40", 1, "D", ""}, ItemRules::kDetailAtLevelOneMessage},
        {"an item as its own parent", {"1010", 3, "G", "1010"}, ItemRules::kOwnParentMessage},
        {"a parent that is a detail item", {"10100101", 4, "D", "101001"}, ItemRules::kParentMissingMessage},
        {"a parent that does not exist", {"9910", 2, "D", "99"}, ItemRules::kParentMissingMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ItemRules::CheckTree(ts.connection(), c.item), c.expected);
    }
}

// The item window tells the first broken rule in its own order, with the
// parent's level it keeps.
TEST(ItemHierarchy, FirstBrokenRuleIsToldInTheWindowsOrder)
{
    // No table is involved: the caller supplies the parent's level, with 0 for no parent, so the
    // level must be parentLevel + 1 even at the top. Several cases break two rules at once to fix
    // the order. Item 30 lacks a parent and has level 2 where 1 is due, and the parent is told;
    // item 1010 at level 3 over 1 is also its own parent, and the level is told.
    const struct
    {
        const char* why;
        ItemRules::TreeNode item;
        int parentLevel;
        QString expected;
        // Last and with a default, so that the cases which do not ask for a parent can leave it
        // out.
        bool parentRequired = false;
    } cases[] = {
        {"a group at the top", {"20", 1, "G", ""}, 0, {}},
        {"a group at the top asked for a parent", {"20", 1, "G", ""}, 0, ItemRules::kParentRequiredMessage, true},
        {"a detail item at level 1 asked for a parent", {"40", 1, "D", ""}, 0, ItemRules::kParentRequiredMessage, true},
        {"asked for a parent it has", {"101002", 3, "D", "1010"}, 2, {}, true},
        {"a detail item under a level-2 group", {"101002", 3, "D", "1010"}, 2, {}},
        {"no parent at level 2, also a wrong level", {"30", 2, "D", ""}, 0, ItemRules::kParentRequiredMessage},
        {"a wrong level, also its own parent", {"1010", 3, "G", "1010"}, 1, ItemRules::kWrongLevelMessage},
        {"a detail item at level 1 with a wrong level", {"40", 1, "D", "10"}, 1, ItemRules::kWrongLevelMessage},
        {"a detail item at level 1", {"40", 1, "D", ""}, 0, ItemRules::kDetailAtLevelOneMessage},
        {"its own parent at the right level", {"1010", 3, "G", "1010"}, 2, ItemRules::kOwnParentMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ItemRules::CheckHierarchy(c.item, c.parentLevel, c.parentRequired), c.expected);
    }
}

// The routine reads the row a writer is about to store.
TEST_F(ItemTree, RowOfADatasetIsCheckedAsStored)
{
    auto items = ts.openTable(QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    // The row stays pending and is never posted, so the check has to take its values from the
    // dataset's fields, not from the table.
    items->insert();
    items->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QStringLiteral("101002"));
    items->fieldByName(QStringLiteral("NIVEMIN"))->setAsInteger(2);
    items->fieldByName(QStringLiteral("TIPOMIN"))->setAsString(QStringLiteral("D"));
    items->fieldByName(QStringLiteral("DEPDMIN"))->setAsString(QStringLiteral("1010"));
    // Parent 1010 is at level 2, so a child must be at level 3. Correcting that one field on the
    // same pending row is enough for it to pass.
    EXPECT_EQ(ItemRules::CheckTree(ts.connection(), *items), ItemRules::kWrongLevelMessage);
    items->fieldByName(QStringLiteral("NIVEMIN"))->setAsInteger(3);
    EXPECT_EQ(ItemRules::CheckTree(ts.connection(), *items), QString());
    // Drops the pending row, leaving the tree as the fixture built it.
    items->cancel();
}

TEST(ItemPrices, EachBasePricesTheRowAsTyped)
{
    // Bases 1 and 2 compute the price as cost / (1 - margin / 100) and ignore the typed one: 800 /
    // 0.80 = 1000, not 123. Base 3 keeps the typed price and derives the margin as (price - cost)
    // / price, so (1000 - 1200) / 1000 gives -20 %. Here the true negative margin is returned, not
    // the -1 that the refresh of fixed prices stores.
    const struct
    {
        const char* why;
        const char* base;
        double cost, margin, typedPrice;
        double price, resultMargin;
    } cases[] = {
        // A margin on the price: 25% of 1000 over 750 of cost.
        {"average cost at 25%", "1", 750, 25, 0, 1000, 25},
        {"calculated cost at 20%", "2", 800, 20, 123, 1000, 20},
        {"margin 100 gives no price when typed", "1", 750, 100, 0, 0, 100},
        {"fixed price above the cost", "3", 750, 10, 1000, 1000, 25},
        {"fixed price below the cost: a negative margin", "3", 1200, 10, 1000, 1000, -20},
        {"fixed price of 0 keeps the margin", "3", 750, 10, 0, 0, 10},
        {"an undefined base changes nothing", "9", 750, 10, 500, 500, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ItemRules::PriceAndMargin row =
            ItemRules::PriceRow(QString::fromLatin1(c.base), c.cost, c.margin, c.typedPrice);
        EXPECT_NEAR(row.price, c.price, 1e-9);
        EXPECT_NEAR(row.margin, c.resultMargin, 1e-9);
    }
    // The margin is a share of the price, so a price of 0 has none. The empty result goes with the
    // case above where the row keeps its margin of 10.
    EXPECT_FALSE(ItemRules::MarginForFixedPrice(750, 0).has_value());
    // Typed, margin 100 gives 0; the month-by-month recomputation gives the
    // cost itself, from the same price formula.
    EXPECT_EQ(ItemRules::PriceForMargin(750, 100), 0.0);
    // At 100 % the divisor 1 - margin / 100 is 0, so both functions need a special result, and
    // they differ on purpose. Replacing one with the other would change prices at that margin,
    // though they agree exactly at 25 %.
    EXPECT_EQ(ListPriceFromCost(750, 100), 750.0);
    EXPECT_EQ(ItemRules::PriceForMargin(750, 25), ListPriceFromCost(750, 25));
    EXPECT_EQ(ItemRules::BaseCaption(QStringLiteral("2")), QStringLiteral("2. Costo Calculado"));
    // A row whose base is still empty gets a caption too, not a blank.
    EXPECT_EQ(ItemRules::BaseCaption(QString()), QStringLiteral("Sin Definir"));
}

} // namespace item_rules_test
