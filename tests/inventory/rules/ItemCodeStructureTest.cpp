// The item-code structure stored from the four positions of its segments.
#include "inventory/rules/ItemCodeStructure.h"

#include "inventory/rules/InventoryRulesFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace item_code_structure_test {

using namespace zav;
using zav::test::InventoryRulesFixture;

class CodeStructure : public InventoryRulesFixture
{
};

TEST_F(CodeStructure, PositionsStoreTheirSegmentsOrAreRefused)
{
    // Each number says where its segment goes, not which segment comes there: in 2-4-1-3 the brand
    // goes second, the packing fourth, the size first and the colour third, which reads
    // MED|MAR|COL|EMP.
    const struct
    {
        const char* why;
        std::array<int, 4> positions; // brand, packing, size, colour
        const char* stored;           // POSICION1..4, or the row untouched
        QString message;
    } cases[] = {
        {"1-2-3-4", {1, 2, 3, 4}, "MAR|EMP|MED|COL", {}},
        {"4-3-2-1", {4, 3, 2, 1}, "COL|MED|EMP|MAR", {}},
        {"2-4-1-3", {2, 4, 1, 3}, "MED|MAR|COL|EMP", {}},
        {"a repeated position", {1, 2, 2, 4}, "|||", ItemCodeStructure::kRepeatedPositionMessage},
        {"all four at 1", {1, 1, 1, 1}, "|||", ItemCodeStructure::kRepeatedPositionMessage},
        {"a position out of range", {0, 2, 3, 5}, "|||", ItemCodeStructure::kRepeatedPositionMessage},
    };
    auto t = ts.openTable(QStringLiteral("TBLINVCOD"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case works on a new row that cancel() drops again, so it starts with blank
        // positions and nothing is saved. That is why a refusal must leave "|||": Apply may not
        // write some positions before it refuses.
        t->insert();
        EXPECT_EQ(ItemCodeStructure::Apply(*t, c.positions), c.message);
        QStringList stored;
        for (int p = 1; p <= 4; ++p)
            stored << t->fieldByName(QStringLiteral("POSICION%1").arg(p))->asString();
        EXPECT_EQ(stored.join(u'|').toStdString(), c.stored);
        t->cancel();
    }
}

} // namespace item_code_structure_test
