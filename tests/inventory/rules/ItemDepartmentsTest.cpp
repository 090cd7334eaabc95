// Item departments on real tables: an item in one department at most, told
// before the unique tag refuses it, and every department with its items for
// the listing.
#include "inventory/rules/ItemDepartments.h"

#include "inventory/rules/InventoryRulesFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace item_departments_test {

using namespace zav;
using zav::test::companyTables;
using zav::test::TempStore;

class ItemDepartmentsTest : public ::testing::Test
{
protected:
    ItemDepartmentsTest()
    {
        // X9, listed below under department 02, has no catalogue row. Departments and items go in
        // out of code order, so a sorted listing cannot come from the order of insertion.
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN"},
                      {{"A1", "ARROZ"}, {"B2", "BOMBILLO"}, {"C3", "CAFE"}});
        ts.insertRows(QStringLiteral("TBLDPTCB"), {"CDGODPT", "DESCDPT"},
                      {{"02", "ELECTRICOS"}, {"01", "VIVERES"}, {"03", "SIN ARTICULOS"}});
        ts.insertRows(QStringLiteral("TBLDPTIT"), {"CDGODPT", "CDGOINV"},
                      {{"01", "C3"}, {"01", "A1"}, {"02", "B2"}, {"02", "X9"}});
    }
    // Returns 0 when no line lists the item, the same number the cases below use for a line not
    // yet saved.
    qint64 recNoOf(const QString& item)
    {
        qint64 recNo = 0;
        ts.store()->executeRows(QStringLiteral("SELECT RECNO FROM TBLDPTIT WHERE CDGOINV = ?"), {item},
                                [&](const QSqlQuery& q) { recNo = q.value(0).toLongLong(); });
        return recNo;
    }
    TempStore ts{companyTables({"TBLINVCB", "TBLDPTCB", "TBLDPTIT"})};
};

TEST_F(ItemDepartmentsTest, AnItemIsListedInOneDepartmentAtMost)
{
    // ownRecNo is the record of the line being saved, which is not counted against itself; 0 marks
    // a new line, so any line that lists the item refuses it. The last case passes A1's record
    // with item B2: the line found is another one, so it is refused.
    const struct
    {
        const char* why;
        const char* item;
        qint64 ownRecNo;
        bool refused;
    } cases[] = {
        {"a new line with an item another department lists", "B2", 0, true},
        {"a new line with an item its own department lists", "A1", 0, true},
        {"a new line with an item nobody lists", "Z0", 0, false},
        {"a line saved again with its own item", "A1", recNoOf("A1"), false},
        {"a line changed to an item another line lists", "B2", recNoOf("A1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ItemDepartments::ItemListedElsewhere(ts.connection(), QString::fromLatin1(c.item), c.ownRecNo),
                  c.refused);
    }
    // Two sessions that both passed the check: the table itself refuses the
    // second line.
    EXPECT_THROW(ts.store()->executeUpdate(QStringLiteral("INSERT INTO TBLDPTIT (CDGODPT, CDGOINV) VALUES (?, ?)"),
                                           {QStringLiteral("03"), QStringLiteral("B2")}),
                 data::DuplicateKeyError);
}

TEST_F(ItemDepartmentsTest, EveryDepartmentWithItsItemsInCodeOrder)
{
    // Departments come by code although 02 was inserted first, and their items likewise, A1 before
    // C3. Department 03 has no items and must still appear, with an empty list.
    const QList<ItemDepartments::Department> departments = ItemDepartments::DepartmentsWithItems(ts.connection());
    ASSERT_EQ(departments.size(), 3);
    EXPECT_EQ(departments[0].code, "01");
    EXPECT_EQ(departments[0].name, "VIVERES");
    ASSERT_EQ(departments[0].items.size(), 2);
    EXPECT_EQ(departments[0].items[0].code, "A1");
    EXPECT_EQ(departments[0].items[0].description, "ARROZ");
    EXPECT_EQ(departments[0].items[1].code, "C3");
    EXPECT_EQ(departments[1].code, "02");
    ASSERT_EQ(departments[1].items.size(), 2);
    // An item no longer in the catalogue is listed without description.
    EXPECT_EQ(departments[1].items[1].code, "X9");
    // The missing catalogue row gives an empty text and does not drop the line.
    EXPECT_EQ(departments[1].items[1].description, "");
    EXPECT_EQ(departments[2].name, "SIN ARTICULOS");
    EXPECT_TRUE(departments[2].items.isEmpty());
}

} // namespace item_departments_test
