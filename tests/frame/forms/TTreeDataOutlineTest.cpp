// Data-aware outline: the tree of a self-referencing table in ID order,
// paths, selection by ID, the errors of a bad tree, and the bound field.
#include "frame/forms/TTreeDataOutline.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/TempStore.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <memory>

namespace t_tree_data_outline_test {

using namespace zav;

namespace {

// CTAPADR holds the CDGOCTA of the parent row. The codes are 24 wide, which leaves room for the
// 21-character ID of the truncation test. MOVTOS supplies the field that the outline is bound to.
const char* kLayout = R"(
table CUENTAS
  CDGOCTA Character 24
  CTAPADR Character 24
  NOMBCTA Character 30
index CTA: CDGOCTA
table MOVTOS
  NUMERO  Integer
  CDGOCTA Character 24
index NUM unique: NUMERO
)";

// Prepares the outline with its three field names but gives it no rows to read, so each test
// decides when and from where the tree is loaded.
struct OutlineFixture
{
    explicit OutlineFixture(const QList<QVariantList>& rows) : store(QString::fromUtf8(kLayout))
    {
        store.insertRows("CUENTAS", {"CDGOCTA", "CTAPADR", "NOMBCTA"}, rows);
        // This movement points at CAJA, the selection expected as soon as the outline is bound.
        store.insertRows("MOVTOS", {"NUMERO", "CDGOCTA"}, {{1, "1105"}});
        // No index is named here; the ID order the tests expect is the outline's work.
        table = store.openTable("CUENTAS");
        source = std::make_unique<data::DataSource>(table.get());
        outline.setLookupIDField("CDGOCTA");
        outline.setLookupParentIDField("CTAPADR");
        outline.setLookupDescriptionField("NOMBCTA");
    }
    // Each node as "text(children...)", top level in order.
    static QString shape(QTreeWidgetItem* item)
    {
        // A leaf is its bare text and a parent recurses into its children, so the chart below
        // reads "ACTIVO(DISPONIBLE(CAJA,BANCOS)) PASIVO HUERFANA".
        QString s = item->text(0);
        if (item->childCount() == 0)
            return s;
        QStringList kids;
        for (int i = 0; i < item->childCount(); ++i)
            kids << shape(item->child(i));
        return s + "(" + kids.join(",") + ")";
    }
    QString shape() const
    {
        QStringList top;
        for (int i = 0; i < outline.topLevelItemCount(); ++i)
            top << shape(outline.topLevelItem(i));
        return top.join(" ");
    }
    // The outline is declared last and so destroyed first, before the source, table and store it
    // reads from.
    test::TempStore store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::DataSource> source;
    TTreeDataOutline outline;
};

// BANCOS is stored before its parent DISPONIBLE, so a child can be read before the item it hangs
// from. An empty parent marks a top item; 9999 names parent 77, which has no row, and goes to the
// top too.
const QList<QVariantList> kChart = {
    // Stored out of ID order on purpose.
    {"1110", "11", "BANCOS"},  {"1", "", "ACTIVO"}, {"1105", "11", "CAJA"},
    {"11", "1", "DISPONIBLE"}, {"2", "", "PASIVO"}, {"9999", "77", "HUERFANA"},
};

TEST(TTreeDataOutline, BuildsTheTreeInIdOrderWithOrphansAtTheTop)
{
    OutlineFixture f(kChart);
    f.outline.setLookupDataSource(f.source.get());
    EXPECT_EQ(f.shape(), QString("ACTIVO(DISPONIBLE(CAJA,BANCOS)) PASIVO HUERFANA"));
    EXPECT_EQ(f.outline.pathOf("1105"), QString("ACTIVO:DISPONIBLE:CAJA"));
    EXPECT_EQ(f.outline.pathOf("404"), QString());
}

// Without a lookup data source the tree is read from the named table; the
// load event may attach an object to each item, found again by its ID.
TEST(TTreeDataOutline, ReadsTheNamedTableWithoutADataSourceAndKeepsTheObjectsTheLoadAttached)
{
    OutlineFixture f(kChart);
    QObject owner;
    // The object is passed by reference: a handler that leaves it alone attaches nothing, as for
    // 1110. The objects made here are children of owner.
    f.outline.onLookupItemLoad = [&owner](data::Dataset& row, const QString& id, QObject*& object) {
        if (id == QStringLiteral("1105")) {
            object = new QObject(&owner);
            object->setObjectName(row.fieldByName(QStringLiteral("NOMBCTA"))->asString());
        }
    };
    f.outline.setLookupTable(&f.store.connection(), QStringLiteral("CUENTAS"));
    // The test asks for this load itself, whereas setting a source on an open table builds the
    // tree at once.
    f.outline.loadItems();
    EXPECT_EQ(f.shape(), QString("ACTIVO(DISPONIBLE(CAJA,BANCOS)) PASIVO HUERFANA"));
    ASSERT_NE(f.outline.objectOf(QStringLiteral("1105")), nullptr);
    EXPECT_EQ(f.outline.objectOf(QStringLiteral("1105"))->objectName(), QStringLiteral("CAJA"));
    EXPECT_EQ(f.outline.objectOf(QStringLiteral("1110")), nullptr);
    // An unknown ID gives null just like an item without an object, so the result does not tell
    // the two apart.
    EXPECT_EQ(f.outline.objectOf(QStringLiteral("404")), nullptr);
}

TEST(TTreeDataOutline, LoadsWhenTheLookupTableOpensAndLeavesItOnItsRow)
{
    OutlineFixture f(kChart);
    // With the table closed, setting the source yields an empty tree instead of an error.
    f.table->close();
    f.outline.setLookupDataSource(f.source.get());
    EXPECT_EQ(f.outline.topLevelItemCount(), 0);
    f.table->open();
    // Moving off the first row makes a load that left the table at its start show up in the last
    // check.
    f.table->moveBy(2);
    const QString before = f.table->fieldByName("CDGOCTA")->asString();
    f.outline.loadItems();
    EXPECT_EQ(f.outline.topLevelItemCount(), 3);
    EXPECT_EQ(f.table->fieldByName("CDGOCTA")->asString(), before);
}

TEST(TTreeDataOutline, SelectsByIdAndRefusesAnUnknownId)
{
    OutlineFixture f(kChart);
    f.outline.setLookupDataSource(f.source.get());
    f.outline.selectById("1110");
    EXPECT_EQ(f.outline.selectedId(), QString("1110"));
    EXPECT_EQ(f.outline.currentItem()->text(0), QString("BANCOS"));
    // Caught by hand because the message is checked too; FAIL() covers the case where nothing is
    // thrown. 77 occurs in the chart only as a parent, which does not make it an ID.
    try {
        f.outline.selectById("77");
        FAIL();
    } catch (const data::DataError& e) {
        EXPECT_EQ(e.message(), QString("Cannot find ID 77"));
    }
}

TEST(TTreeDataOutline, IdLongerThanTwentyIsFoundByItsFirstTwenty)
{
    // The stored ID has 21 digits. Both the 20-digit argument and the one ending in XYZ match it,
    // so the argument is cut to twenty as well.
    OutlineFixture f({{"123456789012345678901", "", "LARGA"}});
    f.outline.setLookupDataSource(f.source.get());
    EXPECT_TRUE(f.outline.hasId("12345678901234567890"));
    EXPECT_TRUE(f.outline.hasId("12345678901234567890XYZ"));
}

TEST(TTreeDataOutline, ItemAsItsOwnParentIsRefused)
{
    OutlineFixture f({{"1", "1", "CICLO"}});
    // The table is already open, so the load, and with it the error, happens inside
    // setLookupDataSource.
    try {
        f.outline.setLookupDataSource(f.source.get());
        FAIL();
    } catch (const data::DataError& e) {
        EXPECT_EQ(e.message(), QString("Cannot have an item as its own parent: 1; CICLO"));
    }
}

TEST(TTreeDataOutline, BoundFieldFollowsTheSelectionAndTheSelectionFollowsTheField)
{
    OutlineFixture f(kChart);
    f.outline.setLookupDataSource(f.source.get());
    auto movtos = f.store.openTable("MOVTOS", "NUM");
    data::DataSource movSource(movtos.get());
    f.outline.setDataSource(&movSource);
    f.outline.setDataField("CDGOCTA");
    EXPECT_EQ(f.outline.selectedId(), QString("1105"));

    // Changing the current item is enough to put the movement in edit state and write the ID "2"
    // to its field; posting is left to the caller.
    f.outline.setCurrentItem(f.outline.topLevelItem(1)); // PASIVO
    EXPECT_EQ(movtos->state(), data::DatasetState::Edit);
    EXPECT_EQ(movtos->fieldByName("CDGOCTA")->asString(), QString("2"));
    movtos->post();
    // Refreshing after the post checks that the value was stored and not just held in the row.
    movtos->refresh();
    EXPECT_EQ(movtos->fieldByName("CDGOCTA")->asString(), QString("2"));

    // Now the other direction: a value written to the field moves the selection, without a post.
    movtos->edit();
    movtos->fieldByName("CDGOCTA")->setAsString("1110");
    EXPECT_EQ(f.outline.selectedId(), QString("1110"));
}

} // namespace

}  // namespace t_tree_data_outline_test
