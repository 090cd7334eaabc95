// The item list's work table built from a real item table: the tree order
// every listing prints, the fields copied, the marker written, and a second
// process reading the table while it is rebuilt.
#include "inventory/rules/ItemListTable.h"

#include "inventory/rules/InventoryRulesFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/os/IniFile.h"
#include "support/LockPeer.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>

namespace item_list_table_test {

using namespace zav;
using zav::test::companyTables;
using zav::test::TempStore;

class ItemListTable : public ::testing::Test
{
protected:
    TempStore ts{companyTables({"TBLINVCB", "TBLARTRP"})};

    QStringList listed()
    {
        QStringList codes;
        ts.store()->executeRows(QStringLiteral("SELECT CDGOINV FROM TBLARTRP ORDER BY RECNO"), {},
                                [&](const QSqlQuery& q) { codes << q.value(0).toString(); });
        return codes;
    }
};

TEST_F(ItemListTable, ListsTheTreeInPreOrderLeavingOrphansOut)
{
    // Inserted out of code order, so the order printed is the walk's own.
    ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN"},
                  {{"20", 1, "G", "", "PINTURAS"},
                   {"1020", 2, "D", "10", "MARTILLO"},
                   {"10", 1, "G", "", "FERRETERIA"},
                   {"1010", 2, "G", "10", "TORNILLOS"},
                   {"101002", 3, "D", "1010", "TORNILLO 3/8"},
                   {"101001", 3, "D", "1010", "TORNILLO 1/4"},
                   {"1015", 2, "G", "10", "CLAVOS (VACIO)"},
                   {"05", 1, "D", "", "SERVICIO SUELTO"},
                   {"9901", 2, "D", "99", "HUERFANO"},
                   {"990101", 3, "D", "9901", "NIETO DE HUERFANO"},
                   {"102001", 3, "D", "1020", "HIJO DE UN DETALLE"}});

    EXPECT_EQ(ItemList::BuildItemListTable(ts.connection()), 8);

    // A detail item at the top level is a top-level entry; the empty group
    // is followed directly by its next sibling; a child of a detail item and
    // the branch under an unknown parent never appear.
    EXPECT_EQ(listed(), (QStringList{"05", "10", "1010", "101001", "101002", "1015", "1020", "20"}));
}

TEST_F(ItemListTable, TheMarkGoesToTheYearFolderOfAConnectionOpenedByAlias)
{
    // The program reaches a company's year by alias, not by folder.
    data::Connection::setAliasResolver([&](const QString& alias) -> std::optional<QString> {
        if (alias == QStringLiteral("EMPRESA"))
            return ts.path();
        return std::nullopt;
    });
    data::Connection byAlias;
    byAlias.setAliasName(QStringLiteral("EMPRESA"));
    const QString mark = ItemList::IniFileName(byAlias);
    data::Connection::setAliasResolver({});
    EXPECT_EQ(mark, QDir(ts.path()).filePath(QStringLiteral("RPTEART.INI")));
}

TEST_F(ItemListTable, CopiesTheItemFieldsAndMarksTheGeneration)
{
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN", "REFEMIN", "TPCSMIN", "CDGOPAR", "UDALMIN",
                   "LOCAMIN", "QMINMIN", "CAOPDMIN", "CASPDMIN", "FEAPMIN", "PARTENUM", "TPORMIN", "PROVMIN"},
                  {{"10", 1, "G", "", "FERRETERIA", "", true, "", "", "", 0, 0, 0, QDate(2026, 1, 2), "", 0, ""},
                   {"1001", 2, "D", "10", "TALADRO", "TX-9", false, "01", "UN", "A-3", 2.5, 7, 4, QDate(2026, 3, 15),
                    "PN-77", 12, "PROV1"}});
    // What a former run left is replaced, not added to.
    ts.insertRows(QStringLiteral("TBLARTRP"), {"CDGOINV"}, {{"VIEJO"}});

    ItemList::BuildItemListTable(ts.connection());

    auto t = ts.openTable(QStringLiteral("TBLARTRP"));
    ASSERT_EQ(t->recordCount(), 2);
    t->last();
    auto f = [&](const char* name) { return t->fieldByName(QString::fromLatin1(name)); };
    EXPECT_EQ(f("CDGOINV")->asString(), "1001");
    EXPECT_EQ(f("DESCMIN")->asString(), "TALADRO");
    EXPECT_EQ(f("NIVEMIN")->asInteger(), 2);
    EXPECT_EQ(f("DEPDMIN")->asString(), "10");
    EXPECT_EQ(f("TIPOMIN")->asString(), "D");
    EXPECT_EQ(f("REFEMIN")->asString(), "TX-9");
    EXPECT_FALSE(f("TPCSMIN")->asBoolean());
    EXPECT_EQ(f("CDGOPAR")->asString(), "01");
    EXPECT_EQ(f("UDALMIN")->asString(), "UN");
    EXPECT_EQ(f("LOCAMIN")->asString(), "A-3");
    EXPECT_DOUBLE_EQ(f("QMINMIN")->asFloat(), 2.5);
    EXPECT_DOUBLE_EQ(f("CAOPDMIN")->asFloat(), 7);
    EXPECT_DOUBLE_EQ(f("CASPDMIN")->asFloat(), 4);
    EXPECT_EQ(f("FEAPMIN")->asDate(), QDate(2026, 3, 15));
    EXPECT_EQ(f("PARTENUM")->asString(), "PN-77");
    EXPECT_EQ(f("TPORMIN")->asInteger(), 12);
    // Fields the list does not copy stay empty.
    EXPECT_EQ(f("PROVMIN")->asString(), "");
    t->first();
    EXPECT_TRUE(f("TPCSMIN")->asBoolean());

    const os::IniFile ini(ItemList::IniFileName(ts.connection()));
    EXPECT_EQ(ini.readString(QStringLiteral("INVENTARIO"), QStringLiteral("GENERADO")), "1");
    EXPECT_FALSE(ItemList::ItemListTableIsEmpty(ts.connection()));
}

// Another session printing a report meanwhile reads the old list or the new
// one whole: never an emptied table, never a half-written one.
TEST_F(ItemListTable, SecondProcessSeesTheWholeOldListOrTheWholeNewOne)
{
    QList<QVariantList> items;
    for (int g = 0; g < 20; ++g) {
        const QString group = QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0'));
        items.append(QVariantList{group, 1, QStringLiteral("G"), QString()});
        for (int d = 0; d < 100; ++d)
            items.append(QVariantList{QString(group + QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0'))), 2,
                                      QStringLiteral("D"), group});
    }
    ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN"}, items);
    ts.insertRows(QStringLiteral("TBLARTRP"), {"CDGOINV"}, {{"A"}, {"B"}, {"C"}});

    zav::test::LockPeer peer(ts.engine());
    ASSERT_TRUE(
        peer.start({QStringLiteral("watch-count"), ts.path(), QStringLiteral("TBLARTRP"), QStringLiteral("1500")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();
    for (int run = 0; run < 10; ++run)
        ItemList::BuildItemListTable(ts.connection());
    ASSERT_EQ(peer.waitForExit(), 0) << peer.output().toStdString();

    const QString counts = peer.output().section(QStringLiteral("counts "), 1).trimmed();
    for (const QString& c : counts.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_TRUE(c == "3" || c == "2020") << "the other process saw " << c.toStdString() << " rows";
    EXPECT_EQ(listed().size(), 2020);
}

} // namespace item_list_table_test
